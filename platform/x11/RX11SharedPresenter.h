#pragma once
// The presenter that the editors hosts embed share: connected to $DISPLAY when
// the first host window is adopted, disconnected with the last one. Every
// call: [GUI thread], the host's user-interface thread.

#include <cstdint>

class RX11Presenter;

class RX11SharedPresenter {
public:
  // One more user: the presenter, or null (and no user counted) when no
  // display answers within timeoutMs.
  static RX11Presenter* Acquire(int32_t timeoutMs = 1000);
  // One user fewer; the last takes the display's answers to what was sent
  // (at most timeoutMs) and disconnects.
  static void Release(int32_t timeoutMs = 500);
  // The presenter while it has users, else null.
  static RX11Presenter* Current();
  // X errors the display reported over every shared presenter's life so far.
  static int32_t ErrorCount();
};
