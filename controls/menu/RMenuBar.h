#pragma once

#include "controls/menu/RMenu.h"
#include "controls/menu/RMenuBarT.h"

// The menu bar of XML-built windows ("menubar"): one entry per child element "item" with the
// content that element describes and, when it has item children, a menu read from it.
class RMenuBar : public RMenuBarT<RMenu>
{
public:
  RMenuBar(RControl* parent, const RString& name) : RMenuBarT(parent, name) {}

  void LoadFromXml(RXmlItem& item) override;
};
