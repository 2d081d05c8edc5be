#pragma once

#include <cstdint>

#include "platform/win32/RWin32Types.h"

// A host's native window (an X11 window id, as a host hands it over) as a parent that the
// window server accepts. When $DISPLAY answers and the id is one of its windows, a proxy that
// the display's presenter places: the server's windows inside it become X children of the
// host's window. Otherwise a proxy at (0, 0) of the given size, kept in memory. Null for the
// id 0. [GUI thread]
HWND RAdoptHostWindow(uintptr_t hostWindow, int32_t width, int32_t height);
// Tells the window server the screen and work area of $DISPLAY, when it answers and no host's
// window is adopted there yet, so that the sizes given before a host's window is adopted are
// the sizes held on that screen. [GUI thread]
void RLearnHostScreen();
// Gives a proxy made by RAdoptHostWindow a new size, as the host sized its window; on a display
// the display's word on the host's window stands. [GUI thread]
void RResizeHostWindow(HWND proxy, int32_t width, int32_t height);
// Takes the display's windows out of the host's window before the editor leaves it, so that a
// host that destroyed its window first costs no X error; nothing for a proxy in memory.
// [GUI thread]
void RWithdrawFromHostWindow(HWND proxy);
// Destroys a proxy made by RAdoptHostWindow; the last one on a display disconnects from it.
// Nothing for null. [GUI thread]
void RReleaseHostWindow(HWND proxy);
// Turns what the display sent for the host windows' editors into the server's input; never
// waits. The host's idle calls drive it. [GUI thread]
void RServiceHostWindows();
// Whether the host's window is on the display: a proxy on a display is hidden while the host's
// window is unmapped or after it was destroyed; one in memory is always shown. [GUI thread]
bool RIsHostWindowShown(HWND proxy);
