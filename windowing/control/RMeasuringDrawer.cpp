/*
 * Borrows a drawer from the control's style when constructed and returns it when destroyed. The
 * renderer is looked up again for the return, so the control must outlive this object.
 */
#include "windowing/control/RMeasuringDrawer.h"

#include "windowing/control/RControl.h"
#include "windowing/control/RControlRenderer.h"

namespace
{
RRenderer_RBitmap* ProviderOf(RControl* control)
{
  RStyle* style = control->GetStyle();
  return style ? style->GetDrawerProvider(control) : nullptr;
}
}  // namespace

RMeasuringDrawer::RMeasuringDrawer(RControl* measured) : control(measured)
{
  if (RRenderer_RBitmap* renderer = ProviderOf(control))
    drawer = renderer->CreateDrawer(control);
}

RMeasuringDrawer::~RMeasuringDrawer()
{
  if (!drawer)
    return;
  if (RRenderer_RBitmap* renderer = ProviderOf(control))
    renderer->DeleteDrawer(drawer);
}
