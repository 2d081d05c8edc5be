#pragma once

#include <cstdint>

#include "windowing/control/RControl.h"

class RScrollBar;

// The visible window (start, page) of a numeric range, shown by a scroll bar: the graph
// editor's zoomer of one axis. Every change runs under the tree lock. [GUI thread]
class RGraphZoomer : public RControl
{
public:
  // Kind 1 horizontal, 2 vertical.
  RGraphZoomer(RControl* parent, const RString& name, int32_t kind, double minimum, double maximum, double minimumPage);

  // Limits page and start, moves the scroll bar and writes the outside doubles; with notify
  // posts the notify event.
  void Update(bool notify);
  // Page times the factor about the centre (in), or divided (out), then a notified update.
  void ZoomIn();
  void ZoomOut();
  // About the value v of the range, without notification.
  void ZoomAbout(double v, bool in);
  // Page about the centre of the current window, then a notified update.
  void SetPageAboutCentre(double newPage);
  // Start and page at once, without notification.
  void SetWindow(double newStart, double newPage);
  // One scroll-bar step back (-1) or forward (1), notified.
  void Step(int32_t direction);
  RScrollBar* GetScrollBar() const { return bar; }

  double minimum;
  double maximum;
  double minimumPage;
  double start;
  double page;
  double zoomFactor = 0.8;
  double scrollStep = 0.15;
  double* outsideStart = nullptr;
  double* outsideEnd = nullptr;

private:
  int32_t OnScroll(ROnNotifyParams* params);
  double Width() const { return maximum - minimum < 1e-50 ? 1.0 : maximum - minimum; }

  RScrollBar* bar;
  bool updating = false;
};
