#pragma once

#include <cstdint>
#include <memory>

#include "foundation/REvent.h"
#include "graphics/font/RAlphaMask.h"
#include "graphs/RGraphKinds.h"
#include "graphs/axis/RAxisRenderer.h"
#include "values/RValueStepDouble.h"
#include "values/RValueUnits.h"
#include "windowing/control/RControl.h"
#include "windowing/events/REventParams.h"

class RBitmap;
class RButton;
class RGraphEditor;
class RMenu;
class RSignalGenerator;
class RSignalGeneratorEditor;
class RSignalGeneratorEditorAdvanced;
class RSignalGeneratorEditorHarmonicsGenerator;
class RSignalGeneratorViewer;
class RStepSequencerEditor;
class RTracker;

// What the editor reaches of the generator's preset family in the layers above. An unset
// hook leaves its feature out. [GUI thread]
struct RSignalGeneratorEditorHooks
{
  // Adds the family's "Random" caption button and preset buttons to the editor; the family
  // calls RSignalGeneratorEditor::OnPresetApplied after it applied a preset.
  void (*addPresetButtons)(RSignalGeneratorEditor& editor) = nullptr;
  // Opens the preset window next to the editor.
  void (*showPresetWindow)(RSignalGeneratorEditor& editor) = nullptr;
  // Loads random settings from the presets into the edited generator.
  void (*loadRandomPreset)(RSignalGeneratorEditor& editor) = nullptr;
};

// The main-shape value: whole steps of 0.01 shown as the names of the neighbouring shapes.
// Not thread-safe (see RValue).
class RSignalShapePositionValue : public RValueStepDouble
{
public:
  RSignalShapePositionValue();
  RString GetValueText() const override;
  RSharedContentData GetDisplayContentAt(double x) const override;
};

// Edits a signal generator: its shape rows and waveform viewer in normal mode, or the
// levels and phases of its harmonics in harmonics mode. Every change goes straight into the
// edited generator, which recomputes its waveform; then the editor posts its notify event
// and one of its own. [GUI thread]
class RSignalGeneratorEditor : public RControl
{
public:
  static RSignalGeneratorEditorHooks hooks;

  // kind: 0 or 1 trackers, 2 value buttons. The two-column flag puts two rows on a line.
  RSignalGeneratorEditor(RControl* parent, const RString& name, RSignalGenerator* generator, int32_t kind,
                         int32_t twoColumns);
  // The XML loader's form: a fresh default generator, kind 0, one column.
  RSignalGeneratorEditor(RControl* parent, const RString& name);
  ~RSignalGeneratorEditor() override;

  // "type": a shape name (A-Z case ignored) sets the shape position; an unknown name throws.
  void LoadFromXml(RXmlItem& item) override;
  int32_t GetStretchAxes() override { return 3; }
  void UpdateLayout() override;
  void Paint(RDrawer& drawer) override;
  // Refreshes the rows, the waveform and the mode controls from the generator.
  void Invalidate() override;
  void StoreHelpInfo(RXmlItem& item) override;
  bool HasHelpInfo() override { return true; }
  bool StoreState(RXmlItem& item) override;
  void LoadState(RXmlItem& item) override;

  void UpdateModeControls();
  // Writes the four rows into the generator, recomputes and notifies.
  void ApplyValues();
  void UpdateHarmonicsAxis();
  // Randomises the harmonics generator by the amount (0.1 with Ctrl held, else 1).
  void RandomizeHarmonics(double amount);
  void ShowShapeMenu();
  // The shape menu's choice: a shape below 100, then the presets' window and random preset.
  void OnShapeMenu(int32_t identifier);
  void ShowAdvanced();
  void ShowHarmonicsGenerator();
  void ShowStepSequencer();
  void EditCustomShape();
  // Handler of the preset family's event: a preset was applied to the generator.
  int32_t OnPresetApplied(ROnNotifyParams* params);
  // Run by the harmonics generator window on each change of a row.
  void OnHarmonicsGeneratorEdited(ROnNotifyParams* params);

  RSignalGenerator* GetGenerator() const { return edited; }
  int32_t GetControlKind() const { return controlKind; }
  int32_t GetColumnCount() const;
  RButton* GetModeButton(int32_t mode) const { return modeButtons[mode]; }
  RButton* GetConvertButton() const { return convertButton; }
  RControl* GetPanel(int32_t mode) const { return mode == 0 ? shapePanel : harmonicsPanel; }
  RControl* GetRow(int32_t index) const { return rows[index]; }
  RSignalGeneratorViewer* GetViewer() const { return viewer; }
  RGraphEditor* GetGraphEditor(int32_t which) const { return which == 0 ? magnitudesEditor : phasesEditor; }
  const RAxisRendererList& GetHarmonicLabels() const { return harmonicLabels; }
  RMenu* GetShapeMenu() const { return shapeMenu; }
  const RBitmap* GetShapePicture(int32_t shape) const { return shapePictures[shape].get(); }
  const RAlphaMask& GetModeMask(int32_t mode) const { return modeMasks[mode]; }
  RSignalGeneratorEditorAdvanced* GetAdvancedWindow() const { return advancedWindow.get(); }
  RSignalGeneratorEditorHarmonicsGenerator* GetHarmonicsWindow() const { return harmonicsWindow.get(); }
  RStepSequencerEditor* GetStepSequencerWindow() const { return stepWindow.get(); }

  // The editor's own events; the owner subscribes, the editor never handles them.
  ROnNotify OnValuesChanged;
  ROnNotify OnPhaseChanged;
  ROnNotify OnAdvancedChanged;
  ROnNotify OnCustomShapeChanged;
  ROnNotify OnHarmonicsGeneratorChanged;
  using ROnIndex = REvent<ROnItemParams<int>, RHandlerNoAdditionals>;
  ROnIndex OnStepChanged;
  ROnIndex OnStepShapeChanged;
  ROnIndex OnAdvancedHarmonicLevel;
  ROnIndex OnAdvancedHarmonicPhase;
  ROnIndex OnMagnitudeEdited;
  ROnIndex OnPhaseEdited;

private:
  void Build(RSignalGenerator* generator, int32_t kind, int32_t twoColumns);
  void BuildShapePanel();
  void BuildHarmonicsPanel();
  RControl* AddRow(RControl* owner, const char* label, const char* name, RValue* value);
  RButton* AddEditButton(RControl* owner);
  void DrawShapePicture(int32_t shape);
  void ReadValuesFromGenerator();

  int32_t OnModeClick(ROnClickParams* params);
  int32_t OnConvertClick(ROnClickParams* params);
  int32_t OnRowNotify(ROnNotifyParams* params);
  int32_t OnEditClick(ROnClickParams* params);
  int32_t OnAdvancedClick(ROnClickParams* params);
  int32_t OnViewerNotify(ROnNotifyParams* params);
  int32_t OnViewerRightClick(ROnClickParams* params);
  int32_t OnViewerChange(ROnNotifyParams* params);
  int32_t OnCountNotify(ROnNotifyParams* params);
  int32_t OnGeneratorClick(ROnClickParams* params);
  int32_t OnRandomClick(ROnClickParams* params);
  int32_t OnMagnitudeItem(ROnItemParams<int>* params);
  int32_t OnPhaseItem(ROnItemParams<int>* params);
  int32_t OnShapeMenuClosed(ROnNotifyParams* params);
  int32_t OnAdvancedNotify(ROnNotifyParams* params);
  int32_t OnAdvancedRow(ROnNotifyParams* params);
  int32_t OnStepSequencerNotify(ROnNotifyParams* params);
  int32_t OnStepItem(ROnItemParams<int>* params);
  int32_t OnCustomShapeNotify(ROnNotifyParams* params);

  int32_t controlKind = 0;
  int32_t twoColumnFlag = 0;
  RControl* shapePanel = nullptr;
  RControl* harmonicsPanel = nullptr;
  RControl* trackers = nullptr;
  RButton* modeButtons[2] = {};
  RAlphaMask modeMasks[2];
  std::unique_ptr<RBitmap> shapePictures[16];
  RButton* convertButton = nullptr;
  RButton* customShapeEdit = nullptr;
  RButton* stepEdit = nullptr;
  std::unique_ptr<RSignalGeneratorEditorAdvanced> advancedWindow;
  std::unique_ptr<RStepSequencerEditor> stepWindow;
  std::unique_ptr<RSignalGeneratorEditorHarmonicsGenerator> harmonicsWindow;
  std::unique_ptr<RSignalGenerator> own;
  RSignalGenerator* edited = nullptr;
  RControl* rows[4] = {};
  RSignalShapePositionValue shapeValue;
  RValuePercents envelopeDepthValue;
  RValuePercents stepDepthValue;
  RValuePercents smoothnessValue;
  RBarGraphFloat magnitudes;
  RBarGraphFloat phases;
  RGraphEditor* magnitudesEditor = nullptr;
  RGraphEditor* phasesEditor = nullptr;
  RAxisRendererList harmonicLabels;
  RAxisRendererPercents levelLabels{0, 100, 25};
  RSignalGeneratorViewer* viewer = nullptr;
  RTracker* countTracker = nullptr;
  RMenu* shapeMenu = nullptr;
  bool ownsShapeMenu = false;
};
