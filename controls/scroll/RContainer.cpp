/*
 * Builds a borderless panel and adds no behaviour to RPanel.
 */
#include "controls/scroll/RContainer.h"

RContainer::RContainer(RControl* parent, const RString& name) : RPanel(parent, name, false)
{
}
