#pragma once
// The window server's view of a display. Headless by default (no presenter);
// a presenter for a real display registers here and is told when a window is
// shown, moved, repainted or destroyed. Calls come without the server's lock,
// on the thread that caused them.

#include "platform/win32/RWin32Types.h"

class RWin32Presenter {
public:
  virtual ~RWin32Presenter() = default;
  virtual void WindowShown(HWND hwnd, bool visible) = 0;
  // screenRect: the window's new rectangle in screen coordinates.
  virtual void WindowMoved(HWND hwnd, const RECT& screenRect) = 0;
  // area: client coordinates; pixels: the window's surface, top-down BGRA rows of width pixels.
  virtual void WindowUpdated(HWND hwnd, const RECT& area, const uint32_t* pixels, int32_t width, int32_t height) = 0;
  virtual void WindowDestroyed(HWND hwnd) = 0;
};

// [any thread] Sets or removes (null) the presenter; it is not owned.
void RWin32SetPresenter(RWin32Presenter* presenter);
