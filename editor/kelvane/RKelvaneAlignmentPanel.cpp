/*
 * Builds the alignment editor's panel of settings, command buttons, level meters and cancellation
 * graph, and keeps it in step with the plug-in. Clicks and edits go from the controls through the
 * handlers to the plug-in, while Refresh and ShowLog bring its state back and repaint just what
 * differs from the copies kept of the last shown state. An analysis is armed by a click and then
 * polled by the panel's timer until it is done, times out or the window is hidden. The plug-in
 * pointer doubles as the connection flag: Detach clears it, and the handlers then do nothing. The
 * install function at the end hooks the panel into the editor frame through function pointers.
 */
#include "editor/kelvane/RKelvaneAlignmentPanel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/button/RButton.h"
#include "controls/button/RSpacer.h"
#include "controls/button/RStatic.h"
#include "controls/value/RValueButton.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/progress/RProgressWindow.h"
#include "dialogs/richtext/RSTML.h"
#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "editor/kelvane/RKelvaneParameterValue.h"
#include "foundation/RFormatter.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RTranslate.h"
#include "foundation/RUnitTexts.h"
#include "graphs/RGraphEditor.h"
#include "plugin/effect/RAudioEffectPluginToAudioPluginAdapter.h"
#include "platform/win32/RWin32.h"
#include "plugin/host/RPluginHost.h"
#include "product/RKelvaneAudioEffectPlugin.h"
#include "windowing/control/RPanel.h"
#include "windowing/layout/RLayout.h"

namespace
{
// The translation is looked up when a text is used, so controls keep the language that was current
// when the panel was built.
RString T(const char* text)
{
  return Translate(RString(text));
}

// Caption of a command button, and the same in the bold font for its switched state.
RSharedContentData Caption(const char* text, int32_t font)
{
  RSharedContentData content(T(text), 24);
  content.Edit().font = font;
  return content;
}

const char* const AnalyseHelp =
    "<name>Analyse</name> measures the delay and polarity of every track of the group. Start playback at an "
    "averagely loud passage, press the button and wait a few seconds. Press it again for another try.";
const char* const BypassAllHelp =
    "<name>Bypass all</name> bypasses the whole group, so that you hear the tracks without alignment.";
const char* const MainTrackHelp =
    "<name>Main track</name> makes this the most relevant track of the group, for example the room microphone "
    "of a drum kit; the others are aligned to it. Without a main track a random track is the reference.";
const char* const LogHelp =
    "The <name>log</name> shows the delay applied to this track in samples, milliseconds, centimetres and "
    "inches of sound travel.";
const char* const InvHelp =
    "<name>INV button</name> is blacken out if the phase has been inverted. You can change the state by "
    "clicking on it.";
const char* const MetersHelp =
    "<name>In</name> shows the input level. <name>C</name> shows the average cancellation of the group over the "
    "octave bands, <name>CM</name> its deepest cancellation; blue unweighted, red weighted by level.";
const char* const GraphHelp =
    "The graph shows per frequency how much the tracks of the group cancel each other when summed: the blue "
    "graph unweighted, the red graph weighted by level. 0 dB means no cancellation.";
}  // namespace

// onSettingEdited may be null, in which case an edit updates just the log. The graph members take
// their curve and colour indices from the plug-in's own graphs, so both draw the same curves.
// Without a parent the panel is built but not placed as a client control.
RKelvaneAlignmentPanel::RKelvaneAlignmentPanel(RControl* parent, RKelvaneAudioEffectPlugin& owner, bool withSettings,
                                               SettingEdited onSettingEdited)
    : RContainer(parent, RString("Alignment")),
      plugin(&owner),
      ratioGraph(owner, owner.ratioGraph.curveIndex, owner.ratioGraph.colorIndex),
      weightedGraph(owner, owner.weightedGraph.curveIndex, owner.weightedGraph.colorIndex),
      settingEdited(onSettingEdited)
{
  if (withSettings)
    BuildSettings();
  BuildCommands();
  BuildMeters();
  BuildGraph();
  if (parent != nullptr)
    parent->SetClientControl(this);
}

RKelvaneAlignmentPanel::~RKelvaneAlignmentPanel()
{
  // After an earlier Detach the pointer is null and the plug-in is not touched here.
  if (plugin != nullptr)
  {
    // The exchange needs a variable of the view's base type, as it writes the found pointer back
    // on a mismatch. The view is cleared only if it is still this panel: when a newer panel has
    // taken its place, that one stays registered and its meters stay ready.
    RKelvaneEditorView* self = this;
    if (plugin->editorView.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel))
      plugin->meters.SetReady(false);
  }
  // Must follow the exchange above, because it clears the plug-in pointer, and precede the
  // deletion of the children, because the progress window is owned by the Analyse button.
  Detach();
  // The graphs and the meter set go with the panel: their controls go first.
  DeleteChildren(0);
}

void RKelvaneAlignmentPanel::BuildSettings()
{
  auto* row = new RContainer(this, RString("Settings"));
  (new RLayoutTop(this))->AddControl(row);
  new RLayoutOccupyBorder(row, 4, 4, 4, 2);
  auto* line = new RLayoutTop(row);
  // The loop index is the parameter's index and also the place in settings; OnSettingChanged and
  // Refresh rely on the two being the same.
  for (int32_t i = 0; i < RKelvaneAudioEffectPlugin::ParameterCount; ++i)
  {
    RParameterDescription& description = plugin->parameters[i];
    auto* label = new RStatic(row, description.identifier + RString("Label"), RSharedContentData(Translate(description.name), 24));
    label->layoutBorderX = 4;
    label->layoutRatioX = 0;
    auto* button = new RValueButton(row, description.identifier, new RKelvaneParameterValue(description), true);
    // The algorithm's button gets more room than the others: a minimum of 130 instead of 64, and
    // twice the layout ratio.
    button->minClientWidth = i == RKelvaneAudioEffectPlugin::AlgorithmParameter ? 130 : 64;
    button->layoutRatioX = i == RKelvaneAudioEffectPlugin::AlgorithmParameter ? 200 : 100;
    button->SetHelp(Translate(description.help));
    button->label = label;
    // Connected for each button to the same handler, which tells them apart by the sender.
    button->OnNotify.AddHandler(this, &RKelvaneAlignmentPanel::OnSettingChanged);
    line->AddControl(label);
    line->AddControl(button);
    settings[i] = button;
  }
}

void RKelvaneAlignmentPanel::BuildCommands()
{
  auto* top = new RLayoutTop(this);
  analyseButton = new RButton(this, RString("Analyse"), Caption("Analyse", 4));
  analyseButton->minClientHeight = 32;
  analyseButton->SetFont(4);
  analyseButton->SetHelp(T(AnalyseHelp));
  analyseButton->OnButtonClick.AddHandler(this, &RKelvaneAlignmentPanel::OnAnalyse);
  top->AddControl(analyseButton);

  bypassAllButton = new RButton(this, RString("GroupBypass"), Caption("Bypass all", 4));
  bypassAllButton->SetFont(4);
  // The same words in another font show the switched state, which ShowLog sets from the group's
  // values.
  bypassAllButton->SetSwitchedContent(Caption("Bypass all", 6));
  bypassAllButton->SetSwitchable(true);
  bypassAllButton->SetHelp(T(BypassAllHelp));
  bypassAllButton->OnButtonClick.AddHandler(this, &RKelvaneAlignmentPanel::OnBypassAll);
  top->AddControl(bypassAllButton);

  mainTrackButton = new RButton(this, RString("MainTrack"), Caption("Main track", 4));
  mainTrackButton->SetFont(4);
  mainTrackButton->SetSwitchedContent(Caption("Main track", 6));
  mainTrackButton->SetSwitchable(true);
  mainTrackButton->SetHelp(T(MainTrackHelp));
  mainTrackButton->OnButtonClick.AddHandler(this, &RKelvaneAlignmentPanel::OnMainTrack);
  top->AddControl(mainTrackButton);

  auto* panel = new RPanel(this, RString("panel"), false);
  panel->layoutRatioX = 300;
  top->AddControl(panel);
  auto* inside = new RLayoutTop(panel);
  // Starts empty; ShowLog supplies the content.
  logView = new RStatic(panel, RString("Log"), RSharedContentData(RString(), 24));
  logView->layoutRatioX = 400;
  // Room for four cells of three-digit values on one line.
  logView->minClientWidth = 520;
  logView->SetHelp(T(LogHelp));
  inside->AddControl(logView);
  invButton = new RButton(panel, RString("INV"), Caption("INV", 6));
  invButton->SetFont(6);
  invButton->SetButtonLook(false);
  invButton->SetSwitchable(true);
  invButton->layoutRatioX = 100;
  invButton->SetVisible(true);
  invButton->SetHelp(T(InvHelp));
  invButton->OnButtonClick.AddHandler(this, &RKelvaneAlignmentPanel::OnInvert);
  inside->AddControl(invButton);
}

void RKelvaneAlignmentPanel::BuildMeters()
{
  metersContainer = new RContainer(this, RString("Meters"));
  (new RLayoutRight(this))->AddControl(metersContainer);
  metersContainer->SetHelp(T(MetersHelp));
  new RLayoutOccupyBorder(metersContainer, 0, 4, 0, 10);
  auto* row = new RLayoutHorizontal(metersContainer);
  // The meters get the addresses of the plug-in's own level items, not copies: item 0 feeds In,
  // item 1 feeds C and item 2 feeds CM.
  RKelvaneMeterSet& levels = plugin->meters;
  row->AddControl(RPeakMeter::CreateAxisdB(metersContainer, false, true));
  row->AddControl(meterDisplay.AddIOPeakMeter(metersContainer, 0, T("In"), &levels.items[0]));
  row->AddControl(new RSpacer(metersContainer, RString("Spacer"), RVector2DT<int>{2, 2}));
  row->AddControl(meterDisplay.AddGainReductionDoubleMeter(metersContainer, 1, T("C"), 7, 5, &levels.items[1]));
  row->AddControl(new RSpacer(metersContainer, RString("Spacer"), RVector2DT<int>{2, 2}));
  row->AddControl(meterDisplay.AddGainReductionDoubleMeter(metersContainer, 2, T("CM"), 7, 5, &levels.items[2]));
  row->AddControl(RPeakMeter::CreateAxisdB(metersContainer, true, false));
  meterDisplay.SetChannelCount(1);
  meterDisplay.SetSampleRate(plugin->sampleRate, true);
  // Comes last, when the meters are built and have their channel count and sample rate. The
  // destructor takes it back if this panel is still the registered view.
  levels.SetReady(true);
}

void RKelvaneAlignmentPanel::BuildGraph()
{
  graphEditor = new RGraphEditor(this, RString("Graph"));
  graphEditor->SetHelp(T(GraphHelp));
  // The graph objects are members of the panel and are handed over by address, so the graph editor
  // must be gone before they are.
  graphEditor->AddGraph(&ratioGraph, true);
  graphEditor->AddGraph(&weightedGraph, true);
  // The horizontal axis runs in base-10 logarithms of the frequency, and the vertical one from 0
  // to 1; the two text functions turn these back into frequency and decibels.
  graphEditor->fullXMin = RKelvaneReductionGraph::LogFrequencyMin;
  graphEditor->fullXMax = RKelvaneReductionGraph::LogFrequencyMax;
  graphEditor->fullYMin = 0.0;
  graphEditor->fullYMax = 1.0;
  graphEditor->SetXValueTextFunction(&LogFrequencyValueText);
  graphEditor->renderers[RGraphEditor::AxisX] = &frequencyAxis;
  graphEditor->SetYValueTextFunction(&CancellationValueText);
  graphEditor->renderers[RGraphEditor::AxisYLeft] = &levelAxis;
  graphEditor->minClientHeight = 200;
  SetClientControl(graphEditor);
}

void RKelvaneAlignmentPanel::CancellationValueText(RString& result, RGraphEditor&, double value)
{
  // Maps the graph's 0 to 1 onto -40 to 0 dB in a straight line: 1.0 gives 0 dB, 0.75 gives -10 dB
  // and 0.0 gives -40 dB.
  result = RFormatter(RString("{0}")).ArgRealPrecision(value * 40.0 - 40.0, 2).GetResult() + RString(" dB");
}

void RKelvaneAlignmentPanel::LogFrequencyValueText(RString& result, RGraphEditor&, double value)
{
  // Undoes the logarithm of the axis: a value of 3 stands for a frequency of 1000.
  result = FrequencyText(std::pow(10.0, value));
}

void RKelvaneAlignmentPanel::ShowLog(const RString& markup, bool groupBypass, bool mainTrack)
{
  // An unchanged text is neither laid out nor painted again.
  if (!logShown || markup != logMarkup)
  {
    logMarkup = markup;
    // Makes the first call set the content even when its text is empty and so equals the initial
    // logMarkup.
    logShown = true;
    auto* document = new RSTML;
    document->SetText(markup);
    logView->SetContent(RSharedContentData(document));
  }
  // The inversion is read from this track's plug-in, whereas the other two states are passed in by
  // the caller. The buttons are set on each call, also when the text is unchanged.
  if (plugin != nullptr)
    invButton->SetSwitched(plugin->invertPhase.load(std::memory_order_relaxed));
  bypassAllButton->SetSwitched(groupBypass);
  mainTrackButton->SetSwitched(mainTrack);
}

void RKelvaneAlignmentPanel::Refresh()
{
  // The meters are refreshed even when the panel is detached.
  meterDisplay.Refresh();
  if (plugin == nullptr)
  {
    graphEditor->Invalidate();
    return;
  }
  // The graph repaints when the curves it draws moved (not only were computed again), or it
  // draws another group's or rate's.
  const int32_t group = plugin->GetGroup();
  // The counter is read before the curves are compared. An update that raises it in between
  // therefore shows up as a new count at the next refresh and is compared then.
  const RGraphState now{group, RKelvaneAudioEffectPlugin::sGroupData[group].curveUpdates.load(std::memory_order_acquire),
                        plugin->sampleRate};
  if (!(now == graphShown))
  {
    // Called before the group and rate are looked at, and not skipped when they differ: it also
    // renews the stored curves. Otherwise the next update would be compared with the curves of the
    // previous group.
    const bool moved = CurvesMoved(group);
    const bool other = now.group != graphShown.group || now.sampleRate != graphShown.sampleRate;
    graphShown = now;
    if (moved || other)
      graphEditor->Invalidate();
  }
  // A setting repaints when its value moved (automation, a loaded state), not on every tick.
  for (int32_t i = 0; i < SettingCount; ++i)
    if (settings[i] != nullptr)
    {
      // The entries are null when the panel was built without its settings row.
      const double value = plugin->parameters[i].GetNormalized();
      if (value != shownSettings[i])
      {
        shownSettings[i] = value;
        settings[i]->Invalidate();
      }
    }
}

bool RKelvaneAlignmentPanel::CurvesMoved(int32_t group)
{
  RKelvaneGroupData& data = RKelvaneAudioEffectPlugin::sGroupData[group];
  constexpr size_t bins = RKelvaneGroupData::BinCount;
  constexpr size_t bytes = bins * sizeof(float);
  // Holds the ratio curve in the first half and the weighted curve in the second. The first call
  // fills it with zeros; later calls find the size right and keep the contents.
  shownCurves.resize(2 * bins);
  RSynchronizerGuard guard(data.lock);
  // Compares bytes, not numbers, so an unchanged NaN counts as unmoved and does not repaint the
  // graph at each update. The lock covers both comparison and copying, so that the stored pair is
  // the one that was compared.
  if (std::memcmp(shownCurves.data(), data.ratioCurve, bytes) == 0 &&
      std::memcmp(shownCurves.data() + bins, data.weightedCurve, bytes) == 0)
    return false;
  std::memcpy(shownCurves.data(), data.ratioCurve, bytes);
  std::memcpy(shownCurves.data() + bins, data.weightedCurve, bytes);
  return true;
}

void RKelvaneAlignmentPanel::Detach()
{
  // The timer goes before the window it updates. The method can be called repeatedly: a second
  // call finds no window and no plug-in.
  StopTimer();
  if (progress != nullptr)
  {
    delete progress;
    progress = nullptr;
  }
  plugin = nullptr;
}

int32_t RKelvaneAlignmentPanel::OnAnalyse(ROnClickParams*)
{
  // A press while an analysis is being waited for is ignored, so there is at most one progress
  // window and the running wait is not restarted.
  if (plugin == nullptr || progress != nullptr)
    return 0;
  // Armed before the window opens and the polling starts, so the first poll already asks about
  // this analysis.
  plugin->ArmAnalysis();
  RProgressWindow::Settings window;
  window.info = RSharedContentData(T("Analysing audio..."), 24);
  window.owner = analyseButton;
  window.minimum = 0.0;
  window.maximum = RKelvaneAudioEffectPlugin::AnalysisProgressEnd;
  window.value = 0.0;
  window.showCancel = 0;
  window.barCount = 1;
  progress = new RProgressWindow(window);
  progress->ShowAndActivate();
  // Taken after the window is shown, so the time spent opening it does not shorten the wait.
  analysisStart = timeGetTime();
  StartTimer(RKelvaneAudioEffectPlugin::AnalysisPollMilliseconds);
  return 0;
}

void RKelvaneAlignmentPanel::OnTimer()
{
  // A host that closed the editor keeps it hidden: the command ends with it.
  if (plugin == nullptr || progress == nullptr || !GetWindow()->IsWindowVisible())
  {
    EndAnalysis();
    return;
  }
  // Timed by the clock, as polls come late when the host's idle calls drive the timers; the
  // bar spans the whole wait.
  const uint32_t elapsed = timeGetTime() - analysisStart;
  const double wait = RKelvaneAudioEffectPlugin::AnalysisWaitMilliseconds;
  // The elapsed time is an unsigned 32-bit difference and stays right when the millisecond clock
  // wraps: from 4294967290 to 10 it is 16. The wait is a double, so half of it gives half the bar
  // instead of an integer 0, and a late poll is held at the end of the bar.
  progress->SetProgress(RKelvaneAudioEffectPlugin::AnalysisProgressEnd * std::min(1.0, elapsed / wait), 0);
  // Asked before the time limit is checked, so an analysis that finished by a late poll still
  // counts as done.
  if (plugin->IsAnalysisDone())
  {
    plugin->CompleteAnalysis();
    EndAnalysis();
    return;
  }
  if (elapsed < uint32_t(RKelvaneAudioEffectPlugin::AnalysisWaitMilliseconds))
    return;
  // The captures stay armed: a later group step can still complete the analysis. The wait
  // is over, so its window goes before the message, which its button owns instead.
  EndAnalysis();
  ShowInformationMessage(
      RSharedContentData(T("Analysis has not been done. Please ensure you activate playback first."), 24),
      analyseButton);
}

void RKelvaneAlignmentPanel::EndAnalysis()
{
  StopTimer();
  // Deleting null is harmless, which lets OnTimer call this when no window is open.
  delete progress;
  progress = nullptr;
}

int32_t RKelvaneAlignmentPanel::OnBypassAll(ROnClickParams*)
{
  // The button's own state is not passed on; the plug-in just hears of the click, and the next
  // ShowLog sets the button to the group's state.
  if (plugin != nullptr)
    plugin->OnBypassAll();
  return 0;
}

int32_t RKelvaneAlignmentPanel::OnMainTrack(ROnClickParams*)
{
  if (plugin != nullptr)
    plugin->OnMainTrack();
  return 0;
}

int32_t RKelvaneAlignmentPanel::OnInvert(ROnClickParams*)
{
  // Here the button's state itself is the new value. ShowLog reads the same flag back, so a change
  // made elsewhere reaches the button too.
  if (plugin != nullptr)
    plugin->invertPhase.store(invButton->IsSwitched(), std::memory_order_relaxed);
  return 0;
}

int32_t RKelvaneAlignmentPanel::OnSettingChanged(ROnNotifyParams* params)
{
  if (plugin == nullptr)
    return 0;
  // The cast gives the button's REventTarget address, the form in which the sender is compared.
  for (int32_t i = 0; i < RKelvaneAudioEffectPlugin::ParameterCount; ++i)
    if (settings[i] != nullptr && static_cast<REventTarget*>(settings[i]) == params->sender)
    {
      if (settingEdited != nullptr)
        settingEdited(*plugin, i);
      // Follows the callback, so the log is updated after the edit has been passed on.
      plugin->UpdateLog();
    }
  return 0;
}

namespace
{
// What the parameter panel does for an edit: the plug-in hears of it, and the host gets the
// value of a parameter it knows.
void SendSetting(RKelvaneAudioEffectPlugin& plugin, int32_t index)
{
  auto* host = reinterpret_cast<RPluginHost*>(plugin.hostContext);
  if (host == nullptr)
  {
    // Without a host the plug-in is notified directly, and a second time as a whole if the
    // parameter is flagged as affecting others.
    plugin.OnParameterChanged(index);
    if ((plugin.parameters[index].flags0 & RParameterDescription::AffectsOthers) != 0)
      plugin.OnParametersChanged();
    return;
  }
  host->NotifyParameterChanged(index);
  // Automation is sent only when the host's tag 0 holds this kind of adapter and its map knows the
  // index; otherwise the notification above is all that happens.
  if (auto* adapter = dynamic_cast<RAudioEffectPluginToAudioPluginAdapter*>(host->tags.GetObject(0)))
    if (ParameterMainBase* parameter = adapter->parameterMap.Find(index))
      parameter->SendAllAutomation();
}

// The settings row is left out when a parameter panel shows the settings.
RKelvaneEditorView* CreatePanel(RKelvaneAudioEffectPlugin& plugin, RControl* parent)
{
  // No host, no adapter or an adapter without a parameter panel all lead to the settings row being
  // built, so the settings can still be reached.
  auto* host = reinterpret_cast<RPluginHost*>(plugin.hostContext);
  auto* adapter = host != nullptr ? dynamic_cast<RAudioEffectPluginToAudioPluginAdapter*>(host->tags.GetObject(0)) : nullptr;
  return new RKelvaneAlignmentPanel(parent, plugin, adapter == nullptr || adapter->parameterPanel == nullptr,
                                    &SendSetting);
}

// The editor frame's product area: the product builds its editor into it.
void OpenProductEditor(ROstrevoAudioEffectPlugin& plugin, RControl& userControls)
{
  if (plugin.pluginHost == nullptr)
    return;
  // The pointer pair lives on this stack frame and is passed as an integer, so it is valid only
  // until OpenEditor returns.
  RControl* context[2] = {&userControls, nullptr};
  plugin.pluginHost->OpenEditor(reinterpret_cast<intptr_t>(context));
}
}  // namespace

void RInstallKelvaneEditor()
{
  // Only function pointers are stored here; a panel is built when the factory is called.
  RKelvaneAudioEffectPlugin::sEditorFactory = &CreatePanel;
  ROstrevoAudioEffectPlugin::editorParts.productContents = &OpenProductEditor;
}
