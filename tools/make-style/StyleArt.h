#pragma once

#include <cstdint>

#include "graphics/bitmap/RBitmap.h"

// The pictures of the generated style, drawn by code.
namespace StyleArt
{
constexpr int32_t IconSize = 16;
constexpr int32_t BitmapSize = 32;
constexpr int32_t CursorSize = 32;

struct HotSpot
{
  int32_t x;
  int32_t y;
};

// index is the standard enumeration value.
void DrawIcon(int32_t index, RBitmap& target);
void DrawBitmap(int32_t index, RBitmap& target);
void DrawCursor(int32_t index, RBitmap& target);
HotSpot CursorHotSpot(int32_t index);
}  // namespace StyleArt
