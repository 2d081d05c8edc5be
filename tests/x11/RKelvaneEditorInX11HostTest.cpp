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
  void StartPlugin(bool shippedThumbs = false, double sampleRate = kSampleRate)
  {
    std::string failure;
    looks = shippedThumbs ? static_cast<RStyle*>(kelvaneeditor::SilverStyle<RTexturedStyle>(1.0, failure))
                          : kelvaneeditor::SilverStyle(1.0, failure);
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
  static VstIntPtr Vst2Host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float)
  {
    if (opcode == audioMasterSizeWindow && current != nullptr)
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
      return Dispatch(effEditGetRect, 0, 0, &rect) == 1 &&
             Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(hostWindow))) == 1;
    }
    view = adapter->createView("editor");
    frame = new RX11PlugFrame(this);
    ViewRect size{};
    return view != nullptr && view->setFrame(frame) >= 0 && view->getSize(&size) == kResultTrue &&
           view->attached(reinterpret_cast<void*>(uintptr_t(hostWindow)), kPlatformTypeX11EmbedWindowID) == kResultTrue;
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
  int32_t errorsBefore = 0;
  editortest::IsolatedModule configuration;
};

tresult RX11PlugFrame::resizeView(IPlugView* resized, ViewRect* size)
{
  resizes.push_back(*size);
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
    {
      // As the help menu's command opens it.
      auto* settings = new ROstrevoAudioEffectPlugin::SettingsWindow(*plugin);
      delete plugin->settingsWindow;
      plugin->settingsWindow = settings;
      settings->ShowModeless(Editor());
      break;
    }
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
