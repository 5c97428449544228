/*
 * Checks LookupEntity against values held here in two forms: short lists of single names and
 * misses, and runs of HTML 4.01 names that stand for consecutive code points. The run test splits
 * each string at its spaces and counts up from the run's first code point, so a name's place in
 * its string is its expected value. Misses are tested beside hits, since a binary search can go
 * wrong at the ends of its list or between similar names.
 */
#include "vocabulary/entities.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace folium {
namespace {

struct EntityCase {
  const char* name;
  int codePoint;  // 0: not a name
};

// Pairs that differ only in case must give different characters, as with "Prime" 8243 and "prime"
// 8242, or one of them must be no name, as with "AMP".
TEST(EntityLookup, NamesAreCaseSensitive) {
  const EntityCase cases[] = {
      {"amp", 38},      {"AMP", 0},      {"Amp", 0},          {"lt", 60},
      {"gt", 62},       {"quot", 34},    {"nbsp", 160},       {"Agrave", 192},
      {"agrave", 224},  {"AElig", 198},  {"aelig", 230},      {"ETH", 208},
      {"eth", 240},     {"THORN", 222},  {"thorn", 254},      {"Prime", 8243},
      {"prime", 8242},  {"Sigma", 931},  {"sigma", 963},      {"sigmaf", 962},
      {"lArr", 8656},   {"larr", 8592},  {"Dagger", 8225},    {"dagger", 8224},
      {"Scaron", 352},  {"scaron", 353}, {"Yuml", 376},       {"yuml", 255},
  };
  for (const EntityCase& c : cases) {
    const std::optional<char16_t> found = LookupEntity(c.name);
    if (c.codePoint == 0) {
      EXPECT_FALSE(found.has_value()) << c.name;
    } else {
      // Stops the test before the empty optional is read on the next line.
      ASSERT_TRUE(found.has_value()) << c.name;
      EXPECT_EQ(*found, c.codePoint) << c.name;
    }
  }
}

TEST(EntityLookup, TypographicAndOtherNotableValues) {
  // An optional compared with a plain value is unequal when empty, so a missing name fails here
  // without a separate check.
  EXPECT_EQ(LookupEntity("apos"), u'\u2019');  // not the ASCII apostrophe
  EXPECT_EQ(LookupEntity("euro"), u'\u20AC');
  EXPECT_EQ(LookupEntity("ndash"), u'\u2013');
  EXPECT_EQ(LookupEntity("thetasym"), u'\u03D1');
  EXPECT_EQ(LookupEntity("diams"), u'\u2666');
  EXPECT_EQ(LookupEntity("loz"), u'\u25CA');
  EXPECT_EQ(LookupEntity("image"), u'\u2111');
  EXPECT_EQ(LookupEntity("weierp"), u'\u2118');
}

// Names next to the ends of the sorted list and near misses around real names.
TEST(EntityLookup, BinarySearchEdges) {
  // Capitals sort before small letters in byte order, so "AElig" comes ahead of "Aacute": "E" is
  // 0x45 and "a" is 0x61.
  EXPECT_EQ(LookupEntity("AElig"), u'\u00C6');  // first in byte order
  EXPECT_EQ(LookupEntity("zwnj"), u'\u200C');   // last in byte order
  EXPECT_EQ(LookupEntity("zwj"), u'\u200D');
  // "AAAA" sorts before the first name and "zzzz" and "~" after the last, while "am" and "ampx"
  // fall on either side of "amp". "amp;" and "&amp" show that the caller has to take the
  // delimiters off.
  for (const char* name : {"", "A", "AAAA", "zzzz", "~", "am", "ampx", "amp;", "&amp", " amp", "nbs",
                           "nbspx", "hellip2", "thetasymbol"}) {
    EXPECT_FALSE(LookupEntity(name).has_value()) << name;
  }
}

// The character references of HTML 4.01, written independently of the table: runs of
// names with consecutive code points, from the first code point of each run.
struct EntityRun {
  int first;
  // Exactly one space between names: a second one would yield an empty name, which fails the
  // lookup. A literal continued on the next line therefore ends in a space, or two names would
  // fuse.
  const char* names;  // separated by spaces
};

// A gap in the code points needs a new run. "Alpha" is 913 and "Rho", 16 places on, is 929;
// "Sigma" is 931, so it starts its own run. The runs themselves may stand in any order.
constexpr EntityRun kHtml401Entities[] = {
    // Latin-1: U+00A0 to U+00FF in order.
    {160, "nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr deg plusmn sup2 "
          "sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 frac34 iquest Agrave Aacute Acirc "
          "Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc Euml Igrave Iacute Icirc Iuml ETH Ntilde Ograve "
          "Oacute Ocirc Otilde Ouml times Oslash Ugrave Uacute Ucirc Uuml Yacute THORN szlig agrave aacute "
          "acirc atilde auml aring aelig ccedil egrave eacute ecirc euml igrave iacute icirc iuml eth ntilde "
          "ograve oacute ocirc otilde ouml divide oslash ugrave uacute ucirc uuml yacute thorn yuml"},
    // Symbols, mathematical symbols and Greek letters.
    {402, "fnof"},
    {913, "Alpha Beta Gamma Delta Epsilon Zeta Eta Theta Iota Kappa Lambda Mu Nu Xi Omicron Pi Rho"},
    {931, "Sigma Tau Upsilon Phi Chi Psi Omega"},
    {945, "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigmaf sigma "
          "tau upsilon phi chi psi omega"},
    {977, "thetasym upsih"},
    {982, "piv"},
    {8226, "bull"},
    {8230, "hellip"},
    {8242, "prime Prime"},
    {8254, "oline"},
    {8260, "frasl"},
    {8472, "weierp"},
    {8465, "image"},
    {8476, "real"},
    {8482, "trade"},
    {8501, "alefsym"},
    {8592, "larr uarr rarr darr harr"},
    {8629, "crarr"},
    {8656, "lArr uArr rArr dArr hArr"},
    {8704, "forall"},
    {8706, "part exist"},
    {8709, "empty"},
    {8711, "nabla isin notin"},
    {8715, "ni"},
    {8719, "prod"},
    {8721, "sum minus"},
    {8727, "lowast"},
    {8730, "radic"},
    {8733, "prop infin"},
    {8736, "ang"},
    {8743, "and or cap cup int"},
    {8756, "there4"},
    {8764, "sim"},
    {8773, "cong"},
    {8776, "asymp"},
    {8800, "ne equiv"},
    {8804, "le ge"},
    {8834, "sub sup nsub"},
    {8838, "sube supe"},
    {8853, "oplus"},
    {8855, "otimes"},
    {8869, "perp"},
    {8901, "sdot"},
    {8968, "lceil rceil lfloor rfloor"},
    {9001, "lang rang"},
    {9674, "loz"},
    {9824, "spades"},
    {9827, "clubs"},
    {9829, "hearts diams"},
    // Markup-significant and internationalisation characters.
    {34, "quot"},
    {38, "amp"},
    {60, "lt"},
    {62, "gt"},
    {338, "OElig oelig"},
    {352, "Scaron scaron"},
    {376, "Yuml"},
    {710, "circ"},
    {732, "tilde"},
    {8194, "ensp emsp"},
    {8201, "thinsp"},
    {8204, "zwnj zwj lrm rlm"},
    {8211, "ndash mdash"},
    {8216, "lsquo rsquo sbquo"},
    {8220, "ldquo rdquo bdquo"},
    {8224, "dagger Dagger"},
    {8240, "permil"},
    {8249, "lsaquo rsaquo"},
    {8364, "euro"},
};

TEST(EntityLookup, EveryHtml401ReferenceGivesItsCharacter) {
  int count = 0;
  for (const EntityRun& run : kHtml401Entities) {
    std::string_view names = run.names;
    int code = run.first;
    while (!names.empty()) {
      // For the last name of a run this is npos, and substr then takes all that is left.
      const size_t space = names.find(' ');
      const std::string name(names.substr(0, space));
      // The npos case is needed because npos + 1 wraps to 0, which would remove nothing and keep
      // the loop on the last name. With "le ge", 3 characters go first, then the remaining 2.
      names.remove_prefix(space == std::string_view::npos ? names.size() : space + 1);
      const std::optional<char16_t> found = LookupEntity(name);
      ASSERT_TRUE(found.has_value()) << name;
      EXPECT_EQ(static_cast<int>(*found), code) << name;
      ++code;
      ++count;
    }
  }
  // Catches a name lost from the end of a run, which shifts no other name and so would pass
  // unnoticed. It counts the names listed here, not those LookupEntity knows: "apos" is known but
  // not listed.
  EXPECT_EQ(count, 252);  // 96 Latin-1, 124 symbols, 32 special
}

}  // namespace
}  // namespace folium
