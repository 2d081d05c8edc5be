#pragma once

#include <cstdint>

#include "foundation/REvent.h"
#include "windowing/events/REventParams.h"
#include "windowing/win32/RWindows.h"

class RAudioSample;
class RCaptionButton;
class RPanel;
class RSignalGenerator;
class RSignalGeneratorEditor;
class RTracker;

// A modeless window on the normal-mode settings the editor does not show: a custom sample,
// the shape modifiers, harmonics 2 to 8 and the two transformation curves. Every control
// writes straight into the generator; the window only reports changes. [GUI thread]
class RSignalGeneratorEditorAdvanced : public RWindow
{
public:
  // Bytes of decoded samples a custom sample may take.
  static constexpr int64_t SampleLoadLimit = int64_t(64) << 20;

  RSignalGeneratorEditorAdvanced(RSignalGenerator* generator, RSignalGeneratorEditor* owner);
  ~RSignalGeneratorEditorAdvanced() override;

  void UpdateTransformMarks();
  // Asks for an audio file and loads it as the custom sample.
  void LoadCustomSample();
  // Loads the file as the custom sample; a failure shows its message and changes nothing.
  // True when the sample was taken.
  bool LoadCustomSampleFrom(const RString& path);

  // The row's tag: 2k for the level of harmonic k + 2, 2k + 1 for its phase; -1 for others.
  int32_t GetRowTag(const RControl* control) const;
  RTracker* GetHarmonicTracker(int32_t tag) const { return harmonicTrackers[tag]; }
  RControl* GetTransformControl(int32_t which) const { return transforms[which]; }
  RCaptionButton* GetEnableButton(int32_t which) const { return enableButtons[which]; }
  RPanel* GetCustomSamplePanel() const { return customSamplePanel; }
  bool IsTransformMarked(int32_t which) const { return transformMarks[which]; }
  bool IsCustomSampleMarked() const { return customSampleMark; }

  // Re-raised by the harmonic rows, the tracker as sender.
  REvent<ROnNotifyParams, RHandlerNoAdditionals> OnHarmonicRow;

private:
  int32_t OnLoadClick(ROnItemParams<RCaptionButton*>* params);
  int32_t OnEnableClick(ROnItemParams<RCaptionButton*>* params);
  int32_t OnRowNotify(ROnNotifyParams* params);
  int32_t OnShapeRowNotify(ROnNotifyParams* params);
  int32_t OnHarmonicNotify(ROnNotifyParams* params);
  void SetCustomSampleMark(bool value);

  RSignalGenerator* generator;
  RSignalGeneratorEditor* ownerEditor;
  RControl* transforms[2] = {};
  RString transformCaptions[2];
  RCaptionButton* enableButtons[2] = {};
  bool transformMarks[2] = {};
  RPanel* customSamplePanel = nullptr;
  bool customSampleMark = false;
  RTracker* harmonicTrackers[14] = {};
};
