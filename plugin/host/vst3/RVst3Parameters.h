#pragma once

#include <atomic>
#include <memory>

#include "foundation/RList.h"
#include "platform/vst3/Vst3Controller.h"

// One controller parameter: its description.
struct RVst3Parameter
{
  Steinberg::Vst::ParameterInfo info;
};

// The controller's parameter list, in the order given to the host. [GUI thread]
class RVst3ParameterList
{
public:
  void Add(const Steinberg::Vst::ParameterInfo& info)
  {
    RVst3Parameter parameter;
    parameter.info = info;
    parameters.Add(parameter);
  }
  void Clear() { parameters.Clear(); }
  Steinberg::int32 GetCount() const { return parameters.GetCount(); }
  // Null outside the list.
  RVst3Parameter* GetAt(Steinberg::int32 index)
  {
    return index >= 0 && index < parameters.GetCount() ? &parameters[index] : nullptr;
  }

private:
  RList<RVst3Parameter> parameters;
};

// Per parameter of the list: the value the host gave the controller, and the change that
// waits for the plug-in lock. Sized once when the parameters are built, so the audio thread
// never allocates here.
class RVst3ParameterSlots
{
public:
  // [GUI thread, while no block runs]
  void Resize(int32_t count)
  {
    slots = count > 0 ? std::make_unique<Slot[]>(static_cast<size_t>(count)) : nullptr;
    size = count;
  }
  int32_t GetCount() const { return size; }

  // The controller's own value, set by the host; it stands until the plug-in's value changes.
  // [any thread]
  void SetControllerValue(int32_t slot, double value)
  {
    slots[slot].controllerValue.store(value, std::memory_order_relaxed);
    slots[slot].held.store(true, std::memory_order_release);
  }
  // True with the value when the controller holds one of its own.
  bool GetControllerValue(int32_t slot, double& value) const
  {
    if (!slots[slot].held.load(std::memory_order_acquire))
      return false;
    value = slots[slot].controllerValue.load(std::memory_order_relaxed);
    return true;
  }
  // The plug-in's value changed: the controller answers it again. [any thread]
  void Follow(int32_t slot) { slots[slot].held.store(false, std::memory_order_release); }
  void FollowAll()
  {
    for (int32_t i = 0; i < size; ++i)
      Follow(i);
  }

  // The last change of a parameter that found the plug-in lock busy. [audio thread]
  void Keep(int32_t slot, double value)
  {
    slots[slot].pending = value;
    slots[slot].waiting = true;
    anyWaiting = true;
  }
  // Calls apply(slot, value) for every kept change, in list order, and forgets them.
  template <class Apply>
  void TakeKept(Apply&& apply)
  {
    if (!anyWaiting)
      return;
    anyWaiting = false;
    for (int32_t i = 0; i < size; ++i)
      if (slots[i].waiting)
      {
        slots[i].waiting = false;
        apply(i, slots[i].pending);
      }
  }
  bool HasKept() const { return anyWaiting; }

private:
  struct Slot
  {
    std::atomic<double> controllerValue{0.0};
    std::atomic<bool> held{false};
    double pending = 0.0;  // [audio thread]
    bool waiting = false;  // [audio thread]
  };
  std::unique_ptr<Slot[]> slots;
  int32_t size = 0;
  bool anyWaiting = false;  // [audio thread]
};
