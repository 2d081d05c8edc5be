/*
 * Fills the bar from XML after the control's own attributes; an entry without item children keeps
 * a null menu, so a press on it reports the entry itself.
 */
#include "controls/menu/RMenuBar.h"

void RMenuBar::LoadFromXml(RXmlItem& item)
{
  RControl::LoadFromXml(item);
  for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
  {
    RXmlItem* child = item.GetSubItem(i);
    if (RString::CompareNoCase(child->GetName(), RString("item")) != 0)
      continue;
    RSharedContentData content;
    content.LoadFromXml(*child);
    RMenu* menu = nullptr;
    if (child->FindSubItem(RString("item")))
    {
      menu = new RMenu(nullptr, RString());
      menu->LoadFromXml(*child);
    }
    AddItem(content, menu, true, true);
  }
}
