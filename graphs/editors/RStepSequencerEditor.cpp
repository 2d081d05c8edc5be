/*
 * Builds a window whose controls edit a step sequence directly in the caller's arrays, so changes
 * take effect at once. The constructor points the graph at those arrays, keeps a copy for Cancel
 * and adds the shape controls when there is a signal generator. Handlers change the data, bring
 * the step labels or the baseline in line and post the notify event. The count drives the labels,
 * the random loops and the presets, so code that changes it must also call BuildStepLabels. The
 * graph painter draws the generator's output, or plain bars without one.
 */
#include "graphs/editors/RStepSequencerEditor.h"

#include <algorithm>
#include <cmath>

#include "controls/button/RButton.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RPanel.h"
#include "windowing/layout/RLayoutGrid.h"
#include "controls/button/RStatic.h"
#include "controls/value/RTracker.h"
#include "dsp/generator/RSignalGenerator.h"
#include "foundation/RRandom.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "graphs/RGraphEditor.h"
#include "io/RXmlItem.h"
#include "windowing/layout/RLayout.h"

namespace
{
constexpr int32_t LabelTextStyle = 24;
const RString CountKey("Count");

RString Indexed(const char* name, int32_t index)
{
  return RString(name) + RString::FromInteger(index);
}
}  // namespace

RStepSequencerEditor::RStepSequencerEditor(const RString& name, const RString& caption, int32_t* stepCount,
                                           float* stepValues, RSignalGenerator* signalGenerator)
    : RWindow(name)
{
  InitWindow(nullptr, caption, true, RPoint2D{0, 0}, RPoint2D{1, 1});
  SetCaptionType(CaptionNormal);
  SetCaptionFlags(8);
  saveSubControlState = false;
  graph.OnItem.AddHandler(this, &RStepSequencerEditor::OnStepChanged);

  *stepCount = std::clamp(*stepCount, RStepSequencerGraphBase::MinimumCount, ArrayCapacity);
  // The count is already in range here, so neither BuildStepLabels nor the loops over the count
  // meet a zero or more than ArrayCapacity.
  graph.values = stepValues;
  graph.count = stepCount;
  graph.generator = signalGenerator;
  graph.valueMinimum = -1.0;
  graph.valueMaximum = 1.0;
  graph.baseValue = 0.0;
  // Whole arrays are copied, whatever the count, since a larger count or a preset can bring the
  // later steps into use; the caller's arrays must hold ArrayCapacity elements.
  std::copy(graph.values, graph.values + ArrayCapacity, originalValues);
  originalCount = *graph.count;
  if (graph.generator)
    std::copy(graph.generator->stepTypes, graph.generator->stepTypes + ArrayCapacity, originalShapes);

  // Bound to the caller's count, so the tracker edits it directly and OnCountChanged just has to
  // follow.
  countValue = std::make_unique<RValueInt>(RBinding<int>::Bind(graph.count), RStepSequencerGraphBase::MinimumCount, ArrayCapacity);
  countTracker = new RTracker(this, CountKey, countValue.get(), false);
  countTracker->OnNotify.AddHandler(this, &RStepSequencerEditor::OnCountChanged);
  AddLabelledRow(this, RSharedContentData(Translate(RString("Number of steps")), 0), countTracker);

  graphEditor = new RGraphEditor(this, RString("graph"));
  SetClientControl(graphEditor);
  graphEditor->AddGraph(&graph, true);
  graphEditor->minClientWidth = 300;
  graphEditor->minClientHeight = 200;
  graphEditor->options &= uint8_t(~(RGraphEditor::ZoomX | RGraphEditor::ZoomY));
  graphEditor->renderers[RGraphEditor::AxisYLeft] = &percentsSigned;

  dialogButtons.CreateOkCancel(this, true);
  dialogButtons.cancel->OnButtonClick.AddHandler(this, &RStepSequencerEditor::OnCancel);

  auto* commands = new RLayoutTop(this);
  auto* randomValues =
      new RButton(this, RString("RandomValues"), RSharedContentData(Translate(RString("Random values")), 0));
  randomValues->OnButtonClick.AddHandler(this, &RStepSequencerEditor::OnRandomValues);
  commands->AddControl(randomValues);
  if (graph.generator)
  {
    auto* randomShapes =
        new RButton(this, RString("RandomShapes"), RSharedContentData(Translate(RString("Random shapes")), 0));
    randomShapes->OnButtonClick.AddHandler(this, &RStepSequencerEditor::OnRandomShapes);
    commands->AddControl(randomShapes);
  }
  if (graph.generator)
  {
    auto* base = new RCaptionButton(RString("StepBaseLowest"), RSharedContentData(Translate(RString("Base on 0%")), 0),
                                    true, RBinding<uint8_t>::Bind(&graph.generator->StepBaseLowest));
    base->OnItem.AddHandler(this, &RStepSequencerEditor::OnBaseLowest);
    AddCaptionButton(base);
    // The buttons take the icon pointers, so the icons must exist first.
    BuildShapeIcons();
    AddShapeButtons();
  }
  // Both need graphEditor, and ApplyBase replaces the signed axis set above if the generator's
  // base is the lowest value.
  BuildStepLabels();
  ApplyBase();
  if (constructed)
    constructed(*this);
}

void RStepSequencerEditor::BuildShapeIcons()
{
  RStyle* effective = GetStyle();
  RColor line = effective ? effective->GetStdColor(1, this, GetDrawState()) : RColor(255, 255, 255);
  // The fill is the inverse of the line colour and keeps the style's alpha; the line is made
  // opaque afterwards, so the order matters.
  RColor fill(uint8_t(255 - line.red), uint8_t(255 - line.green), uint8_t(255 - line.blue), line.alpha);
  line.alpha = 255;
  for (int32_t shape = 0; shape < RStepSequencerGraphBase::ShapeCount; ++shape)
  {
    auto icon = std::make_unique<RBitmap>(32, 32);
    icon->Fill(RColor(line.red, line.green, line.blue, 0));
    const float* table = SignalGeneratorStepTypeTable(shape);
    RDrawerToRBitmap drawer(icon.get());
    RPointList points;
    for (int32_t j = 0; j < 32; ++j)
    {
      // Every 32nd table entry gives one of the 32 columns, up to entry 992. A level of 0.5 fills
      // from row 31 - 16 = 15 down; a level of 1 would give 32, so it is capped at 31 and fills
      // from row 0.
      const double v = std::clamp(double(table[j * 32]), 0.0, 1.0);
      const int32_t top = 31 - std::min(31, int32_t(std::floor(32 * v)));
      drawer.FillRectangle(RRectangle{j, top, j, 31}, fill, ColorOpOverlay);
      points.Add(RPoint(j, int32_t(31 - 32 * v)));
    }
    drawer.PolyLine(points, line, ColorOpOverlay);
    shapeIcons[shape] = std::move(icon);
  }
}

void RStepSequencerEditor::AddShapeButtons()
{
  auto* types = new RPanel(this, RString("Types"), false);
  (new RLayoutLeft(this))->AddControl(types);
  auto* first = new RLayoutTop(types);
  auto* grid = new RLayoutGrid(types, 4, 0);
  for (int32_t shape = 0; shape < RStepSequencerGraphBase::ShapeCount; ++shape)
  {
    auto* button = new RButton(types, Indexed("Type", shape), RSharedContentData(shapeIcons[shape].get(), 0));
    button->SetSwitchable(true);
    button->OnButtonClick.AddHandler(this, &RStepSequencerEditor::OnShapeClick);
    (shape == 0 ? static_cast<RLayout*>(first) : grid)->AddControl(button);
    shapeButtons[shape] = button;
  }
}

int32_t RStepSequencerEditor::OnShapeClick(ROnClickParams* params)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  for (int32_t shape = 0; shape < RStepSequencerGraphBase::ShapeCount; ++shape)
  {
    RButton* button = shapeButtons[shape];
    if (button != params->sender)
      continue;
    // A button switched off sets the selection to -1, which matches no button below and makes
    // SetStep leave the shapes alone. Switching 5 on while 3 is on selects 5 and switches 3 off.
    graph.selectedShape = button->IsSwitched() ? shape : -1;
  }
  // One shape at most is switched on.
  for (int32_t shape = 0; shape < RStepSequencerGraphBase::ShapeCount; ++shape)
    shapeButtons[shape]->SetSwitched(shape == graph.selectedShape);
  Invalidate();
  return 0;
}

int32_t RStepSequencerEditor::OnBaseLowest(ROnItemParams<RCaptionButton*>*)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  ApplyBase();
  Refresh();
  return 0;
}

void RStepSequencerGraph::Paint(RGraphEditor& editor, RDrawer& drawer)
{
  if (!generator)
  {
    RBarGraph<RStepSequencerGraphBase>::Paint(editor, drawer);
    return;
  }
  const RRectangle& g = editor.graphArea;
  const double xs = editor.visibleXEnd - editor.visibleXStart, ys = editor.visibleYEnd - editor.visibleYStart;
  if (xs <= 0.0 || ys <= 0.0)
    return;
  rendered.resize(SignalTableSize);
  generator->RenderSteps(rendered.data(), 1.0);
  // Pixels per whole axis, not per visible part: with 400 columns showing half the sequence W is
  // 800, and column 200 of that width reads a quarter of the way into the table.
  const double W = (g.x2 - g.x1 + 1) / xs, H = (g.y2 - g.y1 + 1) / ys;
  auto row = [&](double fraction) {
    return std::clamp(g.y2 - int32_t((fraction - editor.visibleYStart) * H), g.y1, g.y2);
  };
  RClipGuard clipToArea(drawer, g, true);
  const RColor c = GetColor(editor, drawer);
  const RColor faint = WithAlpha(c, TranslucentAlpha(c.alpha, 100));
  const int32_t baseRow = row(baseValue);
  const int32_t start = int32_t(editor.visibleXStart * W);
  auto rowAt = [&](int32_t x) {
    const int64_t column = start + (x - g.x1);
    const int64_t index = std::clamp<int64_t>(int64_t(column * SignalTableSize / W), 0, SignalTableSize - 1);
    const double sample = std::clamp(double(rendered[size_t(index)]), -1.0, 1.0);
    // Samples of -1..1 become heights of 0..1: 0.5 gives 0.75, which is 150 rows above the bottom
    // of a fully shown area 200 rows high.
    return row((sample + 1.0) / 2.0);
  };
  // The columns in the clip and two beside it on either side, the first continuing the curve
  // from its left neighbour.
  const RRectangle clip = drawer.GetClipRectangle();
  const int32_t first = int32_t(std::max<int64_t>(g.x1, int64_t(clip.x1) - 2));
  const int32_t last = int32_t(std::min<int64_t>(g.x2, int64_t(clip.x2) + 2));
  // Without this the line would start at an old pen position whenever the clip begins inside the
  // area; at the area's left edge the loop sets the position itself.
  if (first > g.x1)
    drawer.MoveTo(RPoint{first - 1, rowAt(first - 1)});
  for (int32_t x = first; x <= last; ++x)
  {
    const int32_t y = rowAt(x);
    drawer.FillRectangle(RRectangle{x, std::min(y, baseRow), x, std::max(y, baseRow)}, faint, ColorOpAlphablend);
    if (x == g.x1)
      drawer.MoveTo(RPoint{x, y});
    else
      drawer.LineTo(RPoint{x, y}, c, ColorOpAlphablend);
  }
}

RStepSequencerEditor::~RStepSequencerEditor()
{
  // The graph editor goes with the window after these members: leave it nothing of them.
  graphEditor->graphs.Clear();
  for (auto*& renderer : graphEditor->renderers)
    renderer = nullptr;
}

void RStepSequencerEditor::BuildStepLabels()
{
  // Detached while the list is emptied and refilled, so the axis is not drawn from a half-built
  // list.
  graphEditor->renderers[RGraphEditor::AxisX] = nullptr;
  stepLabels.Clear();
  const int32_t n = *graph.count;
  // One label more than steps, at the step borders: 4 steps give 0..4 at 0, 0.25, 0.5, 0.75 and 1.
  for (int32_t i = 0; i <= n; ++i)
    stepLabels.AddLabel(double(i) / n, RSharedContentData(RString::FromInteger(i), LabelTextStyle));
  graphEditor->renderers[RGraphEditor::AxisX] = &stepLabels;
}

void RStepSequencerEditor::ApplyBase()
{
  const bool lowest = graph.generator && graph.generator->StepBaseLowest;
  // With the lowest base, value -1 is the baseline and the axis counts from 0% to 100%; the stored
  // steps do not change.
  graph.baseValue = lowest ? -1.0 : 0.0;
  graphEditor->renderers[RGraphEditor::AxisYLeft] = lowest ? &percentsPositive : &percentsSigned;
  graphEditor->Invalidate();
}

void RStepSequencerEditor::Refresh()
{
  graphEditor->Invalidate();
  PostNotify();
}

int32_t RStepSequencerEditor::OnStepChanged(ROnItemParams<int>*)
{
  PostNotify();
  return 0;
}

int32_t RStepSequencerEditor::OnCountChanged(ROnNotifyParams*)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  BuildStepLabels();
  Refresh();
  return 0;
}

void RStepSequencerEditor::RestoreOriginal()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // All slots go back, also those above the count. The labels come after the count because they
  // are built from it; the tracker is bound to it and just needs repainting.
  std::copy(originalValues, originalValues + ArrayCapacity, graph.values);
  *graph.count = originalCount;
  if (graph.generator)
    std::copy(originalShapes, originalShapes + ArrayCapacity, graph.generator->stepTypes);
  BuildStepLabels();
  countTracker->Invalidate();
  Refresh();
}

int32_t RStepSequencerEditor::OnCancel(ROnClickParams*)
{
  RestoreOriginal();
  return 0;
}

void RStepSequencerEditor::RandomizeValues()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // A draw of 0 gives about -0.99994, 16383 gives 0 and 32767 gives exactly 1. Steps above the
  // count keep their values.
  for (int32_t i = 0; i < *graph.count; ++i)
    graph.values[i] = float((RRandom::Next() - 16383) / 16384.0);
  Refresh();
}

void RStepSequencerEditor::RandomizeShapes()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (!graph.generator)
    return;
  for (int32_t i = 0; i < *graph.count; ++i)
    graph.generator->stepTypes[i] = uint8_t(RRandom::Next() % RStepSequencerGraphBase::ShapeCount);
  Refresh();
}

int32_t RStepSequencerEditor::OnRandomValues(ROnClickParams*)
{
  RandomizeValues();
  return 0;
}

int32_t RStepSequencerEditor::OnRandomShapes(ROnClickParams*)
{
  RandomizeShapes();
  return 0;
}

bool RStepSequencerEditor::StorePreset(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  item.SetAttributeInt(CountKey, *graph.count);
  // Values are stored for all 32 slots, shapes just below the count and when not 0; LoadPreset
  // reads a missing shape as 0.
  for (int32_t i = 0; i < ArrayCapacity; ++i)
    item.SetAttribute(Indexed("Item", i), RString::FromReal(graph.values[i], 6));
  if (graph.generator)
    for (int32_t i = 0; i < *graph.count; ++i)
      if (graph.generator->stepTypes[i] != 0)
        item.SetAttributeInt(Indexed("Types", i), graph.generator->stepTypes[i]);
  return true;
}

bool RStepSequencerEditor::LoadPreset(RXmlItem& item)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // The count comes first because the shape loop and the labels use it. It is clamped in 64
    // bits: 4294967300 becomes 32, where narrowing first would have made it 4.
    if (item.HasAttribute(CountKey))
    {
      const int64_t stored = RString::ToInteger(item.GetAttribute(CountKey, RString()));
      *graph.count = int32_t(std::clamp<int64_t>(stored, RStepSequencerGraphBase::MinimumCount, ArrayCapacity));
    }
    for (int32_t i = 0; i < ArrayCapacity; ++i)
    {
      const RString key = Indexed("Item", i);
      if (item.HasAttribute(key))
      {
        const double stored = RString::ToReal(item.GetAttribute(key, RString()));
        // std::clamp would pass NaN through, so non-finite numbers are replaced by 0. A missing
        // key keeps the slot's present value.
        graph.values[i] = std::isfinite(stored) ? float(std::clamp(stored, -1.0, 1.0)) : 0.0f;
      }
    }
    if (graph.generator)
      for (int32_t i = 0; i < *graph.count; ++i)
      {
        const RString key = Indexed("Types", i);
        RString text;
        // A sub-item of that name takes precedence over the plain attribute, which is the form
        // StorePreset writes.
        if (RXmlItem* child = item.FindSubItem(key))
          text = child->GetAttribute(RString("value"), RString());
        else
          text = item.GetAttribute(key, RString("0"));
        const int64_t shape = RString::ToInteger(text);
        // The range is tested before the cast, since 257 would otherwise wrap to shape 1.
        graph.generator->stepTypes[i] = uint8_t(shape >= 0 && shape < RStepSequencerGraphBase::ShapeCount ? shape : 0);
      }
    BuildStepLabels();
  }
  // Placed after the block, so the lock taken there is released before the notify.
  PostNotify();
  countTracker->Invalidate();
  graphEditor->Invalidate();
  return true;
}
