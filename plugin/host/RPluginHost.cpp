#include "plugin/host/RPluginHost.h"

RPluginHost::~RPluginHost()
{
  if (system != nullptr)
    DestroyPlugin();
}

void RPluginHost::OnAfterCreate()
{
}

int32_t RPluginHost::Notify(int32_t code, RPluginCallArguments* arguments)
{
  if (code == 0)
    return OnNotification0(arguments != nullptr ? RPluginArgument(arguments, 0) : 0);
  if (code >= 1 && code <= 7)
  {
    if (NotificationHandler handler = handlers[code - 1])
      handler(this, code == 3 && arguments != nullptr ? RPluginArgument(arguments, 0) : 0);
    return 0;
  }
  return -1;
}

int32_t RPluginHost::OnNotification0(intptr_t)
{
  return -1;
}

intptr_t RPluginHost::CallPlugin(int32_t command, RPluginCallArguments* arguments)
{
  if (entry == nullptr)
    return -1;
  return entry(context, command, arguments);
}

bool RPluginHost::Connect(RPluginHostCallback callback)
{
  RPluginCallArguments arguments;
  RSetPluginArgument(arguments, 0, reinterpret_cast<intptr_t>(this));
  RSetPluginArgument(arguments, 1, reinterpret_cast<intptr_t>(callback));
  const intptr_t answer = CallPlugin(0, &arguments);
  if (answer == -1 || answer == 0)
    return false;
  context = answer;
  return true;
}

void RPluginHost::DestroyPlugin()
{
  if (entry == nullptr || context == 0)
    return;
  RPluginCallArguments arguments;
  CallPlugin(1, &arguments);
  context = 0;
}

void RPluginHost::NotifyParameterChanged(int32_t index)
{
  RPluginCallArguments arguments;
  RSetPluginArgument(arguments, 0, index);
  CallPlugin(4, &arguments);
}

void RPluginHost::OpenEditor(intptr_t editorContext)
{
  editorOpen = true;
  RPluginCallArguments arguments;
  RSetPluginArgument(arguments, 0, editorContext);
  CallPlugin(5, &arguments);
}

void RPluginHost::CloseEditor(intptr_t editorContext)
{
  editorOpen = false;
  RPluginCallArguments arguments;
  RSetPluginArgument(arguments, 0, editorContext);
  CallPlugin(6, &arguments);
}

intptr_t RPluginHost::GetPluginObject()
{
  RPluginCallArguments arguments;
  return CallPlugin(7, &arguments);
}

int32_t RPluginHost::HostCallback(intptr_t context, int32_t code, RPluginCallArguments* arguments)
{
  RPluginHost* host = reinterpret_cast<RPluginHost*>(context);
  return host != nullptr ? host->Notify(code, arguments) : -1;
}

bool RAudioEffectPluginHost::Create()
{
  return Connect(&RPluginHost::HostCallback);
}

intptr_t RAudioEffectPluginHost::GetTail()
{
  RPluginCallArguments arguments;
  return CallPlugin(105, &arguments);
}

void RAudioEffectPluginHost::Update()
{
  RPluginCallArguments arguments;
  CallPlugin(106, &arguments);
}

int32_t RPluginSystem::CreatePlugin(RPluginEntryFunction entry, const RString& name, RPluginHost*& host)
{
  host = nullptr;
  if (entry == nullptr)
    return NoEntryFunction;
  RAudioEffectPluginHost* created = new RAudioEffectPluginHost();
  created->entry = entry;
  if (!created->Create())
  {
    delete created;
    return NotCreated;
  }
  RPluginCallArguments arguments;
  created->state = reinterpret_cast<RPluginState*>(created->CallPlugin(2, &arguments));
  if (created->state == nullptr || reinterpret_cast<intptr_t>(created->state) == -1)
  {
    // The plug-in exists but gave no state; it is still destroyed.
    created->system = this;
    delete created;
    return NoState;
  }
  created->OnAfterCreate();
  created->CallPlugin(3, &arguments);
  host = created;
  created->system = this;
  created->pluginName = name;
  return Success;
}
