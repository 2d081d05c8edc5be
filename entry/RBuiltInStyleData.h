#pragma once

// Registers the style definition built into the library as the built-in style. [library load]
void RRegisterBuiltInStyleData();
