/*
 * Puts an REnvelopeGraph inside an RGraphEditor, once as a window with OK and Cancel and once as a
 * control to embed, both working on the caller's envelope directly. An edit makes the graph post
 * EnvelopeChanged, and the handlers here post it on as OnNotify. The graph editor holds bare
 * pointers to the graph and the axis renderers, which are members here, so both destructors detach
 * it first.
 */
#include "graphs/envelope/REnvelopeEditor.h"

#include <algorithm>
#include <cmath>

#include "controls/button/RButton.h"
#include "foundation/REventProcessor.h"
#include "graphs/RGraphEditor.h"

namespace
{
// The percents of a range bound, within 32 bits.
int32_t Percent(double value)
{
  // Inside the int32_t range, so the cast in RoundHalfUp stays defined even for an infinite bound.
  // NaN would pass through clamp and is tested for separately. A bound of 0.125 gives 12.5 and so
  // 13.
  constexpr double limit = 2e9;
  const double percent = value * 100;
  return std::isnan(percent) ? 0 : RoundHalfUp(std::clamp(percent, -limit, limit));
}

// The graph editor goes with the control after the members it points at: leave it nothing of
// them.
void DetachGraphEditor(RGraphEditor& graphEditor)
{
  graphEditor.graphs.Clear();
  for (auto*& renderer : graphEditor.renderers)
    renderer = nullptr;
  for (auto*& renderer : graphEditor.overrideRenderers)
    renderer = nullptr;
  // May point at the graph's ownLock, which ApplyGridOverrides lends to an editor that has no
  // lock.
  graphEditor.paintLock = nullptr;
}
}  // namespace

REnvelopeEditor::REnvelopeEditor(const RString& name, const RString& caption, REnvelope* envelope)
    : RWindow(name),
      axisX(Percent(envelope->MinX), Percent(envelope->MaxX), 20),
      axisY(Percent(envelope->MinY), Percent(envelope->MaxY), 20),
      edited(envelope)
{
  InitWindow(nullptr, caption, true, RPoint2D{0, 0}, RPoint2D{1, 1});
  SetCaptionType(CaptionNormal);
  SetCaptionFlags(8);
  // Taken before the graph can edit anything, since OnCancel copies it back whole.
  backup = *envelope;
  // Not owned: the graph deletes its own empty envelope and leaves this one to the caller.
  graph.SetEnvelope(envelope, false);
  graph.EnvelopeChanged.AddHandler(this, &REnvelopeEditor::OnEnvelopeChanged);

  graphEditor = new RGraphEditor(this, RString("graph"));
  graphEditor->AddGraph(&graph, true);
  graphEditor->minClientWidth = 300;
  graphEditor->minClientHeight = 200;
  graphEditor->renderers[RGraphEditor::AxisX] = &axisX;
  graphEditor->renderers[RGraphEditor::AxisYLeft] = &axisY;
  SetClientControl(graphEditor);

  dialogButtons.CreateOkCancel(this, true);
  dialogButtons.first->MakeDefault();
  dialogButtons.cancel->OnButtonClick.AddHandler(this, &REnvelopeEditor::OnCancel);
  if (constructed)
    constructed(*this);
}

REnvelopeEditor::~REnvelopeEditor()
{
  DetachGraphEditor(*graphEditor);
}

int32_t REnvelopeEditor::OnEnvelopeChanged(ROnNotifyParams* params)
{
  OnNotify.Post(params->processor ? params->processor : &REventProcessor::Global(), *params);
  return 0;
}

int32_t REnvelopeEditor::OnCancel(ROnClickParams*)
{
  *edited = backup;
  return 0;
}

REnvelopeEditorControl::REnvelopeEditorControl(RControl* parent, const RString& name, REnvelope* envelope)
    : RControl(parent, name),
      axisX(envelope ? Percent(envelope->MinX) : 0, envelope ? Percent(envelope->MaxX) : 100, 20),
      axisY(envelope ? Percent(envelope->MinY) : 0, envelope ? Percent(envelope->MaxY) : 100, 20)
{
  graphEditor = new RGraphEditor(this, RString("Graph"));
  graphEditor->SetControlType(RControlType(1));
  graphEditor->minClientWidth = 300;
  graphEditor->minClientHeight = 200;
  // Without an envelope the graph keeps the empty one from its constructor, and the percent axes
  // stay unattached.
  if (envelope)
  {
    graphEditor->renderers[RGraphEditor::AxisX] = &axisX;
    graphEditor->renderers[RGraphEditor::AxisYLeft] = &axisY;
    graph.SetEnvelope(envelope, false);
  }
  SetClientControl(graphEditor);
  SetEnabled(envelope != nullptr);
  graph.EnvelopeChanged.AddHandler(this, &REnvelopeEditorControl::OnEnvelopeChanged);
  graphEditor->AddGraph(&graph, true);
  if (constructed)
    constructed(*this);
}

REnvelopeEditorControl::~REnvelopeEditorControl()
{
  DetachGraphEditor(*graphEditor);
}

int32_t REnvelopeEditorControl::OnEnvelopeChanged(ROnNotifyParams* params)
{
  OnNotify.Post(params->processor ? params->processor : &REventProcessor::Global(), *params);
  return 0;
}
