#pragma once

#include <atomic>

#include "io/RModule.h"

class RWindows;

// The process's window-system object and how it is deleted (through its virtual
// destructor); the window system installs the deleter. Set on the GUI thread; other threads
// read it to see whether the user interface exists.
extern std::atomic<RWindows*> RGlobalWindows;
extern void (*RDeleteWindowSystem)(RWindows* windows);

// The module of a library that shows windows: adds the window-system services and owns
// the window-system object when it created it.
class RWindowsModule : public RModule
{
public:
  RWindowsModule();
  ~RWindowsModule() override;

  void DLLLoaded(RDynamicLibrary& library) override;
  // RModule::Initialize, then the services "RWindowsConfiguration", "RWindowsCreateStyle"
  // and "RWindowsRegisterStyle".
  void Initialize() override;

  virtual RObject* CreateStyle(const RString& styleName);
  virtual void RegisterStyle(bool flag);

  bool ownsWindowSystem = false;
};
