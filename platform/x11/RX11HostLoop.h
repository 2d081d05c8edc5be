#pragma once
// Services the X11 presenter and the window server from a host's loop: a VST 2
// editor calls Idle from effEditIdle; a VST 3 view attaches to the host's run
// loop, whose file-descriptor and timer handlers then call it. Every call:
// [GUI thread], the host's user-interface thread.

#include <cstdint>
#include <functional>

#include "platform/vst3/Vst3View.h"

class RX11Presenter;

class RX11HostLoop {
public:
  // presenter: null when headless; idle: runs what is queued for the GUI thread
  // (the window system's messages and timers).
  RX11HostLoop(RX11Presenter* presenter, std::function<void()> idle);
  ~RX11HostLoop();
  RX11HostLoop(const RX11HostLoop&) = delete;
  RX11HostLoop& operator=(const RX11HostLoop&) = delete;

  // Takes the display's events, then runs idle; never waits.
  void Idle();
  // Registers a timer of intervalMs and, with a presenter, the display's file
  // descriptor with the host's run loop; false when it refuses either (nothing
  // stays registered then).
  bool Attach(Steinberg::Linux::IRunLoop* runLoop, uint64_t intervalMs = 16);
  void Detach();

private:
  class Handler;
  RX11Presenter* presenter;
  std::function<void()> idle;
  Steinberg::Linux::IRunLoop* runLoop = nullptr;
  Handler* handler = nullptr;
  bool eventsRegistered = false;
  bool timerRegistered = false;
};
