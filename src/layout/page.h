#pragma once
// The explicit page-break marker (the PAGE element, and a BR whose style asks for a page
// break). It takes no room and draws nothing; in paged output it ends the page just above
// itself.
#include <memory>

#include "layout/section_base.h"

namespace folium {

class Properties;

class Page : public SectionSubsBase {
 public:
  Page(SectionList& document, const Properties& props);

  std::unique_ptr<SectionBase> CloneInto(SectionList& document) const override;
  int32_t Draw(const PaintContext& paint, const Rect& clip, IndentManager& im, int32_t x, int32_t xRef,
               int32_t yRef) override;

  // A marker this close below the top of a page would only leave an empty page behind.
  static constexpr int32_t kTopTolerance = 5;

 private:
  Page(SectionList& document, const Page& source) : SectionSubsBase(&document, source) {}
};

}  // namespace folium
