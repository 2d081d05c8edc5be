#pragma once

#include "graphics/bitmap/RBitmap.h"
#include "platform/win32/RWin32TestDriver.h"

// What the window server shows of a window (its BGRA pixels, top-down) as an opaque bitmap.
// [any thread]
RBitmap RWindowPictureBitmap(const RWin32TestDriver::Image& image);

class RControl;
class RString;
// Writes what the window server shows of the control's window as a binary PPM file; false
// when the control has no window or the file cannot be written (an older file of that name
// then stays as it was). [GUI thread]
bool RSaveWindowPicture(RControl& window, const RString& path);
