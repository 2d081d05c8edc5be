// The waveform viewer: its painting, and the phase it edits by drag, double click and wheel.

#include <cmath>

#include "graphs/CountingDrawer.h"
#include "graphs/signalgen/RSignalGeneratorViewer.h"
#include "graphs/signalgen/SignalGeneratorTestSupport.h"
#include "windowing/layout/RLayout.h"

namespace
{
class RSignalGeneratorViewers : public RSignalGeneratorTest
{
protected:
  RSignalGeneratorViewer* Make(int32_t w, int32_t h, bool editing = true)
  {
    viewer = Place(new RSignalGeneratorViewer(window.get(), RString("viewer"), &link), 10, 30, w, h);
    if (editing)
      viewer->SetEditedValue(&target.Phase);
    viewer->OnValueChange.AddHandler(&changes, &RNotifyCounter::OnNotify);
    Settle();
    return viewer;
  }
  RPoint2D Local(int32_t x, int32_t y) const { return RPoint2D{ScreenX(viewer, x), ScreenY(viewer, y)}; }
  // Whether the column shows anything but the background at the row.
  bool Drawn(int32_t x, int32_t y) { return Pixel(viewer, x, y) != background; }

  RSignalGeneratorViewer* viewer = nullptr;
  RNotifyCounter changes;
  uint32_t background = 0;
};

TEST_F(RSignalGeneratorViewers, ShowsTheSourceGeneratorsPeriodAboveAndBelowItsZeroLine)
{
  Make(207, 107, false);
  EXPECT_EQ(viewer->GetShownGenerator(), &target);
  background = Pixel(viewer, 1, 1);
  // Shrunk by one: columns 5 .. 201, mid row 53, H = 48, base row 101.
  const int32_t mid = 53, W = 201 - 5 - 4 - 3, H = 48;
  EXPECT_TRUE(Drawn(100, mid));
  // The sine peaks a quarter period in, 2H above the base, and dips at three quarters.
  const int32_t quarter = 5 + W / 4, threeQuarters = 5 + 3 * W / 4;
  EXPECT_TRUE(Drawn(quarter, mid - H + 1));
  EXPECT_TRUE(Drawn(threeQuarters, mid + H - 1));
  EXPECT_FALSE(Drawn(quarter, mid + H - 1));
  EXPECT_FALSE(Drawn(threeQuarters, mid - H + 1));
  // Nothing outside the frame of 4 pixels.
  EXPECT_FALSE(Drawn(2, mid - 10));
  SaveWindowPicture(window->Handle(), "graphs-signalgen-viewer.png");
}

TEST_F(RSignalGeneratorViewers, ASmallAreaGetsOnlyTheZeroLine)
{
  struct Case
  {
    int32_t w, h;
  };
  for (const Case& c : {Case{10, 60}, Case{60, 11}})
  {
    Make(c.w, c.h, false);
    background = Pixel(viewer, 0, c.h - 1);
    const int32_t mid = (1 + c.h - 2) / 2;
    int32_t drawnOffMid = 0;
    for (int32_t y = 0; y < c.h; ++y)
      for (int32_t x = 0; x < c.w; ++x)
        if (y != mid && Drawn(x, y))
          ++drawnOffMid;
    EXPECT_EQ(drawnOffMid, 0) << c.w << " x " << c.h;
    delete viewer;
  }
}

TEST_F(RSignalGeneratorViewers, DragShiftsThePhaseByTheWidthAndStaysInRange)
{
  window->SetSize(800, 300);
  Make(200, 80);
  viewer->SetPosition(300, 30);
  Settle();
  const RPoint2D anchor = Local(50, 40);
  Driver::AdvanceClock(1000);
  Driver::PressButton(Driver::Left, anchor.x, anchor.y);
  Pump();
  EXPECT_TRUE(viewer->IsDragging());
  RCursor* cursor = nullptr;
  EXPECT_EQ(viewer->GetCursorAt(50, 40, cursor), StdCursorHollow);
  // The pointer goes back to the anchor after each step, so steps add up.
  struct Step
  {
    int32_t dx;
    double phase;
  };
  for (const Step& step : {Step{50, 0.25}, Step{50, 0.5}, Step{-100, 0.0}, Step{400, 1.0}, Step{-100, 0.5}})
  {
    Driver::MoveMouse(anchor.x + step.dx, anchor.y);
    Pump();
    EXPECT_NEAR(target.Phase, step.phase, 1e-9) << step.dx;
  }
  Driver::ReleaseButton(Driver::Left, anchor.x, anchor.y);
  Pump();
  EXPECT_FALSE(viewer->IsDragging());
  EXPECT_GE(changes.count, 5);
  EXPECT_EQ(viewer->GetCursorAt(50, 40, cursor), StdCursorArrowlr);
}

TEST_F(RSignalGeneratorViewers, ALostCaptureEndsTheDrag)
{
  Make(200, 80);
  RTestWindow other(700, 100, 100, 100);
  const RPoint2D anchor = Local(50, 40);
  Driver::AdvanceClock(1000);
  Driver::PressButton(Driver::Left, anchor.x, anchor.y);
  Pump();
  ASSERT_TRUE(viewer->IsDragging());
  SetCapture(other.Handle());
  Pump();
  Driver::ReleaseButton(Driver::Left, anchor.x, anchor.y);
  ReleaseCapture();
  Pump();
  EXPECT_FALSE(viewer->IsDragging());
  const double phase = target.Phase;
  Driver::MoveMouse(anchor.x + 50, anchor.y);
  Pump();
  EXPECT_DOUBLE_EQ(target.Phase, phase);
}

TEST_F(RSignalGeneratorViewers, DoubleClickZeroesAndTheWheelStepsByAHundredth)
{
  Make(200, 80);
  const RPoint2D p = Local(100, 40);
  Driver::AdvanceClock(1000);
  Driver::Click(Driver::Left, p.x, p.y);
  Driver::Click(Driver::Left, p.x, p.y);
  Pump();
  EXPECT_EQ(target.Phase, 0.0);
  // The change is posted even when the value was 0 already.
  EXPECT_EQ(changes.count, 1);
  for (double expected : {0.01, 0.02})
  {
    Driver::Wheel(120, p.x, p.y);
    Pump();
    EXPECT_NEAR(target.Phase, expected, 1e-12);
  }
  Driver::Wheel(-120 * 5, p.x, p.y);
  Pump();
  EXPECT_NEAR(target.Phase, -0.03, 1e-12);
}

TEST_F(RSignalGeneratorViewers, WithoutAnEditedValueInputPassesBy)
{
  Make(200, 80, false);
  target.Phase = 0.3;
  const RPoint2D p = Local(100, 40);
  Driver::AdvanceClock(1000);
  Driver::PressButton(Driver::Left, p.x, p.y);
  Driver::MoveMouse(p.x + 60, p.y);
  Driver::ReleaseButton(Driver::Left, p.x + 60, p.y);
  Driver::Click(Driver::Left, p.x, p.y);
  Driver::Click(Driver::Left, p.x, p.y);
  Driver::Wheel(120, p.x, p.y);
  Pump();
  EXPECT_EQ(target.Phase, 0.3);
  EXPECT_EQ(changes.count, 0);
  EXPECT_FALSE(viewer->IsDragging());
  RCursor* cursor = nullptr;
  EXPECT_NE(viewer->GetCursorAt(100, 40, cursor), StdCursorArrowlr);
}

using RCountedViewer = RCountedPaints<RSignalGeneratorViewer>;

TEST_F(RSignalGeneratorViewers, AViewerWiderThanItsWindowDrawsTheShownColumnsOnly)
{
  auto* counted = Place(new RCountedViewer(window.get(), RString("viewer"), &link), 10, 30, 200, 80);
  viewer = counted;
  Settle();
  counted->SetSize(RControlGeometryLimit, 80);
  Settle();
  counted->ResetCounts();
  counted->Invalidate();
  Pump();
  // A line per shown column and a few beside, not one per column of the viewer.
  ASSERT_GT(counted->lines, 0);
  EXPECT_LT(counted->lines, window->GetDisplayWidth() + 10);
  // The curve starts at the zero line and leaves it to the right, as the sine does.
  background = Pixel(viewer, 1, 1);
  const int32_t mid = (1 + 78) / 2;
  EXPECT_TRUE(Drawn(8, mid));
  EXPECT_TRUE(Drawn(150, mid));
  SaveWindowPicture(window->Handle(), "graphs-signalgen-viewer-wide.png");
}

}  // namespace
