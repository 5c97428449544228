/*
 * Cleans a section in a fixed series of passes, each of which marks characters in a keep mask and
 * then compacts the text by it. A pass works on the text the one before it left, so the order
 * matters: marks between two spaces must be gone before the spaces can be seen as neighbours.
 * Positions held outside follow through the remap hook, called once for each pass that removed
 * something. The closing space is appended last, after the old final break and space are gone.
 */
#include "layout/text_normalizer.h"

#include <vector>

#include "layout/text_codes.h"

namespace folium {
namespace {

class Normalizer {
 public:
  Normalizer(SectionText& text, const NormalizeHooks& hooks) : t_(text), hooks_(hooks) {}

  void DropLeadingSpaces() {
    Begin();
    for (size_t i = 0; i < keep_.size() && t_.Text[i] == kSpaceChar; ++i) keep_[i] = 0;
    Commit();
  }

  // A soft hyphen or a zero-width space leaves its mark on the character before it: the
  // line may end there (with a hyphen shown, for the soft one), and nothing is drawn.
  void ReplaceInvisibleBreaks() {
    Begin();
    long prev = -1;
    for (size_t i = 0; i < keep_.size(); ++i) {
      const char16_t c = t_.Text[i];
      if (c != kSoftHyphen && c != kZeroWidthSpace) {
        prev = static_cast<long>(i);
        continue;
      }
      keep_[i] = 0;
      // With no visible character before it, or after one that may not break, the mark goes
      // without leaving a code.
      if (prev < 0 || t_.BreakCodes[prev] == kNoBreak) continue;
      if (c == kSoftHyphen) {
        // A soft hyphen outranks a zero-width space in either order, so the hyphen is still shown
        // when both follow one character.
        t_.BreakCodes[prev] = kSoftHyphenAfter;
      } else if (t_.BreakCodes[prev] != kSoftHyphenAfter) {
        t_.BreakCodes[prev] = kMarkedBreak;
      }
    }
    Commit();
  }

  // Of two neighbouring spaces the second goes, unless the first may not break: then the
  // first goes, so that a no-break run keeps its own code.
  void CollapseSpaces() {
    Begin();
    long prev = -1;
    for (size_t i = 0; i < keep_.size(); ++i) {
      // prev is the last space or character kept, so a third space is compared with the survivor
      // of the first two.
      const bool pair = t_.Text[i] == kSpaceChar && prev >= 0 && t_.Text[prev] == kSpaceChar;
      if (pair && t_.BreakCodes[prev] != kNoBreak) {
        keep_[i] = 0;
        continue;
      }
      if (pair) keep_[prev] = 0;
      prev = static_cast<long>(i);
    }
    Commit();
  }

  void DropSpacesAfterFloats() {
    Begin();
    for (size_t i = 1; i < keep_.size(); ++i) {
      // The hook gets a position in the text as compacted so far, so its owner must have applied
      // the earlier remaps.
      if (t_.Text[i] == kSpaceChar && t_.Text[i - 1] == kImageChar &&
          hooks_.floatingImageAt && hooks_.floatingImageAt(static_cast<int32_t>(i - 1))) {
        keep_[i] = 0;
      }
    }
    Commit();
  }

  void DropSpacesAroundBreaks() {
    Begin();
    const size_t n = keep_.size();
    for (size_t i = 0; i < n; ++i) {
      if (t_.Text[i] != kSpaceChar) continue;
      const bool before = i + 1 < n && t_.Text[i + 1] == kBreakChar;
      const bool after = i > 0 && t_.Text[i - 1] == kBreakChar;
      if (before || after) keep_[i] = 0;
    }
    Commit();
  }

  void DropFinalBreakAndSpace() {
    DropLastIf(kBreakChar);
    DropLastIf(kSpaceChar);
  }

 private:
  void DropLastIf(char16_t c) {
    // A single remaining character is kept, which is how a lone break survives.
    if (t_.Length() <= 1 || t_.Text.back() != c) return;
    Begin();
    keep_.back() = 0;
    Commit();
  }

  void Begin() { keep_.assign(t_.Text.size(), 1); }

  void Commit() {
    bool any = false;
    for (uint8_t k : keep_) any |= (k == 0);
    if (!any) return;
    const std::vector<int32_t> newPos = t_.Compact(keep_);
    if (hooks_.remap) hooks_.remap(newPos);
  }

  SectionText& t_;
  const NormalizeHooks& hooks_;
  std::vector<uint8_t> keep_;
};

}  // namespace

int32_t NormalizeText(SectionText& text, int32_t closingSource, const NormalizeHooks& hooks) {
  Normalizer n(text, hooks);
  n.DropLeadingSpaces();
  n.ReplaceInvisibleBreaks();
  n.CollapseSpaces();
  n.DropSpacesAfterFloats();
  n.DropSpacesAroundBreaks();
  n.DropFinalBreakAndSpace();
  const bool onlyBreak = text.Length() == 1 && text.Text[0] == kBreakChar;
  // A lone space can still be here: in a zero-width space followed by a space, the space was not
  // leading when the first pass ran.
  if (text.Text.empty() || onlyBreak || text.Text.back() == kSpaceChar) return -1;
  const int32_t oldLength = text.Length();
  const int32_t source[] = {closingSource};
  text.Append(u" ", source, kBreakAfter);
  return oldLength;
}

}  // namespace folium
