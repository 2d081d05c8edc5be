/*
 * Sets up controls that only show content, and builds form rows that pair such a control, as a
 * label, with an input control.
 */
#include "controls/button/RStatic.h"

#include "foundation/RSynchronizationObjectGuard.h"
#include "windowing/layout/RLayoutGrid.h"

namespace
{
constexpr int32_t SingleLineTextFlag = 16;
}

RStatic::RStatic(RControl* parent, const RString& name, const RSharedContentData& shown, bool stretch)
    : RControlContent(parent, name, shown)
{
  tabStop = false;
  noFeedback = true;
  controlType = ControlTypeStatic;
  if (!stretch)
    layoutRatioX = 0;
  ApplyDefaultSize();
}

// Masks the bit out of the style, so 24 becomes 8.
RStaticMultiLine::RStaticMultiLine(RControl* parent, const RString& name, const RString& text, int32_t textStyle)
    : RStaticMultiLine(parent, name, RSharedContentData(text, textStyle & ~SingleLineTextFlag))
{
}

RStaticMultiLine::RStaticMultiLine(RControl* parent, const RString& name, const RSharedContentData& shown)
    : RStatic(parent, name, shown, true)
{
  // Needed for a ready-made content, which has not gone through the text constructor's mask.
  content.SetTextFlags(content.GetTextFlags() & ~SingleLineTextFlag);
  plastic = true;
  layoutRatioX = 100;
  layoutRatioY = 100;
}

RStatic* AddLabelledRow(RControl* owner, const RSharedContentData& shown, RControl* control)
{
  RSynchronizationObjectGuard guard(owner->TreeLock(), 1);
  // Only the last layout counts, so one appended between two calls receives the rows that follow.
  RLayout* form = owner->layouts.IsEmpty() ? new RLayoutGrid(owner, 2, 0) : owner->layouts[owner->layouts.GetCount() - 1];
  auto* label = new RStatic(owner, control->GetName() + RString("Label"), shown);
  label->layoutRatioX = 0;
  label->layoutRatioY = 0;
  // The label is added before the control; this order puts it in the first column.
  form->AddControl(label);
  control->layoutRatioX = 100;
  control->label = label;
  form->AddControl(control);
  return label;
}
