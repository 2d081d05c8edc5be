#include "plugin/effect/RParameterTextFunctions.h"

#include "foundation/RUnitTexts.h"

namespace
{
// The text function of the current value read once; a typed text is parsed into it and the
// value stored back.
void OfCurrent(void (*function)(RString&, double&, const RString&), RString& result, RParameterDescription& description,
               const RString& text)
{
  double value = RParameterDescription::ReadShared(description.data.real.current);
  function(result, value, text);
  if (!text.IsEmpty())
    RParameterDescription::WriteShared(description.data.real.current, value);
}
}  // namespace

void ParameterPercentText(RString& result, RParameterDescription& description, const RString& text)
{
  OfCurrent(&ParameterPercentTextOf, result, description, text);
}

void ParameterTimeMSText(RString& result, RParameterDescription& description, const RString& text)
{
  OfCurrent(&ParameterTimeMSTextOf, result, description, text);
}

void ParameterRootVolumeText(RString& result, RParameterDescription& description, const RString& text)
{
  OfCurrent(&ParameterRootVolumeTextOf, result, description, text);
}
