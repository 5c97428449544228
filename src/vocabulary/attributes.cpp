/*
 * Translates between attribute names and symbols through one constant table, scanned from the top
 * in both directions. Name lookup ignores ASCII case and compares whole names; the reverse lookup
 * hands back the table's own lower-case spelling. A compile-time check keeps blank rows out of the
 * table, and both lookups rely on that for their "not found" results.
 */
#include "vocabulary/attributes.h"

#include <array>

#include "vocabulary/ascii_case.h"

namespace folium {
namespace {

struct AttributeEntry {
  std::string_view name;  // lower case
  Symbol symbol;
};

// Table order matters: the first equal entry wins.
constexpr std::array<AttributeEntry, 83> kAttributes = {{
    {"href", SymHref},
    {"name", SymName},
    {"src", SymSrc},
    {"alt", SymAlt},
    {"align", SymAlign},
    {"text", SymText},
    {"bgcolor", SymBgcolor},
    {"link", SymLink},
    {"background", SymBackground},
    {"colspan", SymColspan},
    {"rowspan", SymRowspan},
    {"border", SymBorder},
    {"cellpadding", SymCellpadding},
    {"cellspacing", SymCellspacing},
    {"valign", SymValign},
    {"width", SymWidth},
    {"start", SymStart},
    {"value", SymValue},
    {"type", SymType},
    {"checkbox", SymCheckbox},
    {"radio", SymRadio},
    {"method", SymMethod},
    {"action", SymAction},
    {"checked", SymChecked},
    {"size", SymSize},
    {"maxlength", SymMaxlength},
    {"cols", SymCols},
    {"rows", SymRows},
    {"multiple", SymMultiple},
    // VALUE is listed once only: a second entry could never be reached.
    {"selected", SymSelected},
    {"face", SymFace},
    {"color", SymColor},
    {"transp", SymTransp},
    {"clear", SymClear},
    {"ismap", SymIsmap},
    {"bordercolor", SymBordercolor},
    {"usemap", SymUsemap},
    {"shape", SymShape},
    {"coords", SymCoords},
    {"nohref", SymNohref},
    {"height", SymHeight},
    {"plain", SymPlain},
    {"target", SymTarget},
    {"noresize", SymNoresize},
    {"scrolling", SymScrolling},
    {"hspace", SymHspace},
    {"language", SymLanguage},
    {"frameborder", SymFrameborder},
    {"marginwidth", SymMarginwidth},
    {"marginheight", SymMarginheight},
    {"loop", SymLoop},
    {"onclick", SymOnclick},
    {"wrap", SymWrap},
    {"noshade", SymNoshade},
    {"http-equiv", SymHttpEquiv},
    {"content", SymContent},
    {"enctype", SymEnctype},
    {"vlink", SymVlink},
    {"olink", SymOlink},
    {"active", SymActive},
    {"vspace", SymVspace},
    {"class", SymClass},
    {"id", SymId},
    {"style", SymStyle},
    {"rel", SymRel},
    {"rev", SymRev},
    {"nowrap", SymNowrap},
    {"bordercolorlight", SymBordercolorlight},
    {"bordercolordark", SymBordercolordark},
    {"charset", SymCharset},
    {"ratio", SymRatio},
    {"title", SymTitle},
    {"onfocus", SymOnfocus},
    {"onblur", SymOnblur},
    {"onchange", SymOnchange},
    {"span", SymSpan},
    {"tabindex", SymTabindex},
    {"bgproperties", SymBgproperties},
    {"disabled", SymDisabled},
    {"topmargin", SymTopmargin},
    {"leftmargin", SymLeftmargin},
    {"label", SymLabel},
    {"readonly", SymReadonly},
}};

// The array size is written out, so with fewer rows than 83 the remaining ones would be
// value-initialized without an error, leaving empty names. This check turns that into a failed
// build; too many rows are rejected by the compiler anyway. Adding an attribute therefore means
// raising the count as well.
constexpr bool AllEntriesFilled() {
  for (const AttributeEntry& entry : kAttributes) {
    if (entry.name.empty()) return false;
  }
  return true;
}
static_assert(AllEntriesFilled(), "attribute table has a missing entry");

}  // namespace

// Lengths are compared first, so a prefix such as "BORDERC" does not match "border" or
// "bordercolor". An empty name reaches the end, since no row has one.
Symbol LookupAttribute(std::string_view name) {
  for (const AttributeEntry& entry : kAttributes) {
    if (ascii::EqualsIgnoreCase(name, entry.name)) return entry.symbol;
  }
  return SymUnknownAttr;
}

// The view points at a string literal in the table, so it stays valid for the whole run of the
// program.
std::string_view AttributeName(Symbol symbol) {
  for (const AttributeEntry& entry : kAttributes) {
    if (entry.symbol == symbol) return entry.name;
  }
  // Cannot be confused with a real result, because every row has a non-empty name.
  return {};
}

}  // namespace folium
