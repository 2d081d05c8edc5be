#pragma once

#include "windowing/control/RControl.h"
#include "windowing/control/RControlRenderer.h"

// A drawer that the control's style lends for measuring content, handed back at the end of
// the scope. Without a style or renderer there is no drawer. [GUI thread]
class RMeasuringDrawer
{
public:
  explicit RMeasuringDrawer(RControl* control)
  {
    RStyle* style = control->GetStyle();
    renderer = style ? style->GetDrawerProvider(control) : nullptr;
    drawer = renderer ? renderer->CreateDrawer(control) : nullptr;
  }
  ~RMeasuringDrawer()
  {
    if (drawer)
      renderer->DeleteDrawer(drawer);
  }
  RMeasuringDrawer(const RMeasuringDrawer&) = delete;
  RMeasuringDrawer& operator=(const RMeasuringDrawer&) = delete;

  RDrawer* Get() const { return drawer; }

private:
  RRenderer_RBitmap* renderer = nullptr;
  RDrawer* drawer = nullptr;
};
