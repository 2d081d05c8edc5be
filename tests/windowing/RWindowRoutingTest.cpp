// A window built from controls in code: painted into the window server's memory, and
// driven by mouse, wheel and key input at screen positions.

#include <atomic>
#include <chrono>
#include <thread>

#include "graphics/bitmap/RImageFiles.h"
#include "RWindowTestSupport.h"

namespace {

using Driver = RWin32TestDriver;

// A window at (100, 100), 300 x 200, with a panel holding three buttons (free children count
// from the window's client area, below its caption):
// the panel covers window (10, 30)-(289, 189); b1 (20, 40)-(119, 79), b2 (130, 40)-(229, 79),
// b3 (20, 90)-(119, 129) in window coordinates.
class RWindowRouting : public RWindowSystemTest
{
protected:
  // The base fixture comes first, as the window is built on what it sets up. Children are placed
  // relative to their parent: b1 at (10, 10) in a panel that begins at window (10, 30) lands at
  // (20, 40), and b3 at (10, 60) lands at (20, 90).
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    window = std::make_unique<RTestWindow>(100, 100, 300, 200);
    panel = AddTestPanel(window.get(), true);
    b1 = new RLoggingControl(panel, "b1", 10, 10, 100, 40);
    b2 = new RLoggingControl(panel, "b2", 120, 10, 100, 40);
    b3 = new RLoggingControl(panel, "b3", 10, 60, 100, 40);
    window->ShowWindow();
    // Handles the messages that showing the window has queued, so each test starts with a painted
    // window and with the focus on b1.
    Pump();
  }
  void TearDown() override
  {
    // The window has to go while the system of the base fixture still stands, so this order
    // mirrors SetUp in reverse.
    window.reset();
    RWindowSystemTest::TearDown();
  }
  // Takes window coordinates, while the mouse calls of the driver take screen ones. That is why
  // those add the window's origin of 100 and this does not.
  uint32_t Pixel(int32_t x, int32_t y) { return Driver::ReadWindowPixel(window->Handle(), x, y); }

  std::unique_ptr<RTestWindow> window;
  // Plain pointers which the fixture never deletes. A test that deletes a control itself has to
  // clear the pointer here, as is done for b3.
  RLoggingControl* panel = nullptr;
  RLoggingControl* b1 = nullptr;
  RLoggingControl* b2 = nullptr;
  RLoggingControl* b3 = nullptr;
};

TEST_F(RWindowRouting, WindowIsPaintedIntoTheServersMemory)
{
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
  EXPECT_TRUE(window->painting);
  EXPECT_EQ(b1->windowX, 20);
  EXPECT_EQ(b1->windowY, 40);
  // The second argument of ColorFor picks the state: 1 is expected for controls at rest and 3 for
  // the button that holds the focus.
  const uint32_t windowColor = Bgra(RTestStyle::ColorFor(ControlTypeWindow, 1));
  const uint32_t panelColor = Bgra(RTestStyle::ColorFor(ControlTypePanel, 1));
  const uint32_t buttonColor = Bgra(RTestStyle::ColorFor(ControlTypeButton, 1));
  EXPECT_EQ(Pixel(5, 5), windowColor);
  EXPECT_EQ(Pixel(299, 199), windowColor);
  EXPECT_EQ(Pixel(10, 30), panelColor);
  EXPECT_EQ(Pixel(289, 189), panelColor);
  // The first control of the tab ring took the focus when the window was shown.
  EXPECT_TRUE(b1->IsFocused());
  // The first and the last pixel of b1, both inclusive: 20 + 100 - 1 = 119 and 40 + 40 - 1 = 79.
  for (const auto& [x, y] : {std::pair{20, 40}, std::pair{119, 79}})
    EXPECT_EQ(Pixel(x, y), Bgra(RTestStyle::ColorFor(ControlTypeButton, 3))) << x << "," << y;
  for (const auto& [x, y] : {std::pair{130, 40}, std::pair{119, 129}})
    EXPECT_EQ(Pixel(x, y), buttonColor) << x << "," << y;
  // Column 125 lies in the gap between b1, which ends at 119, and b2, which begins at 130, so the
  // panel shows through.
  EXPECT_EQ(Pixel(125, 60), panelColor);

  // The picture of the window, for a look.
  SaveWindowPicture(window->Handle(), "windowing-test-window.png");

  // Focus repaints the focused control only.
  b2->SetFocus();
  Pump();
  EXPECT_EQ(Pixel(130, 40), Bgra(RTestStyle::ColorFor(ControlTypeButton, 3)));
  EXPECT_EQ(Pixel(20, 40), buttonColor);
}

TEST_F(RWindowRouting, ClickReachesTheControlUnderThePointer)
{
  // The sum is window origin plus window coordinate. The click comes back as (30, 50), relative to
  // the window; relative to b1 it would be (20 less, 40 less), that is (10, 10).
  Driver::Click(Driver::Left, 100 + 30, 100 + 50);
  Pump();
  ASSERT_EQ(b1->clicks.size(), 1u);
  EXPECT_EQ(b1->clicks[0].x, 30);
  EXPECT_EQ(b1->clicks[0].y, 50);
  EXPECT_EQ(b1->Count(RSystemEvent::LeftButtonDown), 1);
  EXPECT_EQ(b1->Count(RSystemEvent::LeftButtonUp), 1);
  EXPECT_TRUE(b1->IsFocused());
  EXPECT_FALSE(b1->leftPressed);
  EXPECT_TRUE(b2->processed.empty());
  // The parent does not get the press that its child has handled.
  EXPECT_EQ(panel->Count(RSystemEvent::LeftButtonDown), 0);
  EXPECT_EQ(GetCapture(), nullptr);

  // The wheel goes to the control under the pointer.
  Driver::Wheel(-240, 100 + 150, 100 + 50);
  Pump();
  // A turn of -240 is two notches of WHEEL_DELTA (120), yet it arrives as a single event. b1 still
  // holds the focus from the click and gets none of it.
  EXPECT_EQ(b2->Count(RSystemEvent::MouseWheel), 1);
  EXPECT_EQ(b1->Count(RSystemEvent::MouseWheel), 0);
}

TEST_F(RWindowRouting, CaptureHoldsTheMouseUntilTheRelease)
{
  Driver::PressButton(Driver::Left, 100 + 30, 100 + 50);
  Pump();
  // Capture is held on two levels: the system sends the mouse to the native window, and within it
  // the panel remembers which child is to receive it. Both have to be given up at the release.
  EXPECT_EQ(GetCapture(), window->Handle());
  EXPECT_EQ(panel->capturedChild, b1);
  // Window (150, 50) lies inside b2, so without the capture both this move and the release would
  // go there.
  Driver::MoveMouse(100 + 150, 100 + 50);
  Pump();
  Driver::ReleaseButton(Driver::Left, 100 + 150, 100 + 50);
  Pump();
  // The release went to b1, outside it: no click; b2 saw nothing but the pointer.
  EXPECT_EQ(b1->Count(RSystemEvent::LeftButtonUp), 1);
  EXPECT_TRUE(b1->clicks.empty());
  EXPECT_EQ(b2->Count(RSystemEvent::LeftButtonUp), 0);
  EXPECT_EQ(b2->Count(RSystemEvent::MouseMove), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(panel->capturedChild, nullptr);
}

TEST_F(RWindowRouting, TheReleaseOutsideTheWindowReachesTheHolder)
{
  // The move before the press puts the pointer over b1 first, so that there is a hover state which
  // the trip outside could end.
  Driver::MoveMouse(100 + 30, 100 + 50);
  Driver::PressButton(Driver::Left, 100 + 30, 100 + 50);
  Pump();
  ASSERT_EQ(panel->capturedChild, b1);
  // The window ends at screen (399, 299), so (900, 900) is well outside it.
  Driver::MoveMouse(900, 900);
  Pump();
  // Leaving the window under capture keeps the capture.
  EXPECT_EQ(panel->capturedChild, b1);
  EXPECT_EQ(b1->Count(RSystemEvent::MouseLeave), 0);
  Driver::ReleaseButton(Driver::Left, 900, 900);
  Pump();
  EXPECT_EQ(b1->Count(RSystemEvent::LeftButtonUp), 1);
  EXPECT_TRUE(b1->clicks.empty());
  EXPECT_EQ(GetCapture(), nullptr);
  // The leave comes once the capture has ended, and hover tracking goes on as before.
  EXPECT_FALSE(window->mouseOver);
  EXPECT_FALSE(b1->mouseOver);
  Driver::MoveMouse(100 + 30, 100 + 50);
  Pump();
  EXPECT_TRUE(b1->mouseOver);
  Driver::MoveMouse(900, 900);
  Pump();
  EXPECT_FALSE(window->mouseOver);
  EXPECT_FALSE(b1->mouseOver);
  // A release back inside after a trip outside is a click.
  Driver::MoveMouse(100 + 30, 100 + 50);
  Driver::PressButton(Driver::Left, 100 + 30, 100 + 50);
  // No Pump runs between the press and the release here: both moves wait in the queue and are
  // handled in one go.
  Driver::MoveMouse(900, 900);
  Driver::MoveMouse(100 + 40, 100 + 50);
  Driver::ReleaseButton(Driver::Left, 100 + 40, 100 + 50);
  Pump();
  // The counts run on from the first half of the test: 1 + 1 = 2 releases. Only the second one
  // ended over b1, hence a single click.
  EXPECT_EQ(b1->Count(RSystemEvent::LeftButtonUp), 2);
  EXPECT_EQ(b1->clicks.size(), 1u);
  EXPECT_TRUE(window->mouseOver);
}

TEST_F(RWindowRouting, HoverEntersAndLeavesControls)
{
  Driver::MoveMouse(100 + 30, 100 + 50);
  Pump();
  EXPECT_TRUE(b1->mouseOver);
  EXPECT_GE(b1->Count(RSystemEvent::MouseEnter), 1);
  // Each parent names its own hovered child, so the path to the pointer can be followed downwards
  // level by level. Moving from b1 to b2 changes the panel's link.
  EXPECT_EQ(panel->hoveredChild, b1);
  Driver::MoveMouse(100 + 150, 100 + 50);
  Pump();
  EXPECT_FALSE(b1->mouseOver);
  EXPECT_GE(b1->Count(RSystemEvent::MouseLeave), 1);
  EXPECT_TRUE(b2->mouseOver);
  EXPECT_EQ(panel->hoveredChild, b2);
  // Leaving the window clears the whole chain.
  Driver::MoveMouse(900, 900);
  Pump();
  EXPECT_FALSE(b2->mouseOver);
  EXPECT_FALSE(panel->mouseOver);
  EXPECT_FALSE(window->mouseOver);
  EXPECT_EQ(window->hoveredChild, nullptr);
}

TEST_F(RWindowRouting, TabRingMovesTheFocusAndWraps)
{
  // Sends one whole keystroke and handles it. A combination with Shift can't use it alone, because
  // the modifier must stay down around it.
  const auto press = [&](int32_t vk) {
    Driver::KeyDown(vk);
    Driver::KeyUp(vk);
    Pump();
  };
  // The first control took the focus when the window was shown.
  EXPECT_TRUE(b1->IsFocused());
  press(VK_TAB);
  EXPECT_TRUE(b2->IsFocused());
  EXPECT_TRUE(b2->ContainsFocus());
  EXPECT_EQ(panel->focusChild, b2);
  press(VK_TAB);
  EXPECT_TRUE(b3->IsFocused());
  press(VK_TAB);
  EXPECT_TRUE(b1->IsFocused());
  Driver::KeyDown(VK_SHIFT);
  Driver::KeyDown(VK_TAB);
  // Tab is handled while Shift is still down. If Shift were released before this Pump, the key
  // could be taken for a plain Tab and lead from b1 to b2 instead of back to b3.
  Pump();
  Driver::KeyUp(VK_TAB);
  Driver::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_TRUE(b3->IsFocused());
  // A disabled control is passed over.
  b1->enabled = false;
  // The focus is on b3, whose successor is b1. With b1 disabled the ring goes one step further, to
  // b2.
  press(VK_TAB);
  EXPECT_TRUE(b2->IsFocused());
  EXPECT_GE(b2->Count(RSystemEvent::FocusGot), 1);
  EXPECT_GE(b3->Count(RSystemEvent::FocusLost), 1);
}

// Keeps a copy of the parameters of each call, so a test can look at them after the event has been
// handled.
struct ShortcutListener : REventTarget
{
  int32_t OnShortcut(ROnKeyboardShortcutParams* params)
  {
    calls.push_back(*params);
    return 0;
  }
  std::vector<ROnKeyboardShortcutParams> calls;
};

TEST_F(RWindowRouting, KeyboardShortcutsAnswerOnTheWayBackUp)
{
  ShortcutListener listener;
  // 7 and 8 are arbitrary payload that must come back as data1 and data2. The shortcut is
  // registered with Ctrl alone, yet Ctrl+Shift+S below is expected to set it off too.
  window->OnKeyboardShortcut.AddShortcut('S', RSystemEvent::Ctrl, true, false, 7, 8, &listener,
                                         &ShortcutListener::OnShortcut);
  // The key goes to b1 while the shortcut sits on the window two levels above, so it is reached
  // only if b1 and the panel leave the key unhandled.
  b1->SetFocus();
  Driver::KeyDown('S');
  Driver::KeyUp('S');
  Pump();
  EXPECT_TRUE(listener.calls.empty());
  Driver::KeyDown(VK_CONTROL);
  Driver::KeyDown(VK_SHIFT);
  Driver::KeyDown('S');
  Pump();  // the key state is read as the key is handled
  Driver::KeyUp('S');
  Driver::KeyUp(VK_SHIFT);
  Driver::KeyUp(VK_CONTROL);
  Pump();
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].control, window.get());
  EXPECT_EQ(listener.calls[0].data1, 7);
  EXPECT_EQ(listener.calls[0].data2, 8);
  // The mask keeps only the bits in 0xF0 for the comparison. Both held keys are reported, not just
  // the registered Ctrl.
  EXPECT_EQ(listener.calls[0].modifiers & 0xF0, RSystemEvent::Ctrl | RSystemEvent::Shift);
  EXPECT_EQ(listener.calls[0].processor, &REventProcessor::Global());
}

TEST_F(RWindowRouting, PreprocessShortcutOfAnAncestorAnswersFirst)
{
  ShortcutListener listener;
  panel->OnKeyboardShortcut.AddShortcut(VK_RIGHT, 0, false, true, 0, 0, &listener, &ShortcutListener::OnShortcut);
  b1->SetFocus();
  Driver::KeyDown(VK_RIGHT);
  Pump();
  Driver::KeyUp(VK_RIGHT);
  Pump();
  ASSERT_EQ(listener.calls.size(), 1u);
  EXPECT_EQ(listener.calls[0].control, panel);
  EXPECT_EQ(listener.calls[0].preprocess, 1);
  // The focused control never saw the key, so the focus stayed.
  EXPECT_TRUE(b1->IsFocused());
  EXPECT_EQ(b1->Count(RSystemEvent::KeyDown), 0);
  // The release is withheld as well as the press, so b1 does not see half a keystroke.
  EXPECT_EQ(b1->Count(RSystemEvent::KeyUp), 0);
}

// The callback below captures nothing and reports through these two globals. The starting values
// differ from the expected ones, so a call that never came would show.
RControl* helpShownFor = nullptr;
int32_t helpMode = -1;

TEST_F(RWindowRouting, F1ShowsTheHelpOfTheControlUnderThePointer)
{
  windows->showHelpWindow = [](int32_t mode, RControl* control) {
    helpMode = mode;
    helpShownFor = control;
  };
  // The pointer is over b2 while b1 has the focus, which tells the two possible choices apart.
  Driver::MoveMouse(100 + 140, 100 + 50);
  Pump();
  Driver::KeyDown(VK_F1);
  Pump();
  Driver::KeyUp(VK_F1);
  Pump();
  EXPECT_EQ(helpShownFor, b2);
  EXPECT_EQ(helpMode, 0);
  // Cleared before the second F1, or the b2 left from the first one would look like another call.
  helpShownFor = nullptr;
  window->helpOnF1 = false;
  Driver::KeyDown(VK_F1);
  Pump();
  EXPECT_EQ(helpShownFor, nullptr);
  windows->showHelpWindow = nullptr;
}

TEST_F(RWindowRouting, EachControlChoosesItsCursor)
{
  b2->cursorKind = StdCursorLink;
  Driver::MoveMouse(100 + 150, 100 + 50);
  Pump();
  // Without this check a missing cursor could pass the next comparison as null equal to null.
  ASSERT_NE(style->NativeCursor(StdCursorLink), nullptr);
  EXPECT_EQ(GetCursor(), style->NativeCursor(StdCursorLink));
  Driver::MoveMouse(100 + 30, 100 + 50);
  Pump();
  EXPECT_EQ(GetCursor(), style->NativeCursor(StdCursorArrow));
  // On the window's right border the cursor tells a horizontal resize.
  Driver::MoveMouse(100 + 297, 100 + 100);
  // Column 297 is among the last three of the 300 and row 100 is far from both corners, so only
  // the width is in question. At (297, 197) two borders meet and the cursor changes.
  Pump();
  EXPECT_EQ(GetCursor(), style->NativeCursor(StdCursorArrowlr));
  Driver::MoveMouse(100 + 297, 100 + 197);
  Pump();
  EXPECT_EQ(GetCursor(), style->NativeCursor(StdCursorSize));
}

TEST_F(RWindowRouting, DraggingTheCaptionMovesTheWindow)
{
  Driver::PressButton(Driver::Left, 100 + 150, 100 + 10);
  Pump();
  EXPECT_TRUE(window->moving);
  Driver::MoveMouse(100 + 200, 100 + 60);
  Pump();
  Driver::MoveMouse(100 + 220, 100 + 90);
  Pump();
  Driver::ReleaseButton(Driver::Left, 100 + 220, 100 + 90);
  Pump();
  RECT r;
  GetWindowRect(window->Handle(), &r);
  // The pointer went from (150, 10) to (220, 90), that is by 70 and 80, so the origin becomes 100
  // + 70 = 170 and 100 + 80 = 180. The stop on the way adds nothing to this.
  EXPECT_EQ(r.left, 170);
  EXPECT_EQ(r.top, 180);
  EXPECT_EQ(window->x, 170);
  EXPECT_EQ(window->y, 180);
  EXPECT_FALSE(window->moving);
  EXPECT_FALSE(window->dragging);
  EXPECT_EQ(GetCapture(), nullptr);
  // A press on free space below the caption is taken but moves nothing.
  Driver::Click(Driver::Left, 170 + 295, 180 + 100);
  Pump();
  // Read again, because r still holds the position from before the click.
  GetWindowRect(window->Handle(), &r);
  EXPECT_EQ(r.left, 170);
}

TEST_F(RWindowRouting, DraggingTheCornerResizesTheWindow)
{
  Driver::PressButton(Driver::Left, 100 + 295, 100 + 195);
  Pump();
  // Two edge flags added up, one for each border that meets in this corner. The field returns to 0
  // when the drag ends.
  EXPECT_EQ(window->dragEdges, 2 + 8);
  Driver::MoveMouse(100 + 345, 100 + 245);
  Pump();
  Driver::ReleaseButton(Driver::Left, 100 + 345, 100 + 245);
  Pump();
  RECT r;
  GetWindowRect(window->Handle(), &r);
  // The size follows the pointer and not the distance dragged: 445 - 100 = 345, whereas 300 + 50
  // would give 350. The height likewise is 345 - 100 = 245.
  EXPECT_EQ(r.right - r.left, 345);
  EXPECT_EQ(r.bottom - r.top, 245);
  EXPECT_EQ(window->width, 345);
  EXPECT_EQ(window->height, 245);
  EXPECT_EQ(window->dragEdges, 0);
  // The new area is painted.
  EXPECT_EQ(Pixel(340, 240), Bgra(RTestStyle::ColorFor(ControlTypeWindow, 1)));
}

// Records each value with the thread it arrived on. No lock guards the vectors: the test reads
// them on the thread where the handler is expected to run.
struct Counter : REventTarget
{
  int32_t OnItem(ROnItemParams<int>* params)
  {
    values.push_back(params->item);
    threads.push_back(std::this_thread::get_id());
    return 0;
  }
  std::vector<int> values;
  std::vector<std::thread::id> threads;
};

TEST_F(RWindowRouting, EventsPostedFromOtherThreadsRunInOrderOnTheGuiThread)
{
  // The worker uses the event by reference, so it has to be joined before this scope ends.
  Counter counter;
  REvent<ROnItemParams<int>, RHandlerNoAdditionals> event;
  event.AddHandler(&counter, &Counter::OnItem);
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i)
      event.Post(&REventProcessor::Global(), {nullptr, nullptr, i});
    windows->ForceExecuteEvents();
  });
  // A loop of the host's kind: only the window procedure drains, woken by the force thread.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The deadline keeps a lost wake-up from hanging the test: the loop then ends after five seconds
  // and the count below fails.
  while (counter.values.size() < 100 && std::chrono::steady_clock::now() < deadline)
  {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Joined ahead of the assertion, which returns from the test when it fails; destroying a thread
  // that is still joinable would end the whole program.
  worker.join();
  ASSERT_EQ(counter.values.size(), 100u);
  for (int i = 0; i < 100; ++i)
    EXPECT_EQ(counter.values[i], i);
  for (const auto& id : counter.threads)
    EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(RWindowRouting, DeletedControlsNeverRunTheirQueuedEvents)
{
  struct Watcher : REventTarget
  {
    int32_t OnNotify(ROnNotifyParams*)
    {
      ++calls;
      return 0;
    }
    int calls = 0;
  } watcher;
  b3->OnNotify.AddHandler(&watcher, &Watcher::OnNotify);
  b3->PostNotify();
  b3->StartTimer(5);
  // Kept as a bare address once the control is deleted: it is looked up and compared, never
  // followed.
  RControl* const gone = b3;
  // A deferred invalidation and a timer name the control; both outlive it in the queue.
  system->Invalidate(gone, RECT{0, 0, 1, 1}, false);
  // WM_TIMER carries the timer's id in its first parameter, here the control's address. Posting it
  // by hand makes sure that such a message is waiting when the control is deleted.
  PostMessageW(window->Handle(), WM_TIMER, reinterpret_cast<WPARAM>(gone), 0);
  delete b3;
  b3 = nullptr;
  EXPECT_FALSE(RControl::IsAlive(gone));
  Driver::SetVirtualClock(0);
  // The clock moves on by 50, ten times the timer's interval of 5, so a timer that survived its
  // control would have come due.
  Driver::AdvanceClock(50);
  Pump();
  EXPECT_EQ(watcher.calls, 0);
  EXPECT_EQ(watcher.GetEventCount(), 0);
  // The tab ring closed over the gap.
  b2->SetFocus();
  Driver::KeyDown(VK_TAB);
  Pump();
  EXPECT_TRUE(b1->IsFocused());

  // A cancelled event runs nothing either.
  b1->OnNotify.AddHandler(&watcher, &Watcher::OnNotify);
  b1->PostNotify();
  // The handler stays attached, so a count of 0 can only mean that the event already queued was
  // dropped.
  b1->OnNotify.CancelPending();
  Pump();
  EXPECT_EQ(watcher.calls, 0);
}

TEST_F(RWindowRouting, ReleaseRefusedWhileAnotherThreadIsInsideIsNotLost)
{
  Driver::PressButton(Driver::Left, 100 + 30, 100 + 50);
  Pump();
  ASSERT_TRUE(b1->leftPressed);
  // A handshake between the threads: 1 means the other thread is inside its scope, 2 lets it
  // leave.
  std::atomic<int> stage{0};
  std::thread other([&] {
    RWindowSystemMSWindows::MessageLoopCounter scope(system, false);
    stage = 1;
    while (stage.load() != 2)
      std::this_thread::yield();
  });
  while (stage.load() != 1)
    std::this_thread::yield();
  Driver::ReleaseButton(Driver::Left, 100 + 30, 100 + 50);
  MSG msg;
  // The limit of 5 ends this loop even if a refused message keeps turning up in the queue.
  for (int i = 0; i < 5 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
  {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  EXPECT_TRUE(b1->leftPressed);
  // Only expectations that carry on after a failure stand between the thread's start and this
  // point, so the other thread is always let go and joined.
  stage = 2;
  other.join();
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
  {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // No new input was sent since the refusal, so this is the first release, delivered late, and it
  // still makes a click.
  EXPECT_FALSE(b1->leftPressed);
  EXPECT_EQ(b1->clicks.size(), 1u);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(panel->capturedChild, nullptr);
}

}  // namespace
