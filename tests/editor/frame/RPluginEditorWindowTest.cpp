// The plug-in's editor window in the window server, opened, sized, idled and closed through
// the VST 2 dispatcher as a host does it.

#include <filesystem>
#include <string>

#include "editor/frame/RPluginEditorWindow.h"
#include "foundation/REventProcessor.h"
#include "platform/win32/RWin32Presenter.h"
#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"
#include "plugin/host/vst3/RAudioPluginVST3Adapter.h"
#include "plugin/vst3/Vst3TestHost.h"
#include "tools/kelvane-host/Vst3PlugFrame.h"
#include "plugin/RFakeEditor.h"
#include "plugin/model/RAudioPluginEditor.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/win32/RWindowSystemMSWindows.h"

namespace
{
// Plays the host for a plug-in's editor window, first through the VST 2 dispatcher and then
// through a VST 3 view. Both fixtures install the editor system, wrap a WindowModel in an adapter
// and clear the system's static hooks afterwards. The editor window is made on first need,
// survives a close or a removed view, and goes when the model destroys it; the window counts below
// rest on that. Size requests to the VST 2 host are collected in hostResizes, which every test of
// that fixture starts with empty.
std::vector<std::pair<VstInt32, VstIntPtr>> hostResizes;

// For a size request the width comes in index and the height in value. The answer 2400 is the VST
// version for one opcode and merely a non-zero "accepted" for the other; other opcodes get 0.
VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float)
{
  if (opcode == audioMasterSizeWindow)
    hostResizes.emplace_back(index, value);
  return opcode == audioMasterVersion || opcode == audioMasterSizeWindow ? 2400 : 0;
}

// A model whose editor holds one control of 300 x 200; it counts its updates.
class WindowModel : public RAudioPlugin
{
public:
  WindowModel()
  {
    name = RString("WindowModel");
    // Wider than the 300 of the panel, so a reported width of at least 450 shows that this minimum
    // was applied and not just the contents measured.
    editorMinimalWidth = 450;
  }
  // The editor is destroyed while this class is still whole; from a base destructor, virtual calls
  // would no longer reach the overrides here.
  ~WindowModel() override { DestroyEditor(); }
  void CreateEditorContents() override
  {
    // The panel is created as a child of the editor and no pointer is kept; the key test finds it
    // again as children[0].
    auto* panel = new RLoggingControl(static_cast<RPluginEditorWindow*>(editor), "panel", 0, 0, 300, 200);
    panel->minWidth = 300;
    panel->minHeight = 200;
  }
  void ProcessUpdate() override { ++updates; }
  int32_t updates = 0;
};

class PluginEditorWindow : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    // Comes before the model and the adapter, as the editor is created through the hooks installed
    // here.
    RInstallPluginEditorSystem();
    hostResizes.clear();
    model = new WindowModel;
    effect = (new RAudioPluginVSTAdapter(&Host, model))->getAeffect();
  }
  void TearDown() override
  {
    // A test that has already sent effClose sets effect to null, because the plug-in is deleted by
    // then and a second close would use freed memory.
    if (effect != nullptr)
      Dispatch(effClose);
    // The hooks are cleared after effClose, since closing may still have an editor window to
    // destroy.
    RPluginEditorSystem::windowsExist = nullptr;
    RPluginEditorSystem::createWindows = nullptr;
    RPluginEditorSystem::createEditor = nullptr;
    RAudioPlugin::workAreaWidth = nullptr;
    RAudioPlugin::editorSize = nullptr;
    RAudioPlugin::redrawEditor = nullptr;
    RWindowSystemTest::TearDown();
  }
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
  {
    return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
  }
  RPluginEditorWindow* Editor() { return static_cast<RPluginEditorWindow*>(model->editor); }
  // Works only while an editor exists: after effEditGetRect or effEditOpen, and not between
  // DestroyEditor and the next of these.
  HWND Handle() { return RWindowSystemMSWindows::GetDescriptor(Editor())->hwnd; }

  editortest::IsolatedModule configuration;  // the stored default size goes to a home of its own
  WindowModel* model = nullptr;
  AEffect* effect = nullptr;
};

// A window id passed in a pointer parameter, not an address.
constexpr uintptr_t HostWindowId = 0x2e00011;

TEST_F(PluginEditorWindow, GetRectReportsTheLaidOutEditor)
{
  // The plug-in hands out the address of its own rectangle, hence the pointer to a pointer in the
  // call.
  ERect* rect = nullptr;
  ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_GE(rect->right, 450);  // the editor's minimal client width
  EXPECT_GE(rect->bottom, 200);
  EXPECT_EQ(rect->right, Editor()->width);
  EXPECT_EQ(rect->bottom, Editor()->height);
  // Asking for the size creates and lays out the editor but must not show it.
  EXPECT_FALSE(IsWindowVisible(Handle()));
}

TEST_F(PluginEditorWindow, OpenEmbedsTheEditorIntoTheHostsWindowAndCloseTakesItOut)
{
  ASSERT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(HostWindowId)), 1);
  // The proxy stands between the two sides: its foreign parent is the host's window, and the
  // editor is its child.
  const HWND proxy = Editor()->GetHostProxy();
  ASSERT_NE(proxy, nullptr);
  RWin32PresentedWindow parent;
  ASSERT_TRUE(RWin32DescribeWindow(proxy, parent));
  EXPECT_EQ(parent.foreign, HostWindowId);
  EXPECT_EQ(GetParent(Handle()), proxy);
  EXPECT_TRUE(IsWindowVisible(Handle()));
  EXPECT_TRUE(Editor()->timerRunning);
  EXPECT_TRUE(Editor()->embedded);

  Dispatch(effEditClose);
  // Closing destroys the proxy, while the editor's own window lives on without a parent, hidden
  // and with its timer stopped.
  EXPECT_FALSE(IsWindow(proxy));
  EXPECT_EQ(GetParent(Handle()), nullptr);
  EXPECT_FALSE(IsWindowVisible(Handle()));
  EXPECT_FALSE(Editor()->timerRunning);
  EXPECT_FALSE(model->updateInEditorTimer);
}

TEST_F(PluginEditorWindow, IdleAndTheTimerRunTheUpdateAndTheQueuedEvents)
{
  // The clock is fixed before the editor opens, so the timer starts at a known time and fires only
  // when a test advances it.
  RWin32TestDriver::SetVirtualClock(1000);
  Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(HostWindowId));
  bool ran = false;
  struct Target : REventTarget
  {
    bool* ran;
    int32_t Run(ROnNotifyParams*)
    {
      *ran = true;
      return 0;
    }
  } target;
  target.ran = &ran;
  REvent<ROnNotifyParams, RHandlerNoAdditionals> event;
  event.AddHandler(&target, &Target::Run);
  // Post only queues the event; the handler runs during the idle call, which also makes the first
  // update.
  event.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, nullptr});
  Dispatch(effEditIdle);
  EXPECT_TRUE(ran);
  EXPECT_EQ(model->updates, 1);

  // The 50 ms timer updates the model while the host shows the editor.
  RWin32TestDriver::AdvanceClock(RPluginEditorWindow::TimerInterval);
  Pump();
  EXPECT_EQ(model->updates, 2);
  Dispatch(effEditClose);
  // Five intervals would bring several updates if the timer had survived the close; the count
  // stays at 2.
  RWin32TestDriver::AdvanceClock(5 * RPluginEditorWindow::TimerInterval);
  Pump();
  EXPECT_EQ(model->updates, 2);
}

// The threads of this process.
int32_t ThreadCount()
{
  int32_t count = 0;
  // Linux lists one entry here for each thread of the process.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

TEST_F(PluginEditorWindow, AHundredOpensAndClosesLeaveNoWindowTimerOrThread)
{
  // The counts are taken before the first request for the editor, so its window and its update
  // thread show up as one more each.
  const int32_t threadsBefore = ThreadCount();
  const int32_t windowsBefore = RWin32TestDriver::WindowCount();
  const int32_t timersBefore = RWin32TestDriver::TimerCount();
  for (int32_t i = 0; i < 100; ++i)
  {
    ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    // Every round embeds the same editor under another parent id, HostWindowId + i.
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(HostWindowId + i)), 1);
    Dispatch(effEditIdle);
    Dispatch(effEditClose);
  }
  EXPECT_EQ(RWin32TestDriver::WindowCount(), windowsBefore + 1);  // the editor, kept for the next open
  EXPECT_EQ(RWin32TestDriver::TimerCount(), timersBefore);
  EXPECT_TRUE(model->updateThread.HasSystemThread());
  EXPECT_EQ(ThreadCount(), threadsBefore + 1);  // the editor updates' thread, one for all opens
  Dispatch(effClose);  // the host deletes the plug-in
  effect = nullptr;
  EXPECT_EQ(RWin32TestDriver::WindowCount(), windowsBefore);
  EXPECT_EQ(RWin32TestDriver::TimerCount(), timersBefore);
  EXPECT_EQ(ThreadCount(), threadsBefore);
}

TEST_F(PluginEditorWindow, HostKeysReachTheFocusedControl)
{
  ASSERT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(HostWindowId)), 1);
  Pump();
  auto* panel = static_cast<RLoggingControl*>(Editor()->children[0]);
  panel->SetFocus();
  // Opening and focusing may have logged events already; the counts below are for the two host
  // keys alone.
  panel->processed.clear();
  // The character travels in index and a virtual key in value. The "a" accounts for the character
  // and the key down, the left key for the key up.
  Dispatch(effEditKeyDown, 'a', 0, nullptr);
  Dispatch(effEditKeyUp, 0, VKEY_LEFT, nullptr);
  EXPECT_EQ(panel->Count(RSystemEvent::Character), 1);
  EXPECT_EQ(panel->Count(RSystemEvent::KeyDown), 1);
  EXPECT_EQ(panel->Count(RSystemEvent::KeyUp), 1);
}

TEST_F(PluginEditorWindow, TheSizeTheUserLeftIsTheNextEditorsDefault)
{
  ERect* rect = nullptr;
  Dispatch(effEditGetRect, 0, 0, &rect);
  Editor()->SetEditorSize(620, 410);
  model->StoreEditorSizeAsDefault();
  int32_t width = 0;
  int32_t height = 0;
  model->GetDefaultSize(width, height);
  EXPECT_EQ(width, 620);
  EXPECT_EQ(height, 410);
  // With the old editor gone, the 620 x 410 reported next can come only from the stored default.
  model->DestroyEditor();
  ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  EXPECT_EQ(rect->right, 620);
  EXPECT_EQ(rect->bottom, 410);
  model->ResetDefaultSize();
}

TEST_F(PluginEditorWindow, ASizeChangeOfTheEditorReachesTheHostOnlyWhileShown)
{
  ERect* rect = nullptr;
  Dispatch(effEditGetRect, 0, 0, &rect);
  Editor()->SetEditorSize(600, 400);
  // Pumping first gives a queued report the chance to arrive, so the empty list means that none
  // was sent.
  Pump();
  EXPECT_TRUE(hostResizes.empty());
  Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(HostWindowId));
  Editor()->SetEditorSize(640, 420);
  Pump();
  ASSERT_FALSE(hostResizes.empty());
  // Host stores index and value as a pair, so 640 x 420 arrives as (640, 420).
  EXPECT_EQ(hostResizes.back(), (std::pair<VstInt32, VstIntPtr>(640, 420)));
  EXPECT_EQ(Editor()->width, 640);
  EXPECT_EQ(Editor()->height, 420);
}


class PluginEditorView : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    RInstallPluginEditorSystem();
    model = new WindowModel;
    adapter = new RAudioPluginVST3Adapter(model);
    ASSERT_EQ(adapter->initialize(&host), Steinberg::kResultOk);
  }
  void TearDown() override
  {
    adapter->terminate();
    // release returns the references left: 0 means that neither a view nor a test still holds the
    // adapter.
    EXPECT_EQ(adapter->release(), 0u);
    // The frame's own reference is the one that remains; a view that had not let go of it would
    // make this 2.
    EXPECT_EQ(frame.ReferenceCount(), 1u);
    RPluginEditorSystem::windowsExist = nullptr;
    RPluginEditorSystem::createWindows = nullptr;
    RPluginEditorSystem::createEditor = nullptr;
    RWindowSystemTest::TearDown();
  }
  RPluginEditorWindow* Editor() { return static_cast<RPluginEditorWindow*>(model->editor); }
  HWND Handle() { return RWindowSystemMSWindows::GetDescriptor(Editor())->hwnd; }

  vst3test::HostApplication host;
  Vst3PlugFrame frame;
  WindowModel* model = nullptr;
  RAudioPluginVST3Adapter* adapter = nullptr;
};

TEST_F(PluginEditorView, AttachedSizedAndRemovedAsAHostDoes)
{
  using namespace Steinberg;
  IPlugView* view = adapter->createView("editor");
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  // Set before attached, because the view registers its timer with the frame's run loop.
  view->setFrame(&frame);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultTrue);
  EXPECT_GE(size.right, 450);
  EXPECT_GE(size.bottom, 200);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(HostWindowId), kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_TRUE(IsWindowVisible(Handle()));
  EXPECT_EQ(GetParent(Handle()), Editor()->GetHostProxy());

  // Too small a size is widened to the editor's minimal size; the host then sets it.
  ViewRect wanted{0, 0, 100, 50};
  EXPECT_EQ(view->checkSizeConstraint(&wanted), kResultTrue);
  EXPECT_EQ(wanted.right, Editor()->minWidth);
  EXPECT_EQ(wanted.bottom, Editor()->minHeight);
  ViewRect bigger{0, 0, 800, 500};
  // The constraint check only adjusts the rectangle it is given; it is onSize that resizes the
  // editor.
  view->onSize(&bigger);
  Pump();
  EXPECT_EQ(Editor()->width, 800);
  EXPECT_EQ(Editor()->height, 500);
  ASSERT_EQ(view->getSize(&size), kResultTrue);
  EXPECT_EQ(size.right, 800);

  // The host's run loop drives the editor's timer and the model's update.
  RWin32TestDriver::SetVirtualClock(0);
  const int32_t before = model->updates;
  // Both steps are needed: advancing the clock makes the timer due, and FireTimers stands for the
  // run loop that calls it.
  RWin32TestDriver::AdvanceClock(RPluginEditorWindow::TimerInterval);
  frame.FireTimers();
  EXPECT_GT(model->updates, before);

  view->removed();
  EXPECT_FALSE(IsWindowVisible(Handle()));
  EXPECT_TRUE(frame.timers.empty());
  // Makes the view give up the frame before its last reference goes; TearDown checks the frame's
  // count.
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
}

TEST_F(PluginEditorView, AHundredViewsLeaveNoWindowTimerOrReferenceBehind)
{
  using namespace Steinberg;
  const int32_t windowsBefore = RWin32TestDriver::WindowCount();
  const int32_t timersBefore = RWin32TestDriver::TimerCount();
  for (int32_t i = 0; i < 100; ++i)
  {
    // Each round has a new view but shares the model's one editor, so a hundred rounds add a
    // single window.
    IPlugView* view = adapter->createView("editor");
    view->setFrame(&frame);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultTrue);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(HostWindowId + i), kPlatformTypeX11EmbedWindowID), kResultTrue);
    frame.FireTimers();
    view->removed();
    view->setFrame(nullptr);
    ASSERT_EQ(view->release(), 0u);
  }
  EXPECT_TRUE(frame.timers.empty());
  EXPECT_EQ(RWin32TestDriver::WindowCount(), windowsBefore + 1);  // the editor, kept for the next view
  EXPECT_EQ(RWin32TestDriver::TimerCount(), timersBefore);
  // The views are gone by now, so the window still counted belongs to the model, and destroying
  // its editor brings the count back.
  model->DestroyEditor();
  EXPECT_EQ(RWin32TestDriver::WindowCount(), windowsBefore);
}
}  // namespace
