// The window server's windows of an editor embedded in a host's window under a window manager
// (openbox, on a private Xvfb of this suite's own): after the manager moved the host's window,
// a drop-down opens by its box as an override-redirect window, and a dialog is the host's; an
// iconified host's editor paints nothing. The suite skips where openbox is not installed.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/x11/RX11Presenter.h"
#include "windowing/RWindowTestSupport.h"
#include "X11TestSupport.h"

namespace
{
using Clock = std::chrono::steady_clock;

class RX11UnderAWindowManager : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    if (!ROpenbox::Running())
      GTEST_SKIP() << "no Xvfb with openbox";
    host = xcb_connect(RXvfb::Display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(host));
    screen = xcb_setup_roots_iterator(xcb_get_setup(host)).data;
    hostWindow = x11test::MakeHostWindow(host, screen, 50, 40);
    ASSERT_TRUE(MapManaged(hostWindow, "Host"));
  }
  // Named and mapped, and managed: the manager gave it its state and a frame. A manager just
  // started may miss the first request to map it: it is asked again.
  bool MapManaged(uint32_t xid, const std::string& name)
  {
    xcb_change_property(host, XCB_PROP_MODE_REPLACE, xid, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(name.size()), name.data());
    bool managed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!managed && std::chrono::steady_clock::now() < deadline)
    {
      xcb_unmap_window(host, xid);
      xcb_map_window(host, xid);
      x11test::Sync(host);
      managed = WaitUntil([&] { return Word(xid, Atom("WM_STATE")) != 0; }, std::chrono::seconds(1));
    }
    return managed;
  }
  void TearDown() override
  {
    window.reset();
    presenter.reset();
    x11test::CloseHost(host, hostWindow);
    RWindowSystemTest::TearDown();
  }
  template <typename Done>
  bool WaitUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5))
  {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline)
    {
      x11test::Sync(host);
      while (xcb_generic_event_t* event = xcb_poll_for_event(host))
        std::free(event);
      if (presenter)
      {
        presenter->Sync(10000);
        presenter->Poll();
        Pump();
      }
      if (done())
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  uint32_t Atom(const char* name) { return x11test::Atom(host, name); }
  uint32_t Word(uint32_t xid, uint32_t name) { return x11test::PropertyWord(host, xid, name); }
  RECT RootRect(uint32_t xid) { return x11test::RootRect(host, screen->root, xid); }
  bool Viewable(uint32_t xid)
  {
    auto* attributes = xcb_get_window_attributes_reply(host, xcb_get_window_attributes(host, xid), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
  }
  bool OverrideRedirect(uint32_t xid) { return x11test::OverrideRedirect(host, xid); }
  uint8_t MapState(uint32_t xid) { return x11test::MapState(host, xid); }
  void AskManager(const char* type, uint32_t first)
  {
    x11test::AskManager(host, screen->root, hostWindow, type, first);
    x11test::Sync(host);
  }
  // The editor's stand-in in the host's window (or in one inside it), and the box a drop-down
  // opens from; shown on the display unless the host's window is not.
  void OpenEditor(uint32_t in = 0, bool onDisplay = true)
  {
    presenter = RX11Presenter::Connect(RXvfb::Display().c_str(), 5000);
    ASSERT_NE(presenter, nullptr);
    proxy = presenter->AdoptForeignWindow(in ? in : hostWindow);
    ASSERT_NE(proxy, nullptr);
    window = std::make_unique<RTestWindow>(0, 0, 600, 400);
    box = new RLoggingControl(window.get(), "box", 200, 30, 160, 24);
    system->SetNativeParent(window.get(), proxy);
    window->ShowWindow();
    if (onDisplay)
    {
      ASSERT_TRUE(WaitUntil([&] { return Viewable(presenter->XWindowOf(window->Handle())); }));
    }
  }
  // A window of the host's inside its top-level window, covering it unless told, mapped.
  uint32_t MakeInnerWindow(int16_t x = 0, int16_t y = 0, uint16_t width = 600, uint16_t height = 400)
  {
    const uint32_t inner = x11test::MakeChildWindow(host, screen, hostWindow, x, y, width, height);
    xcb_map_window(host, inner);
    x11test::Sync(host);
    return inner;
  }
  // The manager iconifies the host's top-level window (as its frame's button or xdotool's
  // windowminimize asks) and leaves inner, the host's window we are in, mapped: ours are hidden
  // and paint nothing; restored, ours paint once afresh and show.
  void IconifyAndRestore(uint32_t inner, const char* picture);
  HWND Show(RWin32WindowRole role, int32_t x, int32_t y, int32_t width, int32_t height)
  {
    return x11test::ShowPopUp(window->Handle(), role, x, y, width, height);
  }

  xcb_connection_t* host = nullptr;
  xcb_screen_t* screen = nullptr;
  uint32_t hostWindow = 0;
  std::unique_ptr<RX11Presenter> presenter;
  HWND proxy = nullptr;
  std::unique_ptr<RTestWindow> window;
  RLoggingControl* box = nullptr;
};

TEST_F(RX11UnderAWindowManager, ADropDownOpensByItsBoxAfterTheManagerMovedTheHostsWindow)
{
  OpenEditor();
  // The host asks to move its window; the manager moves its frame.
  const RECT before = RootRect(hostWindow);
  const uint32_t moved[] = {uint32_t(before.left + 230), uint32_t(before.top + 120)};
  xcb_configure_window(host, hostWindow, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, moved);
  ASSERT_TRUE(WaitUntil([&] { return RootRect(hostWindow).left != before.left; }));
  // Below the box, as the server knows it.
  POINT below{box->windowX, box->windowY + box->height};
  ClientToScreen(window->Handle(), &below);
  const HWND menu = Show(RWin32WindowRole::DropDownMenu, below.x, below.y, 160, 120);
  uint32_t xid = 0;
  ASSERT_TRUE(WaitUntil([&] { return (xid = presenter->XWindowOf(menu)) != 0 && Viewable(xid); }));
  EXPECT_TRUE(OverrideRedirect(xid));
  EXPECT_EQ(Word(xid, Atom("_NET_WM_WINDOW_TYPE")), Atom("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"));
  const RECT editor = RootRect(presenter->XWindowOf(window->Handle()));
  const RECT placed = RootRect(xid);
  EXPECT_NEAR(placed.left, editor.left + box->windowX, 3);
  EXPECT_NEAR(placed.top, editor.top + box->windowY + box->height, 3);
  // The screen as the user sees it: the manager's frame around the host's window, the drop-down.
  const RWin32TestDriver::Image screenPicture = x11test::Screenshot(host, screen->root);
  SavePicture(screenPicture, "x11-openbox-dropdown.png");
  // Where it lies on the screen the drop-down shows what it drew, and it drew a body.
  const RWin32TestDriver::Image drawn = RWin32TestDriver::ReadWindow(menu);
  ASSERT_EQ(drawn.width, 160);
  ASSERT_EQ(drawn.height, 120);
  int32_t differing = 0, black = 0;
  for (int32_t y = 0; y < drawn.height; ++y)
    for (int32_t x = 0; x < drawn.width; ++x)
    {
      const uint32_t shown = screenPicture.pixels[size_t(placed.top + y) * screenPicture.width + placed.left + x];
      differing += (shown & 0xFFFFFFu) != (drawn.pixels[size_t(y) * drawn.width + x] & 0xFFFFFFu);
      black += (shown & 0xFFFFFFu) == 0;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_LT(black, drawn.width * drawn.height / 10);
  DestroyWindow(menu);
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

// The editor in a window of the host's inside the managed top-level window, which the manager
// moves: a menu opened by a click on the box opens at the click, its submenu beside its item.
TEST_F(RX11UnderAWindowManager, AMenuAndItsSubmenuOpenByTheClickInAChildAfterTheManagerMovedTheHostsWindow)
{
  OpenEditor(MakeInnerWindow(40, 30, 520, 340));
  const RECT before = RootRect(hostWindow);
  const uint32_t moved[] = {uint32_t(before.left + 310), uint32_t(before.top + 170)};
  xcb_configure_window(host, hostWindow, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, moved);
  ASSERT_TRUE(WaitUntil([&] { return RootRect(hostWindow).left != before.left; }));
  x11test::RMenuWithSubmenu menus(window.get());
  const RECT shown = RootRect(presenter->XWindowOf(window->Handle()));
  const POINT click{shown.left + box->windowX + 12, shown.top + box->windowY + 8};
  x11test::FakeMove(host, screen->root, click.x, click.y);
  x11test::FakeButton(host, 1);
  ASSERT_TRUE(WaitUntil([&] { return box->clicks.size() == 1; }));
  menus.Open(box);
  ASSERT_TRUE(WaitUntil([&] { return menus.Shown(*presenter, host); }));
  menus.ExpectPlaced(host, screen->root, click);
  SavePicture(x11test::Screenshot(host, screen->root), "x11-openbox-menu-in-child.png");
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

TEST_F(RX11UnderAWindowManager, ADialogIsTransientForTheHostsWindowAndCentredOnIt)
{
  OpenEditor();
  const HWND dialog = Show(RWin32WindowRole::Normal, 0, 0, 240, 120);
  uint32_t xid = 0;
  ASSERT_TRUE(WaitUntil([&] { return (xid = presenter->XWindowOf(dialog)) != 0 && Viewable(xid); }));
  EXPECT_FALSE(OverrideRedirect(xid));
  EXPECT_EQ(Word(xid, XCB_ATOM_WM_TRANSIENT_FOR), hostWindow);
  EXPECT_EQ(Word(xid, Atom("_NET_WM_WINDOW_TYPE")), Atom("_NET_WM_WINDOW_TYPE_DIALOG"));
  // Managed by the manager, over the middle of the host's window.
  EXPECT_TRUE(WaitUntil([&] { return Word(xid, Atom("WM_STATE")) != 0; }));
  const RECT hostRect = RootRect(hostWindow), placed = RootRect(xid);
  EXPECT_NEAR((placed.left + placed.right) / 2, (hostRect.left + hostRect.right) / 2, 40);
  EXPECT_NEAR((placed.top + placed.bottom) / 2, (hostRect.top + hostRect.bottom) / 2, 40);
  DestroyWindow(dialog);
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

// Two hosts' windows with an editor each: a window of the control tree owned by the second
// editor is the second host's dialog, transient for its managed window and centred on it.
TEST_F(RX11UnderAWindowManager, ADialogOfTheSecondHostsEditorIsThatHostsAndCentredOnIt)
{
  OpenEditor();
  const uint32_t secondHost = x11test::MakeHostWindow(host, screen, 700, 520, 640, 420);
  ASSERT_TRUE(MapManaged(secondHost, "Second host"));
  const HWND secondProxy = presenter->AdoptForeignWindow(secondHost);
  ASSERT_NE(secondProxy, nullptr);
  {
    RTestWindow secondEditor(0, 0, 640, 420);
    system->SetNativeParent(&secondEditor, secondProxy);
    secondEditor.ShowWindow();
    ASSERT_TRUE(WaitUntil([&] { return Viewable(presenter->XWindowOf(secondEditor.Handle())); }));
    RTestWindow dialog(0, 0, 240, 120, &secondEditor);
    dialog.ShowWindow();
    uint32_t xid = 0;
    ASSERT_TRUE(WaitUntil([&] { return (xid = presenter->XWindowOf(dialog.Handle())) != 0 && Viewable(xid); }));
    EXPECT_EQ(Word(xid, XCB_ATOM_WM_TRANSIENT_FOR), secondHost);
    EXPECT_EQ(Word(xid, Atom("_NET_WM_WINDOW_TYPE")), Atom("_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_TRUE(WaitUntil([&] { return Word(xid, Atom("WM_STATE")) != 0; }));
    const RECT hostRect = RootRect(secondHost), placed = RootRect(xid);
    RecordProperty("dialog", std::to_string(placed.left) + "," + std::to_string(placed.top) + " transient for " +
                                 std::to_string(Word(xid, XCB_ATOM_WM_TRANSIENT_FOR)));
    EXPECT_NEAR((placed.left + placed.right) / 2, (hostRect.left + hostRect.right) / 2, 40);
    EXPECT_NEAR((placed.top + placed.bottom) / 2, (hostRect.top + hostRect.bottom) / 2, 40);
    SavePicture(x11test::Screenshot(host, screen->root), "x11-openbox-second-hosts-dialog.png");
  }
  presenter->WithdrawFromForeignWindow(secondProxy);
  DestroyWindow(secondProxy);
  xcb_destroy_window(host, secondHost);
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

void RX11UnderAWindowManager::IconifyAndRestore(uint32_t inner, const char* picture)
{
  RNoticeCounter paints;
  window->OnPaint.AddHandler(&paints, &RNoticeCounter::Heard);
  const uint32_t ours = presenter->XWindowOf(window->Handle());
  constexpr uint32_t Iconic = 3;
  AskManager("WM_CHANGE_STATE", Iconic);
  ASSERT_TRUE(WaitUntil([&] { return Word(hostWindow, Atom("WM_STATE")) == Iconic; }));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(window->Handle()); }));
  EXPECT_EQ(MapState(inner), XCB_MAP_STATE_UNVIEWABLE);
  const int32_t before = paints.count;
  box->Invalidate();
  WaitUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(paints.count, before);
  // Restored as a pager or a task bar asks.
  AskManager("_NET_ACTIVE_WINDOW", 2);
  EXPECT_TRUE(WaitUntil([&] {
    return IsWindowVisible(window->Handle()) && Viewable(ours) && paints.count > before &&
           x11test::Differences(RWin32TestDriver::ReadWindow(window->Handle()), x11test::Screenshot(host, ours)) == 0;
  }));
  WaitUntil([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(paints.count, before + 1);
  SavePicture(x11test::Screenshot(host, screen->root), picture);
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

TEST_F(RX11UnderAWindowManager, AnIconifiedHostsEditorPaintsNothingAndShowsWhenRestored)
{
  const uint32_t inner = MakeInnerWindow();
  OpenEditor(inner);
  IconifyAndRestore(inner, "x11-openbox-restored.png");
}

// As hosts often do: the editor opens in the host's window before its top-level window is
// shown, which the manager frames only then.
TEST_F(RX11UnderAWindowManager, AnEditorOpenedBeforeTheManagerFramedItsHostStopsPaintingIconified)
{
  const uint32_t inner = MakeInnerWindow();
  // Withdrawn: the manager lets go of it.
  xcb_unmap_window(host, hostWindow);
  ASSERT_TRUE(WaitUntil([&] {
    auto* tree = xcb_query_tree_reply(host, xcb_query_tree(host, hostWindow), nullptr);
    const bool unframed = tree && tree->parent == screen->root;
    std::free(tree);
    return unframed;
  }));
  OpenEditor(inner, false);
  xcb_map_window(host, hostWindow);
  ASSERT_TRUE(WaitUntil([&] { return Viewable(presenter->XWindowOf(window->Handle())); }));
  IconifyAndRestore(inner, "x11-openbox-framed-restored.png");
}
}  // namespace
