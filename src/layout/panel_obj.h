#pragma once
// A PANEL element: room in the text for a panel the host program fills. Without a host
// to paint it, paged output shows the panel's frame with its alternative text.
#include <cstdint>
#include <memory>
#include <string>

#include "layout/inline_object.h"

namespace folium {

struct ImageAttributes;

class PanelObj : public InlineObject {
 public:
  // The size of a panel nobody sized.
  static constexpr int32_t kNaturalWidth = 30;
  static constexpr int32_t kNaturalHeight = 20;
  // The alternative text keeps this far from the frame.
  static constexpr int32_t kTextMargin = 5;

  PanelObj(SectionList& document, const ImageAttributes& attrs, int32_t pos);

  void SizeObject(SectionList& document, Canvas& canvas, const FontObj* run, int32_t availWidth,
                  int32_t availHeight) override;
  std::unique_ptr<InlineObject> Clone() const override;
  void Draw(Canvas& canvas, int32_t x, int32_t y, int32_t baselineY, const FontObj* run) override;

  std::string PanelName;
  std::string PanelType;
  std::string Source;
  int32_t NaturalWidth = kNaturalWidth;
  int32_t NaturalHeight = kNaturalHeight;
  bool IsCopy = false;

 private:
  PanelObj(const PanelObj& source) = default;

  SectionList* document_ = nullptr;
};

}  // namespace folium
