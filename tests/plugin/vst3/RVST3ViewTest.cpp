// The VST 3 view over a stand-in editor control, driven through IPlugView as a host drives it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin/RFakeEditor.h"
#include "Vst3TestHost.h"
#include "plugin/host/vst3/RAudioPluginVST3Adapter.h"
#include "tools/kelvane-host/Vst3PlugFrame.h"

using namespace vst3test;
using namespace editortest;

namespace
{
// The host's window around the view; its resizeView can call back into the plug-in.
class Frame : public RVst3Object<IPlugFrame>
{
public:
  tresult resizeView(IPlugView* view, ViewRect* size) override
  {
    requests.push_back(*size);
    if (reenter != nullptr)
      nested = reenter->ChangeEditorSize(&nestedSize);
    return view->onSize(size) == kResultFalse ? kResultOk : kResultFalse;
  }
  std::vector<ViewRect> requests;
  RAudioPlugin* reenter = nullptr;
  RAudioPluginEditorSize nestedSize{1, 1};
  bool nested = false;
};

using LoopFrame = Vst3PlugFrame;

struct Plugin
{
  Plugin()
  {
    model = new EditorModel;
    adapter = new RAudioPluginVST3Adapter(model);
    EXPECT_EQ(adapter->initialize(&host), kResultOk);
  }
  ~Plugin()
  {
    adapter->terminate();
    EXPECT_EQ(adapter->release(), 0u);
  }
  IPlugView* View() { return adapter->createView("editor"); }
  HostApplication host;
  EditorModel* model;
  RAudioPluginVST3Adapter* adapter;
};

class VST3View : public ::testing::Test
{
protected:
  void SetUp() override { ResetEditorSystem(); }
  void TearDown() override { ResetEditorSystem(); }
  IsolatedModule module;
};

TEST_F(VST3View, OnlyTheNameEditorMakesAView)
{
  Plugin p;
  for (const char* name : {"Editor", "editor ", "", "view"})
    EXPECT_EQ(p.adapter->createView(name), nullptr) << name;
  EXPECT_EQ(p.adapter->createView(nullptr), nullptr);
  IPlugView* view = p.View();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(p.adapter->currentView, view);
  void* asView = nullptr;
  EXPECT_EQ(view->queryInterface(IPlugView::iid.bytes, &asView), kResultOk);
  EXPECT_EQ(asView, view);
  void* other = nullptr;
  EXPECT_EQ(view->queryInterface(IEditController::iid.bytes, &other), kNoInterface);
  EXPECT_EQ(view->release(), 1u);
  EXPECT_EQ(view->release(), 0u);  // deleted by the release that ends its count
  EXPECT_EQ(p.adapter->currentView, nullptr);
}

TEST_F(VST3View, OnlyTheX11EmbeddingIsSupported)
{
  Plugin p;
  IPlugView* view = p.View();
  EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
  for (const char* type : {"HWND", "NSView", "", "X11EmbedWindowId", "X11EmbedWindowID2"})
    EXPECT_EQ(view->isPlatformTypeSupported(type), kResultFalse) << type;
  EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
  view->release();
}

TEST_F(VST3View, AttachSizeAndRemoveAsAHostDoes)
{
  Plugin p;
  Frame frame;
  IPlugView* view = p.View();
  EXPECT_EQ(view->setFrame(&frame), kResultFalse);
  EXPECT_EQ(p.adapter->plugFrame, &frame);
  ViewRect size{};
  ASSERT_EQ(view->getSize(&size), kResultTrue);  // creates the editor
  EXPECT_EQ(size.right, 640);
  EXPECT_EQ(size.bottom, 480);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(0x3c00002)), kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_TRUE(p.model->Editor()->attached);
  EXPECT_TRUE(p.model->updateInEditorTimer);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "attach " + std::to_string(0x3c00002)), journal.end());

  ViewRect bigger{0, 0, 900, 700};
  EXPECT_EQ(view->onSize(&bigger), kResultFalse);
  EXPECT_EQ(p.model->Editor()->size.width, 900);
  EXPECT_EQ(view->canResize(), kResultTrue);
  EXPECT_EQ(view->onWheel(1.0f), kResultFalse);
  EXPECT_EQ(view->onFocus(true), kResultFalse);

  EXPECT_EQ(view->removed(), kResultOk);
  EXPECT_FALSE(p.model->Editor()->attached);
  EXPECT_FALSE(p.model->updateInEditorTimer);
  EXPECT_EQ(view->removed(), kResultOk);
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
  // A later view shows the same editor again.
  FakeEditor* editor = p.model->Editor();
  IPlugView* again = p.View();
  EXPECT_EQ(again->attached(reinterpret_cast<void*>(uintptr_t(5)), kPlatformTypeX11EmbedWindowID), kResultTrue);
  EXPECT_EQ(p.model->Editor(), editor);
  again->release();  // the host forgot removed: the release detaches
  EXPECT_FALSE(editor->attached);
}

TEST_F(VST3View, TheHostsRunLoopDrivesTheEditorWhileItIsAttached)
{
  Plugin p;
  LoopFrame frame;
  IPlugView* view = p.View();
  view->setFrame(&frame);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(7)), kPlatformTypeX11EmbedWindowID), kResultTrue);
  ASSERT_EQ(frame.timers.size(), 1u);
  EXPECT_EQ(frame.interval, 16u);
  FakeEditor* editor = p.model->Editor();
  frame.FireTimers();
  frame.FireTimers();
  EXPECT_EQ(editor->idles, 2);
  view->removed();
  EXPECT_TRUE(frame.timers.empty());  // no timer left behind
  // Attached and released without removed: the release unregisters it too.
  IPlugView* again = p.View();
  again->setFrame(&frame);
  again->attached(reinterpret_cast<void*>(uintptr_t(7)), kPlatformTypeX11EmbedWindowID);
  EXPECT_EQ(frame.timers.size(), 1u);
  again->release();
  EXPECT_TRUE(frame.timers.empty());
  view->release();
  EXPECT_EQ(frame.ReferenceCount(), 1u);
}

TEST_F(VST3View, AttachFailsWithoutAnEditor)
{
  Plugin p;
  p.model->windows = false;
  IPlugView* view = p.View();
  ViewRect size{};
  EXPECT_EQ(view->getSize(&size), kResultFalse);
  EXPECT_EQ(view->attached(reinterpret_cast<void*>(uintptr_t(5)), kPlatformTypeX11EmbedWindowID), kResultFalse);
  EXPECT_EQ(view->checkSizeConstraint(&size), kResultFalse);
  ViewRect any{0, 0, 10, 10};
  EXPECT_EQ(view->onSize(&any), kResultFalse);
  EXPECT_EQ(view->removed(), kResultFalse);
  EXPECT_FALSE(p.model->updateInEditorTimer);
  view->release();
}

TEST_F(VST3View, SizeConstraintWidensToTheMinimalSize)
{
  Plugin p;
  IPlugView* view = p.View();
  ViewRect size{};
  view->getSize(&size);
  struct Case
  {
    ViewRect in;
    ViewRect out;
  };
  const Case cases[] = {
      {{0, 0, 100, 100}, {0, 0, 450, 200}},
      {{10, 20, 700, 100}, {10, 20, 700, 220}},
      {{0, 0, 900, 900}, {0, 0, 900, 900}},
  };
  for (const Case& c : cases)
  {
    ViewRect rect = c.in;
    EXPECT_EQ(view->checkSizeConstraint(&rect), kResultTrue);
    EXPECT_EQ(rect.right, c.out.right);
    EXPECT_EQ(rect.bottom, c.out.bottom);
    EXPECT_EQ(rect.left, c.out.left);
    EXPECT_EQ(rect.top, c.out.top);
  }
  view->release();
}

TEST_F(VST3View, KeysGoThroughTheSameTranslation)
{
  Plugin p;
  IPlugView* view = p.View();
  ViewRect size{};
  view->getSize(&size);
  FakeEditor* editor = p.model->Editor();
  EXPECT_EQ(view->onKeyDown(0, 11, kShiftKey), kResultTrue);
  EXPECT_EQ(view->onKeyUp(u'8', 32, 0), kResultTrue);
  editor->takesKeys = false;
  EXPECT_EQ(view->onKeyDown(u'x', 0, 0), kResultFalse);
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {RAudioPlugin::REditor::KeyDown, 0x25}, {RAudioPlugin::REditor::KeyUp, 0x38},
      {RAudioPlugin::REditor::Character, 'x'}, {RAudioPlugin::REditor::KeyDown, 'X'}};
  EXPECT_EQ(editor->keys, expected);
  view->release();
}

TEST_F(VST3View, ResizeRequestsGoThroughTheFrameOnceEvenWhenTheHostCallsBack)
{
  Plugin p;
  Frame frame;
  IPlugView* view = p.View();
  const RAudioPluginEditorSize wanted{760, 540};
  EXPECT_FALSE(p.adapter->ChangeEditorSize(&wanted));  // no editor yet
  ViewRect size{};
  view->getSize(&size);
  EXPECT_FALSE(p.adapter->ChangeEditorSize(&wanted));  // no frame yet
  view->setFrame(&frame);
  frame.reenter = p.model;
  EXPECT_TRUE(p.adapter->ChangeEditorSize(&wanted));
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0].right, 760);
  EXPECT_EQ(frame.requests[0].bottom, 540);
  EXPECT_TRUE(frame.nested);  // the nested request is answered at once, without a second one
  EXPECT_EQ(p.model->Editor()->size.width, 760);
  EXPECT_FALSE(p.adapter->resizing);
  view->setFrame(nullptr);
  view->release();
}
}  // namespace
