#pragma once

#include "foundation/RException.h"
#include "foundation/RString.h"
#include "io/RXmlItem.h"

// Loads the named textured style that the build generates at a scale (ResizeX and ResizeY)
// into any textured style that takes a styles folder; the message of a failure, else empty.
template <class Style>
RString LoadStyleAtScale(Style& style, const char* name, double scale)
{
  try
  {
    style.SetStylesFolder(RString::FromText(KELVANE_TEXTURED_STYLES));
    RXmlItem configuration;
    configuration.SetAttribute(RString("Style"), RString::FromText(name));
    configuration.SetAttributeDouble(RString("ResizeX"), scale);
    configuration.SetAttributeDouble(RString("ResizeY"), scale);
    style.LoadConfiguration(configuration);
    style.ReadDefinition();
    style.ReadTexturedDefinition();
  }
  catch (const RException& e)
  {
    return e.GetMessage();
  }
  return RString();
}
