// Repainting: what a change invalidates in the window server, and what the paint renders.

#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "RWindowTestSupport.h"
#include "windowing/control/RControlInvalidator.h"

namespace {

// Counts the pixels and the calls that the paint renders, per control.
class RCountingRenderer : public RRenderer_RBitmap
{
public:
  void Render(RControl* control, const RRectangle& region) override
  {
    pixels += int64_t(region.x2 - region.x1 + 1) * (region.y2 - region.y1 + 1);
    ++calls[control];
    RRenderer_RBitmap::Render(control, region);
  }
  int64_t pixels = 0;
  std::map<RControl*, int32_t> calls;
};

// A window of 300 x 200 with a panel and two buttons (window coordinates):
// panel (10, 30)-(289, 189), a (20, 40)-(119, 79), b (130, 40)-(229, 79).
class RInvalidation : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    window = std::make_unique<RTestWindow>(100, 100, 300, 200);
    panel = AddTestPanel(window.get(), false);
    a = new RLoggingControl(panel, "a", 10, 10, 100, 40);
    b = new RLoggingControl(panel, "b", 120, 10, 100, 40);
    renderer = new RCountingRenderer;
    renderer->SetWindows(windows);
    style->SetRenderer(renderer);
    window->ShowWindow();
    Pump();
    renderer->pixels = 0;
    renderer->calls.clear();
  }
  void TearDown() override
  {
    window.reset();
    RWindowSystemTest::TearDown();
  }
  HWND Handle() { return window->Handle(); }
  bool UpdateRect(RECT& r) { return GetUpdateRect(Handle(), &r, FALSE) != 0; }

  std::unique_ptr<RTestWindow> window;
  RLoggingControl* panel = nullptr;
  RLoggingControl* a = nullptr;
  RLoggingControl* b = nullptr;
  RCountingRenderer* renderer = nullptr;
};

TEST_F(RInvalidation, AChangeToOneControlRepaintsOnlyItsRectangle)
{
  RECT r;
  ASSERT_FALSE(UpdateRect(r));
  b->Invalidate();
  ASSERT_TRUE(UpdateRect(r));
  EXPECT_EQ(r.left, 130);
  EXPECT_EQ(r.top, 40);
  EXPECT_EQ(r.right, 230);
  EXPECT_EQ(r.bottom, 80);
  Pump();
  EXPECT_FALSE(UpdateRect(r));
  EXPECT_EQ(renderer->pixels, 100 * 40);
  EXPECT_EQ(renderer->calls.size(), 1u);
  EXPECT_EQ(renderer->calls[b], 1);
}

TEST_F(RInvalidation, APartOfAControlRepaintsThatPartInItsChildren)
{
  RECT r;
  // Panel coordinates (100, 0)-(149, 19): 10 columns of a, the gap, 30 columns of b.
  panel->InvalidateRect(RRectangle{100, 0, 149, 19});
  ASSERT_TRUE(UpdateRect(r));
  EXPECT_EQ(r.left, 110);
  EXPECT_EQ(r.right, 160);
  Pump();
  EXPECT_EQ(renderer->calls[panel], 1);
  EXPECT_EQ(renderer->calls[a], 1);
  EXPECT_EQ(renderer->calls[b], 1);
  // 50 x 20 of the panel, 10 x 10 of a, 30 x 10 of b.
  EXPECT_EQ(renderer->pixels, 50 * 20 + 10 * 10 + 30 * 10);
}

TEST_F(RInvalidation, NothingIsInvalidatedOutsideTheVisibleArea)
{
  RECT r;
  b->InvalidateRect(RRectangle{500, 500, 600, 600});
  EXPECT_FALSE(UpdateRect(r));
  // A second request for a dirty area does not go to the window server again.
  b->Invalidate();
  ValidateRect(Handle(), nullptr);
  b->Invalidate();
  EXPECT_FALSE(UpdateRect(r));
}

TEST_F(RInvalidation, AWindowNotYetRefreshedInvalidatesNothing)
{
  RTestWindow fresh(50, 50, 100, 100);
  auto* child = new RLoggingControl(&fresh, "child", 0, 0, 20, 20);
  child->Invalidate();
  RECT r;
  EXPECT_FALSE(GetUpdateRect(fresh.Handle(), &r, FALSE));
}

TEST_F(RInvalidation, AHiddenChildLosesItsDirtyAreaAndIsNotRendered)
{
  a->Invalidate();
  a->visible = false;
  panel->Invalidate();
  Pump();
  EXPECT_EQ(renderer->calls.count(a), 0u);
  EXPECT_TRUE(RIsEmptyRectangle(a->dirtyRect));
  EXPECT_FALSE(a->repaintPending);
}

// Records the senders of the paint notices it hears; the first notice from a given control
// adds a handler of another listener to a third control.
struct PaintListener : REventTarget
{
  int32_t Painted(ROnNotifyParams* params)
  {
    heard.push_back(params->sender);
    if (params->sender == addOn && late)
      addTo->OnPaint.AddHandler(late, &PaintListener::Painted);
    return 0;
  }
  std::vector<REventTarget*> heard;
  RControl* addOn = nullptr;
  RControl* addTo = nullptr;
  PaintListener* late = nullptr;
};

TEST_F(RInvalidation, EveryDisplayedControlSendsItsPaintNoticeAfterItsChildren)
{
  auto* hidden = new RLoggingControl(panel, "hidden", 10, 60, 30, 30);
  hidden->visible = false;
  struct Case
  {
    const char* name;
    bool withoutHandlers;  // a, b and hidden keep no handler
  };
  for (const Case& test : {Case{"all listened to", false}, Case{"some silent", true}})
  {
    SCOPED_TRACE(test.name);
    PaintListener listener;
    PaintListener late;
    listener.addOn = panel;
    listener.addTo = window.get();
    listener.late = &late;
    for (RControl* control : {static_cast<RControl*>(window.get()), static_cast<RControl*>(panel)})
      control->OnPaint.AddHandler(&listener, &PaintListener::Painted);
    if (!test.withoutHandlers)
      for (RControl* control : {static_cast<RControl*>(a), static_cast<RControl*>(b), static_cast<RControl*>(hidden)})
        control->OnPaint.AddHandler(&listener, &PaintListener::Painted);
    a->RepaintNow();
    Pump();
    // The handler that the panel's notice added hears the window's in the same paint.
    const std::vector<REventTarget*> expected =
      test.withoutHandlers ? std::vector<REventTarget*>{panel, window.get()}
                           : std::vector<REventTarget*>{a, b, panel, window.get()};
    EXPECT_EQ(listener.heard, expected);
    EXPECT_EQ(late.heard, std::vector<REventTarget*>{window.get()});
    // Removed handlers hear nothing more.
    listener.heard.clear();
    late.heard.clear();
    for (RControl* control : {static_cast<RControl*>(window.get()), static_cast<RControl*>(panel),
                              static_cast<RControl*>(a), static_cast<RControl*>(b), static_cast<RControl*>(hidden)})
    {
      control->OnPaint.RemoveHandlersOf(&listener);
      control->OnPaint.RemoveHandlersOf(&late);
    }
    b->RepaintNow();
    Pump();
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_TRUE(late.heard.empty());
  }
}

TEST_F(RInvalidation, PaintNoticesStaySoundWhileAnotherThreadChangesTheirHandlers)
{
  PaintListener listener;
  std::atomic<bool> stop{false};
  std::thread changer([&] {
    while (!stop.load())
    {
      a->OnPaint.AddHandler(&listener, &PaintListener::Painted);
      a->OnPaint.RemoveHandlersOf(&listener);
    }
  });
  for (int32_t i = 0; i < 200; ++i)
  {
    a->RepaintNow();
    Pump();
  }
  stop.store(true);
  changer.join();
  // Whatever was heard came from the control.
  for (REventTarget* sender : listener.heard)
    EXPECT_EQ(sender, a);
  a->OnPaint.AddHandler(&listener, &PaintListener::Painted);
  listener.heard.clear();
  a->RepaintNow();
  Pump();
  EXPECT_EQ(listener.heard, std::vector<REventTarget*>{a});
}

TEST_F(RInvalidation, ADeferredInvalidationReachesTheWindowWhenTheAreaWasDirty)
{
  // Dirty with the renderer but not invalidated natively, as after a new back buffer.
  b->FlagAllDirty();
  system->Invalidate(b, RECT{}, false);
  Pump();
  EXPECT_EQ(renderer->calls[b], 1);
}

TEST_F(RInvalidation, InvalidatorRequestsFromAnotherThreadRepaintTheControlOnce)
{
  RControlInvalidator inert(nullptr);
  EXPECT_FALSE(inert.IsReady());
  inert.InvalidateAll();
  EXPECT_TRUE(RIsEmptyRectangle(inert.GetPendingRect()));

  RControlInvalidator invalidator(b);
  ASSERT_TRUE(invalidator.IsReady());
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i)
      invalidator.InvalidateAll();
  });
  worker.join();
  // The invalidator thread posts within 50 ms; the GUI thread then runs the handler.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (renderer->calls[b] == 0 && std::chrono::steady_clock::now() < deadline)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Pump();
  }
  EXPECT_EQ(renderer->calls[b], 1);
  EXPECT_EQ(renderer->pixels, 100 * 40);
  EXPECT_TRUE(RIsEmptyRectangle(invalidator.GetPendingRect()));
  // Later passes of the thread have nothing to post.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  Pump();
  EXPECT_EQ(renderer->calls[b], 1);
}

}  // namespace
