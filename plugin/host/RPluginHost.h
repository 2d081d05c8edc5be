#pragma once

#include <cstdint>

#include "foundation/REventTarget.h"
#include "foundation/RString.h"
#include "foundation/RTagTable.h"
#include "plugin/effect/RPluginCallArguments.h"

class RPluginSystem;
struct RPluginState;

// The host side of one plug-in: sends the framework's commands through the plug-in's
// entry function and receives its notifications. [the caller's thread; no lock]
class RPluginHost : public REventTarget
{
public:
  // Handler of notification codes 1 to 7; code 3 passes A1, the others 0.
  using NotificationHandler = void (*)(RPluginHost* host, intptr_t value);

  RPluginHost() = default;
  RPluginHost(const RPluginHost&) = delete;
  RPluginHost& operator=(const RPluginHost&) = delete;
  // Sends command 1 when a plug-in system created the host.
  ~RPluginHost() override;

  // Asks the plug-in to create itself; true on success.
  virtual bool Create() = 0;
  virtual void OnAfterCreate();
  // The plug-in's notifications land here.
  virtual int32_t Notify(int32_t code, RPluginCallArguments* arguments);
  virtual int32_t OnNotification0(intptr_t value);

  // Calls the entry function with the context; -1 without an entry function.
  intptr_t CallPlugin(int32_t command, RPluginCallArguments* arguments);
  // Command 0 with {this host, callback}; keeps the answer as the context.
  bool Connect(RPluginHostCallback callback);
  void DestroyPlugin();
  void NotifyParameterChanged(int32_t index);
  void OpenEditor(intptr_t editorContext);
  void CloseEditor(intptr_t editorContext);
  intptr_t GetPluginObject();
  // The callback given to the plug-in: forwards to Notify of the host in the context.
  static int32_t HostCallback(intptr_t context, int32_t code, RPluginCallArguments* arguments);

  RPluginEntryFunction entry = nullptr;
  intptr_t context = 0;
  RString libraryPath;
  void* libraryHandle = nullptr;  // never set here
  bool editorOpen = false;
  NotificationHandler handlers[7] = {};
  RPluginState* state = nullptr;
  RString pluginName;
  RPluginSystem* system = nullptr;
  RTagTable<8> tags;
};

// The host of an effect plug-in.
class RAudioEffectPluginHost : public RPluginHost
{
public:
  bool Create() override;
  // Command 105: the plug-in's tail.
  virtual intptr_t GetTail();
  // Command 106.
  virtual void Update();
};

// Creates plug-in hosts; used once on the stack of the effect layer's set-up.
class RPluginSystem : public RObject
{
public:
  static constexpr int32_t Success = 0;
  static constexpr int32_t NoEntryFunction = 4;
  static constexpr int32_t NotCreated = 5;
  static constexpr int32_t NoState = 6;

  // A result code; the new host on success.
  int32_t CreatePlugin(RPluginEntryFunction entry, const RString& name, RPluginHost*& host);
};
