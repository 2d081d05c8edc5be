// The window server's windows presented on a private Xvfb display: embedded
// in a foreign X window, painted pixel for pixel as headless, driven by XTest
// input, resized, and opened and closed many times without X errors.

#include <sys/socket.h>
#include <sys/un.h>
#include <xcb/shape.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <utility>

#include "platform/x11/RX11HostLoop.h"
#include "platform/x11/RX11Presenter.h"
#include "windowing/RWindowTestSupport.h"
#include "X11TestSupport.h"

namespace {

using Driver = RWin32TestDriver;
using Clock = std::chrono::steady_clock;

constexpr int32_t kHostX = 50, kHostY = 40;

// Keeps the characters that reach it.
class RTypedTextControl : public RLoggingControl
{
public:
  using RLoggingControl::RLoggingControl;
  int32_t ProcessEvent(RSystemEvent* event) override
  {
    if (event->type == RSystemEvent::Character)
      typed.push_back(static_cast<char16_t>(event->character));
    return RLoggingControl::ProcessEvent(event);
  }
  std::u16string typed;
};

// A host's run loop that keeps what is registered and calls it when told.
class RFakeRunLoop : public RVst3Object<Steinberg::Linux::IRunLoop>
{
public:
  Steinberg::tresult registerEventHandler(Steinberg::Linux::IEventHandler* handler, int fd) override
  {
    if (refuseEvents)
      return Steinberg::kResultFalse;
    handler->addRef();
    events = handler;
    descriptor = fd;
    return Steinberg::kResultOk;
  }
  Steinberg::tresult unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override
  {
    if (handler != events)
      return Steinberg::kInvalidArgument;
    events->release();
    events = nullptr;
    return Steinberg::kResultOk;
  }
  Steinberg::tresult registerTimer(Steinberg::Linux::ITimerHandler* handler, uint64_t ms) override
  {
    handler->addRef();
    timer = handler;
    interval = ms;
    return Steinberg::kResultOk;
  }
  Steinberg::tresult unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override
  {
    if (handler != timer)
      return Steinberg::kInvalidArgument;
    timer->release();
    timer = nullptr;
    return Steinberg::kResultOk;
  }
  // What the host does when the descriptor is readable and when the timer is due.
  void Run()
  {
    if (events)
      events->onFDIsSet(descriptor);
    if (timer)
      timer->onTimer();
  }

  Steinberg::Linux::IEventHandler* events = nullptr;
  Steinberg::Linux::ITimerHandler* timer = nullptr;
  int descriptor = -1;
  uint64_t interval = 0;
  bool refuseEvents = false;
};

class RX11Presenting : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    if (RXvfb::Display().empty())
      GTEST_SKIP() << "no Xvfb";
    host = xcb_connect(RXvfb::Display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(host));
    screen = xcb_setup_roots_iterator(xcb_get_setup(host)).data;
    hostWindow = x11test::MakeHostWindow(host, screen, kHostX, kHostY);
    xcb_map_window(host, hostWindow);
    HostSync();
  }
  void TearDown() override
  {
    window.reset();
    presenter.reset();
    x11test::CloseHost(host, hostWindow);
    RWindowSystemTest::TearDown();
  }
  // Connected, with the proxy of the host's window (or of in, a window of the host's).
  void Present(bool sharedMemory = true, uint32_t in = 0)
  {
    presenter = RX11Presenter::Connect(RXvfb::Display().c_str(), 5000, sharedMemory);
    ASSERT_NE(presenter, nullptr);
    proxy = presenter->AdoptForeignWindow(in != 0 ? in : hostWindow);
    ASSERT_NE(proxy, nullptr);
  }
  // A window of 300 x 200 at (20, 30) in the host's window, a button and a text control in it.
  void OpenWindow(int32_t width = 300, int32_t height = 200)
  {
    window = std::make_unique<RTestWindow>(20, 30, width, height);
    text = new RTypedTextControl(window.get(), "text", 10, 10, 120, 30);
    button = new RLoggingControl(window.get(), "button", 150, 60, 100, 40);
    system->SetNativeParent(window.get(), proxy);
    window->ShowWindow();
    Service();
  }
  void HostSync() { x11test::Sync(host); }
  // Runs the presenter and the window system as a host's loop would, until done() or 3 s.
  template <typename Done>
  bool ServiceUntil(Done done)
  {
    return x11test::ServiceUntil(host, [&] { Step(); }, done);
  }
  void Service() { x11test::Service(host, [&] { Step(); }); }
  void Step()
  {
    presenter->Sync(10000);
    presenter->Poll();
    Pump();
  }
  RWin32TestDriver::Image Screenshot(uint32_t xid) { return x11test::Screenshot(host, xid); }
  static int32_t Differences(const RWin32TestDriver::Image& a, const RWin32TestDriver::Image& b)
  {
    return x11test::Differences(a, b);
  }
  void FakeMove(int32_t x, int32_t y) { x11test::FakeMove(host, screen->root, x, y); }
  void FakeButton(uint8_t button) { x11test::FakeButton(host, button); }
  bool FindKey(uint32_t keysym, uint8_t& code, bool& shift) { return x11test::FindKey(host, keysym, code, shift); }
  void FakeType(const std::u16string& text)
  {
    ASSERT_TRUE(x11test::FakeType(host, std::u32string(text.begin(), text.end())));
  }
  uint32_t Atom(const char* name) { return x11test::Atom(host, name); }
  // Copies the text and waits until the server has taken our claim, so that a claim the host
  // makes next comes after it (requests of two clients pending at once go in either order).
  void CopyText(HWND owner, const std::u16string& text)
  {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * 2);
    std::memcpy(GlobalLock(memory), text.c_str(), (text.size() + 1) * 2);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
    if (presenter)
      presenter->Sync(10000);
  }
  static std::u16string PastedText(HWND owner)
  {
    std::u16string text;
    if (!OpenClipboard(owner))
      return u"<not opened>";
    if (HGLOBAL memory = GetClipboardData(CF_UNICODETEXT))
    {
      text = static_cast<const char16_t*>(GlobalLock(memory));
      GlobalUnlock(memory);
    }
    CloseClipboard();
    return text;
  }
  std::vector<uint32_t> HostChildren() { return x11test::Children(host, hostWindow); }
  std::string Property(uint32_t xid, uint32_t name) { return x11test::Property(host, xid, name); }
  uint32_t Word(uint32_t xid, uint32_t name) { return x11test::PropertyWord(host, xid, name); }
  RECT RootRect(uint32_t xid) { return x11test::RootRect(host, screen->root, xid); }
  bool OverrideRedirect(uint32_t xid) { return x11test::OverrideRedirect(host, xid); }
  // A top-level window of the server owned by the embedded window, at a screen rectangle.
  HWND MakePopUp(RWin32WindowRole role, int32_t x, int32_t y, int32_t width, int32_t height)
  {
    const HWND popup = x11test::ShowPopUp(window->Handle(), role, x, y, width, height);
    Service();
    return popup;
  }

  xcb_connection_t* host = nullptr;
  xcb_screen_t* screen = nullptr;
  uint32_t hostWindow = 0;
  std::unique_ptr<RX11Presenter> presenter;
  HWND proxy = nullptr;
  std::unique_ptr<RTestWindow> window;
  RTypedTextControl* text = nullptr;
  RLoggingControl* button = nullptr;
};

TEST_F(RX11Presenting, WindowIsAChildOfTheForeignWindow)
{
  Present();
  OpenWindow();
  const uint32_t xid = presenter->XWindowOf(window->Handle());
  ASSERT_NE(xid, 0u);
  auto* tree = xcb_query_tree_reply(host, xcb_query_tree(host, xid), nullptr);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->parent, hostWindow);
  std::free(tree);
  auto* geometry = xcb_get_geometry_reply(host, xcb_get_geometry(host, xid), nullptr);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->x, 20);
  EXPECT_EQ(geometry->y, 30);
  EXPECT_EQ(geometry->width, 300);
  EXPECT_EQ(geometry->height, 200);
  std::free(geometry);
  auto* attributes = xcb_get_window_attributes_reply(host, xcb_get_window_attributes(host, xid), nullptr);
  ASSERT_NE(attributes, nullptr);
  EXPECT_EQ(attributes->map_state, XCB_MAP_STATE_VIEWABLE);
  std::free(attributes);
  // The server finds the presented windows at their screen points, the host's window around them.
  EXPECT_EQ(WindowFromPoint(POINT{kHostX + 20 + 5, kHostY + 30 + 5}), window->Handle());
  EXPECT_EQ(WindowFromPoint(POINT{kHostX + 5, kHostY + 5}), proxy);
  EXPECT_EQ(GetParent(window->Handle()), proxy);
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

class RX11PresentingPixels : public RX11Presenting, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RX11PresentingPixels, ScreenshotEqualsTheHeadlessRendering)
{
  Present(GetParam());
  EXPECT_EQ(presenter->UsesSharedMemory(), GetParam());
  OpenWindow();
  // A repaint after showing goes through the same path.
  button->mouseOver = true;
  InvalidateRect(window->Handle(), nullptr, FALSE);
  Service();
  const RWin32TestDriver::Image headless = Driver::ReadWindow(window->Handle());
  const RWin32TestDriver::Image shown = Screenshot(presenter->XWindowOf(window->Handle()));
  ASSERT_EQ(shown.width, 300);
  EXPECT_EQ(Differences(headless, shown), 0);
  SaveWindowPicture(window->Handle(), GetParam() ? "x11-headless.png" : "x11-headless-putimage.png");
  SavePicture(shown, GetParam() ? "x11-screenshot.png" : "x11-screenshot-putimage.png");
}

INSTANTIATE_TEST_SUITE_P(SharedMemoryOrRequests, RX11PresentingPixels, ::testing::Bool());

TEST_F(RX11Presenting, XTestClickReachesTheButton)
{
  Present();
  OpenWindow();
  FakeMove(kHostX + 20 + 150 + 50, kHostY + 30 + 60 + 20);
  FakeButton(1);
  EXPECT_TRUE(ServiceUntil([&] { return !button->clicks.empty(); }));
  EXPECT_EQ(button->clicks.size(), 1u);
  EXPECT_EQ(text->clicks.size(), 0u);
  // The wheel arrives as wheel input at the same place.
  FakeButton(4);
  EXPECT_TRUE(ServiceUntil([&] { return button->Count(RSystemEvent::MouseWheel) > 0; }));
}

// The embedding protocol as a host that speaks it sees it: the property on our window, mapped
// only while shown, and the host's focus messages moving the keyboard focus.
TEST_F(RX11Presenting, TheEmbeddedWindowSpeaksTheEmbeddingProtocol)
{
  Present();
  OpenWindow();
  const uint32_t xid = presenter->XWindowOf(window->Handle());
  const uint32_t infoAtom = Atom("_XEMBED_INFO");
  auto info = [&]() -> std::vector<uint32_t> {
    auto* reply = xcb_get_property_reply(host, xcb_get_property(host, 0, xid, infoAtom, infoAtom, 0, 2), nullptr);
    std::vector<uint32_t> values;
    if (reply && reply->format == 32 && reply->type == infoAtom)
      values.assign(static_cast<const uint32_t*>(xcb_get_property_value(reply)),
                    static_cast<const uint32_t*>(xcb_get_property_value(reply)) + xcb_get_property_value_length(reply) / 4);
    std::free(reply);
    return values;
  };
  EXPECT_EQ(info(), (std::vector<uint32_t>{0, 1}));
  window->HideWindow();
  Service();
  EXPECT_EQ(info(), (std::vector<uint32_t>{0, 0}));
  window->ShowWindow();
  Service();
  EXPECT_EQ(info(), (std::vector<uint32_t>{0, 1}));
  auto send = [&](uint32_t message) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xid;
    event.type = Atom("_XEMBED");
    event.data.data32[0] = XCB_CURRENT_TIME;
    event.data.data32[1] = message;
    event.data.data32[3] = hostWindow;
    xcb_send_event(host, 0, xid, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(host);
  };
  // A window of ours with the focus (an open menu) keeps it when the host's window gets it.
  RTestWindow menu(400, 300, 100, 80);
  menu.ShowWindow();
  SetFocus(menu.Handle());
  send(0);  // embedded notify
  send(1);  // window activate
  send(4);  // focus in
  Service();
  EXPECT_EQ(GetFocus(), menu.Handle());
  // Nor when the display's keyboard comes to the embedded window (the click that opened it).
  xcb_set_input_focus(host, XCB_INPUT_FOCUS_PARENT, xid, XCB_CURRENT_TIME);
  Service();
  EXPECT_EQ(GetFocus(), menu.Handle());
  xcb_set_input_focus(host, XCB_INPUT_FOCUS_PARENT, hostWindow, XCB_CURRENT_TIME);
  Service();
  SetFocus(nullptr);
  send(4);
  EXPECT_TRUE(ServiceUntil([&] { return GetFocus() == window->Handle() || IsChild(window->Handle(), GetFocus()); }));
  // The host hears its window lose the keyboard to ours (a click in the editor): ours keeps it.
  xcb_set_input_focus(host, XCB_INPUT_FOCUS_PARENT, xid, XCB_CURRENT_TIME);
  send(5);  // focus out
  Service();
  EXPECT_TRUE(GetFocus() == window->Handle() || IsChild(window->Handle(), GetFocus()));
  // The keyboard went to another window of the host's.
  xcb_set_input_focus(host, XCB_INPUT_FOCUS_PARENT, hostWindow, XCB_CURRENT_TIME);
  send(5);
  EXPECT_TRUE(ServiceUntil([&] { return GetFocus() == nullptr; }));
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

// Top-level windows are no embedded ones.
TEST_F(RX11Presenting, AWindowOfItsOwnHasNoEmbeddingProperty)
{
  Present();
  RTestWindow own(100, 100, 200, 100);
  own.ShowWindow();
  Service();
  const uint32_t infoAtom = Atom("_XEMBED_INFO");
  auto* reply = xcb_get_property_reply(
      host, xcb_get_property(host, 0, presenter->XWindowOf(own.Handle()), infoAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 2),
      nullptr);
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->type, uint32_t(XCB_NONE));
  std::free(reply);
}

TEST_F(RX11Presenting, XTestTypingArrivesAsTheTypedText)
{
  Present();
  OpenWindow();
  // A click in the window gives it the keyboard; the first control has the focus.
  FakeMove(kHostX + 20 + 290, kHostY + 30 + 190);
  FakeButton(1);
  Service();
  ASSERT_TRUE(text->IsFocused());
  const std::u16string typed = u"Hello, World 42!";
  FakeType(typed);
  EXPECT_TRUE(ServiceUntil([&] { return text->typed.size() >= typed.size(); }));
  EXPECT_EQ(text->typed, typed);
}

TEST_F(RX11Presenting, TypedTextFollowsTheKeyboardMap)
{
  // The key of 'q' gives 'ü' and 'Ü' (keysyms udiaeresis, Udiaeresis) before the presenter connects.
  uint8_t code = 0;
  bool shift = false;
  ASSERT_TRUE(FindKey('q', code, shift));
  auto* map = xcb_get_keyboard_mapping_reply(host, xcb_get_keyboard_mapping(host, code, 1), nullptr);
  ASSERT_NE(map, nullptr);
  std::vector<xcb_keysym_t> syms(xcb_get_keyboard_mapping_keysyms(map),
                                 xcb_get_keyboard_mapping_keysyms(map) + map->keysyms_per_keycode);
  const uint8_t perKey = map->keysyms_per_keycode;
  std::free(map);
  std::vector<xcb_keysym_t> changed = syms;
  changed[0] = 0xFC;
  changed[1] = 0xDC;
  xcb_change_keyboard_mapping(host, 1, code, perKey, changed.data());
  HostSync();
  Present();
  OpenWindow();
  FakeMove(kHostX + 20 + 290, kHostY + 30 + 190);
  FakeButton(1);
  Service();
  FakeType(u"\u00FC\u00DCa");
  EXPECT_TRUE(ServiceUntil([&] { return text->typed.size() >= 3; }));
  EXPECT_EQ(text->typed, u"\u00FC\u00DCa");
  xcb_change_keyboard_mapping(host, 1, code, perKey, syms.data());
  HostSync();
}

TEST_F(RX11Presenting, ResizingReachesTheDisplayAndTheHostResizeReachesTheServer)
{
  Present();
  OpenWindow();
  const uint32_t xid = presenter->XWindowOf(window->Handle());
  SetWindowPos(window->Handle(), nullptr, 0, 0, 420, 260, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Service();
  const RWin32TestDriver::Image shown = Screenshot(xid);
  EXPECT_EQ(shown.width, 420);
  EXPECT_EQ(shown.height, 260);
  EXPECT_EQ(Differences(Driver::ReadWindow(window->Handle()), shown), 0);
  // The host grows its window: the proxy follows.
  const uint32_t size[] = {700, 500};
  xcb_configure_window(host, hostWindow, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  xcb_flush(host);
  EXPECT_TRUE(ServiceUntil([&] {
    RECT r{};
    GetWindowRect(proxy, &r);
    return r.right - r.left == 700 && r.bottom - r.top == 500;
  }));
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

TEST_F(RX11Presenting, OpensAndClosesAHundredTimesWithoutLeaksOrErrors)
{
  Present();
  OpenWindow();
  window.reset();
  Service();
  const int32_t gdiObjects = Driver::GdiObjectCount();
  for (int32_t i = 0; i < 100; ++i)
  {
    OpenWindow();
    ASSERT_NE(presenter->XWindowOf(window->Handle()), 0u);
    window.reset();
    presenter->Poll();
    Pump();
  }
  Service();
  EXPECT_TRUE(HostChildren().empty());
  EXPECT_EQ(Driver::GdiObjectCount(), gdiObjects);
  EXPECT_EQ(presenter->ErrorCount(), 0);
  // The host's window going first takes ours with it, without errors either.
  OpenWindow();
  DestroyWindow(proxy);
  Service();
  window.reset();
  Service();
  EXPECT_TRUE(HostChildren().empty());
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

TEST_F(RX11Presenting, WithdrawingFromTheHostsWindowTakesOursOutWithoutErrorsEvenWhenTheHostsIsGone)
{
  Present();
  OpenWindow();
  ASSERT_EQ(HostChildren().size(), 1u);
  // The server's window stays; the display's goes, and comes back when shown again.
  presenter->WithdrawFromForeignWindow(proxy);
  Service();
  EXPECT_TRUE(HostChildren().empty());
  EXPECT_EQ(presenter->XWindowOf(window->Handle()), 0u);
  window->HideWindow();
  window->ShowWindow();
  Service();
  ASSERT_EQ(HostChildren().size(), 1u);
  // The host destroys its window, ours with it, before we hear of it.
  xcb_destroy_window(host, hostWindow);
  HostSync();
  presenter->WithdrawFromForeignWindow(proxy);
  window.reset();
  DestroyWindow(proxy);
  Service();
  EXPECT_EQ(presenter->ErrorCount(), 0);
  hostWindow = xcb_generate_id(host);
  xcb_create_window(host, XCB_COPY_FROM_PARENT, hostWindow, screen->root, 0, 0, 10, 10, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
}

// Painting, hiding and destroying reach our X window after the host destroyed it with its own,
// before we hear of it: the display's refusals are the race's, not errors, and the shared
// memory stays in use.
TEST_F(RX11Presenting, RequestsThatMeetAWindowTheHostDestroyedCostNoError)
{
  Present();
  OpenWindow();
  ASSERT_TRUE(presenter->UsesSharedMemory());
  xcb_destroy_window(host, hostWindow);
  HostSync();
  button->mouseOver = true;
  InvalidateRect(window->Handle(), nullptr, FALSE);
  UpdateWindow(window->Handle());
  window->HideWindow();
  window.reset();
  Service();
  EXPECT_EQ(presenter->ErrorCount(), 0);
  EXPECT_TRUE(presenter->UsesSharedMemory());
  DestroyWindow(proxy);
  hostWindow = xcb_generate_id(host);
  xcb_create_window(host, XCB_COPY_FROM_PARENT, hostWindow, screen->root, 0, 0, 10, 10, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
}

// While the host's window is off the display (unmapped, or destroyed), the server's windows in
// it are hidden and paint nothing; mapped again, they show and paint what changed meanwhile.
TEST_F(RX11Presenting, OursPaintNothingWhileTheHostsWindowIsOffTheDisplay)
{
  Present();
  OpenWindow();
  ASSERT_TRUE(IsWindowVisible(window->Handle()));
  RECT pending{};
  xcb_unmap_window(host, hostWindow);
  HostSync();
  Service();
  EXPECT_FALSE(IsWindowVisible(window->Handle()));
  button->mouseOver = true;
  InvalidateRect(window->Handle(), nullptr, FALSE);
  Service();
  EXPECT_TRUE(GetUpdateRect(window->Handle(), &pending, FALSE));
  xcb_map_window(host, hostWindow);
  HostSync();
  EXPECT_TRUE(ServiceUntil([&] { return !GetUpdateRect(window->Handle(), &pending, FALSE); }));
  EXPECT_TRUE(IsWindowVisible(window->Handle()));
  EXPECT_TRUE(ServiceUntil([&] {
    return Differences(Driver::ReadWindow(window->Handle()), Screenshot(presenter->XWindowOf(window->Handle()))) == 0;
  }));
  // Destroyed, it never comes back.
  xcb_destroy_window(host, hostWindow);
  HostSync();
  Service();
  EXPECT_FALSE(IsWindowVisible(window->Handle()));
  InvalidateRect(window->Handle(), nullptr, FALSE);
  Service();
  EXPECT_TRUE(GetUpdateRect(window->Handle(), &pending, FALSE));
  presenter->WithdrawFromForeignWindow(proxy);
  window.reset();
  DestroyWindow(proxy);
  Service();
  EXPECT_EQ(presenter->ErrorCount(), 0);
  hostWindow = xcb_generate_id(host);
  xcb_create_window(host, XCB_COPY_FROM_PARENT, hostWindow, screen->root, 0, 0, 10, 10, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
}

// The host's top-level window unmapped (iconified, with no window manager) while its window we
// are in stays mapped: ours are hidden and paint nothing; mapped again, ours paint once afresh,
// whether or not anything changed meanwhile, and show. So too after the host moved its window
// into another top-level one, and without an error when a top-level window goes as we walk up.
TEST_F(RX11Presenting, OursPaintNothingWhileTheHostsTopLevelWindowIsUnmapped)
{
  struct Case
  {
    const char* name;
    bool reframed;  // the host's window moved into a new top-level window once we are in it
  };
  for (const Case& c : {Case{"top-level", false}, Case{"reframed", true}})
  {
    SCOPED_TRACE(c.name);
    const uint32_t inner = xcb_generate_id(host);
    const uint32_t values[] = {0x505050};
    xcb_create_window(host, XCB_COPY_FROM_PARENT, inner, hostWindow, 0, 0, 600, 400, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(host, inner);
    HostSync();
    presenter = RX11Presenter::Connect(RXvfb::Display().c_str(), 5000);
    ASSERT_NE(presenter, nullptr);
    proxy = presenter->AdoptForeignWindow(inner);
    ASSERT_NE(proxy, nullptr);
    OpenWindow();
    ASSERT_TRUE(IsWindowVisible(window->Handle()));
    RNoticeCounter paints;
    window->OnPaint.AddHandler(&paints, &RNoticeCounter::Heard);
    uint32_t top = hostWindow, frame = 0;
    if (c.reframed)
    {
      frame = x11test::MakeHostWindow(host, screen, kHostX, kHostY, 640, 440);
      xcb_map_window(host, frame);
      xcb_reparent_window(host, hostWindow, frame, 20, 20);
      HostSync();
      Service();
      top = frame;
    }
    RECT pending{};
    auto current = [&] {
      return IsWindowVisible(window->Handle()) && !GetUpdateRect(window->Handle(), &pending, FALSE) &&
             Differences(Driver::ReadWindow(window->Handle()), Screenshot(presenter->XWindowOf(window->Handle()))) == 0;
    };
    for (const bool changed : {true, false})
    {
      xcb_unmap_window(host, top);
      HostSync();
      EXPECT_TRUE(ServiceUntil([&] { return !IsWindowVisible(window->Handle()); }));
      const int32_t before = paints.count;
      if (changed)
      {
        button->mouseOver = true;
        button->Invalidate();
      }
      Service();
      EXPECT_EQ(paints.count, before);
      xcb_map_window(host, top);
      HostSync();
      EXPECT_TRUE(ServiceUntil([&] { return paints.count > before && current(); }));
      Service();
      EXPECT_EQ(paints.count, before + 1);
    }
    if (c.reframed)
    {
      // Out of the frame again, which goes at once, before we walk up to it.
      xcb_reparent_window(host, hostWindow, screen->root, kHostX, kHostY);
      xcb_destroy_window(host, frame);
      HostSync();
      Service();
      EXPECT_TRUE(IsWindowVisible(window->Handle()));
      xcb_unmap_window(host, hostWindow);
      HostSync();
      EXPECT_TRUE(ServiceUntil([&] { return !IsWindowVisible(window->Handle()); }));
      xcb_map_window(host, hostWindow);
      HostSync();
      EXPECT_TRUE(ServiceUntil(current));
    }
    presenter->WithdrawFromForeignWindow(proxy);
    window.reset();
    DestroyWindow(proxy);
    Service();
    EXPECT_EQ(presenter->ErrorCount(), 0);
    presenter.reset();
    xcb_destroy_window(host, inner);
    HostSync();
  }
}

// Read back from the display before anything paints it, a window of ours shows the colour
// its style paints it with, for an embedded window and a window of its own alike.
TEST_F(RX11Presenting, AWindowShowsItsStylesBackgroundFromTheMomentItIsMapped)
{
  Present();
  for (const bool embedded : {true, false})
  {
    SCOPED_TRACE(embedded ? "embedded" : "of its own");
    window = std::make_unique<RTestWindow>(20, 30, 240, 160);
    if (embedded)
      system->SetNativeParent(window.get(), proxy);
    window->ShowWindow();
    const uint32_t xid = presenter->XWindowOf(window->Handle());
    ASSERT_NE(xid, 0u);
    presenter->Sync(10000);
    const RWin32TestDriver::Image shown = Screenshot(xid);
    ASSERT_EQ(shown.width, 240);
    // Now painted: the colour the style gives the window.
    Service();
    const uint32_t painted = Driver::ReadWindowPixel(window->Handle(), 120, 80) | 0xFF000000u;
    ASSERT_NE(painted, 0xFF000000u);
    for (const auto& [x, y] : {std::pair{120, 80}, std::pair{2, 2}, std::pair{237, 157}})
      EXPECT_EQ(shown.At(x, y), painted) << x << "," << y;
    window.reset();
    Service();
  }
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

TEST_F(RX11Presenting, PopUpsAreTopLevelTransientForTheHostsWindowWithTheirTitles)
{
  Present();
  OpenWindow();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"RPopUp";
  RegisterClassExW(&wc);
  const HWND popup = CreateWindowExW(0, u"RPopUp", u"", WS_POPUP, kHostX + 100, kHostY + 100, 80, 60,
                                     window->Handle(), nullptr, nullptr, nullptr);
  RWin32SetWindowRole(popup, RWin32WindowRole::PopupMenu);
  ShowWindow(popup, SW_SHOWNA);
  SetWindowTextW(popup, u"Men\u00FC");
  Service();
  const uint32_t xid = presenter->XWindowOf(popup);
  ASSERT_NE(xid, 0u);
  auto* tree = xcb_query_tree_reply(host, xcb_query_tree(host, xid), nullptr);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->parent, screen->root);
  std::free(tree);
  auto property = [&](uint32_t name) {
    auto* reply = xcb_get_property_reply(
        host, xcb_get_property(host, 0, xid, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string value;
    if (reply)
      value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                   size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    return value;
  };
  const std::string transient = property(XCB_ATOM_WM_TRANSIENT_FOR);
  ASSERT_EQ(transient.size(), 4u);
  uint32_t transientFor = 0;
  std::memcpy(&transientFor, transient.data(), 4);
  EXPECT_EQ(transientFor, hostWindow);
  EXPECT_EQ(property(Atom("_NET_WM_NAME")), "Men\xC3\xBC");
  auto* geometry = xcb_get_geometry_reply(host, xcb_get_geometry(host, xid), nullptr);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(geometry->x, kHostX + 100);
  EXPECT_EQ(geometry->y, kHostY + 100);
  std::free(geometry);
  DestroyWindow(popup);
  Service();
  EXPECT_EQ(presenter->XWindowOf(popup), 0u);
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

struct PlacedRole
{
  RWin32WindowRole role;
  const char* type;
  bool overrideRedirect;
};

// Menus, drop-downs and tool tips are the display's to place; other windows of an editor in a
// host are the host's dialogs, centred on its window.
TEST_F(RX11Presenting, PopUpsAreOverrideRedirectOfTheirTypeAndOtherWindowsDialogsOfTheHost)
{
  const PlacedRole cases[] = {
      {RWin32WindowRole::PopupMenu, "_NET_WM_WINDOW_TYPE_POPUP_MENU", true},
      {RWin32WindowRole::DropDownMenu, "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", true},
      {RWin32WindowRole::ToolTip, "_NET_WM_WINDOW_TYPE_TOOLTIP", true},
      {RWin32WindowRole::Normal, "_NET_WM_WINDOW_TYPE_DIALOG", false},
  };
  Present();
  OpenWindow();
  for (const PlacedRole& c : cases)
  {
    const HWND popup = MakePopUp(c.role, kHostX + 100, kHostY + 100, 80, 60);
    const uint32_t xid = presenter->XWindowOf(popup);
    ASSERT_NE(xid, 0u) << c.type;
    EXPECT_EQ(Word(xid, Atom("_NET_WM_WINDOW_TYPE")), Atom(c.type)) << c.type;
    EXPECT_EQ(OverrideRedirect(xid), c.overrideRedirect) << c.type;
    EXPECT_EQ(Word(xid, XCB_ATOM_WM_TRANSIENT_FOR), hostWindow) << c.type;
    const RECT placed = RootRect(xid);
    if (c.overrideRedirect)
    {
      EXPECT_EQ(placed.left, kHostX + 100) << c.type;
      EXPECT_EQ(placed.top, kHostY + 100) << c.type;
    }
    else
    {
      // The host's window is 600 x 400.
      EXPECT_EQ(placed.left, kHostX + (600 - 80) / 2) << c.type;
      EXPECT_EQ(placed.top, kHostY + (400 - 60) / 2) << c.type;
    }
    DestroyWindow(popup);
    Service();
  }
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

// The host's window moved after it was adopted, as a window manager moves it: a menu placed by
// a control of the editor opens by that control on the display, and one that would run past
// the screen's edge stays on it.
TEST_F(RX11Presenting, APopUpOpensByItsControlAfterTheHostsWindowMovedAndStaysOnTheScreen)
{
  Present();
  OpenWindow();
  const uint32_t moved[] = {kHostX + 200, kHostY + 100};
  xcb_configure_window(host, hostWindow, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, moved);
  HostSync();
  // Below the text control, as the server knows it.
  POINT below{text->windowX, text->windowY + text->height};
  ClientToScreen(window->Handle(), &below);
  const HWND menu = MakePopUp(RWin32WindowRole::DropDownMenu, below.x, below.y, 120, 80);
  const RECT placed = RootRect(presenter->XWindowOf(menu));
  const RECT control = RootRect(presenter->XWindowOf(window->Handle()));
  EXPECT_NEAR(placed.left, control.left + text->windowX, 2);
  EXPECT_NEAR(placed.top, control.top + text->windowY + text->height, 2);
  DestroyWindow(menu);
  // Past the right and bottom edges of the screen.
  const HWND wide = MakePopUp(RWin32WindowRole::PopupMenu, screen->width_in_pixels - 100, screen->height_in_pixels - 50,
                              672, 300);
  const RECT kept = RootRect(presenter->XWindowOf(wide));
  EXPECT_LE(kept.right, screen->width_in_pixels);
  EXPECT_LE(kept.bottom, screen->height_in_pixels);
  EXPECT_GE(kept.left, 0);
  DestroyWindow(wide);
  Service();
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

// As a host embeds an editor: the window it hands over is made at the root's corner, the editor
// opens in it, and only then the host puts it into its top-level window, which it moves later.
// A menu opened by a click in the editor opens at the click, and its submenu beside its item:
// the server places windows on the screen as the display shows the host's window, the sum of
// its place in each window around it.
TEST_F(RX11Presenting, AMenuAndItsSubmenuOpenByTheClickInAChildOfAMovedTopLevel)
{
  const uint32_t inner = x11test::MakeChildWindow(host, screen, screen->root, 0, 0, 1, 1);
  HostSync();
  Present(true, inner);
  OpenWindow();
  x11test::PutIntoHostWindow(host, inner, hostWindow, 30, 50, 500, 300);
  Service();
  const uint32_t moved[] = {kHostX + 300, kHostY + 200};
  xcb_configure_window(host, hostWindow, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, moved);
  HostSync();
  Service();
  x11test::RMenuWithSubmenu menus(window.get());
  // A click on the button, where the display shows it, opens the menu at the click.
  const RECT shown = RootRect(presenter->XWindowOf(window->Handle()));
  const POINT click{shown.left + button->windowX + 10, shown.top + button->windowY + 10};
  FakeMove(click.x, click.y);
  FakeButton(1);
  ASSERT_TRUE(ServiceUntil([&] { return button->clicks.size() == 1; }));
  menus.Open(button);
  ASSERT_TRUE(ServiceUntil([&] { return menus.Shown(*presenter, host); }));
  menus.ExpectPlaced(host, screen->root, click);
  SavePicture(x11test::Screenshot(host, hostWindow, screen->root), "x11-menu-in-moved-host.png");
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

TEST_F(RX11Presenting, TheWindowsRegionShapesItsXWindow)
{
  Present();
  OpenWindow();
  const uint32_t xid = presenter->XWindowOf(window->Handle());
  auto shapeRects = [&] {
    std::vector<std::array<int32_t, 4>> out;
    auto* reply = xcb_shape_get_rectangles_reply(
        host, xcb_shape_get_rectangles(host, xid, XCB_SHAPE_SK_BOUNDING), nullptr);
    if (!reply)
      return out;
    const xcb_rectangle_t* r = xcb_shape_get_rectangles_rectangles(reply);
    for (int32_t i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
      out.push_back({r[i].x, r[i].y, r[i].x + r[i].width, r[i].y + r[i].height});
    std::free(reply);
    return out;
  };
  SetWindowRgn(window->Handle(), CreateEllipticRgn(0, 0, 300, 200), TRUE);
  Service();
  RWin32PresentedWindow info;
  ASSERT_TRUE(RWin32DescribeWindow(window->Handle(), info));
  std::vector<std::array<int32_t, 4>> expected;
  for (const RECT& r : info.shape)
    expected.push_back({r.left, r.top, r.right, r.bottom});
  ASSERT_GT(expected.size(), 2u);
  EXPECT_EQ(shapeRects(), expected);
  // No region: the whole rectangle again.
  SetWindowRgn(window->Handle(), nullptr, TRUE);
  Service();
  EXPECT_EQ(shapeRects(), (std::vector<std::array<int32_t, 4>>{{0, 0, 300, 200}}));
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

TEST_F(RX11Presenting, TheChosenCursorIsTheDisplaysCursorOverTheWindow)
{
  Present();
  OpenWindow();
  auto* version = xcb_xfixes_query_version_reply(host, xcb_xfixes_query_version(host, 4, 0), nullptr);
  ASSERT_NE(version, nullptr);
  std::free(version);
  FakeMove(kHostX + 20 + 200, kHostY + 30 + 150);
  Service();
  const HCURSOR beam = LoadCursorW(nullptr, IDC_IBEAM);
  RWin32TestDriver::IconImage expected;
  ASSERT_TRUE(Driver::ReadIcon(beam, expected));
  SetCursor(beam);
  Service();
  auto* image = xcb_xfixes_get_cursor_image_reply(host, xcb_xfixes_get_cursor_image(host), nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, expected.width);
  EXPECT_EQ(image->height, expected.height);
  EXPECT_EQ(image->xhot, expected.hotspotX);
  EXPECT_EQ(image->yhot, expected.hotspotY);
  // Opaque where the cursor's mask is, clear elsewhere.
  const uint32_t* argb = xcb_xfixes_get_cursor_image_cursor_image(image);
  int32_t wrong = 0;
  for (int32_t i = 0; i < expected.width * expected.height; ++i)
    wrong += ((argb[i] >> 24) != 0) != (expected.mask[size_t(i)] == 0);
  EXPECT_EQ(wrong, 0);
  std::free(image);
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

TEST_F(RX11Presenting, CopiedTextReachesOtherProgramsThroughTheClipboard)
{
  Present();
  OpenWindow();
  CopyText(window->Handle(), u"Gr\u00FC\u00DFe 42");
  const uint32_t clipboard = Atom("CLIPBOARD"), utf8 = Atom("UTF8_STRING"), property = Atom("PASTED");
  xcb_convert_selection(host, hostWindow, clipboard, utf8, property, XCB_CURRENT_TIME);
  xcb_flush(host);
  uint32_t answered = 1;
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  while (answered == 1 && Clock::now() < deadline)
  {
    presenter->Sync(10000);
    presenter->Poll();
    while (xcb_generic_event_t* e = xcb_poll_for_event(host))
    {
      if ((e->response_type & 0x7F) == XCB_SELECTION_NOTIFY)
        answered = reinterpret_cast<xcb_selection_notify_event_t*>(e)->property;
      std::free(e);
    }
  }
  ASSERT_EQ(answered, property);
  auto* reply = xcb_get_property_reply(
      host, xcb_get_property(host, 1, hostWindow, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
  ASSERT_NE(reply, nullptr);
  const std::string text(static_cast<const char*>(xcb_get_property_value(reply)),
                         size_t(xcb_get_property_value_length(reply)));
  std::free(reply);
  EXPECT_EQ(text, "Gr\xC3\xBC\xC3\x9F" "e 42");
  // While we hold the clipboard our own text stands.
  EXPECT_EQ(PastedText(window->Handle()), u"Gr\u00FC\u00DFe 42");
}

TEST_F(RX11Presenting, TextCopiedByAnotherProgramIsPasted)
{
  Present();
  OpenWindow();
  CopyText(window->Handle(), u"ours");
  const uint32_t clipboard = Atom("CLIPBOARD"), utf8 = Atom("UTF8_STRING");
  xcb_set_selection_owner(host, hostWindow, clipboard, XCB_CURRENT_TIME);
  HostSync();
  // The other program answers on its own thread while the window system waits.
  std::atomic<bool> stop{false};
  std::thread owner([&] {
    while (!stop)
    {
      xcb_generic_event_t* e = xcb_poll_for_event(host);
      if (!e)
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        continue;
      }
      if ((e->response_type & 0x7F) == XCB_SELECTION_REQUEST)
      {
        const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(e);
        const std::string text = "K\xC3\xA4se";
        xcb_change_property(host, XCB_PROP_MODE_REPLACE, request->requestor, request->property, utf8, 8,
                            uint32_t(text.size()), text.data());
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = request->property;
        notify.time = request->time;
        xcb_send_event(host, 0, request->requestor, 0, reinterpret_cast<const char*>(&notify));
        xcb_flush(host);
      }
      std::free(e);
    }
  });
  presenter->Sync(10000);
  presenter->Poll();  // the presenter learns that it lost the clipboard
  const std::u16string pasted = PastedText(window->Handle());
  stop = true;
  owner.join();
  EXPECT_EQ(pasted, u"K\u00E4se");
}

// A text of the given size in UTF-8, varied so that a misplaced piece shows.
std::string LargeText(size_t bytes)
{
  std::string text;
  text.reserve(bytes);
  for (size_t i = 0; text.size() < bytes; ++i)
    text += static_cast<char>('a' + i * 7 % 26);
  return text;
}

std::u16string Widened(const std::string& ascii)
{
  return std::u16string(ascii.begin(), ascii.end());
}

TEST_F(RX11Presenting, LargeCopiedTextReachesOtherProgramsInPieces)
{
  Present();
  OpenWindow();
  const uint32_t clipboard = Atom("CLIPBOARD"), utf8 = Atom("UTF8_STRING"), incr = Atom("INCR"),
                 property = Atom("PASTED");
  // The other program watches its window's properties to take the pieces.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(host, hostWindow, XCB_CW_EVENT_MASK, &mask);
  struct Received
  {
    uint32_t answered = 1;
    bool incremental = false;
    int32_t pieces = 0;
    std::string text;
  };
  auto request = [&] {
    Received got;
    xcb_convert_selection(host, hostWindow, clipboard, utf8, property, XCB_CURRENT_TIME);
    xcb_flush(host);
    auto take = [&] {
      auto* reply = xcb_get_property_reply(
          host, xcb_get_property(host, 1, hostWindow, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24), nullptr);
      std::string bytes;
      uint32_t type = 0;
      if (reply)
      {
        type = reply->type;
        bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
      }
      xcb_flush(host);
      return std::make_pair(type, bytes);
    };
    bool done = false;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!done && Clock::now() < deadline)
    {
      presenter->Sync(10000);
      presenter->Poll();
      while (xcb_generic_event_t* e = xcb_poll_for_event(host))
      {
        const uint8_t kind = e->response_type & 0x7F;
        if (kind == XCB_SELECTION_NOTIFY)
        {
          got.answered = reinterpret_cast<xcb_selection_notify_event_t*>(e)->property;
          if (got.answered == XCB_NONE)
            done = true;
          else
          {
            const auto [type, bytes] = take();
            got.incremental = type == incr;
            if (!got.incremental)
            {
              got.text = bytes;
              done = true;
            }
          }
        }
        else if (kind == XCB_PROPERTY_NOTIFY && got.incremental)
        {
          const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
          if (n->atom == property && n->state == XCB_PROPERTY_NEW_VALUE)
          {
            const auto [type, bytes] = take();
            if (bytes.empty())
              done = true;
            ++got.pieces;
            got.text += bytes;
          }
        }
        std::free(e);
      }
    }
    return got;
  };
  const std::string large = LargeText(size_t(3) << 20);
  CopyText(window->Handle(), Widened(large));
  const Received got = request();
  ASSERT_EQ(got.answered, property);
  EXPECT_TRUE(got.incremental);
  EXPECT_GT(got.pieces, 2);
  EXPECT_EQ(got.text.size(), large.size());
  EXPECT_TRUE(got.text == large);
  // More than the clipboard takes is refused, and the connection stays sound.
  CopyText(window->Handle(), Widened(LargeText((size_t(16) << 20) + 1)));
  EXPECT_EQ(request().answered, uint32_t(XCB_NONE));
  CopyText(window->Handle(), u"small again");
  const Received small = request();
  EXPECT_FALSE(small.incremental);
  EXPECT_EQ(small.text, "small again");
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

// Another program owning the clipboard that answers with INCR and hands out pieces of
// pieceSize when its property is deleted; it stops after stopAfter pieces (-1: never).
class RIncrementalOwner
{
public:
  RIncrementalOwner(xcb_connection_t* host, uint32_t window, std::string text, size_t pieceSize, int32_t stopAfter,
                    uint32_t utf8, uint32_t incr, uint32_t targets, std::vector<uint32_t> offered)
      : host(host), window(window), text(std::move(text)), pieceSize(pieceSize), stopAfter(stopAfter), utf8(utf8),
        incr(incr), targets(targets), offered(std::move(offered))
  {
    thread = std::thread([this] { Run(); });
  }
  ~RIncrementalOwner()
  {
    stop = true;
    thread.join();
  }

private:
  void Run()
  {
    while (!stop)
    {
      xcb_generic_event_t* e = xcb_poll_for_event(host);
      if (!e)
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      const uint8_t kind = e->response_type & 0x7F;
      if (kind == XCB_SELECTION_REQUEST)
        Answer(*reinterpret_cast<xcb_selection_request_event_t*>(e));
      else if (kind == XCB_PROPERTY_NOTIFY)
      {
        const auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
        if (requestor && n->window == requestor && n->atom == property && n->state == XCB_PROPERTY_DELETE)
          Piece();
      }
      std::free(e);
    }
  }
  void Answer(const xcb_selection_request_event_t& request)
  {
    uint32_t answer = request.property;
    if (request.target == targets)
    {
      if (offered.empty())
        return;  // never answers
      xcb_change_property(host, XCB_PROP_MODE_REPLACE, request.requestor, request.property, XCB_ATOM_ATOM, 32,
                          uint32_t(offered.size()), offered.data());
    }
    else if (request.target == utf8)
    {
      requestor = request.requestor;
      property = request.property;
      sent = 0;
      pieces = 0;
      const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
      xcb_change_window_attributes(host, requestor, XCB_CW_EVENT_MASK, &mask);
      const uint32_t size = uint32_t(text.size());
      xcb_change_property(host, XCB_PROP_MODE_REPLACE, requestor, property, incr, 32, 1, &size);
    }
    else
      answer = XCB_NONE;
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = answer;
    notify.time = request.time;
    xcb_send_event(host, 0, request.requestor, 0, reinterpret_cast<const char*>(&notify));
    xcb_flush(host);
  }
  void Piece()
  {
    if (stopAfter >= 0 && pieces >= stopAfter)
      return;
    if (sent > text.size())
    {
      requestor = 0;  // the empty piece was taken
      return;
    }
    const size_t n = std::min(pieceSize, text.size() - sent);
    xcb_change_property(host, XCB_PROP_MODE_REPLACE, requestor, property, utf8, 8, uint32_t(n), text.data() + sent);
    sent += n == 0 ? 1 : n;
    ++pieces;
    xcb_flush(host);
  }

  xcb_connection_t* host;
  uint32_t window;
  std::string text;
  size_t pieceSize;
  int32_t stopAfter;
  uint32_t utf8, incr, targets;
  std::vector<uint32_t> offered;
  uint32_t requestor = 0, property = 0;
  size_t sent = 0;
  int32_t pieces = 0;
  std::atomic<bool> stop{false};
  std::thread thread;
};

TEST_F(RX11Presenting, LargeTextCopiedByAnotherProgramIsPastedInPiecesWithinTheTimeOut)
{
  Present();
  OpenWindow();
  const uint32_t clipboard = Atom("CLIPBOARD"), utf8 = Atom("UTF8_STRING"), incr = Atom("INCR"),
                 targets = Atom("TARGETS");
  struct Case
  {
    size_t size;
    int32_t stopAfter;
    bool pasted;
  };
  const Case cases[] = {
      {size_t(2) << 20, -1, true},
      {size_t(1) << 20, 3, false},  // the owner stalls: the paste gives up and ours stands
  };
  for (const Case& c : cases)
  {
    CopyText(window->Handle(), u"ours");
    xcb_set_selection_owner(host, hostWindow, clipboard, XCB_CURRENT_TIME);
    HostSync();
    presenter->Sync(10000);
    presenter->Poll();
    const std::string text = LargeText(c.size);
    std::u16string pasted;
    Clock::duration took{};
    {
      RIncrementalOwner owner(host, hostWindow, text, 100000, c.stopAfter, utf8, incr, targets, {});
      const auto start = Clock::now();
      pasted = PastedText(window->Handle());
      took = Clock::now() - start;
    }
    EXPECT_EQ(pasted == Widened(text), c.pasted) << c.size;
    if (!c.pasted)
    {
      EXPECT_EQ(pasted, u"ours");
      EXPECT_LT(took, std::chrono::milliseconds(2500));
    }
  }
  EXPECT_EQ(presenter->ErrorCount(), 0);
}

TEST_F(RX11Presenting, TextIsAvailableWhenTheClipboardsOwnerOffersIt)
{
  Present();
  OpenWindow();
  const uint32_t clipboard = Atom("CLIPBOARD"), utf8 = Atom("UTF8_STRING"), incr = Atom("INCR"),
                 targets = Atom("TARGETS"), png = Atom("image/png"), plain = Atom("text/plain");
  struct Case
  {
    std::vector<uint32_t> offered;  // empty: the owner never answers
    BOOL available;
  };
  const Case cases[] = {
      {{targets, utf8}, TRUE},
      {{targets, plain}, TRUE},
      {{targets, png}, FALSE},
      {{}, FALSE},
  };
  for (const Case& c : cases)
  {
    CopyText(window->Handle(), u"ours");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    xcb_set_selection_owner(host, hostWindow, clipboard, XCB_CURRENT_TIME);
    HostSync();
    presenter->Sync(10000);
    presenter->Poll();
    RIncrementalOwner owner(host, hostWindow, "x", 1, -1, utf8, incr, targets, c.offered);
    const auto start = Clock::now();
    EXPECT_EQ(IsClipboardFormatAvailable(CF_UNICODETEXT), c.available) << (&c - cases);
    EXPECT_EQ(IsClipboardFormatAvailable(CF_TEXT), c.available) << (&c - cases);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
  }
}

// Events with random fields sent to our window by another client: read from outside, they
// must neither crash the presenter nor keep the window from working afterwards.
TEST_F(RX11Presenting, RandomEventsFromAnotherClientLeaveTheWindowWorking)
{
  Present();
  OpenWindow();
  const uint32_t xid = presenter->XWindowOf(window->Handle());
  std::mt19937 random(20261227);
  struct Kind
  {
    uint8_t type;
    std::vector<int32_t> windowAt;  // byte offsets of the fields naming our window
  };
  const Kind kinds[] = {{XCB_KEY_PRESS, {12}},      {XCB_KEY_RELEASE, {12}},      {XCB_BUTTON_PRESS, {12}},
                        {XCB_BUTTON_RELEASE, {12}}, {XCB_MOTION_NOTIFY, {12}},    {XCB_LEAVE_NOTIFY, {12}},
                        {XCB_EXPOSE, {4}},          {XCB_FOCUS_IN, {4}},          {XCB_FOCUS_OUT, {4}},
                        {XCB_CONFIGURE_NOTIFY, {4, 8}}, {XCB_SELECTION_REQUEST, {8}}, {XCB_SELECTION_CLEAR, {8}},
                        {XCB_CLIENT_MESSAGE, {4}},  {XCB_MAP_NOTIFY, {4, 8}}};
  for (int32_t i = 0; i < 3000; ++i)
  {
    uint8_t event[32];
    for (uint8_t& b : event)
      b = uint8_t(random());
    const Kind& kind = kinds[random() % std::size(kinds)];
    event[0] = kind.type;
    for (int32_t at : kind.windowAt)
      std::memcpy(event + at, &xid, 4);
    xcb_send_event(host, 0, xid, 0, reinterpret_cast<const char*>(event));
    if (i % 100 == 99)
    {
      HostSync();
      presenter->Sync(10000);
      presenter->Poll();
      Pump();
    }
  }
  Service();
  ReleaseCapture();
  // Random input may have closed, moved or sized it as a user would: it comes back.
  window->ShowAndActivate();
  SetWindowPos(window->Handle(), nullptr, 20, 30, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
  Service();
  // Buttons and keys the storm left down in the server come up with the next real event.
  // The window system may take the first press to end a state the random input left it in
  // (as after a click outside a menu); the second lands.
  button->clicks.clear();
  FakeMove(kHostX + 20 + 150 + 50, kHostY + 30 + 60 + 20);
  for (int32_t attempt = 0; attempt < 2 && button->clicks.empty(); ++attempt)
  {
    FakeButton(1);
    ServiceUntil([&] { return !button->clicks.empty(); });
  }
  EXPECT_EQ(button->clicks.size(), 1u);
  for (int32_t vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
    EXPECT_FALSE(GetAsyncKeyState(vk) & 0x8000) << vk;
  EXPECT_EQ(presenter->XWindowOf(window->Handle()), xid);
  EXPECT_EQ(Differences(Driver::ReadWindow(window->Handle()), Screenshot(xid)), 0);
}

TEST_F(RX11Presenting, TheHostsRunLoopServicesInputAndPaintingThroughTheLoop)
{
  Present();
  auto* runLoop = new RFakeRunLoop;
  {
    RX11HostLoop loop(presenter.get(), [&] { Pump(); });
    // A loop that refuses the descriptor keeps nothing of ours.
    runLoop->refuseEvents = true;
    EXPECT_FALSE(loop.Attach(runLoop, 20));
    EXPECT_EQ(runLoop->timer, nullptr);
    runLoop->refuseEvents = false;
    ASSERT_TRUE(loop.Attach(runLoop, 20));
    EXPECT_EQ(runLoop->descriptor, presenter->FileDescriptor());
    EXPECT_EQ(runLoop->interval, 20u);
    OpenWindow();
    FakeMove(kHostX + 20 + 150 + 50, kHostY + 30 + 60 + 20);
    FakeButton(1);
    HostSync();
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (button->clicks.empty() && Clock::now() < deadline)
    {
      presenter->Sync(10000);
      runLoop->Run();
    }
    EXPECT_EQ(button->clicks.size(), 1u);
    // The editor goes before the loop is detached; the host keeps no handler of ours after.
  }
  EXPECT_EQ(runLoop->events, nullptr);
  EXPECT_EQ(runLoop->timer, nullptr);
  EXPECT_EQ(runLoop->ReferenceCount(), 1u);
  runLoop->release();
}

TEST(RX11HostLoopHeadless, IdleRunsWithoutADisplay)
{
  int32_t idles = 0;
  auto* runLoop = new RFakeRunLoop;
  {
    RX11HostLoop loop(nullptr, [&] { ++idles; });
    loop.Idle();
    EXPECT_EQ(idles, 1);
    ASSERT_TRUE(loop.Attach(runLoop));
    EXPECT_EQ(runLoop->events, nullptr);
    runLoop->Run();
    EXPECT_EQ(idles, 2);
    loop.Detach();
    EXPECT_EQ(runLoop->timer, nullptr);
    runLoop->Run();
    EXPECT_EQ(idles, 2);
  }
  runLoop->release();
}

TEST(RX11PresenterConnect, ADisplayThatDoesNotAnswerCostsTheTimeOutAtMost)
{
  EXPECT_EQ(RX11Presenter::Connect(":"), nullptr);
  // A socket that takes connections and never answers.
  const int32_t number = 3000 + static_cast<int32_t>(getpid() % 1000);
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  ::mkdir("/tmp/.X11-unix", 01777);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ::unlink(path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  const auto start = Clock::now();
  const std::string display = ":" + std::to_string(number);
  EXPECT_EQ(RX11Presenter::Connect(display.c_str(), 300), nullptr);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
  // The attempt still hangs: a second one does not pile up behind it.
  EXPECT_TRUE(RX11Presenter::ConnectionPending());
  EXPECT_EQ(RX11Presenter::Connect(display.c_str(), 300), nullptr);
  // Once the socket goes the attempt ends.
  close(listener);
  ::unlink(path.c_str());
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (RX11Presenter::ConnectionPending() && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(RX11Presenter::ConnectionPending());
}

} // namespace
