/*
 * Finds the label inside a charset declaration and maps it to the code page that decodes the text
 * and the font character set that goes with it. CharsetLabelOf cuts the label out of text such as
 * a content type, and EncodingForLabel looks it up whole in a constant table, ignoring ASCII case
 * and surrounding blanks. The two are meant to be chained, and an empty or unknown label simply
 * gives no encoding, leaving the caller free to try something else.
 */
#include "vocabulary/encoding_labels.h"

#include <array>

#include "platform/codepage.h"
#include "vocabulary/ascii_case.h"
#include "vocabulary/charsets.h"

namespace folium {
namespace {

// The encodings of the table. Where the older search for names already read a label, the
// font character set is the one it gave, so that such documents keep their fonts.
constexpr TextEncoding kUtf8{kCodePageUtf8, kAnsiCharset};
// The code page here is more exact than the one reached through the character set: kRussianCharset
// alone leads to 1251, which would misread text in 866.
constexpr TextEncoding kIbm866{866, kRussianCharset};
// Has a character set of its own, because kEastEuropeCharset stands for code page 1250.
// CodePageForCharset gives 28592 for it too, so both routes agree.
constexpr TextEncoding kIso8859_2{28592, kIso8859_2Charset};
// The character set only steers the choice of font. CodePageForCharset would give 1254 for it, so
// text must be decoded with the code page stored here.
constexpr TextEncoding kIso8859_3{28593, kTurkishCharset};
constexpr TextEncoding kIso8859_4{28594, kBalticCharset};
constexpr TextEncoding kIso8859_5{28595, kRussianCharset};
constexpr TextEncoding kIso8859_6{28596, kArabicCharset};
constexpr TextEncoding kIso8859_7{28597, kGreekCharset};
constexpr TextEncoding kIso8859_8{28598, kHebrewCharset};  // visual and logical order alike
// The name search reads "iso-8859-10" as "8859-1" and gives kAnsiCharset; the same character set
// is kept here and for parts 13 to 16, but with the proper code page.
constexpr TextEncoding kIso8859_10{28600, kAnsiCharset};
constexpr TextEncoding kIso8859_13{28603, kAnsiCharset};
constexpr TextEncoding kIso8859_14{28604, kAnsiCharset};
// Differs from Windows-1252 in a few places, among them the euro sign at byte A4, so it cannot
// share that entry.
constexpr TextEncoding kIso8859_15{28605, kAnsiCharset};
constexpr TextEncoding kIso8859_16{28606, kAnsiCharset};
// The name search alone would find "koi" and end with code page 1251, where the Cyrillic letters
// sit at other byte values.
constexpr TextEncoding kKoi8R{20866, kRussianCharset};
constexpr TextEncoding kKoi8U{21866, kRussianCharset};
constexpr TextEncoding kMacintosh{kMacCodePage, kMacCharset};
constexpr TextEncoding kWindows874{874, kThaiCharset};
constexpr TextEncoding kWindows1250{1250, kEastEuropeCharset};
constexpr TextEncoding kWindows1251{1251, kRussianCharset};
// Also serves the ASCII and ISO-8859-1 labels, as the Encoding Standard has it: the code page
// agrees with both on their printable characters and adds more in bytes 80 to 9F.
constexpr TextEncoding kWindows1252{1252, kAnsiCharset};
constexpr TextEncoding kWindows1253{1253, kGreekCharset};
constexpr TextEncoding kWindows1254{1254, kTurkishCharset};
constexpr TextEncoding kWindows1255{1255, kHebrewCharset};
constexpr TextEncoding kWindows1256{1256, kArabicCharset};
constexpr TextEncoding kWindows1257{1257, kBalticCharset};
constexpr TextEncoding kWindows1258{1258, kVietnameseCharset};
// Paired with kRussianCharset, since kMacCharset stands for the Roman code page 10000.
constexpr TextEncoding kMacCyrillic{10007, kRussianCharset};
constexpr TextEncoding kGbk{936, kGb2312Charset};
// Shares its character set with GBK but needs its own code page, as GB18030 also has four-byte
// sequences.
constexpr TextEncoding kGb18030{kCodePageGb18030, kGb2312Charset};
constexpr TextEncoding kBig5{950, kBig5Charset};
// The code page is that of Shift_JIS, because the reader converts the text before decoding. The
// character set is what sets this entry apart from kShiftJis, so it must not be replaced by
// kShiftJisCharset.
constexpr TextEncoding kEucJp{932, kEucJpCharset};
constexpr TextEncoding kShiftJis{932, kShiftJisCharset};  // ISO-2022-JP too: see the header
constexpr TextEncoding kEucKr{949, kHangeulCharset};

// The name is a view of a string literal, which lets the whole table be built at compile time.
struct Label {
  std::string_view name;  // lower case
  TextEncoding encoding;
};

// The size is deduced from the rows, so a label can be added without touching a count. Labels are
// compared whole, so overlapping names such as "iso-8859-1" and "iso-8859-15" may stand in any
// order; only a repeated name would depend on position.
constexpr std::array kLabels = {
    Label{"unicode-1-1-utf-8", kUtf8}, Label{"unicode11utf8", kUtf8}, Label{"unicode20utf8", kUtf8},
    Label{"utf-8", kUtf8}, Label{"utf8", kUtf8}, Label{"x-unicode20utf8", kUtf8},
    // UTF-16 labels: a declaration readable as ASCII is not in UTF-16.
    Label{"unicodefffe", kUtf8}, Label{"utf-16be", kUtf8}, Label{"csunicode", kUtf8},
    Label{"iso-10646-ucs-2", kUtf8}, Label{"ucs-2", kUtf8}, Label{"unicode", kUtf8},
    Label{"unicodefeff", kUtf8}, Label{"utf-16", kUtf8}, Label{"utf-16le", kUtf8},

    Label{"866", kIbm866}, Label{"cp866", kIbm866}, Label{"csibm866", kIbm866}, Label{"ibm866", kIbm866},

    Label{"csisolatin2", kIso8859_2}, Label{"iso-8859-2", kIso8859_2}, Label{"iso-ir-101", kIso8859_2},
    Label{"iso8859-2", kIso8859_2}, Label{"iso88592", kIso8859_2}, Label{"iso_8859-2", kIso8859_2},
    Label{"iso_8859-2:1987", kIso8859_2}, Label{"l2", kIso8859_2}, Label{"latin2", kIso8859_2},

    Label{"csisolatin3", kIso8859_3}, Label{"iso-8859-3", kIso8859_3}, Label{"iso-ir-109", kIso8859_3},
    Label{"iso8859-3", kIso8859_3}, Label{"iso88593", kIso8859_3}, Label{"iso_8859-3", kIso8859_3},
    Label{"iso_8859-3:1988", kIso8859_3}, Label{"l3", kIso8859_3}, Label{"latin3", kIso8859_3},

    Label{"csisolatin4", kIso8859_4}, Label{"iso-8859-4", kIso8859_4}, Label{"iso-ir-110", kIso8859_4},
    Label{"iso8859-4", kIso8859_4}, Label{"iso88594", kIso8859_4}, Label{"iso_8859-4", kIso8859_4},
    Label{"iso_8859-4:1988", kIso8859_4}, Label{"l4", kIso8859_4}, Label{"latin4", kIso8859_4},

    Label{"csisolatincyrillic", kIso8859_5}, Label{"cyrillic", kIso8859_5}, Label{"iso-8859-5", kIso8859_5},
    Label{"iso-ir-144", kIso8859_5}, Label{"iso8859-5", kIso8859_5}, Label{"iso88595", kIso8859_5},
    Label{"iso_8859-5", kIso8859_5}, Label{"iso_8859-5:1988", kIso8859_5},

    Label{"arabic", kIso8859_6}, Label{"asmo-708", kIso8859_6}, Label{"csiso88596e", kIso8859_6},
    Label{"csiso88596i", kIso8859_6}, Label{"csisolatinarabic", kIso8859_6}, Label{"ecma-114", kIso8859_6},
    Label{"iso-8859-6", kIso8859_6}, Label{"iso-8859-6-e", kIso8859_6}, Label{"iso-8859-6-i", kIso8859_6},
    Label{"iso-ir-127", kIso8859_6}, Label{"iso8859-6", kIso8859_6}, Label{"iso88596", kIso8859_6},
    Label{"iso_8859-6", kIso8859_6}, Label{"iso_8859-6:1987", kIso8859_6},

    Label{"csisolatingreek", kIso8859_7}, Label{"ecma-118", kIso8859_7}, Label{"elot_928", kIso8859_7},
    Label{"greek", kIso8859_7}, Label{"greek8", kIso8859_7}, Label{"iso-8859-7", kIso8859_7},
    Label{"iso-ir-126", kIso8859_7}, Label{"iso8859-7", kIso8859_7}, Label{"iso88597", kIso8859_7},
    Label{"iso_8859-7", kIso8859_7}, Label{"iso_8859-7:1987", kIso8859_7}, Label{"sun_eu_greek", kIso8859_7},

    Label{"csiso88598e", kIso8859_8}, Label{"csisolatinhebrew", kIso8859_8}, Label{"hebrew", kIso8859_8},
    Label{"iso-8859-8", kIso8859_8}, Label{"iso-8859-8-e", kIso8859_8}, Label{"iso-ir-138", kIso8859_8},
    Label{"iso8859-8", kIso8859_8}, Label{"iso88598", kIso8859_8}, Label{"iso_8859-8", kIso8859_8},
    Label{"iso_8859-8:1988", kIso8859_8}, Label{"visual", kIso8859_8},
    Label{"csiso88598i", kIso8859_8}, Label{"iso-8859-8-i", kIso8859_8}, Label{"logical", kIso8859_8},

    Label{"csisolatin6", kIso8859_10}, Label{"iso-8859-10", kIso8859_10}, Label{"iso-ir-157", kIso8859_10},
    Label{"iso8859-10", kIso8859_10}, Label{"iso885910", kIso8859_10}, Label{"l6", kIso8859_10},
    Label{"latin6", kIso8859_10},

    Label{"iso-8859-13", kIso8859_13}, Label{"iso8859-13", kIso8859_13}, Label{"iso885913", kIso8859_13},
    Label{"iso-8859-14", kIso8859_14}, Label{"iso8859-14", kIso8859_14}, Label{"iso885914", kIso8859_14},
    Label{"csisolatin9", kIso8859_15}, Label{"iso-8859-15", kIso8859_15}, Label{"iso8859-15", kIso8859_15},
    Label{"iso885915", kIso8859_15}, Label{"iso_8859-15", kIso8859_15}, Label{"l9", kIso8859_15},
    Label{"iso-8859-16", kIso8859_16},

    Label{"cskoi8r", kKoi8R}, Label{"koi", kKoi8R}, Label{"koi8", kKoi8R}, Label{"koi8-r", kKoi8R},
    Label{"koi8_r", kKoi8R}, Label{"koi8-ru", kKoi8U}, Label{"koi8-u", kKoi8U},

    Label{"csmacintosh", kMacintosh}, Label{"mac", kMacintosh}, Label{"macintosh", kMacintosh},
    Label{"x-mac-roman", kMacintosh}, Label{"x-mac-cyrillic", kMacCyrillic},
    Label{"x-mac-ukrainian", kMacCyrillic},

    Label{"dos-874", kWindows874}, Label{"iso-8859-11", kWindows874}, Label{"iso8859-11", kWindows874},
    Label{"iso885911", kWindows874}, Label{"tis-620", kWindows874}, Label{"windows-874", kWindows874},

    Label{"cp1250", kWindows1250}, Label{"windows-1250", kWindows1250}, Label{"x-cp1250", kWindows1250},
    Label{"cp1251", kWindows1251}, Label{"windows-1251", kWindows1251}, Label{"x-cp1251", kWindows1251},
    Label{"ansi_x3.4-1968", kWindows1252}, Label{"ascii", kWindows1252}, Label{"cp1252", kWindows1252},
    Label{"cp819", kWindows1252}, Label{"csisolatin1", kWindows1252}, Label{"ibm819", kWindows1252},
    Label{"iso-8859-1", kWindows1252}, Label{"iso-ir-100", kWindows1252}, Label{"iso8859-1", kWindows1252},
    Label{"iso88591", kWindows1252}, Label{"iso_8859-1", kWindows1252}, Label{"iso_8859-1:1987", kWindows1252},
    Label{"l1", kWindows1252}, Label{"latin1", kWindows1252}, Label{"us-ascii", kWindows1252},
    Label{"windows-1252", kWindows1252}, Label{"x-cp1252", kWindows1252},
    Label{"cp1253", kWindows1253}, Label{"windows-1253", kWindows1253}, Label{"x-cp1253", kWindows1253},
    Label{"cp1254", kWindows1254}, Label{"csisolatin5", kWindows1254}, Label{"iso-8859-9", kWindows1254},
    Label{"iso-ir-148", kWindows1254}, Label{"iso8859-9", kWindows1254}, Label{"iso88599", kWindows1254},
    Label{"iso_8859-9", kWindows1254}, Label{"iso_8859-9:1989", kWindows1254}, Label{"l5", kWindows1254},
    Label{"latin5", kWindows1254}, Label{"windows-1254", kWindows1254}, Label{"x-cp1254", kWindows1254},
    Label{"cp1255", kWindows1255}, Label{"windows-1255", kWindows1255}, Label{"x-cp1255", kWindows1255},
    Label{"cp1256", kWindows1256}, Label{"windows-1256", kWindows1256}, Label{"x-cp1256", kWindows1256},
    Label{"cp1257", kWindows1257}, Label{"windows-1257", kWindows1257}, Label{"x-cp1257", kWindows1257},
    Label{"cp1258", kWindows1258}, Label{"windows-1258", kWindows1258}, Label{"x-cp1258", kWindows1258},

    Label{"chinese", kGbk}, Label{"csgb2312", kGbk}, Label{"csiso58gb231280", kGbk}, Label{"gb2312", kGbk},
    Label{"gb_2312", kGbk}, Label{"gb_2312-80", kGbk}, Label{"gbk", kGbk}, Label{"iso-ir-58", kGbk},
    Label{"x-gbk", kGbk}, Label{"gb18030", kGb18030},

    Label{"big5", kBig5}, Label{"big5-hkscs", kBig5}, Label{"cn-big5", kBig5}, Label{"csbig5", kBig5},
    Label{"x-x-big5", kBig5},

    Label{"cseucpkdfmtjapanese", kEucJp}, Label{"euc-jp", kEucJp}, Label{"x-euc-jp", kEucJp},
    Label{"csiso2022jp", kShiftJis}, Label{"iso-2022-jp", kShiftJis},
    Label{"csshiftjis", kShiftJis}, Label{"ms932", kShiftJis}, Label{"ms_kanji", kShiftJis},
    Label{"shift-jis", kShiftJis}, Label{"shift_jis", kShiftJis}, Label{"sjis", kShiftJis},
    Label{"windows-31j", kShiftJis}, Label{"x-sjis", kShiftJis},

    Label{"cseuckr", kEucKr}, Label{"csksc56011987", kEucKr}, Label{"euc-kr", kEucKr},
    Label{"iso-ir-149", kEucKr}, Label{"korean", kEucKr}, Label{"ks_c_5601-1987", kEucKr},
    Label{"ks_c_5601-1989", kEucKr}, Label{"ksc5601", kEucKr}, Label{"ksc_5601", kEucKr},
    Label{"windows-949", kEucKr},
};

// These five characters are the ASCII whitespace of the Encoding Standard. Unlike isspace, the
// test leaves out the vertical tab and does not depend on the locale.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Narrows the view without copying, so the result points into the caller's text. Text of blanks
// alone becomes empty.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// No partial matches: "windows-1251-x" gives none here, and EncodingFromCharsetText then finds it
// by its "1251". An empty label matches no row.
std::optional<TextEncoding> EncodingForLabel(std::string_view label) {
  label = TrimBlanks(label);
  for (const Label& entry : kLabels) {
    if (ascii::EqualsIgnoreCase(label, entry.name)) return entry.encoding;
  }
  return std::nullopt;
}

// Returns a view into the declaration, which must outlive it. In "text/html; charset=koi8-r" the
// word is found at 11, the equals sign stands at 18, and the value runs from 19 to the end at 25,
// giving "koi8-r".
std::string_view CharsetLabelOf(std::string_view declaration) {
  constexpr std::string_view kCharset = "charset";
  // Each round either returns or moves past one "charset" that has no equals sign, so the loop
  // ends. The start never exceeds the length, which substr requires.
  for (size_t from = 0;;) {
    const size_t found = ascii::FindIgnoreCase(declaration.substr(from), kCharset);
    // Without a "charset=" the whole text is taken as the label, which is how a bare "shift_jis"
    // works. "charset koi8-r" also ends here, and comes back whole.
    if (found == std::string_view::npos) return TrimBlanks(declaration);
    // The position found is relative to the shortened text, so the start is added back.
    size_t i = from + found + kCharset.size();
    while (i < declaration.size() && IsBlank(declaration[i])) ++i;
    // The word may be mere text before the real declaration. In "charset charset=utf-8" the first
    // one is followed by a "c" at 8, so the search resumes there and finds the second.
    if (i >= declaration.size() || declaration[i] != '=') {
      from = i;
      continue;
    }
    ++i;
    while (i < declaration.size() && IsBlank(declaration[i])) ++i;
    if (i < declaration.size() && (declaration[i] == '"' || declaration[i] == '\'')) {
      // Only the same kind of quote closes the value, so the other kind may occur inside it.
      const size_t close = declaration.find(declaration[i], i + 1);
      // An unclosed quote gives an empty label, not the rest of the text. EncodingFromCharsetText
      // still searches the full declaration afterwards, so an unclosed "utf-8" is recognised
      // there.
      if (close == std::string_view::npos) return {};
      // Between quotes, semicolons and inner blanks belong to the value; only blanks at its ends
      // are dropped.
      return TrimBlanks(declaration.substr(i + 1, close - i - 1));
    }
    // An unquoted value stops at a blank or semicolon, so further parameters stay out of it:
    // "charset=utf-8; x=1" gives "utf-8". With nothing after the equals sign the result is empty.
    size_t end = i;
    while (end < declaration.size() && !IsBlank(declaration[end]) && declaration[end] != ';') ++end;
    return declaration.substr(i, end - i);
  }
}

}  // namespace folium
