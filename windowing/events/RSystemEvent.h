#pragma once

#include <cstdint>

class RControl;

// One input or window event on its way through the control tree. Positions are in client
// coordinates of the native window of the control's top-level window.
struct RSystemEvent
{
  enum Type : int32_t
  {
    LeftButtonDown = 0,
    RightButtonDown = 1,
    MiddleButtonDown = 2,
    LeftButtonUp = 3,
    RightButtonUp = 4,
    MiddleButtonUp = 5,
    LeftDoubleClick = 6,
    RightDoubleClick = 7,
    MiddleDoubleClick = 8,
    MouseMove = 9,
    MouseWheel = 10,
    MouseEnter = 11,
    MouseLeave = 12,
    KeyDown = 13,
    KeyUp = 14,
    Character = 15,
    FocusGot = 16,
    FocusLost = 17,
    WindowFocus = 18,
    CollapsedChanged = 19,
    Hidden = 20,
    MenuClosed = 21,
  };

  // Bits of state.
  static constexpr uint8_t LeftButton = 0x01;
  static constexpr uint8_t MiddleButton = 0x02;
  static constexpr uint8_t RightButton = 0x04;
  static constexpr uint8_t Ctrl = 0x10;
  static constexpr uint8_t Alt = 0x20;
  static constexpr uint8_t Shift = 0x40;

  static bool IsMouseType(int32_t type) { return type >= LeftButtonDown && type <= MouseLeave; }
  static bool IsKeyboardType(int32_t type) { return type >= KeyDown && type <= Character; }

  // Wheel movement in notches; a delta below one notch still moves one step.
  int32_t GetWheelSteps() const;
  // The state byte for the MK_ flags of a mouse message, with Alt given apart.
  static uint8_t StateFromMouseFlags(uint64_t flags, bool alt);
  // The signed 16-bit halves of a mouse message's lParam.
  static int32_t XFromParam(int64_t lParam) { return int16_t(uint16_t(lParam & 0xFFFF)); }
  static int32_t YFromParam(int64_t lParam) { return int16_t(uint16_t((lParam >> 16) & 0xFFFF)); }

  int32_t type = 0;
  int32_t x = 0;
  int32_t y = 0;
  uint8_t state = 0;
  int32_t keyCode = 0;
  uint16_t character = 0;
  int32_t wheelDelta = 0;
  union
  {
    struct
    {
      bool gained;
      RControl* otherControl;
    } focus;
    struct
    {
      RControl* sender;
      int32_t result;
    } menu;
  } extra{};
};
