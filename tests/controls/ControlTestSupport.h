#pragma once
// The controls suites: the test style with scroll bars that take the mouse with fixed arrow
// and thumb lengths and are drawn as arrows, track and thumb in flat colours, and a counter
// of posted notifications.

#include "foundation/REventTarget.h"
#include "graphics/drawer/RDrawer.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/control/RScrollBarInterface.h"

class RControlTestStyle : public RTestStyle
{
public:
  static constexpr int32_t Arrow = 10;
  static constexpr int32_t MinimumThumb = 8;
  static inline const RColor ArrowColor{0, 0, 200};
  static inline const RColor TrackColor{210, 210, 210};
  static inline const RColor ThumbColor{0, 150, 0};
  static inline const RColor DisabledColor{120, 120, 120};
  // The arrow length the bars take the mouse and cursor questions with, as a style hands it.
  int32_t mouseArrow = Arrow;

  int32_t ProcessScrollBarMouse(RControl* control, RSystemEvent* event) override
  {
    auto* bar = dynamic_cast<RScrollBarInterface*>(control);
    return bar ? bar->ProcessMouse(mouseArrow, event) : 0;
  }
  int32_t GetScrollBarCursor(RControl* control, int32_t x, int32_t y, int32_t) override
  {
    auto* bar = dynamic_cast<RScrollBarInterface*>(control);
    return bar ? bar->GetCursorKind(mouseArrow, x, y) : StdCursorArrow;
  }
  void DrawControl(RControl* control, RDrawer& drawer) override
  {
    auto* bar = dynamic_cast<RScrollBarInterface*>(control);
    if (!bar)
    {
      RTestStyle::DrawControl(control, drawer);
      return;
    }
    const bool horizontal = control->controlType == ControlTypeHscrollbar;
    const int32_t w = control->GetDisplayWidth(), h = control->GetDisplayHeight();
    const int32_t length = horizontal ? w : h;
    auto span = [&](int32_t first, int32_t last) {
      return horizontal ? RRectangle{first, 0, last, h - 1} : RRectangle{0, first, w - 1, last};
    };
    drawer.FillRectangle(span(0, length - 1), ArrowColor, ColorOpCopy);
    drawer.FillRectangle(span(Arrow, length - 1 - Arrow), TrackColor, ColorOpCopy);
    bar->UpdateThumbExtent(Arrow, MinimumThumb);
    int32_t first = 0, last = -1;
    bar->GetThumbExtent(first, last);
    if (first <= last)
      drawer.FillRectangle(span(first, last),
                           (control->GetDrawState() & RDrawStateEnabled) ? ThumbColor : DisabledColor, ColorOpCopy);
  }
};

// Counts the notify events that reach their handlers.
struct RNotifyCounter : REventTarget
{
  int32_t OnNotify(ROnNotifyParams*)
  {
    ++count;
    return 0;
  }
  int32_t count = 0;
};

class RControlWindowTest : public RWindowSystemTest
{
protected:
  RTestStyle* CreateStyle() override { return new RControlTestStyle; }
  void TearDown() override
  {
    window.reset();
    RWindowSystemTest::TearDown();
  }
  // A window at (100, 100) whose client area starts 20 pixels down.
  void MakeWindow(int32_t width = 300, int32_t height = 260)
  {
    window = std::make_unique<RTestWindow>(WindowX, WindowY, width, height);
  }
  void Show()
  {
    window->ShowWindow();
    Pump();
  }
  uint32_t Pixel(int32_t x, int32_t y) { return RWin32TestDriver::ReadWindowPixel(window->Handle(), x, y); }

  static constexpr int32_t WindowX = 100;
  static constexpr int32_t WindowY = 100;
  std::unique_ptr<RTestWindow> window;
};
