#pragma once

#include "graphics/bitmap/RBitmap.h"
#include "platform/win32/RWin32TestDriver.h"

// What the window server shows of a window (its BGRA pixels, top-down) as an opaque bitmap.
// [any thread]
RBitmap RWindowPictureBitmap(const RWin32TestDriver::Image& image);
