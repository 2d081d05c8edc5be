#include "graphs/RGraphXmlElements.h"

#include "dialogs/xml/RXmlInterfaceLoader.h"
#include "graphs/RGraphEditor.h"
#include "graphs/editors/RColorEditor.h"
#include "graphs/editors/RVector2DEditor.h"
#include "windowing/control/RXmlInterfaceRegistry.h"

void RegisterGraphXmlElements()
{
  RXmlInterfaceRegistry::Register(RString("coloreditor"), &RXmlInterfaceLoader::CreatePlain<RColorEditor>);
  RXmlInterfaceRegistry::Register(RString("grapheditor"), &RXmlInterfaceLoader::CreatePlain<RGraphEditor>);
  RXmlInterfaceRegistry::Register(RString("vector2deditor"), &RXmlInterfaceLoader::CreatePlain<RVector2DEditor>);
}
