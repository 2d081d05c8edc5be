#pragma once

#include "foundation/RString.h"

class RControl;
class RXmlItem;

// Creates the controls and layouts that one element describes, below the parent.
using RXmlInterfaceHandler = void (*)(RControl* parent, RXmlItem& element, void* context);

// The handlers of the elements of XML-built interfaces, by element name (A–Z case ignored).
// The interface loader registers its elements; RControl::LoadFromXml asks for the handler of
// every child element. [any thread]
class RXmlInterfaceRegistry
{
public:
  // Sets the handler of the name, replacing an earlier one; none removes the entry.
  static void Register(const RString& elementName, RXmlInterfaceHandler handler);
  // The handler of the name; none for an unknown name.
  static RXmlInterfaceHandler Find(const RString& elementName);
};
