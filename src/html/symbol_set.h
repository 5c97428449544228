#pragma once
// Sets of reader symbols. The builder is a recursive-descent parser: each construct ends
// at the symbols its caller names in a stop set, which it passes on, with its own end
// symbols added, to the constructs it contains.
#include <array>
#include <cstdint>
#include <initializer_list>

#include "vocabulary/symbol.h"

namespace folium {

class SymbolSet {
 public:
  constexpr SymbolSet() = default;
  constexpr SymbolSet(std::initializer_list<Symbol> symbols) {
    for (Symbol s : symbols) bits_[s / 64] |= Bit(s);
  }

  constexpr bool Contains(Symbol s) const { return (bits_[s / 64] & Bit(s)) != 0; }

  constexpr SymbolSet operator|(const SymbolSet& other) const {
    SymbolSet out = *this;
    for (size_t i = 0; i < bits_.size(); ++i) out.bits_[i] |= other.bits_[i];
    return out;
  }
  constexpr SymbolSet operator-(const SymbolSet& other) const {
    SymbolSet out = *this;
    for (size_t i = 0; i < bits_.size(); ++i) out.bits_[i] &= ~other.bits_[i];
    return out;
  }

 private:
  static constexpr uint64_t Bit(Symbol s) { return uint64_t{1} << (s % 64); }

  std::array<uint64_t, 4> bits_{};
};

// What may stand inside a paragraph.
inline constexpr SymbolSet kInlineSet = {
    SymB,       SymBEnd,      SymI,        SymIEnd,     SymBr,         SymEm,       SymEmEnd,     SymStrong,
    SymStrongEnd, SymU,       SymUEnd,     SymCite,     SymVar,        SymCiteEnd,  SymVarEnd,    SymTt,
    SymCode,    SymKbd,       SymSamp,     SymTtEnd,    SymCodeEnd,    SymKbdEnd,   SymSampEnd,   SymImg,
    SymA,       SymAEnd,      SymUnknownTag, SymText,   SymInput,      SymTextarea, SymTextareaEnd, SymSelect,
    SymFont,    SymFontEnd,   SymBasefont, SymSub,      SymSubEnd,     SymSup,      SymSupEnd,    SymBig,
    SymBigEnd,  SymSmall,     SymSmallEnd, SymMap,      SymPage,       SymScript,   SymScriptEnd, SymS,
    SymSEnd,    SymStrike,    SymStrikeEnd, SymPanel,   SymNobr,       SymNobrEnd,  SymWbr,       SymSpan,
    SymSpanEnd, SymLabel,     SymLabelEnd, SymObject,   SymObjectEnd, SymButton,
};

// The symbols the inline handler takes wherever flow content is read. /PRE is among them
// so that a PRE WRAP, whose content is flow, closes where it ends.
inline constexpr SymbolSet kFlowSet = (kInlineSet - SymbolSet{SymUnknownTag, SymScriptEnd}) |
                                      SymbolSet{SymH, SymHEnd, SymHr, SymPre, SymPreEnd, SymTable};

// Phrase elements: their start and end tags change the font of what follows.
inline constexpr SymbolSet kPhraseStarts = {SymB,   SymI,  SymEm,  SymStrong, SymU,    SymCite, SymVar,  SymS,
                                            SymStrike, SymTt, SymCode, SymKbd, SymSamp, SymSpan, SymLabel};
inline constexpr SymbolSet kPhraseEnds = {SymBEnd,      SymIEnd,  SymEmEnd,   SymStrongEnd, SymUEnd,
                                          SymCiteEnd,   SymVarEnd, SymSEnd,   SymStrikeEnd, SymTtEnd,
                                          SymCodeEnd,   SymKbdEnd, SymSampEnd, SymSpanEnd,  SymLabelEnd};
// Those that change the size; a section is made ready for them.
inline constexpr SymbolSet kSizeStarts = {SymSub, SymSup, SymBig, SymSmall};
inline constexpr SymbolSet kSizeEnds = {SymSubEnd, SymSupEnd, SymBigEnd, SymSmallEnd};
// The code elements, which preformatted text ignores (it is in a code font already).
inline constexpr SymbolSet kCodeTags = {SymTt, SymCode, SymKbd, SymSamp, SymTtEnd, SymCodeEnd, SymKbdEnd, SymSampEnd};

// The start symbols of the list elements.
inline constexpr SymbolSet kListStarts = {SymOl, SymUl, SymDir, SymMenu, SymDl};

}  // namespace folium
