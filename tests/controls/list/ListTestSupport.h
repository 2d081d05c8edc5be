/*
 * Gives each state of a row, box or menu entry one flat colour, so a test can tell the state from
 * a single pixel by comparing it with the matching colour function. The window test hands this
 * style to its base class through CreateStyle and keeps a pointer to it for later changes. Its
 * input helpers turn control coordinates into screen coordinates where needed, send the input
 * through Driver and pump the messages before they return, so a check may follow at once. Modifier
 * keys are let go again inside the helper, so they don't reach the next step.
 */
#pragma once
// A style that paints list rows, check boxes and menu-bar entries in flat colours, and a
// shown window with a font for the list, menu and menu-bar suites.

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "controls/RControlsTestSupport.h"
#include "dialogs/richtext/RSTML.h"
#include "io/RXmlItem.h"
#include "support/RStringPrint.h"

// A child element with its attributes, appended to the parent.
inline RXmlItem* AddElement(RXmlItem& parent, const char* name,
                            std::initializer_list<std::pair<const char*, const char*>> attributes = {})
{
  // Nothing here frees the child after it is appended; the pointer is returned so that a caller
  // can nest more elements in it.
  auto* child = new RXmlItem;
  child->name = RString::FromText(name);
  for (const auto& [key, value] : attributes)
    child->SetAttribute(RString::FromText(key), RString::FromText(value));
  parent.AppendChild(child);
  return child;
}

class RListTestStyle : public RTestStyle
{
public:
  static constexpr int32_t CheckBoxSize = 10;
  static constexpr int32_t DefaultItemHeight = 18;
  static RColor SelectedColor() { return RColor(0, 0, 200); }
  static RColor CurrentColor() { return RColor(0, 160, 160); }
  static RColor RowColor() { return RColor(230, 230, 230); }
  static RColor CheckedColor() { return RColor(0, 200, 0); }
  static RColor UncheckedColor() { return RColor(90, 90, 90); }
  static RColor EntryColor(bool current) { return current ? RColor(250, 160, 0) : RColor(120, 120, 140); }

  int32_t GetStdValue(int32_t value) override
  {
    switch (value)
    {
    case StdValueListboxitemcheckboxsize:
      return CheckBoxSize;
    case StdValueDefaultlistboxitemheight:
      return DefaultItemHeight;
    case StdValueMenubarleftsize:
    case StdValueMenubarrightsize:
      return 6;
    case StdValueMenubaroverlapsize:
      return overlap;
    default:
      return RTestStyle::GetStdValue(value);
    }
  }
  void DrawItemSelection(RControl*, RDrawer& drawer, RRectangle r, uint8_t flags, uint8_t isCurrent) override
  {
    // The selected bit wins over the current flag: a row that is both gets SelectedColor, and
    // CurrentColor shows a current row that is not selected.
    drawer.FillRectangle(r, (flags & 0x08) ? SelectedColor() : isCurrent ? CurrentColor() : RowColor(), ColorOpCopy);
  }
  void DrawItemCheckBox(RControl*, RDrawer& drawer, uint8_t state, RRectangle r) override
  {
    // Either of the two low bits counts as checked, so states 1, 2 and 3 look the same.
    drawer.FillRectangle(r, (state & 3) ? CheckedColor() : UncheckedColor(), ColorOpCopy);
  }
  void DrawMenuBarItem(RControl*, RDrawer& drawer, RRectangle r, uint8_t selected, uint8_t) override
  {
    drawer.FillRectangle(r, EntryColor(selected != 0), ColorOpCopy);
  }

  int32_t overlap = 2;
};

class RListWindowTest : public RControlsTest
{
protected:
  RTestStyle* CreateStyle() override { return listStyle = new RListTestStyle; }
  void SetUp() override
  {
    // Registered before the base set-up, so it is in place for whatever that creates.
    RSTML::RegisterAsContentDocument();
    RControlsTest::SetUp();
  }
  void Wheel(RControl* control, int32_t x, int32_t y, int32_t delta)
  {
    Driver::Wheel(delta, ScreenX(control, x), ScreenY(control, y));
    Pump();
  }
  void Move(RControl* control, int32_t x, int32_t y)
  {
    Driver::MoveMouse(ScreenX(control, x), ScreenY(control, y));
    Pump();
  }
  // A key press with the modifier keys held.
  void Stroke(int32_t vk, bool ctrl = false, bool shift = false)
  {
    // Both states are written each time, so a modifier left down by an earlier step is cleared as
    // well.
    Driver::SetKeyState(VK_CONTROL, ctrl);
    Driver::SetKeyState(VK_SHIFT, shift);
    Driver::KeyDown(vk);
    Driver::KeyUp(vk);
    // The messages are handled while the modifiers are still down; released earlier, a handler
    // that asks for their state would find them up.
    Pump();
    Driver::SetKeyState(VK_CONTROL, false);
    Driver::SetKeyState(VK_SHIFT, false);
  }
  // A left click with the modifier keys held; the clock moves on so that clicks stay single.
  void ClickWith(RControl* control, int32_t x, int32_t y, bool ctrl, bool shift)
  {
    Driver::AdvanceClock(1000);
    if (ctrl)
      Driver::KeyDown(VK_CONTROL);
    if (shift)
      Driver::KeyDown(VK_SHIFT);
    ClickAt(control, x, y);
    if (shift)
      Driver::KeyUp(VK_SHIFT);
    if (ctrl)
      Driver::KeyUp(VK_CONTROL);
    Pump();
  }

  RListTestStyle* listStyle = nullptr;
};
