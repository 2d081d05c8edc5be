#pragma once

#include "controls/button/RButton.h"
#include "controls/button/RCheckBox.h"

// A button showing an icon beside a bold title over a description, as rich text aligned
// left. Without an icon (-1) the icon cell stays, so titles of such buttons line up.
// [GUI thread]
class RButtonWithInfo : public RButton
{
public:
  RButtonWithInfo(RControl* parent, const RString& name, const RString& title, const RString& description,
                  int32_t icon);
};

// A check box showing a bold title over a description, as rich text aligned left.
class RCheckBoxWithInfo : public RCheckBox
{
public:
  RCheckBoxWithInfo(RControl* parent, const RString& name, const RString& title, const RString& description,
                    const RBinding<int8_t>& state = RBinding<int8_t>(CheckBoxOff));
};
