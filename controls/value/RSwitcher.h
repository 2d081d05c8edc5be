#pragma once

#include "controls/value/RControlValue.h"

class RRepeaterButton;
struct ROnClickParams;

// A value's text between two repeating buttons that step it; on a discrete value a click
// or Enter opens the step menu. [GUI thread]
class RSwitcher : public RControlValue
{
public:
  RSwitcher(RControl* parent, const RString& name, RValue* value, bool ownsValue);

  int32_t GetStretchAxes() override { return 1; }
  void StoreHelpInfo(RXmlItem& item) override;
  bool HasHelpInfo() override { return true; }
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;

  // Click handlers of the buttons.
  int32_t OnUp(ROnClickParams* params);
  int32_t OnDown(ROnClickParams* params);

  RRepeaterButton* up;
  RRepeaterButton* down;

private:
  // One step of the value with the exponent 0; true when it changed.
  bool StepOnce(int32_t count);
};
