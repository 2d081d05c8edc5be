#pragma once

// Entry points of a VST 3 module under Linux. A host loads the module
// (Name.vst3/Contents/x86_64-linux/Name.so), calls ModuleEntry with the dlopen handle, takes the
// factory from GetPluginFactory (with one reference), and calls ModuleExit before unloading.

#include "platform/vst3/Vst3Factory.h"

using GetFactoryProc = Steinberg::IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void* sharedLibraryHandle);
using ModuleExitProc = bool (*)();

extern "C" {
__attribute__((visibility("default"))) Steinberg::IPluginFactory* GetPluginFactory();
__attribute__((visibility("default"))) bool ModuleEntry(void* sharedLibraryHandle);
__attribute__((visibility("default"))) bool ModuleExit();
}
