/*
 * Fills an XML item with translated help: the name and optional description become attributes of
 * the item itself, while each usage line is appended as a new child.
 */
#include "controls/RHelpText.h"

#include "foundation/RTranslate.h"
#include "io/RXmlItem.h"

void RSetHelpTitle(RXmlItem& item, const char* name, const char* description)
{
  item.SetAttribute(RString("controlname"), Translate(RString(name)));
  if (description)
    item.SetAttribute(RString("control"), Translate(RString(description)));
}

void RAddHelpLine(RXmlItem& item, const char* line)
{
  auto* child = new RXmlItem;
  child->name = RString("controlitem");
  child->value = Translate(RString(line));
  item.AppendChild(child);
}
