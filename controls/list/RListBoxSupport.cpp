/*
 * Holds the list box helpers that need no template: one reads whole-number attributes, the others
 * write translated help as child elements.
 */
#include "controls/list/RListBoxT.h"

namespace RListBoxSupport
{
bool ReadInteger(RXmlItem& item, const char* name, int32_t& result)
{
  const RString key = RString::FromText(name);
  // Absence is told apart from a stored 0, so callers can keep their present setting.
  if (!item.HasAttribute(key))
    return false;
  // Parsing goes through 64 bits and is then clamped: "3000000000" becomes 2147483647 instead of
  // wrapping to a negative number.
  const int64_t number = RString::ToInteger(item.GetAttribute(key, RString()), 10);
  result = int32_t(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
  return true;
}

void AddHelpLine(RXmlItem& item, const char* line)
{
  auto* child = new RXmlItem;
  child->name = RString("controlitem");
  child->value = Translate(RString(line));
  item.AppendChild(child);
}

// Children are appended in call order, which is therefore the order of the help lines; the drag,
// Ctrl and Shift lines appear only when the matching argument is true.
void StoreHelp(RXmlItem& item, bool multiselect, bool movable)
{
  item.SetAttribute(RString("controlname"), Translate(RString(multiselect ? "Multi-selection listbox" : "Listbox")));
  AddHelpLine(item, "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will "
                    "be checked/unchecked.");
  if (movable)
    AddHelpLine(item, "<control>Left mouse button drag</control> changes the order of items by moving selected "
                      "item(s).");
  AddHelpLine(item, "<control>Mouse-wheel</control> scrolls the view.");
  AddHelpLine(item, "<control>Arrow keys</control>, <control>page-up</control> and <control>page-down</control> move "
                    "the selection.");
  AddHelpLine(item, "<control>Space</control> checks or unchecks selected item(s).");
  AddHelpLine(item, "<control>Home</control> key selects the first item, <control>End</control> selects the last one.");
  if (multiselect)
  {
    AddHelpLine(item, "<control>Click with Ctrl</control> switches items selection state.");
    AddHelpLine(item, "<control>Click with Shift</control> selects all items from the clicked one to the selected one.");
  }
}
}  // namespace RListBoxSupport
