#pragma once

#include "controls/value/RControlValue.h"

// A slider. A press sets the value where the pointer is and drags it (jump drag); the
// middle button, or a button with Ctrl, drags it finely; an interval tracker's second value
// (its top limit) goes with the right button or with Alt. [GUI thread]
class RTracker : public RControlValue
{
public:
  RTracker(RControl* parent, const RString& name, RValue* value, bool ownsValue, RValue* maxValue = nullptr,
           bool ownsMaxValue = false);

  int32_t GetStretchAxes() override { return 1; }
  // Both measure the value's texts for the value box.
  void GetContentSize(int32_t& width, int32_t& height) override;
  void UpdateLayout() override;
  // The widest text of the trackers in its column (its siblings at the same place across).
  int32_t GetValueBoxWidth() override;
  void CancelMouseCapture() override;
  void StoreHelpInfo(RXmlItem& item) override;
  bool HasHelpInfo() override { return true; }
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;

private:
  // Inside the value button that the style shows beside the track.
  bool IsOnText(int32_t x, int32_t y);
  double PointerPosition(const RSystemEvent& event);
  void MeasureTexts();
  void StartRelativeDrag(const RSystemEvent& event);

  // Whether Escape restores the top limit.
  bool restoreSecond = false;
  // The widest of the value's texts at the last layout, with the box's margins.
  int32_t textWidth = 0;
};
