// The scroller: a container larger than the scroller moved under its two bars by the mouse
// and the wheel, bars that follow the container's size, and the bars shown by flags or XML.

#include <memory>

#include "controls/ControlTestSupport.h"
#include "controls/scroll/RContainer.h"
#include "controls/scroll/RScrollBar.h"
#include "controls/scroll/RScroller.h"
#include "io/RXmlItem.h"

namespace {

using Driver = RWin32TestDriver;

// A marker square of the panel colour inside the scroller's content.
RControl* Marker(RControl* parent, int32_t x, int32_t y)
{
  auto* marker = new RControl(parent, "");
  marker->controlType = ControlTypePanel;
  marker->x = x;
  marker->y = y;
  marker->width = marker->height = 10;
  return marker;
}

// A scroller 200 x 150 at client (10, 10), window (10, 30), with bars 20 pixels thick: its
// view is 180 x 130. Its content holds a marker at (40, 40) and one at (390, 290), which make
// the content 400 x 300.
class RScrollers : public RControlWindowTest
{
protected:
  void SetUp() override
  {
    RControlWindowTest::SetUp();
    MakeWindow();
  }
  RScroller* Make(int32_t shownBars, bool large)
  {
    auto* made = new RScroller(window.get(), "scroller", shownBars, ControlTypeControl);
    made->SetPosition(10, 10);
    made->SetSize(200, 150);
    Marker(made->GetContainer(), 40, 40);
    if (large)
      Marker(made->GetContainer(), 390, 290);
    return made;
  }
  void ShowWith(RScroller* made)
  {
    scroller = made;
    Show();
    scroller->Invalidate();
    Pump();
  }
  // Whether the near marker shows at content offset (dx, dy) of the view: its corner pixel has
  // the panel colour and the pixel before it does not.
  void ExpectMarkerAt(int32_t dx, int32_t dy, const char* what)
  {
    const int32_t x = scroller->windowX + 40 - dx, y = scroller->windowY + 40 - dy;
    const uint32_t panel = Bgra(RTestStyle::ColorFor(ControlTypePanel, 1));
    EXPECT_EQ(Pixel(x, y), panel) << what;
    EXPECT_EQ(Pixel(x + 9, y + 9), panel) << what;
    EXPECT_NE(Pixel(x - 1, y), panel) << what;
    EXPECT_NE(Pixel(x, y - 1), panel) << what;
  }
  RPoint2D Screen(int32_t windowX, int32_t windowY) const { return {WindowX + windowX, WindowY + windowY}; }

  RScroller* scroller = nullptr;
};

TEST_F(RScrollers, BarsSpanTheContentAndMoveIt)
{
  ShowWith(Make(3, true));
  RScrollBar* h = scroller->GetHorizontalBar();
  RScrollBar* v = scroller->GetVerticalBar();
  EXPECT_EQ(h->increase, 16);
  EXPECT_EQ(v->increase, 16);
  // The maximum is the content size itself.
  EXPECT_EQ(h->maximum, 400);
  EXPECT_EQ(h->pageSize, 180);
  EXPECT_EQ(v->maximum, 300);
  EXPECT_EQ(v->pageSize, 130);
  EXPECT_TRUE(h->enabled);
  EXPECT_TRUE(v->enabled);
  EXPECT_EQ(scroller->GetContainer()->width, 400);
  EXPECT_EQ(scroller->GetContainer()->height, 300);
  ExpectMarkerAt(0, 0, "at the start");

  struct Case
  {
    const char* what;
    bool wheel;
    int32_t x, y;  // in the window
    int32_t delta;
    int32_t hPosition, vPosition;
  };
  // The horizontal bar lies at window (10..189, 160..179), the vertical one at (190..209, 30..159).
  const Case cases[] = {
      {"vertical second arrow", false, 200, 155, 0, 0, 32},
      {"wheel down over the content", true, 100, 90, -120, 0, 48},
      {"wheel up over the horizontal bar", true, 100, 170, 120, 16, 48},
      // Press and release both page on, held at the last page 400 - 180 + 1.
      {"horizontal page area", false, 150, 170, 0, 221, 48},
      {"vertical first arrow", false, 200, 32, 0, 221, 16},
      {"wheel past the start", true, 100, 90, 600, 221, 0},
  };
  for (const Case& c : cases)
  {
    const RPoint2D at = Screen(c.x, c.y);
    if (c.wheel)
      Driver::Wheel(c.delta, at.x, at.y);
    else
      Driver::Click(Driver::Left, at.x, at.y);
    Pump();
    EXPECT_EQ(h->position, c.hPosition) << c.what;
    EXPECT_EQ(v->position, c.vPosition) << c.what;
    EXPECT_EQ(scroller->GetContainer()->x, -c.hPosition) << c.what;
    EXPECT_EQ(scroller->GetContainer()->y, -c.vPosition) << c.what;
    if (c.hPosition <= 40 && c.vPosition <= 40)
      ExpectMarkerAt(c.hPosition, c.vPosition, c.what);
  }
  SaveWindowPicture(window->Handle(), "controls-scroller.png");

  // Dragging the vertical thumb to the end shows the last page, one pixel past the content.
  const RPoint2D thumb = Screen(200, 30 + v->thumbFirst + 2);
  Driver::PressButton(Driver::Left, thumb.x, thumb.y);
  Driver::MoveMouse(thumb.x, thumb.y + 200);
  Driver::ReleaseButton(Driver::Left, thumb.x, thumb.y + 200);
  Pump();
  EXPECT_EQ(v->position, 301 - 130);
  EXPECT_EQ(scroller->GetContainer()->y, -171);
}

TEST_F(RScrollers, ContentThatFitsLeavesResetBarsAndNoOffset)
{
  ShowWith(Make(3, false));
  for (RScrollBar* bar : {scroller->GetHorizontalBar(), scroller->GetVerticalBar()})
  {
    EXPECT_FALSE(bar->enabled);
    EXPECT_EQ(bar->minimum, 0);
    EXPECT_EQ(bar->maximum, 100);
    EXPECT_EQ(bar->pageSize, 100);
    EXPECT_EQ(bar->position, 0);
  }
  EXPECT_EQ(scroller->GetContainer()->x, 0);
  EXPECT_EQ(scroller->GetContainer()->y, 0);
  // The container fills the view.
  EXPECT_EQ(scroller->GetContainer()->width, 180);
  EXPECT_EQ(scroller->GetContainer()->height, 130);
  ExpectMarkerAt(0, 0, "fitting");

  // Content that grows gives the bars a range once the scroller is invalidated.
  Marker(scroller->GetContainer(), 500, 20);
  scroller->Invalidate();
  Pump();
  EXPECT_TRUE(scroller->GetHorizontalBar()->enabled);
  EXPECT_EQ(scroller->GetHorizontalBar()->maximum, 510);
  EXPECT_FALSE(scroller->GetVerticalBar()->enabled);
}

TEST_F(RScrollers, ShownBarsComeFromFlagsAndXml)
{
  struct Case
  {
    int32_t flags;
    std::vector<std::pair<const char*, const char*>> attributes;
    bool horizontal, vertical;
  };
  const Case cases[] = {
      {3, {}, true, true},
      {2, {}, false, true},
      {1, {}, true, false},
      {0, {}, false, false},
      {3, {{"hscrollbar", "0"}}, false, true},
      {0, {{"hscrollbar", "1"}, {"vscrollbar", "7"}}, true, true},
      {3, {{"vscrollbar", "0"}, {"hscrollbar", "x"}}, false, false},
  };
  Show();
  for (const Case& c : cases)
  {
    auto* made = Make(c.flags, true);
    RXmlItem item;
    item.name = RString("scroller");
    for (const auto& [name, value] : c.attributes)
      item.SetAttribute(RString(name), RString(value));
    made->LoadFromXml(item);
    made->Invalidate();
    Pump();
    EXPECT_EQ(made->GetHorizontalBar()->visible, c.horizontal) << c.flags;
    EXPECT_EQ(made->GetVerticalBar()->visible, c.vertical) << c.flags;
    EXPECT_FALSE(made->tabStop);
    EXPECT_EQ(made->GetStretchAxes(), 3);
    // Along an axis without a bar the container takes the view's extent and the content asks
    // for its minimal size.
    int32_t w = -1, h = -1;
    made->GetContentSize(w, h);
    EXPECT_EQ(w, c.horizontal ? 0 : 400) << c.flags;
    EXPECT_EQ(h, c.vertical ? 0 : 300) << c.flags;
    if (c.horizontal || c.vertical)
    {
      EXPECT_EQ(made->GetContainer()->width, c.horizontal ? 400 : made->clientRect.x2 - made->clientRect.x1 + 1);
      EXPECT_EQ(made->GetContainer()->height, c.vertical ? 300 : made->clientRect.y2 - made->clientRect.y1 + 1);
    }
    delete made;
  }
}

}  // namespace
