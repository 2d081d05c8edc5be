#pragma once

#include <cstdint>

#include "windowing/layout/RLayout.h"

// Frames the rectangle with four inner stacks (left, top, right, bottom) and up to four corner
// items: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right. [GUI thread, under the tree lock]
class RLayoutCorner : public RLayout
{
public:
  struct Sides
  {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t middleWidth = 0;
    int32_t middleHeight = 0;
  };

  explicit RLayoutCorner(RControl* control);
  ~RLayoutCorner() override;

  void LoadItemAttributes(RControl* item, RXmlItem& element) override;
  void AddControl(RControl* item) override;
  void Detach(RControl* item) override;
  RRectangle Arrange(RControl* control, RRectangle rectangle) override;
  void ComputeSize(RControl* control, RLayoutSizes& sizes, const SizeComputer& computer) override;
  uint8_t GetStretchDirections() override;
  Sides MeasureSides(RControl* control);

  RLayoutVertical leftPart;
  RLayoutVertical rightPart;
  RLayoutHorizontal topPart;
  RLayoutHorizontal bottomPart;
  RControl* corners[4] = {};
};
