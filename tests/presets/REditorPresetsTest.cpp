// The presets of the colour editor and of the step sequencer editor: the managers their
// construction gets, their caption rows, and presets applied through the window server.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/message/RMessageDialogWindow.h"
#include "io/RMemoryStream.h"
#include "presets/REditorPresetManagers.h"
#include "tests/presets/PresetButtonsTestSupport.h"
#include "controls/value/RTracker.h"
#include "controls/edit/REdit.h"
#include "graphs/editors/RColorEditorField.h"
#include "windowing/control/RPanel.h"

namespace
{
// Checks the presets that colour, step sequencer, generator and envelope editors receive while
// they are constructed. SetUp puts hooks into static members of the editor classes, and an editor
// built afterwards has a manager that GetEditorPresets returns. The tests therefore keep one
// order: write the family's preset file, construct the editor, show it where pixels or clicks are
// needed, then step through the presets. Clicks travel through the window server to the caption
// buttons, and results are read from the edited data or the painted window. TearDown empties the
// hooks because they outlive the fixture.
class REditorPresetsTest : public RPresetCaptionTest
{
protected:
  void SetUp() override
  {
    RPresetCaptionTest::SetUp();
    // Comes after the base has created the windows module, style and caption row, and before a
    // test body constructs an editor: an editor built while its hook is null gets no manager.
    InstallEditorPresets();
  }
  void TearDown() override
  {
    // Static members keep their values between tests in one process, so a hook left here would
    // give managers to editors built by unrelated suites.
    RColorEditor::constructed = nullptr;
    RStepSequencerEditor::constructed = nullptr;
    REnvelopeEditor::constructed = nullptr;
    REnvelopeEditorControl::constructed = nullptr;
    RSignalGeneratorEditor::hooks = RSignalGeneratorEditorHooks();
    RPresetCaptionTest::TearDown();
  }
  // As the colour buttons show it: a window of its own; the test window shown.
  std::unique_ptr<RColorEditor> MakeColourEditorWindow()
  {
    auto editor = std::make_unique<RColorEditor>(nullptr, RString("ColourEditor"));
    RWindow::InitAsWindow(*editor, window.get(), RString("Colour"), false, RPoint2D{0, 0}, RPoint2D{1, 1});
    editor->SetControlType(ControlTypeWindow);
    editor->SetCaptionType(CaptionNormal);
    // This shows the test window only. The editor itself stays hidden until ShowEditor grows and
    // shows it, so a test can still set its colour first.
    Show();
    return editor;
  }
  // An editor window at its minimal size beside the test window, painted.
  void ShowEditor(RControl& editor)
  {
    GrowToMinimalSize(&editor);
    editor.ShowModeless(window.get());
    Pump();
    // The second redraw and pump repaint the window after the events of showing it have run, so
    // pixels read back afterwards match the settled layout.
    editor.Redraw();
    Pump();
  }
};

TEST_F(REditorPresetsTest, AColourEditorGetsItsFamilyAndRowAndStepsThroughItsColours)
{
  // The digits are red, green, blue, alpha: "FF0000FF" is opaque red. The file holds red, green
  // and blue at indices 0, 1 and 2.
  WritePresetFile("rcolor", "<preset value=\"FF0000FF\"/><preset value=\"00FF00FF\"/><preset value=\"0000FFFF\"/>");
  auto owned = MakeColourEditorWindow();
  RColorEditor* editor = owned.get();
  ShowEditor(*editor);

  RColorPresetManager* manager = GetEditorPresets(*editor);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(Utf8(manager->name), "rcolor");
  EXPECT_EQ(manager->owner, editor);
  EXPECT_EQ(manager->redrawControl, editor);
  using Names = std::vector<std::string>;
  // The first two buttons are the editor's own and are there without the installation too; the
  // other four come with the presets.
  EXPECT_EQ(Row(editor), (Names{"copy", "paste", "Random", "presetbutton", "presetprevious", "presetnext"}));
  Pictures::SaveWindowPicture(HandleOf(editor), PicturePath("preset-colour-editor.png").c_str());
  // The current colour's swatch under the hex text: framed, clear of the window's edges, and
  // ending with the field's square.
  {
    const RWin32TestDriver::Image shown = RWin32TestDriver::ReadWindow(HandleOf(editor));
    const RColor now = editor->GetColor();
    RColorEditorField* field = editor->GetField();
    REdit* hex = editor->GetHexEdit();
    // Starts inside out, with the low edges at the image size and the high edges at -1. The first
    // matching pixel sets all four edges, and if none matches x1 stays above x2, which the
    // assertion below catches.
    RRectangle swatch{shown.width, shown.height, -1, -1};
    // The scan begins below the hex edit and right of the field, so equal colours inside the field
    // cannot widen the swatch.
    for (int32_t y = hex->windowY + hex->height; y < shown.height; ++y)
      for (int32_t x = field->windowX + field->width; x < shown.width; ++x)
      {
        const uint32_t p = shown.At(x, y);
        if (std::abs(int32_t((p >> 16) & 255) - now.red) < 8 && std::abs(int32_t((p >> 8) & 255) - now.green) < 8 &&
            std::abs(int32_t(p & 255) - now.blue) < 8)
          swatch = {std::min(swatch.x1, x), std::min(swatch.y1, y), std::max(swatch.x2, x), std::max(swatch.y2, y)};
      }
    ASSERT_LE(swatch.x1, swatch.x2) << "no swatch";
    // The swatch edges are inclusive, so y2 + 1 is the first row below it, comparable with the
    // field's bottom.
    EXPECT_EQ(swatch.y2 + 1, field->windowY + field->GetFieldBottom()) << swatch.y1 << ".." << swatch.y2;
    // Leaves at least four columns free at the right: in a window 200 wide x2 may be at most 195.
    // The next line asks the same of the rows.
    EXPECT_LE(swatch.x2 + 1, shown.width - 1 - 3) << swatch.x1 << ".." << swatch.x2 << " of " << shown.width;
    EXPECT_LE(swatch.y2 + 1, shown.height - 1 - 3) << " of " << shown.height;
    const int32_t middle = (swatch.y1 + swatch.y2) / 2;
    // A pixel on each side of the edge must differ, which fails if the colour simply runs on past
    // the place where the scan began.
    EXPECT_NE(shown.At(swatch.x1 - 1, middle), shown.At(swatch.x1 + 1, middle));
    EXPECT_NE(shown.At(swatch.x2 + 1, middle), shown.At(swatch.x2 - 1, middle));
  }

  struct Case
  {
    const char* button;
    RColor colour;
  };
  // The first step counts from index 0, so next gives green (1), then blue (2), then wraps to red
  // (0); previous wraps back to blue (2).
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
  // Blue is still current after the last step. Only the six colour digits are compared, not the
  // alpha digits.
  EXPECT_EQ(Utf8(stored.GetAttribute("value", RString())).substr(0, 6), "0000FF");
  EXPECT_FALSE(stored.HasAttribute("name"));
  // The random blend takes one of the stored colours' components.
  Click(editor, "Random");
  // Red, green and blue depend on chance, but all three presets have alpha FF, so whichever is
  // drawn the result is 255.
  EXPECT_EQ(editor->GetColor().alpha, 255);
  editor->HideWindow();
}

TEST_F(REditorPresetsTest, AColourEditorWindowShowsEachComponentOnItsSlider)
{
  auto owned = MakeColourEditorWindow();
  RColorEditor* editor = owned.get();
  // Black first, as a colour button opens it; then a colour with every slider elsewhere.
  const RColor colours[] = {RColor(0, 0, 0, 255), RColor(40, 128, 216, 96)};
  bool shown = false;
  for (const RColor& colour : colours)
  {
    editor->SetColor(RBinding<RColor>(colour), true);
    if (!shown)
      ShowEditor(*editor);
    // Only the first colour goes through ShowEditor. The second is set on a window already on
    // screen, so its sliders must follow by repainting alone.
    shown = true;
    editor->Redraw();
    Pump();
    const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(HandleOf(editor));
    ASSERT_GT(image.width, 0);
    for (int32_t i = 0; i < RColorEditor::ComponentCount; ++i)
    {
      RTracker* tracker = editor->GetTracker(i);
      const double value = tracker->GetValue()->Get01();
      // Compares the painted fill with the tracker's own value, both from 0 to 1. The tolerance of
      // 0.03 is three pixels on a slider 100 pixels long.
      EXPECT_NEAR(GeneratedStyles::SliderFill(image, *style, tracker), value, 0.03)
          << "slider " << i << " of colour " << int(colour.red) << "," << int(colour.green) << ","
          << int(colour.blue) << "," << int(colour.alpha);
    }
  }
  editor->HideWindow();
}

TEST_F(REditorPresetsTest, AStepSequencerEditorGetsItsNamedFamilyAndRow)
{
  WritePresetFile("RStepSequence",
                  "<preset name=\"Two\" Count=\"2\" Item0=\"0.5\" Item1=\"-0.5\"/>"
                  "<preset name=\"Four\" Count=\"4\" Item0=\"1\" Item1=\"0\" Item2=\"-1\" Item3=\"0.25\"/>");
  // The editor works on these two variables through pointers, so they are declared before it and
  // outlive it. The count of 8 matches neither preset, so a loaded one is noticed.
  int32_t count = 8;
  float values[RStepSequencerEditor::ArrayCapacity] = {};
  RStepSequencerEditor editor(RString("StepEditor"), RString("Step sequencer"), &count, values, nullptr);
  ShowEditor(editor);

  RStepSequencePresetManager* manager = GetEditorPresets(editor);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(Utf8(manager->name), "RStepSequence");
  const std::vector<std::string> row = Row(&editor);
  // Must stop the test when it fails, since end() - 4 is invalid on a shorter row. Only the last
  // four are compared, which leaves room for buttons of the editor's own.
  ASSERT_GE(row.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(row.end() - 4, row.end()),
            (std::vector<std::string>{"Random", "presetbutton", "presetprevious", "presetnext"}));

  Click(&editor, "presetnext");
  // Stepping from index 0 reaches "Four" first, and the next click wraps to "Two".
  EXPECT_EQ(count, 4);
  EXPECT_FLOAT_EQ(values[3], 0.25f);
  Click(&editor, "presetnext");
  EXPECT_EQ(count, 2);
  EXPECT_FLOAT_EQ(values[0], 0.5f);

  // Storing a new preset asks its name; without an answer nothing is stored.
  RXmlItem stored;
  // The fixture has set the name question to null, so with keepName false no name can be had and
  // Store returns false.
  EXPECT_FALSE(RPresetOwnerOperations<RStepSequencerEditor>::Store(editor, stored, 2, &editor, false));
  presetNameQuestion = [](RXmlItem& preset, int32_t, RControl*) {
    preset.SetAttribute(RString("name"), RString("Mine"));
    return true;
  };
  EXPECT_TRUE(RPresetOwnerOperations<RStepSequencerEditor>::Store(editor, stored, 2, &editor, false));
  EXPECT_EQ(Utf8(stored.GetAttribute("name", RString())), "Mine");
  // The count is that of "Two", the preset loaded last.
  EXPECT_EQ(Utf8(stored.GetAttribute("Count", RString())), "2");
  editor.HideWindow();
}

TEST_F(REditorPresetsTest, WithoutTheInstallationEditorsHaveNoPresets)
{
  // Has to precede the construction, as the hook takes effect only there.
  RColorEditor::constructed = nullptr;
  auto* editor = new RColorEditor(window.get(), "colour");
  window->SetClientControl(editor);
  EXPECT_EQ(GetEditorPresets(*editor), nullptr);
  EXPECT_EQ(editor->captionButtons.GetCount(), 2);
}
// An element as compact markup without the declaration.
std::string ElementText(const RXmlItem& item)
{
  RMemoryStream stream;
  item.SaveToStream(stream, true, RString("utf-8"));
  const std::string text(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
  // The item must be named "preset": otherwise find returns npos and substr throws
  // std::out_of_range.
  return text.substr(text.find("<preset"));
}

// A generator's settings as a named preset.
std::string GeneratorPreset(const char* name, double shape)
{
  RSignalGenerator generator;
  generator.shapePosition = shape;
  RXmlItem item;
  // ElementText looks for this element name, so it is set before the text is made.
  item.name = RString("preset");
  generator.Store(&item);
  item.SetAttribute(RString("name"), RString(name));
  return ElementText(item);
}

TEST_F(REditorPresetsTest, AGeneratorEditorGetsItsFamilyKeepsTheGeneratorsIndexAndServesItsMenu)
{
  WritePresetFile("RSignalGenerator", GeneratorPreset("One", 1.0) + GeneratorPreset("Four", 4.0));
  // The editor edits the source of the generator it is given.
  RSignalGenerator generator, link;
  link.source = &generator;
  // Set before the editor exists, because the manager takes its starting index from the generator;
  // the file holds "One" at 0 and "Four" at 1.
  generator.presets.currentPresetIndex = 1;
  auto* editor = new RSignalGeneratorEditor(window.get(), RString("generator"), &link, 0, 0);
  ASSERT_EQ(editor->GetGenerator(), &generator);
  RNotifyCounter notified;
  editor->OnNotify.AddHandler(&notified, &RNotifyCounter::OnNotify);
  RSignalGeneratorPresetManager* manager = GetEditorPresets(*editor);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(Utf8(manager->name), "RSignalGenerator");
  EXPECT_EQ(manager->owner, editor->GetGenerator());
  EXPECT_EQ(manager->GetCurrentPresetIndex(), 1);
  std::vector<std::string> identifiers;
  // Reads the button list directly, since Row counts only visible buttons and this test shows no
  // window.
  for (RCaptionButton* b : editor->captionButtons)
    identifiers.push_back(Utf8(b->GetIdentifier()));
  EXPECT_EQ(identifiers, (std::vector<std::string>{"Random", "presetbutton", "presetprevious", "presetnext"}));
  std::vector<RControl*> opened;
  // Replaces the opening of a preset window with a record of the anchor it was asked for.
  manager->presetWindowOpener = [&opened](RControl* anchor) { opened.push_back(anchor); };

  // Next from the generator's index 1 wraps to "One"; the generator keeps the new index.
  EXPECT_TRUE(manager->LoadNextPreset(editor, 1));
  Pump();
  EXPECT_DOUBLE_EQ(editor->GetGenerator()->shapePosition, 1.0);
  EXPECT_EQ(editor->GetGenerator()->presets.currentPresetIndex, 0);
  EXPECT_GT(notified.count, 0);

  // The shape menu's "Presets" and "Randomize" reach the family.
  RSignalGeneratorEditor::hooks.showPresetWindow(*editor);
  EXPECT_EQ(opened, std::vector<RControl*>{editor});
  RSignalGeneratorEditor::hooks.loadRandomPreset(*editor);
  const double shape = editor->GetGenerator()->shapePosition;
  // The choice is random, so either stored shape is right; the default-built settings apart from
  // the shape are the same in both presets.
  EXPECT_TRUE(shape == 1.0 || shape == 4.0) << shape;

  // Storing asks the name.
  RXmlItem stored;
  EXPECT_FALSE(RPresetOwnerOperations<RSignalGenerator>::Store(generator, stored, 2, editor, false));
  // With keepName true no question is needed, so the same call succeeds.
  EXPECT_TRUE(RPresetOwnerOperations<RSignalGenerator>::Store(generator, stored, 2, editor, true));
}

TEST_F(REditorPresetsTest, EnvelopeEditorsGetTheFamilyAndTheRowWithoutRandom)
{
  REnvelope stored;
  stored.AddPoint(REnvelopePoint(0.0, 0.25));
  stored.AddPoint(REnvelopePoint(1.0, 0.75));
  REnvelope edited;
  edited.AddPoint(REnvelopePoint(0.0, 0.0));
  edited.AddPoint(REnvelopePoint(1.0, 1.0));
  {
    // Exists only to supply the graph that Store reads from, and is gone before the editor under
    // test is built.
    REnvelopeEditor source(RString("EnvelopeEditor"), RString("Envelope"), &stored);
    RXmlItem preset;
    preset.name = RString("preset");
    // keepName is true because no name question is set here.
    ASSERT_TRUE(RPresetOwnerOperations<REnvelopeGraph>::Store(source.GetGraph(), preset, 0, nullptr, true));
    WritePresetFile("renvelope", ElementText(preset));
  }
  REnvelopeEditor editor(RString("EnvelopeEditor"), RString("Envelope"), &edited);
  ShowEditor(editor);
  REnvelopePresetManager* manager = GetEditorPresets(editor);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(Utf8(manager->name), "renvelope");
  const std::vector<std::string> row = Row(&editor);
  EXPECT_EQ(std::count(row.begin(), row.end(), "Random"), 0);
  ASSERT_GE(row.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(row.end() - 3, row.end()),
            (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext"}));
  // The file has a single preset, so next wraps from index 0 to the same one and still loads it
  // over the edited curve.
  Click(&editor, "presetnext");
  ASSERT_EQ(edited.GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(edited.GetPoint(0).y, 0.25);
  EXPECT_DOUBLE_EQ(edited.GetPoint(1).y, 0.75);
  editor.HideWindow();

  // The embedded control is a separate type with a construction hook of its own, so it is checked
  // apart from the window. Its three buttons are all preset buttons.
  auto* embedded = new REnvelopeEditorControl(window.get(), RString("embedded"), &edited);
  ASSERT_NE(GetEditorPresets(*embedded), nullptr);
  EXPECT_EQ(embedded->captionButtons.GetCount(), 3);
}
}  // namespace
