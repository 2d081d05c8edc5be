#pragma once

#include "controls/value/RControlValue.h"

// A rotary control: dragged vertically, stepped by the wheel and the keys. [GUI thread]
class RRotator : public RControlValue
{
public:
  RRotator(RControl* parent, const RString& name, RValue* value, bool ownsValue);

  void StoreHelpInfo(RXmlItem& item) override;
  bool HasHelpInfo() override { return true; }
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;
};

// A rotary control with its own caption above the value text; a click right of its dial
// types the value. [GUI thread]
class RKnob : public RControlValue
{
public:
  RKnob(RControl* parent, const RString& name, RValue* value, bool ownsValue);
  ~RKnob() override;

  // Shares the content as the caption, made private to the knob (text style 25).
  void SetCaption(const RSharedContentData& caption);
  RSharedContentData GetCaption();
  // Inside the client rectangle and right of the dial.
  bool IsOnText(int32_t x, int32_t y);

  void GetContentSize(int32_t& width, int32_t& height) override;
  int32_t GetStretchAxes() override { return 1; }
  void Paint(RDrawer& drawer) override;
  void StoreHelpInfo(RXmlItem& item) override;
  bool HasHelpInfo() override { return true; }
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;

private:
  RSharedContentData caption;
};
