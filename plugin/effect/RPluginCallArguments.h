#pragma once

#include <cstdint>

#include "io/RModule.h"

// Slot values A1 to A4 (index 0 to 3) of a call record.
inline intptr_t RPluginArgument(const RPluginCallArguments* arguments, int32_t index)
{
  return reinterpret_cast<intptr_t>(arguments->GetValue(index));
}

template <class T>
T* RPluginArgumentPointer(const RPluginCallArguments* arguments, int32_t index)
{
  return static_cast<T*>(arguments->GetValue(index));
}

// A plain value, not owned by the record.
inline void RSetPluginArgument(RPluginCallArguments& arguments, int32_t index, intptr_t value)
{
  arguments.Set(index, RPluginCallArguments::kBorrowed, reinterpret_cast<void*>(value));
}

// The plug-in's entry function and the host's callback.
using RPluginEntryFunction = intptr_t (*)(intptr_t context, int32_t command, RPluginCallArguments* arguments);
using RPluginHostCallback = int32_t (*)(intptr_t context, int32_t command, RPluginCallArguments* arguments);
