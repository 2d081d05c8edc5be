#pragma once

#include <cstdint>

#include "foundation/RString.h"

// What every list item gives the list box: its state byte and, through it by default, its
// check state. Item types without an identifier keep the empty one; item types whose check
// lives elsewhere shadow GetCheck and SetCheck. [GUI thread, under the tree lock]
struct RListBoxItemBase
{
  // Bits of the state byte.
  static constexpr uint8_t CheckMask = 0x03;
  static constexpr uint8_t Enabled = 0x04;
  static constexpr uint8_t Selected = 0x08;
  static constexpr uint8_t HasCheckBox = 0x20;
  // A restored window state clears the check and selected bits first.
  static constexpr bool ResetOnRestore = true;

  uint8_t state = Enabled | HasCheckBox;

  int32_t GetCheck() const { return state & CheckMask; }
  void SetCheck(int32_t check) { state = uint8_t((state & ~CheckMask) | (check & CheckMask)); }
  RString GetId() const { return RString(); }
};
