/*
 * Builds the contents of menu entries and walks the links between open menus. The icon
 * constructors escape their texts and format them into a rich-text table row, while the picture
 * constructor fills in text and image directly. The chain walks follow openSubmenu down or
 * parentMenu up and give up after 1024 links, so links that form a loop cannot hang them.
 */
#include "controls/menu/RMenuItem.h"

#include "foundation/RFormatter.h"
#include "foundation/REnumerations.h"
#include "windowing/control/RControl.h"

namespace {

constexpr const char* TitleRow =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3>{0}</td>"
    "<td valign=center>{1}</td></tr>";
// Without an icon the cell stays empty and unfilled: the text still starts where the texts
// of rows with icons do.
constexpr const char* PlainTitleRow =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX padding=3></td>"
    "<td valign=center>{0}</td></tr>";
constexpr const char* DescribedRow =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3>{0}</td>"
    "<td valign=center autosize=1><p><b>{1}</b><p>{2}</td></tr>";

// An index outside the standard icons, such as -1, gives an empty string. The title constructor
// then picks the row without a filled icon cell; the described row keeps its filled cell and
// leaves it empty.
RString IconCell(int32_t icon)
{
  if (icon < 0 || icon >= StdIconCount)
    return RString();
  return RFormatter(RString("<img icon={0} align=center valign=center>"))
      .ArgString(StdIconName(RStdIcon(icon)))
      .GetResult();
}

RSharedContentData RichRow(const RString& markup)
{
  RSharedContentData content;
  RContentData& data = content.Edit();
  data.SetRichText(markup);
  data.SetBorders(0, 0);
  return content;
}

}  // namespace

void RMenuChain::CloseSubmenus()
{
  RMenuChain* m = this;
  for (int32_t guard = 0; m && guard < 1024; ++guard)
  {
    // The next link is saved before it is cleared, or the walk would end at the first menu. With
    // A, B and C open, a call on B hides B and C while A still points at B, so the caller clears
    // or replaces that link.
    RMenuChain* next = m->openSubmenu;
    m->openSubmenu = nullptr;
    m->MenuControl().HideWindow();
    m = next;
  }
}

bool RMenuChain::IsInOpenChain(const RControl* control)
{
  // The search starts one link down, so a menu is not part of its own open chain.
  RMenuChain* m = openSubmenu;
  for (int32_t guard = 0; m && guard < 1024; ++guard, m = m->openSubmenu)
    if (&m->MenuControl() == control)
      return true;
  return false;
}

bool RMenuChain::IsParentOf(const RControl* control)
{
  RMenuChain* m = parentMenu;
  for (int32_t guard = 0; m && guard < 1024; ++guard, m = m->parentMenu)
    if (&m->MenuControl() == control)
      return true;
  return false;
}

RMenuItem::RMenuItem(const RSharedContentData& given, int32_t id) : identifier(id), content(given) {}

RMenuItem::RMenuItem(const RString& title, int32_t icon, int32_t id)
    : identifier(id),
      content(RichRow(IconCell(icon).IsEmpty()
                          ? RFormatter(RString(PlainTitleRow)).ArgString(REscapeMarkup(title)).GetResult()
                          : RFormatter(RString(TitleRow)).ArgString(IconCell(icon)).ArgString(REscapeMarkup(title)).GetResult()))
{
}

RMenuItem::RMenuItem(const RString& title, const RString& description, int32_t icon, int32_t id)
    : identifier(id),
      content(RichRow(RFormatter(RString(DescribedRow))
                          .ArgString(IconCell(icon))
                          .ArgString(REscapeMarkup(title))
                          .ArgString(REscapeMarkup(description))
                          .GetResult()))
{
}

RMenuItem::RMenuItem(const RString& text, RBaseBitmap* picture, int32_t id) : identifier(id)
{
  RContentData& data = content.Edit();
  data.SetText(text);
  data.SetImage(picture);
  data.iconPlacement = RContentData::IconLeft;
  data.alignment = AlignLeftCenter;
}

RMenuItem::~RMenuItem()
{
  if (ownsSubmenu)
    delete submenu;
}

void RMenuItem::SetSubmenu(RMenuChain* menu, bool owns)
{
  // Setting the same menu again must not delete it; only the ownership flag changes then.
  if (ownsSubmenu && submenu != menu)
    delete submenu;
  submenu = menu;
  ownsSubmenu = owns;
}
