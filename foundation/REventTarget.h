#pragma once

#include "foundation/RObject.h"

// Base of every object that event handlers call.
class REventTarget : public RObject
{
public:
  ~REventTarget() override;
};
