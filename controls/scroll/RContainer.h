#pragma once

#include "windowing/control/RPanel.h"

// The panel that holds a scroller's content and is moved under its scroll bars. [GUI thread]
class RContainer : public RPanel
{
public:
  RContainer(RControl* parent, const RString& name);
};
