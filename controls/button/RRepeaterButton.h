#pragma once

#include "controls/button/RButton.h"

// A button that keeps clicking while it is held by the mouse or Enter: once at the press,
// then after the first delay and at intervals that shrink to 0.9 of the last down to the
// minimum. [GUI thread]
class RRepeaterButton : public RButton
{
public:
  RRepeaterButton(RControl* parent, const RString& name, const RSharedContentData& content);

  void OnPress(int32_t x, int32_t y) override;
  void OnRelease(int32_t x, int32_t y) override;
  void OnKeyPress(int32_t x, int32_t y) override { OnPress(x, y); }
  void OnKeyRelease(int32_t x, int32_t y) override { OnRelease(x, y); }
  void OnTimer() override;

  // In milliseconds.
  int32_t interval = 200;
  int32_t minimumInterval = 40;
  int32_t firstDelay = 200;
};
