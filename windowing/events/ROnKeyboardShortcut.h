#pragma once

#include <cstdint>

#include "foundation/REvent.h"

class RControl;
struct RSystemEvent;

struct ROnKeyboardShortcutParams
{
  REventProcessor* processor;
  RControl* control;
  int32_t keyCode;
  uint8_t modifiers;  // the event's state without the mouse-button bits
  int32_t x;
  int32_t y;
  uint8_t preprocess;
  int32_t data1;
  int32_t data2;
};

// Handler entry of a keyboard shortcut: the key combination it answers, then the call.
struct RKeyboardShortcut
{
  using Handler = RHandlerNoAdditionals::Handler;
  using Invoker = RHandlerNoAdditionals::Invoker;

  // Whether the entry answers the key; the state is compared as given.
  bool Matches(int32_t key, uint8_t state, bool pre) const
  {
    if (bool(preprocess) != pre || keyCode != key)
      return false;
    return modifiersAtLeast ? (state & modifiers) == modifiers : state == modifiers;
  }

  static bool Answers(const RKeyboardShortcut& entry, const ROnKeyboardShortcutParams& record)
  {
    return entry.Matches(record.keyCode, uint8_t(record.modifiers & 0xF8), record.preprocess != 0);
  }
  // Only matching entries are called, each with its own values.
  static bool Prepare(const RKeyboardShortcut& entry, ROnKeyboardShortcutParams& record)
  {
    if (!Answers(entry, record))
      return false;
    record.data1 = entry.data1;
    record.data2 = entry.data2;
    return true;
  }
  static void Store(ROnKeyboardShortcutParams& record)
  {
    record.data1 = 0;
    record.data2 = 0;
  }

  void Call(void* parameters) const { invoker(target, handler, parameters); }

  int32_t keyCode = 0;
  uint8_t modifiers = 0;
  uint8_t modifiersAtLeast = 0;
  uint8_t preprocess = 0;
  int32_t data1 = 0;
  int32_t data2 = 0;
  REventTarget* target = nullptr;
  Handler handler = nullptr;
  Invoker invoker = nullptr;
};

// A control's keyboard shortcuts: posted only when an entry answers the key.
class ROnKeyboardShortcut : public REvent<ROnKeyboardShortcutParams, RKeyboardShortcut>
{
public:
  // Registers a shortcut; modifiers in the form of the event state (Ctrl 0x10, Alt 0x20,
  // Shift 0x40). [any thread]
  template <class T, class C, class R>
  void AddShortcut(int32_t keyCode, uint8_t modifiers, bool modifiersAtLeast, bool preprocess, int32_t data1,
                   int32_t data2, T* target, R (C::*handler)(ROnKeyboardShortcutParams*))
  {
    const RHandlerNoAdditionals call = RHandlerNoAdditionals::Make(target, handler);
    RKeyboardShortcut entry;
    entry.keyCode = keyCode;
    entry.modifiers = modifiers;
    entry.modifiersAtLeast = modifiersAtLeast;
    entry.preprocess = preprocess;
    entry.data1 = data1;
    entry.data2 = data2;
    entry.target = call.target;
    entry.handler = call.handler;
    entry.invoker = call.invoker;
    AddHandlerEntry(entry);
  }

  // Queues the key-down on the processor when an entry answers it. [GUI thread]
  bool PostShortcut(REventProcessor* processor, RControl* control, bool preprocess, const RSystemEvent& event);
  // Whether an entry answers the key (the state unmasked). [GUI thread]
  bool HasShortcut(int32_t keyCode, uint8_t state);
  bool HasPreprocessShortcut(int32_t keyCode, uint8_t state);

private:
  bool Has(int32_t keyCode, uint8_t state, bool preprocess);
};
