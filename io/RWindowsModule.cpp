#include "io/RWindowsModule.h"

#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"

std::atomic<RWindows*> RGlobalWindows{nullptr};
void (*RDeleteWindowSystem)(RWindows* windows) = nullptr;

namespace
{
void* FirstValue(RPluginCallArguments* arguments)
{
  return arguments ? arguments->GetValue(0) : nullptr;
}

int32_t ConfigureWindows(RModule*, RPluginCallArguments* arguments)
{
  RGlobalWindows = static_cast<RWindows*>(FirstValue(arguments));
  return 0;
}

// A pointer does not fit the int32 result: the style goes back in the second slot
// (not owned); the result tells whether there is one.
int32_t CreateStyleService(RModule* module, RPluginCallArguments* arguments)
{
  const char* text = static_cast<const char*>(FirstValue(arguments));
  RObject* style = static_cast<RWindowsModule*>(module)->CreateStyle(RString::FromText(text ? text : ""));
  if (arguments)
    arguments->Set(1, RPluginCallArguments::kBorrowed, style);
  return style ? 1 : 0;
}

int32_t RegisterStyleService(RModule* module, RPluginCallArguments* arguments)
{
  static_cast<RWindowsModule*>(module)->RegisterStyle(FirstValue(arguments) != nullptr);
  return 0;
}
}

RWindowsModule::RWindowsModule() = default;

RWindowsModule::~RWindowsModule()
{
  if (ownsWindowSystem && RGlobalWindows)
  {
    ownsWindowSystem = false;
    RWindows* windows = RGlobalWindows;
    RGlobalWindows = nullptr;
    if (RDeleteWindowSystem)
      RDeleteWindowSystem(windows);
  }
}

void RWindowsModule::DLLLoaded(RDynamicLibrary& library)
{
  RModule::DLLLoaded(library);
  GuardedStep("RWindowsModule::DLLLoaded", [&] {
    if (!RGlobalWindows)
      return;
    RPluginCallArguments arguments;
    arguments.Set(0, RPluginCallArguments::kBorrowed, RGlobalWindows.load());
    for (int32_t i = 1; i < 4; ++i)
      arguments.Set(i, RPluginCallArguments::kBorrowed, nullptr);
    library.CallService("RWindowsConfiguration", &arguments);
  });
}

void RWindowsModule::Initialize()
{
  RModule::Initialize();
  GuardedStep("RWindowsModule::Initialize", [&] {
    AddService("RWindowsConfiguration", &ConfigureWindows);
    AddService("RWindowsCreateStyle", &CreateStyleService);
    AddService("RWindowsRegisterStyle", &RegisterStyleService);
  });
}

RObject* RWindowsModule::CreateStyle(const RString&)
{
  return nullptr;
}

void RWindowsModule::RegisterStyle(bool) {}
