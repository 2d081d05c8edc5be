#pragma once

#include "controls/value/RControlValue.h"

// A small value field with a bar behind its text: dragged vertically like a knob; over a
// value of 1 to 19 steps a click opens the step menu instead. [GUI thread]
class RValueButton : public RControlValue
{
public:
  RValueButton(RControl* parent, const RString& name, RValue* value, bool ownsValue);

  int32_t GetStretchAxes() override { return 1; }
  void StoreHelpInfo(RXmlItem& item) override;
  bool HasHelpInfo() override { return true; }
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;
};
