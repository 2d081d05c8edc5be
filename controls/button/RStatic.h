#pragma once

#include "windowing/control/RControlContent.h"

// A control that only shows its content: no tab stop, no feedback to focus or mouse.
// [GUI thread]
class RStatic : public RControlContent
{
public:
  // Without stretch it keeps its natural width in a row.
  RStatic(RControl* parent, const RString& name, const RSharedContentData& content, bool stretch = false);
};

// A static text that wraps its text over several lines and takes spare room both ways.
class RStaticMultiLine : public RStatic
{
public:
  // The text style loses its single-line bit.
  RStaticMultiLine(RControl* parent, const RString& name, const RString& text, int32_t textStyle);
  RStaticMultiLine(RControl* parent, const RString& name, const RSharedContentData& content);
};

// Adds a row to the owner's form: a label showing the content, named after the control plus
// "Label", in the first column and the control stretching in the second. The form is the
// owner's last layout, or a new two-column grid when it has none. Returns the label.
RStatic* AddLabelledRow(RControl* owner, const RSharedContentData& content, RControl* control);
