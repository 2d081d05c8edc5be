// The control object: names, defaults, lifecycle and the default handling of keys and
// presses.

#include "RWindowTestSupport.h"

namespace {

using RControlLifecycle = RWindowSystemTest;

// Collects the sender of each close notification it is connected to. Tests read the length of the
// list as the number of calls, so an empty list means that no handler ran.
struct CloseWatcher : REventTarget
{
  int32_t OnClose(ROnNotifyParams* params)
  {
    senders.push_back(params->sender);
    return 0;
  }
  std::vector<REventTarget*> senders;
};

TEST_F(RControlLifecycle, UnnamedControlsGetRunningNumbers)
{
  RControl first(nullptr, "");
  RControl second(nullptr, "");
  RControl named(nullptr, "knob");
  const int64_t a = RString::ToInteger(first.GetName());
  // The starting number is left open, since other tests in the same process may have used some up.
  // Just the step from one control to the next is checked.
  EXPECT_EQ(RString::ToInteger(second.GetName()), a + 1);
  EXPECT_EQ(named.GetName(), "knob");
}

TEST_F(RControlLifecycle, PathJoinsNamesFromTheWindowDown)
{
  RTestWindow window(0, 0, 100, 100);
  window.name = "editor";
  // Children made with new are not deleted here, because a parent deletes its children when it is
  // destroyed.
  auto* main = new RControl(&window, "main");
  auto* knob = new RControl(main, "knob");
  EXPECT_EQ(knob->GetPath(), "editor_main_knob");
  // The argument cuts each name to that many characters before joining: editor, main and knob
  // become ed, ma and kn.
  EXPECT_EQ(knob->GetPath(2), "ed_ma_kn");
  // An empty name drops out together with its separator, giving editor_knob and not editor__knob.
  main->name = RString();
  EXPECT_EQ(knob->GetPath(), "editor_knob");
}

TEST_F(RControlLifecycle, NewControlHasItsDefaults)
{
  RControl control(nullptr, "c");
  EXPECT_TRUE(control.visible);
  EXPECT_TRUE(control.enabled);
  EXPECT_TRUE(control.tabStop);
  EXPECT_EQ(control.controlType, ControlTypeControl);
  EXPECT_EQ(control.layoutRatioX, 100);
  EXPECT_EQ(control.layoutRatioY, 100);
  EXPECT_EQ(control.layoutPlacement, 1);
  EXPECT_EQ(control.resizeBorder, 6);
  EXPECT_EQ(control.maxWidth, 2147483647);
  // Without a parent a control is the root of its own tree, so window points back at the control
  // and is not null.
  EXPECT_EQ(control.window, &control);
  EXPECT_TRUE(RIsEmptyRectangle(control.dirtyRect));
}

TEST_F(RControlLifecycle, WindowBecomesATopLevelWindowWithANativeWindow)
{
  // Width 0 and height -5 are both raised to 1, which the native rectangle below confirms.
  RTestWindow window(10, 20, 0, -5);
  EXPECT_TRUE(window.hasNativeWindow);
  EXPECT_NE(window.treeLock, nullptr);
  EXPECT_EQ(window.controlType, ControlTypeWindow);
  EXPECT_EQ(window.captionType, CaptionLarge);
  EXPECT_FALSE(window.tabStop);
  EXPECT_TRUE(windows->ContainsWindow(&window));
  RECT r;
  GetWindowRect(window.Handle(), &r);
  EXPECT_EQ(r.right - r.left, 1);
  EXPECT_EQ(r.bottom - r.top, 1);
  EXPECT_FALSE(IsWindowVisible(window.Handle()));
  // The user data holds the full pointer.
  EXPECT_EQ(GetWindowLongPtrW(window.Handle(), GWLP_USERDATA), reinterpret_cast<LONG_PTR>(&window));
}

TEST_F(RControlLifecycle, DeletingAWindowDismissesWhatItOwns)
{
  auto owner = std::make_unique<RTestWindow>(0, 0, 100, 100);
  auto* child = new RLoggingControl(owner.get(), "child", 0, 0, 10, 10);
  RTestWindow owned(200, 0, 50, 50, owner.get());
  owned.ShowWindow();
  Pump();
  ASSERT_EQ(owned.owner, owner.get());
  ASSERT_EQ(owner->ownedWindows.GetCount(), 1);
  CloseWatcher watcher;
  owned.OnClose.AddHandler(&watcher, &CloseWatcher::OnClose);
  // The handle is copied now because the owner can no longer be asked for it after the reset.
  const HWND ownerHandle = owner->Handle();
  EXPECT_TRUE(RControl::IsAlive(child));
  owner.reset();
  // From here on child points at freed memory. Its address may be handed to IsAlive, but it must
  // not be dereferenced.
  EXPECT_FALSE(RControl::IsAlive(child));
  // The owned window lives on the stack and survives its owner. It is detached, hidden and its
  // close handlers run once, and it remains as the single entry in windowList.
  EXPECT_EQ(owned.owner, nullptr);
  EXPECT_FALSE(IsWindowVisible(owned.Handle()));
  EXPECT_EQ(watcher.senders.size(), 1u);
  EXPECT_FALSE(IsWindow(ownerHandle));
  EXPECT_EQ(windows->windowList.GetCount(), 1);
}

TEST_F(RControlLifecycle, DestructorRunsNoCloseHandlers)
{
  // Declared outside the inner scope so that it outlives the window and can be examined after the
  // destructor has run.
  CloseWatcher watcher;
  {
    RTestWindow window(0, 0, 100, 100);
    window.OnClose.AddHandler(&watcher, &CloseWatcher::OnClose);
    window.ShowWindow();
    Pump();
  }
  EXPECT_TRUE(watcher.senders.empty());
  EXPECT_EQ(watcher.GetEventCount(), 0);
}

TEST_F(RControlLifecycle, CaptionInOtherCaseChangesNothing)
{
  RTestWindow window(0, 0, 100, 100);
  window.SetCaption("Editor", CaptionNormal);
  char16_t title[32] = {};
  GetWindowTextW(window.Handle(), title, 32);
  EXPECT_EQ(RString(title), "Editor");
  // Captions are compared without case, so with the same caption type this call keeps the old
  // spelling. The next one changes the type, and then the new spelling is taken as well.
  window.SetCaption("EDITOR", CaptionNormal);
  EXPECT_EQ(window.caption, "Editor");
  window.SetCaption("EDITOR", CaptionSmall);
  EXPECT_EQ(window.caption, "EDITOR");
}

TEST_F(RControlLifecycle, DeleteChildrenKeepsTheKeptAndForgetsTheFocus)
{
  RTestWindow window(0, 0, 200, 100);
  auto* a = new RLoggingControl(&window, "a", 0, 30 - RTestStyle::CaptionHeight, 20, 20);
  auto* kept = new RLoggingControl(&window, "kept", 30, 30 - RTestStyle::CaptionHeight, 20, 20);
  auto* b = new RLoggingControl(&window, "b", 60, 30 - RTestStyle::CaptionHeight, 20, 20);
  kept->keepOnClear = true;
  window.ShowWindow();
  Pump();
  b->SetFocus();
  ASSERT_TRUE(b->IsFocused());
  // The 1 spares a at index 0, keepOnClear spares kept, and b is deleted. As b had the focus,
  // focusedControl has to be cleared or it would dangle.
  EXPECT_TRUE(window.DeleteChildren(1));
  ASSERT_EQ(window.GetChildCount(), 2);
  EXPECT_EQ(window.GetChild(0), a);
  EXPECT_EQ(window.GetChild(1), kept);
  EXPECT_EQ(window.focusedControl, nullptr);
  // With 0 even the child marked keepOnClear goes, and the result is false once no child is left.
  EXPECT_FALSE(window.DeleteChildren(0));
  EXPECT_EQ(window.GetChildCount(), 0);
}

TEST_F(RControlLifecycle, DeletingChildrenLeavesTheTabRingWhole)
{
  auto window = std::make_unique<RTestWindow>(0, 0, 200, 100);
  auto* before = new RLoggingControl(window.get(), "before", 0, 0, 20, 20);
  auto* panel = new RControl(window.get(), "panel");
  auto* after = new RLoggingControl(window.get(), "after", 60, 0, 20, 20);
  for (const char* name : {"x", "y"})
    new RLoggingControl(new RControl(panel, name), "inner", 0, 0, 10, 10);
  window->BuildTabOrder();
  panel->DeleteChildren(0);
  // The ring runs window, before, panel, after and back, in both directions.
  const RControl* const ring[] = {window.get(), before, panel, after};
  // Adding 3 modulo 4 steps one place back: for i = 0 it gives 3, so the window's predecessor is
  // after.
  for (int32_t i = 0; i < 4; ++i)
  {
    EXPECT_EQ(ring[i]->tabNext, ring[(i + 1) % 4]) << i;
    EXPECT_EQ(ring[i]->tabPrevious, ring[(i + 3) % 4]) << i;
  }
  delete panel;
  EXPECT_EQ(before->tabNext, after);
  window.reset();
}

TEST_F(RControlLifecycle, EnabledInTreeFollowsTheAncestors)
{
  RControl top(nullptr, "top");
  auto* middle = new RControl(&top, "middle");
  auto* leaf = new RControl(middle, "leaf");
  EXPECT_TRUE(leaf->IsEnabledInTree());
  middle->childrenEnabled = false;
  EXPECT_FALSE(leaf->IsEnabledInTree());
  // A caption control ignores childrenEnabled of its parent, but still follows the enabled flag of
  // its ancestors, as the disabled top shows.
  leaf->captionControl = true;
  EXPECT_TRUE(leaf->IsEnabledInTree());
  top.enabled = false;
  EXPECT_FALSE(leaf->IsEnabledInTree());
  leaf->width = 5;
  leaf->height = 5;
  EXPECT_TRUE(leaf->IsDisplayed());
  middle->visible = false;
  EXPECT_FALSE(leaf->IsDisplayed());
}

class RefusingWindow : public RTestWindow
{
public:
  using RTestWindow::RTestWindow;
  bool QueryClose() override
  {
    ++asked;
    return agree;
  }
  int asked = 0;
  bool agree = false;
};

TEST_F(RControlLifecycle, EscapeClosesOnlyWhenTheWindowAgrees)
{
  RefusingWindow window(0, 0, 100, 100);
  window.ShowWindow();
  Pump();
  RSystemEvent escape;
  escape.type = RSystemEvent::KeyDown;
  escape.keyCode = 27;
  // The key counts as handled even when QueryClose refuses, so the result is 1 both times and
  // visibility tells the outcomes apart.
  EXPECT_EQ(window.DispatchEvent(&escape), 1);
  EXPECT_EQ(window.asked, 1);
  EXPECT_TRUE(IsWindowVisible(window.Handle()));
  window.agree = true;
  EXPECT_EQ(window.DispatchEvent(&escape), 1);
  EXPECT_FALSE(IsWindowVisible(window.Handle()));
  window.closeOnEscape = false;
  EXPECT_EQ(window.DispatchEvent(&escape), 0);
}

TEST_F(RControlLifecycle, BorderHitsAndDragRectangles)
{
  RTestWindow window(0, 0, 400, 400);
  window.ShowWindow();
  Pump();
  EXPECT_EQ(window.HitTestBorder(390, 300), 0);  // 10 from the right, far from the others
  // The point is 10 from the right and 10 from the bottom. At that distance one edge alone does
  // not hit, as the line above shows, but near a corner both do: 2 for right plus 8 for bottom.
  EXPECT_EQ(window.HitTestBorder(390, 390), 2 + 8);
  EXPECT_EQ(window.HitTestBorder(397, 200), 2);
  window.resizableX = false;
  window.minWidth = 150;
  window.dragEdges = 8;
  // With resizableX off the width becomes minWidth, not the 300 asked for. The height follows the
  // dragged bottom edge to 350.
  window.ComputeDragRectangle(300, 350);
  EXPECT_EQ(window.dragWidth, 150);
  EXPECT_EQ(window.dragHeight, 350);
}

TEST_F(RControlLifecycle, PressOnANonCaptionControlCountsAsTaken)
{
  RTestWindow window(0, 0, 200, 100);
  // Subtracting the caption height puts the control at y 40 of the window, so the press at 20, 50
  // lands inside it.
  auto* plain = new RLoggingControl(&window, "plain", 10, 40 - RTestStyle::CaptionHeight, 50, 20);
  plain->takesMouse = false;
  window.ShowWindow();
  Pump();
  RSystemEvent press;
  press.type = RSystemEvent::LeftButtonDown;
  press.x = 20;
  press.y = 50;
  EXPECT_EQ(window.DispatchEvent(&press), 1);
  RSystemEvent release = press;
  release.type = RSystemEvent::LeftButtonUp;
  window.DispatchEvent(&release);
  plain->captionControl = true;
  window.moveByCaption = false;
  window.movable = false;
  window.resizableX = window.resizableY = false;
  // The result is 0 here because the control now acts as caption and the window can be neither
  // moved nor resized, so nothing takes the press.
  EXPECT_EQ(window.DispatchEvent(&press), 0);
  window.DispatchEvent(&release);
}

} // namespace
