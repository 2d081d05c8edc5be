#include "entry/Module.h"

Module::Module()
{
  ownsWindowSystem = false;
}

void Module::Initialize()
{
  documentationFolder = "DocEffects";
  // The window system's default close-on-focus-loss flag is set by the window system
  // when it is linked in.
  name = "Ostrevo RKelvane";
  RWindowsModule::Initialize();
}
