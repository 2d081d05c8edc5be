/*
 * Builds the window for the harmonics generator's settings and runs the recomputation behind each
 * change. A row writes its field through a binding, then its handler calls Refresh, which
 * analyses, updates the report and the period image, recomputes the waveform and informs the owner
 * editor. A new seed, a moved position mark and a newly loaded file end in the same Refresh. Rows
 * and mark point into the generator, which must outlive the window. The graph editors in turn use
 * members of the window, so the destructor detaches them first.
 */
#include "graphs/signalgen/RSignalGeneratorEditorHarmonicsGenerator.h"

#include "controls/button/RButton.h"
#include "controls/button/RStatic.h"
#include "controls/edit/REdit.h"
#include "controls/value/RKnob.h"
#include "controls/value/RTracker.h"
#include "controls/value/RValueButton.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/window/RDialogButtons.h"
#include "dsp/RAudioSample.h"
#include "dsp/generator/RSignalGenerator.h"
#include "foundation/RException.h"
#include "foundation/RRandom.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "graphs/RGraphEditor.h"
#include "graphs/signalgen/RSignalAudioFiles.h"
#include "graphs/signalgen/RSignalGeneratorEditor.h"
#include "values/RValueUnits.h"
#include "windowing/control/RPanel.h"
#include "windowing/control/RStyle.h"
#include "windowing/layout/RLayout.h"
#include "windowing/layout/RLayoutGrid.h"

namespace
{
RString T(const char* text)
{
  return Translate(RString(text));
}

// Searches depth first, and the starting control counts too. With duplicate names the first one
// met wins; null means that no control in the subtree has the name. The starting control itself
// must not be null.
RControl* FindChild(RControl* control, const RString& name)
{
  if (control->GetName() == name)
    return control;
  for (int32_t i = 0; i < control->GetChildCount(); ++i)
    if (RControl* found = FindChild(control->GetChild(i), name))
      return found;
  return nullptr;
}

// Leaves the placing to the caller: two of the panels go into the top layout, while the analyser
// becomes the client control.
RPanel* MakePanel(RControl* parent, const char* name, const char* caption, const char* help)
{
  auto* panel = new RPanel(parent, RString(name), true);
  panel->SetCaption(T(caption), CaptionNormal);
  panel->SetHelp(T(help));
  return panel;
}
}  // namespace

// The kind is stored before the body runs because AddValueRow reads it for each row: 1 makes
// knobs, 2 value buttons, and other values trackers.
RSignalGeneratorEditorHarmonicsGenerator::RSignalGeneratorEditorHarmonicsGenerator(RSignalGenerator* edited,
                                                                                   RSignalGeneratorEditor* owner,
                                                                                   int32_t kind)
    : RWindow(RString("RSignalGeneratorHarmonicsGenerator")), generator(edited), ownerEditor(owner), controlKind(kind)
{
  InitWindow(owner, RString(), true, RPoint2D{0, 0}, RPoint2D{1, 1});
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  SetCaption(T("Harmonics generator"), CaptionNormal);
  SetHelp(T("<name>Harmonics generator</name> is a powerful tool, that can generate various harmonics-based timbres "
            "and even analyze a sample file and extract harmonics from it."));
  // The mark holds a pointer to the setting, so OnMarkChange copies no position and only has to
  // refresh.
  positionMark.value = &generator->SamplePosition;
  positionMark.colorIndex = 5;
  positionMark.OnChange.AddHandler(this, &RSignalGeneratorEditorHarmonicsGenerator::OnMarkChange);
  // The rows' values are fields of the generator, so the child controls hold no settings of their
  // own.
  saveSubControlState = false;
  RDialogButtons buttons;
  buttons.CreateClose(this);

  auto* top = new RLayoutTop(this);
  RPanel* generatorPanel = MakePanel(
      this, "Generator", "Generator",
      "<name>Generator panel</name> contains parameters of the harmonics generator. By touching any of the "
      "parameters, the harmonics are changed, however only <reference>Random seed</reference> button changes the "
      "structure completely. Other parameters can be used to tweak the results.");
  generatorPanel->sizeIsMinimum = true;
  top->AddControl(generatorPanel);
  // The first string is the untranslated control name that GetValueControl looks up, the second is
  // the label to translate. Keep the names unique across the panels, since that search covers the
  // whole window.
  AddValueRow(generatorPanel, "Harmonicity", "Harmonicity", &generator->Harmonicity, -1.0, 1.0,
              "<name>Harmonicity</name> controls the ratio between natural harmonics and those, which sound "
              "disharmonically (despite the title \"harmonics\"). Assuming 1st harmonic is the fundamental, 2nd "
              "harmonic is 1 octave above, 4th is 2 octaves above, both can be considered very natural. 3rd harmonic "
              "is a 1 octave and 5th above the fundamental, and is still pretty harmonic, but less than octaves. 5th "
              "harmonic is 2 octaves and major 3rd above the fundamental. Such a tone may sound very disharmonic in "
              "minor scales for example. Higher harmonics are often very disharmonic and create a typical ringing "
              "timbres. <p>When harmonicity parameter is set to 100%, only octaves are allowed. By lowering the value "
              "more and more disharmonic harmonics are created and with 0% all frequencies are allowed. For values "
              "below 0% disharmonics are preferred, hence you can expect more ringing timbres.");
  AddValueRow(generatorPanel, "Slope", "Slope", &generator->Slope, -1.0, 1.0,
              "<name>Slope</name> defines the amount of higher harmonics compared to lower ones. When 0%, the higher "
              "harmonics have the same levels as lower ones. Typically you use values below 0%, which attenuates the "
              "higher harmonics making the resulting sound darker. Similarly values above 0% make the sound brighter.");
  AddValueRow(generatorPanel, "Fullness", "Fullness", &generator->Fullness, 0.0, 1.0,
              "<name>Fullness</name> controls the number of generated harmonics. With values around 0% the resulting "
              "timbers will contain only a few harmonics making the sound clear. Higher values increase number of "
              "harmonics making the timbre rich.");
  AddValueRow(generatorPanel, "FundamentalMinimum", "Fundamental minimum", &generator->FundamentalMinimum, 0.0, 1.0,
              "<name>Fundamental minimum</name> controls the minimum level of the fundamental (1st harmonic). Most "
              "sounds have the fundamental very strong as it carries the pitch.");
  // Added after the value rows on purpose: in knob mode AddValueRow continues in the panel's last
  // layout, which from here on is the button's and no longer the knobs' grid.
  auto* seed = new RButton(generatorPanel, RString("NewSeed"), RSharedContentData(T("Random seed"), 24));
  seed->SetHelp(T("<name>Random seed button</name> generates a new series of harmonics. Pressing this button will "
                  "create a whole new timbre."));
  seed->OnButtonClick.AddHandler(this, &RSignalGeneratorEditorHarmonicsGenerator::OnNewSeedClick);
  (new RLayoutTop(generatorPanel))->AddControl(seed);

  // These rows use the same AddValueRow and so the same handler as the generator's. A change here
  // runs the whole Refresh; there is no shorter path for post-processing alone.
  RPanel* post = MakePanel(
      this, "PostProcessor", "Post-processor",
      "<name>Post-processor panel</name> contains parameters of the harmonics post-processor. The generator and "
      "sample analyzer first create a series of harmonics, the timbre. These harmonics are mixed depending on the "
      "<reference>Sample ratio</reference> parameter. After that the post-processor is engaged, which can further "
      "transform the harmonics in several ways.");
  post->sizeIsMinimum = true;
  top->AddControl(post);
  AddValueRow(post, "Sharpen", "Sharpen", &generator->Sharpen, -1.0, 1.0,
              "<name>Sharpen</name> is a sort of soft compression/expanding unit. Values below 0% increase the level "
              "of silent harmonics, while values above 0% increase their level.");
  AddValueRow(post, "Noise", "Noise", &generator->Noise, 0.0, 1.0,
              "<name>Noise</name> defines amount of noise added to the timbre. Noise can make the results dirty "
              "providing much richer timbres.");
  AddValueRow(post, "Clean", "Clean", &generator->Clean, 0.0, 1.0,
              "<name>Clean</name> controls the threshold of a gate. It basically attenuates or removes harmonics "
              "below this level making the output cleaner.");
  AddValueRow(post, "Compress", "Compress", &generator->Compress, 0.0, 1.0,
              "<name>Compress</name> smallers dynamic range of the harmonics by increasing levels of the silent ones, "
              "but keeping levels of the loud ones.");
  AddValueRow(post, "Harmonize", "Harmonize", &generator->Harmonize, 0.0, 1.0,
              "<name>Harmonize</name> creates additional higher harmonics from existing ones. This is especially "
              "useful to transform rich dirty disharmonic timbres into similarly rich but more harmonic timbres.");

  RPanel* analyser = MakePanel(
      this, "SampleAnalyzer", "Sample analyzer",
      "<name>Sample analyzer panel</name> contains paramters of the sample analyzer. If there is no sample loaded, "
      "the sample analyzer is turned off. Note that the samples are not stored with the plugin settings, only path "
      "to the target sample file is stored, so it can be used only on the same computer. However generated "
      "harmonics are not destroyed until you modify the settings somehow.");
  SetClientControl(analyser);
  AddValueRow(analyser, "SampleRatio", "Sample ratio", &generator->SampleRatio, 0.0, 1.0,
              "<name>Sample ratio</name> controls the ratio between the harmonics generator and the sample analyzer. "
              "When this is 0% the sample analyzer is disabled. When this is 100% the harmonics generator is "
              "disabled.");
  auto* file = new RButton(analyser, RString("File"), RSharedContentData(T("Load file"), 24));
  file->SetHelp(T("<name>Load file button</name> lets you select a sample file to analyzer."));
  file->OnButtonClick.AddHandler(this, &RSignalGeneratorEditorHarmonicsGenerator::OnFileClick);
  (new RLayoutTop(analyser))->AddControl(file);
  // Starts with the status the generator already holds. The constructor does not call Refresh, so
  // opening the window neither recomputes the harmonics nor notifies the owner.
  log = new RMultiLineEdit(analyser, RString("Log"), generator->status);
  log->controlType = ControlTypePanel;
  log->SetOption(REdit::OptionReadOnly, true);
  // The lookup may find no such child, in which case nothing is hidden.
  if (RControl* key = FindChild(log, RString("Key")))
    key->SetVisible(false);
  // Room for the two lines of the report.
  RStyle* effective = GetStyle();
  // With a style whose ScaleY(16) gives 24, the minimum is 48; without a style it is the unscaled
  // 2 * 16 = 32.
  log->minClientHeight = 2 * (effective ? effective->ScaleY(16) : 16);
  log->layoutRatioY = 0;
  log->sizeIsMinimum = true;
  (new RLayoutBottom(analyser))->AddControl(log);
  // Holds the two graphs next to each other, in the order they are added: the sample, then the
  // period.
  auto* images = new RLayoutHorizontal(analyser);

  sampleEditor = new RGraphEditor(analyser, RString("Sample"));
  sampleEditor->SetCaption(T("Sample"), CaptionSmall);
  sampleEditor->SetHelp(T("<name>Sample graph</name> shows the analyzed sample and contains a position mark which "
                          "shows the position in the sample which is analyzed and the harmonics are extracted from. "
                          "You can drag this vertical line to specify this position."));
  sampleEditor->AddGraph(&positionMark, true);
  sampleEditor->AddGraph(&sampleImage, true);
  sampleEditor->minClientWidth = 250;
  sampleEditor->minClientHeight = 150;
  // One renderer member serves the left axis of both graph editors, so neither of them may delete
  // it.
  sampleEditor->renderers[RGraphEditor::AxisYLeft] = &percents;
  sampleEditor->fullYMin = -1.0;
  sampleEditor->fullYMax = 1.0;
  // Clears the one flag and leaves the other options alone. The cast is there because ~ works on a
  // promoted int.
  sampleEditor->options &= uint8_t(~RGraphEditor::LabelsX);
  images->AddControl(sampleEditor);

  // A stored path is loaded again; a file that is gone leaves the analyser without a sample.
  if (generator->loadedSample.frames <= 0 && !generator->SampleFilePath.IsEmpty())
  {
    try
    {
      // Reached only when the generator has a path but no decoded frames, so reopening the window
      // does not read a loaded file again. An RException is swallowed to let the window open
      // anyway, and the stored path is kept.
      LoadBoundedAudioFile(generator->loadedSample, generator->SampleFilePath, SampleLoadLimit);
    }
    catch (const RException&)
    {
    }
  }
  // May run before the period editor exists, because RenderImages touches only the image members
  // and no control.
  RenderImages(true);

  periodEditor = new RGraphEditor(analyser, RString("SamplePeriod"));
  periodEditor->SetCaption(T("Period"), CaptionSmall);
  periodEditor->SetHelp(T("<name>Period graph</name> shows the image of one period of the analyzed signal."));
  periodEditor->AddGraph(&periodImage, true);
  periodEditor->minClientWidth = 250;
  periodEditor->minClientHeight = 150;
  periodEditor->renderers[RGraphEditor::AxisYLeft] = &percents;
  // The same fixed range as in the sample graph, so heights in the two graphs can be compared
  // directly.
  periodEditor->fullYMin = -1.0;
  periodEditor->fullYMax = 1.0;
  periodEditor->options &= uint8_t(~RGraphEditor::LabelsX);
  images->AddControl(periodEditor);
}

// C++ destroys the members of this class before the RWindow base. Without this loop the graph
// editors would still point at the destroyed mark, images and axis renderer when the base takes
// them down.
RSignalGeneratorEditorHarmonicsGenerator::~RSignalGeneratorEditorHarmonicsGenerator()
{
  // The graph editors go with the window after these members: leave them nothing.
  for (RGraphEditor* graphEditor : {sampleEditor, periodEditor})
    if (graphEditor)
    {
      graphEditor->graphs.Clear();
      // The loop variable is a reference to the pointer, so the assignment clears the array's
      // entry and not a copy. All axes are cleared, although the constructor sets only the left
      // one.
      for (auto*& renderer : graphEditor->renderers)
        renderer = nullptr;
    }
}

// Binds the setting to a percent value, wraps that in the control chosen by the kind, and hooks up
// the shared handler. The setting is kept as a pointer, so it must be a field that outlives the
// control.
RControl* RSignalGeneratorEditorHarmonicsGenerator::AddValueRow(RControl* panel, const char* name, const char* label,
                                                                double* setting, double minimum, double maximum,
                                                                const char* help)
{
  auto* value = new RValuePercents(RBinding<double>::Bind(setting), minimum, maximum);
  RControl* control;
  if (controlKind == 1)
  {
    // A knob carries the label as its own caption, so this branch does not go through
    // AddLabelledRow.
    auto* knob = new RKnob(panel, RString(name), value, true);
    knob->SetCaption(RSharedContentData(T(label), 25));
    // The first knob of a panel creates the grid and later ones reuse the panel's last layout. All
    // value rows therefore have to be added before anything that appends another layout, such as
    // the buttons.
    RLayout* form = panel->layouts.IsEmpty() ? new RLayoutGrid(panel, 2, 0) : panel->layouts[panel->layouts.GetCount() - 1];
    form->AddControl(knob);
    // The knob covers two cells, so the grid is moved past the second one; otherwise the next knob
    // could be put into a cell already covered. The cast is checked because the last layout need
    // not be a grid.
    RLayoutGrid::SetSpans(knob, 2, 1);
    if (auto* grid = dynamic_cast<RLayoutGrid*>(form))
      grid->SkipCell();
    control = knob;
  }
  else
  {
    if (controlKind == 2)
      control = new RValueButton(panel, RString(name), value, true);
    else
      control = new RTracker(panel, RString(name), value, true);
    AddLabelledRow(panel, RSharedContentData(T(label), 24), control);
  }
  control->SetHelp(T(help));
  control->OnNotify.AddHandler(this, &RSignalGeneratorEditorHarmonicsGenerator::OnValueNotify);
  return control;
}

// Expects the untranslated name, such as "Slope", and gives null when there is none. The
// const_cast is needed only because FindChild takes and returns non-const pointers; the search
// changes nothing.
RControl* RSignalGeneratorEditorHarmonicsGenerator::GetValueControl(const char* name) const
{
  return FindChild(const_cast<RSignalGeneratorEditorHarmonicsGenerator*>(this), RString(name));
}

// The flag tells whether the loaded sample itself changed. Refresh passes false, since it only
// renews the period. A buffer without frames is passed as null, so the image has no source instead
// of an empty one.
void RSignalGeneratorEditorHarmonicsGenerator::RenderImages(bool sample)
{
  if (sample)
    sampleImage.SetSource(generator->loadedSample.frames > 0 ? &generator->loadedSample : nullptr, {});
  periodImage.SetSource(generator->periodSample.frames > 0 ? &generator->periodSample : nullptr, {});
}

// The order matters: the analysis runs first, then the status and the period are read for display,
// and the waveform is computed before the owner reads the generator. The lock is held throughout,
// including the calls to the owner.
void RSignalGeneratorEditorHarmonicsGenerator::Refresh()
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  generator->AnalyseCustomSample();
  log->SetText(generator->status);
  RenderImages(false);
  periodEditor->Invalidate();
  generator->SignalGeneratorCompute();
  if (ownerEditor)
  {
    // Invalidate makes the owner reload its rows and waveform from the generator. The notify event
    // is then posted on the owner, not on this window, so subscribers need to listen there.
    ownerEditor->Invalidate();
    ownerEditor->PostNotify();
  }
}

void RSignalGeneratorEditorHarmonicsGenerator::NewSeed()
{
  // The seed is kept in the generator, so later changes of the rows go on tweaking the same series
  // until the next new seed.
  generator->Seed = int64_t(RRandom::NextSeed64());
  Refresh();
}

// Cancelling the dialog changes nothing. The result of the load is ignored because
// AnalyseAudioFileFrom shows its own error message.
void RSignalGeneratorEditorHarmonicsGenerator::AnalyseAudioFile()
{
  RString path;
  if (AskAudioFile(this, RString("Analyse audio file"), path))
    AnalyseAudioFileFrom(path);
}

// Loads straight into the generator's sample, hence under the lock from the start. Returns true
// only after both the load and the Refresh went through.
bool RSignalGeneratorEditorHarmonicsGenerator::AnalyseAudioFileFrom(const RString& path)
{
  try
  {
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      LoadBoundedAudioFile(generator->loadedSample, path, SampleLoadLimit);
      // Reached only when the load did not throw, so a failed file never replaces the stored path.
      // The constructor uses this path to load the sample again.
      generator->SampleFilePath = path;
      RenderImages(true);
      sampleEditor->Invalidate();
    }
    // Called after the guard's block, as Refresh takes the lock itself. It is still inside the
    // try, so an RException from the analysis is also shown and gives false.
    Refresh();
    return true;
  }
  catch (const RException& error)
  {
    ShowErrorMessage(RSharedContentData(error.GetMessage(), 0), this);
    return false;
  }
}

// The refresh comes first, so the owner's handler already finds the recomputed generator. The
// parameters are passed on unchanged, which keeps the row as the sender.
int32_t RSignalGeneratorEditorHarmonicsGenerator::OnValueNotify(ROnNotifyParams* params)
{
  Refresh();
  if (ownerEditor)
    ownerEditor->OnHarmonicsGeneratorEdited(params);
  return 0;
}

// Like a new seed or a new file, a moved mark reaches the owner only through Refresh;
// OnHarmonicsGeneratorEdited is called for value rows alone.
int32_t RSignalGeneratorEditorHarmonicsGenerator::OnMarkChange(ROnNotifyParams*)
{
  Refresh();
  return 0;
}

int32_t RSignalGeneratorEditorHarmonicsGenerator::OnNewSeedClick(ROnClickParams*)
{
  NewSeed();
  return 0;
}

int32_t RSignalGeneratorEditorHarmonicsGenerator::OnFileClick(ROnClickParams*)
{
  AnalyseAudioFile();
  return 0;
}
