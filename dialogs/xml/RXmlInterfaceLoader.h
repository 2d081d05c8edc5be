#pragma once

#include "foundation/RString.h"

class RControl;
class RLayout;
class RValue;
class RXmlItem;

// The element vocabulary of XML-built windows: layouts, controls and value descriptors.
// Registration fills RXmlInterfaceRegistry once; RControl::LoadFromXml then builds each child
// element through it. [GUI thread]
class RXmlInterfaceLoader
{
public:
  // Registers every layout and control element; later calls do nothing.
  static void Fill();
  // Builds the elements below item that name a layout or control, in document order, as
  // children of parent; with a layout, each new control that is not the parent's client
  // control becomes an item of it. Other elements are skipped: their parent reads them.
  static void CreateChildren(RControl* parent, RXmlItem& item, RLayout* layout);
  // The value a "value" or "maxvalue" element describes by its "type"; none for an unknown
  // or missing type. The caller owns it.
  static RValue* CreateValue(RXmlItem& item);

  // Reads the new control's element and, with a layout as context, makes it an item of that
  // layout unless it became the parent's client control.
  static void Place(RControl* parent, RControl* control, RXmlItem& item, void* context);
  // The element handler of a control class constructed from its parent and an empty name,
  // for the upper layers' elements.
  template <class T>
  static void CreatePlain(RControl* parent, RXmlItem& item, void* context)
  {
    Place(parent, new T(parent, RString()), item, context);
  }
};
