#pragma once

#include "windowing/control/RButtonFamilyInterfaces.h"
#include "windowing/control/RControl.h"

// Shows a position between a minimum and a maximum as a bar the style fills and a whole
// percentage over it. Advancing it repaints only the strip between the old and the new fill
// edge unless the shown percentage changes. [GUI thread]
class RProgressBar : public RControl, public RProgressBarInterface
{
public:
  RProgressBar(RControl* parent, const RString& name, double minimum, double maximum);

  void LoadFromXml(RXmlItem& item) override;
  void StoreHelpInfo(RXmlItem& item) override;
  bool HasHelpInfo() override { return true; }
  int32_t GetStretchAxes() override { return 1; }
  // The percentage text over the style's bar.
  void Paint(RDrawer& drawer) override;

  // (value - minimum) / (maximum - minimum), not clamped; 1 for an empty range.
  double GetRelativeValue(double value);
  double GetRelativePosition() override;
  // The position of the bar's value; RControl::SetPosition still places the control.
  void SetPosition(double value);
  using RControl::SetPosition;
  double GetPosition();
  double GetMinimum() const { return minimum; }
  double GetMaximum() const { return maximum; }

  // The percentage shown for a fraction: 100 x fraction rounded half up, held to the int
  // range (0 for a fraction that is not a number).
  static int32_t RoundedPercentage(double fraction);

private:
  double minimum;
  double maximum;
  double position;
};
