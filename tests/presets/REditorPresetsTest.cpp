// The presets of the colour editor and of the step sequencer editor: the managers their
// construction gets, their caption rows, and presets applied through the window server.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/message/RMessageDialogWindow.h"
#include "presets/REditorPresetManagers.h"
#include "tests/presets/PresetWindowTestSupport.h"
#include "windowing/control/RPanel.h"

namespace
{
class REditorPresetsTest : public RPresetWindowTest
{
protected:
  void SetUp() override
  {
    RPresetWindowTest::SetUp();
    InstallEditorPresets();
  }
  void TearDown() override
  {
    RColorEditor::constructed = nullptr;
    RStepSequencerEditor::constructed = nullptr;
    presetNameQuestion = nullptr;
    RPresetWindowTest::TearDown();
  }
};

TEST_F(REditorPresetsTest, AColourEditorGetsItsFamilyAndRowAndStepsThroughItsColours)
{
  WritePresetFile("rcolor", "<preset value=\"FF0000FF\"/><preset value=\"00FF00FF\"/><preset value=\"0000FFFF\"/>");
  // As the colour buttons show it: a window of its own.
  auto owned = std::make_unique<RColorEditor>(nullptr, RString("ColourEditor"));
  RColorEditor* editor = owned.get();
  RWindow::InitAsWindow(*editor, window.get(), RString("Colour"), false, RPoint2D{0, 0}, RPoint2D{1, 1});
  editor->SetControlType(ControlTypeWindow);
  editor->SetCaptionType(CaptionNormal);
  GrowToMinimalSize(editor);
  Show();
  editor->ShowModeless(window.get());
  Pump();
  editor->Redraw();
  Pump();

  RColorPresetManager* manager = GetEditorPresets(*editor);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(Utf8(manager->name), "rcolor");
  EXPECT_EQ(manager->owner, editor);
  EXPECT_EQ(manager->redrawControl, editor);
  using Names = std::vector<std::string>;
  EXPECT_EQ(Row(editor), (Names{"copy", "paste", "Random", "presetbutton", "presetprevious", "presetnext"}));
  Pictures::SaveWindowPicture(HandleOf(editor), PicturePath("preset-colour-editor.png").c_str());

  struct Case
  {
    const char* button;
    RColor colour;
  };
  const Case steps[] = {{"presetnext", RColor(0, 255, 0, 255)},
                        {"presetnext", RColor(0, 0, 255, 255)},
                        {"presetnext", RColor(255, 0, 0, 255)},
                        {"presetprevious", RColor(0, 0, 255, 255)}};
  for (const Case& c : steps)
  {
    Click(editor, c.button);
    const RColor now = editor->GetColor();
    EXPECT_EQ(now.red, c.colour.red) << c.button;
    EXPECT_EQ(now.green, c.colour.green) << c.button;
    EXPECT_EQ(now.blue, c.colour.blue) << c.button;
  }
  // Storing writes the colour and asks no name.
  RXmlItem stored;
  EXPECT_TRUE(RPresetOwnerOperations<RColorEditor>::Store(*editor, stored, 3, nullptr, false));
  EXPECT_EQ(Utf8(stored.GetAttribute("value", RString())).substr(0, 6), "0000FF");
  EXPECT_FALSE(stored.HasAttribute("name"));
  // The random blend takes one of the stored colours' components.
  Click(editor, "Random");
  EXPECT_EQ(editor->GetColor().alpha, 255);
  editor->HideWindow();
}

TEST_F(REditorPresetsTest, AStepSequencerEditorGetsItsNamedFamilyAndRow)
{
  WritePresetFile("RStepSequence",
                  "<preset name=\"Two\" Count=\"2\" Item0=\"0.5\" Item1=\"-0.5\"/>"
                  "<preset name=\"Four\" Count=\"4\" Item0=\"1\" Item1=\"0\" Item2=\"-1\" Item3=\"0.25\"/>");
  int32_t count = 8;
  float values[RStepSequencerEditor::ArrayCapacity] = {};
  RStepSequencerEditor editor(RString("StepEditor"), RString("Step sequencer"), &count, values, nullptr);
  GrowToMinimalSize(&editor);
  editor.ShowModeless(window.get());
  Pump();
  editor.Redraw();
  Pump();

  RStepSequencePresetManager* manager = GetEditorPresets(editor);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(Utf8(manager->name), "RStepSequence");
  const std::vector<std::string> row = Row(&editor);
  ASSERT_GE(row.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(row.end() - 4, row.end()),
            (std::vector<std::string>{"Random", "presetbutton", "presetprevious", "presetnext"}));

  Click(&editor, "presetnext");
  EXPECT_EQ(count, 4);
  EXPECT_FLOAT_EQ(values[3], 0.25f);
  Click(&editor, "presetnext");
  EXPECT_EQ(count, 2);
  EXPECT_FLOAT_EQ(values[0], 0.5f);

  // Storing a new preset asks its name; without an answer nothing is stored.
  RXmlItem stored;
  EXPECT_FALSE(RPresetOwnerOperations<RStepSequencerEditor>::Store(editor, stored, 2, &editor, false));
  presetNameQuestion = [](RXmlItem& preset, int32_t, RControl*) {
    preset.SetAttribute(RString("name"), RString("Mine"));
    return true;
  };
  EXPECT_TRUE(RPresetOwnerOperations<RStepSequencerEditor>::Store(editor, stored, 2, &editor, false));
  EXPECT_EQ(Utf8(stored.GetAttribute("name", RString())), "Mine");
  EXPECT_EQ(Utf8(stored.GetAttribute("Count", RString())), "2");
  editor.HideWindow();
}

TEST_F(REditorPresetsTest, WithoutTheInstallationEditorsHaveNoPresets)
{
  RColorEditor::constructed = nullptr;
  auto* editor = new RColorEditor(window.get(), "colour");
  window->SetClientControl(editor);
  EXPECT_EQ(GetEditorPresets(*editor), nullptr);
  EXPECT_EQ(editor->captionButtons.GetCount(), 2);
}
}  // namespace
