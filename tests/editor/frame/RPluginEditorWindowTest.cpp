// The plug-in's editor window in the window server, opened, sized, idled and closed through
// the VST 2 dispatcher as a host does it.

#include <string>

#include "editor/frame/RPluginEditorWindow.h"
#include "foundation/REventProcessor.h"
#include "platform/win32/RWin32Presenter.h"
#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"
#include "plugin/model/RAudioPluginEditor.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/win32/RWindowSystemMSWindows.h"

namespace
{
std::vector<std::pair<VstInt32, VstIntPtr>> hostResizes;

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
    editorMinimalWidth = 450;
  }
  ~WindowModel() override { DestroyEditor(); }
  void CreateEditorContents() override
  {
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
    RInstallPluginEditorSystem();
    hostResizes.clear();
    model = new WindowModel;
    effect = (new RAudioPluginVSTAdapter(&Host, model))->getAeffect();
  }
  void TearDown() override
  {
    if (effect != nullptr)
      Dispatch(effClose);
    RPluginEditorSystem::windowsExist = nullptr;
    RPluginEditorSystem::createWindows = nullptr;
    RPluginEditorSystem::createEditor = nullptr;
    RWindowSystemTest::TearDown();
  }
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
  {
    return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
  }
  RPluginEditorWindow* Editor() { return static_cast<RPluginEditorWindow*>(model->editor); }
  HWND Handle() { return RWindowSystemMSWindows::GetDescriptor(Editor())->hwnd; }

  WindowModel* model = nullptr;
  AEffect* effect = nullptr;
};

constexpr uintptr_t HostWindowId = 0x2e00011;

TEST_F(PluginEditorWindow, GetRectReportsTheLaidOutEditor)
{
  ERect* rect = nullptr;
  ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_GE(rect->right, 450);  // the editor's minimal client width
  EXPECT_GE(rect->bottom, 200);
  EXPECT_EQ(rect->right, Editor()->width);
  EXPECT_EQ(rect->bottom, Editor()->height);
  EXPECT_FALSE(IsWindowVisible(Handle()));
}

TEST_F(PluginEditorWindow, OpenEmbedsTheEditorIntoTheHostsWindowAndCloseTakesItOut)
{
  ASSERT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(HostWindowId)), 1);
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
  EXPECT_FALSE(IsWindow(proxy));
  EXPECT_EQ(GetParent(Handle()), nullptr);
  EXPECT_FALSE(IsWindowVisible(Handle()));
  EXPECT_FALSE(Editor()->timerRunning);
  EXPECT_FALSE(model->updateInEditorTimer);
}

TEST_F(PluginEditorWindow, IdleAndTheTimerRunTheUpdateAndTheQueuedEvents)
{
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
  event.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, nullptr});
  Dispatch(effEditIdle);
  EXPECT_TRUE(ran);
  EXPECT_EQ(model->updates, 1);

  // The 50 ms timer updates the model while the host shows the editor.
  RWin32TestDriver::AdvanceClock(RPluginEditorWindow::TimerInterval);
  Pump();
  EXPECT_EQ(model->updates, 2);
  Dispatch(effEditClose);
  RWin32TestDriver::AdvanceClock(5 * RPluginEditorWindow::TimerInterval);
  Pump();
  EXPECT_EQ(model->updates, 2);
}

TEST_F(PluginEditorWindow, AHundredOpensAndClosesLeaveNoWindowTimerOrThread)
{
  const int32_t windowsBefore = RWin32TestDriver::WindowCount();
  const int32_t timersBefore = RWin32TestDriver::TimerCount();
  for (int32_t i = 0; i < 100; ++i)
  {
    ERect* rect = nullptr;
    ASSERT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(HostWindowId + i)), 1);
    Dispatch(effEditIdle);
    Dispatch(effEditClose);
  }
  EXPECT_EQ(RWin32TestDriver::WindowCount(), windowsBefore + 1);  // the editor, kept for the next open
  EXPECT_EQ(RWin32TestDriver::TimerCount(), timersBefore);
  EXPECT_TRUE(model->updateThread.HasSystemThread());
  Dispatch(effClose);  // the host deletes the plug-in
  effect = nullptr;
  EXPECT_EQ(RWin32TestDriver::WindowCount(), windowsBefore);
  EXPECT_EQ(RWin32TestDriver::TimerCount(), timersBefore);
}

TEST_F(PluginEditorWindow, ASizeChangeOfTheEditorReachesTheHostOnlyWhileShown)
{
  ERect* rect = nullptr;
  Dispatch(effEditGetRect, 0, 0, &rect);
  Editor()->SetEditorSize(600, 400);
  Pump();
  EXPECT_TRUE(hostResizes.empty());
  Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(HostWindowId));
  Editor()->SetEditorSize(640, 420);
  Pump();
  ASSERT_FALSE(hostResizes.empty());
  EXPECT_EQ(hostResizes.back(), (std::pair<VstInt32, VstIntPtr>(640, 420)));
  EXPECT_EQ(Editor()->width, 640);
  EXPECT_EQ(Editor()->height, 420);
}

}  // namespace
