/*
 * Builds and drives a window that follows a long operation running on the window's own thread. The
 * operation reports through SetText, SetProgress and AddProgress; these store the new state,
 * repaint and dispatch waiting messages, which is what lets the Cancel button react meanwhile. A
 * confirmed cancel only sets a flag, and the operation's next report throws, so the stop unwinds
 * the operation's own stack rather than the click handler's. Refresh folds the nested bars into
 * each other from the inside out, and the position of bar 0 feeds the time estimate.
 */
#include "dialogs/progress/RProgressWindow.h"

#include <cmath>

#include "controls/button/RButton.h"
#include "controls/button/RProgressBar.h"
#include "controls/button/RStatic.h"
#include "controls/panel/RPanelGradient.h"
#include "controls/scroll/RContainer.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "foundation/RDateTime.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "platform/win32/RWin32.h"
#include "windowing/layout/RLayout.h"

RProgressWindow::RProgressWindow(const Settings& settings) : RWindow(RString())
{
  values[0] = settings.value;
  SetCaptionFlags(4);
  const RString caption =
      settings.caption.IsEmpty() ? Translate(RString("Wait please..."), RString()) : settings.caption;
  // One pixel is just a start; with autoMinimalSize the window takes the size its content needs.
  InitWindow(settings.owner, caption, true, RPoint2D{0, 0}, RPoint2D{1, 1});
  resizableX = false;
  resizableY = false;
  closeOnEscape = false;
  autoSaveState = false;
  autoMinimalSize = true;
  SetCaptionType(CaptionNone);

  // The title band in the style's own colours and font, as the other dialogs' title bars.
  auto* band = new RPanelGradient(this, "gradient", RSharedContentData(caption, 24 | 1));
  band->bottomColor = band->gradientColor2;
  band->minClientHeight = 24;
  (new RLayoutTop(this))->AddControl(band);
  new RLayoutOccupyBorder(this, 8, 8, 8, 8);

  cancelButton = new RButton(this, "cancel",
                             RSharedContentData(Translate(RString("Cancel"), RString()), StdIconCancel, 1));
  cancelButton->OnButtonClick.AddHandler(this, &RProgressWindow::ConfirmCancel);
  // The button is created even when it is not wanted and then hidden, so cancelButton is set
  // either way.
  cancelButton->SetVisible(settings.showCancel != 0);
  (new RLayoutBottom(this))->AddControl(cancelButton);

  statisticsContainer = new RContainer(this, "StatisticsContainer");
  (new RLayoutBottom(this))->AddControl(statisticsContainer);
  auto* picture = new RStatic(statisticsContainer, "image", RSharedContentData(StdBitmapNotice, 0));
  (new RLayoutLeft(statisticsContainer))->AddControl(picture);
  statistics = new RStatic(statisticsContainer, "Statistics", RSharedContentData(RString(), 24));
  statistics->minClientWidth = 250;
  customStatisticsLabel = new RStatic(statisticsContainer, "CustomStatistics", RSharedContentData(RString(), 24));
  auto* side = new RLayoutHorizontal(statisticsContainer);
  side->AddControl(statistics);
  side->AddControl(customStatisticsLabel);

  column = new RLayoutVertical(this);
  // All labels and bars are made at once and SetBarCount only shows or hides them, so a clamped
  // index reaches a real control whatever the current count.
  for (int32_t i = 0; i < MaxBars; ++i)
  {
    labels[i] = new RStatic(this, "info", i == 0 ? settings.info : RSharedContentData());
    labels[i]->layoutRatioX = 100;
    labels[i]->layoutRatioY = i == 0 ? 100 : 0;
    labels[i]->layoutBorderX = 10;
    labels[i]->layoutBorderY = 10;
    labels[i]->minClientHeight = 40;
    bars[i] = new RProgressBar(this, "progress", settings.minimum, settings.maximum);
    bars[i]->SetPosition(values[i]);
    bars[i]->layoutBorderX = 3;
    bars[i]->layoutBorderY = 3;
    // Tall enough for the percentage the style writes on it.
    bars[i]->minClientHeight = 20;
  }
  StackLabelsAndBars();
  FitStackSpacing();
  SetBarCount(settings.barCount);
  // Both flags stay false until the controls exist; until then CheckCancelled and UpdateStatistics
  // return without doing anything.
  cancellable = true;
  withStatistics = true;
  statisticsContainer->SetVisible(true);
  // The clock must start before UpdateStatistics reads it, or the elapsed time would count from
  // tick 0.
  startTicks = timeGetTime();
  // The statistics lines exist before the first layout measures them.
  UpdateStatistics();
}

RProgressWindow::~RProgressWindow()
{
  StopTimer();
}

uint32_t RProgressWindow::ElapsedMilliseconds() const
{
  // The tick count, not the calendar time: the estimate survives clock changes.
  return uint32_t(timeGetTime() - startTicks);
}

void RProgressWindow::StackLabelsAndBars()
{
  // The column is emptied and refilled so that a label gaining text lands directly before its own
  // bar, not at the end.
  while (column->GetItemCount() > 0)
    column->RemoveControl(column->GetItem(column->GetItemCount() - 1));
  for (int32_t i = 0; i < MaxBars; ++i)
  {
    // A line without text takes no room: the bars around it stand one step apart, and the
    // label keeps no size of its own until it has text.
    const bool stacked = i == 0 || !labels[i]->GetContent().IsEmpty();
    labels[i]->autoSize = stacked;
    if (stacked)
      column->AddControl(labels[i]);
    else
      labels[i]->SetSize(0, 0);
    column->AddControl(bars[i]);
  }
}

bool RProgressWindow::FitStackSpacing()
{
  RStyle* style = GetStyle();
  // Only what scaling adds goes into the spacing: a standard value of 4 that scales to 6 gives 2.
  // Without a style the result is 0.
  const int32_t space = style ? style->GetStdValue(StdValueDeflayoutspace) : 0;
  // The step between stacked controls grows with the style's scale.
  const int32_t extra = style ? style->ScaleY(space) - space : 0;
  if (column->spacing == extra)
    return false;
  column->spacing = extra;
  return true;
}

void RProgressWindow::UpdateLayout()
{
  if (FitStackSpacing())
  {
    // The window's minimal size was measured with the old step.
    InvalidateMinimalSize();
  }
  RControl::UpdateLayout();
  if (withStatistics)
    StartTimer(1000);
  else
    StopTimer();
  Refresh();
  UpdateStatistics();
}

void RProgressWindow::OnTimer()
{
  // Keeps the elapsed time moving between reports. The cancel flag is not checked here, so a
  // confirmed cancel throws from a progress call and not from the timer.
  UpdateStatistics();
}

void RProgressWindow::CheckCancelled()
{
  if (cancellable && *cancelled)
    throw RException(RString(), Translate(RString("Processing has been cancelled."), RString()), 0);
}

void RProgressWindow::SetText(const RSharedContentData& content, int32_t index)
{
  CheckCancelled();
  RStatic* label = labels[Index(index)];
  label->SetContent(content);
  if (label != labels[0])
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    // A label has a layout while it stands in the column. Restacking is needed when a stacked
    // label becomes empty or an unstacked one gets text; otherwise the column already fits.
    // StackLabelsAndBars reads the content, so SetContent has to come first.
    if ((label->layout != nullptr) == content.IsEmpty())
    {
      StackLabelsAndBars();
      InvalidateMinimalSize();
    }
  }
  label->UpdateWindow();
  ProcessPendingMessages();
}

void RProgressWindow::SetProgress(double value, int32_t index)
{
  CheckCancelled();
  index = Index(index);
  RProgressBar* bar = bars[index];
  const double clamped = value < bar->GetMinimum() ? bar->GetMinimum() : value > bar->GetMaximum() ? bar->GetMaximum() : value;
  // This comes before the return for an unchanged value, so setting a bar that already stands at
  // its minimum still restarts the clock.
  if (clamped == bar->GetMinimum() && withStatistics)
    startTicks = timeGetTime();
  if (std::fabs(values[index] - clamped) < 1e-50)
    return;
  values[index] = clamped;
  // A step of an outer bar begins a new round of the inner ones.
  for (int32_t j = index + 1; j < barCount; ++j)
    values[j] = bars[j]->GetMinimum();
  Refresh();
}

void RProgressWindow::AddProgress(double step, int32_t index)
{
  CheckCancelled();
  SetProgress(values[Index(index)] + step, index);
}

void RProgressWindow::SetBarCount(int32_t count)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  barCount = count < 1 ? 1 : count > MaxBars ? MaxBars : count;
  for (int32_t i = 0; i < MaxBars; ++i)
  {
    labels[i]->SetVisible(i < barCount);
    bars[i]->SetVisible(i < barCount);
  }
  InvalidateMinimalSize();
}

void RProgressWindow::Refresh()
{
  CheckCancelled();
  double below = 0;
  // Each bar adds the fraction of the bar inside it, so one unit of an outer bar stands for one
  // full inner run. With an outer bar of 0 to 10 at 3 and an inner bar half done, the outer one
  // shows 3.5.
  for (int32_t n = barCount - 1; n >= 0; --n)
  {
    bars[n]->SetPosition(values[n] + below);
    below = bars[n]->GetRelativePosition();
  }
  UpdateStatistics();
  const uint32_t now = timeGetTime();
  const uint32_t since = now >= lastRepaint ? now - lastRepaint : lastRepaint - now;
  if (since >= 100)
  {
    // Stored before messages are dispatched, so that a Refresh reached from one of them finds the
    // interval just begun and does not repaint again.
    lastRepaint = now;
    UpdateWindow();
    ProcessPendingMessages();
  }
}

void RProgressWindow::UpdateStatistics()
{
  if (!withStatistics)
    return;
  double fraction = bars[0]->GetRelativePosition();
  fraction = fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
  const uint32_t milliseconds = ElapsedMilliseconds();
  const int64_t elapsed = int64_t(milliseconds / 1000u);
  RString estimatedText, remainingText;
  // Nothing is estimated before both some progress and a whole second have passed. The
  // estimate takes the elapsed milliseconds, so that it moves evenly between whole seconds;
  // a millisecond's tolerance keeps an exact share from falling a second short.
  if (fraction > 1e-8 && elapsed > 0)
  {
    // After 30000 ms at a fraction of 0.25 the estimate is 120 seconds, which leaves 90 remaining.
    const int64_t estimated = int64_t((double(milliseconds) / fraction + 1.0) / 1000.0);
    estimatedText = FormatTimeSpan(estimated);
    remainingText = FormatTimeSpan(estimated - elapsed);
  }
  RFormatter text(Translate(RString("Elapsed: {0}\nEstimated: {1}\nRemaining: {2}"), RString()));
  text.ArgString(FormatTimeSpan(elapsed)).ArgString(estimatedText).ArgString(remainingText);
  statistics->SetContent(RSharedContentData(text, 8));
  // SetCustomStatistics only stores its text; the label takes it over here, at the next update.
  if (!customStatistics.IsEmpty())
    customStatisticsLabel->SetContent(RSharedContentData(customStatistics, 8));
}

// Runs while messages are dispatched, possibly deep inside a progress call. "No" is the default
// answer, so Enter lets the operation go on.
int32_t RProgressWindow::ConfirmCancel(ROnClickParams*)
{
  if (AskQuestion(RSharedContentData(Translate(RString("Are you sure you want to cancel the operation?"), RString()), 24),
                  this, false, RString()))
    *cancelled = 1;
  return 0;
}
