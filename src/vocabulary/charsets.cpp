/*
 * Turns the charset text of a document into a font character set and a code page.
 * EncodingFromCharsetText tries an exact encoding label first, then a loose search for known names
 * anywhere in the text, whose character set is taken through a second table to a code page, and
 * last a bare "utf-8". Both tables are constant and scanned from the top.
 */
#include "vocabulary/charsets.h"

#include <array>

#include "vocabulary/ascii_case.h"
#include "platform/codepage.h"

namespace folium {
namespace {

struct CharsetName {
  std::string_view name;  // lower case
  uint8_t charset;
};

// Order decides between overlapping names: the first name found in the text wins.
constexpr std::array<CharsetName, 47> kCharsetNames = {{
    {"1252", kAnsiCharset},
    {"8859-1", kAnsiCharset},
    {"1253", kGreekCharset},
    {"8859-7", kGreekCharset},
    {"1250", kEastEuropeCharset},
    {"8859-2", kIso8859_2Charset},
    {"1251", kRussianCharset},
    {"8859-5", kRussianCharset},
    {"koi", kRussianCharset},
    {"866", kRussianCharset},
    {"1254", kTurkishCharset},
    {"8859-3", kTurkishCharset},
    {"8859-9", kTurkishCharset},
    {"1257", kBalticCharset},
    {"8859-4", kBalticCharset},
    {"932", kShiftJisCharset},
    {"949", kHangeulCharset},
    {"936", kGb2312Charset},
    {"950", kBig5Charset},
    {"1255", kHebrewCharset},
    {"1256", kArabicCharset},
    {"1258", kVietnameseCharset},
    {"874", kThaiCharset},
    {"ansi", kAnsiCharset},
    {"default", kDefaultCharset},
    {"symbol", kSymbolCharset},
    {"shiftjis", kShiftJisCharset},
    {"shift_jis", kShiftJisCharset},
    {"x-sjis", kShiftJisCharset},
    {"hangeul", kHangeulCharset},
    {"gb2312", kGb2312Charset},
    {"big5", kBig5Charset},
    {"oem", kOemCharset},
    {"johab", kJohabCharset},
    {"hebrew", kHebrewCharset},
    {"arabic", kArabicCharset},
    {"greek", kGreekCharset},
    {"turkish", kTurkishCharset},
    {"vietnamese", kVietnameseCharset},
    {"thai", kThaiCharset},
    {"easteurope", kEastEuropeCharset},
    {"russian", kRussianCharset},
    {"euc-kr", kHangeulCharset},
    {"5601", kHangeulCharset},
    {"euc-jp", kEucJpCharset},
    {"8859-15", kAnsiCharset},
    {"tis-620", kThaiCharset},
}};

// Used in one direction only, from character set to code page, so several sets may share a page,
// as the default and symbol sets do.
struct CharsetCodePage {
  uint8_t charset;
  int codePage;
};

// The "default" and "symbol" sets have no code page of their own and read as the
// platform's ANSI code page; the OEM set reads as the OEM code page.
constexpr std::array<CharsetCodePage, 20> kCharsetCodePages = {{
    {kAnsiCharset, 1252},
    {kDefaultCharset, kDefaultAnsiCodePage},
    {kSymbolCharset, kDefaultAnsiCodePage},
    {kMacCharset, kMacCodePage},
    {kShiftJisCharset, 932},
    {kHangeulCharset, 949},
    {kJohabCharset, 1361},
    {kGb2312Charset, 936},
    {kBig5Charset, 950},
    {kGreekCharset, 1253},
    {kTurkishCharset, 1254},
    {kVietnameseCharset, 1258},
    {kHebrewCharset, 1255},
    {kArabicCharset, 1256},
    {kBalticCharset, 1257},
    {kRussianCharset, 1251},
    {kThaiCharset, 874},
    {kEastEuropeCharset, 1250},
    {kOemCharset, kOemCodePage},
    {kIso8859_2Charset, 28592},
}};

}  // namespace

// Table order decides, not the position in the text: "greek windows-1252" gives kAnsiCharset,
// because the "1252" row is tried before "greek".
std::optional<uint8_t> FindCharsetName(std::string_view text) {
  for (const CharsetName& entry : kCharsetNames) {
    if (ascii::FindIgnoreCase(text, entry.name) != std::string_view::npos) return entry.charset;
  }
  return std::nullopt;
}

// kEucJpCharset has no row and gives none, so callers must replace it first.
std::optional<int> CodePageForCharset(uint8_t charset) {
  for (const CharsetCodePage& entry : kCharsetCodePages) {
    if (entry.charset == charset) return entry.codePage;
  }
  return std::nullopt;
}

std::optional<TextEncoding> EncodingFromCharsetText(std::string_view text) {
  // Must come before the name search, which is coarser: "iso-8859-15" is a label with code page
  // 28605, while the search would stop at "8859-1" and end with 1252.
  if (const std::optional<TextEncoding> labelled = EncodingForLabel(CharsetLabelOf(text))) return labelled;
  if (const std::optional<uint8_t> charset = FindCharsetName(text)) {
    // Only the code page lookup uses the Shift_JIS set. The result still carries kEucJpCharset,
    // which tells the reader that the text needs converting first.
    const uint8_t decodedAs = *charset == kEucJpCharset ? kShiftJisCharset : *charset;
    if (const std::optional<int> codePage = CodePageForCharset(decodedAs)) return TextEncoding{*codePage, *charset};
  }
  // Reached for text such as "charset=utf-8-ish", which is no label and contains no name from the
  // table. A known name elsewhere in the text would have won.
  if (ascii::FindIgnoreCase(text, "utf-8") != std::string_view::npos) return TextEncoding{kCodePageUtf8, kAnsiCharset};
  return std::nullopt;
}

}  // namespace folium
