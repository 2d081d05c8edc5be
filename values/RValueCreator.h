#pragma once

#include "values/RValue.h"

class RXmlItem;

// Makes the value that a "value" element of an XML-built window describes: the kind is
// chosen by its "type" attribute (ASCII case ignored), then the value reads the element
// as its definition. Unknown or missing type: null. The caller owns the value. [GUI thread]
RValue* CreateValueFromDefinition(RXmlItem& element);
