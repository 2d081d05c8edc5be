#pragma once

#include <cstdint>
#include <vector>

#include "controls/scroll/RContainer.h"
#include "editor/kelvane/RKelvaneReductionGraph.h"
#include "graphs/axis/RAxisRenderer.h"
#include "graphs/meters/RPeakMeter.h"
#include "product/RKelvaneEditorView.h"

class RButton;
class RGraphEditor;
class RProgressWindow;
class RStatic;
class RValueButton;
class RKelvaneAudioEffectPlugin;
struct ROnClickParams;
struct ROnNotifyParams;

// The alignment plug-in's part of the editor: a row with its settings, the Analyse, Bypass all
// and Main track buttons, the log line with the INV button, the In, C and CM meters and the
// group's two cancellation curves. It lives in the control tree; the plug-in keeps it as its
// editor view until it detaches it. [GUI thread]
class RKelvaneAlignmentPanel : public RContainer, public RKelvaneEditorView
{
public:
  // Sends a setting that the user changed (its description index) to the plug-in and host.
  using SettingEdited = void (*)(RKelvaneAudioEffectPlugin& plugin, int32_t index);

  // Without the settings row when the parameters are shown elsewhere.
  RKelvaneAlignmentPanel(RControl* parent, RKelvaneAudioEffectPlugin& plugin, bool withSettings,
                         SettingEdited onSettingEdited);
  ~RKelvaneAlignmentPanel() override;

  void ShowLog(const RString& markup, bool groupBypass, bool mainTrack) override;
  void Refresh() override;
  void Detach() override;
  // One poll of a running analysis.
  void OnTimer() override;

  // Whether the Analyse command waits for its analysis.
  bool IsAnalysing() const { return progress != nullptr; }
  // The graph editor's value texts: the level of a fraction of -40 ... 0 dB, a log frequency.
  static void CancellationValueText(RString& result, RGraphEditor& editor, double value);
  static void LogFrequencyValueText(RString& result, RGraphEditor& editor, double value);

  RKelvaneAudioEffectPlugin* plugin;  // null once detached
  RButton* analyseButton = nullptr;
  RButton* bypassAllButton = nullptr;
  RButton* mainTrackButton = nullptr;
  RStatic* logView = nullptr;
  RButton* invButton = nullptr;
  RContainer* metersContainer = nullptr;
  RGraphEditor* graphEditor = nullptr;
  // Group, Algorithm, Maximum delay, Delay and Noise floor; null without the settings row.
  static constexpr int32_t SettingCount = 5;
  RValueButton* settings[SettingCount] = {};
  // The values (0 ... 1) the settings showed at the last refresh; -1 before the first.
  double shownSettings[SettingCount] = {-1.0, -1.0, -1.0, -1.0, -1.0};
  // What the graph drew at the last refresh: the group, its curves' change count and the rate.
  struct RGraphState
  {
    int32_t group = -1;
    uint32_t curveUpdates = 0;
    double sampleRate = 0.0;
    bool operator==(const RGraphState&) const = default;
  };
  RGraphState graphShown;
  RProgressWindow* progress = nullptr;
  // The window system's millisecond tick when Analyse was pressed.
  uint32_t analysisStart = 0;
  // The markup the log shows, once it shows one.
  RString logMarkup;
  bool logShown = false;
  // The group's curves as the graph editor draws them.
  RKelvaneReductionGraph ratioGraph;
  RKelvaneReductionGraph weightedGraph;

private:
  void BuildSettings();
  void BuildCommands();
  void BuildMeters();
  void BuildGraph();
  int32_t OnAnalyse(ROnClickParams* params);
  int32_t OnBypassAll(ROnClickParams* params);
  int32_t OnMainTrack(ROnClickParams* params);
  int32_t OnInvert(ROnClickParams* params);
  int32_t OnSettingChanged(ROnNotifyParams* params);
  // Stops the polling and closes the progress window.
  void EndAnalysis();
  // Whether the group's curves differ from the ones last seen here, which it keeps.
  bool CurvesMoved(int32_t group);

  SettingEdited settingEdited;
  RPeakMeter meterDisplay;
  // The group's two curves as last seen by Refresh, one after the other.
  std::vector<float> shownCurves;
  RAxisRendererFrequencyLog frequencyAxis{RKelvaneReductionGraph::LogFrequencyMin,
                                          RKelvaneReductionGraph::LogFrequencyMax};
  RAxisRendererVolumedBValues levelAxis{-40.0, 0.0, 10, false};
};

// Registers the panel as the alignment plug-in's editor; a setting changed there reaches the
// host as automation. [set-up]
void RInstallKelvaneEditor();
