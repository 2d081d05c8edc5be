// The presets of the signal generator editor: the manager its construction gets, its caption
// row, presets applied to the edited generator, and the shape menu's two preset entries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/value/RControlValue.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "presets/REditorPresetManagers.h"
#include "tests/presets/PresetButtonsTestSupport.h"

namespace
{
// Each test starts with the presets installed and link.source pointing at target. The editor is
// opened on link, yet what the tests read back is target.
class RSignalGeneratorPresetsTest : public RPresetCaptionTest
{
protected:
  void SetUp() override
  {
    RPresetCaptionTest::SetUp();
    InstallEditorPresets();
    link.source = &target;
  }
  void TearDown() override
  {
    // These are static members, so they outlive the fixture. Left set, they would still apply to
    // editors that later tests in the same process construct.
    RColorEditor::constructed = nullptr;
    RStepSequencerEditor::constructed = nullptr;
    RSignalGeneratorEditor::hooks = RSignalGeneratorEditorHooks();
    RPresetCaptionTest::TearDown();
  }
  // Call it after WritePresetFile, as both tests do. The window is shown, redrawn and pumped here,
  // so callers can read rows and click at once.
  RSignalGeneratorEditor* Open()
  {
    auto* editor = new RSignalGeneratorEditor(window.get(), RString("signal"), &link, 0, 0);
    editor->SetCaption(RString("Signal"), CaptionNormal);
    window->SetClientControl(editor);
    window->SetSize(560, 420);
    GrowToMinimalSize(window.get());
    Show();
    window->Redraw();
    Pump();
    return editor;
  }
  // Gives one preset element as text, so several can be joined with +. Mode is fixed to the name
  // of mode 0 and only the shape number varies.
  static std::string Preset(const char* name, int32_t shape)
  {
    return "<preset name=\"" + std::string(name) + "\" Mode=\"" + Utf8(SignalGeneratorModeNameOf(0)) +
           "\" value=\"" + std::to_string(shape) + "\"/>";
  }

  RSignalGenerator target;
  RSignalGenerator link;
};

TEST_F(RSignalGeneratorPresetsTest, AnEditorGetsItsGeneratorsFamilyAndAppliedPresetsRefreshIt)
{
  WritePresetFile("RSignalGenerator", Preset("Triangle", 1) + Preset("Saw", 12));
  RSignalGeneratorEditor* editor = Open();
  RSignalGeneratorPresetManager* manager = GetEditorPresets(*editor);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(Utf8(manager->name), "RSignalGenerator");
  // The editor was given &link, but the manager's owner must be the generator behind link.source.
  EXPECT_EQ(manager->owner, &target);
  EXPECT_EQ(manager->redrawControl, editor);
  const std::vector<std::string> row = Row(editor);
  ASSERT_GE(row.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(row.end() - 4, row.end()),
            (std::vector<std::string>{"Random", "presetbutton", "presetprevious", "presetnext"}));

  struct Case
  {
    const char* button;
    double shape;
  };
  // The steps wrap around the two presets: the first click lands on Saw (12), the second passes
  // the end to Triangle (1), and going back from the first entry gives Saw again.
  for (const Case& c : {Case{"presetnext", 12.0}, Case{"presetnext", 1.0}, Case{"presetprevious", 12.0}})
  {
    Click(editor, c.button);
    EXPECT_EQ(target.shapePosition, c.shape) << c.button;
    // The row follows the generator after the redraw.
    auto* row0 = dynamic_cast<RControlValue*>(editor->GetRow(0));
    ASSERT_NE(row0, nullptr);
    EXPECT_EQ(row0->GetValue()->GetValueText(), SignalGeneratorShapeName(int32_t(c.shape))) << c.button;
    // Compares every 509th entry, which samples the whole table without checking each value.
    for (int32_t i = 0; i < SignalTableSize; i += 509)
      EXPECT_NEAR(target.table[i], SignalGeneratorShapeTable(int32_t(c.shape))[i], 1e-4) << i;
  }

  // Storing a new preset asks its name and writes the generator's settings.
  presetNameQuestion = [](RXmlItem& preset, int32_t, RControl*) {
    preset.SetAttribute(RString("name"), RString("Mine"));
    return true;
  };
  RXmlItem stored;
  EXPECT_TRUE(RPresetOwnerOperations<RSignalGenerator>::Store(target, stored, 2, editor, false));
  EXPECT_EQ(Utf8(stored.GetAttribute("name", RString())), "Mine");
  // 12 is the shape that the last presetprevious click left in target.
  EXPECT_EQ(RString::ToReal(stored.GetAttribute("value", RString())), 12.0);
}

TEST_F(RSignalGeneratorPresetsTest, TheShapeMenusRandomEntryBlendsThePresets)
{
  WritePresetFile("RSignalGenerator", Preset("Triangle", 1) + Preset("Saw", 12));
  RSignalGeneratorEditor* editor = Open();
  // 14 lies outside the range of the two presets, 1 to 12, so the checks below fail if the menu
  // entry changes nothing.
  target.shapePosition = 14.0;
  editor->OnShapeMenu(101);
  Pump();
  EXPECT_GE(target.shapePosition, 1.0);
  EXPECT_LE(target.shapePosition, 12.0);
}

}  // namespace
