#pragma once

#include <cstdint>
#include <vector>

#include "foundation/RList.h"
#include "values/RValue.h"
#include "windowing/control/RControlContent.h"
#include "windowing/control/RValueControlInterface.h"

class RControlValue;
struct ROnNotifyParams;
struct ROnStringParams;

// The windows a value control opens live in the layers above (menus, dialogs). Those layers
// set these hooks; while one is unset, its popup is simply not offered. [GUI thread]
struct RValuePopupHooks
{
  // Opens the modeless text-entry dialog owned by the control, with the title, the initial
  // text and the typing filter. The dialog delivers its text through the control's
  // OnValueTextEntered (OnMaxValueTextEntered when maximum is set). Returns the dialog.
  RControl* (*openTextEntry)(RControlValue& control, const RSharedContentData& title, const RString& text,
                             const RCharFilter::Interface* filter, bool maximum) = nullptr;
  // Shows a menu modeless, owned by the control, with one item per step (the step index as
  // its identifier) and the control's OnValueMenuClosed on its close. Returns the menu.
  RControl* (*openStepMenu)(RControlValue& control, const std::vector<RSharedContentData>& steps) = nullptr;
  // The identifier of the item chosen in a menu that openStepMenu made; -1 for none.
  int32_t (*chosenMenuItem)(RControl* menu) = nullptr;
  // Shows the grouped step window modally at the mouse pointer: one column per group, each
  // starting at the step index given in groupStarts; step j answers j + 100. Returns the
  // window's result.
  int32_t (*showGroupedSteps)(RControlValue& control, const std::vector<RSharedContentData>& steps,
                              const RList<int32_t>& groupStarts) = nullptr;
};

// The common base of the controls that show and change one RValue (and, for interval
// controls, a second value, its top limit). It shows the value's text as its content and
// changes the values only through its value operations, each of which invalidates the
// control and posts its notify event when the value changed. [GUI thread]
class RControlValue : public RControlContent, public RValueControlInterface
{
public:
  // Bits of valueFlags.
  static constexpr uint8_t OwnsValue = 0x01;
  static constexpr uint8_t OwnsMaxValue = 0x02;
  static constexpr uint8_t MenuAllowed = 0x04;
  static constexpr uint8_t TextEntryAllowed = 0x08;
  static constexpr uint8_t Dragging = 0x10;
  // Tracker: the value follows the pointer. Value button: a click opens the step menu.
  static constexpr uint8_t KindBit5 = 0x20;
  // Tracker: it shows its value button. Value button: clicks step the value.
  static constexpr uint8_t KindBit6 = 0x40;

  RControlValue(RControl* parent, const RString& name, RValue* value, bool ownsValue, RValue* maxValue = nullptr,
                bool ownsMaxValue = false);
  ~RControlValue() override;

  // The child elements "value" and "maxvalue" give new owned values.
  void LoadFromXml(RXmlItem& item) override;
  void UpdateLayout() override;
  void Paint(RDrawer& drawer) override;
  // Rebuilds the value text, then requests the repaint.
  void Invalidate() override;
  bool StoreState(RXmlItem& item) override;
  void LoadState(RXmlItem& item) override;
  // A drag whose release will never come ends here.
  void CancelMouseCapture() override;

  // Value operations, each under the tree lock; true when the value changed.
  bool StepValue(int32_t count, bool second);
  bool SetNormalizedValue(double x, bool second);
  bool ResetToDefault();
  bool IsDiscrete();
  bool GetDrawnRange(double& low, double& high) override;
  double GetDrawnValue() override { return GetDrawnPosition(false); }
  bool CycleStep(int32_t delta);

  // Opens the text entry for the value or the maximum value.
  void EditValueText(bool maximum);
  // Offers the steps of a discrete value to choose from.
  void ShowValueMenu();

  // Handlers of the text-entry dialog and of the step menu.
  int32_t OnValueTextEntered(ROnStringParams* params);
  int32_t OnMaxValueTextEntered(ROnStringParams* params);
  int32_t OnValueMenuClosed(ROnNotifyParams* params);
  // Takes a chosen step: below 0 nothing, else the step, a notification and a redraw.
  void ApplyChosenStep(int32_t index);

  // The value's (or the maximum value's) position 0..1 as the style draws it; a position
  // that is no number, or a missing value, is the start.
  double GetDrawnPosition(bool second);

  RValue* GetValue() const { return value; }
  RValue* GetMaxValue() const { return maxValue; }
  RControl* GetValueMenu() const { return valueMenu; }
  RControl* GetTextEntry() const { return textEntry; }

  static RValuePopupHooks popupHooks;

  // Help items: the name and description, and one usage line.
  static void SetHelpTitle(RXmlItem& item, const char* name, const char* description);
  static void AddHelpLine(RXmlItem& item, const char* line);
  // The usage lines that the knob and the tracker share.
  static const char* const HelpClickDrag;
  static const char* const HelpRightDefault;
  static const char* const HelpFine;
  static const char* const HelpHomeEnd;
  static const char* const HelpRestore;
  static const char* const HelpShiftText;

  RValue* value;
  RValue* maxValue;
  RControl* valueMenu = nullptr;
  uint8_t replaceValueMenu = 1;
  uint8_t barAlpha = 0;
  // The value's position when its text was built: the bar shows the value the text shows,
  // also when the value moved from outside since (it follows at the next Invalidate).
  // Guarded by the content lock.
  double shownPosition = 0.0;
  RControl* textEntry = nullptr;
  uint8_t replaceTextEntry = 1;
  uint8_t valueFlags;

protected:
  // Shared by the drag kinds: the last pointer position (control coordinates) and the
  // value's position at the press.
  int32_t lastX = 0;
  int32_t lastY = 0;
  double savedPosition = 0.0;

  // The event's point in control coordinates.
  int32_t LocalX(const RSystemEvent& event) const { return event.x - windowX; }
  int32_t LocalY(const RSystemEvent& event) const { return event.y - windowY; }
  // After a drag step the pointer goes back to the last point; where it cannot, the
  // current point becomes the last one.
  void LockPointer(int32_t x, int32_t y);
  void StartDrag(const RSystemEvent& event);
  // The saved position back into the value (or the maximum value).
  void RestoreSavedPosition(bool second);
  // A move with no mouse button down ends a drag whose release went elsewhere (out of the
  // window); true when it did.
  bool EndLostDrag(const RSystemEvent& event);
  // Invalidate and notify after a change made outside the value operations.
  void Changed();
  // Set up as every value kind is: its control kind, the style's default size, minimal
  // size 0 x 0, no vertical layout share.
  void InitKind(RControlType kind);
  // The moves, wheel and keys of the relatively dragged kinds (knob, rotator, value button):
  // a move steps by the fine factor times the rise, the wheel by its notches, End and Home
  // go to the ends and the arrows step by one; Escape and Backspace restore during a drag
  // when restoreKeys is set. -1 for an event that is not theirs.
  int32_t ProcessRelativeDrag(RSystemEvent* event, bool restoreKeys);
  // End and Home to the ends, the arrows one step, on the value or the maximum value; false
  // for any other key.
  bool ProcessValueKey(int32_t keyCode, bool second);
  static bool IsValueKey(int32_t keyCode) { return keyCode >= 35 && keyCode <= 40; }
  // The presses and releases of the rotary kinds, then ProcessRelativeDrag; onText: the
  // event's point lies in a knob's value text.
  int32_t ProcessRotaryEvent(RSystemEvent* event, bool onText);
  bool IsShiftDown() { return (GetMouseKeyState() & RSystemEvent::Shift) != 0; }

private:
  void DeleteOwnedValues();
  void ReplaceTextEntry(RControl* dialog);
  void ReplaceValueMenu(RControl* menu);
};

// Where the grouped step window starts a new column, for the steps' grouping keys: the
// indices of the first step of each group.
RList<int32_t> GroupValueSteps(const RList<RString>& keys);
// The grouping key of a step text: the text before its first space when it begins with an
// ASCII letter, else empty.
RString ValueStepKey(const RString& text);
// Whether the steps with these keys are shown grouped: 20 or more, with at least five in a
// row sharing a non-empty key.
bool ValueStepsAreGrouped(const RList<RString>& keys);
