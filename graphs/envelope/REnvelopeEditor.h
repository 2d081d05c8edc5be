#pragma once

#include "dialogs/window/RDialogButtons.h"
#include "dsp/envelope/REnvelope.h"
#include "graphs/axis/RAxisRenderer.h"
#include "graphs/envelope/REnvelopeGraph.h"

class RGraphEditor;


// A window with OK and Cancel that edits a caller's envelope in place; Cancel puts back the
// envelope it was opened with. Changes reach the caller through the window's notify event.
// The envelope must outlive the window. [GUI thread]
class REnvelopeEditor : public RWindow
{
public:
  REnvelopeEditor(const RString& name, const RString& caption, REnvelope* envelope);
  ~REnvelopeEditor() override;

  REnvelopeGraph& GetGraph() { return graph; }
  RGraphEditor* GetGraphEditor() const { return graphEditor; }
  const RDialogButtons& GetDialogButtons() const { return dialogButtons; }
  const REnvelope& GetBackup() const { return backup; }

  // Run at the end of every construction; the preset layer adds the graph's presets there.
  static inline void (*constructed)(REnvelopeEditor& editor) = nullptr;

private:
  int32_t OnEnvelopeChanged(ROnNotifyParams* params);
  int32_t OnCancel(ROnClickParams* params);

  RDialogButtons dialogButtons;
  REnvelope backup;
  RAxisRendererPercents axisX;
  RAxisRendererPercents axisY;
  REnvelopeGraph graph;
  REnvelope* edited;
  RGraphEditor* graphEditor = nullptr;
};

// The same graph editor as a control to embed; without an envelope it is disabled and shows
// an empty one of its own. [GUI thread]
class REnvelopeEditorControl : public RControl
{
public:
  REnvelopeEditorControl(RControl* parent, const RString& name, REnvelope* envelope);
  ~REnvelopeEditorControl() override;

  REnvelopeGraph& GetGraph() { return graph; }
  RGraphEditor* GetGraphEditor() const { return graphEditor; }
  const RAxisRendererPercents& GetAxisX() const { return axisX; }
  const RAxisRendererPercents& GetAxisY() const { return axisY; }

  // Run at the end of every construction; the preset layer adds the graph's presets there.
  static inline void (*constructed)(REnvelopeEditorControl& editor) = nullptr;

private:
  int32_t OnEnvelopeChanged(ROnNotifyParams* params);

  RAxisRendererPercents axisX;
  RAxisRendererPercents axisY;
  REnvelopeGraph graph;
  RGraphEditor* graphEditor = nullptr;
};
