#pragma once

// The host's window around a VST 3 view under Linux, with the run loop whose descriptor
// handlers and timers the host runs on its user-interface thread. Resize requests are granted
// at once; resized, when set, sizes the host's window first.

#include <poll.h>

#include <algorithm>
#include <functional>
#include <utility>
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
    for (auto& [handler, descriptor] : handlers)
      handler->release();
  }
  tresult resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* size) override
  {
    if (view == nullptr || size == nullptr)
      return Steinberg::kInvalidArgument;
    resizes.push_back(*size);
    if (resized)
      resized(size->getWidth(), size->getHeight());
    view->onSize(size);
    return Steinberg::kResultOk;
  }
  tresult registerEventHandler(Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override
  {
    if (handler == nullptr)
      return Steinberg::kInvalidArgument;
    handler->addRef();
    handlers.emplace_back(handler, fd);
    return Steinberg::kResultOk;
  }
  tresult unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override
  {
    const auto found = std::find_if(handlers.begin(), handlers.end(), [&](const auto& h) { return h.first == handler; });
    if (found == handlers.end())
      return Steinberg::kResultFalse;
    handlers.erase(found);
    handler->release();
    return Steinberg::kResultOk;
  }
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
  // One round of the host's loop: the handlers of the descriptors that are readable, then every
  // registered timer once.
  void FireTimers()
  {
    for (auto [handler, descriptor] : std::vector<std::pair<Steinberg::Linux::IEventHandler*, int>>(handlers))
    {
      pollfd ready{descriptor, POLLIN, 0};
      if (::poll(&ready, 1, 0) > 0)
        handler->onFDIsSet(descriptor);
    }
    for (Steinberg::Linux::ITimerHandler* timer : std::vector<Steinberg::Linux::ITimerHandler*>(timers))
      timer->onTimer();
  }

  std::vector<Steinberg::Linux::ITimerHandler*> timers;
  std::vector<std::pair<Steinberg::Linux::IEventHandler*, int>> handlers;
  std::function<void(int32_t, int32_t)> resized;
  std::vector<Steinberg::ViewRect> resizes;
  Steinberg::Linux::TimerInterval interval = 0;
};
