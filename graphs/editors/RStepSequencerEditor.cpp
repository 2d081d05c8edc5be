#include "graphs/editors/RStepSequencerEditor.h"

#include <algorithm>
#include <cmath>

#include "controls/button/RButton.h"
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
  graph.values = stepValues;
  graph.count = stepCount;
  graph.generator = signalGenerator;
  graph.valueMinimum = -1.0;
  graph.valueMaximum = 1.0;
  graph.baseValue = 0.0;
  std::copy(graph.values, graph.values + ArrayCapacity, originalValues);
  originalCount = *graph.count;
  if (graph.generator)
    std::copy(graph.generator->stepTypes, graph.generator->stepTypes + ArrayCapacity, originalShapes);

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
  BuildStepLabels();
  ApplyBase();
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
  graphEditor->renderers[RGraphEditor::AxisX] = nullptr;
  stepLabels.Clear();
  const int32_t n = *graph.count;
  for (int32_t i = 0; i <= n; ++i)
    stepLabels.AddLabel(double(i) / n, RSharedContentData(RString::FromInteger(i), LabelTextStyle));
  graphEditor->renderers[RGraphEditor::AxisX] = &stepLabels;
}

void RStepSequencerEditor::ApplyBase()
{
  const bool lowest = graph.generator && graph.generator->StepBaseLowest;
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
        graph.values[i] = std::isfinite(stored) ? float(std::clamp(stored, -1.0, 1.0)) : 0.0f;
      }
    }
    if (graph.generator)
      for (int32_t i = 0; i < *graph.count; ++i)
      {
        const RString key = Indexed("Types", i);
        RString text;
        if (RXmlItem* child = item.FindSubItem(key))
          text = child->GetAttribute(RString("value"), RString());
        else
          text = item.GetAttribute(key, RString("0"));
        const int64_t shape = RString::ToInteger(text);
        graph.generator->stepTypes[i] = uint8_t(shape >= 0 && shape < RStepSequencerGraphBase::ShapeCount ? shape : 0);
      }
    BuildStepLabels();
  }
  PostNotify();
  countTracker->Invalidate();
  graphEditor->Invalidate();
  return true;
}
