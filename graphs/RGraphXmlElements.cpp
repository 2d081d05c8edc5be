/*
 * Ties four XML element names to loader functions, each an instance of CreatePlain for one control
 * class.
 */
#include "graphs/RGraphXmlElements.h"

#include "dialogs/xml/RXmlInterfaceLoader.h"
#include "graphs/RGraphEditor.h"
#include "graphs/editors/RColorEditor.h"
#include "graphs/editors/RVector2DEditor.h"
#include "graphs/signalgen/RSignalGeneratorEditor.h"
#include "windowing/control/RXmlInterfaceRegistry.h"

void RegisterGraphXmlElements()
{
  // The string is the key an interface's XML has to use, so renaming one breaks the interfaces
  // that contain that element.
  RXmlInterfaceRegistry::Register(RString("coloreditor"), &RXmlInterfaceLoader::CreatePlain<RColorEditor>);
  RXmlInterfaceRegistry::Register(RString("grapheditor"), &RXmlInterfaceLoader::CreatePlain<RGraphEditor>);
  RXmlInterfaceRegistry::Register(RString("vector2deditor"), &RXmlInterfaceLoader::CreatePlain<RVector2DEditor>);
  RXmlInterfaceRegistry::Register(RString("signalgeneratoreditor"),
                                  &RXmlInterfaceLoader::CreatePlain<RSignalGeneratorEditor>);
}
