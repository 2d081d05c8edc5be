#pragma once

#include <cstdint>

#include "foundation/REvent.h"
#include "foundation/REventTarget.h"
#include "foundation/RFlagManager.h"
#include "foundation/RString.h"
#include "foundation/RTagTable.h"
#include "values/RSharedContentData.h"
#include "values/RValue.h"
#include "windowing/events/REventParams.h"

class RXmlItem;

// The record of a button in a control's caption bar, not a control itself: the style turns it
// into a real button. Its on/off state lives in its own byte or in a bound outside byte; a
// toggle's state is kept in the window state under its identifier. [GUI thread]
class RCaptionButton : public REventTarget, public RFlagManager<16>
{
public:
  enum Flag : uint16_t
  {
    FlagVisible = 1,
    FlagToggle = 2,
    // A toggle that a click may switch off again.
    FlagSwitchOff = 4,
    FlagHasSwitchedContent = 8,
    // An 8-pixel space right of the button in the caption bar.
    FlagGap = 16,
    FlagEnabled = 32,
  };

  // A bound state refers to the outside byte, which must outlive the button; any non-zero
  // byte counts as on.
  RCaptionButton(const RString& identifier, const RSharedContentData& content, bool toggle,
                 const RBinding<uint8_t>& state);
  ~RCaptionButton() override;

  RSharedContentData GetContent() const { return content; }
  // The button made for it shows the new content when its caption row is next updated.
  void SetContent(const RSharedContentData& value) { content = value; }
  // Shown while a toggle with FlagHasSwitchedContent is on.
  RSharedContentData GetSwitchedContent() const { return switchedContent; }
  void SetSwitchedContent(const RSharedContentData& value);
  RString GetHelp() const { return help; }
  void SetHelp(const RString& text) { help = text; }
  const RString& GetIdentifier() const { return identifier; }
  bool IsOn() const { return *state.target != 0; }
  // The byte in use: the bound outside byte, or the button's own.
  uint8_t* GetStateByte() const { return state.target; }
  bool HasOutsideState() const { return !state.IsOwn(); }
  // Writes the byte only when the on/off value differs; the value then counts as given.
  void SetOn(bool on);
  // Only a toggle's state is kept.
  bool IsStateSaved() const { return HasFlags(FlagToggle); }
  // The identifier's attribute with 1 or 0.
  void StoreState(RXmlItem& item) const;
  // The identifier's attribute, the current value when absent; any non-zero number is on.
  void LoadState(RXmlItem& item);

  // The minimal client size of the button made for it.
  int32_t minimalWidth = 0;
  int32_t minimalHeight = 0;
  RTagTable<8> tags;
  // Fired when the button made for it is clicked, after the state follows the click.
  REvent<ROnItemParams<RCaptionButton*>, RHandlerNoAdditionals> OnItem;

private:
  RSharedContentData content;
  RSharedContentData switchedContent;
  RBinding<uint8_t> state;
  RString identifier;
  RString help;
};
