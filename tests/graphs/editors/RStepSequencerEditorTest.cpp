// The step sequencer editor: setting and resetting steps with the mouse, the count, Cancel,
// random values and presets, hostile ones included.

#include <cmath>

#include "controls/button/RButton.h"
#include "controls/value/RTracker.h"
#include "graphics/bitmap/RBitmap.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dsp/generator/RSignalGenerator.h"
#include "foundation/RRandom.h"
#include "graphs/RGraphEditor.h"
#include "graphs/editors/RStepSequencerEditor.h"
#include "io/RXmlItem.h"

namespace {

// Shows a step sequencer editor over plain arrays or a signal generator and works it with real
// mouse input. Open binds the editor by pointer to a count and 32 values, so tests read the
// results straight from that memory. StepPoint turns a step and value into a screen point, Drag
// plays the points, and Tolerance allows for the pixel rounding in between. Notifications gather
// in the recorder, which tests clear just before the action they check.
class RStepSequencerEditors : public RDialogTest
{
protected:
  // The editor was shown over the fixture's window, so it is released before the base class tears
  // down.
  void TearDown() override
  {
    editor.reset();
    RDialogTest::TearDown();
  }
  // Null arguments fall back to the fixture's own count and values. A generator passed alone
  // therefore supplies the shapes while steps and values stay in the fixture.
  void Open(RSignalGenerator* generator = nullptr, int32_t* steps = nullptr, float* stepValues = nullptr)
  {
    stepsShown = steps ? steps : &count;
    editor = std::make_unique<RStepSequencerEditor>(RString("EnvelopeStepSequencerEditor"), RString("Step sequencer"),
                                                    stepsShown, stepValues ? stepValues : values, generator);
    editor->OnNotify.AddHandler(&recorder, &REventRecorder::OnNotify);
    GrowToMinimalSize(editor.get());
    editor->ShowModeless(window.get());
    Pump();
    editor->Redraw();
    Pump();
  }
  // Screen point of a point of the graph editor.
  RPoint2D At(int32_t x, int32_t y)
  {
    // Mouse input needs screen coordinates: window corner plus the graph editor's place in the
    // window plus the point.
    RECT r{};
    GetWindowRect(HandleOf(editor.get()), &r);
    RGraphEditor* g = editor->GetGraphEditor();
    return RPoint2D{r.left + g->windowX + x, r.top + g->windowY + y};
  }
  // The point of step i at value v.
  RPoint2D StepPoint(int32_t i, double v)
  {
    // The width of a step depends on the current count, so points must be worked out after the
    // count changes. With 8 steps on 400 pixels a step is 50 wide and step 1 has its middle at 75;
    // value 0.5 lies three quarters up. Values outside -1..1 give points outside the area, which
    // the drag cases use.
    const RRectangle a = editor->GetGraphEditor()->graphArea;
    const double w = double(a.x2 - a.x1 + 1) / *stepsShown;
    const double h = a.y2 - a.y1 + 1;
    return At(a.x1 + int32_t((i + 0.5) * w), a.y2 - int32_t((v + 1.0) / 2.0 * h));
  }
  void Drag(Driver::Button button, const std::vector<RPoint2D>& points)
  {
    // Moves the clock on so that this press does not pair with the previous one as a double click.
    Driver::AdvanceClock(1000);
    Driver::PressButton(button, points.front().x, points.front().y);
    Pump();
    for (const RPoint2D& p : points)
    {
      Driver::MoveMouse(p.x, p.y);
      Pump();
    }
    Driver::ReleaseButton(button, points.back().x, points.back().y);
    Pump();
  }
  // The range -1..1 spans the height, so a pixel is worth about 2 / height and this allows two
  // pixels; at a height of 200 that is 0.02.
  double Tolerance() const { return 4.0 / (editor->GetGraphEditor()->graphArea.y2 - editor->GetGraphEditor()->graphArea.y1); }

  int32_t count = 8;
  int32_t* stepsShown = &count;
  float values[32] = {};
  std::unique_ptr<RStepSequencerEditor> editor;
};

TEST_F(RStepSequencerEditors, TheMouseSetsAndResetsSteps)
{
  // A start value other than 0 tells an untouched step from a reset one.
  for (int32_t i = 0; i < 32; ++i)
    values[i] = 0.25f;
  Open();
  struct Case
  {
    const char* name;
    Driver::Button button;
    std::vector<std::pair<int32_t, double>> path;  // step, value
    std::vector<std::pair<int32_t, double>> expected;
  };
  // The cases build on each other: the right drag expects step 3 still at the 1.0 an earlier drag
  // gave it. Values 1.6 and -1.1 end at the limits, and the right button gives 0 whatever the
  // pointer's height.
  const Case cases[] = {
      {"click", Driver::Left, {{1, 0.5}}, {{1, 0.5}, {0, 0.25}, {2, 0.25}}},
      {"below zero", Driver::Left, {{6, -0.75}}, {{6, -0.75}}},
      {"drag above the top", Driver::Left, {{2, 0.0}, {3, 0.5}, {3, 1.6}}, {{2, 0.0}, {3, 1.0}}},
      {"drag below the bottom", Driver::Left, {{4, 0.0}, {4, -1.1}}, {{4, -1.0}}},
      {"right drag", Driver::Right, {{0, 0.9}, {1, 0.2}, {2, -0.4}}, {{0, 0.0}, {1, 0.0}, {2, 0.0}, {3, 1.0}}},
  };
  for (const Case& c : cases)
  {
    recorder.notifies.clear();
    std::vector<RPoint2D> points;
    for (const auto& [step, v] : c.path)
      points.push_back(StepPoint(step, v));
    Drag(c.button, points);
    for (const auto& [step, v] : c.expected)
      EXPECT_NEAR(values[step], v, Tolerance()) << c.name << " step " << step;
    EXPECT_FALSE(recorder.notifies.empty()) << c.name;
  }
  EXPECT_EQ(count, 8);
  SaveWindowPicture(HandleOf(editor.get()), "graphs-stepsequencer.png");
}

TEST_F(RStepSequencerEditors, TheCountTrackerAndCancel)
{
  for (int32_t i = 0; i < 32; ++i)
    values[i] = float(i) / 32;
  count = 40;  // held to 32 when the window opens
  Open();
  EXPECT_EQ(count, 32);
  // There is one label more than there are steps.
  EXPECT_EQ(editor->GetStepLabels().labels.GetCount(), 33);
  RTracker* tracker = editor->GetCountTracker();
  RECT r{};
  GetWindowRect(HandleOf(editor.get()), &r);
  // One wheel notch down over the middle of the tracker lowers the count.
  Driver::Wheel(-120, r.left + tracker->windowX + tracker->width / 2, r.top + tracker->windowY + tracker->height / 2);
  Pump();
  EXPECT_LT(count, 32);
  EXPECT_GE(count, 2);
  EXPECT_EQ(editor->GetStepLabels().labels.GetCount(), count + 1);
  const int32_t edited = count;
  Drag(Driver::Left, {StepPoint(0, 0.5)});
  EXPECT_NEAR(values[0], 0.5, Tolerance());
  editor->RandomizeValues();
  // Cleared here so that the notification checked below comes from Cancel.
  recorder.notifies.clear();
  RDialogScript::ClickNamed(editor.get(), "cancelbutton");
  Pump();
  // Cancel goes back to the 32 held at opening, not to the 40 set before it. The values are
  // compared exactly, as the old ones must come back.
  EXPECT_EQ(count, 32) << edited;
  for (int32_t i = 0; i < 32; ++i)
    EXPECT_EQ(values[i], float(i) / 32) << i;
  EXPECT_FALSE(recorder.notifies.empty());
}

TEST_F(RStepSequencerEditors, RandomStepsStayInRangeBelowTheCount)
{
  RSignalGenerator generator;
  std::fill(std::begin(generator.stepTypes), std::end(generator.stepTypes), uint8_t(0));
  count = 5;
  // 7 lies outside the range, so a step that was skipped shows below the count, and one wrongly
  // written shows above it.
  for (float& v : values)
    v = 7.0f;
  Open(&generator);
  // A fixed random state makes each run draw the same steps.
  RRandom::SetState(12345);
  editor->RandomizeValues();
  editor->RandomizeShapes();
  for (int32_t i = 0; i < 32; ++i)
  {
    if (i < count)
    {
      EXPECT_GE(values[i], -1.0f);
      EXPECT_LE(values[i], 1.0f);
      EXPECT_LT(generator.stepTypes[i], 37);
    }
    else
    {
      EXPECT_EQ(values[i], 7.0f);
      EXPECT_EQ(generator.stepTypes[i], 0);
    }
  }
}

TEST_F(RStepSequencerEditors, ShapeButtonsGiveClickedStepsTheirShape)
{
  RSignalGenerator generator;
  std::fill(std::begin(generator.stepTypes), std::end(generator.stepTypes), uint8_t(0));
  std::fill(std::begin(generator.stepValues), std::end(generator.stepValues), 0.5f);
  generator.StepItemCount = 6;
  // With this set, the right button resets to -1 instead of 0.
  generator.StepBaseLowest = 1;
  Open(&generator, &generator.StepItemCount, generator.stepValues);
  // Room for the whole shape grid.
  editor->SetSize(560, 640);
  editor->Redraw();
  Pump();
  ASSERT_NE(editor->GetShapeButton(9), nullptr);
  struct Case
  {
    int32_t shapeButton;  // -1: none clicked
    int32_t step;
    double value;
    int32_t expectedSelected;
    uint8_t expectedShape;
  };
  // The selection carries over from case to case. Button 9 is selected, stays selected for step 4
  // without a click, and is switched off by its second click, after which step 1 has shape 0.
  // Button 36 is the last shape.
  const Case cases[] = {{9, 3, -0.5, 9, 9}, {-1, 4, 0.25, 9, 9}, {9, 1, 0.75, -1, 0}, {36, 0, 1.0, 36, 36}};
  for (const Case& c : cases)
  {
    if (c.shapeButton >= 0)
      RDialogScript::ClickNamed(editor.get(), ("Type" + std::to_string(c.shapeButton)).c_str());
    Pump();
    EXPECT_EQ(editor->graph.selectedShape, c.expectedSelected) << c.shapeButton;
    Drag(Driver::Left, {StepPoint(c.step, c.value)});
    EXPECT_EQ(generator.stepTypes[c.step], c.expectedShape) << c.step;
    EXPECT_NEAR(generator.stepValues[c.step], c.value, Tolerance()) << c.step;
    // At most one button is switched on; with -1 selected none is.
    for (int32_t shape = 0; shape < 37; ++shape)
      EXPECT_EQ(editor->GetShapeButton(shape)->IsSwitched(), shape == c.expectedSelected) << shape;
  }
  // Based on the lowest value, the right button resets a step to -1.
  Drag(Driver::Right, {StepPoint(5, 0.5)});
  EXPECT_EQ(generator.stepValues[5], -1.0f);
  // A shape's icon: the column below its line is filled, above it is clear.
  const RBitmap* rising = editor->GetShapeIcon(1);
  ASSERT_NE(rising, nullptr);
  EXPECT_EQ(rising->PixelAt(0, 0).alpha, 0);
  EXPECT_NE(rising->PixelAt(16, 31).alpha, 0);
  editor->Redraw();
  Pump();
  SaveWindowPicture(HandleOf(editor.get()), "graphs-stepsequencer-shapes.png");
}

TEST_F(RStepSequencerEditors, TheMinimalSizeHoldsEveryControl)
{
  RSignalGenerator generator;
  Open(&generator, &generator.StepItemCount, generator.stepValues);
  // The window at its minimal size still holds the whole shape grid and the buttons.
  editor->SetSize(editor->minWidth, editor->minHeight);
  editor->Redraw();
  Pump();
  ASSERT_NE(editor->GetShapeButton(36), nullptr);
  ExpectControlsInside(editor.get(), editor.get());
  // The shape buttons' parent must keep its minimal height and end above the dialog buttons.
  const RControl* types = editor->GetShapeButton(36)->GetParent();
  EXPECT_GE(types->height, types->minHeight);
  EXPECT_LE(types->windowY + types->height, editor->GetDialogButtons().first->windowY);
}

TEST_F(RStepSequencerEditors, PresetsRoundTripAndHostileOnesAreHeld)
{
  RSignalGenerator generator;
  std::fill(std::begin(generator.stepTypes), std::end(generator.stepTypes), uint8_t(0));
  generator.stepTypes[1] = 5;
  generator.stepTypes[6] = 36;  // beyond the count: not stored
  count = 4;
  // Runs from -0.8 to 0.75, so holding values to -1..1 changes none of them.
  for (int32_t i = 0; i < 32; ++i)
    values[i] = float(i - 16) / 20;
  Open(&generator);
  RXmlItem preset;
  EXPECT_TRUE(editor->StorePreset(preset));
  EXPECT_EQ(preset.GetAttribute(RString("Count"), RString()), RString("4"));
  // Values are stored for steps past the count too, whereas shapes are stored only below it and
  // only when not 0.
  EXPECT_TRUE(preset.HasAttribute(RString("Item31")));
  EXPECT_TRUE(preset.HasAttribute(RString("Types1")));
  EXPECT_FALSE(preset.HasAttribute(RString("Types0")));
  EXPECT_FALSE(preset.HasAttribute(RString("Types6")));
  // Clears the values, and below the shape and count are changed too, so that a load that did
  // nothing would fail.
  const float saved[32] = {};
  for (int32_t i = 0; i < 32; ++i)
    values[i] = saved[i];
  generator.stepTypes[1] = 0;
  count = 9;
  EXPECT_TRUE(editor->LoadPreset(preset));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(generator.stepTypes[1], 5);
  // The values pass through text, so a small rounding error is allowed.
  for (int32_t i = 0; i < 32; ++i)
    EXPECT_NEAR(values[i], float(i - 16) / 20, 1e-6) << i;

  struct Case
  {
    const char* count;
    int32_t expectedCount;
    const char* item0;
    float expected0;
    const char* types0;
    uint8_t expectedType0;
  };
  // Counts and finite values go to the nearest limit, but "nan" and "inf" give 0 and a count that
  // is no number gives 2. Shapes are not held to the limit: 200 becomes 0, not 36. The "x" follows
  // a case that left shape 12, so its 0 shows that the old shape is not kept.
  const Case cases[] = {{"1000000", 32, "5", 1.0f, "200", 0},    {"-7", 2, "-3e300", -1.0f, "-1", 0},
                        {"abc", 2, "nan", 0.0f, "12", 12},       {"99999999999", 32, "inf", 0.0f, "x", 0},
                        {"16", 16, "-0.5", -0.5f, "36", 36}};
  for (const Case& c : cases)
  {
    RXmlItem hostile;
    hostile.SetAttribute(RString("Count"), RString::FromText(c.count));
    hostile.SetAttribute(RString("Item0"), RString::FromText(c.item0));
    hostile.SetAttribute(RString("Types0"), RString::FromText(c.types0));
    recorder.notifies.clear();
    EXPECT_TRUE(editor->LoadPreset(hostile));
    Pump();
    EXPECT_EQ(count, c.expectedCount) << c.count;
    EXPECT_EQ(values[0], c.expected0) << c.item0;
    EXPECT_EQ(generator.stepTypes[0], c.expectedType0) << c.types0;
    EXPECT_FALSE(recorder.notifies.empty());
    // Painting after each load also runs the drawing with the values just taken in.
    editor->Redraw();
    Pump();
  }
}

}  // namespace
