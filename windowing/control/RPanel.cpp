/*
 * Sets up a grouping control, giving it its type before the style is asked for a size.
 */
#include "windowing/control/RPanel.h"

RPanel::RPanel(RControl* parent, const RString& name, bool framed) : RControl(parent, name)
{
  tabStop = false;
  noFeedback = true;
  controlType = framed ? ControlTypePanel : ControlTypeEmpty;
  if (RStyle* effective = GetStyle())
    effective->GetDefaultSize(this, width, height);
  minWidth = minHeight = 0;
}
