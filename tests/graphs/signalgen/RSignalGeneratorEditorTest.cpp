// The signal generator editor: which generator it edits, its layouts, the "type" attribute,
// the mode buttons and the conversion, the rows, the harmonics graphs and their labels,
// randomising and the stored state.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <typeinfo>

#include "controls/value/RControlValue.h"
#include "controls/value/RTracker.h"
#include "controls/value/RValueButton.h"
#include "foundation/RException.h"
#include "foundation/RRandom.h"
#include "foundation/RUnitTexts.h"
#include "graphs/RGraphEditor.h"
#include "graphs/editors/RStepSequencerEditor.h"
#include "graphs/envelope/REnvelopeEditor.h"
#include "graphs/signalgen/RSignalGeneratorViewer.h"
#include "io/RXmlItem.h"
#include "graphs/signalgen/SignalGeneratorTestSupport.h"
#include "windowing/layout/RLayoutGrid.h"

namespace
{
using RSignalGeneratorEditors = RSignalGeneratorTest;

// Starts from the parent of row 0 and returns the first grid among that control's layouts. The
// result is null when there is none, so callers check it before reading cells.
RLayoutGrid* RowGrid(RSignalGeneratorEditor* editor)
{
  RControl* trackers = editor->GetRow(0)->GetParent();
  for (RLayout* layout : trackers->layouts)
    if (auto* grid = dynamic_cast<RLayoutGrid*>(layout))
      return grid;
  return nullptr;
}

TEST_F(RSignalGeneratorEditors, EditsTheSourceAndLeavesTheGivenGeneratorAlone)
{
  // The shape is set on the link rather than on the target, so the last check can tell whether the
  // editor wrote to the object it was given.
  link.shapePosition = 2.0;
  Open();
  EXPECT_EQ(editor->GetGenerator(), &target);
  ClickOn(editor->GetModeButton(1));
  EXPECT_EQ(target.mode, 1);
  EXPECT_EQ(link.mode, 0);
  EXPECT_EQ(link.shapePosition, 2.0);
}

TEST_F(RSignalGeneratorEditors, AGeneratorOfItsOwnIsEditedAsAPrivateCopyWhenItsFlagSaysSo)
{
  struct Case
  {
    uint8_t copyFlag;
    double expectedShape;
  };
  // With the flag at 0 the edited generator shows 5.0 although 3.0 was set, so the given shape is
  // not carried over. With the flag at 1 it is, and 3.0 comes through.
  for (const Case& c : {Case{0, 5.0}, Case{1, 3.0}})
  {
    RSignalGenerator alone;
    alone.shapePosition = 3.0;
    alone.copyFlag = c.copyFlag;
    auto* made = new RSignalGeneratorEditor(window.get(), RString("alone"), &alone, 0, 0);
    RSignalGenerator* edited = made->GetGenerator();
    EXPECT_NE(edited, &alone);
    // A private generator is its own source, so edits made through the source land on it and not
    // on the one passed in.
    EXPECT_EQ(edited->source, edited);
    EXPECT_EQ(edited->shapePosition, c.expectedShape) << int(c.copyFlag);
    // Writing to the edited generator after construction shows that the two share no storage: the
    // given one keeps its 3.0 in both cases.
    edited->shapePosition = 9.0;
    EXPECT_EQ(alone.shapePosition, 3.0);
    delete made;
  }
}

TEST_F(RSignalGeneratorEditors, KindAndFlagChooseTheRowsAndColumns)
{
  struct Case
  {
    int32_t kind;
    int32_t flag;
    int32_t columns;
    bool valueButtons;
  };
  // The flag is not read alike for each kind: a flag of 0 gives five columns with kind 2 but three
  // with kind 0. The negative flags here give three columns. Value buttons depend on the kind
  // alone and come with kind 2.
  const Case cases[] = {{2, 0, 5, true}, {2, -1, 3, true}, {0, 7, 5, false}, {0, 0, 3, false}, {1, -4, 3, false}};
  for (const Case& c : cases)
  {
    auto* made = new RSignalGeneratorEditor(window.get(), RString("rows"), &link, c.kind, c.flag);
    EXPECT_EQ(made->GetColumnCount(), c.columns) << c.kind << " " << c.flag;
    RLayoutGrid* grid = RowGrid(made);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), c.columns);
    for (int32_t i = 0; i < 4; ++i)
      EXPECT_EQ(dynamic_cast<RValueButton*>(made->GetRow(i)) != nullptr, c.valueButtons) << i;
    // Main shape first; with five columns two rows share each line.
    EXPECT_EQ(grid->GetCell(1, 0), made->GetRow(0));
    if (c.columns == 5)
    {
      // Cells are given as column, then line. The second line holds row 3 before row 2, so row
      // numbers do not follow reading order in the five-column layout.
      EXPECT_EQ(grid->GetCell(3, 0), made->GetRow(1));
      EXPECT_EQ(grid->GetCell(1, 1), made->GetRow(3));
      EXPECT_EQ(grid->GetCell(3, 1), made->GetRow(2));
    }
    else
    {
      // With three columns each row has a line to itself, in row order, and the shape row covers
      // two columns.
      EXPECT_EQ(RLayoutGrid::GetHorizontalSpan(made->GetRow(0)), 2);
      EXPECT_EQ(grid->GetCell(1, 1), made->GetRow(1));
      EXPECT_EQ(grid->GetCell(1, 2), made->GetRow(2));
      EXPECT_EQ(grid->GetCell(1, 3), made->GetRow(3));
    }
    // The shape row takes no typed text.
    auto* shapeRow = dynamic_cast<RControlValue*>(made->GetRow(0));
    ASSERT_NE(shapeRow, nullptr);
    EXPECT_EQ(shapeRow->valueFlags & RControlValue::TextEntryAllowed, 0);
    delete made;
  }
}

TEST_F(RSignalGeneratorEditors, TheTypeAttributeNamesAShapeWithoutRegardToCase)
{
  struct Case
  {
    const char* type;
    double position;
  };
  // The positions are indices into the shape list, stored as doubles. The names must match the
  // generator's own spelling apart from case. The last case leaves the position at 0.0, which the
  // check after the failed load relies on.
  const Case cases[] = {{"sine square", 4.0}, {"Sine 4-Root", 10.0}, {"MESS", 15.0}, {"Exponencial", 0.0}};
  Open();
  for (const Case& c : cases)
  {
    RXmlItem item;
    item.SetAttribute(RString("type"), RString::FromText(c.type));
    editor->LoadFromXml(item);
    EXPECT_EQ(target.shapePosition, c.position) << c.type;
  }
  // An unknown name throws instead of falling back to some shape, and the position is still the
  // 0.0 left by the loop.
  RXmlItem bad;
  bad.SetAttribute(RString("type"), RString("Sine cubed"));
  EXPECT_THROW(editor->LoadFromXml(bad), RException);
  EXPECT_EQ(target.shapePosition, 0.0);
}

TEST_F(RSignalGeneratorEditors, ModeButtonsSwitchPanelsAndTheConverterFollows)
{
  Open();
  struct Step
  {
    // The button is looked up from the editor at each step through a plain function pointer, which
    // the lambdas convert to because they capture nothing.
    RButton* (*button)(RSignalGeneratorEditor*);
    int32_t mode;
  };
  // The order matters: the convert button is enabled in mode 0 only, so the second step has to
  // return there before the third can click it. The conversion itself then switches to mode 1.
  const Step steps[] = {
      {[](RSignalGeneratorEditor* e) { return e->GetModeButton(1); }, 1},
      {[](RSignalGeneratorEditor* e) { return e->GetModeButton(0); }, 0},
      {[](RSignalGeneratorEditor* e) { return e->GetConvertButton(); }, 1},
  };
  for (const Step& step : steps)
  {
    // The count is taken anew for each step, so a notification from an earlier click cannot
    // satisfy the check for this one.
    const size_t before = recorder.notifies.size();
    ClickOn(step.button(editor));
    Settle();
    EXPECT_EQ(target.mode, step.mode);
    EXPECT_EQ(editor->GetPanel(0)->visible, step.mode == 0);
    EXPECT_EQ(editor->GetPanel(1)->visible, step.mode == 1);
    EXPECT_EQ(editor->GetModeButton(0)->IsSwitched(), step.mode == 0);
    EXPECT_EQ(editor->GetModeButton(1)->IsSwitched(), step.mode == 1);
    EXPECT_EQ(editor->GetConvertButton()->enabled, step.mode == 0);
    EXPECT_GT(recorder.notifies.size(), before);
  }
  // The sine converted: the fundamental alone, and the table still a sine.
  EXPECT_NEAR(target.Magnitudes[0], 1.0, 0.02);
  for (int32_t i = 1; i < 32; ++i)
    EXPECT_NEAR(target.Magnitudes[i], 0.0, 0.02) << i;
  for (int32_t i = 0; i < SignalTableSize; i += 512)
    EXPECT_NEAR(target.table[i], std::sin(2 * 3.14159265358979 * i / SignalTableSize), 0.03) << i;
}

TEST_F(RSignalGeneratorEditors, RowsWriteTheGeneratorAndItsOutput)
{
  Open();
  RNotifyCounter heard;
  editor->OnValuesChanged.AddHandler(&heard, &RNotifyCounter::OnNotify);
  float before[SignalTableSize];
  // The generator rewrites its table in place, so the old waveform has to be copied before the
  // first edit.
  std::copy(target.table, target.table + SignalTableSize, before);
  // End on the shape row: the last shape, "Mess".
  ClickOn(editor->GetRow(0));
  Key(35);
  EXPECT_EQ(target.shapePosition, 15.0);
  EXPECT_GT(TableDistance(before, target.table), 0.1);
  // Home goes back to the first shape.
  Key(36);
  EXPECT_EQ(target.shapePosition, 0.0);
  // A stride of 97 samples positions spread over the table without comparing each entry.
  for (int32_t i = 0; i < SignalTableSize; i += 97)
    EXPECT_NEAR(target.table[i], SignalGeneratorShapeTable(0)[i], 1e-4) << i;
  // Smoothness and the depths reach their settings.
  for (int32_t row = 1; row < 4; ++row)
  {
    ClickOn(editor->GetRow(row));
    Key(35);
  }
  EXPECT_EQ(target.EnvelopeDepth, 1.0);
  EXPECT_EQ(target.StepDepth, 1.0);
  EXPECT_EQ(target.Smoothness, 1.0);
  // Five End or Home presses were made above, two on the shape row and one on each of the other
  // three rows. At least four notifications are asked for, not an exact number.
  EXPECT_GE(heard.count, 4);
  // The row text names the neighbouring shapes between whole positions.
  target.shapePosition = 5.4;
  editor->Invalidate();
  EXPECT_EQ(dynamic_cast<RControlValue*>(editor->GetRow(0))->GetValue()->GetValueText(),
            SignalGeneratorShapeText(5.4));
}

TEST_F(RSignalGeneratorEditors, HarmonicLabelsFollowTheCount)
{
  struct Case
  {
    int32_t count;
    int32_t labels;
  };
  Open();
  // There is one label more than there are harmonics, since both ends of the axis carry one: 32
  // harmonics give 33 labels, from position 0.0 to 1.0, the last reading 32.
  for (const Case& c : {Case{1, 2}, Case{32, 33}, Case{256, 257}})
  {
    target.Count = c.count;
    // Setting the count directly does not go through the count row, so the axis is rebuilt by hand
    // here. The key press further down needs no such call.
    editor->UpdateHarmonicsAxis();
    const RAxisRendererList& labels = editor->GetHarmonicLabels();
    ASSERT_EQ(labels.labels.GetCount(), c.labels) << c.count;
    EXPECT_EQ(labels.labels[0]->position, 0.0);
    EXPECT_EQ(labels.labels[c.labels - 1]->position, 1.0);
    EXPECT_EQ(labels.labels[c.labels - 1]->content->text, RString::FromInteger(c.count));
  }
  // The count row: End gives all 256 harmonics, and the labels follow.
  ClickOn(editor->GetModeButton(1));
  Settle();
  RControl* count = FindNamed(editor, "Count");
  ClickOn(count);
  Key(35);
  EXPECT_EQ(target.Count, 256);
  EXPECT_EQ(editor->GetHarmonicLabels().labels.GetCount(), 257);
}

TEST_F(RSignalGeneratorEditors, ABarOfTheMagnitudesGraphSetsAHarmonic)
{
  target.mode = 1;
  // Four harmonics give four bars of a quarter of the graph's width each. The centre of the second
  // is at 1.5 / 4 = 0.375, the fraction used for the click.
  target.Count = 4;
  std::fill(std::begin(target.Magnitudes), std::end(target.Magnitudes), 0.0f);
  target.Magnitudes[0] = 1.0f;
  Open();
  RIndexRecorder heard;
  editor->OnMagnitudeEdited.AddHandler(&heard, &RIndexRecorder::OnItem);
  RGraphEditor* magnitudes = editor->GetGraphEditor(0);
  const RRectangle area = magnitudes->graphArea;
  ASSERT_TRUE(magnitudes->HasGraphArea());
  // The second bar at half height: the second harmonic at 0.5.
  const double fx = (area.x1 + (area.x2 - area.x1) * 0.375) / (magnitudes->width - 1);
  // The click takes fractions of the whole control, not of the graph area, so the pixel position
  // is divided by the control's last pixel index.
  const double fy = (area.y1 + (area.y2 - area.y1) * 0.5) / (magnitudes->height - 1);
  ClickOn(magnitudes, fx, fy);
  EXPECT_NEAR(target.Magnitudes[1], 0.5, 0.05);
  ASSERT_FALSE(heard.items.empty());
  // The handler receives a zero-based index, so the second harmonic is reported as 1.
  EXPECT_EQ(heard.items.back(), 1);
  // The waveform now carries the octave: a quarter period in, sin + 0.5 sin(2x) cos-phased.
  double peak = 0.0;
  for (float v : target.table)
    peak = std::max(peak, double(std::fabs(v)));
  EXPECT_GT(peak, 0.5);
}

TEST_F(RSignalGeneratorEditors, RandomizeStepsSlightlyWithCtrlAndDrawsAnewWithout)
{
  target.mode = 1;
  Open();
  RControl* random = FindNamed(editor, "Random");
  ASSERT_NE(random, nullptr);
  // Known starting values let the checks bound the change: a slight step moves each by at most
  // 0.1, with 1e-9 allowed for rounding.
  target.Harmonicity = 0.0;
  target.Fullness = 0.5;
  const int64_t seed = target.Seed;
  // The key state stays set until it is cleared, so it is released right after the click.
  // Otherwise the second click would also count as a Ctrl click and keep the seed.
  Driver::SetKeyState(VK_CONTROL, true);
  ClickOn(random);
  Driver::SetKeyState(VK_CONTROL, false);
  EXPECT_LE(std::fabs(target.Harmonicity), 0.1 + 1e-9);
  EXPECT_LE(std::fabs(target.Fullness - 0.5), 0.1 + 1e-9);
  EXPECT_EQ(target.Seed, seed);
  // Fixing the shared random state makes the new seed predictable: one step of the generator from
  // 12345 gives 12345 * 214013 + 2531011 = 2644521496. That is above the signed 32-bit range, so
  // the seed must be kept in 64 bits.
  RRandom::SetState64(12345);
  ClickOn(random);
  EXPECT_EQ(uint64_t(target.Seed), 12345ull * 214013ull + 2531011ull);
}

TEST_F(RSignalGeneratorEditors, StoredStateRoundTripsTheGenerator)
{
  struct Case
  {
    int32_t mode;
    double shape;
    int32_t count;
  };
  Open();
  for (const Case& c : {Case{0, 7.25, 32}, Case{1, 5.0, 12}})
  {
    target.mode = c.mode;
    target.shapePosition = c.shape;
    target.Count = c.count;
    RXmlItem state;
    ASSERT_TRUE(editor->StoreState(state));
    // Mode, shape and count are all overwritten with values that differ from the stored ones, so a
    // load that did nothing would fail.
    target.mode = 1 - c.mode;
    target.shapePosition = 1.0;
    target.Count = 3;
    editor->LoadState(state);
    EXPECT_EQ(target.mode, c.mode);
    // The check follows the mode: the shape is compared in mode 0 and the count in mode 1. The
    // other value is not checked after loading.
    if (c.mode == 0)
      EXPECT_EQ(target.shapePosition, c.shape);
    else
      EXPECT_EQ(target.Count, c.count);
  }
}

TEST_F(RSignalGeneratorEditors, TheCustomShapeEditorBendsTheWaveform)
{
  // Full depth makes a change of the envelope show in the table, which the distance check at the
  // end depends on.
  target.EnvelopeDepth = 1.0;
  Open();
  RNotifyCounter heard;
  editor->OnCustomShapeChanged.AddHandler(&heard, &RNotifyCounter::OnNotify);
  const int32_t points = target.envelope.GetPointCount();
  float before[SignalTableSize];
  std::copy(target.table, target.table + SignalTableSize, before);
  std::string name;
  // The script is started before the click that opens the dialog, as its step has to be waiting
  // when the dialog appears. It captures locals by reference, so they must live until the dialog
  // has closed.
  script.Start(window.get(), {[&](RControl* d) {
                 ASSERT_NE(d, nullptr);
                 name = Utf8(d->GetName());
                 auto* shapeEditor = dynamic_cast<REnvelopeEditor*>(d);
                 ASSERT_NE(shapeEditor, nullptr);
                 EXPECT_EQ(shapeEditor->GetGraph().GetEnvelope(), &target.envelope);
                 // A double click on an empty spot inserts a point.
                 RGraphEditor* graphs = shapeEditor->GetGraphEditor();
                 const RRectangle a = graphs->graphArea;
                 // Moving the clock on by a second separates the two clicks below from earlier
                 // ones, so that they pair with each other as the double click.
                 Driver::AdvanceClock(1000);
                 const RPoint2D p = At(graphs, (a.x1 + 0.3 * (a.x2 - a.x1)) / (graphs->width - 1),
                                       (a.y1 + 0.05 * (a.y2 - a.y1)) / (graphs->height - 1));
                 Driver::Click(Driver::Left, p.x, p.y);
                 Driver::Click(Driver::Left, p.x, p.y);
                 // The clicks are handled before OK is pressed, so the new point is in the
                 // envelope when the dialog closes.
                 d->ProcessPendingMessages();
                 RDialogScript::ClickNamed(d, "okbutton");
               }});
  RControl* edit = FindNamed(editor, "edit");
  ASSERT_NE(edit, nullptr);
  ClickOn(edit);
  Pump();
  // Without this check a dialog that never opened would skip the expectations inside the script
  // unnoticed.
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(name, "signalenvelopeeditor");
  EXPECT_EQ(target.envelope.GetPointCount(), points + 1);
  EXPECT_GE(heard.count, 1);
  EXPECT_GT(TableDistance(before, target.table), 0.05);
}

TEST_F(RSignalGeneratorEditors, TheStepSequencerEditsTheGeneratorsSteps)
{
  target.StepDepth = 1.0;
  // All steps start at their lowest value and the table is computed from them, so raising a single
  // step stands out against the waveform copied later.
  std::fill(std::begin(target.stepValues), std::end(target.stepValues), -1.0f);
  target.SignalGeneratorCompute();
  Open();
  RIndexRecorder heard;
  editor->OnStepChanged.AddHandler(&heard, &RIndexRecorder::OnItem);
  // The second "edit" button belongs to the step sequencer row.
  RControl* stepEdit = nullptr;
  RControl* trackers = editor->GetRow(0)->GetParent();
  // The counter advances on a name match alone, because && skips the increment for other children.
  // The first match sees 0 and is passed over, the second sees 1 and is taken.
  for (int32_t i = 0, seen = 0; i < trackers->GetChildCount(); ++i)
    if (trackers->GetChild(i)->GetName() == RString("edit") && seen++ == 1)
      stepEdit = trackers->GetChild(i);
  ClickOn(stepEdit);
  RStepSequencerEditor* steps = editor->GetStepSequencerWindow();
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(steps->GetName(), RString("StepSequencerEditor"));
  // The window is grown and redrawn before the graph area is read, as the click position is worked
  // out from that area.
  GrowToMinimalSize(steps);
  steps->Redraw();
  Pump();
  float before[SignalTableSize];
  std::copy(target.table, target.table + SignalTableSize, before);
  RGraphEditor* graph = steps->GetGraphEditor();
  const RRectangle a = graph->graphArea;
  // The area's edges are inclusive, hence the + 1 in the width. Step 2 spans 2w to 3w, so 2.5w is
  // its centre, and two pixels below the top edge gives a value close to 1.
  const double w = double(a.x2 - a.x1 + 1) / target.StepItemCount;
  ClickOn(graph, (a.x1 + 2.5 * w) / (graph->width - 1), (a.y1 + 2.0) / (graph->height - 1));
  EXPECT_GT(target.stepValues[2], 0.9f);
  ASSERT_FALSE(heard.items.empty());
  EXPECT_EQ(heard.items.back(), 2);
  EXPECT_GT(TableDistance(before, target.table), 0.05);
}

TEST_F(RSignalGeneratorEditors, RandomisingSharesTheRandomStateWithAnotherThread)
{
  target.mode = 1;
  Open();
  std::atomic<bool> stop{false};
  // The worker counts bad values instead of reporting them itself, and the total is checked on the
  // test's own thread once the worker has ended.
  std::atomic<int64_t> outOfRange{0};
  // Another user of the shared state, as a worker thread would be.
  std::thread other([&] {
    while (!stop.load())
    {
      const int32_t v = RRandom::Next();
      RRandom::NextSeed64();
      // Next must stay within 0 to 32767 even while the editor draws from the same state.
      if (v < 0 || v > 32767)
        outOfRange.fetch_add(1);
    }
  });
  for (int32_t i = 0; i < 40; ++i)
  {
    // Even passes use 1.0 and odd ones 0.1, so full draws and slight steps alternate, 20 of each.
    // The slight steps start from whatever the last draw left, so they also test the limits of
    // both ranges.
    editor->RandomizeHarmonics(i % 2 ? 0.1 : 1.0);
    EXPECT_GE(target.Harmonicity, -1.0);
    EXPECT_LE(target.Harmonicity, 1.0);
    EXPECT_GE(target.Fullness, 0.0);
    EXPECT_LE(target.Fullness, 1.0);
  }
  // The flag has to be set before the join, or the worker's loop would not end and the join would
  // wait for ever.
  stop.store(true);
  other.join();
  EXPECT_EQ(outOfRange.load(), 0);
}

}  // namespace
