#pragma once

#include "foundation/RVector2D.h"
#include "windowing/control/RControl.h"

// An empty control that keeps exactly its size in a layout and never grows. [GUI thread]
class RSpacer : public RControl
{
public:
  RSpacer(RControl* parent, const RString& name, RVector2DT<int> size);
};
