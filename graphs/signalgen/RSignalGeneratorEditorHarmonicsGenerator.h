#pragma once

#include <cstdint>

#include "graphs/RAudioImageGraph.h"
#include "graphs/RGraphKinds.h"
#include "graphs/axis/RAxisRenderer.h"
#include "windowing/events/REventParams.h"
#include "windowing/win32/RWindows.h"

class RGraphEditor;
class RMultiLineEdit;
class RSignalGenerator;
class RSignalGeneratorEditor;

// A modeless window on the generator's harmonics generator: its seed and shape settings,
// the post-processor and the sample analyser. Every change rebuilds the whole harmonic
// series from all settings, the seed and the loaded sample. [GUI thread]
class RSignalGeneratorEditorHarmonicsGenerator : public RWindow
{
public:
  // Bytes of decoded samples an analysed file may take.
  static constexpr int64_t SampleLoadLimit = int64_t(64) << 20;

  // kind: 0 trackers, 1 knobs, 2 value buttons.
  RSignalGeneratorEditorHarmonicsGenerator(RSignalGenerator* generator, RSignalGeneratorEditor* owner, int32_t kind);
  ~RSignalGeneratorEditorHarmonicsGenerator() override;

  // Re-analyses, shows the report and the period, recomputes and notifies the owner.
  void Refresh();
  // A new seed from the shared 64-bit random state, then a refresh.
  void NewSeed();
  // Asks for an audio file and analyses it.
  void AnalyseAudioFile();
  // Loads the file as the analysed sample; a failure shows its message and keeps what the
  // window had. True when the sample was taken.
  bool AnalyseAudioFileFrom(const RString& path);

  RGraphEditor* GetSampleEditor() const { return sampleEditor; }
  RGraphEditor* GetPeriodEditor() const { return periodEditor; }
  RMultiLineEdit* GetLog() const { return log; }
  RControl* GetValueControl(const char* name) const;
  RLineGraphVerticalUnit& GetPositionMark() { return positionMark; }

private:
  RControl* AddValueRow(RControl* panel, const char* name, const char* label, double* setting, double minimum,
                        double maximum, const char* help);
  void RenderImages(bool sample);
  int32_t OnValueNotify(ROnNotifyParams* params);
  int32_t OnMarkChange(ROnNotifyParams* params);
  int32_t OnNewSeedClick(ROnClickParams* params);
  int32_t OnFileClick(ROnClickParams* params);

  RSignalGenerator* generator;
  RSignalGeneratorEditor* ownerEditor;
  int32_t controlKind;
  RAudioImageGraph sampleImage;
  RAudioImageGraph periodImage;
  RGraphEditor* sampleEditor = nullptr;
  RGraphEditor* periodEditor = nullptr;
  RMultiLineEdit* log = nullptr;
  RLineGraphVerticalUnit positionMark;
  RAxisRendererPercents percents{-100, 100, 50};
};
