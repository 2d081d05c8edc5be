/*
 * Builds the preset folder tree, finds a folder's item by the address of its element and makes the
 * caption that a row draws.
 */
#include "controls/tree/RPresetTreeItem.h"

#include "foundation/RTranslate.h"

RPresetTreeItem* RPresetTreeItem::AddChild(RPresetTreeItem* child)
{
  return RAttachTreeChild(this, child);
}

RPresetTreeItem* RPresetTreeItem::FindItemByData(const RXmlItem* element)
{
  if (folder == element)
    return this;
  for (RPresetTreeItem* child : children)
    if (RPresetTreeItem* found = child->FindItemByData(element))
      return found;
  return nullptr;
}

RSharedContentData RPresetTreeItem::GetCaption() const
{
  // Single-line text in the default text style.
  constexpr int32_t TextStyle = 24;
  // The missing parent, not the name, marks the root, so a name set on the root is not shown.
  if (parent)
    return RSharedContentData(name, TextStyle);
  RSharedContentData caption(Translate(RString("Default")), TextStyle);
  caption.Edit().font = StdFontItalic;
  return caption;
}
