/*
 * Edits one signal generator through two exchangeable panels: a shape panel with value rows and a
 * viewer, and a harmonics panel with bar graphs for magnitudes and phases. The four shape rows
 * hold copies: ApplyValues writes them into the generator and ReadValuesFromGenerator brings them
 * back. The harmonic count, the bar graphs and the viewer's phase work on the generator's memory
 * directly. Handlers therefore store or find the new value in the generator, recompute it, refresh
 * the controls and then notify listeners. The mode of the generator decides which panel is
 * visible.
 */
#include "graphs/signalgen/RSignalGeneratorEditor.h"

#include <algorithm>

#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/menu/RMenu.h"
#include "controls/scroll/RContainer.h"
#include "controls/value/RTracker.h"
#include "controls/value/RValueButton.h"
#include "dsp/generator/RSignalGenerator.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "foundation/RUnitTexts.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphs/RGraphEditor.h"
#include "graphs/envelope/REnvelopeEditor.h"
#include "graphs/editors/RStepSequencerEditor.h"
#include "graphs/signalgen/RSignalGeneratorEditorAdvanced.h"
#include "graphs/signalgen/RSignalGeneratorEditorHarmonicsGenerator.h"
#include "graphs/signalgen/RSignalGeneratorViewer.h"
#include "graphs/signalgen/RSignalModeMasks.h"
#include "graphics/font/RFont.h"
#include "windowing/control/RStyle.h"
#include "io/RXmlItem.h"
#include "values/RValueNumber.h"
#include "windowing/events/RSystemEvent.h"
#include "windowing/layout/RLayout.h"
#include "windowing/layout/RLayoutGrid.h"

namespace
{
constexpr int32_t LabelTextStyle = 24;

RString T(const char* text)
{
  return Translate(RString(text));
}

RSharedContentData Label(const char* text)
{
  return RSharedContentData(T(text), LabelTextStyle);
}
}  // namespace

// Shared by all editors. Build looks at it once per editor, so a hook set later has no effect on
// editors that exist already.
RSignalGeneratorEditorHooks RSignalGeneratorEditor::hooks;

// Whole positions are the shapes themselves and fractions lie between neighbours: 3 is the fourth
// shape, 3.5 is halfway from it to the fifth. The last valid position is therefore
// SignalShapeCount - 1.
RSignalShapePositionValue::RSignalShapePositionValue()
    : RValueStepDouble(RBinding<double>(5.0), 0.01, 0.0, double(SignalShapeCount - 1))
{
  defaultValue = 5.0;
}

RString RSignalShapePositionValue::GetValueText() const
{
  return SignalGeneratorShapeText(GetValue());
}

// Maps x from 0..1 onto the value range without touching the current value: in a range from 0 to
// 8, x = 0.25 gives the text of position 2.
RSharedContentData RSignalShapePositionValue::GetDisplayContentAt(double x) const
{
  return RSharedContentData(SignalGeneratorShapeText(minimum + x * (maximum - minimum)), 0);
}

RSignalGeneratorEditor::RSignalGeneratorEditor(RControl* parent, const RString& name, RSignalGenerator* generator,
                                               int32_t kind, int32_t twoColumns)
    : RControl(parent, name),
      envelopeDepthValue(RBinding<double>(0.0), 0.0, 1.0),
      stepDepthValue(RBinding<double>(0.0), 0.0, 1.0),
      smoothnessValue(RBinding<double>(0.0), 0.0, 1.0)
{
  Build(generator, kind, twoColumns);
}

RSignalGeneratorEditor::RSignalGeneratorEditor(RControl* parent, const RString& name)
    : RControl(parent, name),
      envelopeDepthValue(RBinding<double>(0.0), 0.0, 1.0),
      stepDepthValue(RBinding<double>(0.0), 0.0, 1.0),
      smoothnessValue(RBinding<double>(0.0), 0.0, 1.0)
{
  // A fresh default generator whose source is itself: the editor works on a private one.
  RSignalGenerator fresh;
  // The local generator ends with this constructor, so the editor depends on
  // ResolveEditedGenerator giving it one that lives on.
  Build(&fresh, 0, 0);
}

// The order matters. The edited generator has to be resolved first, because graphs, count value
// and viewer take addresses inside it. UpdateHarmonicsAxis needs both graph editors, so it follows
// the panels, and the last two calls bring the finished controls in line with the generator.
void RSignalGeneratorEditor::Build(RSignalGenerator* generator, int32_t kind, int32_t twoColumns)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  tabStop = false;
  controlType = ControlTypeControl;
  // The mode buttons receive pointers to these member bitmaps, which is why UpdateLayout can
  // redraw them later without giving the buttons new content.
  BuildModeMask(modeMasks[0], false);
  BuildModeMask(modeMasks[1], true);
  edited = ResolveEditedGenerator(generator, own);

  shapeValue.binding.value = edited->shapePosition;
  // The graphs use the generator's arrays and point at its Count, so a new count or new harmonics
  // need no copying, just a repaint.
  magnitudes.values = edited->Magnitudes;
  magnitudes.count = &edited->Count;
  magnitudes.valueMinimum = 0.0;
  magnitudes.valueMaximum = 1.0;
  phases.values = edited->Phases;
  phases.count = &edited->Count;
  phases.valueMinimum = 0.0;
  phases.valueMaximum = 1.0;

  controlKind = kind;
  // The same argument is read differently per kind: 0 means two columns for kind 2 but one column
  // for the others. A negative value gives one column in both cases, and 1 gives two.
  if (kind == 2)
    twoColumnFlag = twoColumns >= 0 ? 1 : 0;
  else
    twoColumnFlag = twoColumns < 0 ? 0 : twoColumns;

  // At this point the edited generator is set, but the mode buttons and panels do not exist yet,
  // so a hook must not rely on them.
  if (hooks.addPresetButtons)
    hooks.addPresetButtons(*this);

  auto* modeColumn = new RLayoutLeft(this);
  const char* const modeHelp[2] = {
      "<name>Shape button</name> lets you edit shape of the oscillator. This is especially advantageous for "
      "low-frequency oscillators, where the shape matters despite it doesn't have any physical meaning.",
      "<name>Harmonics button</name> lets you edit levels and phases of individual harmonics. This is especially "
      "advantageous for high-frequency oscillators, hence sound generators."};
  for (int32_t mode = 0; mode < 2; ++mode)
  {
    auto* button = new RButton(this, RString("ModeNormal"), RSharedContentData(&modeMasks[mode], 0, 0));
    button->SetSwitchable(true);
    button->SetHelp(T(modeHelp[mode]));
    button->OnButtonClick.AddHandler(this, &RSignalGeneratorEditor::OnModeClick);
    modeButtons[mode] = button;
    if (mode == 1)
    {
      // Created in the second pass before that pass adds its mode button, so the column receives
      // Shape, convert, Harmonics in this order.
      convertButton = new RButton(this, RString("ModeNormal"), RSharedContentData(StdIconDown, 0));
      convertButton->layoutRatioY = 0;
      convertButton->SetHelp(T("<name><img icon=down> button</name> converts current shape into harmonic-based "
                               "representation. Note that since the number of harmonics is limited, the result "
                               "will not perfectly resemble the original shape."));
      convertButton->OnButtonClick.AddHandler(this, &RSignalGeneratorEditor::OnConvertClick);
      modeColumn->AddControl(convertButton);
    }
    modeColumn->AddControl(button);
  }

  // Both panels share one switch layout; UpdateModeControls, called at the end, shows the one that
  // belongs to the current mode.
  auto* panels = new RLayoutSwitch(this);
  shapePanel = new RContainer(this, RString("ModeNormal"));
  harmonicsPanel = new RContainer(this, RString("ModeHarmonics"));
  panels->AddControl(shapePanel);
  panels->AddControl(harmonicsPanel);
  BuildShapePanel();
  BuildHarmonicsPanel();
  UpdateHarmonicsAxis();
  ReadValuesFromGenerator();
  UpdateModeControls();
}

// Adds a labelled value control to the owner, as a value button for kind 2 and a tracker
// otherwise. Rows share one handler, and a change in one of them writes all four shape values to
// the generator. The control is returned so that the caller can adjust it.
RControl* RSignalGeneratorEditor::AddRow(RControl* owner, const char* label, const char* name, RValue* value)
{
  RControl* control;
  if (controlKind == 2)
    control = new RValueButton(owner, RString(name), value, false);
  else
    control = new RTracker(owner, RString(name), value, false);
  AddLabelledRow(owner, Label(label), control);
  control->OnNotify.AddHandler(this, &RSignalGeneratorEditor::OnRowNotify);
  return control;
}

// Puts the button into the owner's last layout, so it lands beside the row added just before. A
// layout created on the owner after the grid would receive the button instead. OnEditClick tells
// the two edit buttons apart by their sender.
RButton* RSignalGeneratorEditor::AddEditButton(RControl* owner)
{
  auto* button = new RButton(owner, RString("edit"), RSharedContentData(T("Edit"), LabelTextStyle));
  // The button keeps its own size, so the rows the trackers' minimal size counts are the rows
  // it is arranged in.
  button->layoutRatioX = 0;
  button->layoutRatioY = 0;
  owner->layouts[owner->layouts.GetCount() - 1]->AddControl(button);
  button->OnButtonClick.AddHandler(this, &RSignalGeneratorEditor::OnEditClick);
  return button;
}

void RSignalGeneratorEditor::BuildShapePanel()
{
  trackers = new RContainer(shapePanel, RString("Trackers"));
  (new RLayoutTop(shapePanel))->AddControl(trackers);
  // Has to be created before the grid, because AddEditButton takes the last layout of this
  // container.
  auto* right = new RLayoutRight(trackers);
  // A label, its control and an edit button take three cells. The wide form puts two rows on a
  // line: main shape (2) with custom shape and its button (3) makes 5, and smoothness (2) with the
  // step sequencer and its button (3) makes 5 again.
  auto* grid = new RLayoutGrid(trackers, twoColumnFlag ? 5 : 3, 0);
  // For a row without an edit button in the three-column form: the control spans the button's
  // column as well, and the skipped cell keeps the next row from starting there.
  const auto widen = [&](RControl* row) {
    RLayoutGrid::SetSpans(row, 2, 1);
    grid->SkipCell();
  };
  rows[0] = AddRow(trackers, "Main shape", "Shape", &shapeValue);
  if (auto* value = dynamic_cast<RControlValue*>(rows[0]))
  {
    // This row shows shape names instead of numbers, so typing a value into it is switched off.
    value->valueFlags &= uint8_t(~RControlValue::TextEntryAllowed);
    if (controlKind != 2)
      value->valueFlags &= uint8_t(~RControlValue::KindBit6);
  }
  if (!twoColumnFlag)
    widen(rows[0]);
  rows[1] = AddRow(trackers, "Custom shape", "EnvelopeDepth", &envelopeDepthValue);
  customShapeEdit = AddEditButton(trackers);
  if (twoColumnFlag)
  {
    // The grid fills in order of creation, so the two forms create these rows in different order.
    // The indices stay the same: 2 is the step depth and 3 the smoothness.
    rows[3] = AddRow(trackers, "Smoothness", "Smoothness", &smoothnessValue);
    rows[2] = AddRow(trackers, "Step sequencer", "StepDepth", &stepDepthValue);
    stepEdit = AddEditButton(trackers);
  }
  else
  {
    rows[2] = AddRow(trackers, "Step sequencer", "StepDepth", &stepDepthValue);
    stepEdit = AddEditButton(trackers);
    rows[3] = AddRow(trackers, "Smoothness", "Smoothness", &smoothnessValue);
    widen(rows[3]);
  }
  auto* advanced = new RButton(trackers, RString("Advanced"), RSharedContentData(T("Advanced"), LabelTextStyle));
  advanced->OnButtonClick.AddHandler(this, &RSignalGeneratorEditor::OnAdvancedClick);
  right->AddControl(advanced);

  viewer = new RSignalGeneratorViewer(shapePanel, RString("Viewer"), edited);
  viewer->SetShownGenerator(edited);
  // The viewer gets the address of the phase, which has no row of its own, so ApplyValues does not
  // store it.
  viewer->SetEditedValue(&edited->Phase);
  shapePanel->SetClientControl(viewer);
  viewer->OnNotify.AddHandler(this, &RSignalGeneratorEditor::OnViewerNotify);
  viewer->OnRightClick.AddHandler(this, &RSignalGeneratorEditor::OnViewerRightClick);
  viewer->OnValueChange.AddHandler(this, &RSignalGeneratorEditor::OnViewerChange);
}

void RSignalGeneratorEditor::BuildHarmonicsPanel()
{
  // Bound to the generator's own Count, unlike the shape rows, so OnCountNotify has nothing to
  // store and just recomputes.
  auto* countValue = new RValueInt(RBinding<int>::Bind(&edited->Count), 1, SignalMaxHarmonics);
  countTracker = new RTracker(harmonicsPanel, RString("Count"), countValue, true);
  AddLabelledRow(harmonicsPanel, Label("Count"), countTracker);
  countTracker->OnNotify.AddHandler(this, &RSignalGeneratorEditor::OnCountNotify);

  auto* buttons = new RLayoutLeft(harmonicsPanel);
  auto* generatorButton = new RButton(harmonicsPanel, RString("Generator"), RSharedContentData(StdIconProcess, 0));
  generatorButton->SetHelp(T("<name><img icon=process> button</name> shows a powerful harmonics generator, which can "
                             "create unlimited number of various timbres and even analyze a sample and extract "
                             "harmonics from it."));
  generatorButton->OnButtonClick.AddHandler(this, &RSignalGeneratorEditor::OnGeneratorClick);
  generatorButton->layoutRatioY = 0;
  buttons->AddControl(generatorButton);
  auto* random = new RButton(harmonicsPanel, RString("Random"), RSharedContentData(T("Randomize"), LabelTextStyle));
  random->SetHelp(T("<name>Randomize button</name> selects random parameters for the harmonics generator, so you "
                    "can use it to instantly get a random sound character. Hold <control>Ctrl</ctrl> to slightly "
                    "modify existing generator settings instead of completely changing them."));
  random->OnButtonClick.AddHandler(this, &RSignalGeneratorEditor::OnRandomClick);
  random->layoutRatioY = 0;
  buttons->AddControl(random);

  auto* stack = new RLayoutVertical(harmonicsPanel);
  const char* const names[2] = {"Magnitudes", "Phases"};
  const char* const help[2] = {"<name>Magnitudes graph</name> contains levels of the individual harmonics.",
                               "<name>Phases graph</name> contains phases of the individual harmonics."};
  for (int32_t i = 0; i < 2; ++i)
  {
    auto* graphEditor = new RGraphEditor(harmonicsPanel, RString(names[i]));
    graphEditor->options &= uint8_t(~(RGraphEditor::ZoomX | RGraphEditor::ZoomY | RGraphEditor::LabelsX));
    graphEditor->controlType = ControlTypeNobackground;
    graphEditor->SetHelp(T(help[i]));
    RBarGraphFloat& graph = i == 0 ? magnitudes : phases;
    graphEditor->AddGraph(&graph, true);
    // The label renderers and the graphs are members of this class that the graph editors merely
    // point to; the destructor has to take them out again.
    graphEditor->renderers[RGraphEditor::AxisYLeft] = &levelLabels;
    stack->AddControl(graphEditor);
    (i == 0 ? magnitudesEditor : phasesEditor) = graphEditor;
  }
  magnitudes.OnItem.AddHandler(this, &RSignalGeneratorEditor::OnMagnitudeItem);
  phases.OnItem.AddHandler(this, &RSignalGeneratorEditor::OnPhaseItem);
}

RSignalGeneratorEditor::~RSignalGeneratorEditor()
{
  // The menu is deleted here just when this editor owns it; otherwise the pointer is dropped.
  if (ownsShapeMenu)
    delete shapeMenu;
  shapeMenu = nullptr;
  // The graph editors go with the control tree after these members: leave them nothing.
  for (RGraphEditor* graphEditor : {magnitudesEditor, phasesEditor})
    if (graphEditor)
    {
      graphEditor->graphs.Clear();
      for (auto*& renderer : graphEditor->renderers)
        renderer = nullptr;
    }
  // The windows were given the edited generator, so they are destroyed here, while the members,
  // including a private generator, still exist.
  harmonicsWindow.reset();
  stepWindow.reset();
  advancedWindow.reset();
}

// Has to match the column count that BuildShapePanel gives the grid.
int32_t RSignalGeneratorEditor::GetColumnCount() const
{
  return twoColumnFlag ? 5 : 3;
}

// Takes the starting shape from the optional attribute "type", ignoring case. Without the
// attribute the generator stays as it is; an unknown name throws, so a misspelt shape does not
// pass unnoticed. The index found becomes a whole shape position: the name with index 2 sets 2.0.
void RSignalGeneratorEditor::LoadFromXml(RXmlItem& item)
{
  RControl::LoadFromXml(item);
  const RString key("type");
  if (!item.HasAttribute(key))
    return;
  const RString text = item.GetAttribute(key, RString());
  for (int32_t shape = 0; shape < SignalShapeCount; ++shape)
    if (RString::CompareNoCase(text, SignalGeneratorShapeName(shape)) == 0)
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      edited->shapePosition = shape;
      edited->SignalGeneratorCompute();
      Invalidate();
      return;
    }
  throw RException(RString(), RFormatter(T("Unknown signal shape {0}.")).ArgString(text).GetResult(), 0);
}

void RSignalGeneratorEditor::UpdateLayout()
{
  // The mode buttons' words are written in their font once a style gives one.
  RStyle* style = GetStyle();
  RFont* font = style && modeButtons[0] ? style->GetStdFont(modeButtons[0]->font, modeButtons[0], 1) : nullptr;
  // The width of the first mask is compared with the font's line height to see whether the masks
  // suit the font. A width of 14 against a line height of 18 redraws both, while equal numbers
  // leave them alone, so repeated layout passes cost nothing here. Without a style or a usable
  // font the masks from Build remain.
  if (font && font->GetFace() && font->GetLineHeight() > 0 && font->GetLineHeight() != modeMasks[0].GetWidth())
  {
    BuildModeMask(modeMasks[0], false, *font);
    BuildModeMask(modeMasks[1], true, *font);
    // The buttons' content has changed size, so the minimal size worked out from the old masks no
    // longer holds.
    InvalidateMinimalSize();
  }
  RControl::UpdateLayout();
  // This is the class's own Invalidate, so a layout pass also reloads the rows and the mode from
  // the generator. OnPresetApplied depends on it.
  Invalidate();
}

// The editor draws nothing itself; what is seen comes from its child controls.
void RSignalGeneratorEditor::Paint(RDrawer&)
{
}

// These are plain stores through the bindings, so they raise no row notification and cannot lead
// back into ApplyValues.
void RSignalGeneratorEditor::ReadValuesFromGenerator()
{
  *shapeValue.binding.target = edited->shapePosition;
  *envelopeDepthValue.binding.target = edited->EnvelopeDepth;
  *stepDepthValue.binding.target = edited->StepDepth;
  *smoothnessValue.binding.target = edited->Smoothness;
}

// Does more than ask for a repaint: it overwrites the rows with the generator's values and
// recomputes the signal. A value just entered in a row must therefore be stored in the generator
// before this is called, or it is lost.
void RSignalGeneratorEditor::Invalidate()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::Invalidate();
  ReadValuesFromGenerator();
  for (RControl* row : rows)
    if (row)
      row->Invalidate();
  edited->SignalGeneratorCompute();
  // Requested again because the signal has been recomputed since the first request.
  RControl::Invalidate();
  UpdateModeControls();
}

void RSignalGeneratorEditor::StoreHelpInfo(RXmlItem& item)
{
  RControl::StoreHelpInfo(item);
  item.SetAttribute(RString("controlname"), T("Signal-generator editor"));
  item.SetAttribute(
      RString("control"),
      T("Signal-generator is an incredible way to select a custom shape. It has several predefined signal shapes you "
        "can select directly by clicking on it and selecting requested shape in menu displayed afterwards. Or you "
        "can use the main shape tracker to select a combination of adjacent signals what provides you "
        "inexhaustible number of resulting shapes. Then you can use the custom shapes to combine selected signal "
        "with anything you can draw using envelopes. You can also combine the results with a fully featured step "
        "sequencer. Smoothing may diminish abrupt edges generate from the step sequencer for example. Finally you "
        "can use advanced features to perform more complicated transformations, add harmonics and much more."));
}

bool RSignalGeneratorEditor::StoreState(RXmlItem& item)
{
  RControl::StoreState(item);
  // The generator gets a sub-item of its own, apart from what RControl stores. LoadState reads the
  // same name, so the two must change together.
  edited->Store(item.GetOrAddSubItem(RString("value")));
  return true;
}

void RSignalGeneratorEditor::LoadState(RXmlItem& item)
{
  RControl::LoadState(item);
  edited->Load(item.GetOrAddSubItem(RString("value")));
  // Loading brings in the parameters; the signal derived from them has to be computed afterwards.
  edited->SignalGeneratorCompute();
}

// Derives button states, panel visibility and the convert button from the generator's mode, so
// callers set the mode first. Converting is possible in mode 0 alone, where the shape is what is
// being edited. The null checks allow for controls that are not there.
void RSignalGeneratorEditor::UpdateModeControls()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  for (int32_t mode = 0; mode < 2; ++mode)
  {
    const bool current = edited->mode == mode;
    if (modeButtons[mode])
      modeButtons[mode]->SetSwitched(current);
    if (RControl* panel = GetPanel(mode))
      if (panel->visible != current)
        panel->SetVisible(current);
  }
  if (convertButton)
    convertButton->SetEnabled(edited->mode == 0);
}

// Stores all four rows, whichever of them changed. The order is fixed: Invalidate reads the values
// back from the generator, so it has to follow the stores, and the notification comes last so that
// listeners find the finished signal. Handlers of other sources call this too; the rows are then
// stored again with what they hold.
void RSignalGeneratorEditor::ApplyValues()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  edited->shapePosition = shapeValue.GetValue();
  edited->EnvelopeDepth = envelopeDepthValue.GetValue();
  edited->StepDepth = stepDepthValue.GetValue();
  edited->Smoothness = smoothnessValue.GetValue();
  edited->SignalGeneratorCompute();
  Invalidate();
  PostNotify();
}

void RSignalGeneratorEditor::UpdateHarmonicsAxis()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // The labels are detached while the list is rebuilt, so neither graph editor refers to a
  // half-filled one. Both editors must exist by now, as they are not checked.
  for (RGraphEditor* graphEditor : {magnitudesEditor, phasesEditor})
    graphEditor->renderers[RGraphEditor::AxisX] = nullptr;
  harmonicLabels.Clear();
  // Keeps the division below away from zero. The labels number n + 1 and are evenly spaced: a
  // count of 4 gives 0 to 4 at 0, 0.25, 0.5, 0.75 and 1.
  const int32_t n = std::clamp(edited->Count, 1, SignalMaxHarmonics);
  for (int32_t i = 0; i <= n; ++i)
    harmonicLabels.AddLabel(double(i) / n, RSharedContentData(RString::FromInteger(i), LabelTextStyle));
  for (RGraphEditor* graphEditor : {magnitudesEditor, phasesEditor})
  {
    graphEditor->renderers[RGraphEditor::AxisX] = &harmonicLabels;
    graphEditor->Invalidate();
  }
  RControl::Invalidate();
}

// An amount of 1.0 stands for a full random choice and 0.1 for a slight variation, as
// OnRandomClick uses them. The signal is computed after the other two steps so that it includes
// their results.
void RSignalGeneratorEditor::RandomizeHarmonics(double amount)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  edited->RandomizeHarmonics(amount);
  edited->AnalyseCustomSample();
  edited->SignalGeneratorCompute();
  magnitudesEditor->Invalidate();
  phasesEditor->Invalidate();
  Invalidate();
  PostNotify();
}

int32_t RSignalGeneratorEditor::OnPresetApplied(ROnNotifyParams*)
{
  // The layout pass of the redraw refreshes the rows and the mode from the generator.
  Redraw();
  PostNotify();
  return 0;
}

int32_t RSignalGeneratorEditor::OnCustomShapeNotify(ROnNotifyParams* params)
{
  // Comes before the forwarding, so listeners of the specific event find the generator already
  // recomputed. OnRowNotify keeps the same order.
  ApplyValues();
  OnCustomShapeChanged.Forward(params);
  return 0;
}

void RSignalGeneratorEditor::OnHarmonicsGeneratorEdited(ROnNotifyParams* params)
{
  // The bars read the generator's arrays directly, so repainting is enough to show new harmonics.
  magnitudesEditor->Invalidate();
  phasesEditor->Invalidate();
  OnHarmonicsGeneratorChanged.Forward(params);
}

// Handlers.

int32_t RSignalGeneratorEditor::OnModeClick(ROnClickParams* params)
{
  {
    // The inner block ends this guard before the redraw and the notification.
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    edited->mode = params->sender == modeButtons[1] ? 1 : 0;
    edited->SignalGeneratorCompute();
    // A click on the button of the current mode leaves the mode unchanged; this call then puts the
    // button's switched state back in line with it.
    UpdateModeControls();
  }
  Redraw();
  PostNotify();
  return 0;
}

int32_t RSignalGeneratorEditor::OnConvertClick(ROnClickParams*)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    float period[SignalTableSize];
    {
      // The table is copied under the generator's own lock, so the period is one consistent
      // snapshot. The lock is released before the conversion, which works from the copy and does
      // not depend on the table staying unchanged.
      RLockGuard tableGuard(edited->GetLock());
      std::copy(edited->table, edited->table + SignalTableSize, period);
    }
    edited->SetHarmonicsFromPeriod(period);
    // Picks up whichever mode the conversion has left in the generator.
    UpdateModeControls();
  }
  Redraw();
  PostNotify();
  return 0;
}

int32_t RSignalGeneratorEditor::OnRowNotify(ROnNotifyParams* params)
{
  ApplyValues();
  OnValuesChanged.Forward(params);
  return 0;
}

int32_t RSignalGeneratorEditor::OnEditClick(ROnClickParams* params)
{
  if (params->sender == stepEdit)
    ShowStepSequencer();
  else
    EditCustomShape();
  return 0;
}

void RSignalGeneratorEditor::EditCustomShape()
{
  // The dialog works on the generator's envelope in place. While it is open, its notifications go
  // through OnCustomShapeNotify, so the signal follows the drawing; a result of 1 adds a last
  // recompute and refresh.
  REnvelopeEditor shapeEditor(RString("signalenvelopeeditor"), T("Edit signal shape"), &edited->envelope);
  shapeEditor.OnNotify.AddHandler(this, &RSignalGeneratorEditor::OnCustomShapeNotify);
  if (shapeEditor.ShowModal(this) == 1)
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    edited->SignalGeneratorCompute();
    Invalidate();
  }
}

void RSignalGeneratorEditor::ShowStepSequencer()
{
  // The old window is destroyed first. The assignment alone would construct the new window while
  // the old one still existed, with both working on the same step values. The other two windows
  // are reopened in the same way.
  stepWindow.reset();
  stepWindow = std::make_unique<RStepSequencerEditor>(RString("StepSequencerEditor"), T("Step sequencer"),
                                                      &edited->StepItemCount, edited->stepValues, edited);
  stepWindow->OnNotify.AddHandler(this, &RSignalGeneratorEditor::OnStepSequencerNotify);
  stepWindow->graph.OnItem.AddHandler(this, &RSignalGeneratorEditor::OnStepItem);
  stepWindow->ShowModeless(this);
}

int32_t RSignalGeneratorEditor::OnStepSequencerNotify(ROnNotifyParams*)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  edited->SignalGeneratorCompute();
  Invalidate();
  PostNotify();
  return 0;
}

int32_t RSignalGeneratorEditor::OnStepItem(ROnItemParams<int>* params)
{
  // The event is sent anew with this editor as the sender, so outside listeners need not know the
  // window's graph. With a shape selected, a change of step 5 sends two events, both carrying 5.
  OnStepChanged.Send(ROnItemParams<int>{nullptr, this, params->item});
  if (stepWindow && stepWindow->graph.selectedShape >= 0)
    OnStepShapeChanged.Send(ROnItemParams<int>{nullptr, this, params->item});
  return 0;
}

int32_t RSignalGeneratorEditor::OnAdvancedClick(ROnClickParams*)
{
  ShowAdvanced();
  return 0;
}

void RSignalGeneratorEditor::ShowAdvanced()
{
  advancedWindow.reset();
  advancedWindow = std::make_unique<RSignalGeneratorEditorAdvanced>(edited, this);
  advancedWindow->OnNotify.AddHandler(this, &RSignalGeneratorEditor::OnAdvancedNotify);
  advancedWindow->OnHarmonicRow.AddHandler(this, &RSignalGeneratorEditor::OnAdvancedRow);
  advancedWindow->ShowModeless(this);
}

int32_t RSignalGeneratorEditor::OnAdvancedNotify(ROnNotifyParams*)
{
  ApplyValues();
  return 0;
}

int32_t RSignalGeneratorEditor::OnAdvancedRow(ROnNotifyParams* params)
{
  if (!advancedWindow)
    return 0;
  // Tags count in pairs, level before phase: tag 6 is the level of item 3 and tag 7 its phase. A
  // negative tag means that the sender is not a harmonic row, and no event is sent.
  const int32_t tag = advancedWindow->GetRowTag(static_cast<RControl*>(params->sender));
  if (tag < 0)
    return 0;
  ROnIndex& event = tag % 2 == 0 ? OnAdvancedHarmonicLevel : OnAdvancedHarmonicPhase;
  event.Send(ROnItemParams<int>{nullptr, this, tag / 2});
  return 0;
}

int32_t RSignalGeneratorEditor::OnViewerNotify(ROnNotifyParams*)
{
  // The phase is already in the generator, as the viewer edits it by address; this call is needed
  // for the recompute, refresh and notification.
  ApplyValues();
  return 0;
}

int32_t RSignalGeneratorEditor::OnViewerRightClick(ROnClickParams*)
{
  ShowShapeMenu();
  return 0;
}

int32_t RSignalGeneratorEditor::OnViewerChange(ROnNotifyParams* params)
{
  OnPhaseChanged.Forward(params);
  return 0;
}

int32_t RSignalGeneratorEditor::OnCountNotify(ROnNotifyParams*)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  edited->SignalGeneratorCompute();
  // The axis has a label per harmonic plus the zero, so a new count needs a new set of labels.
  UpdateHarmonicsAxis();
  Invalidate();
  PostNotify();
  return 0;
}

int32_t RSignalGeneratorEditor::OnGeneratorClick(ROnClickParams*)
{
  ShowHarmonicsGenerator();
  return 0;
}

void RSignalGeneratorEditor::ShowHarmonicsGenerator()
{
  harmonicsWindow.reset();
  harmonicsWindow = std::make_unique<RSignalGeneratorEditorHarmonicsGenerator>(edited, this, controlKind);
  harmonicsWindow->ShowModeless(RControl::KeepOwner());
}

int32_t RSignalGeneratorEditor::OnRandomClick(ROnClickParams* params)
{
  RandomizeHarmonics((GetMouseKeyState() & RSystemEvent::Ctrl) ? 0.1 : 1.0);
  // The click record is turned into a notify record with the same processor and sender, as the
  // event expects that type. RandomizeHarmonics has sent the general notification already; this
  // one tells listeners which part changed.
  ROnNotifyParams record{params->processor, params->sender};
  OnHarmonicsGeneratorChanged.Forward(&record);
  return 0;
}

int32_t RSignalGeneratorEditor::OnMagnitudeItem(ROnItemParams<int>* params)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // The changed bar is already in the generator's array. The general notification goes out
    // first, then the specific event with the index of the harmonic.
    edited->SignalGeneratorCompute();
    Invalidate();
  }
  PostNotify();
  OnMagnitudeEdited.Forward(params);
  return 0;
}

int32_t RSignalGeneratorEditor::OnPhaseItem(ROnItemParams<int>* params)
{
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // Follows the same steps as the magnitudes, with the phase array and its own event.
    edited->SignalGeneratorCompute();
    Invalidate();
  }
  PostNotify();
  OnPhaseEdited.Forward(params);
  return 0;
}
