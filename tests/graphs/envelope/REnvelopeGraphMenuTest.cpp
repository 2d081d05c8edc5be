// The envelope graph's context menu opened by a right click and used through the window
// server: its controls by what lies under the pointer, each command, the step sequencer and
// the grid-unit menu; and the point-type pictures.

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "controls/button/RCheckBox.h"
#include "controls/menu/RMenu.h"
#include "controls/panel/RSelector.h"
#include "foundation/RRandom.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphs/envelope/REnvelopeGraphMenu.h"
#include "tests/graphs/envelope/EnvelopeTestSupport.h"

namespace
{

// Opens the envelope graph's menu with a right click and works it through driver input. RightClick
// presses, starts the script, releases and pumps; the release opens the menu, and the queued steps
// run one per window, so a step for a second window follows the one that opens it. Steps copy what
// they find into locals of the test, which are checked once the menu is gone. The envelope, graph,
// editor and window are shared through the fixture. The last two tests call the menu's static
// functions without a window.
class REnvelopeMenuTest : public REnvelopeGraphWindowTest
{
protected:
  // Right click at a screen point; the steps run on the windows it opens. A modal loop
  // waits for messages, which a desktop always has; a second thread stands in for them,
  // seldom enough that a run of wakes never holds up the input behind it.
  void RightClick(RPoint2D at, std::vector<RDialogScript::Step> steps, RControl* poster = nullptr)
  {
    Driver::AdvanceClock(2000);
    Driver::PressButton(Driver::Right, at.x, at.y);
    Pump();
    script.Start(poster ? poster : window.get(), std::move(steps));
    // With a poster of its own the script must not take the test window for a window opened by the
    // click.
    if (poster)
      script.Ignore(window.get());
    // Queued before any wake, so that the release opens the menu first.
    Driver::ReleaseButton(Driver::Right, at.x, at.y);
    // Shared with the waker thread, hence atomic; the thread holds it by reference, so the join
    // below must come before it leaves scope.
    std::atomic<bool> done{false};
    std::thread waker([&] {
      while (!done.load())
      {
        system->Wake();
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
      }
    });
    // Handles the release and comes back only after the menu's modal loop has ended.
    Pump();
    done = true;
    waker.join();
    Pump();
    EXPECT_TRUE(script.Done());
  }
  // The window goes with its editor and graph, as a host's closing of its editor takes them.
  void DeleteOwner()
  {
    // The editor pointer is cleared first so that nothing reaches through it once the window is
    // gone. The window goes before the graph that its editor shows.
    editor = nullptr;
    window.reset();
    graph.reset();
  }
  static RSelector* TypeSelector(RControl* menu) { return static_cast<REnvelopeGraphMenu*>(menu)->GetTypeSelector(); }
  // Looks inside one panel, as the name Clear occurs in the Curvature and the Smoothing panel as
  // well as among the menu's own commands.
  static RControl* InPanel(RControl* menu, const char* panel, const char* name)
  {
    return FindNamed(FindNamed(menu, panel), name);
  }
  static void Click(RControl* dialog, RControl* target)
  {
    // Aims at the middle of the target: window corner plus the target's offset plus half its size.
    // A target 100 wide at offset 20 is hit 70 from the left edge.
    RECT r{};
    GetWindowRect(HandleOf(dialog), &r);
    Driver::AdvanceClock(600);
    Driver::Click(Driver::Left, r.left + target->windowX + target->width / 2, r.top + target->windowY + target->height / 2);
    RDialogScript::TakeInput(dialog);
  }
};

TEST_F(REnvelopeMenuTest, TheMenuOffersWhatSuitsThePlaceOfTheClick)
{
  struct Case
  {
    const char* what;
    double x, y;
    int32_t maximum;
    const char* caption;
    bool insert, insertEnabled, distribute, panels;
  };
  // ThreePoints lies at (0.1, 0.2), (0.5, 0.6) and (0.9, 0.2). At x 0.8 the second line has come
  // down from 0.6 by 0.3, so (0.8, 0.3) hits the line between two points.
  const Case cases[] = {
    {"empty space lists every point", 0.3, 0.9, 100, "Properties of all points", true, true, true, true},
    {"at the maximum count insertion is disabled", 0.3, 0.9, 3, "Properties of all points", true, false, true, true},
    {"a point lists itself", 0.5, 0.6, 100, "Point properties", false, false, false, true},
    {"a line lists its two points", 0.8, 0.3, 100, "Properties of 2 points", true, true, false, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Open(ThreePoints());
    graph->maximumPointCount = c.maximum;
    std::string caption;
    // After the menu has closed these pointers are only compared with null; the enabled state is
    // read while the control still exists.
    RControl *insert = nullptr, *distribute = nullptr, *curvature = nullptr;
    bool insertEnabled = false;
    RightClick(AtValue(c.x, c.y), {[&](RControl* d) {
                 ASSERT_NE(d, nullptr);
                 if (c.maximum == 100 && c.x == 0.3)
                 {
                   d->Redraw();
                   d->ProcessPendingMessages();
                   SaveWindowPicture(HandleOf(d), "graphs-envelope-menu.png");
                 }
                 // The menu fits on the screen.
                 EXPECT_LT(d->width, 1920);
                 caption = Utf8(d->caption);
                 insert = FindNamed(d, "Insert");
                 insertEnabled = insert && insert->enabled;
                 distribute = FindNamed(d, "Distribute");
                 curvature = FindNamed(d, "Curvature");
                 EXPECT_NE(FindNamed(d, "StepSequencer"), nullptr);
                 EXPECT_NE(FindNamed(d, "SnaptogridX"), nullptr);
                 d->CloseByUser();
               }});
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(insert != nullptr, c.insert);
    EXPECT_EQ(insertEnabled, c.insertEnabled);
    EXPECT_EQ(distribute != nullptr, c.distribute);
    EXPECT_EQ(curvature != nullptr, c.panels);
    EXPECT_EQ(envelope.GetPointCount(), 3);
    Close();
  }
}

TEST_F(REnvelopeMenuTest, AnEmptyEnvelopeGetsTheFirstThreeGroupsOnly)
{
  Open(REnvelope());
  std::string caption;
  // Both start at the opposite of what is expected, so a step that did not run cannot pass.
  bool lockedOn = false, clear = true;
  RightClick(AtValue(0.5, 0.5), {[&](RControl* d) {
               ASSERT_NE(d, nullptr);
               caption = Utf8(d->caption);
               auto* locked = dynamic_cast<RCheckBox*>(FindNamed(d, "Locked"));
               lockedOn = locked && locked->GetState() == CheckBoxOn;
               clear = FindNamed(d, "Clear") != nullptr || FindNamed(d, "Randomize") != nullptr;
               RDialogScript::ClickNamed(d, "Insert");
             }});
  EXPECT_EQ(caption, "Properties of all points");
  EXPECT_TRUE(lockedOn);
  EXPECT_FALSE(clear);
  ASSERT_EQ(envelope.GetPointCount(), 1);
  // The new point lands where the click was, within the rounding to whole pixels.
  EXPECT_NEAR(envelope.GetPoint(0).x, 0.5, 0.01);
  EXPECT_NEAR(envelope.GetPoint(0).y, 0.5, 0.01);
}

TEST_F(REnvelopeMenuTest, CommandsChangeTheListedPoints)
{
  struct Case
  {
    const char* what;
    double x, y;
    // act works the open menu; check looks at the envelope after the menu has gone.
    std::function<void(RControl*)> act;
    std::function<void(const REnvelope&)> check;
  };
  // The clicks at (0.6, 0.9) hit empty space, so their commands apply to the three points
  // together; the first case hits the middle point, which is moved to x 0.3 below.
  const Case cases[] = {
    {"Locked locks the point under the pointer", 0.3, 0.6,
     [](RControl* d) { RDialogScript::ClickNamed(d, "Locked"); },
     [](const REnvelope& e) {
       EXPECT_EQ(e.GetPoint(1).flags & REnvelopePoint::FlagLocked, REnvelopePoint::FlagLocked);
       EXPECT_EQ(e.GetPoint(0).flags & REnvelopePoint::FlagLocked, 0);
     }},
    {"Clear points keeps fixed points", 0.6, 0.9, [](RControl* d) { RDialogScript::ClickNamed(d, "Clear"); },
     [](const REnvelope& e) {
       // The first point carries FlagFixedX from the setup below and survives; the two others go.
       ASSERT_EQ(e.GetPointCount(), 1);
       EXPECT_DOUBLE_EQ(e.GetPoint(0).x, 0.1);
     }},
    {"Distribute spaces the points evenly", 0.6, 0.9, [](RControl* d) { RDialogScript::ClickNamed(d, "Distribute"); },
     [](const REnvelope& e) {
       EXPECT_DOUBLE_EQ(e.GetPoint(0).x, 0.1);
       // The outer points stay put and the middle one goes from 0.3 to halfway, (0.1 + 0.9) / 2 =
       // 0.5.
       EXPECT_DOUBLE_EQ(e.GetPoint(1).x, 0.5);
       EXPECT_DOUBLE_EQ(e.GetPoint(2).x, 0.9);
     }},
    {"a point type from the selector", 0.6, 0.9,
     [](RControl* d) {
       RSelector* types = TypeSelector(d);
       ASSERT_NE(types, nullptr);
       ASSERT_EQ(types->GetChoiceCount(), EnvelopePointTypeCount);
       const RRectangle r = types->GetChoiceRectangle(7);
       RECT w{};
       GetWindowRect(HandleOf(d), &w);
       Driver::AdvanceClock(600);
       // The choice rectangle is relative to the selector, which in turn is placed relative to the
       // window.
       Driver::Click(Driver::Left, w.left + types->windowX + (r.x1 + r.x2) / 2,
                     w.top + types->windowY + (r.y1 + r.y2) / 2);
       RDialogScript::TakeInput(d);
     },
     [](const REnvelope& e) {
       for (const REnvelopePoint* p : e.points)
         EXPECT_EQ(p->type, 7);
     }},
    {"Clear curvature", 0.6, 0.9, [](RControl* d) { Click(d, InPanel(d, "Curvature", "Clear")); },
     [](const REnvelope& e) {
       for (const REnvelopePoint* p : e.points)
         EXPECT_EQ(p->c, 0.0);
     }},
    {"Clear smoothing", 0.6, 0.9, [](RControl* d) { Click(d, InPanel(d, "Smoothing", "Clear")); },
     [](const REnvelope& e) {
       for (const REnvelopePoint* p : e.points)
         EXPECT_EQ(p->SmoothX1 + p->SmoothX2, 0.0);
     }},
    {"Lock sides off and faster smoothing on", 0.6, 0.9,
     [](RControl* d) {
       // One click turns the symmetry off because the points start with that flag set.
       Click(d, InPanel(d, "Smoothing", "LockSides"));
       Click(d, InPanel(d, "Smoothing", "FasterSmoothness"));
     },
     [](const REnvelope& e) {
       for (const REnvelopePoint* p : e.points)
       {
         EXPECT_EQ(p->flags & REnvelopePoint::FlagSymmetricSmoothing, 0);
         EXPECT_EQ(p->smoothingType, 1);
       }
     }},
    {"Drawing mode", 0.6, 0.9, [](RControl* d) { RDialogScript::ClickNamed(d, "DrawingMode"); },
     [](const REnvelope& e) { EXPECT_EQ(e.DrawingMode, 1); }},
    {"Snap to grid on both axes", 0.6, 0.9,
     [](RControl* d) {
       RDialogScript::ClickNamed(d, "SnaptogridX");
       RDialogScript::ClickNamed(d, "SnaptogridY");
     },
     [](const REnvelope& e) {
       EXPECT_EQ(e.SnapToGridX, 1);
       EXPECT_EQ(e.SnapToGridY, 1);
     }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    REnvelope start = ThreePoints();
    // Non-zero curvature and smoothing and one fixed point give the clearing commands something to
    // change and something to keep.
    start.GetPoint(0).flags |= REnvelopePoint::FlagFixedX;
    start.GetPoint(1).x = 0.3;
    for (REnvelopePoint* p : start.points)
    {
      p->c = 0.4;
      p->SmoothX1 = p->SmoothX2 = 0.3;
    }
    Open(start);
    RightClick(AtValue(c.x, c.y), {[&](RControl* d) {
                 ASSERT_NE(d, nullptr);
                 c.act(d);
                 // A command may have closed the menu already; if not, the step has to, or the
                 // modal loop would go on.
                 if (d->IsWindowVisible())
                   d->CloseByUser();
               }});
    c.check(envelope);
    Close();
  }
}

TEST_F(REnvelopeMenuTest, RandomizeMovesEachPointByATenthOfTheRangeAtMost)
{
  Open(ThreePoints());
  const uint32_t seed = 12345;
  // The expected steps of the shared generator, drawn from a copy of its state.
  double expected[3];
  // Repeats the generator's arithmetic: a 32-bit wrapping multiply and add, then bits 16 to 30 as
  // the draw. From 12345 the state becomes 2644521496 and r 7584.
  uint32_t state = seed;
  for (int32_t i = 0; i < 3; ++i)
  {
    state = state * 214013u + 2531011u;
    const int32_t r = int32_t((state >> 16) & 0x7FFF);
    // r runs from 0 to 32767, so the step lies between about -0.1 and exactly 0.1. For r = 7584 it
    // is 0.1 * -8799 / 16384, about -0.0537, and the first point goes from 0.2 to about 0.1463.
    expected[i] = envelope.GetPoint(i).y + 0.1 * (r - 16383) / 16384.0;
  }
  RightClick(AtValue(0.3, 0.9), {[&](RControl* d) {
               ASSERT_NE(d, nullptr);
               // Set right before the click, so that no other draw comes between and the points
               // get the draws in index order.
               RRandom::SetState(seed);
               RDialogScript::ClickNamed(d, "Randomize");
               d->CloseByUser();
             }});
  // The randomised value is held in the range 0 to 1, so the expected one is clamped too.
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_NEAR(envelope.GetPoint(i).y, std::clamp(expected[i], 0.0, 1.0), 1e-12) << i;
}

TEST_F(REnvelopeMenuTest, TheStepSequencerReplacesThePointsOnlyOnOk)
{
  for (const char* button : {"cancelbutton", "okbutton"})
  {
    SCOPED_TRACE(button);
    Open(ThreePoints());
    graph->baseValue = 0.25;
    int32_t shownSteps = 0;
    std::string name;
    // Two steps: the first acts on the menu, the second on the sequencer window that the first one
    // opens.
    RightClick(AtValue(0.3, 0.9), {[&](RControl* d) {
                                     ASSERT_NE(d, nullptr);
                                     RDialogScript::ClickNamed(d, "StepSequencer");
                                     if (d->IsWindowVisible())
                                       d->CloseByUser();
                                   },
                                   [&](RControl* d) {
                                     ASSERT_NE(d, nullptr);
                                     name = Utf8(d->GetName());
                                     shownSteps = graph->stepCount;
                                     RDialogScript::ClickNamed(d, button);
                                   }});
    EXPECT_EQ(name, "EnvelopeStepSequencerEditor");
    EXPECT_EQ(shownSteps, 8);
    if (std::string(button) == "cancelbutton")
    {
      EXPECT_EQ(envelope.GetPointCount(), 3);
      continue;
    }
    ASSERT_EQ(envelope.GetPointCount(), 8);
    for (int32_t k = 0; k < 8; ++k)
    {
      const REnvelopePoint& p = envelope.GetPoint(k);
      // Eight steps share the range 0 to 1, so the points sit at 0, 0.125 and on up to 0.875; the
      // last step runs on to the end of the range.
      EXPECT_DOUBLE_EQ(p.x, k / 8.0);
      EXPECT_FLOAT_EQ(float(p.y), 0.25f);
      EXPECT_EQ(p.type, 7);
      EXPECT_EQ(p.flags, 0x0C);
    }
    // A flat staircase at the base value.
    EXPECT_NEAR(envelope.GetValue(0.99), 0.25, 1e-6);
  }
}

TEST_F(REnvelopeMenuTest, TheGridMenuSetsAndRemovesTheUnitOverride)
{
  struct Case
  {
    int32_t row;
    int32_t units;
  };
  for (const Case& c : {Case{1, 3}, Case{0, 0}})
  {
    Open(ThreePoints());
    // Starts at 7, which neither row gives, so both cases have to change it.
    envelope.OverrideUnitsX = 7;
    RightClick(AtValue(0.3, 0.9), {[&](RControl* d) {
                                     ASSERT_NE(d, nullptr);
                                     RControl* snap = FindNamed(d, "SnaptogridX");
                                     ASSERT_NE(snap, nullptr);
                                     RControl* menuButton = FindNamed(snap, "Menu");
                                     ASSERT_NE(menuButton, nullptr);
                                     Click(d, menuButton);
                                     if (d->IsWindowVisible())
                                       d->CloseByUser();
                                   },
                                   [&](RControl* d) {
                                     auto* menu = dynamic_cast<RMenu*>(d);
                                     ASSERT_NE(menu, nullptr);
                                     const RRectangle r = menu->GetItemRect(c.row);
                                     Driver::AdvanceClock(600);
                                     Driver::Click(Driver::Left, menu->x + (r.x1 + r.x2) / 2, menu->y + (r.y1 + r.y2) / 2);
                                     RDialogScript::TakeInput(d);
                                   }});
    EXPECT_EQ(envelope.OverrideUnitsX, c.units);
    // The renderer on the axis follows the stored number: present for 3, gone for 0.
    EXPECT_EQ(editor->overrideRenderers[RGraphEditor::AxisX] != nullptr, c.units != 0);
    Close();
  }
}

TEST_F(REnvelopeMenuTest, TheMenuAndTheWindowsOverItEndWhenTheirOwnerGoesAndTouchNothingOfIt)
{
  enum Over
  {
    Nothing,
    GridMenu,
    StepSequencer,
  };
  struct Case
  {
    const char* what;
    Over over;
    bool answeredFirst;  // the answer and the owner's end in one turn, else the owner first
  };
  const Case cases[] = {
    {"menu, owner gone, then Insert", Nothing, false},
    {"menu, Insert and owner gone in one turn", Nothing, true},
    {"grid menu over the menu, owner gone, then a unit", GridMenu, false},
    {"grid menu over the menu, a unit and owner gone in one turn", GridMenu, true},
    {"step sequencer over the menu, owner gone, then OK", StepSequencer, false},
    {"step sequencer over the menu, OK and owner gone in one turn", StepSequencer, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The case before has deleted the window with its graph, so a new one is made.
    if (!window)
    {
      MakeWindow(420, 340);
      Show();
    }
    Open(ThreePoints());
    // The script runs on a window of its own, which stays.
    RTestWindow poster(0, 0, 50, 50);
    // Bounds the wait at twenty seconds, so a modal loop that outlives its owner fails the test
    // instead of hanging it.
    RModalDeadline deadline(std::chrono::seconds(20));
    // A unit of the grid menu or the named button; taken at once or left to the loop.
    const auto answer = [&](RControl* d, const char* name, bool take) {
      if (c.over == GridMenu)
      {
        auto* grid = dynamic_cast<RMenu*>(d);
        ASSERT_NE(grid, nullptr);
        const RRectangle r = grid->GetItemRect(1);
        Driver::AdvanceClock(600);
        Driver::Click(Driver::Left, grid->x + (r.x1 + r.x2) / 2, grid->y + (r.y1 + r.y2) / 2);
      }
      else
        RDialogScript::ClickLater(d, name);
      // With take the answer is handled here, before the owner goes; otherwise it waits in the
      // queue and meets a menu whose owner is already gone.
      if (take)
        RDialogScript::TakeInput(d);
    };
    const auto ownerGoes = [&](RControl* d, const char* name) {
      deadline.Watch(d);
      if (c.answeredFirst)
        answer(d, name, true);
      // From here on graph, editor and window are gone, though the step itself still runs inside
      // the menu's loop.
      DeleteOwner();
      if (!c.answeredFirst)
        answer(d, name, false);
    };
    std::vector<RDialogScript::Step> steps;
    if (c.over == Nothing)
      steps.push_back([&](RControl* d) {
        ASSERT_NE(d, nullptr);
        ownerGoes(d, "Insert");
      });
    else
    {
      // Opens the second window and leaves the menu beneath it, so both are up when the owner
      // goes.
      steps.push_back([&](RControl* d) {
        ASSERT_NE(d, nullptr);
        deadline.Watch(d);
        if (c.over == GridMenu)
          Click(d, FindNamed(FindNamed(d, "SnaptogridX"), "Menu"));
        else
          RDialogScript::ClickNamed(d, "StepSequencer");
      });
      steps.push_back([&](RControl* d) {
        ASSERT_NE(d, nullptr);
        ownerGoes(d, "okbutton");
      });
    }
    // The click position is worked out while the graph still exists; the poster lets the script
    // outlive the window.
    RightClick(AtValue(0.3, 0.9), std::move(steps), &poster);
    EXPECT_FALSE(deadline.Stop()) << "a modal loop outlived its owner";
    EXPECT_EQ(window, nullptr);
  }
}

TEST(REnvelopeMenuPictures, TypePicturesRiseFromBottomLeftToTopRight)
{
  std::unique_ptr<RBitmap> icons[EnvelopePointTypeCount];
  REnvelopeGraphMenu::BuildTypeIcons(icons, RColor(255, 255, 255, 255));
  for (int32_t type = 0; type < EnvelopePointTypeCount; ++type)
  {
    ASSERT_NE(icons[type], nullptr);
    ASSERT_EQ(icons[type]->GetWidth(), 48);
    const RColor* px = icons[type]->GetPixels();
    ASSERT_NE(px, nullptr);
    // Looks at the 3 by 3 pixels around a spot, so a curve end may be off by one pixel. The spot
    // must keep one pixel from the border, or the index would leave the picture or its row.
    auto drawn = [&](int32_t x, int32_t y) {
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
          if (px[(y + dy) * 48 + x + dx].alpha > 0)
            return true;
      return false;
    };
    // Rows count downwards, so (4, 44) is near the bottom left and (44, 4) near the top right.
    EXPECT_TRUE(drawn(4, 44)) << type;
    EXPECT_TRUE(drawn(44, 4)) << type;
    // The corners away from the curve stay transparent.
    EXPECT_EQ(px[0].alpha, 0) << type;
    EXPECT_EQ(px[47].alpha, 0) << type;
  }
}

// The randomiser draws from the process-wide generator while another thread draws from it
// too; the generator's steps are atomic, so the thread sanitizer finds nothing here.
TEST(REnvelopeMenuRandom, RandomizingRacesWithNoOtherDraw)
{
  REnvelope envelope = ThreePoints();
  // Refers to the envelope's own points, so Randomize changes them in place.
  REnvelopePointRefs points;
  for (REnvelopePoint* p : envelope.points)
    points.push_back(p);
  std::atomic<bool> stop{false};
  std::thread other([&] {
    while (!stop.load())
      RRandom::Next();
  });
  // Steps of up to 0.1 over 2000 rounds could drift far outside the range if they were not
  // clamped, so the checks below cover the limits too.
  for (int32_t i = 0; i < 2000; ++i)
    REnvelopeGraphMenu::Randomize(envelope, points);
  stop = true;
  other.join();
  for (const REnvelopePoint* p : envelope.points)
  {
    EXPECT_GE(p->y, 0.0);
    EXPECT_LE(p->y, 1.0);
  }
}

}  // namespace
