/*
 * Holds a caption button's content and on/off byte, and saves that state as 1 or 0 under the
 * button's identifier.
 */
#include "windowing/control/RCaptionButton.h"

#include "io/RXmlItem.h"

RCaptionButton::RCaptionButton(const RString& name, const RSharedContentData& shown, bool toggle,
                               const RBinding<uint8_t>& binding)
    : content(shown), identifier(name)
{
  state.TakeOver(binding);
  flags = FlagVisible | FlagSwitchOff | FlagEnabled | (toggle ? FlagToggle : 0);
}

RCaptionButton::~RCaptionButton() = default;

void RCaptionButton::SetSwitchedContent(const RSharedContentData& value)
{
  switchedContent = value;
  SetFlags(FlagHasSwitchedContent, true);
}

void RCaptionButton::SetOn(bool on)
{
  // Compares on/off and not the bytes, so an outside byte of 5 stays 5 when switched on again.
  if (IsOn() != on)
    *state.target = on ? 1 : 0;
  state.defined = 1;
}

void RCaptionButton::StoreState(RXmlItem& item) const
{
  item.SetAttributeInt(identifier, IsOn() ? 1 : 0);
}

void RCaptionButton::LoadState(RXmlItem& item)
{
  if (!IsStateSaved())
    return;
  // The current state serves as the default, so a missing attribute keeps it, though SetOn still
  // marks it as defined.
  const RString text = item.GetAttribute(identifier, RString::FromInteger(IsOn() ? 1 : 0));
  SetOn(RString::ToInteger(text, 10) != 0);
}
