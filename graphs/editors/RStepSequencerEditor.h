#pragma once

#include <memory>
#include <vector>

#include "dialogs/window/RDialogButtons.h"
#include "graphs/RGraphKinds.h"
#include "graphs/axis/RAxisRenderer.h"
#include "graphs/editors/RStepSequencerGraphBase.h"
#include "values/RValueNumber.h"

class RBitmap;
class RButton;
class RCaptionButton;
class RGraphEditor;
class RTracker;
class RXmlItem;

// The step bars; with a generator its rendered waveform instead.
class RStepSequencerGraph : public RBarGraph<RStepSequencerGraphBase>
{
public:
  void Paint(RGraphEditor& editor, RDrawer& drawer) override;

private:
  std::vector<float> rendered;
};

// A window that edits a step sequence in a graph editor: the left button sets a step at its
// height, the right one resets it to the baseline. Edits are live in the caller's arrays;
// Cancel restores what they held when the window was made. [GUI thread]
class RStepSequencerEditor : public RWindow
{
public:
  // The count is held to 2..32 first. Without a generator the steps are plain values.
  RStepSequencerEditor(const RString& name, const RString& caption, int32_t* stepCount, float* stepValues,
                       RSignalGenerator* generator);
  ~RStepSequencerEditor() override;

  // The preset manager's hooks. A stored count outside 2..32 is held to it, a stored shape
  // outside 0..36 gives 0.
  bool StorePreset(RXmlItem& item);
  bool LoadPreset(RXmlItem& item);

  // Every step below the count gets a random value of -1..1, or a random shape.
  void RandomizeValues();
  void RandomizeShapes();
  // Writes back the values, count and shapes of construction and notifies.
  void RestoreOriginal();

  RGraphEditor* GetGraphEditor() const { return graphEditor; }
  RTracker* GetCountTracker() const { return countTracker; }
  // The button of a shape; none without a generator.
  RButton* GetShapeButton(int32_t shape) const { return shapeButtons[shape]; }
  const RBitmap* GetShapeIcon(int32_t shape) const { return shapeIcons[shape].get(); }
  const RDialogButtons& GetDialogButtons() const { return dialogButtons; }
  const RAxisRendererList& GetStepLabels() const { return stepLabels; }

  // Run at the end of every construction; the preset layer adds the editor's presets there.
  static inline void (*constructed)(RStepSequencerEditor& editor) = nullptr;

  using StepGraph = RStepSequencerGraph;
  static constexpr int32_t ArrayCapacity = RStepSequencerGraphBase::ArrayCapacity;
  StepGraph graph;

private:
  int32_t OnStepChanged(ROnItemParams<int>* params);
  int32_t OnCountChanged(ROnNotifyParams* params);
  int32_t OnCancel(ROnClickParams* params);
  int32_t OnRandomValues(ROnClickParams* params);
  int32_t OnRandomShapes(ROnClickParams* params);
  int32_t OnShapeClick(ROnClickParams* params);
  int32_t OnBaseLowest(ROnItemParams<RCaptionButton*>* params);
  void BuildShapeIcons();
  void AddShapeButtons();
  void BuildStepLabels();
  void ApplyBase();
  void Refresh();

  std::unique_ptr<RValueInt> countValue;
  float originalValues[ArrayCapacity] = {};
  int32_t originalCount = 0;
  uint8_t originalShapes[ArrayCapacity] = {};
  RAxisRendererList stepLabels;
  RAxisRendererPercents percentsSigned{-100, 100, 20};
  RAxisRendererPercents percentsPositive{0, 100, 20};
  RGraphEditor* graphEditor = nullptr;
  RTracker* countTracker = nullptr;
  RDialogButtons dialogButtons;
  std::unique_ptr<RBitmap> shapeIcons[RStepSequencerGraphBase::ShapeCount];
  RButton* shapeButtons[RStepSequencerGraphBase::ShapeCount] = {};
};
