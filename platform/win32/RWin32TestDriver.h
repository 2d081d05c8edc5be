#pragma once
// Test interface of the window server: input at screen positions, dropped
// files, the virtual clock, monitors, message-box answers and pixel reads.
// A presenter for a real display feeds its input through the same calls.
// Every call: [any thread].

#include <string>
#include <vector>

#include "platform/win32/RWin32Types.h"

class RWin32TestDriver {
public:
  struct Monitor {
    RECT monitor;
    RECT work;
  };
  struct MessageBoxRecord {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT type;
    int32_t answer;
  };
  struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // BGRA, top-down
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  };
  struct IconImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t hotspotX = 0;
    int32_t hotspotY = 0;
    bool isIcon = false;
    std::vector<uint32_t> color;  // BGRA
    std::vector<uint8_t> mask;    // 1: transparent
  };
  enum Button { Left, Right, Middle };

  // Forgets every window, class, timer, queued message, clipboard entry, key
  // state and message-box record; restores one 1920 x 1080 monitor (work area
  // 1920 x 1040), the cursor at (0, 0) and the real clock.
  static void Reset();

  // Clock: virtual from SetVirtualClock on; timeGetTime, message times and
  // timers then follow AdvanceClock only.
  static void SetVirtualClock(DWORD startMs);
  static void AdvanceClock(DWORD ms);
  static void UseRealClock();

  // Mouse and keyboard input, queued to the window's thread as hardware input.
  static void MoveMouse(int32_t x, int32_t y);
  static void PressButton(Button button, int32_t x, int32_t y);
  static void ReleaseButton(Button button, int32_t x, int32_t y);
  static void Click(Button button, int32_t x, int32_t y);
  static void Wheel(int32_t delta, int32_t x, int32_t y);
  static void KeyDown(int32_t vk);
  static void KeyUp(int32_t vk);
  static void TypeCharacter(char16_t character);
  static void SetKeyState(int32_t vk, bool down);  // without a message

  // Files dropped at a screen point: WM_DROPFILES is posted to the first window
  // that accepts files, from the one under the point up its parents; returns it
  // or null. An empty name stands for one that cannot be read.
  static HWND DropFiles(int32_t x, int32_t y, const std::vector<std::u16string>& files);

  // Screen configuration; the first monitor is the primary one.
  static void SetMonitors(const std::vector<Monitor>& monitors);
  static void SetSystemMetric(int32_t index, int32_t value);

  // Message boxes take queued answers first, then the default button.
  static void QueueMessageBoxAnswer(int32_t answer);
  static std::vector<MessageBoxRecord> MessageBoxes();

  // Another program holds the clipboard while locked.
  static void LockClipboard(bool locked);

  // A window's surface as last painted; empty for an invalid window.
  static Image ReadWindow(HWND hwnd);
  static uint32_t ReadWindowPixel(HWND hwnd, int32_t x, int32_t y);
  // Pixels of a GDI bitmap, converted to BGRA top-down.
  static Image ReadBitmap(HBITMAP bitmap);
  static bool ReadIcon(HICON icon, IconImage& image);
  // Number of live GDI objects and device contexts (leak checks).
  static int32_t GdiObjectCount();
  // Number of live windows and of running timers (leak checks).
  static int32_t WindowCount();
  static int32_t TimerCount();
};
