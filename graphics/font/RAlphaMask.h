#pragma once

#include <cstdint>

#include "foundation/RList.h"
#include "graphics/RBaseBitmap.h"
#include "graphics/RColor.h"

class RBitmap;
class RStream;
class RWin32Region;

// 8-bit coverage image in 16 x 16 sectors; a uniform sector stores one value and no data.
// [GUI thread]
class RAlphaMask : public RBaseBitmap
{
public:
  struct Sector
  {
    uint32_t value = 0;        // every pixel's value while data is null
    uint8_t* data = nullptr;   // 16 rows of 16 values, owned
  };
  struct Run
  {
    int32_t y;
    int32_t x1;
    int32_t x2;  // inclusive
  };

  // Largest side the sector counts (int16) can address.
  static constexpr int32_t MaxSide = 32767 * 16;

  RAlphaMask() = default;
  ~RAlphaMask() override;

  // A side of 0 or less gives an empty mask; a side above MaxSide throws.
  void Create(int32_t width, int32_t height);
  void Free();

  // No bounds test: callers stay inside the mask.
  uint8_t GetValue(int32_t x, int32_t y) const
  {
    const Sector& s = sectors[(y >> 4) * across + (x >> 4)];
    return s.data ? s.data[((y & 15) << 4) + (x & 15)] : uint8_t(s.value);
  }
  void SetValue(int32_t x, int32_t y, uint8_t v);
  // Stores count values from (x, y) rightward within row y, as SetValue would one by one.
  void SetValues(int32_t x, int32_t y, const uint8_t* values, int32_t count);
  void BuildRuns();

  // Reads the alpha-mask file format; throws RException (code 256) for bad contents.
  void Load(RStream& stream);
  void LoadFromMemory(const void* data, int32_t size);
  // Gives the bitmap the mask's size (system-backed), in the colour, alpha from the mask.
  void Colorize(RBitmap& bitmap, uint32_t color) const;
  // Region of the pixels whose value reaches the threshold.
  RWin32Region CreateRegion(uint8_t threshold) const;

  int32_t GetSectorsAcross() const { return across; }
  int32_t GetSectorsDown() const { return down; }
  const Sector* GetSectors() const { return sectors; }
  const RList<Run>* GetRuns() const { return runs; }
  // The memory that the sectors, their data and the runs hold.
  int64_t GetHeldBytes() const;

private:
  Sector* sectors = nullptr;
  int16_t across = 0;
  int16_t down = 0;
  RList<Run>* runs = nullptr;
};
