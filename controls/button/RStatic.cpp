#include "controls/button/RStatic.h"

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

RStaticMultiLine::RStaticMultiLine(RControl* parent, const RString& name, const RString& text, int32_t textStyle)
    : RStaticMultiLine(parent, name, RSharedContentData(text, textStyle & ~SingleLineTextFlag))
{
}

RStaticMultiLine::RStaticMultiLine(RControl* parent, const RString& name, const RSharedContentData& shown)
    : RStatic(parent, name, shown, true)
{
  content.SetTextFlags(content.GetTextFlags() & ~SingleLineTextFlag);
  plastic = true;
  layoutRatioX = 100;
  layoutRatioY = 100;
}
