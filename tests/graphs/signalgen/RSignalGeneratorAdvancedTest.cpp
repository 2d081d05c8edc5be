// The advanced shape window: opened by the editor, its rows written into the generator and
// mapped onto the editor's events, the transformation switches and the custom sample from
// an audio file, bad files included.

#include <cmath>

#include "controls/button/RStatic.h"
#include "controls/value/RTracker.h"
#include "dialogs/files/RFileDialog.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "graphs/signalgen/RSignalGeneratorEditorAdvanced.h"
#include "graphs/RGraphEditor.h"
#include "graphs/envelope/REnvelopeEditor.h"
#include "graphs/signalgen/SignalGeneratorTestSupport.h"
#include "support/AudioFileTestSupport.h"
#include "windowing/control/RCaptionButton.h"

namespace
{
// Opens the advanced window through the editor's own button and works its rows with real clicks
// and keys. The tests then compare the generator, target, with what the window shows and which
// events the editor sends.
class RSignalGeneratorAdvancedWindows : public RSignalGeneratorTest
{
protected:
  // A helper that returns a value cannot use ASSERT, so it reports the failure and returns null;
  // callers wrap the call in ASSERT_NE to stop there. The window is grown and redrawn first, so
  // that its rows have their places before anything is clicked.
  RSignalGeneratorEditorAdvanced* OpenAdvanced()
  {
    Open();
    ClickOn(FindNamed(editor, "Advanced"));
    advanced = editor->GetAdvancedWindow();
    EXPECT_NE(advanced, nullptr);
    if (!advanced)
      return nullptr;
    GrowToMinimalSize(advanced);
    advanced->Redraw();
    Pump();
    return advanced;
  }
  // Focuses the row with a click, then a key: End for its maximum, Home for its minimum.
  void SetRow(RControl* row, int32_t key)
  {
    ClickOn(row);
    Key(key);
  }
  // A mono 16-bit file of one period of a rising saw.
  std::string SawFile(const char* name, int32_t frames)
  {
    std::vector<int32_t> samples(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i)
      samples[size_t(i)] = int32_t(-16000 + 32000.0 * i / frames);
    return files.WriteFile(name, WavFile(1, 1, 44100, 16, PcmBytes(samples, 16)));
  }
  // Runs the load with a script that notes and closes the error window it shows.
  bool LoadExpectingError(const std::string& path, std::string& shown)
  {
    bool taken = true;
    // Started before the load, because the window it answers opens during that call. The text is
    // copied out before the window closes.
    script.Start(window.get(), {[&](RControl* d) {
                   auto* box = dynamic_cast<RMessageDialogWindow*>(d);
                   ASSERT_NE(box, nullptr);
                   shown = Utf8(box->info->GetContent().GetText());
                   d->CloseByUser();
                 }});
    taken = advanced->LoadCustomSampleFrom(RString::FromText(path.c_str()));
    // The script is done only if a window really came up, so a refusal without a message fails
    // here.
    EXPECT_TRUE(script.Done());
    return taken;
  }

  // Set by OpenAdvanced and not owned: the window comes from the editor, and another click on the
  // button replaces it.
  RSignalGeneratorEditorAdvanced* advanced = nullptr;
  TempFolder files{"kelvane-signalgen"};
};

TEST_F(RSignalGeneratorAdvancedWindows, ShapeRowsReachTheGeneratorAndTheEditorsEvent)
{
  ASSERT_NE(OpenAdvanced(), nullptr);
  EXPECT_TRUE(advanced->IsWindowVisible());
  RIndexRecorder heard;
  editor->OnAdvancedChanged.AddHandler(&heard, &RIndexRecorder::OnNotify);
  // The member pointer lets one loop read a different field of the generator for each row.
  struct Case
  {
    const char* row;
    int32_t key;
    double RSignalGenerator::*setting;
    double expected;
    bool changesOutput;
  };
  // A phase of a whole period gives the same table.
  const Case cases[] = {{"Skew", 35, &RSignalGenerator::Skew, 1.0, true},
                        {"Skew", 36, &RSignalGenerator::Skew, -1.0, true},
                        {"FullSkew", 35, &RSignalGenerator::FullSkew, 1.0, true},
                        {"Halve", 36, &RSignalGenerator::Halve, -1.0, true},
                        {"Phase", 36, &RSignalGenerator::Phase, -1.0, false},
                        {"Phase", 39, &RSignalGenerator::Phase, -0.998, true}};
  for (const Case& c : cases)
  {
    float before[SignalTableSize];
    std::copy(target.table, target.table + SignalTableSize, before);
    // Notifications add up over the loop, so each row is measured against the count just before
    // its key.
    const int32_t heardBefore = heard.notifies;
    SetRow(FindNamed(advanced, c.row), c.key);
    EXPECT_NEAR(target.*c.setting, c.expected, 1e-9) << c.row;
    EXPECT_GT(heard.notifies, heardBefore) << c.row;
    // Works both ways: a row marked as changing must move the table by more than 0.001, and one
    // marked as not changing must stay within that.
    EXPECT_EQ(TableDistance(before, target.table) > 1e-3, c.changesOutput) << c.row;
  }
  // Percent rows show percents.
  auto* skew = dynamic_cast<RTracker*>(FindNamed(advanced, "Skew"));
  ASSERT_NE(skew, nullptr);
  // Skew was last sent to -1.0 by Home, which the row has to show as -100.
  EXPECT_NE(Utf8(skew->GetValue()->GetValueText()).find("-100"), std::string::npos);
}

TEST_F(RSignalGeneratorAdvancedWindows, HarmonicRowsAreTaggedAndMappedOntoTheEditorsItemEvents)
{
  ASSERT_NE(OpenAdvanced(), nullptr);
  RIndexRecorder levels, phases;
  editor->OnAdvancedHarmonicLevel.AddHandler(&levels, &RIndexRecorder::OnItem);
  editor->OnAdvancedHarmonicPhase.AddHandler(&phases, &RIndexRecorder::OnItem);
  // The rows are named after harmonics 2 to 8, so k is the harmonic's number less 2. Levels take
  // the even tags and phases the odd ones: harmonic 8 has k = 6 and tags 12 and 13.
  for (int32_t k = 0; k < 7; ++k)
  {
    const std::string number = std::to_string(k + 2);
    RControl* level = FindNamed(advanced, number.c_str());
    RControl* phase = FindNamed(advanced, (number + "phase").c_str());
    ASSERT_NE(level, nullptr);
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(advanced->GetRowTag(level), 2 * k);
    EXPECT_EQ(advanced->GetRowTag(phase), 2 * k + 1);
    auto* label = dynamic_cast<RStatic*>(FindNamed(advanced, (number + "Label").c_str()));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Utf8(label->GetContent().GetText()), number);
  }
  // Rows that belong to no harmonic report -1.
  EXPECT_EQ(advanced->GetRowTag(FindNamed(advanced, "Skew")), -1);
  // The third harmonic at full level, then its phase: the output changes each time.
  float before[SignalTableSize];
  std::copy(target.table, target.table + SignalTableSize, before);
  SetRow(FindNamed(advanced, "3"), 35);
  // Index 0 holds the second harmonic, so the third is at index 1.
  EXPECT_EQ(target.Harmonic[1], 1.0);
  EXPECT_GT(TableDistance(before, target.table), 0.2);
  std::copy(target.table, target.table + SignalTableSize, before);
  SetRow(FindNamed(advanced, "3phase"), 35);
  EXPECT_EQ(target.HarmonicPhase[1], 1.0);
  SetRow(FindNamed(advanced, "8phase"), 35);
  ASSERT_FALSE(levels.items.empty());
  // The editor's event carries the harmonic's index, not the row's tag: the level row of the third
  // harmonic has tag 2 but arrives as item 1.
  EXPECT_EQ(levels.items.back(), 1);
  // Without two entries the unsigned size() - 2 below would wrap round and read far outside the
  // list.
  ASSERT_GE(phases.items.size(), 2u);
  // The entry before the last must still be from the third harmonic, so the row of the eighth may
  // send only one event for its click and key.
  EXPECT_EQ(phases.items[phases.items.size() - 2], 1);
  EXPECT_EQ(phases.items.back(), 6);
}

TEST_F(RSignalGeneratorAdvancedWindows, EnableSwitchesTurnTheTransformationsOnAndMarkThem)
{
  ASSERT_NE(OpenAdvanced(), nullptr);
  struct Case
  {
    int32_t which;
    bool on;
  };
  // The last case turns the first transformation off again while the second stays on, so switching
  // off is covered too.
  for (const Case& c : {Case{0, true}, Case{1, true}, Case{0, false}})
  {
    RCaptionButton* button = advanced->GetEnableButton(c.which);
    ASSERT_NE(button, nullptr);
    // What the caption bar's button does when clicked.
    button->SetOn(c.on);
    // The click is imitated: the button's state is set first, then its event is sent with the
    // button as the item.
    button->OnItem.Send(ROnItemParams<RCaptionButton*>{nullptr, nullptr, button});
    Pump();
    // 0 stands for the transformation with TransformEnable and 1 for the one with
    // AmplitudeTransformEnable; the window's getters use the same numbering.
    const uint8_t flag = c.which == 0 ? target.TransformEnable : target.AmplitudeTransformEnable;
    EXPECT_EQ(flag != 0, c.on);
    EXPECT_EQ(advanced->IsTransformMarked(c.which), c.on);
    // The mark: the caption carries the "enable" icon.
    RControl* control = advanced->GetTransformControl(c.which);
    // The caption content is dereferenced on the next line, so a missing one has to stop the test
    // here.
    ASSERT_NE(control->captionContent, nullptr);
    EXPECT_EQ((*control->captionContent)->iconValue == uintptr_t(StdIconEnable), c.on);
  }
}

TEST_F(RSignalGeneratorAdvancedWindows, AnEditedTransformationChangesTheOutput)
{
  ASSERT_NE(OpenAdvanced(), nullptr);
  target.AmplitudeTransformEnable = 1;
  auto* control = dynamic_cast<REnvelopeEditorControl*>(advanced->GetTransformControl(1));
  ASSERT_NE(control, nullptr);
  // The graph must edit the generator's own envelope. With a copy, the inserted point would never
  // reach the output.
  EXPECT_EQ(control->GetGraph().GetEnvelope(), &target.AmplitudeTransform);
  const int32_t points = target.AmplitudeTransform.GetPointCount();
  float before[SignalTableSize];
  std::copy(target.table, target.table + SignalTableSize, before);
  // A double click on an empty spot inserts a point low in the middle: the curve bends.
  RGraphEditor* graphs = control->GetGraphEditor();
  const RRectangle area = graphs->graphArea;
  ASSERT_TRUE(graphs->HasGraphArea());
  // At takes fractions of the control's size, so the spot is first found inside the plot and then
  // divided by the last pixel index. With a plot from 10 to 210 in a control 301 wide, this gives
  // 160 / 300, about 0.53.
  const double fx = (area.x1 + 0.75 * (area.x2 - area.x1)) / (graphs->width - 1);
  const double fy = (area.y1 + 0.9 * (area.y2 - area.y1)) / (graphs->height - 1);
  // Puts time between these clicks and any earlier one, so that the two below pair up with each
  // other. The clock is not advanced between them.
  Driver::AdvanceClock(1000);
  const RPoint2D p = At(graphs, fx, fy);
  Driver::Click(Driver::Left, p.x, p.y);
  Driver::Click(Driver::Left, p.x, p.y);
  Pump();
  EXPECT_EQ(target.AmplitudeTransform.GetPointCount(), points + 1);
  EXPECT_GT(TableDistance(before, target.table), 0.05);
}

TEST_F(RSignalGeneratorAdvancedWindows, AnAudioFileBecomesTheCustomSample)
{
  ASSERT_NE(OpenAdvanced(), nullptr);
  EXPECT_FALSE(advanced->IsCustomSampleMarked());
  const size_t notesBefore = recorder.notifies.size();
  ASSERT_TRUE(advanced->LoadCustomSampleFrom(RString::FromText(SawFile("saw.wav", 4096).c_str())));
  Pump();
  EXPECT_TRUE(advanced->IsCustomSampleMarked());
  EXPECT_EQ(target.customSampleEnabled, 1);
  // Resampled to the table's length and scaled to a peak of 1.
  EXPECT_NEAR(target.customSample[0], -1.0, 1e-3);
  EXPECT_NEAR(target.customSample[SignalTableSize / 2], 0.0, 2e-3);
  EXPECT_GT(recorder.notifies.size(), notesBefore);
  // With full depth the output follows the sample.
  float before[SignalTableSize];
  // Copied after the load, so the difference measured below comes from the depth alone.
  std::copy(target.table, target.table + SignalTableSize, before);
  SetRow(FindNamed(advanced, "Depth"), 35);
  EXPECT_EQ(target.customSampleDepth, 1.0);
  EXPECT_GT(TableDistance(before, target.table), 0.2);
}

TEST_F(RSignalGeneratorAdvancedWindows, TheFileDialogChoosesTheCustomSample)
{
  ASSERT_NE(OpenAdvanced(), nullptr);
  SawFile("chosen.wav", 4096);
  std::string name, caption, filter;
  // Runs while LoadCustomSample waits for the dialog. It notes name, caption and filter for the
  // checks after the call, since the dialog is gone by then.
  script.Start(window.get(), {[&](RControl* d) {
                 auto* dialog = dynamic_cast<RFileDialog*>(d);
                 ASSERT_NE(dialog, nullptr);
                 name = Utf8(d->GetName());
                 caption = Utf8(d->caption);
                 filter = Utf8(dialog->GetFilterText(0));
                 // The folder is opened before the name is set and ok is clicked, so the name is
                 // looked up in the test's own folder.
                 dialog->OpenDirectory(RString::FromText(files.GetPath().c_str()), false);
                 dialog->SetFileName(RString("chosen.wav"), false);
                 RDialogScript::ClickNamed(d, "ok");
               }});
  advanced->LoadCustomSample();
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(name, "AudioFileAnalysis");
  EXPECT_EQ(caption, "Load custom sample");
  EXPECT_NE(filter.find("flac"), std::string::npos) << filter;
  EXPECT_LT(filter.find("flac"), filter.find("wav")) << filter;
  EXPECT_EQ(target.customSampleEnabled, 1);
  EXPECT_TRUE(advanced->IsCustomSampleMarked());
}

TEST_F(RSignalGeneratorAdvancedWindows, BadFilesShowTheirMessageAndChangeNothing)
{
  ASSERT_NE(OpenAdvanced(), nullptr);
  // A good sample comes first, so that there is something a failed load could damage.
  ASSERT_TRUE(advanced->LoadCustomSampleFrom(RString::FromText(SawFile("first.wav", 2048).c_str())));
  float kept[SignalTableSize];
  std::copy(target.customSample, target.customSample + SignalTableSize, kept);
  struct Case
  {
    const char* name;
    Bytes bytes;
  };
  // Cut to 30 bytes, this cannot hold both the 12-byte RIFF header and a whole 24-byte format
  // chunk, so the file ends before any sample data.
  const Bytes whole = WavFile(1, 1, 44100, 16, PcmBytes({1, 2, 3, 4}, 16));
  const Case cases[] = {
      {"empty.wav", Bytes()},
      {"garbage.wav", Bytes(300, 0x5A)},
      {"cut.wav", Bytes(whole.begin(), whole.begin() + 30)},
      {"noise.txt", Bytes(64, 0x01)},
  };
  for (const Case& c : cases)
  {
    std::string shown;
    EXPECT_FALSE(LoadExpectingError(files.WriteFile(c.name, c.bytes), shown)) << c.name;
    EXPECT_FALSE(shown.empty()) << c.name;
    // Compares for exact equality, since a refused file must not even rescale the old sample. The
    // step of 401 checks entries spread over the whole table.
    for (int32_t i = 0; i < SignalTableSize; i += 401)
      EXPECT_EQ(target.customSample[i], kept[i]) << c.name;
  }
  // A file that does not exist.
  std::string shown;
  // The path is only formed here and nothing is written to it, so the failure comes from opening
  // the file.
  EXPECT_FALSE(LoadExpectingError(files.Path("missing.wav"), shown));
  EXPECT_FALSE(shown.empty());
  EXPECT_TRUE(advanced->IsCustomSampleMarked());
}

TEST_F(RSignalGeneratorAdvancedWindows, ASecondOpeningReplacesTheFirstWindow)
{
  ASSERT_NE(OpenAdvanced(), nullptr);
  // The fixture's advanced pointer is not updated by this click and still names the first window,
  // so only second is used from here on.
  ClickOn(FindNamed(editor, "Advanced"));
  RSignalGeneratorEditorAdvanced* second = editor->GetAdvancedWindow();
  ASSERT_NE(second, nullptr);
  int32_t shown = 0;
  // Counts by name in the list of all windows. A first window left open beside the new one would
  // make it 2.
  for (int32_t i = 0; i < RWindows::Get()->windowList.GetCount(); ++i)
    if (RWindows::Get()->windowList[i]->GetName() == RString("AdvancedShapeEditor"))
      ++shown;
  EXPECT_EQ(shown, 1);
}

}  // namespace
