// The scroll bar driven through the window server: arrows, page areas and the thumb with the
// mouse, the wheel and the keys; its numbers, notifications, cursor and pixels; XML and state.

#include <string>
#include <utility>
#include <vector>

#include "controls/ControlTestSupport.h"
#include "controls/scroll/RScrollBar.h"
#include "foundation/RException.h"
#include "io/RXmlItem.h"

namespace {

using Driver = RWin32TestDriver;
constexpr int32_t Arrow = RControlTestStyle::Arrow;

// A horizontal bar 200 x 16 at client (10, 10), window (10, 30), over 0..99 with a page of 10,
// and a vertical one 16 x 200 at client (250, 0), window (250, 20), over the same range.
class RScrollBars : public RControlWindowTest
{
protected:
  void SetUp() override
  {
    RControlWindowTest::SetUp();
    MakeWindow();
    horizontal = new RScrollBar(window.get(), "h", 1, 0, 99, 0, 10, 1);
    horizontal->SetPosition(10, 10);
    horizontal->SetSize(200, 16);
    vertical = new RScrollBar(window.get(), "v", 2, 0, 99, 0, 10, 1);
    vertical->SetPosition(250, 0);
    vertical->SetSize(16, 200);
    horizontal->OnNotify.AddHandler(&notified, &RNotifyCounter::OnNotify);
    vertical->OnNotify.AddHandler(&notified, &RNotifyCounter::OnNotify);
    Show();
  }
  // The screen point at p pixels along the bar, on its middle line.
  static RPoint2D Along(const RScrollBar* bar, int32_t p)
  {
    if (bar->IsHorizontal())
      return {WindowX + bar->windowX + p, WindowY + bar->windowY + bar->height / 2};
    return {WindowX + bar->windowX + bar->width / 2, WindowY + bar->windowY + p};
  }
  void SetAt(RScrollBar* bar, int32_t position)
  {
    bar->SetPosition(position, false);
    Pump();
    notified.count = 0;
  }

  RScrollBar* horizontal = nullptr;
  RScrollBar* vertical = nullptr;
  RNotifyCounter notified;
};

enum Act { Press, Move, Release, ReleaseOutside, Wait };
struct Step
{
  Act act;
  int32_t p;  // along the bar; milliseconds for Wait
  int32_t position;  // after the step
};
struct MouseCase
{
  const char* name;
  int32_t start;
  std::vector<Step> steps;
  int32_t notifications;
};

// Track 180 pixels from 10 to 189; thumb over 10 + 1.8 x position for 19 pixels.
TEST_F(RScrollBars, MouseMovesThePositionByArrowsPagesAndThumb)
{
  const MouseCase cases[] = {
      {"click on the first arrow steps twice", 50, {{Press, 3, 49}, {Release, 3, 48}}, 2},
      {"click on the second arrow steps twice", 50, {{Press, 196, 51}, {Release, 196, 52}}, 2},
      {"a held arrow does not repeat with time", 50, {{Press, 3, 49}, {Wait, 1000, 49}, {Release, 3, 48}}, 2},
      {"moves over a held arrow keep stepping", 50,
       {{Press, 3, 49}, {Move, 4, 48}, {Move, 5, 47}, {Release, 5, 46}}, 4},
      {"page area before the thumb", 50, {{Press, 40, 40}, {Release, 40, 30}}, 2},
      {"page area after the thumb", 50, {{Press, 150, 60}, {Release, 150, 70}}, 2},
      {"the first arrow at the minimum changes nothing", 0, {{Press, 0, 0}, {Release, 0, 0}}, 0},
      {"thumb drag follows the pointer", 0, {{Press, 15, 0}, {Move, 105, 50}, {Move, 60, 25}, {Release, 60, 25}}, 2},
      {"thumb drag past the end holds at the last page", 0, {{Press, 15, 0}, {Move, 230, 90}, {Release, 230, 90}}, 1},
      {"thumb drag over the arrows only drags", 50,
       {{Press, 100, 50}, {Move, 2, 0}, {Move, 198, 90}, {Release, 198, 90}}, 2},
      {"a release outside ends the drag", 0,
       {{Press, 15, 0}, {Move, 105, 50}, {ReleaseOutside, 105, 50}, {Move, 150, 50}, {Press, 150, 60},
        {Release, 150, 70}},
       3},
  };
  for (RScrollBar* bar : {horizontal, vertical})
    for (const MouseCase& c : cases)
    {
      SetAt(bar, c.start);
      Driver::SetVirtualClock(0);
      for (const Step& s : c.steps)
      {
        const RPoint2D at = Along(bar, s.p);
        switch (s.act)
        {
          case Press: Driver::PressButton(Driver::Left, at.x, at.y); break;
          case Move: Driver::MoveMouse(at.x, at.y); break;
          case Release: Driver::ReleaseButton(Driver::Left, at.x, at.y); break;
          case ReleaseOutside:
            Driver::MoveMouse(at.x - (bar->IsHorizontal() ? 0 : 200), at.y + (bar->IsHorizontal() ? 150 : 0));
            Driver::ReleaseButton(Driver::Left, at.x - (bar->IsHorizontal() ? 0 : 200),
                                  at.y + (bar->IsHorizontal() ? 150 : 0));
            break;
          case Wait: Driver::AdvanceClock(DWORD(s.p)); break;
        }
        Pump();
        EXPECT_EQ(bar->position, s.position) << c.name << " at " << s.p << (bar->IsHorizontal() ? " h" : " v");
      }
      Driver::ReleaseButton(Driver::Left, 0, 0);
      Pump();
      EXPECT_EQ(notified.count, c.notifications) << c.name << (bar->IsHorizontal() ? " h" : " v");
      EXPECT_EQ(bar->thumbDragging, 0) << c.name;
    }
  Driver::UseRealClock();
}

TEST_F(RScrollBars, WheelStepsByNotchesOfTheIncrease)
{
  struct Case
  {
    bool onHorizontal;
    int32_t increase;
    int32_t delta;
    int32_t start;
    int32_t position;
  };
  const Case cases[] = {
      {false, 1, 60, 50, 49},    // below a notch: one increase, towards the minimum
      {false, 16, 180, 50, 26},  // 1.5 notches of 16
      {false, 16, -180, 50, 74},
      {true, 16, 180, 50, 74},   // a horizontal bar goes the other way
      {true, 16, -180, 50, 26},
      {true, 1, 120, 89, 90},
      {true, 1, 240, 89, 90},    // held at the last page
      {false, 3, 60, 0, 0},
  };
  for (const Case& c : cases)
  {
    RScrollBar* bar = c.onHorizontal ? horizontal : vertical;
    bar->increase = c.increase;
    SetAt(bar, c.start);
    const RPoint2D at = Along(bar, 100);
    Driver::Wheel(c.delta, at.x, at.y);
    Pump();
    EXPECT_EQ(bar->position, c.position) << c.delta << " " << c.onHorizontal;
    EXPECT_EQ(notified.count, c.start != c.position ? 1 : 0) << c.delta;
  }
}

TEST_F(RScrollBars, KeysStepLinesPagesAndEnds)
{
  struct Case
  {
    int32_t key;
    int32_t start;
    int32_t position;
  };
  // Left goes forward and Right back, on both orientations.
  const Case cases[] = {
      {VK_PRIOR, 50, 40}, {VK_NEXT, 50, 60}, {VK_HOME, 50, 0}, {VK_END, 50, 90}, {VK_LEFT, 50, 51},
      {VK_DOWN, 50, 51},  {VK_UP, 50, 49},   {VK_RIGHT, 50, 49}, {VK_NEXT, 85, 90}, {VK_PRIOR, 5, 0},
  };
  RScrollBar* other = new RScrollBar(window.get(), "other", 1, 0, 99, 0, 10, 1);
  other->tabStop = true;
  for (RScrollBar* bar : {horizontal, vertical})
  {
    // Owners that want the keys make the bar a tab stop.
    bar->tabStop = true;
    bar->SetFocus();
    for (const Case& c : cases)
    {
      SetAt(bar, c.start);
      Driver::KeyDown(c.key);
      Driver::KeyUp(c.key);
      Pump();
      EXPECT_EQ(bar->position, c.position) << c.key;
      EXPECT_EQ(notified.count, 1) << c.key;
      // The arrow keys step the bar and never move the focus.
      EXPECT_TRUE(bar->IsFocused()) << c.key;
    }
  }
}

TEST_F(RScrollBars, RangeClampsPageAndPositionAndSetsTheEnabledState)
{
  struct Case
  {
    int32_t min, max, position, page;
    int32_t wantPosition, wantPage;
    bool enabled;
  };
  const Case cases[] = {
      {0, 99, 95, 10, 90, 10, true},  {0, 9, 5, 20, 0, 10, false},   {0, 10, 0, 10, 0, 10, true},
      {5, 3, 7, 4, 5, 0, false},      {0, 99, -4, 10, 0, 10, true},  {0, 99, 50, -3, 50, 0, true},
      {-2147483647 - 1, 2147483647, 2147483647, 2147483647, 1, 2147483647, true},
  };
  for (const Case& c : cases)
  {
    notified.count = 0;
    horizontal->SetRange(c.min, c.max, c.position, c.page, true);
    Pump();
    EXPECT_EQ(horizontal->position, c.wantPosition) << c.min << ".." << c.max;
    EXPECT_EQ(horizontal->pageSize, c.wantPage) << c.min << ".." << c.max;
    EXPECT_EQ(horizontal->enabled, c.enabled) << c.min << ".." << c.max;
    // Set with the notify flag, the range always notifies.
    EXPECT_EQ(notified.count, 1);
  }
  horizontal->SetRange(0, 99, 30, 10, false);
  Pump();
  notified.count = 0;
  horizontal->SetPosition(30, true);
  horizontal->ScrollToMinimum(true);
  horizontal->ScrollToMinimum(true);
  Pump();
  EXPECT_EQ(notified.count, 1);
  horizontal->ScrollToMaximum(false);
  EXPECT_EQ(horizontal->position, 90);
  horizontal->ResetAndDisable(true);
  Pump();
  EXPECT_EQ(horizontal->minimum, 0);
  EXPECT_EQ(horizontal->maximum, 100);
  EXPECT_EQ(horizontal->pageSize, 100);
  EXPECT_EQ(horizontal->position, 0);
  EXPECT_FALSE(horizontal->enabled);
  EXPECT_EQ(notified.count, 2);
}

TEST_F(RScrollBars, ThumbIsDrawnWhereThePositionPutsIt)
{
  const uint32_t thumb = Bgra(RControlTestStyle::ThumbColor), track = Bgra(RControlTestStyle::TrackColor);
  const uint32_t arrow = Bgra(RControlTestStyle::ArrowColor);
  struct Case
  {
    int32_t min, max, position, page;
    int32_t first, last;  // along the bar
  };
  const Case cases[] = {
      {0, 99, 0, 10, 10, 28},    {0, 99, 50, 10, 100, 118}, {0, 99, 90, 10, 172, 190},
      {0, 9, 0, 10, 10, 190},    // a page as large as the range spans the whole track
      {0, 9999, 0, 1, 10, 17},   // a tiny page keeps the minimum thumb inside the track
      {0, 9999, 9999, 1, 183, 190}, {0, 9999, 5000, 1, 97, 104},
  };
  for (const Case& c : cases)
  {
    horizontal->SetRange(c.min, c.max, c.position, c.page, false);
    Pump();
    EXPECT_EQ(horizontal->thumbFirst, c.first) << c.max << " " << c.position;
    EXPECT_EQ(horizontal->thumbLast, c.last) << c.max << " " << c.position;
    const int32_t y = horizontal->windowY + 8, x0 = horizontal->windowX;
    // A bar whose page holds the range is disabled, and its thumb drawn so.
    const uint32_t shown = horizontal->enabled ? thumb : Bgra(RControlTestStyle::DisabledColor);
    EXPECT_EQ(Pixel(x0 + c.first, y), shown) << c.max << " " << c.position;
    EXPECT_EQ(Pixel(x0 + c.last, y), shown) << c.max << " " << c.position;
    if (c.first > Arrow)
    {
      EXPECT_EQ(Pixel(x0 + c.first - 1, y), track) << c.max << " " << c.position;
    }
    if (c.last < 189)
    {
      EXPECT_EQ(Pixel(x0 + c.last + 1, y), track) << c.max << " " << c.position;
    }
    EXPECT_EQ(Pixel(x0 + 2, y), arrow);
    EXPECT_EQ(Pixel(x0 + 197, y), arrow);
  }
  // A press on the page area moves the thumb on the screen.
  horizontal->SetRange(0, 99, 0, 10, false);
  Pump();
  const RPoint2D at = Along(horizontal, 150);
  Driver::Click(Driver::Left, at.x, at.y);
  Pump();
  EXPECT_EQ(horizontal->position, 20);
  EXPECT_EQ(Pixel(horizontal->windowX + 10 + 36, horizontal->windowY + 8), thumb);
  EXPECT_EQ(Pixel(horizontal->windowX + 10 + 35, horizontal->windowY + 8), track);
  SaveWindowPicture(window->Handle(), "controls-scrollbars.png");
}

TEST_F(RScrollBars, CursorTellsArrowsTrackAndThumb)
{
  SetAt(horizontal, 50);
  Pump();
  struct Case
  {
    int32_t p;
    RStdCursor cursor;
  };
  const Case cases[] = {{2, StdCursorLink}, {40, StdCursorArrow}, {105, StdCursorMove}, {150, StdCursorArrow},
                        {195, StdCursorLink}};
  for (const Case& c : cases)
  {
    const RPoint2D at = Along(horizontal, c.p);
    Driver::MoveMouse(at.x, at.y);
    Pump();
    ASSERT_NE(style->NativeCursor(c.cursor), nullptr) << c.p;
    EXPECT_EQ(GetCursor(), style->NativeCursor(c.cursor)) << c.p;
  }
  // While the thumb is dragged the cursor stays "move", over the arrows too.
  const RPoint2D thumb = Along(horizontal, 105);
  Driver::PressButton(Driver::Left, thumb.x, thumb.y);
  const RPoint2D arrow = Along(horizontal, 2);
  Driver::MoveMouse(arrow.x, arrow.y);
  Pump();
  EXPECT_EQ(GetCursor(), style->NativeCursor(StdCursorMove));
  Driver::ReleaseButton(Driver::Left, arrow.x, arrow.y);
  Pump();
}

TEST_F(RScrollBars, XmlAttributesAndSavedStateRoundTrip)
{
  struct Case
  {
    std::vector<std::pair<const char*, const char*>> attributes;
    bool horizontal;
    int32_t min, max, page, increase, position;
  };
  // Stored as given: no clamping.
  const Case cases[] = {
      {{}, false, 0, 100, 10, 1, 0},
      {{{"vertical", "0"}, {"mmin", "5"}, {"mmax", "50"}, {"pagesize", "60"}, {"increase", "3"}, {"position", "70"}},
       true, 5, 50, 60, 3, 70},
      {{{"vertical", "2"}, {"mmin", "-9"}, {"position", "-20"}}, false, -9, 100, 10, 1, -20},
      {{{"vertical", "x"}, {"mmax", "abc"}, {"pagesize", "99999999999"}}, true, 0, 0, 2147483647, 1, 0},
  };
  for (const Case& c : cases)
  {
    RXmlItem item;
    item.name = RString("scrollbar");
    std::string shown;
    for (const auto& [name, value] : c.attributes)
    {
      item.SetAttribute(RString(name), RString(value));
      shown += std::string(name) + "=" + value + " ";
    }
    const char* xml = shown.c_str();
    auto* bar = new RScrollBar(window.get(), "", 2, 0, 100, 0, 10, 1);
    bar->SetEnabled(false);
    bar->LoadFromXml(item);
    EXPECT_EQ(bar->IsHorizontal(), c.horizontal) << xml;
    EXPECT_EQ(bar->layoutRatioX, c.horizontal ? 100 : 0) << xml;
    EXPECT_EQ(bar->layoutRatioY, c.horizontal ? 0 : 100) << xml;
    EXPECT_EQ(bar->minimum, c.min) << xml;
    EXPECT_EQ(bar->maximum, c.max) << xml;
    EXPECT_EQ(bar->pageSize, c.page) << xml;
    EXPECT_EQ(bar->increase, c.increase) << xml;
    EXPECT_EQ(bar->position, c.position) << xml;
    EXPECT_FALSE(bar->enabled) << xml;
    delete bar;
  }

  // The state keeps the range, "pos" and the page, and applies them clamped.
  horizontal->SetRange(-5, 500, 123, 40, false);
  RXmlItem state;
  EXPECT_TRUE(horizontal->StoreState(state));
  EXPECT_EQ(state.GetAttribute(RString("pos"), RString()), RString("123"));
  EXPECT_EQ(state.GetAttribute(RString("mmin"), RString()), RString("-5"));
  EXPECT_EQ(state.GetAttribute(RString("mmax"), RString()), RString("500"));
  EXPECT_EQ(state.GetAttribute(RString("pagesize"), RString()), RString("40"));
  vertical->LoadState(state);
  EXPECT_EQ(vertical->minimum, -5);
  EXPECT_EQ(vertical->maximum, 500);
  EXPECT_EQ(vertical->position, 123);
  EXPECT_EQ(vertical->pageSize, 40);
  state.SetAttributeInt(RString("pos"), 999);
  state.RemoveAttribute(RString("pagesize"));
  vertical->LoadState(state);
  EXPECT_EQ(vertical->position, 461);
  EXPECT_EQ(vertical->pageSize, 40);
  Pump();
  EXPECT_EQ(notified.count, 0);

  // Through the window's state file.
  window->StoreStateToFile();
  horizontal->SetRange(0, 99, 0, 10, false);
  EXPECT_EQ(window->LoadStateFromFile(), 0);
  EXPECT_EQ(horizontal->position, 123);
  EXPECT_EQ(horizontal->minimum, -5);
}

TEST_F(RScrollBars, DragOnABarWithoutTrackKeepsThePosition)
{
  horizontal->SetSize(20, 16);
  Pump();
  // Both arrows fill the bar: a press is on an arrow or on the one-pixel thumb between them,
  // whose drag has no track to divide by. Each case presses at p and moves one pixel on.
  const std::pair<int32_t, int32_t> cases[] = {{0, 37}, {9, 49}, {10, 40}, {11, 43}, {19, 43}};
  Driver::SetVirtualClock(0);
  for (const auto& [p, expected] : cases)
  {
    // Far apart in time: no press makes a double click.
    Driver::AdvanceClock(5000);
    SetAt(horizontal, 40);
    const RPoint2D at = Along(horizontal, p);
    Driver::PressButton(Driver::Left, at.x, at.y);
    Driver::MoveMouse(at.x + 1, at.y);
    Driver::ReleaseButton(Driver::Left, at.x + 1, at.y);
    Pump();
    EXPECT_EQ(horizontal->position, expected) << p;
  }
  EXPECT_EQ(horizontal->thumbDragging, 0);
  Driver::UseRealClock();
}

}  // namespace
