#pragma once

class RControl;
class RDrawer;

// The drawer that a control's style lends for measuring the control's content, handed back
// when the scope ends. Null without a style or renderer. [GUI thread]
class RMeasuringDrawer
{
public:
  explicit RMeasuringDrawer(RControl* control);
  ~RMeasuringDrawer();
  RMeasuringDrawer(const RMeasuringDrawer&) = delete;
  RMeasuringDrawer& operator=(const RMeasuringDrawer&) = delete;
  RDrawer* Get() const { return drawer; }

private:
  RControl* control;
  RDrawer* drawer = nullptr;
};
