/*
 * Keeps no flag for the mark: the icon in the caption content is the state, and reading the mark
 * means looking for that icon.
 */
#include "controls/caption/RActiveMark.h"

#include "foundation/RSynchronizationObjectGuard.h"
#include "windowing/control/RControl.h"

RSharedContentData RMarkedCaption(const RString& text, bool marked, int32_t textStyle)
{
  // The marked form ignores textStyle, which is why RSetActiveMark can pass 0.
  return marked ? RSharedContentData(text, StdIconEnable, 0) : RSharedContentData(text, textStyle);
}

void RSetActiveMark(RControl* control, bool marked)
{
  RSynchronizationObjectGuard guard(control->TreeLock(), 1);
  if (marked)
    control->SetCaptionContent(RMarkedCaption(control->caption, true, 0));
  else
    control->SetCaption(control->caption, control->captionType);  // drops the content
}

bool RHasActiveMark(const RControl* control)
{
  RSynchronizationObjectGuard guard(control->TreeLock(), 0);
  if (!control->captionContent)
    return false;
  const RContentData& content = control->captionContent->Get();
  // The value identifies the icon only together with the flag and the kind.
  return (content.flags & RContentData::HasIcon) != 0 && content.iconKind == RContentData::IconStdIcon &&
         content.iconValue == uintptr_t(StdIconEnable);
}
