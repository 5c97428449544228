#include "layout/line_breaker.h"

#include <algorithm>

#include "layout/text_codes.h"

namespace folium {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

class Breaker {
 public:
  explicit Breaker(const LineBreakInput& in)
      : in_(in), text_(in.text), codes_(in.codes), start_(in.start), limit_(in.start + in.remaining) {}

  LineBreak Choose() const {
    if (in_.floatDrop >= 1) return BesideFloat();
    const int32_t end = in_.wholeRest ? in_.remaining : std::max(in_.fit, 1);
    if (end >= in_.remaining) return Take(limit_);
    const int32_t p = start_ + end - 1;
    if (auto b = AtLastFitting(p)) return *b;
    const int32_t k = BreakBefore(p);
    if (k >= 0) return TakeThrough(k);
    if (in_.wrapAnywhere) return Take(PairEnd(p) + 1);
    return RunOn(p);
  }

 private:
  struct Maybe {
    bool has = false;
    LineBreak value;
    explicit operator bool() const { return has; }
    const LineBreak& operator*() const { return value; }
  };

  char16_t At(int32_t i) const { return i < limit_ ? text_[i] : 0; }
  char Code(int32_t i) const { return i < static_cast<int32_t>(codes_.size()) ? codes_[i] : 'y'; }
  bool MayBreak(int32_t i) const { return Code(i) != 'n'; }

  // The last unit of a surrogate pair starting at i, else i: lines never split a pair.
  int32_t PairEnd(int32_t i) const {
    return IsHighSurrogate(At(i)) && IsLowSurrogate(At(i + 1)) ? i + 1 : i;
  }

  LineBreak Take(int32_t endExclusive) const {
    LineBreak b;
    b.count = endExclusive - start_;
    return b;
  }

  // Through character k and the spaces after it.
  LineBreak TakeThrough(int32_t k) const {
    int32_t e = PairEnd(k) + 1;
    while (e < limit_ && At(e) == u' ') ++e;
    return Take(e);
  }

  // Beside a float where not even one character fits: an object, space or ideograph may
  // still start the line; anything else waits below the float.
  LineBreak BesideFloat() const {
    const char16_t c = At(start_);
    const bool starter = (c == kImageChar || c == u' ' || IsWideChar(c)) && MayBreak(start_);
    if (!starter && c != kBreakChar) {
      LineBreak b;
      b.spacer = true;
      return b;
    }
    return TakeThrough(start_);
  }

  Maybe AtLastFitting(int32_t p) const {
    const char16_t c = At(p);
    const char16_t next = At(p + 1);
    const bool open = IsWideChar(c) || IsObjectChar(c) || c == u' ';
    if ((open && MayBreak(p)) || c == kBreakChar) return {true, TakeThrough(p)};
    if (next == u' ' && MayBreak(p + 1)) return {true, TakeThrough(p)};
    if (IsObjectChar(next) && MayBreak(p)) return {true, Take(p + 1)};
    return {};
  }

  bool BreakableAt(int32_t k) const {
    if (!MayBreak(k)) return false;
    const char16_t c = At(k);
    if (IsHighSurrogate(c) && IsLowSurrogate(At(k + 1))) return false;
    if (IsObjectChar(c) || c == u' ' || c == u'-' || c == u'?') return true;
    return IsWideChar(c) || IsWideChar(At(k + 1)) || IsMarkedBreakCode(Code(k));
  }

  // The last break opportunity on the line, or -1.
  int32_t BreakBefore(int32_t p) const {
    for (int32_t k = p; k >= start_; --k) {
      if (!BreakableAt(k)) continue;
      if (k > start_ || IsObjectChar(At(start_))) return k;
      return -1;
    }
    return -1;
  }

  bool BreakAllowedAfter(int32_t k) const {
    const char16_t c = At(k);
    const char16_t next = At(k + 1);
    if (IsHighSurrogate(c) && IsLowSurrogate(next)) return false;
    const bool here = c == u'-' || c == u'?' || IsMarkedBreakCode(Code(k));
    const bool before = IsObjectChar(next) || next == kBreakChar || next == u' ' || IsWideChar(next);
    return (here || before) && MayBreak(k + 1);
  }

  // A word longer than the line: it ends at its first break opportunity, with the spaces
  // and a forced break after it.
  LineBreak RunOn(int32_t p) const {
    int32_t k = p;
    while (k < limit_ - 1 && !BreakAllowedAfter(k)) ++k;
    int32_t e = k + 1;
    while (e < limit_ && At(e) == u' ') ++e;
    if (e < limit_ && At(e) == kBreakChar) ++e;
    LineBreak b = Take(std::min(e, limit_));
    b.overlong = true;
    return b;
  }

  const LineBreakInput& in_;
  std::u16string_view text_;
  std::string_view codes_;
  int32_t start_;
  int32_t limit_;
};

}  // namespace

LineBreak ChooseLineEnd(const LineBreakInput& in) {
  if (in.remaining <= 0) return {};
  return Breaker(in).Choose();
}

}  // namespace folium
