#pragma once

#include <cstdint>

#include "windowing/control/RControl.h"

class RButton;
class RScrollBar;

// A visible window [position, position + page size] over the range [minimum, maximum], shown
// as a scroll bar of 2^30 - 1 units with optional zoom-in, zoom-out and whole-range buttons.
// Owners read the numbers, or bind two outside doubles, and listen to the notify event.
// [GUI thread; every change under the tree lock]
class RZoomer : public RControl
{
public:
  static constexpr int32_t Units = 1073741823;
  enum Button : int32_t
  {
    ZoomInButton = 1,
    ZoomOutButton = 2,
    ZoomDefaultButton = 4
  };

  // For XML: no children until LoadFromXml.
  RZoomer(RControl* parent, const RString& name);
  // Orientation 1 horizontal, 2 vertical; the whole range visible; buttons by their bits.
  RZoomer(RControl* parent, const RString& name, int32_t orientation, double minimum, double maximum,
          double minimalPageSize, int32_t buttons);

  // Brings the page and position into the range, then sets the bar, buttons and outputs.
  void Update(bool notify);
  void ZoomIn(bool notify);
  void ZoomOut(bool notify);
  // One step that keeps the value x at its place in the view.
  void ZoomInAt(double x, bool notify);
  void ZoomOutAt(double x, bool notify);
  void ZoomDefault(bool notify);
  // Page = range x ratio, about the centre.
  void SetZoom(double ratio, bool notify);
  void SetPosition(double x, bool notify);
  using RControl::SetPosition;
  void SetPageSize(double size, bool notify);
  void SetRange(double newMinimum, double newMaximum, double newPosition, double newPageSize, bool notify);

  RScrollBar* GetScrollBar() const { return scrollBar; }
  RButton* GetZoomInButton() const { return zoomInButton; }
  RButton* GetZoomOutButton() const { return zoomOutButton; }
  RButton* GetZoomDefaultButton() const { return zoomDefaultButton; }

  void LoadFromXml(RXmlItem& item) override;
  void StoreHelpInfo(RXmlItem& item) override;
  bool HasHelpInfo() override { return true; }
  bool StoreState(RXmlItem& item) override;
  void LoadState(RXmlItem& item) override;

  double minimum = 0;
  double maximum = 1;
  double minimalPageSize = 0.1;
  double position = 0;
  double pageSize = 1;
  // Not owned; receive the position and the end of the view after every update.
  double* startOutput = nullptr;
  double* endOutput = nullptr;
  // Not owned; invalidated after every update that notifies.
  RControl* linkedControl = nullptr;
  double zoomFactor = 0.8;
  double scrollStep = 0.15;

private:
  void CreateChildren(int32_t orientation, int32_t buttons);
  RButton* AddButton(const char* buttonName, RStdIcon icon, int32_t (RZoomer::*handler)(ROnClickParams*));
  int32_t OnZoomInClicked(ROnClickParams*);
  int32_t OnZoomOutClicked(ROnClickParams*);
  int32_t OnZoomDefaultClicked(ROnClickParams*);
  int32_t OnScrollBarMoved(ROnNotifyParams*);

  RScrollBar* scrollBar = nullptr;
  RButton* zoomInButton = nullptr;
  RButton* zoomOutButton = nullptr;
  RButton* zoomDefaultButton = nullptr;
};
