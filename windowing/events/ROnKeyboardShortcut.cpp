/*
 * Queues key-downs for shortcut handlers and tells whether an entry answers a key.
 */
#include "windowing/events/ROnKeyboardShortcut.h"

#include "windowing/events/RSystemEvent.h"

bool ROnKeyboardShortcut::PostShortcut(REventProcessor* target, RControl* control, bool preprocess,
                                       const RSystemEvent& event)
{
  // Both data fields stay 0 here because RKeyboardShortcut::Prepare fills them from each matching
  // entry.
  const ROnKeyboardShortcutParams record{nullptr, control, event.keyCode, event.state, event.x, event.y,
                                         uint8_t(preprocess ? 1 : 0), 0, 0};
  return Post(target, record);
}

bool ROnKeyboardShortcut::HasShortcut(int32_t keyCode, uint8_t state)
{
  return Has(keyCode, state, false);
}

bool ROnKeyboardShortcut::HasPreprocessShortcut(int32_t keyCode, uint8_t state)
{
  return Has(keyCode, state, true);
}

bool ROnKeyboardShortcut::Has(int32_t keyCode, uint8_t state, bool preprocess)
{
  // Shortcuts may be added from any thread, so the list is walked under the event system's lock.
  REventSystemLock lock;
  for (const RKeyboardShortcut& entry : handlers)
    if (entry.Matches(keyCode, state, preprocess))
      return true;
  return false;
}
