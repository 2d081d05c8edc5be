// The alignment editor sized through the VST 3 view as hosts size it: a size below the minimal
// one is raised to it, a larger one gives the graph the room, and one view shows it at a time.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>

#include "editor/kelvane/KelvaneEditorHostSupport.h"
#include "editor/kelvane/RKelvaneAlignmentPanel.h"
#include "controls/value/RValueButton.h"
#include "graphs/RGraphEditor.h"
#include "plugin/RFakeEditor.h"
#include "plugin/host/vst3/RAudioPluginVST3Adapter.h"
#include "plugin/vst3/Vst3TestHost.h"
#include "tools/kelvane-host/Vst3PlugFrame.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/win32/RWindowSystemMSWindows.h"

namespace
{
using namespace Steinberg;

class RKelvaneEditorSize : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    std::string failure;
    looks = kelvaneeditor::SilverStyle(1.0, failure);
    ASSERT_EQ(failure, "");
    StartWindows(looks, nullptr);
    plugin = kelvaneeditor::InstallEditorAndMakePlugin();
    ASSERT_NE(plugin->product, nullptr);
    product = static_cast<RKelvaneAudioEffectPlugin*>(plugin->product);
    adapter = new RAudioPluginVST3Adapter(plugin);
    ASSERT_EQ(adapter->initialize(&host), kResultOk);
  }
  void TearDown() override
  {
    if (view != nullptr)
    {
      view->removed();
      view->setFrame(nullptr);
      view->release();
    }
    if (adapter != nullptr)
    {
      adapter->terminate();
      adapter->release();
    }
    kelvaneeditor::UninstallEditor();
    RWindowSystemTest::TearDown();
    RTexturedStyle::SetCaptionRow(nullptr);
  }
  void Open()
  {
    view = adapter->createView("editor");
    ASSERT_NE(view, nullptr);
    view->setFrame(&frame);
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultTrue);
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(0x1c00003)), kPlatformTypeX11EmbedWindowID),
              kResultTrue);
    Run();
  }
  void Run()
  {
    for (int32_t i = 0; i < 3; ++i)
    {
      Pump();
      frame.FireTimers();
    }
  }
  // The host's word: the constraint asked first, then the size set.
  void Size(int32_t width, int32_t height)
  {
    ViewRect wanted{0, 0, width, height};
    view->checkSizeConstraint(&wanted);
    ViewRect set{0, 0, width, height};
    view->onSize(&set);
    Run();
  }
  // The editor's refresh, which the automation update thread asks for, within a deadline.
  void RunUntilText(RValueButton* control, const std::string& text)
  {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Narrow(control->GetContent().GetText()) != text && std::chrono::steady_clock::now() < deadline)
    {
      Run();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  RControl* Editor() { return dynamic_cast<RControl*>(plugin->editor); }
  HWND Handle() { return RWindowSystemMSWindows::GetDescriptor(Editor())->hwnd; }
  RKelvaneAlignmentPanel* Panel() { return dynamic_cast<RKelvaneAlignmentPanel*>(product->editorView.load()); }
  // The rows below the graph up to the editor's bottom edge.
  int32_t BelowGraph()
  {
    RControl* graph = Panel()->graphEditor;
    return Editor()->height - (graph->windowY + graph->height);
  }
  static std::string Folder() { return std::filesystem::path(GeneratedStyles::Folder).parent_path().string(); }

  GeneratedStyles::ValuedStyle* looks = nullptr;
  ROstrevoAudioEffectPlugin* plugin = nullptr;
  RKelvaneAudioEffectPlugin* product = nullptr;
  RAudioPluginVST3Adapter* adapter = nullptr;
  IPlugView* view = nullptr;
  vst3test::HostApplication host;
  Vst3PlugFrame frame;
  editortest::IsolatedModule configuration;
};

TEST_F(RKelvaneEditorSize, ASizeBelowTheMinimalOneIsRaisedToIt)
{
  Open();
  const int32_t minWidth = Editor()->minWidth, minHeight = Editor()->minHeight;
  ASSERT_GT(minWidth, 800);
  ASSERT_GT(minHeight, 300);
  Size(800, 300);
  EXPECT_EQ(Editor()->width, minWidth);
  EXPECT_EQ(Editor()->height, minHeight);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultTrue);
  EXPECT_EQ(size.getWidth(), minWidth);
  EXPECT_EQ(size.getHeight(), minHeight);
  SaveWindowPicture(Handle(), (Folder() + "/kelvane-editor-size-below-minimal.png").c_str());
}

// Where the Delay setting's bar ends, as a fraction of its client width, on the client's top row:
// the first column that differs from the bar's first one.
double DelayBarEnd(RValueButton* delay, HWND window)
{
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(window);
  const RRectangle client = delay->clientRect;
  const int32_t y = delay->windowY + client.y1 + 1;
  const uint32_t bar = image.At(delay->windowX + client.x1, y);
  int32_t x = client.x1;
  while (x < client.x2 && image.At(delay->windowX + x + 1, y) == bar)
    ++x;
  return double(x - client.x1) / double(client.x2 - client.x1);
}

// The Delay setting (-32 ... 32 samples) fills its button to its value's place in that range, and
// its bar moves with its text: a value the host sets shows, both together, at the editor's next
// refresh, and a repaint for another reason in between keeps the bar with the text.
TEST_F(RKelvaneEditorSize, TheDelayBarStandsAtItsValuesPlaceInTheRange)
{
  Open();
  RValueButton* delay = Panel()->settings[RKelvaneAudioEffectPlugin::DelayParameter];
  ASSERT_NE(delay, nullptr);
  const double pixel = 1.5 / double(delay->clientRect.x2 - delay->clientRect.x1);
  EXPECT_EQ(Narrow(delay->GetContent().GetText()), "0 samples");
  EXPECT_NEAR(DelayBarEnd(delay, Handle()), 0.5, pixel);

  plugin->SetParameter(0, 41.0 / 64.0, 0);  // the host automates the Delay
  ASSERT_EQ(product->GetDelayParameter(), 9);
  delay->RControl::Invalidate();
  Pump();
  // Unless the refresh that the automation asks for has come meanwhile, the text still says 0.
  const std::string text = Narrow(delay->GetContent().GetText());
  const double shown = text == "9 samples" ? 41.0 / 64.0 : 0.5;
  EXPECT_TRUE(text == "0 samples" || text == "9 samples") << text;
  EXPECT_NEAR(DelayBarEnd(delay, Handle()), shown, pixel) << "the bar stands elsewhere than its text " << text;

  RunUntilText(delay, "9 samples");
  EXPECT_EQ(Narrow(delay->GetContent().GetText()), "9 samples");
  EXPECT_NEAR(DelayBarEnd(delay, Handle()), 41.0 / 64.0, pixel);
  SaveWindowPicture(Handle(), (Folder() + "/kelvane-editor-delay-9.png").c_str());

  plugin->SetParameter(0, 8.0 / 64.0, 0);
  RunUntilText(delay, "-24 samples");
  EXPECT_EQ(Narrow(delay->GetContent().GetText()), "-24 samples");
  EXPECT_NEAR(DelayBarEnd(delay, Handle()), 8.0 / 64.0, pixel);
}

TEST_F(RKelvaneEditorSize, TheGraphTakesTheRoomOfALargerEditor)
{
  Open();
  const int32_t graphHeight = Panel()->graphEditor->height, below = BelowGraph(), height = Editor()->height;
  Size(1500, 600);
  EXPECT_EQ(Editor()->width, 1500);
  EXPECT_EQ(Editor()->height, 600);
  // Every added row goes to the graph; the rows below it keep their height.
  EXPECT_EQ(BelowGraph(), below);
  EXPECT_EQ(Panel()->graphEditor->height, graphHeight + 600 - height);
  SaveWindowPicture(Handle(), (Folder() + "/kelvane-editor-size-1500x600.png").c_str());
}

TEST_F(RKelvaneEditorSize, ASecondViewWhileOneShowsTheEditorIsRefused)
{
  Open();
  EXPECT_EQ(adapter->createView("editor"), nullptr);
  EXPECT_EQ(adapter->currentView, view);
  // The first still shows the editor; once it is gone a new one may come.
  EXPECT_TRUE(IsWindowVisible(Handle()));
  view->removed();
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
  view = nullptr;
  Open();
  EXPECT_TRUE(IsWindowVisible(Handle()));
}
}  // namespace
