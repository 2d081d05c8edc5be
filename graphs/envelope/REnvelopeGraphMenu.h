#pragma once

#include <cstdint>
#include <memory>

#include "dialogs/window/RDialogButtons.h"
#include "graphs/envelope/REnvelopeGraph.h"
#include "windowing/control/RControlWatch.h"

class RBitmap;
class RButton;
class RCheckBox;
class RGraphEditor;
class RSelector;

// The envelope graph's context menu: settings of the envelope and commands on a list of
// points the caller chose. Lives only while it runs. The editor, and with it the graph and its
// envelope, may go while a modal loop runs (the host closing the window): after each loop
// nothing of them is touched once the editor is gone. [GUI thread]
class REnvelopeGraphMenu : public RWindowMenu
{
public:
  // Results that close the menu for a command run after it.
  static constexpr int32_t ResultInsert = 10;
  static constexpr int32_t ResultClear = 12;

  REnvelopeGraphMenu(RGraphEditor* editor, REnvelopeGraph* graph, RPoint2D mouse, REnvelopePointRefs& points,
                     bool insertAllowed);
  ~REnvelopeGraphMenu() override;

  // Shows the menu modally at the mouse and runs the command it closed with.
  void ExecuteMenu();
  // EnvelopeChanged (sender the graph) and EnvelopeEdited (sender the menu), then a redraw.
  void PostNotify() override;

  // The twelve point-type pictures, built for a colour.
  static void BuildTypeIcons(std::unique_ptr<RBitmap> (&icons)[EnvelopePointTypeCount], RColor colour);
  const RBitmap* GetTypeIcon(int32_t type) const { return icons[type].get(); }
  RSelector* GetTypeSelector() const { return typeSelector; }

  // Handlers; each runs under the exception reporter.
  void OnGlobalChange();
  void OnLockChange();
  void OnLockSidesChange();
  void OnProportionalChange();
  void OnSmoothnessCheckChange();
  void OnCurvatureChange();
  void OnClearCurvature();
  void OnClearSmoothing();
  void OnDistribute();
  void OnRandomize();
  void OnStepSequencer();
  void OnGridMenu(int32_t axis);

  static void Distribute(REnvelopePointRefs& points);
  // Each point's y moves by up to a tenth of the range, from the shared random state.
  static void Randomize(REnvelope& envelope, REnvelopePointRefs& points);

private:
  int32_t OnCheckNotify(ROnNotifyParams* params);
  int32_t OnButton(ROnClickParams* params);
  int32_t OnSelectorNotify(ROnNotifyParams* params);
  void Build(bool insertAllowed);
  RCheckBox* AddCheck(RControl* parent, const char* name, const char* title, const char* description, bool on);
  RButton* AddButton(RControl* parent, const char* name, const char* title, const char* description, int32_t icon);
  // Sets or clears a flag of every listed point, under the envelope lock.
  void SetPointFlag(uint8_t flag, bool on);

  RGraphEditor* editor;
  const RControlWatch editorAlive;
  REnvelopeGraph* graph;
  REnvelope* envelope;
  REnvelopePointRefs& points;
  RPoint2D mouse;
  int32_t lockedCount = 0;
  RCheckBox* drawingMode = nullptr;
  RCheckBox* locked = nullptr;
  RCheckBox* snapX = nullptr;
  RCheckBox* snapY = nullptr;
  RCheckBox* lockSides = nullptr;
  RCheckBox* proportional = nullptr;
  RCheckBox* fasterSmoothing = nullptr;
  RSelector* typeSelector = nullptr;
  RButton* gridButtons[2] = {nullptr, nullptr};
  RButton* stepSequencer = nullptr;
  RButton* distribute = nullptr;
  RButton* randomize = nullptr;
  RButton* insert = nullptr;
  RButton* clearPoints = nullptr;
  RButton* clearCurvature = nullptr;
  RButton* clearSmoothing = nullptr;
  std::unique_ptr<RBitmap> icons[EnvelopePointTypeCount];
};
