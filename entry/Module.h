#pragma once

#include "io/RWindowsModule.h"

// The product's module object.
class Module : public RWindowsModule
{
public:
  Module();
  // Documentation folder "DocEffects", name "Ostrevo RKelvane", then the window module's
  // set-up. [under the module set-up lock]
  void Initialize() override;
};
