/*
 * Saves an object as one text attribute under its name, using the virtual GetText and SetText, so
 * a derived class need only supply the conversions; loading without the attribute calls
 * SetDefault.
 */
#include "values/RStorable.h"

#include "io/RXmlItem.h"

RStorable::RStorable() : name("value")
{
}

RStorable::~RStorable()
{
  attached.Release();
}

RString RStorable::GetText() const
{
  return RString();
}

void RStorable::SetText(const RString&)
{
}

bool RStorable::SetDefault()
{
  return false;
}

bool RStorable::Store(RXmlItem& item)
{
  item.SetAttribute(name, GetText());
  return true;
}

void RStorable::Load(RXmlItem& item)
{
  if (item.HasAttribute(name))
    SetText(item.GetCachedAttribute());
  else
    SetDefault();
}
