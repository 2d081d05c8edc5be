#pragma once

// The host's window around a VST 3 view under Linux, with the run loop whose timers the host
// fires on its user-interface thread. Resize requests are granted at once.

#include <algorithm>
#include <vector>

#include "platform/vst3/Vst3View.h"

class Vst3PlugFrame : public RVst3Object<Steinberg::IPlugFrame, Steinberg::Linux::IRunLoop>
{
public:
  using tresult = Steinberg::tresult;

  ~Vst3PlugFrame() override
  {
    for (Steinberg::Linux::ITimerHandler* timer : timers)
      timer->release();
  }
  tresult resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* size) override
  {
    if (view == nullptr || size == nullptr)
      return Steinberg::kInvalidArgument;
    resizes.push_back(*size);
    view->onSize(size);
    return Steinberg::kResultOk;
  }
  tresult registerEventHandler(Steinberg::Linux::IEventHandler*, Steinberg::Linux::FileDescriptor) override
  {
    return Steinberg::kResultOk;
  }
  tresult unregisterEventHandler(Steinberg::Linux::IEventHandler*) override { return Steinberg::kResultOk; }
  tresult registerTimer(Steinberg::Linux::ITimerHandler* handler, Steinberg::Linux::TimerInterval milliseconds) override
  {
    if (handler == nullptr)
      return Steinberg::kInvalidArgument;
    handler->addRef();
    timers.push_back(handler);
    interval = milliseconds;
    return Steinberg::kResultOk;
  }
  tresult unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override
  {
    const auto found = std::find(timers.begin(), timers.end(), handler);
    if (found == timers.end())
      return Steinberg::kResultFalse;
    timers.erase(found);
    handler->release();
    return Steinberg::kResultOk;
  }
  // One round of the host's loop: every registered timer once.
  void FireTimers()
  {
    for (Steinberg::Linux::ITimerHandler* timer : std::vector<Steinberg::Linux::ITimerHandler*>(timers))
      timer->onTimer();
  }

  std::vector<Steinberg::Linux::ITimerHandler*> timers;
  std::vector<Steinberg::ViewRect> resizes;
  Steinberg::Linux::TimerInterval interval = 0;
};
