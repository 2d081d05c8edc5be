/*
 * Runs the presenter's poll and the window server's queued work whenever the host's run loop finds
 * the display's descriptor readable or the timer due: Attach registers a reference-counted handler
 * that passes both callbacks to Idle, and Detach takes it back.
 */
#include "platform/x11/RX11HostLoop.h"

#include "platform/x11/RX11Presenter.h"

// The host holds it by reference count; it forgets the loop when detached.
class RX11HostLoop::Handler
    : public RVst3Object<Steinberg::Linux::IEventHandler, Steinberg::Linux::ITimerHandler> {
public:
  explicit Handler(RX11HostLoop* owner) : loop(owner) {}
  // [GUI thread]
  void onFDIsSet(Steinberg::Linux::FileDescriptor) override {
    if (loop) loop->Idle();
  }
  // [GUI thread]
  void onTimer() override {
    if (loop) loop->Idle();
  }
  RX11HostLoop* loop;
};

RX11HostLoop::RX11HostLoop(RX11Presenter* shown, std::function<void()> onIdle)
    : presenter(shown), idle(std::move(onIdle)) {}

RX11HostLoop::~RX11HostLoop() { Detach(); }

void RX11HostLoop::Idle() {
  if (presenter) presenter->Poll();
  if (idle) idle();
}

bool RX11HostLoop::Attach(Steinberg::Linux::IRunLoop* loop, uint64_t intervalMs) {
  Detach();
  if (!loop) return false;
  runLoop = loop;
  runLoop->addRef();
  handler = new Handler(this);
  if (presenter)
    eventsRegistered = runLoop->registerEventHandler(handler, presenter->FileDescriptor()) == Steinberg::kResultOk;
  timerRegistered = runLoop->registerTimer(handler, intervalMs) == Steinberg::kResultOk;
  // Without a presenter the timer alone is enough; otherwise both must hold, and Detach undoes a
  // half-made registration.
  if (timerRegistered && (eventsRegistered || !presenter)) return true;
  Detach();
  return false;
}

void RX11HostLoop::Detach() {
  if (!runLoop) return;
  // Cleared first: the host may keep a reference beyond release, and a late callback must then
  // find no loop.
  handler->loop = nullptr;
  if (eventsRegistered) runLoop->unregisterEventHandler(handler);
  if (timerRegistered) runLoop->unregisterTimer(handler);
  eventsRegistered = timerRegistered = false;
  handler->release();
  handler = nullptr;
  runLoop->release();
  runLoop = nullptr;
}
