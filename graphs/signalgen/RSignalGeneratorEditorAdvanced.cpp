/*
 * Builds a window whose trackers, curve editors and enable buttons are bound directly to fields of
 * the generator, so the handlers have no values to copy. An edit makes its handler post the
 * window's notify event; shape rows also forward the event to the owner editor, and harmonic rows
 * to OnHarmonicRow. Loading a sample is different: the generator is changed and recomputed here,
 * under the tree lock. The bindings point into the generator, so it has to outlive the window.
 */
#include "graphs/signalgen/RSignalGeneratorEditorAdvanced.h"

#include "controls/button/RStatic.h"
#include "controls/caption/RActiveMark.h"
#include "controls/scroll/RContainer.h"
#include "controls/value/RTracker.h"
#include "dialogs/files/RFileDialog.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/window/RDialogButtons.h"
#include "dsp/RAudioSample.h"
#include "dsp/generator/RSignalGenerator.h"
#include "foundation/RException.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "graphs/signalgen/RSignalAudioFiles.h"
#include "graphs/signalgen/RSignalGeneratorEditor.h"
#include "graphs/envelope/REnvelopeEditor.h"
#include "values/RValueUnits.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RPanel.h"
#include "windowing/layout/RLayout.h"
#include "windowing/layout/RLayoutGrid.h"

namespace
{
RString T(const char* text)
{
  return Translate(RString(text));
}

constexpr int32_t CaptionTextStyle = 25;

RSharedContentData Label(const RString& text)
{
  return RSharedContentData(text, 24);
}

}  // namespace

// The owner is used only to forward shape row events and may be null. It is not the window's
// parent, since InitWindow gets a null one.
RSignalGeneratorEditorAdvanced::RSignalGeneratorEditorAdvanced(RSignalGenerator* edited, RSignalGeneratorEditor* owner)
    : RWindow(RString("AdvancedShapeEditor")), generator(edited), ownerEditor(owner)
{
  InitWindow(nullptr, T("Advanced settings"), true, RPoint2D{0, 0}, RPoint2D{1, 1});
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  minClientWidth = 300;
  saveSubControlState = false;
  RDialogButtons buttons;
  buttons.CreateOkCancel(this, false);

  auto* container = new RContainer(this, RString("Container"));
  (new RLayoutTop(this))->AddControl(container);

  // Kept as a member because SetCustomSampleMark rewrites the caption later. It must exist before
  // the first call of that method further down.
  customSamplePanel = new RPanel(container, RString("CustomSample"), true);
  customSamplePanel->SetCaption(T("Custom sample"), CaptionNormal);
  customSamplePanel->SetHelp(T("<name>Custom sample panel</name> contains paramters of the custom sample you can load "
                               "and mix with the other sources."));
  // Each panel keeps its minimal height, whatever size it was given before.
  customSamplePanel->sizeIsMinimum = true;
  (new RLayoutTop(container))->AddControl(customSamplePanel);
  auto* depth = new RTracker(customSamplePanel, RString("Depth"),
                             new RValuePercents(RBinding<double>::Bind(&generator->customSampleDepth), 0.0, 1.0), true);
  AddLabelledRow(customSamplePanel, Label(T("Depth")), depth);
  depth->OnNotify.AddHandler(this, &RSignalGeneratorEditorAdvanced::OnRowNotify);
  // The empty binding means that a click changes no setting by itself; OnLoadClick does the work.
  auto* load = new RCaptionButton(RString("Load"), Label(T("Load sample")), false, RBinding<uint8_t>());
  load->OnItem.AddHandler(this, &RSignalGeneratorEditorAdvanced::OnLoadClick);
  customSamplePanel->AddCaptionButton(load);
  SetCustomSampleMark(generator->customSampleEnabled != 0);

  auto* shape = new RPanel(container, RString("Shape"), true);
  shape->SetCaption(T("Shape"), CaptionNormal);
  shape->SetHelp(T("<name>Shape panel</name> contains paramters modifying shape of the signal."));
  shape->sizeIsMinimum = true;
  (new RLayoutTop(container))->AddControl(shape);
  // One line of the table below: the control's name stays untranslated, the label goes through T,
  // and setting points at the generator's field.
  struct ShapeRow
  {
    const char* name;
    const char* label;
    double* setting;
    bool degrees;
  };
  const ShapeRow shapeRows[] = {{"Phase", "Phase", &generator->Phase, true},
                                {"Skew", "Skew", &generator->Skew, false},
                                {"FullSkew", "Full skew", &generator->FullSkew, false},
                                {"Halve", "Halve", &generator->Halve, false}};
  for (const ShapeRow& row : shapeRows)
  {
    // The cast gives both branches one pointer type, which the conditional operator needs. Either
    // way the field runs from -1 to 1; only the displayed unit differs.
    RValue* value = row.degrees
                        ? static_cast<RValue*>(new RValueDegreesFrom01(RBinding<double>::Bind(row.setting), -1.0, 1.0))
                        : new RValuePercents(RBinding<double>::Bind(row.setting), -1.0, 1.0);
    auto* tracker = new RTracker(shape, RString(row.name), value, true);
    AddLabelledRow(shape, Label(T(row.label)), tracker);
    tracker->OnNotify.AddHandler(this, &RSignalGeneratorEditorAdvanced::OnShapeRowNotify);
  }

  auto* harmonics = new RPanel(container, RString("Harmonics"), true);
  harmonics->SetCaption(T("Harmonics"), CaptionNormal);
  harmonics->SetHelp(T("<name>Harmonics panel</name> lets you add separate harmonics of the original signal."));
  harmonics->sizeIsMinimum = true;
  (new RLayoutTop(container))->AddControl(harmonics);
  // Each pass of the loop supplies three items, the label, the level and the phase, in that order.
  auto* grid = new RLayoutGrid(harmonics, 3, 0);
  // k counts from 0 while the labels start at 2: k = 0 is harmonic 2 and k = 6 is harmonic 8. The
  // fundamental has no row here.
  for (int32_t k = 0; k < 7; ++k)
  {
    const RString number = RString::FromInteger(k + 2);
    auto* level = new RTracker(harmonics, number,
                               new RValuePercents(RBinding<double>::Bind(&generator->Harmonic[k]), -1.0, 1.0), true);
    AddLabelledRow(harmonics, Label(number), level);
    // The suffix keeps the names of a pair apart: "2" is the level and "2phase" the phase of
    // harmonic 2.
    auto* phase = new RTracker(harmonics, number + RString("phase"),
                               new RValueDegreesFrom01(RBinding<double>::Bind(&generator->HarmonicPhase[k]), 0.0, 1.0),
                               true);
    grid->AddControl(phase);
    // Levels take the even slots and phases the odd ones. Harmonic 5 has k = 3 and so slots 6 and
    // 7; k = 6 ends at slot 13, which fills the array. GetRowTag returns these indexes.
    harmonicTrackers[2 * k] = level;
    harmonicTrackers[2 * k + 1] = phase;
    level->OnNotify.AddHandler(this, &RSignalGeneratorEditorAdvanced::OnHarmonicNotify);
    phase->OnNotify.AddHandler(this, &RSignalGeneratorEditorAdvanced::OnHarmonicNotify);
  }

  auto* side = new RLayoutHorizontal(this);
  struct TransformSlot
  {
    const char* name;
    const char* caption;
    const char* help;
    REnvelope* envelope;
    uint8_t* enabled;
  };
  // The order matters: index 0 is the shape curve and index 1 the amplitude curve, and
  // UpdateTransformMarks lists its flags in the same order.
  const TransformSlot slots[2] = {
      {"Transform", "Shape transformation",
       "<name>Shape transformation graph</name> lets you perform arbitrary modification on the graph shape. Y axis "
       "represents position in the source signal attached to position in the target signal.",
       &generator->Transform, &generator->TransformEnable},
      {"AmplitudeTransform", "Amplitude transformation",
       "<name>Amplitude transformation graph</name> lets you perform arbitrary modification on the graph amplitude. "
       "X axis represents original values, Y axis defines resulting values.",
       &generator->AmplitudeTransform, &generator->AmplitudeTransformEnable}};
  for (int32_t i = 0; i < 2; ++i)
  {
    const TransformSlot& slot = slots[i];
    auto* control = new REnvelopeEditorControl(this, RString(slot.name), slot.envelope);
    control->SetCaption(T(slot.caption), CaptionSmall);
    control->SetHelp(T(slot.help));
    control->OnNotify.AddHandler(this, &RSignalGeneratorEditorAdvanced::OnRowNotify);
    auto* enable = new RCaptionButton(RString("Enabled"), RSharedContentData(StdIconEnable, 0), true,
                                      RBinding<uint8_t>::Bind(slot.enabled));
    enable->OnItem.AddHandler(this, &RSignalGeneratorEditorAdvanced::OnEnableClick);
    control->AddCaptionButton(enable);
    side->AddControl(control);
    transforms[i] = control;
    // The plain translated caption is kept because each update of the marks builds the marked
    // caption from it again.
    transformCaptions[i] = T(slot.caption);
    enableButtons[i] = enable;
  }
  // Must follow the loop, as it uses both curve editors and both stored captions.
  UpdateTransformMarks();
}

RSignalGeneratorEditorAdvanced::~RSignalGeneratorEditorAdvanced() = default;

// Compares pointers only. The constructor fills all 14 slots, so a null control also gives -1.
int32_t RSignalGeneratorEditorAdvanced::GetRowTag(const RControl* control) const
{
  for (int32_t tag = 0; tag < 14; ++tag)
    if (harmonicTrackers[tag] == control)
      return tag;
  return -1;
}

// Reads the flags from the generator, so it also serves after they were changed elsewhere. The
// constructor calls it with the tree lock already held, so the lock has to allow nesting on one
// thread.
void RSignalGeneratorEditorAdvanced::UpdateTransformMarks()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const bool marks[2] = {generator->TransformEnable != 0, generator->AmplitudeTransformEnable != 0};
  for (int32_t i = 0; i < 2; ++i)
  {
    transformMarks[i] = marks[i];
    transforms[i]->SetCaptionContent(RMarkedCaption(transformCaptions[i], marks[i], CaptionTextStyle));
    transforms[i]->Redraw();
  }
}

// Changes the mark and the caption, not the generator's enabled flag. It takes no lock itself;
// both callers hold it.
void RSignalGeneratorEditorAdvanced::SetCustomSampleMark(bool value)
{
  customSampleMark = value;
  customSamplePanel->SetCaptionContent(RMarkedCaption(T("Custom sample"), value, 24));
}

void RSignalGeneratorEditorAdvanced::LoadCustomSample()
{
  RString path;
  if (!AskAudioFile(this, RString("Load custom sample"), path))
    return;
  LoadCustomSampleFrom(path);
}

// The file is decoded into a local sample before the lock is taken. A load that throws therefore
// leaves the generator as it was, and the lock is not held while the file is read.
bool RSignalGeneratorEditorAdvanced::LoadCustomSampleFrom(const RString& path)
{
  try
  {
    RAudioSample sample;
    LoadBoundedAudioFile(sample, path, SampleLoadLimit);
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      generator->SetCustomSample(sample);
      // Has to come after SetCustomSample, so that the waveform is computed with the new sample.
      generator->SignalGeneratorCompute();
      SetCustomSampleMark(true);
    }
    // The guard's block has ended, so the redraw and the notification run without it.
    Redraw();
    PostNotify();
    return true;
  }
  catch (const RException& error)
  {
    // Only RException ends up here; an exception of another type passes on to the caller.
    ShowErrorMessage(RSharedContentData(error.GetMessage(), 0), this);
    return false;
  }
}

int32_t RSignalGeneratorEditorAdvanced::OnLoadClick(ROnItemParams<RCaptionButton*>*)
{
  LoadCustomSample();
  return 0;
}

// Serves both enable buttons without asking which was clicked, because UpdateTransformMarks reads
// both flags again.
int32_t RSignalGeneratorEditorAdvanced::OnEnableClick(ROnItemParams<RCaptionButton*>*)
{
  PostNotify();
  UpdateTransformMarks();
  return 0;
}

int32_t RSignalGeneratorEditorAdvanced::OnRowNotify(ROnNotifyParams*)
{
  PostNotify();
  return 0;
}

// The owner gets the original parameters, so its subscribers see the event as the tracker raised
// it.
int32_t RSignalGeneratorEditorAdvanced::OnShapeRowNotify(ROnNotifyParams* params)
{
  PostNotify();
  if (ownerEditor)
    ownerEditor->OnAdvancedChanged.Forward(params);
  return 0;
}

// A subscriber can pass the sender to GetRowTag: tag 7 is odd, so it is a phase, and 7 / 2 + 2
// gives harmonic 5.
int32_t RSignalGeneratorEditorAdvanced::OnHarmonicNotify(ROnNotifyParams* params)
{
  // The owner recomputes on the notify; the row event tells which harmonic changed.
  PostNotify();
  OnHarmonicRow.Forward(params);
  return 0;
}
