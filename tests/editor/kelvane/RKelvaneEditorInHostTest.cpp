// The alignment editor inside the plug-in's editor, opened and closed through the VST 2
// dispatcher as a host does it: the Analyse command and a host that closes the editor while it
// runs, repeated opening and closing, and pictures of the whole editor in the shipped style.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controls/button/RButton.h"
#include "dialogs/DialogTestSupport.h"
#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "editor/kelvane/KelvaneEditorHostSupport.h"
#include "editor/frame/RPluginEditorWindow.h"
#include "editor/kelvane/RKelvaneAlignmentPanel.h"
#include "foundation/REventProcessor.h"
#include "io/RXmlItem.h"
#include "plugin/RFakeEditor.h"
#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "styles/GeneratedStylesSupport.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/win32/RWindowSystemMSWindows.h"

namespace
{
VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
  return opcode == audioMasterVersion || opcode == audioMasterSizeWindow ? 2400 : 0;
}

class RKelvaneEditorInHost : public kelvaneeditor::RKelvaneEditorHostFixture
{
protected:
  void SetUp() override { Start(1.0); }
  // The window system in the shipped style at the scale, the editor parts and one instance.
  void Start(double scale) { RKelvaneEditorHostFixture::Start(scale, &Host, 48000.0f, 512); }
  void TearDown() override { Stop(); }
  RKelvaneAlignmentPanel* Open()
  {
    ERect* rect = nullptr;
    EXPECT_EQ(Dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(0x1c00003))), 1);
    Run();
    return dynamic_cast<RKelvaneAlignmentPanel*>(product->editorView.load());
  }
  HWND Handle() { return RWindowSystemMSWindows::GetDescriptor(dynamic_cast<RControl*>(plugin->editor))->hwnd; }
  void Click(RControl* control)
  {
    POINT p{control->windowX + control->width / 2, control->windowY + control->height / 2};
    ClientToScreen(Handle(), &p);
    RWin32TestDriver::Click(RWin32TestDriver::Left, p.x, p.y);
    Run();
  }
  void Tick()
  {
    RWin32TestDriver::AdvanceClock(RKelvaneAudioEffectPlugin::AnalysisPollMilliseconds);
    Run();
  }

};

TEST_F(RKelvaneEditorInHost, TheEditorShowsTheAlignmentPanelAndAHostThatClosesItEndsTheAnalysisWithoutATimer)
{
  RKelvaneAlignmentPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  // The parameter panel shows the settings when there is one; without one the panel does.
  EXPECT_EQ(panel->settings[0] != nullptr, plugin->parameterPanel == nullptr);
  const int32_t timersOpen = RWin32TestDriver::TimerCount();
  const int32_t windowsOpen = RWin32TestDriver::WindowCount();
  Click(panel->analyseButton);
  ASSERT_TRUE(panel->IsAnalysing());
  EXPECT_GT(RWin32TestDriver::TimerCount(), timersOpen);
  EXPECT_GT(RWin32TestDriver::WindowCount(), windowsOpen);

  Dispatch(effEditClose);
  Tick();
  EXPECT_FALSE(panel->IsAnalysing());
  // The editor's own timer stops with it, the poll's and the progress window's went too.
  EXPECT_LT(RWin32TestDriver::TimerCount(), timersOpen);
  EXPECT_LE(RWin32TestDriver::WindowCount(), windowsOpen);
  // The time-out would come within these: nothing shows up.
  const int32_t windowsClosed = RWin32TestDriver::WindowCount();
  for (int32_t i = 0; i < RKelvaneAudioEffectPlugin::AnalysisPollCount; ++i)
    Tick();
  EXPECT_EQ(RWin32TestDriver::WindowCount(), windowsClosed);

  // The host goes: the plug-in forgets the panel with its editor.
  Dispatch(effClose);
  effect = nullptr;
  Run();
  EXPECT_EQ(RWin32TestDriver::TimerCount(), 0);
}

TEST_F(RKelvaneEditorInHost, OpeningAndClosingTheEditorAHundredTimesLeavesNothingBehind)
{
  ASSERT_NE(Open(), nullptr);
  Dispatch(effEditClose);
  Run();
  const int32_t windows = RWin32TestDriver::WindowCount();
  const int32_t timers = RWin32TestDriver::TimerCount();
  for (int32_t i = 0; i < 100; ++i)
  {
    RKelvaneAlignmentPanel* panel = Open();
    ASSERT_NE(panel, nullptr) << i;
    product->ProcessUpdate();
    Dispatch(effEditClose);
    Run();
  }
  EXPECT_EQ(RWin32TestDriver::WindowCount(), windows);
  EXPECT_EQ(RWin32TestDriver::TimerCount(), timers);
}

TEST_F(RKelvaneEditorInHost, PicturesOfThePlugInEditorAtOneHundredAndOneHundredFiftyPercent)
{
  const struct
  {
    double scale;
    const char* file;
  } cases[] = {{1.0, "kelvane-plugin-editor-100.png"}, {1.5, "kelvane-plugin-editor-150.png"}};
  const std::string folder = std::filesystem::path(GeneratedStyles::Folder).parent_path().string();
  for (const auto& c : cases)
  {
    if (c.scale != 1.0)
    {
      Stop();
      Start(c.scale);
    }
    RKelvaneAlignmentPanel* panel = Open();
    ASSERT_NE(panel, nullptr) << c.file;
    product->requestedDelay = 392;
    product->invertPhase = true;
    product->UpdateLog();
    Run();
    RECT r{};
    GetWindowRect(Handle(), &r);
    EXPECT_GE(r.right - r.left, int32_t(450 * c.scale)) << c.file;
    // Each window system made anew gets the caption row, also one made where the last stood.
    EXPECT_NE(FindNamed(dynamic_cast<RControl*>(plugin->editor), "CaptionPanel"), nullptr) << c.file;
    SaveWindowPicture(Handle(), (folder + "/" + c.file).c_str());
    Dispatch(effEditClose);
    Run();
  }
}
}  // namespace
