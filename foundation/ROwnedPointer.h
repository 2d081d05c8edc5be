#pragma once

#include <cstdint>

#include "foundation/RObject.h"

// A pointer that owns its object in mode 2 and only refers to it in any other mode.
class ROwnedPointer
{
public:
  static constexpr int32_t Referenced = 1;
  static constexpr int32_t Owned = 2;

  ROwnedPointer() = default;
  ROwnedPointer(RObject* object, int32_t mode) : mode(mode), object(object) {}
  // Takes over the other's object; the other is left empty.
  ROwnedPointer(ROwnedPointer&& other) noexcept : mode(other.mode), object(other.object)
  {
    other.mode = 0;
    other.object = nullptr;
  }
  ROwnedPointer& operator=(ROwnedPointer&& other) noexcept
  {
    if (this != &other)
    {
      Release();
      mode = other.mode;
      object = other.object;
      other.mode = 0;
      other.object = nullptr;
    }
    return *this;
  }
  ROwnedPointer(const ROwnedPointer&) = delete;
  ROwnedPointer& operator=(const ROwnedPointer&) = delete;
  ~ROwnedPointer() { Release(); }

  // Deletes an owned object; afterwards the holder is empty with mode 0.
  void Release()
  {
    if (mode == Owned && object != nullptr)
      delete object;
    mode = 0;
    object = nullptr;
  }

  int32_t GetMode() const { return mode; }
  RObject* GetObject() const { return object; }

private:
  int32_t mode = 0;
  RObject* object = nullptr;
};
