#pragma once

#include <cstdint>

#include "values/RSharedContentData.h"
#include "windowing/win32/RWindows.h"

class RButton;
class RContainer;
class RLayout;
class RProgressBar;
class RStatic;
struct ROnClickParams;

// Shows a long operation that runs on the GUI thread: a title band, up to four nested bars
// with a label each, elapsed, estimated and remaining time, and an optional Cancel button.
// After the user confirms Cancel, the next progress call throws "Processing has been
// cancelled.". [GUI thread]
class RProgressWindow : public RWindow
{
public:
  static constexpr int32_t MaxBars = 4;

  struct Settings
  {
    RSharedContentData info;  // shown by label 0
    RControl* owner = nullptr;
    double minimum = 0;
    double maximum = 100;
    double value = 0;  // of bar 0
    int32_t showCancel = 1;
    RLayout* column = nullptr;
  int32_t barCount = 1;
    RString caption;
  };

  explicit RProgressWindow(const Settings& settings);
  ~RProgressWindow() override;

  void UpdateLayout() override;
  void OnTimer() override;
  // Neither way: the window keeps the size its content needs and shows no resize grip.
  int32_t GetStretchAxes() override { return 0; }

  // Each checks for cancellation first.
  void SetText(const RSharedContentData& content, int32_t index);
  // Clamps the value to the bar's range; later bars restart at their minimum.
  void SetProgress(double value, int32_t index);
  void AddProgress(double step, int32_t index);
  void CheckCancelled();
  // Clamped to 1 ... 4; the other bars and labels are hidden.
  void SetBarCount(int32_t count);
  // Nested positions and statistics; paints and dispatches messages at most every 100 ms.
  void Refresh();
  void UpdateStatistics();
  void SetCustomStatistics(const RString& text) { customStatistics = text; }
  double GetValue(int32_t index) const { return values[Index(index)]; }
  int32_t GetBarCount() const { return barCount; }
  bool IsCancelled() const { return *cancelled != 0; }

  int32_t ConfirmCancel(ROnClickParams* params);

  RProgressBar* bars[MaxBars] = {};
  RStatic* labels[MaxBars] = {};
  RButton* cancelButton = nullptr;
  RContainer* statisticsContainer = nullptr;
  RStatic* statistics = nullptr;
  RStatic* customStatisticsLabel = nullptr;

private:
  static int32_t Index(int32_t index) { return index < 0 ? 0 : index >= MaxBars ? MaxBars - 1 : index; }
  uint32_t ElapsedMilliseconds() const;
  // The column of labels and bars: every bar, and the labels that have text (label 0 always).
  // [GUI thread, under the tree lock]
  void StackLabelsAndBars();
  // The column's spacing for the current style's scale; true when it changed.
  bool FitStackSpacing();

  RLayout* column = nullptr;
  int32_t barCount = 1;
  uint32_t startTicks = 0;
  double values[MaxBars] = {};
  uint8_t ownCancelled = 0;
  uint8_t* cancelled = &ownCancelled;
  RString customStatistics;
  uint32_t lastRepaint = 0;
  bool cancellable = false;
  bool withStatistics = false;
};
