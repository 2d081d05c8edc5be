#pragma once

#include <atomic>
#include <cstdint>

#include "values/RValue.h"
#include "windowing/control/RControlContent.h"

// The kinds of standard dialog button: text, icon and result code.
enum RStandardButtonKind : int32_t
{
  StandardButtonOk = 0,
  StandardButtonCancel,
  StandardButtonClose,
  StandardButtonYes,
  StandardButtonNo,
  StandardButtonProcess,
};

// The clickable button and the base of every other button. It may toggle a switched state
// (its own byte or a bound outside byte), choose one value of a group of buttons that share
// an int, close its window with a result code, and take Enter for its window as a default
// button. Clicks are posted on OnButtonClick. [GUI thread]
class RButton : public RControlContent
{
public:
  // Bits of the button's flags.
  enum Flag : uint8_t
  {
    FlagSwitchable = 1,
    FlagUnswitchable = 2,
    FlagHasSwitchedContent = 4,
    FlagDefault = 8,
    FlagHeldByMouse = 16,
    FlagHeldByKey = 32,
  };

  // The handler entry, when given, is added to the click event.
  RButton(RControl* parent, const RString& name, const RSharedContentData& content,
          const RHandlerNoAdditionals* clickHandler = nullptr);
  // A standard dialog button; a kind outside the table gives an empty button without result.
  RButton(RControl* parent, const RString& name, int32_t kind);
  ~RButton() override;

  // Each takes the position of the input that caused it, in window coordinates.
  virtual void Click(int32_t x, int32_t y);
  virtual void OnPress(int32_t x, int32_t y);
  virtual void OnRelease(int32_t x, int32_t y);
  virtual void OnKeyPress(int32_t x, int32_t y);
  virtual void OnKeyRelease(int32_t x, int32_t y);

  void LoadFromXml(RXmlItem& item) override;
  uint8_t GetDrawState() override;
  void PaintBackground(RDrawer& drawer) override;
  void GetContentSize(int32_t& width, int32_t& height) override;
  int32_t ProcessUnhandledEvent(RSystemEvent* event) override;
  int32_t ProcessEvent(RSystemEvent* event) override;
  RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;
  bool StoreState(RXmlItem& item) override;
  void LoadState(RXmlItem& item) override;
  void OnContentChanged(RSharedContentData* member) override;
  // The switched content while it is set and the state byte is on, else the content.
  RSharedContentData GetContent() override;

  bool IsSwitched();
  void SetSwitched(bool value);
  // Binds the switched state to an outside byte, writes a given value, or goes back to the
  // button's own byte.
  void SetSwitchedStorage(const RBinding<bool>& binding);
  void SetSwitchedStorage(const RBinding<uint8_t>& binding);
  void SetSwitchedValue(int32_t value);
  void SetUnswitchedValue(int32_t value);
  // Joins the group of buttons that share the int (none: leaves it).
  void SetGroupValue(int32_t* value);
  void SetGroupValueStorage(int32_t* value) { SetGroupValue(value); }
  void SetSwitchedContent(const RSharedContentData& value);
  void ClearSwitchedContent();
  // Enter that no control takes reaches the window's default buttons in this order.
  void MakeDefault();
  void SetSwitchable(bool value);
  void SetUnswitchable(bool value);
  void SetResultCode(int32_t value) { resultCode = value; }
  int32_t GetResultCode() const { return resultCode; }
  int32_t GetSwitchedValue() const { return switchedValue; }
  int32_t GetUnswitchedValue() const { return unswitchedValue; }
  bool HasFlag(Flag flag) const { return (flags & flag) != 0; }
  // Links the next member of the group; choosing a button then redraws the one chosen before.
  void SetNextInGroup(RButton* next) { nextInGroup = next; }

  ROnClick OnButtonClick;
  // Colour index of the flat highlight of a button without background.
  int32_t highlightColor = 1;

protected:
  void Init();
  void SetFlag(Flag flag, bool on);
  bool IsChosenInGroup() const { return groupValue && *groupValue == switchedValue; }

  RSharedContentData switchedContent;
  int32_t resultCode = 0;
  uint8_t ownState = 0;
  // The byte that holds the switched state: ownState or a bound outside byte; any non-zero
  // byte counts as on. A bound byte belongs to a model that other threads (a state load) may
  // write: it is read and written whole, through State and StoreState. [any thread]
  uint8_t* statePointer = &ownState;
  uint8_t State() const { return std::atomic_ref<uint8_t>(*statePointer).load(std::memory_order_relaxed); }
  void StoreState(uint8_t state) { std::atomic_ref<uint8_t>(*statePointer).store(state, std::memory_order_relaxed); }
  uint8_t valueGiven = 1;
  int32_t* groupValue = nullptr;
  int32_t switchedValue = 0;
  int32_t unswitchedValue = -1;
  RButton* nextInGroup = nullptr;
  uint8_t flags = 0;
};
