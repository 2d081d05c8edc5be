#pragma once

#include <cstdint>

#include "graphics/drawer/RDrawerToRBitmap.h"

class RControl;
class RStyle;

// A drawer that answers the style queries through a style on behalf of one control and
// its draw state; drawing is the base drawer's. The control and style types are template
// parameters so that the layers above supply them (RControl, RStyle). [GUI thread]
template <class Base, class Control = RControl, class Style = RStyle>
class RDrawerUsingStyle : public Base
{
public:
  // The state is the control's draw state; with the control's styleAlpha flag the text
  // shadow alpha becomes the style's alpha for it.
  RDrawerUsingStyle(Control* control, Style* style) : control(control), style(style)
  {
    if (control)
    {
      state = uint8_t(control->GetDrawState());
      if (control->styleAlpha && style)
        this->textShadowAlpha = uint8_t(style->GetAlpha(control));
    }
  }

  RBaseBitmap* GetStdIcon(int32_t index) override
  {
    return style ? style->GetStdIcon(index, control, state) : Base::GetStdIcon(index);
  }
  RBitmap* GetStdBitmap(int32_t index) override
  {
    return style ? style->GetStdBitmap(index, control, state) : Base::GetStdBitmap(index);
  }
  // Index -1 is the control's own standard font (0 without a control).
  RFont* GetStdFont(int32_t index) override
  {
    if (index == -1)
      index = control ? int32_t(control->font) : 0;
    return style ? style->GetStdFont(index, control, state) : Base::GetStdFont(index);
  }
  RColor GetStdColor(int32_t index) override
  {
    return style ? style->GetStdColor(index, control, state) : Base::GetStdColor(index);
  }
  int32_t GetStdValue(int32_t index) override { return style ? style->GetStdValue(index) : Base::GetStdValue(index); }
  // The style's value 10 for an enabled state, 11 otherwise.
  int32_t GetStateAlpha() override
  {
    return style ? style->GetStdValue((state & 1) ? 10 : 11) : Base::GetStateAlpha();
  }
  int32_t ScaleX(int32_t value) override { return style ? style->ScaleX(value) : Base::ScaleX(value); }
  int32_t ScaleY(int32_t value) override { return style ? style->ScaleY(value) : Base::ScaleY(value); }
  uint8_t GetState() override { return state; }
  void SetState(uint8_t newState) override { state = newState; }

  Control* GetControl() const { return control; }
  Style* GetStyle() const { return style; }

private:
  Control* control = nullptr;
  uint8_t state = 0;
  Style* style = nullptr;
};
