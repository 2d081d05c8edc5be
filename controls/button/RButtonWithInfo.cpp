/*
 * Builds rich text from the markup templates and hands it to a plain button or check box, which
 * supply all behaviour. Title and description are escaped, so characters such as < show as text
 * instead of acting as markup; the icon's markup is inserted as it is.
 */
#include "controls/button/RButtonWithInfo.h"

#include "foundation/RFormatter.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"

namespace
{
const char* const ButtonRow =
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX padding=3>{0}</td><td "
    "valign=center autosize=1><p><b>{1}</b><p>{2}</td></tr>";
const char* const IconMarkup = "<img icon={0} align=center valign=center>";
const char* const CheckBoxText = "<b>{0}</b><p>{1}";

RSharedContentData RichText(const RString& markup)
{
  RSharedContentData made;
  made.Edit().SetRichText(markup);
  return made;
}
}  // namespace

RButtonWithInfo::RButtonWithInfo(RControl* parent, const RString& name, const RString& title,
                                 const RString& description, int32_t icon)
    : RButton(parent, name, RSharedContentData())
{
  // A negative icon gives an empty string for {0}, so the cell remains but holds no picture.
  const RString image = icon < 0 ? RString() : RFormatter(RString(IconMarkup)).ArgString(StdIconName(RStdIcon(icon))).GetResult();
  SetContent(RichText(RFormatter(RString(ButtonRow)).ArgString(image).ArgString(REscapeMarkup(title)).ArgString(REscapeMarkup(description)).GetResult()));
  // Left alignment must be written last, since RButton's constructor centres the content through
  // OnContentChanged. The tree lock is taken before the content lock.
  RSynchronizationObjectGuard tree(TreeLock(), 1);
  RSynchronizerGuard own(contentLock);
  content.Edit().alignment = AlignLeftCenter;
}

RCheckBoxWithInfo::RCheckBoxWithInfo(RControl* parent, const RString& name, const RString& title,
                                     const RString& description, const RBinding<int8_t>& state)
    : RCheckBox(parent, name, RichText(RFormatter(RString(CheckBoxText)).ArgString(REscapeMarkup(title)).ArgString(REscapeMarkup(description)).GetResult()),
                state)
{
  RSynchronizationObjectGuard tree(TreeLock(), 1);
  RSynchronizerGuard own(contentLock);
  content.Edit().alignment = AlignLeftCenter;
}
