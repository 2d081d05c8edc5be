#pragma once

#include "windowing/control/RControl.h"

// The plain control that groups children: no tab stop, no feedback, the style's default size.
// [GUI thread]
class RPanel : public RControl
{
public:
  // With a look of its own ("panel") when framed, else an "empty" control.
  RPanel(RControl* parent, const RString& name, bool framed);
};
