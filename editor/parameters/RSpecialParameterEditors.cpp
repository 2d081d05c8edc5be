/*
 * Installs three hooks through which compound parameters reach their graphical editors, which
 * arrive as untyped pointers. The parameter's kind selects the cast, so the kind and the object
 * passed with it must match. Connecting subscribes the parameter to the user's edits, updating
 * repaints a generator editor, and the third hook reads the envelope of a graph.
 */
#include "editor/parameters/RSpecialParameterEditors.h"

#include "graphs/envelope/REnvelopeGraph.h"
#include "graphs/signalgen/RSignalGeneratorEditor.h"
#include "plugin/effect/RSpecialParameters.h"

namespace
{
using Item = ROnItemParams<int>;

bool OfGenerator(const ParameterSpecialMainBase& parameter)
{
  return parameter.kind == ParameterSpecialMainBase::SignalGenerator ||
         parameter.kind == ParameterSpecialMainBase::SignalGeneratorWithHarmonics;
}

bool OfEnvelope(const ParameterSpecialMainBase& parameter)
{
  return parameter.kind == ParameterSpecialMainBase::Envelope ||
         parameter.kind == ParameterSpecialMainBase::EnvelopeGraph;
}

// The parameter's role decides which of the editor's events it hears, so several parameters can
// share one editor. Its handlers are first removed from all ten events, not just those of its
// role: connecting twice then does not deliver an edit twice, and a changed role leaves no old
// subscription. An event added to a case below must join this list too.
void ConnectGenerator(ParameterSpecialMainBase& p, RSignalGeneratorEditor& editor)
{
  for (REventBase* event :
       std::initializer_list<REventBase*>{&editor.OnValuesChanged, &editor.OnPhaseChanged, &editor.OnAdvancedChanged,
                                          &editor.OnHarmonicsGeneratorChanged, &editor.OnStepChanged,
                                          &editor.OnStepShapeChanged, &editor.OnAdvancedHarmonicLevel,
                                          &editor.OnAdvancedHarmonicPhase, &editor.OnMagnitudeEdited,
                                          &editor.OnPhaseEdited})
    event->RemoveHandlersOf(&p);
  switch (p.GetRole())
  {
    case ParameterSpecialMainBase::GeneratorValues:
      editor.OnValuesChanged.AddHandler(&p, &ParameterSpecialMainBase::OnEditorChanged);
      break;
    case ParameterSpecialMainBase::StepValues:
      editor.OnStepChanged.AddHandler(&p, &ParameterSpecialMainBase::OnStepEdited<Item>);
      break;
    case ParameterSpecialMainBase::StepShapes:
      editor.OnStepShapeChanged.AddHandler(&p, &ParameterSpecialMainBase::OnStepShapeEdited<Item>);
      break;
    // Phase edits have their own event here and go to the first-value handler; the other edits go
    // to the general one.
    case ParameterSpecialMainBase::Transformations:
      editor.OnAdvancedChanged.AddHandler(&p, &ParameterSpecialMainBase::OnEditorChanged);
      editor.OnPhaseChanged.AddHandler(&p, &ParameterSpecialMainBase::OnFirstValueEdited);
      break;
    case ParameterSpecialMainBase::ShapeHarmonics:
      editor.OnAdvancedHarmonicLevel.AddHandler(&p, &ParameterSpecialMainBase::OnLevelEdited<Item>);
      editor.OnAdvancedHarmonicPhase.AddHandler(&p, &ParameterSpecialMainBase::OnPhaseEdited<Item>);
      break;
    case ParameterSpecialMainBase::Harmonics:
      editor.OnHarmonicsGeneratorChanged.AddHandler(&p, &ParameterSpecialMainBase::OnGeneratorSettingsEdited);
      editor.OnMagnitudeEdited.AddHandler(&p, &ParameterSpecialMainBase::OnLevelEdited<Item>);
      editor.OnPhaseEdited.AddHandler(&p, &ParameterSpecialMainBase::OnPhaseEdited<Item>);
      break;
    // Any other role ends up with no subscription, since the removal above has already run.
    default:
      break;
  }
}
}  // namespace

void RInstallSpecialParameterEditors()
{
  RSpecialParameterHooks::connectEditor = [](ParameterSpecialMainBase& parameter, void* editor) {
    if (OfGenerator(parameter))
      ConnectGenerator(parameter, *static_cast<RSignalGeneratorEditor*>(editor));
    else if (OfEnvelope(parameter))
    {
      auto* graph = static_cast<REnvelopeGraph*>(editor);
      // The user's edits; a change the host made is not sent back.
      graph->EnvelopeEdited.RemoveHandlersOf(&parameter);
      graph->EnvelopeEdited.AddHandler(&parameter, &ParameterSpecialMainBase::OnEditorChanged);
    }
  };
  RSpecialParameterHooks::updateEditor = [](ParameterSpecialMainBase& parameter, void* editor) {
    // For an envelope kind the call does nothing, and the pointer is not cast.
    if (!OfGenerator(parameter))
      return;
    auto* generatorEditor = static_cast<RSignalGeneratorEditor*>(editor);
    generatorEditor->Invalidate();
    generatorEditor->Redraw();
  };
  // No parameter comes with this call, so there is no kind to check: the caller must pass an
  // REnvelopeGraph.
  RSpecialParameterHooks::graphEnvelope = [](void* graph) { return static_cast<REnvelopeGraph*>(graph)->GetEnvelope(); };
}
