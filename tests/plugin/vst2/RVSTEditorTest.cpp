// The VST 2 editor over a stand-in editor control, driven through the dispatcher as a host
// drives it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/RFakeEditor.h"
#include "plugin/host/vst2/RAudioPluginVSTAdapter.h"

using namespace editortest;

namespace
{
struct HostRecord
{
  std::vector<std::pair<VstInt32, VstIntPtr>> resizes;
  VstIntPtr resizeAnswer = 1;
};
// Global because the host callback has no context argument; SetUp replaces it so that no resize
// carries over between tests.
HostRecord host;

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float)
{
  if (opcode == audioMasterVersion)
    return 2400;
  // The width comes in index and the height in value. The request is recorded even if resizeAnswer
  // is set to refuse it.
  if (opcode == audioMasterSizeWindow)
  {
    host.resizes.emplace_back(index, value);
    return host.resizeAnswer;
  }
  return 0;
}

// Puts an adapter over a fresh model and talks to it through the AEffect alone. The destructor
// only sends effClose and deletes neither object itself. The effect is a local of the test body,
// so it closes before TearDown resets the editor system.
struct Effect
{
  Effect()
  {
    model = new EditorModel;
    effect = (new RAudioPluginVSTAdapter(&Host, model))->getAeffect();
  }
  ~Effect() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }
  VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0)
  {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  // Null when the dispatcher does not answer 1. Otherwise the pointer leads to the plug-in's own
  // rectangle, which a later call can overwrite.
  ERect* Rect()
  {
    ERect* rect = nullptr;
    return Dispatch(effEditGetRect, 0, 0, &rect) == 1 ? rect : nullptr;
  }
  EditorModel* model;
  AEffect* effect;
};

class VSTEditor : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ResetEditorSystem();
    host = HostRecord{};
  }
  void TearDown() override { ResetEditorSystem(); }
  // As a member it is built before SetUp and destroyed after TearDown, so it spans the whole life
  // of each effect.
  IsolatedModule module;
};

TEST_F(VSTEditor, TheEffectOffersAnEditor)
{
  Effect e;
  EXPECT_NE(e.effect->flags & effFlagsHasEditor, 0);
}

TEST_F(VSTEditor, GetRectBeforeOpenCreatesTheEditorAndReportsItsSize)
{
  struct Case
  {
    int32_t width, height;
    VstInt16 right, bottom;
  };
  // Width and height are treated separately, and one of 4 or less is reported as 0: 3 by 480 gives
  // right 0 and bottom 480, while a width of 5 comes through unchanged.
  const Case cases[] = {{640, 480, 640, 480}, {3, 480, 0, 480}, {4, 4, 0, 0}, {5, 300, 5, 300}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.width);
    Effect e;
    ASSERT_NE(e.Rect(), nullptr);  // creates and prepares the editor
    ASSERT_NE(e.model->Editor(), nullptr);
    EXPECT_TRUE(e.model->editorPrepared);
    // The size can be set only once the first Rect call has made the editor; the second call must
    // read it afresh and not repeat an earlier answer.
    e.model->Editor()->size = {c.width, c.height};
    ERect* rect = e.Rect();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->right, c.right);
    EXPECT_EQ(rect->bottom, c.bottom);
    EXPECT_EQ(e.Dispatch(effEditGetRect, 0, 0, nullptr), 0);
  }
}

TEST_F(VSTEditor, EveryEditorOfTheModuleSharesOneRectangle)
{
  Effect first;
  Effect second;
  // The pointer taken from the first effect ends up showing the second one's 800 by 600. A
  // rectangle must therefore be read before another editor is asked for its own.
  ERect* a = first.Rect();
  second.Rect();
  second.model->Editor()->size = {800, 600};
  ERect* b = second.Rect();
  ASSERT_EQ(a, b);
  EXPECT_EQ(a->right, 800);
  EXPECT_EQ(a->bottom, 600);
}

TEST_F(VSTEditor, OpenIdleCloseAndOpenAgainUseTheSameEditor)
{
  Effect e;
  const VstIntPtr window = 0x4a00007;
  ASSERT_EQ(e.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)), 1);
  FakeEditor* editor = e.model->Editor();
  EXPECT_TRUE(editor->attached);
  EXPECT_TRUE(e.model->updateInEditorTimer);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "attach " + std::to_string(window)), journal.end());

  // Idle has two duties, updating the model and running the window system's messages, and each
  // call does both once.
  e.Dispatch(effEditIdle);
  e.Dispatch(effEditIdle);
  EXPECT_EQ(e.model->updates, 2);
  EXPECT_EQ(editor->idles, 2);  // the window system's messages ran

  e.Dispatch(effEditClose);
  EXPECT_FALSE(editor->attached);
  EXPECT_FALSE(e.model->updateInEditorTimer);
  ASSERT_EQ(e.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(window)), 1);
  // Closing detaches the editor but keeps it, so opening again attaches the same object; the
  // single "made" entry shows that no second one was built.
  EXPECT_EQ(e.model->Editor(), editor);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "made"), 1);
}

TEST_F(VSTEditor, OpenFailsWithoutAWindowSystemOrAParentTheWindowsRefuse)
{
  {
    Effect e;
    // With no window system both open and the rectangle request fail, and the failure must not
    // stick: the same effect opens once windows are back.
    e.model->windows = false;
    EXPECT_EQ(e.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(VstIntPtr(1))), 0);
    EXPECT_EQ(e.Rect(), nullptr);
    EXPECT_FALSE(e.model->updateInEditorTimer);
    // The next request tries again.
    e.model->windows = true;
    EXPECT_EQ(e.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(VstIntPtr(1))), 1);
  }
  {
    Effect e;
    // The editor has to exist before it can be told to refuse its parent. A failed attach must
    // leave the timer flag off, or updates would wait for idle calls from an editor that never
    // opened.
    e.Rect();
    e.model->Editor()->acceptsParent = false;
    EXPECT_EQ(e.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(VstIntPtr(1))), 0);
    EXPECT_FALSE(e.model->updateInEditorTimer);
  }
}

TEST_F(VSTEditor, CloseWithoutAnEditorDoesNothing)
{
  Effect e;
  // Neither call may create an editor as a side effect, which the null pointer and the empty
  // journal confirm.
  e.Dispatch(effEditClose);
  e.Dispatch(effEditIdle);
  EXPECT_EQ(e.model->editor, nullptr);
  EXPECT_TRUE(journal.empty());
}

TEST_F(VSTEditor, KeysReachTheEditorAsTheTranslationSendsThem)
{
  Effect e;
  EXPECT_EQ(e.Dispatch(effEditKeyDown, 0, 11, nullptr, 0), 0);  // no editor yet
  e.Rect();
  FakeEditor* editor = e.model->Editor();
  editor->shift = true;
  // One key press with a character gives two events in order: 'a' with shift held arrives as the
  // character 'A', then as key down 0x41. The release below carries virtual key 11 and no
  // character, so it gives a single key up, 0x25.
  EXPECT_EQ(e.Dispatch(effEditKeyDown, 'a', 0, nullptr, 0), 1);
  EXPECT_EQ(e.Dispatch(effEditKeyUp, 0, 11, nullptr, 0), 1);
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {RAudioPlugin::REditor::Character, 'A'}, {RAudioPlugin::REditor::KeyDown, 0x41}, {RAudioPlugin::REditor::KeyUp, 0x25}};
  EXPECT_EQ(editor->keys, expected);
}

TEST_F(VSTEditor, TheEditorAsksTheHostToResizeOnlyWhileOpen)
{
  Effect e;
  const RAudioPluginEditorSize size{720, 500};
  // An editor that exists but is not attached must not bother the host: the change is refused and
  // no request goes out. After opening, 720 travels as index and 500 as value, and the editor
  // takes the new size.
  e.Rect();
  EXPECT_FALSE(e.model->ChangeEditorSize(&size));
  EXPECT_TRUE(host.resizes.empty());
  e.Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(VstIntPtr(9)));
  EXPECT_TRUE(e.model->ChangeEditorSize(&size));
  ASSERT_EQ(host.resizes.size(), 1u);
  EXPECT_EQ(host.resizes[0], (std::pair<VstInt32, VstIntPtr>(720, 500)));
  EXPECT_EQ(e.model->Editor()->size.width, 720);
}
}  // namespace
