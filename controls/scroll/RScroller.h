#pragma once

#include <cstdint>

#include "windowing/control/RControl.h"

class RContainer;
class RScrollBar;

// A control whose child "container" may be larger than the scroller and is moved under the
// bars "hscrollbar" (bottom) and "vscrollbar" (right). Users put their controls into the
// container; a move of either bar lays the scroller out again, which places the container.
// [GUI thread]
class RScroller : public RControl
{
public:
  // Bit 0 of the shown bars shows the horizontal bar, bit 1 the vertical one.
  RScroller(RControl* parent, const RString& name, int32_t shownBars, RControlType type);

  RScrollBar* GetVerticalBar() const { return verticalBar; }
  RScrollBar* GetHorizontalBar() const { return horizontalBar; }
  RContainer* GetContainer() const { return container; }

  void LoadFromXml(RXmlItem& item) override;
  // The container's minimal size along the axes without a shown bar; nothing along the others.
  void GetContentSize(int32_t& width, int32_t& height) override;
  void UpdateLayout() override;
  // The container's minimal sizes are measured again, then the scroller is laid out anew.
  void Invalidate() override;
  int32_t ProcessEvent(RSystemEvent* event) override;
  int32_t GetStretchAxes() override { return 3; }

private:
  int32_t OnBarMoved(ROnNotifyParams* params);

  RScrollBar* verticalBar = nullptr;
  RScrollBar* horizontalBar = nullptr;
  RContainer* container = nullptr;
};
