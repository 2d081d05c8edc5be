#include "plugin/effect/RParameterTextFunctions.h"

#include "foundation/RUnitTexts.h"

void ParameterPercentText(RString& result, RParameterDescription& description, const RString& text)
{
  ParameterPercentTextOf(result, description.data.real.current, text);
}

void ParameterTimeMSText(RString& result, RParameterDescription& description, const RString& text)
{
  ParameterTimeMSTextOf(result, description.data.real.current, text);
}

void ParameterRootVolumeText(RString& result, RParameterDescription& description, const RString& text)
{
  ParameterRootVolumeTextOf(result, description.data.real.current, text);
}
