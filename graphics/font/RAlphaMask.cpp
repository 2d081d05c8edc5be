/*
 * Stores an 8-bit coverage image as a grid of 16 x 16 sectors, fills it from single values, row
 * pieces or a mask file, and turns it into coloured bitmaps or window regions. Create sizes the
 * grid; after that the writers give a sector its own 256 bytes only once its pixels differ. The
 * run list is a snapshot taken by BuildRuns, so later writes do not show in it until it is built
 * again. Load sizes the mask through Create, which empties it through Free first.
 */
#include "graphics/font/RAlphaMask.h"

#include <algorithm>
#include <cstring>

#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "graphics/RFileContents.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/gdi/RGDIObject.h"
#include "io/RMemoryStream.h"
#include "platform/win32/RWin32.h"

namespace
{
int32_t ReadInt32(RStream& stream)
{
  uint8_t b[4];
  RReadExact(stream, b, 4);
  return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
}
}  // namespace

RAlphaMask::~RAlphaMask()
{
  Free();
}

int64_t RAlphaMask::GetHeldBytes() const
{
  const int64_t n = sectors ? int64_t(across) * down : 0;
  int64_t bytes = n * int64_t(sizeof(Sector));
  for (int64_t i = 0; i < n; ++i)
    if (sectors[i].data)
      bytes += 256;
  if (runs)
    bytes += int64_t(sizeof(RList<Run>)) + int64_t(runs->GetCapacity()) * int64_t(sizeof(Run));
  return bytes;
}

// May run on an empty mask and more than once, since it puts all pointers and counts back to their
// empty state. The sectors go before across and down are cleared, because those two give the
// number of sectors to walk.
void RAlphaMask::Free()
{
  if (sectors)
  {
    const int64_t n = int64_t(across) * down;
    for (int64_t i = 0; i < n; ++i)
      delete[] sectors[i].data;
    delete[] sectors;
    sectors = nullptr;
  }
  delete runs;
  runs = nullptr;
  across = down = 0;
  width = height = 0;
  clip = RRectangle{0, 0, -1, -1};
}

void RAlphaMask::Create(int32_t newWidth, int32_t newHeight)
{
  Free();
  if (newWidth > MaxSide || newHeight > MaxSide)
    throw RException(Translate("Invalid alpha mask size."), RException::General);
  if (newWidth <= 0 || newHeight <= 0)
    return;
  // Rounds up to whole sectors: a width of 17 gives (17 + 15) >> 4 = 2. MaxSide gives 32767, the
  // largest int16 value, so the size test has to come before these casts.
  const int16_t a = int16_t((newWidth + 15) >> 4);
  const int16_t d = int16_t((newHeight + 15) >> 4);
  sectors = new Sector[size_t(a) * size_t(d)];
  // The counts and sides are set only after the allocation, so a failing new leaves a consistent
  // empty mask.
  across = a;
  down = d;
  width = newWidth;
  height = newHeight;
  clip = RRectangle{0, 0, width - 1, height - 1};
}

void RAlphaMask::SetValue(int32_t x, int32_t y, uint8_t v)
{
  Sector& s = sectors[(y >> 4) * across + (x >> 4)];
  // For x = 20 and y = 5 the sector is number 1 and the offset in it 5 * 16 + 4 = 84.
  const int32_t at = ((y & 15) << 4) + (x & 15);
  if (!s.data)
  {
    if (v == uint8_t(s.value))
      return;
    s.data = new uint8_t[256];
    std::memset(s.data, uint8_t(s.value), 256);
  }
  s.data[at] = v;
}

void RAlphaMask::SetValues(int32_t x, int32_t y, const uint8_t* values, int32_t count)
{
  while (count > 0)
  {
    Sector& s = sectors[(y >> 4) * across + (x >> 4)];
    // Each pass stays inside one sector: 20 values from x = 14 are stored as 2, 16 and 2.
    const int32_t n = std::min(count, 16 - (x & 15));
    uint8_t* target = nullptr;
    // A uniform sector gets data only if a value of this piece differs from its own; otherwise
    // target stays null and nothing is stored.
    if (s.data)
      target = s.data + ((y & 15) << 4) + (x & 15);
    else if (std::any_of(values, values + n, [&](uint8_t v) { return v != uint8_t(s.value); }))
    {
      s.data = new uint8_t[256];
      std::memset(s.data, uint8_t(s.value), 256);
      target = s.data + ((y & 15) << 4) + (x & 15);
    }
    if (target)
      std::memcpy(target, values, size_t(n));
    x += n;
    values += n;
    count -= n;
  }
}

void RAlphaMask::BuildRuns()
{
  delete runs;
  runs = nullptr;
  runs = new RList<Run>;
  for (int32_t y = 0; y < height; ++y)
  {
    int32_t x = 0;
    while (x < width)
    {
      while (x < width && GetValue(x, y) == 0)
        ++x;
      if (x >= width)
        break;
      // Runs hold nonzero pixels and include both ends: a row of 0 5 9 0 3 gives 1 to 2 and 4 to
      // 4.
      const int32_t start = x;
      while (x + 1 < width && GetValue(x + 1, y) != 0)
        ++x;
      runs->Add(Run{y, start, x});
      ++x;
    }
  }
}

namespace
{
// A mask file from a stream that cannot tell its size, copied as it arrives: the header, the
// sectors as far as their states are known, then the terminator.
void CopyMaskFile(RStream& stream, RMemoryStream& copy)
{
  const int64_t start = copy.GetSize();
  if (!RCopyBytes(stream, copy, 20))
    return;
  const uint8_t* header = copy.GetData() + start;
  auto side = [&](int32_t at) {
    return int64_t(int32_t(uint32_t(header[at]) | uint32_t(header[at + 1]) << 8 | uint32_t(header[at + 2]) << 16 |
                           uint32_t(header[at + 3]) << 24));
  };
  const int64_t width = side(0), height = side(4);
  const int64_t count = width > 0 && height > 0 ? ((width + 15) >> 4) * ((height + 15) >> 4) : 0;
  for (int64_t i = 0; i < count; ++i)
  {
    const int64_t at = copy.GetSize();
    if (!RCopyBytes(stream, copy, 4))
      return;
    const uint8_t state = copy.GetData()[at];
    const bool known = copy.GetData()[at + 1] == 0 && copy.GetData()[at + 2] == 0 && copy.GetData()[at + 3] == 0;
    // The state decides how many bytes follow, so an unknown one ends the copy. Every early return
    // leaves the copy as it is, and Load finds the error when it reads the copy.
    if (!known || state > 1 || !RCopyBytes(stream, copy, state == 0 ? 4 : 256))
      return;
  }
  RCopyBytes(stream, copy, 4);
}
}  // namespace

void RAlphaMask::Load(RStream& stream)
{
  if (RRemainingBytes(stream) < 0)
  {
    RMemoryStream copy;
    CopyMaskFile(stream, copy);
    copy.Seek(0, RStream::kFromStart);
    Load(copy);
    return;
  }
  const int32_t newWidth = ReadInt32(stream);
  const int32_t newHeight = ReadInt32(stream);
  uint8_t skipped[12];
  RReadExact(stream, skipped, 4);  // the two sector counts, recomputed below
  RReadExact(stream, skipped, 8);  // reserved
  if (newWidth < 0 || newHeight < 0 || newWidth > MaxSide || newHeight > MaxSide)
  {
    Free();
    RThrowInvalidContents("Invalid alpha mask size.");
  }
  // A large header whose sectors cannot fit in the rest of the data fails before allocating.
  const int64_t count = newWidth > 0 && newHeight > 0 ? int64_t((newWidth + 15) >> 4) * ((newHeight + 15) >> 4) : 0;
  const int64_t left = RRemainingBytes(stream);
  // The smallest sector takes 8 bytes, a state and a value, and the terminator takes 4. The test
  // starts above 65536 sectors, the number in a 4096 x 4096 mask; smaller masks run into the end
  // of the data while reading.
  if (count > 65536 && left >= 0 && left < count * 8 + 4)
  {
    Free();
    RStream::ThrowReadError();
  }
  Create(newWidth, newHeight);
  for (int64_t i = 0; i < count; ++i)
  {
    Sector& s = sectors[i];
    const int32_t state = ReadInt32(stream);
    if (state == 0)
    {
      uint8_t value[4];
      RReadExact(stream, value, 4);
      s.value = value[0];
    }
    else if (state == 1)
    {
      // The sector owns the block before the read starts, so Free still finds it if the read
      // throws.
      s.data = new uint8_t[256];
      std::memset(s.data, uint8_t(s.value), 256);
      RReadExact(stream, s.data, 256);
    }
    else
      RThrowInvalidContents("Invalid sector state.");
  }
  uint8_t terminator[4];
  RReadExact(stream, terminator, 4);
  if (std::memcmp(terminator, "MASK", 4) != 0)
    RThrowInvalidContents("No alpha mask terminator found.");
}

void RAlphaMask::LoadFromMemory(const void* data, int32_t size)
{
  RMemoryStream stream;
  stream.Attach(const_cast<void*>(data), size);
  try
  {
    Load(stream);
  }
  catch (...)
  {
    // Detached on both ways out, so the stream's destructor never meets the caller's memory.
    stream.Attach(nullptr, 0);
    throw;
  }
  stream.Attach(nullptr, 0);
}

void RAlphaMask::Colorize(RBitmap& bitmap, uint32_t color) const
{
  bitmap.Create(width, height, true);
  RColor* pixels = bitmap.GetPixels();
  if (!pixels)
    return;
  const RColor c = RColor::FromValue(color);
  // With alpha + 1 as the factor, the shift by 8 keeps full coverage exact: 255 * 256 >> 8 = 255,
  // and for an alpha of 128, 255 * 129 >> 8 = 128.
  const int32_t a1 = c.alpha + 1;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
    {
      RColor p = c;
      p.alpha = uint8_t((GetValue(x, y) * a1) >> 8);
      pixels[x + int64_t(y) * width] = p;
    }
}

RWin32Region RAlphaMask::CreateRegion(uint8_t threshold) const
{
  RWin32Region region(0, 0, width - 1, height - 1, true);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      if (GetValue(x, y) < threshold)
      {
        HRGN pixel = CreateRectRgn(x, y, x + 1, y + 1);
        // The region starts as the whole mask and each pixel is visited once, so XOR takes the
        // pixel out.
        CombineRgn(region.GetRegion(), region.GetRegion(), pixel, RGN_XOR);
        DeleteObject(pixel);
      }
  return region;
}
