#pragma once

#include <cstdint>

#include "platform/win32/RWin32Types.h"

// A host's native window (an X11 window id, as a host hands it over) as a parent that the
// window server accepts: a proxy window of the server at (0, 0) of the given size, until a
// presenter of the display places it. Null for the id 0. [GUI thread]
HWND RAdoptHostWindow(uintptr_t hostWindow, int32_t width, int32_t height);
// Gives a proxy made by RAdoptHostWindow a new size, as the host sized its window. [GUI thread]
void RResizeHostWindow(HWND proxy, int32_t width, int32_t height);
// Destroys a proxy made by RAdoptHostWindow; nothing for null. [GUI thread]
void RReleaseHostWindow(HWND proxy);
