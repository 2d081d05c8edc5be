#pragma once

#include <cstdint>

#include "controls/button/RButton.h"
#include "controls/button/RCheckBox.h"
#include "foundation/RCharFilter.h"
#include "graphics/font/RAlphaMask.h"
#include "windowing/control/RControl.h"

class REdit;
class RLayout;

// The on-screen keyboard: letter rows with a space bar and three capitalisation modes, a
// number block, editing keys and symbols, each present when the filter lets such characters
// through. Its keys send the key and character events a real keyboard makes to the target
// control and to the attached edit. [GUI thread]
class RKeyboardControl : public RControl
{
public:
  // A key button with the character or virtual-key code it sends.
  class Key : public RButton
  {
  public:
    Key(RControl* parent, const RString& name, const RSharedContentData& content, int32_t code);
    int32_t code;
  };

  RKeyboardControl(RControl* parent, const RString& name, const RCharFilter::Interface* filter, bool multiLine);
  // A keyboard "Keyboard" under the parent for the edit's filter and lines, typing into it.
  static RKeyboardControl* CreateForEdit(REdit* edit, RControl* parent);

  int32_t OnCharacterKey(ROnClickParams* params);
  int32_t OnSpecialKey(ROnClickParams* params);
  // The character a letter key types now: the case follows the caps choices.
  char16_t CharacterFor(char16_t code);
  void SetEdit(REdit* value) { edit = value; }
  void SetTarget(RControl* value) { target = value; }
  REdit* GetEdit() const { return edit; }
  // The key that sends the code, or null.
  Key* FindKey(int32_t code) const;

  // Bound to the "AutoCapsLock" and "CapsLock" boxes; "NoCapsLock" holds its own state.
  uint8_t autoCaps = 1;
  uint8_t capsLock = 0;
  RCheckBoxGroup capsGroup;
  RLayout* topLayout = nullptr;
  RLayout* bottomLayout = nullptr;

private:
  void AddKeyRow(RControl* container, const char* keys, const RCharFilter::Interface* filter, int32_t left,
                 int32_t right);
  Key* AddSpecialKey(RControl* container, const char* name, const char* title, int32_t code, RAlphaMask* picture);
  // Gives the event to the target and then to the edit; the edit's answer wins.
  int32_t Deliver(RSystemEvent& event);
  // A key event of the type at the mouse position, with the current key state.
  RSystemEvent MakeKeyEvent(int32_t type);

  RAlphaMask enterPicture;
  RAlphaMask backspacePicture;
  RControl* target = nullptr;
  REdit* edit = nullptr;
  RList<Key*> keys;
};
