// Editor management of the plug-in model and the key translation of the host interfaces,
// over a stand-in editor.

#include <gtest/gtest.h>

#include "plugin/RFakeEditor.h"
#include "plugin/RAudioPluginAdapter.h"

using namespace editortest;

namespace
{
// A host adapter that agrees to a resize or not.
class ResizeHost : public RAudioPluginAdapter
{
public:
  void SendAutomation(int32_t, double) override {}
  void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
  bool ChangeEditorSize(const RAudioPluginEditorSize* size) override
  {
    asked.push_back(*size);
    return agrees;
  }
  bool agrees = true;
  std::vector<RAudioPluginEditorSize> asked;
};

class AudioPluginEditor : public ::testing::Test
{
protected:
  void SetUp() override { ResetEditorSystem(); }
  void TearDown() override { ResetEditorSystem(); }
  IsolatedModule module;
};

TEST_F(AudioPluginEditor, CreationMakesTheWindowThenTheContentsOnce)
{
  EditorModel model;
  ASSERT_TRUE(model.CreateEditor());
  EXPECT_EQ(journal, (std::vector<std::string>{"windows", "made", "window", "contents"}));
  EXPECT_FALSE(model.editorPrepared);
  FakeEditor* first = model.Editor();
  EXPECT_EQ(first->GetPlugin(), &model);

  journal.clear();
  EXPECT_FALSE(model.CreateEditor());
  EXPECT_EQ(model.Editor(), first);
  EXPECT_TRUE(journal.empty());
}

TEST_F(AudioPluginEditor, WithoutAWindowSystemNoEditorIsMade)
{
  EditorModel model;
  model.windows = false;
  EXPECT_FALSE(model.CreateEditor());
  EXPECT_EQ(model.editor, nullptr);
  EXPECT_EQ(journal, (std::vector<std::string>{"windows"}));

  // A window system that exists already is not made again.
  journal.clear();
  RPluginEditorSystem::windowsExist = [] { return true; };
  EXPECT_TRUE(model.CreateEditor());
  EXPECT_EQ(journal.front(), "made");
}

TEST_F(AudioPluginEditor, DestroyDropsTheContentsFirstAndDoesNothingTwice)
{
  EditorModel model;
  model.DestroyEditor();
  EXPECT_TRUE(journal.empty());
  model.CreateEditor();
  model.ApplyEditorSize();
  model.SetUpdateInEditorTimer(true);
  journal.clear();
  model.DestroyEditor();
  EXPECT_EQ(journal, (std::vector<std::string>{"contents gone", "deleted"}));
  EXPECT_EQ(model.editor, nullptr);
  EXPECT_FALSE(model.editorPrepared);
  EXPECT_FALSE(model.updateInEditorTimer);
  journal.clear();
  model.DestroyEditor();
  EXPECT_TRUE(journal.empty());
}

TEST_F(AudioPluginEditor, ApplyEditorSizeHandsOverTheMinimalAndTheStoredDefaultSize)
{
  struct Case
  {
    int32_t storedWidth;  // 0: none stored
    int32_t storedHeight;
    const char* expected;
  };
  const Case cases[] = {
      {0, 0, "prepare 450x0 0x0"},
      {500, 300, "prepare 450x0 500x300"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.expected);
    EditorModel model;
    model.editorMinimalWidth = 450;
    if (c.storedWidth > 0)
      model.SetDefaultSize(c.storedWidth, c.storedHeight);
    else
      model.ResetDefaultSize();
    model.CreateEditor();
    journal.clear();
    model.ApplyEditorSize();
    EXPECT_TRUE(model.editorPrepared);
    EXPECT_EQ(journal, (std::vector<std::string>{c.expected}));
  }
}

TEST_F(AudioPluginEditor, RecreatingReplacesTheContentsOfTheSameEditor)
{
  EditorModel model;
  EXPECT_TRUE(model.RecreateEditorContents());  // none yet: created
  FakeEditor* made = model.Editor();
  journal.clear();
  EXPECT_TRUE(model.RecreateEditorContents());
  EXPECT_EQ(model.Editor(), made);
  ASSERT_EQ(journal.size(), 4u);
  EXPECT_EQ(journal[0], "contents gone");
  EXPECT_EQ(journal[1], "clear");
  EXPECT_EQ(journal[2], "contents");
  EXPECT_EQ(journal[3].rfind("prepare", 0), 0u);
  EXPECT_TRUE(model.editorPrepared);
}

TEST_F(AudioPluginEditor, ChangeEditorSizeFollowsTheHostsAnswer)
{
  for (bool agrees : {true, false})
  {
    SCOPED_TRACE(agrees);
    EditorModel model;
    ResizeHost host;
    host.agrees = agrees;
    model.hostAdapter = &host;
    model.CreateEditor();
    const RAudioPluginEditorSize wanted{700, 520};
    EXPECT_EQ(model.ChangeEditorSize(&wanted), agrees);
    ASSERT_EQ(host.asked.size(), 1u);
    EXPECT_EQ(host.asked[0].width, 700);
    EXPECT_EQ(model.Editor()->size.width, agrees ? 700 : 640);
    EXPECT_EQ(model.Editor()->size.height, agrees ? 520 : 480);
  }
}

TEST_F(AudioPluginEditor, VirtualCodesTranslateToWindowsKeys)
{
  const std::pair<int32_t, int32_t> table[] = {{1, 0x08},  {2, 0x09},  {3, 0},     {4, 0x0D},  {6, 0x1B},
                                               {7, 0x20},  {8, 0x22},  {11, 0x25}, {14, 0x28}, {15, 0x21},
                                               {16, 0x22}, {18, 0x2A}, {19, 0x0D}, {21, 0x2D}, {22, 0x2E},
                                               {23, 0x2F}, {24, 0},    {0, 0}};
  for (const auto& [vst, windows] : table)
    EXPECT_EQ(TranslateVSTVirtualKey(vst), windows) << vst;
}

TEST_F(AudioPluginEditor, KeysBecomeCharacterAndKeyEvents)
{
  using Key = std::pair<int32_t, int32_t>;
  constexpr int32_t C = RAudioPlugin::REditor::Character;
  constexpr int32_t D = RAudioPlugin::REditor::KeyDown;
  constexpr int32_t U = RAudioPlugin::REditor::KeyUp;
  struct Case
  {
    bool down;
    int32_t virtualCode;
    int32_t character;
    bool shift;
    std::vector<Key> sent;
  };
  const Case cases[] = {
      {true, 0, 'a', true, {{C, 'A'}, {D, 0x41}}},
      {false, 0, 'a', true, {{U, 0x41}}},
      {true, 0, '3', true, {{C, '#'}}},
      {true, 0, '0', true, {{C, ')'}}},
      {true, 11, 0, false, {{D, 0x25}}},
      {false, 11, 0, false, {{U, 0x25}}},
      {true, 7, 0, false, {{C, 0x20}}},
      {false, 7, 0, false, {}},
      {true, 32, '8', false, {{C, '8'}, {D, 0x38}}},
      {true, 0, 'b', false, {{C, 'b'}, {D, 0x42}}},
      {true, 0, ';', false, {{C, ';'}}},
      {true, 3, 0, false, {}},
  };
  EditorModel model;
  model.CreateEditor();
  FakeEditor* editor = model.Editor();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.virtualCode << " " << c.character << " " << c.down);
    editor->keys.clear();
    editor->shift = c.shift;
    EXPECT_EQ(ProcessVSTKeyDown(c.down, c.virtualCode, c.character, editor), !c.sent.empty());
    EXPECT_EQ(editor->keys, c.sent);
  }
  editor->takesKeys = false;
  EXPECT_FALSE(ProcessVSTKeyDown(true, 0, 'a', editor));
  EXPECT_FALSE(ProcessVSTKeyDown(true, 0, 'a', nullptr));
}
}  // namespace
