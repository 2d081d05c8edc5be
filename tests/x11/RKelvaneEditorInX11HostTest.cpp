// The plug-in's editor embedded in a host's X11 window on a private Xvfb display, opened
// through the VST 2 dispatcher and the VST 3 view as Linux hosts do: its pixels on the display,
// an XTest click on Analyse, resizing through the host, opening and closing many times, and the
// editor's modal windows answered while the host's loop keeps turning.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "X11TestSupport.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/help/RHelpWindow.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/progress/RProgressWindow.h"
#include "dialogs/text/REditTextDialog.h"
#include "controls/button/RButton.h"
#include "controls/menu/RMenu.h"
#include "controls/value/RValueButton.h"
#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "editor/common/ROstrevoPresetParts.h"
#include "editor/common/ROstrevoSettingsWindow.h"
#include "editor/kelvane/KelvaneEditorHostSupport.h"
#include "editor/frame/RPluginEditorWindow.h"
#include "editor/kelvane/RKelvaneAlignmentPanel.h"
#include "foundation/REventProcessor.h"
#include "io/RXmlItem.h"
#include "platform/x11/RX11Presenter.h"
#include "platform/x11/RX11SharedPresenter.h"
#include "plugin/RFakeEditor.h"
#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"
#include "plugin/host/vst3/RAudioPluginVST3Adapter.h"
#include "plugin/vst3/Vst3TestHost.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "styles/GeneratedStylesSupport.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/win32/RWindowSystemMSWindows.h"

namespace
{
using namespace Steinberg;
using Clock = std::chrono::steady_clock;
using Image = RWin32TestDriver::Image;

constexpr int32_t kHostX = 30, kHostY = 20;
constexpr double kSampleRate = 48000.0;
// kelvane-host's rate when no input file names one.
constexpr double kToolSampleRate = 44100.0;

enum class Interface
{
  Vst2,
  Vst3
};

class RKelvaneEditorInX11Host;
RKelvaneEditorInX11Host* current = nullptr;

// The host's window around the VST 3 view: it sizes its X window as asked and runs the
// handlers the plug-in registered with its run loop.
class RX11PlugFrame : public RVst3Object<IPlugFrame, Linux::IRunLoop>
{
public:
  explicit RX11PlugFrame(RKelvaneEditorInX11Host* owner) : host(owner) {}
  tresult resizeView(IPlugView* view, ViewRect* size) override;
  tresult registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
  {
    handler->addRef();
    events.push_back(handler);
    descriptor = fd;
    return kResultOk;
  }
  tresult unregisterEventHandler(Linux::IEventHandler* handler) override { return Drop(events, handler); }
  tresult registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval) override
  {
    handler->addRef();
    timers.push_back(handler);
    return kResultOk;
  }
  tresult unregisterTimer(Linux::ITimerHandler* handler) override { return Drop(timers, handler); }
  void Run()
  {
    for (Linux::IEventHandler* handler : std::vector<Linux::IEventHandler*>(events))
      handler->onFDIsSet(descriptor);
    for (Linux::ITimerHandler* timer : std::vector<Linux::ITimerHandler*>(timers))
      timer->onTimer();
  }
  template <class Handler>
  static tresult Drop(std::vector<Handler*>& list, Handler* handler)
  {
    const auto found = std::find(list.begin(), list.end(), handler);
    if (found == list.end())
      return kResultFalse;
    list.erase(found);
    handler->release();
    return kResultOk;
  }

  RKelvaneEditorInX11Host* host;
  std::vector<Linux::IEventHandler*> events;
  std::vector<Linux::ITimerHandler*> timers;
  int descriptor = -1;
  std::vector<ViewRect> resizes;
};

class RKelvaneEditorInX11Host : public RWindowSystemTest, public ::testing::WithParamInterface<Interface>
{
protected:
  void SetUp() override
  {
    if (RXvfb::Display().empty())
      GTEST_SKIP() << "no Xvfb";
    current = this;
    const char* saved = std::getenv("DISPLAY");
    savedDisplay = saved != nullptr ? saved : "";
    ::setenv("DISPLAY", RXvfb::Display().c_str(), 1);
    host = xcb_connect(RXvfb::Display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(host));
    screen = xcb_setup_roots_iterator(xcb_get_setup(host)).data;
    MakeHostWindow();
    errorsBefore = RX11SharedPresenter::ErrorCount();
    StartPlugin();
  }
  void TearDown() override
  {
    if (current != this)
      return;
    StopPlugin();
    if (workAreaSet)
      xcb_delete_property(host, screen->root, x11test::Atom(host, "_NET_WORKAREA"));
    if (hostWindow != 0)
      xcb_destroy_window(host, hostWindow);
    xcb_disconnect(host);
    ::setenv("DISPLAY", savedDisplay.c_str(), 1);
    current = nullptr;
  }
  void MakeHostWindow()
  {
    hostWindow = x11test::MakeHostWindow(host, screen, kHostX, kHostY, 1800, 900);
    xcb_map_window(host, hostWindow);
    HostSync();
  }
  // The window system in the shipped style (the test style's fixed scroll thumbs unless asked
  // for as shipped), the editor parts and one instance behind the interface at the rate.
  void StartPlugin(bool shippedThumbs = false, double sampleRate = kSampleRate, double scale = 1.0)
  {
    std::string failure;
    looks = shippedThumbs ? static_cast<RStyle*>(kelvaneeditor::SilverStyle<RTexturedStyle>(scale, failure))
                          : kelvaneeditor::SilverStyle(scale, failure);
    ASSERT_EQ(failure, "");
    StartWindows(looks, nullptr);
    RWin32TestDriver::SetVirtualClock(1000);
    plugin = kelvaneeditor::InstallEditorAndMakePlugin();
    ASSERT_NE(plugin->product, nullptr);
    product = static_cast<RKelvaneAudioEffectPlugin*>(plugin->product);
    if (GetParam() == Interface::Vst2)
    {
      effect = (new RAudioPluginVSTAdapter(&Vst2Host, plugin))->getAeffect();
      Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
      Dispatch(effSetBlockSize, 0, 512);
      Dispatch(effMainsChanged, 0, 1);
    }
    else
    {
      adapter = new RAudioPluginVST3Adapter(plugin);
      ASSERT_EQ(adapter->initialize(&application), kResultOk);
      Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 512, sampleRate};
      ASSERT_EQ(adapter->setupProcessing(setup), kResultOk);
      ASSERT_EQ(adapter->setActive(1), kResultOk);
    }
  }
  void StopPlugin()
  {
    Close();
    if (effect != nullptr)
      Dispatch(effClose);
    effect = nullptr;
    if (adapter != nullptr)
    {
      adapter->setActive(0);
      adapter->terminate();
      adapter->release();
    }
    adapter = nullptr;
    kelvaneeditor::UninstallEditor();
    RWindowSystemTest::TearDown();
    RTexturedStyle::SetCaptionRow(nullptr);
  }
  static VstIntPtr Vst2Host(AEffect* asking, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float)
  {
    // The suite's own instance sizes the suite's window; another track's has a window of its own.
    if (opcode == audioMasterSizeWindow && current != nullptr && (current->effect == nullptr || asking == current->effect))
    {
      current->sizeRequests.push_back({index, static_cast<int32_t>(value)});
      current->SizeHostWindow(index, static_cast<int32_t>(value));
      return 1;
    }
    return opcode == audioMasterVersion ? 2400 : 0;
  }
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
  {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }

  // Opens the editor in the host's window as the interface's hosts do.
  bool Open()
  {
    if (effect != nullptr)
    {
      ERect* rect = nullptr;
      if (Dispatch(effEditGetRect, 0, 0, &rect) != 1 || rect == nullptr)
        return false;
      reported = {rect->right - rect->left, rect->bottom - rect->top};
      return Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(hostWindow))) == 1;
    }
    view = adapter->createView("editor");
    frame = new RX11PlugFrame(this);
    ViewRect size{};
    if (view == nullptr || view->setFrame(frame) < 0 || view->getSize(&size) != kResultTrue)
      return false;
    reported = {size.getWidth(), size.getHeight()};
    return view->attached(reinterpret_cast<void*>(uintptr_t(hostWindow)), kPlatformTypeX11EmbedWindowID) == kResultTrue;
  }
  void Close()
  {
    if (effect != nullptr)
      Dispatch(effEditClose);
    if (view != nullptr)
    {
      view->removed();
      view->setFrame(nullptr);
      view->release();
      view = nullptr;
    }
    if (frame != nullptr)
    {
      EXPECT_TRUE(frame->events.empty());
      EXPECT_TRUE(frame->timers.empty());
      frame->release();
      frame = nullptr;
    }
  }
  // One round of the host's loop: its idle call or its run loop's handlers.
  void Idle()
  {
    Pump();
    if (effect != nullptr)
      Dispatch(effEditIdle);
    if (frame != nullptr)
      frame->Run();
    REventProcessor::Global().DispatchEvents();
    Pump();
  }
  void HostSync() { x11test::Sync(host); }
  // Runs the host's loop until done() or 3 s.
  template <typename Done>
  bool ServiceUntil(Done done)
  {
    return x11test::ServiceUntil(host, [&] { Step(); }, done);
  }
  void Service() { x11test::Service(host, [&] { Step(); }); }
  void Step()
  {
    if (RX11Presenter* presenter = RX11SharedPresenter::Current())
      presenter->Sync(10000);
    Idle();
  }
public:
  // The work area a window manager would say, of the display's first desktop.
  void SetWorkArea(uint32_t width, uint32_t height)
  {
    const uint32_t area[] = {0, 0, width, height};
    xcb_change_property(host, XCB_PROP_MODE_REPLACE, screen->root, x11test::Atom(host, "_NET_WORKAREA"),
                        XCB_ATOM_CARDINAL, 32, 4, area);
    workAreaSet = true;
    HostSync();
  }
  void SizeHostWindow(int32_t width, int32_t height)
  {
    const uint32_t size[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    xcb_configure_window(host, hostWindow, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    xcb_flush(host);
  }

protected:
  HWND Handle() { return RWindowSystemMSWindows::GetDescriptor(dynamic_cast<RControl*>(plugin->editor))->hwnd; }
  uint32_t EditorXid()
  {
    RX11Presenter* presenter = RX11SharedPresenter::Current();
    return presenter != nullptr ? presenter->XWindowOf(Handle()) : 0;
  }
  RKelvaneAlignmentPanel* Panel() { return dynamic_cast<RKelvaneAlignmentPanel*>(product->editorView.load()); }
  std::vector<uint32_t> HostChildren() { return x11test::Children(host, hostWindow); }
  // Position and size of an X window in its parent; all 0 when it does not exist.
  RECT Geometry(uint32_t xid)
  {
    RECT r{};
    if (auto* g = xcb_get_geometry_reply(host, xcb_get_geometry(host, xid), nullptr))
    {
      r = RECT{g->x, g->y, g->x + g->width, g->y + g->height};
      std::free(g);
    }
    return r;
  }
  Image Screenshot(uint32_t xid) { return x11test::Screenshot(host, xid); }
  static int32_t Differences(const Image& a, const Image& b) { return x11test::Differences(a, b); }
  // The editor's X window shows what the window server drew, at the editor's size.
  void ExpectShownAsDrawn(int32_t width, int32_t height)
  {
    const uint32_t xid = EditorXid();
    ASSERT_NE(xid, 0u);
    EXPECT_EQ(Geometry(xid).right, width);
    EXPECT_EQ(Geometry(xid).bottom, height);
    const Image drawn = RWin32TestDriver::ReadWindow(Handle()), shown = Screenshot(xid);
    EXPECT_EQ(Differences(drawn, shown), 0);
  }
  void ClickAt(int32_t x, int32_t y)
  {
    x11test::FakeMove(host, screen->root, x, y);
    x11test::FakeButton(host, 1);
  }
  // A shown top-level window of ours other than the host's; 0 when there is none.
  uint32_t ShownTopLevel()
  {
    for (uint32_t xid : x11test::Children(host, screen->root))
    {
      if (xid == hostWindow)
        continue;
      auto* a = xcb_get_window_attributes_reply(host, xcb_get_window_attributes(host, xid), nullptr);
      const bool shown = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE && !a->override_redirect;
      std::free(a);
      if (shown)
        return xid;
    }
    return 0;
  }
  static std::string PictureFolder()
  {
    return std::filesystem::path(GeneratedStyles::Folder).parent_path().string();
  }

  xcb_connection_t* host = nullptr;
  xcb_screen_t* screen = nullptr;
  uint32_t hostWindow = 0;
  bool workAreaSet = false;
  std::string savedDisplay;
  RStyle* looks = nullptr;  // owned by the window system
  ROstrevoAudioEffectPlugin* plugin = nullptr;       // owned by its adapter
  RKelvaneAudioEffectPlugin* product = nullptr;
  AEffect* effect = nullptr;
  RAudioPluginVST3Adapter* adapter = nullptr;
  vst3test::HostApplication application;
  IPlugView* view = nullptr;
  RX11PlugFrame* frame = nullptr;
  std::vector<std::pair<int32_t, int32_t>> sizeRequests;
  std::pair<int32_t, int32_t> reported;  // the editor's size as the host asked for it before opening
  int32_t errorsBefore = 0;
  editortest::IsolatedModule configuration;
};

tresult RX11PlugFrame::resizeView(IPlugView* resized, ViewRect* size)
{
  resizes.push_back(*size);
  if (host != nullptr)
    host->SizeHostWindow(size->getWidth(), size->getHeight());
  resized->onSize(size);
  return kResultOk;
}

std::string InterfaceName(const ::testing::TestParamInfo<Interface>& info)
{
  return info.param == Interface::Vst2 ? "Vst2" : "Vst3";
}

TEST_P(RKelvaneEditorInX11Host, TheEmbeddedEditorShowsOnTheDisplayWhatTheWindowServerDrew)
{
  ASSERT_TRUE(Open());
  // The editor's timer comes due once: the meters' texts show.
  RWin32TestDriver::AdvanceClock(RPluginEditorWindow::TimerInterval);
  Service();
  const uint32_t xid = EditorXid();
  ASSERT_NE(xid, 0u);
  EXPECT_EQ(HostChildren(), std::vector<uint32_t>{xid});
  auto* attributes = xcb_get_window_attributes_reply(host, xcb_get_window_attributes(host, xid), nullptr);
  ASSERT_NE(attributes, nullptr);
  EXPECT_EQ(attributes->map_state, XCB_MAP_STATE_VIEWABLE);
  std::free(attributes);
  RECT r{};
  GetWindowRect(Handle(), &r);
  EXPECT_GE(r.right - r.left, 450);
  EXPECT_EQ(r.left, kHostX);
  EXPECT_EQ(r.top, kHostY);
  const RECT placed = Geometry(xid);
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  ExpectShownAsDrawn(r.right - r.left, r.bottom - r.top);
  const std::string name = GetParam() == Interface::Vst2 ? "vst2" : "vst3";
  SavePicture(Screenshot(xid), (PictureFolder() + "/kelvane-editor-x11-" + name + ".png").c_str());
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errorsBefore);
}

TEST_P(RKelvaneEditorInX11Host, AnXTestClickOnAnalyseArmsTheAnalysis)
{
  ASSERT_TRUE(Open());
  Service();
  RKelvaneAlignmentPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(panel->IsAnalysing());
  RControl* button = panel->analyseButton;
  POINT p{button->windowX + button->width / 2, button->windowY + button->height / 2};
  ClientToScreen(Handle(), &p);
  ClickAt(p.x, p.y);
  EXPECT_TRUE(ServiceUntil([&] { return panel->IsAnalysing(); }));
  // The host closing the editor ends the analysis at its next poll.
  Close();
  RWin32TestDriver::AdvanceClock(RKelvaneAudioEffectPlugin::AnalysisPollMilliseconds);
  Service();
  EXPECT_FALSE(panel->IsAnalysing());
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errorsBefore);
}

struct TypedSetting
{
  int32_t index;
  const char32_t* typed;  // keysyms, Return last
  double expected;        // the parameter's value afterwards
};

TEST_P(RKelvaneEditorInX11Host, TypingIntoTheTextEntryOfAValueButtonSetsItsParameter)
{
  const TypedSetting cases[] = {
      {RKelvaneAudioEffectPlugin::DelayParameter, U"-7\xFF0D", -7.0},
      {RKelvaneAudioEffectPlugin::MaxDelayParameter, U"25\xFF0D", 0.025},
  };
  ASSERT_TRUE(Open());
  Service();
  RKelvaneAlignmentPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  for (const TypedSetting& c : cases)
  {
    RParameterDescription& description = product->parameters[c.index];
    RControl* button = panel->settings[c.index];
    ASSERT_NE(button, nullptr) << c.index;
    // A double click on the button, a while after the last action (past the moment after the
    // last entry closed in which clicks are dropped), opens the text entry in a window of its own.
    RWin32TestDriver::AdvanceClock(1000);
    POINT p{button->windowX + button->width / 2, button->windowY + button->height / 2};
    ClientToScreen(Handle(), &p);
    ClickAt(p.x, p.y);
    x11test::FakeButton(host, 1);
    uint32_t entry = 0;
    ASSERT_TRUE(ServiceUntil([&] { return (entry = ShownTopLevel()) != 0; })) << c.index;
    // A click on its edge gives it the keyboard, as a window manager would.
    const RECT placed = Geometry(entry);
    ClickAt(placed.left + 2, placed.top + 2);
    Service();
    ASSERT_TRUE(x11test::FakeType(host, c.typed)) << c.index;
    EXPECT_TRUE(ServiceUntil([&] { return ShownTopLevel() == 0; })) << c.index;
    const double value = description.kind == RParameterDescription::Integer ? description.data.integer.current
                                                                             : description.data.real.current;
    EXPECT_NEAR(value, c.expected, 1e-9) << c.index;
  }
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errorsBefore);
}

// Posts a call that the host's next idle call runs, as the handler of a click in the editor
// runs there.
class RPostedCall : public REventTarget
{
public:
  ~RPostedCall() override
  {
    if (poster != nullptr)
      poster->OnNotify.RemoveHandlersOf(this);
  }
  void Post(RControl* on, std::function<void()> what)
  {
    poster = on;
    call = std::move(what);
    poster->OnNotify.AddHandler(this, &RPostedCall::OnNotify);
    poster->PostNotify();
  }

private:
  int32_t OnNotify(ROnNotifyParams*)
  {
    poster->OnNotify.RemoveHandlersOf(this);
    poster = nullptr;
    const std::function<void()> run = std::move(call);
    run();
    return 0;
  }
  RControl* poster = nullptr;
  std::function<void()> call;
};

// The host's loop as a host runs it while one of the editor's windows waits on the user:
// only its own calls into the plug-in, each of them timed.
class RKelvaneModalWindowsInX11Host : public RKelvaneEditorInX11Host
{
protected:
  void HostTurn()
  {
    if (RX11Presenter* presenter = RX11SharedPresenter::Current())
      presenter->Sync(10000);
    const Clock::time_point start = Clock::now();
    if (effect != nullptr)
      Dispatch(effEditIdle);
    if (frame != nullptr)
      frame->Run();
    longestTurn = std::max(longestTurn, Clock::now() - start);
    ++turns;
  }
  template <typename Done>
  bool HostUntil(Done done)
  {
    return x11test::ServiceUntil(host, [&] { HostTurn(); }, done);
  }
  // The newest shown window of ours other than the editor, and its X window.
  RControl* NewestShown()
  {
    RWindows* windows = RWindows::Get();
    for (int32_t i = windows->windowList.GetCount() - 1; i >= 0; --i)
    {
      RControl* top = windows->windowList[i];
      if (top != dynamic_cast<RControl*>(plugin->editor) && IsWindowVisible(HandleOf(top)))
        return top;
    }
    return nullptr;
  }
  uint32_t XOf(RControl* top)
  {
    RX11Presenter* presenter = RX11SharedPresenter::Current();
    return presenter != nullptr && top != nullptr ? presenter->XWindowOf(HandleOf(top)) : 0;
  }
  bool Mapped(uint32_t xid)
  {
    auto* a = xcb_get_window_attributes_reply(host, xcb_get_window_attributes(host, xid), nullptr);
    const bool viewable = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return viewable;
  }
  // Waits for a new window of ours on the display, then a few host turns with it up.
  RControl* AwaitMapped(RControl* before)
  {
    RControl* shown = nullptr;
    if (!HostUntil([&] {
          shown = NewestShown();
          return shown != nullptr && shown != before && Mapped(XOf(shown));
        }))
      return nullptr;
    longestTurn = Clock::duration::zero();
    turns = 0;
    for (int32_t i = 0; i < 5; ++i)
      HostTurn();
    return shown;
  }
  // The same, then gives it the keyboard with a click on its text, as a window manager would.
  RControl* AwaitWindow(RControl* before)
  {
    RControl* shown = AwaitMapped(before);
    if (shown == nullptr)
      return nullptr;
    ClickOn(shown, "Info");
    for (int32_t i = 0; i < 5; ++i)
    {
      x11test::Sync(host);
      HostTurn();
    }
    return shown;
  }
  void ClickOn(RControl* top, const char* name)
  {
    RControl* target = FindNamed(top, name);
    ASSERT_NE(target, nullptr) << name;
    // Where the user sees it: laid out inside its window.
    ASSERT_TRUE(HostUntil([&] {
      return target->windowX >= 0 && target->windowY >= 0 && target->windowX + target->width <= top->width &&
             target->windowY + target->height <= top->height;
    })) << name << " at " << target->windowX << "," << target->windowY << " in " << top->width << "x" << top->height;
    const RECT placed = Geometry(XOf(top));
    ClickAt(placed.left + target->windowX + target->width / 2, placed.top + target->windowY + target->height / 2);
  }
  // While the window was up the host's calls came back, the call that opened it waiting. A call
  // that waited on the user would never come back; the bound only catches that, the longest call
  // goes into the test's record (a few milliseconds; painting under load makes it vary).
  void ExpectHostLoopTurned(const char* what)
  {
    EXPECT_GE(turns, 5) << what;
    const int64_t longest = std::chrono::duration_cast<std::chrono::milliseconds>(longestTurn).count();
    RecordProperty(std::string("longest_host_call_ms ") + what, std::to_string(longest));
    EXPECT_LT(longest, 1000) << what;
    EXPECT_EQ(plugin->editorCalls.WaitingCount(), 1u) << what;
  }
  RControl* Editor() { return dynamic_cast<RControl*>(plugin->editor); }
  // The instance's Settings window over its editor, as the help menu's command opens it.
  static RControl* ShowSettings(ROstrevoAudioEffectPlugin& instance, RControl* editor)
  {
    auto* settings = new ROstrevoAudioEffectPlugin::SettingsWindow(instance);
    delete instance.settingsWindow;
    instance.settingsWindow = settings;
    settings->ShowModeless(editor);
    return settings;
  }
  // The next case starts afresh: no answer yet, and past the moment after the last window
  // closed in which clicks are dropped.
  void StartCase()
  {
    answer.clear();
    RWin32TestDriver::AdvanceClock(200);
  }
  // The editor asks its question, or for a text that starts as initial, from a posted call.
  void PostQuestion()
  {
    opener.Post(Editor(), [this] {
      answer = AskQuestion(RSharedContentData(RString("Replace the preset?"), 24), Editor(), true) ? "yes" : "no";
    });
  }
  void PostTextEntry(const char* initial)
  {
    opener.Post(Editor(), [this, initial] {
      RString text = RString::FromText(initial);
      const bool entered =
        AskText(RSharedContentData(RString("Name of the new preset:"), 24), text, true, Editor(), RString("New preset"));
      answer = entered ? "entered " + Utf8(text) : "none";
    });
  }

  Clock::duration longestTurn{};
  int32_t turns = 0;
  std::string answer;  // what the code that opened the window saw, once it went on
  RPostedCall opener;
};

enum class Reply
{
  Return,
  Escape,
  ClickCancel,
  TypeThenReturn,
};

struct ModalCase
{
  const char* name;
  bool textEntry;
  Reply reply;
  const char* answer;
};

TEST_P(RKelvaneModalWindowsInX11Host, AQuestionAndATextEntryLeaveTheHostLoopTurningAndTakeTheUsersAnswer)
{
  const ModalCase cases[] = {
      {"question, Return", false, Reply::Return, "yes"},
      {"question, No clicked", false, Reply::ClickCancel, "no"},
      {"text entry, typed", true, Reply::TypeThenReturn, "entered Mix"},
      {"text entry, Escape", true, Reply::Escape, "none"},
      {"text entry, Cancel clicked", true, Reply::ClickCancel, "none"},
  };
  ASSERT_TRUE(Open());
  Service();
  for (const ModalCase& c : cases)
  {
    StartCase();
    if (c.textEntry)
      PostTextEntry("");
    else
      PostQuestion();
    RControl* shown = AwaitWindow(nullptr);
    ASSERT_NE(shown, nullptr) << c.name;
    ExpectHostLoopTurned(c.name);
    EXPECT_EQ(answer, "") << c.name;
    if (c.reply == Reply::Return)
      ASSERT_TRUE(x11test::FakeType(host, U"\xFF0D")) << c.name;
    else if (c.reply == Reply::Escape)
      ASSERT_TRUE(x11test::FakeType(host, U"\xFF1B")) << c.name;
    else if (c.reply == Reply::TypeThenReturn)
      ASSERT_TRUE(x11test::FakeType(host, U"Mix\xFF0D")) << c.name;
    else
      ClickOn(shown, c.textEntry ? "Cancel" : "Button2");
    EXPECT_TRUE(HostUntil([&] { return !answer.empty(); })) << c.name;
    EXPECT_EQ(answer, c.answer) << c.name;
    EXPECT_EQ(plugin->editorCalls.WaitingCount(), 0u) << c.name;
    EXPECT_EQ(NewestShown(), nullptr) << c.name;
  }
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errorsBefore);
}

TEST_P(RKelvaneModalWindowsInX11Host, TheTimeOutMessageOfAnAnalysisLeavesTheHostLoopTurningAndEndsTheAnalysisWhenAnswered)
{
  ASSERT_TRUE(Open());
  Service();
  RKelvaneAlignmentPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  RControl* button = panel->analyseButton;
  POINT p{button->windowX + button->width / 2, button->windowY + button->height / 2};
  ClientToScreen(Handle(), &p);
  ClickAt(p.x, p.y);
  ASSERT_TRUE(HostUntil([&] { return panel->IsAnalysing(); }));
  RControl* progress = panel->progress;
  // The transport stays stopped: every poll comes due, and the last one shows the message.
  for (int32_t i = 0; i <= RKelvaneAudioEffectPlugin::AnalysisPollCount && panel->progress != nullptr &&
                      NewestShown() == progress;
       ++i)
  {
    RWin32TestDriver::AdvanceClock(RKelvaneAudioEffectPlugin::AnalysisPollMilliseconds);
    HostTurn();
  }
  RControl* message = AwaitWindow(progress);
  ASSERT_NE(message, nullptr);
  ExpectHostLoopTurned("time-out message");
  RControl* info = FindNamed(message, "Info");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Utf8(static_cast<RControlContent*>(info)->GetContent()->text),
            "Analysis has not been done. Please ensure you activate playback first.");
  // The wait is over: its window went before the message showed.
  EXPECT_FALSE(panel->IsAnalysing());
  const std::string name = GetParam() == Interface::Vst2 ? "vst2" : "vst3";
  SavePicture(Screenshot(XOf(message)), (PictureFolder() + "/kelvane-timeout-message-x11-" + name + ".png").c_str());
  // Past the moment after the wait window closed in which clicks are dropped.
  RWin32TestDriver::AdvanceClock(200);
  ClickOn(message, "Button");
  // The command goes on where it showed the message and ends; the message goes.
  EXPECT_TRUE(HostUntil([&] { return NewestShown() == nullptr && plugin->editorCalls.WaitingCount() == 0u; }));
  EXPECT_EQ(plugin->editorCalls.WaitingCount(), 0u);
  EXPECT_EQ(NewestShown(), nullptr);
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errorsBefore);
}

TEST_P(RKelvaneModalWindowsInX11Host, AHostThatClosesTheEditorClosesItsQuestionAndTheCallGoesOnAsDismissed)
{
  ASSERT_TRUE(Open());
  Service();
  Close();
  const int32_t windows = RWin32TestDriver::WindowCount();
  ASSERT_TRUE(Open());
  Service();
  PostQuestion();
  RControl* shown = AwaitWindow(nullptr);
  ASSERT_NE(shown, nullptr);
  const uint32_t xid = XOf(shown);
  Close();
  EXPECT_EQ(answer, "no");
  EXPECT_EQ(plugin->editorCalls.WaitingCount(), 0u);
  Service();
  EXPECT_EQ(RWin32TestDriver::WindowCount(), windows);
  EXPECT_FALSE(Mapped(xid));
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errorsBefore);
}

TEST_P(RKelvaneModalWindowsInX11Host, TheWindowManagersCloseRequestClosesEachWindowAsItsCloseButtonDoes)
{
  enum class Kind
  {
    Settings,
    Presets,
    Information,
    HelpViewer,
    Question,
    TextEntry,
  };
  struct Case
  {
    const char* name;
    Kind kind;
    const char* answer;  // what the code that opened a modal window saw
  };
  const Case cases[] = {
    {"settings", Kind::Settings, ""},
    {"presets", Kind::Presets, ""},
    {"information", Kind::Information, "closed"},
    {"help viewer", Kind::HelpViewer, "closed"},
    {"question", Kind::Question, "no"},
    {"text entry", Kind::TextEntry, "none"},
  };
  ASSERT_TRUE(Open());
  Service();
  for (const Case& c : cases)
  {
    StartCase();
    switch (c.kind)
    {
    case Kind::Settings:
      ShowSettings(*plugin, Editor());
      break;
    case Kind::Presets:
      plugin->presetManager.ShowPresetWindow(Editor());
      break;
    case Kind::Information:
      opener.Post(Editor(), [this] {
        ShowInformationMessage(RSharedContentData(RString("Nothing new."), 24), Editor());
        answer = "closed";
      });
      break;
    case Kind::HelpViewer:
      opener.Post(Editor(), [this] {
        ShowHelpText(RSharedContentData(RString("What the editor does."), 24), Editor(), RString());
        answer = "closed";
      });
      break;
    case Kind::Question:
      PostQuestion();
      break;
    case Kind::TextEntry:
      PostTextEntry("Mix");
      break;
    }
    RControl* shown = AwaitMapped(nullptr);
    ASSERT_NE(shown, nullptr) << c.name;
    const uint32_t xid = XOf(shown);
    x11test::AskToClose(host, xid);
    EXPECT_TRUE(HostUntil([&] { return NewestShown() == nullptr && !Mapped(xid); })) << c.name;
    if (*c.answer)
    {
      EXPECT_TRUE(HostUntil([&] { return !answer.empty(); })) << c.name;
      EXPECT_EQ(answer, c.answer) << c.name;
      EXPECT_EQ(plugin->editorCalls.WaitingCount(), 0u) << c.name;
    }
  }
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errorsBefore);
}

// Press and release at the same moment, as XTest sends them: the menu opens every time, also
// the first, when the press gives the editor's X window the keyboard.
TEST_P(RKelvaneModalWindowsInX11Host, AZeroLengthClickOpensAMenuThatIsMappedEveryTime)
{
  ASSERT_TRUE(Open());
  Service();
  RKelvaneAlignmentPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  RControl* button = panel->settings[RKelvaneAudioEffectPlugin::AlgorithmParameter];
  ASSERT_NE(button, nullptr);
  for (int32_t i = 0; i < 4; ++i)
  {
    RWin32TestDriver::AdvanceClock(200);
    POINT p{button->windowX + button->width / 2, button->windowY + button->height / 2};
    ClientToScreen(Handle(), &p);
    ClickAt(p.x, p.y);
    RControl* menu = nullptr;
    ASSERT_TRUE(HostUntil([&] {
      menu = NewestShown();
      return menu != nullptr;
    })) << i;
    const uint32_t xid = XOf(menu);
    EXPECT_TRUE(HostUntil([&] { return Mapped(xid); })) << i;
    // A few turns more: the display's answer to the press's focus request leaves it open.
    for (int32_t turn = 0; turn < 5; ++turn)
      Service();
    EXPECT_TRUE(Mapped(xid)) << i;
    EXPECT_TRUE(IsWindowVisible(HandleOf(menu))) << i;
    x11test::FakeType(host, U"\xFF1B");
    EXPECT_TRUE(HostUntil([&] { return NewestShown() == nullptr; })) << i;
  }
}

// The far edge of what a window shows: the largest right and bottom of its controls in its own
// coordinates.
POINT FarEdge(RControl* control)
{
  POINT edge{0, 0};
  for (int32_t i = 0; i < control->GetChildCount(); ++i)
  {
    RControl* child = control->GetChild(i);
    if (!child->visible || child->captionControl)
      continue;
    edge.x = std::max<LONG>(edge.x, child->windowX + child->width);
    edge.y = std::max<LONG>(edge.y, child->windowY + child->height);
    const POINT inner = FarEdge(child);
    edge.x = std::max(edge.x, inner.x);
    edge.y = std::max(edge.y, inner.y);
  }
  return edge;
}

// At 150 % on a screen whose work area is 1600 x 1000 (a laptop's), the editor and its Settings
// window are too large for it: each fits the work area, as the display says, and the wheel over
// it brings what is outside into view, down to the lowest of the Settings window's options.
TEST_P(RKelvaneModalWindowsInX11Host, AtOneAndAHalfTheEditorAndItsSettingsFitTheWorkAreaAndScrollToTheRest)
{
  constexpr int32_t workWidth = 1600, workHeight = 1000;
  StopPlugin();
  SetWorkArea(workWidth, workHeight);
  StartPlugin(false, kSampleRate, 1.5);
  ASSERT_TRUE(Open());
  RWin32TestDriver::AdvanceClock(RPluginEditorWindow::TimerInterval);
  Service();
  RControl* editor = Editor();
  const uint32_t xid = EditorXid();
  ASSERT_NE(xid, 0u);
  const RECT shown = Geometry(xid);
  const int32_t width = shown.right - shown.left, height = shown.bottom - shown.top;
  // The size the host was given before it opened the editor is the size it opened at.
  EXPECT_EQ(std::make_pair(width, height), reported);
  EXPECT_LE(width, workWidth);
  EXPECT_LE(height, workHeight);
  EXPECT_GT(editor->minWidth, width);
  if (view != nullptr)
  {
    // Nor does the host make its window larger for the editor's minimal size.
    ViewRect asked{0, 0, 100, 100};
    EXPECT_EQ(view->checkSizeConstraint(&asked), kResultTrue);
    EXPECT_EQ(asked.getWidth(), width);
    EXPECT_EQ(asked.getHeight(), height);
  }
  const std::string name = GetParam() == Interface::Vst2 ? "vst2" : "vst3";
  SavePicture(Screenshot(xid), (PictureFolder() + "/kelvane-editor-x11-150-" + name + ".png").c_str());
  // Only its width is short: the wheel scrolls it sideways, to the right end of its contents.
  // Over its title, where no control takes the wheel itself, once a click made it active.
  POINT middle{width / 2, 10};
  ClientToScreen(Handle(), &middle);
  ClickAt(middle.x, middle.y);
  Service();
  ASSERT_GT(FarEdge(editor).x, width);
  for (int32_t turn = 0; turn < 40 && FarEdge(editor).x > width; ++turn)
  {
    x11test::FakeButton(host, 5);
    Service();
  }
  EXPECT_LE(FarEdge(editor).x, width);
  EXPECT_GT(FarEdge(editor).x, width - 40);
  ExpectShownAsDrawn(width, height);
  SavePicture(Screenshot(xid), (PictureFolder() + "/kelvane-editor-x11-150-" + name + "-scrolled.png").c_str());

  // As the help menu's command opens it.
  auto* settings = new ROstrevoAudioEffectPlugin::SettingsWindow(*plugin);
  delete plugin->settingsWindow;
  plugin->settingsWindow = settings;
  settings->ShowModeless(Editor());
  ASSERT_EQ(AwaitMapped(nullptr), settings);
  const uint32_t settingsXid = XOf(settings);
  const RECT placed = x11test::RootRect(host, screen->root, settingsXid);
  EXPECT_GE(placed.top, 0);
  EXPECT_LE(placed.bottom, workHeight);
  EXPECT_LE(placed.right - placed.left, workWidth);
  EXPECT_GT(settings->minHeight, placed.bottom - placed.top);
  RControl* extreme = settings->protectionBoxes[4];
  ASSERT_NE(extreme, nullptr);
  EXPECT_GT(extreme->windowY + extreme->height, settings->height);
  x11test::FakeMove(host, screen->root, (placed.left + placed.right) / 2, (placed.top + placed.bottom) / 2);
  for (int32_t turn = 0; turn < 40 && extreme->windowY + extreme->height > settings->height; ++turn)
  {
    x11test::FakeButton(host, 5);
    for (int32_t i = 0; i < 3; ++i)
    {
      x11test::Sync(host);
      HostTurn();
    }
  }
  ASSERT_LE(extreme->windowY + extreme->height, settings->height);
  SavePicture(Screenshot(settingsXid), (PictureFolder() + "/kelvane-settings-x11-150-" + name + ".png").c_str());
  // Reached, the lowest option takes a click.
  RWin32TestDriver::AdvanceClock(200);
  ClickAt(placed.left + extreme->windowX + 40, placed.top + extreme->windowY + extreme->height / 2);
  EXPECT_TRUE(HostUntil([&] { return plugin->maxLFOBlockSize.load() == 1; }));
  settings->Close(2);
  EXPECT_TRUE(HostUntil([&] { return !Mapped(settingsXid); }));
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errorsBefore);
}

// A second track's instance beside the suite's, as a host has one per track: its editor opens
// in a window of that track's own, inside the track's top-level window, away from the first.
class RKelvaneEditorsOfTwoTracksInX11Host : public RKelvaneModalWindowsInX11Host
{
protected:
  static constexpr int32_t kSecondX = 420, kSecondY = 640;
  static constexpr int32_t kSecondWidth = 1500, kSecondHeight = 800;
  static constexpr int32_t kInnerX = 24, kInnerY = 56;

  void TearDown() override
  {
    if (current == this)
      CloseSecond();
    RKelvaneModalWindowsInX11Host::TearDown();
  }
  void OpenSecond()
  {
    secondTop = x11test::MakeHostWindow(host, screen, kSecondX, kSecondY, kSecondWidth, kSecondHeight);
    secondInner = x11test::MakeChildWindow(host, screen, secondTop, kInnerX, kInnerY, kSecondWidth - 2 * kInnerX,
                                           kSecondHeight - 2 * kInnerY);
    xcb_map_window(host, secondInner);
    xcb_map_window(host, secondTop);
    HostSync();
    second = new ROstrevoAudioEffectPlugin;
    second->Initialize(RString("RKelvane"), RString("Ostrevo"),
                       &RAudioEffectMultiPlugin<RKelvaneAudioEffectPlugin>::Entry, 450, 0);
    if (GetParam() == Interface::Vst2)
    {
      secondEffect = (new RAudioPluginVSTAdapter(&Vst2Host, second))->getAeffect();
      SecondDispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
      SecondDispatch(effSetBlockSize, 0, 512);
      SecondDispatch(effMainsChanged, 0, 1);
      ERect* rect = nullptr;
      ASSERT_EQ(SecondDispatch(effEditGetRect, 0, 0, &rect), 1);
      ASSERT_EQ(SecondDispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(secondInner))), 1);
    }
    else
    {
      secondAdapter = new RAudioPluginVST3Adapter(second);
      ASSERT_EQ(secondAdapter->initialize(&application), kResultOk);
      Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, 512, kSampleRate};
      ASSERT_EQ(secondAdapter->setupProcessing(setup), kResultOk);
      ASSERT_EQ(secondAdapter->setActive(1), kResultOk);
      secondView = secondAdapter->createView("editor");
      ASSERT_NE(secondView, nullptr);
      secondFrame = new RX11PlugFrame(nullptr);
      ViewRect size{};
      ASSERT_GE(secondView->setFrame(secondFrame), 0);
      ASSERT_EQ(secondView->getSize(&size), kResultTrue);
      ASSERT_EQ(secondView->attached(reinterpret_cast<void*>(uintptr_t(secondInner)), kPlatformTypeX11EmbedWindowID),
                kResultTrue);
    }
  }
  void CloseSecond()
  {
    if (secondEffect != nullptr)
    {
      SecondDispatch(effEditClose);
      SecondDispatch(effClose);
      secondEffect = nullptr;
    }
    if (secondView != nullptr)
    {
      secondView->removed();
      secondView->setFrame(nullptr);
      secondView->release();
      secondView = nullptr;
    }
    if (secondFrame != nullptr)
    {
      secondFrame->release();
      secondFrame = nullptr;
    }
    if (secondAdapter != nullptr)
    {
      secondAdapter->setActive(0);
      secondAdapter->terminate();
      secondAdapter->release();
      secondAdapter = nullptr;
    }
    if (secondTop != 0)
      xcb_destroy_window(host, secondTop);
    secondTop = 0;
  }
  VstIntPtr SecondDispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                           float opt = 0.0f)
  {
    return secondEffect->dispatcher(secondEffect, opcode, index, value, ptr, opt);
  }
  // A turn of the host's loop for both tracks.
  void BothTurn()
  {
    HostTurn();
    if (secondEffect != nullptr)
      SecondDispatch(effEditIdle);
    if (secondFrame != nullptr)
      secondFrame->Run();
  }
  template <typename Done>
  bool BothUntil(Done done)
  {
    return x11test::ServiceUntil(host, [&] { BothTurn(); }, done);
  }
  RControl* SecondEditor() { return dynamic_cast<RControl*>(second->editor); }
  // The newest shown window of ours other than the editors.
  RControl* NewestOtherShown()
  {
    RWindows* windows = RWindows::Get();
    for (int32_t i = windows->windowList.GetCount() - 1; i >= 0; --i)
    {
      RControl* top = windows->windowList[i];
      if (top != Editor() && top != SecondEditor() && IsWindowVisible(HandleOf(top)))
        return top;
    }
    return nullptr;
  }

  ROstrevoAudioEffectPlugin* second = nullptr;  // owned by its adapter
  AEffect* secondEffect = nullptr;
  RAudioPluginVST3Adapter* secondAdapter = nullptr;
  IPlugView* secondView = nullptr;
  RX11PlugFrame* secondFrame = nullptr;
  uint32_t secondTop = 0, secondInner = 0;
};

// Settings, Presets, a message, Analyse's wait and its time-out message opened from the second
// track's editor are that track's: transient for its top-level window and centred over it, not
// over the first track's.
TEST_P(RKelvaneEditorsOfTwoTracksInX11Host, AWindowOpenedFromAnEditorIsTransientForItsTopLevelAndCentredOverIt)
{
  enum class Kind
  {
    Settings,
    Presets,
    Message,
    AnalysisWait,
    AnalysisTimeOut,
  };
  struct Case
  {
    const char* name;
    Kind kind;
  };
  const Case cases[] = {
      {"settings", Kind::Settings},
      {"presets", Kind::Presets},
      {"message", Kind::Message},
      {"analysis wait", Kind::AnalysisWait},
      {"analysis time-out message", Kind::AnalysisTimeOut},
  };
  ASSERT_TRUE(Open());
  OpenSecond();
  ASSERT_TRUE(BothUntil([&] {
    RX11Presenter* presenter = RX11SharedPresenter::Current();
    return presenter != nullptr && SecondEditor() != nullptr && Mapped(XOf(SecondEditor())) && Mapped(EditorXid());
  }));
  const RECT top = x11test::RootRect(host, screen->root, secondTop);
  for (const Case& c : cases)
  {
    StartCase();
    switch (c.kind)
    {
    case Kind::Settings:
      ShowSettings(*second, SecondEditor());
      break;
    case Kind::Presets:
      second->presetManager.ShowPresetWindow(SecondEditor());
      break;
    case Kind::Message:
      opener.Post(SecondEditor(), [this] {
        ShowInformationMessage(RSharedContentData(RString("Nothing new."), 24), SecondEditor());
        answer = "closed";
      });
      break;
    case Kind::AnalysisWait:
    {
      RControl* analyse = FindNamed(SecondEditor(), "Analyse");
      ASSERT_NE(analyse, nullptr);
      const RECT editor = x11test::RootRect(host, screen->root, XOf(SecondEditor()));
      ClickAt(editor.left + analyse->windowX + analyse->width / 2, editor.top + analyse->windowY + analyse->height / 2);
      break;
    }
    case Kind::AnalysisTimeOut:
    {
      // The wait goes on from the case before; the transport stays stopped: every poll comes
      // due, and the last one shows the message.
      RControl* progress = NewestOtherShown();
      ASSERT_NE(progress, nullptr) << c.name;
      for (int32_t i = 0; i <= RKelvaneAudioEffectPlugin::AnalysisPollCount && NewestOtherShown() == progress; ++i)
      {
        RWin32TestDriver::AdvanceClock(RKelvaneAudioEffectPlugin::AnalysisPollMilliseconds);
        BothTurn();
      }
      break;
    }
    }
    RControl* shown = nullptr;
    ASSERT_TRUE(BothUntil([&] {
      shown = NewestOtherShown();
      return shown != nullptr && Mapped(XOf(shown));
    })) << c.name;
    const uint32_t xid = XOf(shown);
    const RECT placed = x11test::RootRect(host, screen->root, xid);
    RecordProperty(std::string("placed ") + c.name,
                   std::to_string(placed.left) + "," + std::to_string(placed.top) + " transient for " +
                       std::to_string(x11test::PropertyWord(host, xid, XCB_ATOM_WM_TRANSIENT_FOR)));
    EXPECT_EQ(x11test::PropertyWord(host, xid, XCB_ATOM_WM_TRANSIENT_FOR), secondTop) << c.name;
    EXPECT_NEAR((placed.left + placed.right) / 2, (top.left + top.right) / 2, 2) << c.name;
    EXPECT_NEAR((placed.top + placed.bottom) / 2, (top.top + top.bottom) / 2, 2) << c.name;
    if (c.kind == Kind::AnalysisTimeOut)
    {
      RControl* info = FindNamed(shown, "Info");
      ASSERT_NE(info, nullptr) << c.name;
      EXPECT_EQ(Utf8(static_cast<RControlContent*>(info)->GetContent()->text),
                "Analysis has not been done. Please ensure you activate playback first.");
    }
    if (c.kind == Kind::Presets)
      SavePicture(x11test::Screenshot(host, screen->root), (PictureFolder() + "/kelvane-two-tracks-presets-x11-" +
                                                            (GetParam() == Interface::Vst2 ? "vst2" : "vst3") + ".png")
                                                               .c_str());
    if (c.kind == Kind::AnalysisWait)
      continue;
    x11test::AskToClose(host, xid);
    EXPECT_TRUE(BothUntil([&] { return NewestOtherShown() == nullptr; })) << c.name;
  }
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errorsBefore);
}

INSTANTIATE_TEST_SUITE_P(BothInterfaces, RKelvaneEditorsOfTwoTracksInX11Host,
                         ::testing::Values(Interface::Vst2, Interface::Vst3), InterfaceName);

// As a Linux host embeds an editor: the window it hands over is made at the root's corner, the
// editor opens in it, and only then the host puts it into a window of its top-level window, which
// it moves later. The Algorithm menu opens at the click on its box, where the server has it too,
// and a click on an item where the display shows it chooses that item; again after another move.
TEST_P(RKelvaneModalWindowsInX11Host, TheAlgorithmMenuOpensAtItsBoxInAHostsWindowInsideAMovedTopLevel)
{
  const uint32_t top = hostWindow;
  const uint32_t inner = x11test::MakeChildWindow(host, screen, screen->root, 0, 0, 1, 1);
  HostSync();
  hostWindow = inner;
  ASSERT_TRUE(Open());
  Service();
  x11test::PutIntoHostWindow(host, inner, top, 70, 50, 1700, 800);
  Service();
  RKelvaneAlignmentPanel* panel = Panel();
  ASSERT_NE(panel, nullptr);
  RControl* box = panel->settings[RKelvaneAudioEffectPlugin::AlgorithmParameter];
  ASSERT_NE(box, nullptr);
  const RParameterDescription& algorithm = product->parameters[RKelvaneAudioEffectPlugin::AlgorithmParameter];
  for (int32_t round = 0; round < 2; ++round)
  {
    const uint32_t moved[] = {uint32_t(230 + 150 * round), uint32_t(160 + 90 * round)};
    xcb_configure_window(host, top, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, moved);
    HostSync();
    Service();
    const RECT editor = x11test::RootRect(host, screen->root, EditorXid());
    const POINT click{editor.left + box->windowX + box->width / 2, editor.top + box->windowY + box->height / 2};
    RWin32TestDriver::AdvanceClock(200);
    ClickAt(click.x, click.y);
    RControl* menu = nullptr;
    ASSERT_TRUE(HostUntil([&] {
      menu = NewestShown();
      return menu != nullptr && Mapped(XOf(menu));
    })) << round;
    const RECT placed = x11test::RootRect(host, screen->root, XOf(menu));
    RECT server{};
    GetWindowRect(HandleOf(menu), &server);
    RecordProperty("menu " + std::to_string(round), std::to_string(placed.left) + "," + std::to_string(placed.top) +
                                                        " at click " + std::to_string(click.x) + "," +
                                                        std::to_string(click.y) + ", as the menu has it " +
                                                        std::to_string(menu->x) + "," + std::to_string(menu->y));
    EXPECT_EQ(placed.left, click.x) << round;
    EXPECT_EQ(placed.top, click.y) << round;
    EXPECT_EQ(server.left, placed.left) << round;
    EXPECT_EQ(server.top, placed.top) << round;
    EXPECT_EQ(menu->x, placed.left) << round;
    EXPECT_EQ(menu->y, placed.top) << round;
    // The editor too is where the display shows it, for what it places by itself.
    EXPECT_EQ(Editor()->x, editor.left) << round;
    EXPECT_EQ(Editor()->y, editor.top) << round;
    if (round == 0)
    {
      // The display shows the menu's items, not an empty window: its pixels hold text ink.
      EXPECT_TRUE(HostUntil([&] {
        const RWin32TestDriver::Image shown = x11test::Screenshot(host, XOf(menu), screen->root);
        std::set<uint32_t> colours(shown.pixels.begin(), shown.pixels.end());
        return colours.size() > 8;
      })) << "the menu stayed unpainted";
      const std::string name = GetParam() == Interface::Vst2 ? "vst2" : "vst3";
      SavePicture(x11test::Screenshot(host, top, screen->root),
                  (PictureFolder() + "/kelvane-algorithm-menu-in-moved-host-x11-" + name + ".png").c_str());
    }
    // The item that is not chosen now, clicked where the display shows it.
    auto* list = dynamic_cast<RMenu*>(menu);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 2);
    const int32_t before = algorithm.data.enumeration.current;
    const int32_t index = before == 0 ? 1 : 0;
    const RRectangle item = list->GetItemRect(index);
    RWin32TestDriver::AdvanceClock(200);
    ClickAt(placed.left + (item.x1 + item.x2) / 2, placed.top + (item.y1 + item.y2) / 2);
    EXPECT_TRUE(HostUntil([&] { return NewestShown() == nullptr; })) << round;
    EXPECT_EQ(list->GetChosenId(), index) << round;
    EXPECT_TRUE(HostUntil([&] { return algorithm.data.enumeration.current != before; })) << round;
  }
  Close();
  hostWindow = top;
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errorsBefore);
}

// The host hides its window (as a host does on its window's close request) or closes the editor
// while the Algorithm menu is open: the menu ends at once as cancelled, off the display, and does
// not come back with the editor, whose next menu chooses as ever. A dialog open on a hidden
// editor stays, transient for the editor's top-level window.
TEST_P(RKelvaneModalWindowsInX11Host, AHiddenOrClosedEditorCancelsItsOpenMenuAndKeepsItsDialog)
{
  enum class Ending
  {
    HostHidesItsWindow,
    HostClosesTheEditor,
  };
  struct Case
  {
    const char* name;
    Ending ending;
    bool dialog;  // Settings open, else the Algorithm menu
  };
  const Case cases[] = {
      {"menu, host hides its window", Ending::HostHidesItsWindow, false},
      {"menu, host closes the editor", Ending::HostClosesTheEditor, false},
      {"settings, host hides its window", Ending::HostHidesItsWindow, true},
  };
  const RParameterDescription& algorithm = product->parameters[RKelvaneAudioEffectPlugin::AlgorithmParameter];
  const auto openMenu = [&]() -> RMenu* {
    RControl* box = Panel()->settings[RKelvaneAudioEffectPlugin::AlgorithmParameter];
    // Long after the last click: no double click.
    RWin32TestDriver::AdvanceClock(1000);
    POINT p{box->windowX + box->width / 2, box->windowY + box->height / 2};
    ClientToScreen(Handle(), &p);
    ClickAt(p.x, p.y);
    RMenu* menu = nullptr;
    HostUntil([&] {
      menu = dynamic_cast<RMenu*>(NewestShown());
      return menu != nullptr && Mapped(XOf(menu));
    });
    return menu;
  };
  for (const Case& c : cases)
  {
    ASSERT_TRUE(Open()) << c.name;
    Service();
    RControl* opened = nullptr;
    if (c.dialog)
      opened = ShowSettings(*plugin, Editor());
    else
    {
      opened = openMenu();
    }
    ASSERT_NE(opened, nullptr) << c.name;
    ASSERT_TRUE(HostUntil([&] { return Mapped(XOf(opened)); })) << c.name;
    const uint32_t xid = XOf(opened);
    const int32_t before = algorithm.data.enumeration.current;
    const Clock::time_point ended = Clock::now();
    if (c.ending == Ending::HostHidesItsWindow)
    {
      xcb_unmap_window(host, hostWindow);
      HostSync();
    }
    else
    {
      Close();
    }
    if (c.dialog)
    {
      EXPECT_TRUE(HostUntil([&] { return !IsWindowVisible(Handle()); })) << c.name;
      for (int32_t i = 0; i < 5; ++i)
        HostTurn();
      EXPECT_TRUE(IsWindowVisible(HandleOf(opened))) << c.name;
      EXPECT_TRUE(Mapped(xid)) << c.name;
      EXPECT_EQ(x11test::PropertyWord(host, xid, XCB_ATOM_WM_TRANSIENT_FOR), hostWindow) << c.name;
    }
    else
    {
      EXPECT_TRUE(HostUntil([&] { return !IsWindowVisible(HandleOf(opened)) && !Mapped(xid); })) << c.name;
      RecordProperty(std::string("menu gone after ms, ") + c.name,
                     std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - ended).count()));
      EXPECT_EQ(static_cast<RMenu*>(opened)->GetChosenId(), -1) << c.name;
      EXPECT_FALSE(opened->shown) << c.name;
    }
    // The editor back.
    if (c.ending == Ending::HostHidesItsWindow)
    {
      xcb_map_window(host, hostWindow);
      HostSync();
    }
    else
    {
      ASSERT_TRUE(Open()) << c.name;
    }
    ASSERT_TRUE(HostUntil([&] { return Mapped(EditorXid()); })) << c.name;
    for (int32_t i = 0; i < 5; ++i)
      HostTurn();
    if (c.dialog)
    {
      EXPECT_TRUE(Mapped(xid)) << c.name;
      opened->Close(2);
      EXPECT_TRUE(HostUntil([&] { return NewestShown() == nullptr; })) << c.name;
    }
    else
    {
      // The menu stays closed, the algorithm as it was; the next menu chooses.
      EXPECT_FALSE(IsWindowVisible(HandleOf(opened))) << c.name;
      EXPECT_FALSE(Mapped(xid)) << c.name;
      EXPECT_EQ(algorithm.data.enumeration.current, before) << c.name;
      if (opened->shown)
      {
        opened->CloseWithOwnedWindows();
        HostUntil([&] { return NewestShown() == nullptr; });
      }
      RMenu* again = openMenu();
      ASSERT_NE(again, nullptr) << c.name;
      const int32_t index = before == 0 ? 1 : 0;
      const RRectangle item = again->GetItemRect(index);
      const RECT placed = x11test::RootRect(host, screen->root, XOf(again));
      RWin32TestDriver::AdvanceClock(200);
      ClickAt(placed.left + (item.x1 + item.x2) / 2, placed.top + (item.y1 + item.y2) / 2);
      EXPECT_TRUE(HostUntil([&] { return algorithm.data.enumeration.current != before; })) << c.name;
    }
    Close();
    Service();
  }
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errorsBefore);
}

INSTANTIATE_TEST_SUITE_P(BothInterfaces, RKelvaneModalWindowsInX11Host,
                         ::testing::Values(Interface::Vst2, Interface::Vst3), InterfaceName);

TEST_P(RKelvaneEditorInX11Host, ResizingThroughTheHostChangesTheXWindow)
{
  ASSERT_TRUE(Open());
  Service();
  const RAudioPluginEditorSize opened = plugin->editor->GetEditorSize();
  const int32_t width = opened.width + 120, height = opened.height + 80;
  if (GetParam() == Interface::Vst3)
  {
    // The host sizes its window and tells the view.
    SizeHostWindow(width, height);
    ViewRect rect{0, 0, width, height};
    view->onSize(&rect);
  }
  else
  {
    // The editor grows and asks the host, which sizes its window.
    plugin->editor->SetEditorSize(width, height);
    ASSERT_FALSE(sizeRequests.empty());
    EXPECT_EQ(sizeRequests.back(), std::make_pair(width, height));
  }
  EXPECT_TRUE(ServiceUntil([&] {
    RECT proxy{};
    GetWindowRect(GetParent(Handle()), &proxy);
    return proxy.right - proxy.left == width && proxy.bottom - proxy.top == height;
  }));
  Service();
  ExpectShownAsDrawn(width, height);
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errorsBefore);
}

// The work area narrows between the host's question for the size and the opening (the window
// manager's panel moved): the editor opens held to the new one and asks the host for that size.
TEST_P(RKelvaneEditorInX11Host, AnEditorOpenedOnANarrowerWorkAreaThanItWasSizedOnAsksTheHostForItsSize)
{
  StopPlugin();
  SetWorkArea(1600, 1000);
  StartPlugin(false, kSampleRate, 1.5);
  if (effect != nullptr)
  {
    ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->right - rect->left, 1600);
  }
  else
  {
    IPlugView* first = adapter->createView("editor");
    ASSERT_NE(first, nullptr);
    ViewRect size{};
    ASSERT_EQ(first->getSize(&size), kResultTrue);
    EXPECT_EQ(size.getWidth(), 1600);
    first->release();
  }
  SetWorkArea(1400, 1000);
  ASSERT_TRUE(Open());
  Service();
  const RECT shown = Geometry(EditorXid());
  EXPECT_EQ(shown.right - shown.left, 1400);
  const int32_t height = shown.bottom - shown.top;
  if (effect != nullptr)
  {
    ASSERT_FALSE(sizeRequests.empty());
    EXPECT_EQ(sizeRequests.back(), std::make_pair(1400, height));
  }
  else
  {
    ASSERT_FALSE(frame->resizes.empty());
    EXPECT_EQ(frame->resizes.back().getWidth(), 1400);
    EXPECT_EQ(frame->resizes.back().getHeight(), height);
  }
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errorsBefore);
}

TEST_P(RKelvaneEditorInX11Host, OpeningAndClosingAHundredTimesLeavesNoXErrorWindowOrLeak)
{
  ASSERT_TRUE(Open());
  Service();
  Close();
  Service();
  const int32_t windows = RWin32TestDriver::WindowCount();
  const int32_t timers = RWin32TestDriver::TimerCount();
  const int32_t gdiObjects = RWin32TestDriver::GdiObjectCount();
  const int32_t errors = RX11SharedPresenter::ErrorCount();
  for (int32_t i = 0; i < 100; ++i)
  {
    ASSERT_TRUE(Open()) << i;
    Idle();
    ASSERT_NE(EditorXid(), 0u) << i;
    Close();
    Idle();
    ASSERT_EQ(RX11SharedPresenter::Current(), nullptr) << i;
  }
  EXPECT_TRUE(HostChildren().empty());
  EXPECT_EQ(RWin32TestDriver::WindowCount(), windows);
  EXPECT_EQ(RWin32TestDriver::TimerCount(), timers);
  EXPECT_EQ(RWin32TestDriver::GdiObjectCount(), gdiObjects);
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errors);

  // A host that destroys its window before it closes the editor.
  ASSERT_TRUE(Open());
  Service();
  xcb_destroy_window(host, hostWindow);
  hostWindow = 0;
  HostSync();
  Close();
  Service();
  EXPECT_EQ(RX11SharedPresenter::Current(), nullptr);
  EXPECT_EQ(RX11SharedPresenter::ErrorCount(), errors);
  EXPECT_EQ(RWin32TestDriver::WindowCount(), windows);
}

TEST_P(RKelvaneEditorInX11Host, AWindowIdTheDisplayDoesNotKnowKeepsTheEditorInMemory)
{
  const uint32_t known = hostWindow;
  hostWindow = 0x3fffff0;
  ASSERT_TRUE(Open());
  Service();
  EXPECT_EQ(RX11SharedPresenter::Current(), nullptr);
  EXPECT_NE(GetParent(Handle()), nullptr);
  EXPECT_TRUE(IsWindowVisible(Handle()));
  Close();
  hostWindow = known;
}

TEST_P(RKelvaneEditorInX11Host, TheCommandLineHostsOwnWindowShowsTheHeadlessRendering)
{
  // The tool opens the built plug-in's editor in a top-level window of its own on this display.
  const std::filesystem::path build = std::filesystem::path(KELVANE_LIBRARY).parent_path();
  TempFolder folder("kelvane-host-picture");
  const std::filesystem::path picture = std::filesystem::path(folder.GetPath()) / "editor.ppm";
  const char* library = GetParam() == Interface::Vst2 ? "RKelvane.so" : "RKelvane.vst3";
  const ProgramResult result = RunProgram(build / "tools" / "kelvane-host" / "kelvane-host",
                                          "--plugin '" + (build / library).string() + "' --list --quiet --editor 10 "
                                          "--editor-picture '" + picture.string() + "'");
  ASSERT_EQ(result.status, 0) << result.output;
  ASSERT_NE(result.output.find("editor shown in X11 window"), std::string::npos) << result.output;
  const Image shown = x11test::ReadPpm(picture);
  ASSERT_FALSE(shown.pixels.empty());
  // The same editor drawn in memory here, as the shipped library draws it: its style, its preset
  // row, its timer come due as in the tool's rounds, and the tool's rate, which places the
  // curves' bins on the graph.
  StopPlugin();
  StartPlugin(true, kToolSampleRate);
  RInstallOstrevoPresetParts();
  hostWindow = 0x3fffff0;
  ASSERT_TRUE(Open());
  RWin32TestDriver::AdvanceClock(RPluginEditorWindow::TimerInterval);
  Service();
  ASSERT_EQ(RX11SharedPresenter::Current(), nullptr);
  const Image drawn = RWin32TestDriver::ReadWindow(Handle());
  const std::string name = GetParam() == Interface::Vst2 ? "vst2" : "vst3";
  SavePicture(shown, (PictureFolder() + "/kelvane-host-window-" + name + ".png").c_str());
  SavePicture(drawn, (PictureFolder() + "/kelvane-host-headless-" + name + ".png").c_str());
  EXPECT_EQ(Differences(drawn, shown), 0);
  Close();
  hostWindow = 0;
}

INSTANTIATE_TEST_SUITE_P(BothInterfaces, RKelvaneEditorInX11Host, ::testing::Values(Interface::Vst2, Interface::Vst3),
                         InterfaceName);
}  // namespace
