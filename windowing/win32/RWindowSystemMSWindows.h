#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/RLock.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "windowing/win32/RWindowSystem.h"

class RWin32DC;

// Private window messages.
constexpr UINT RMessageEndModal = 1024;
constexpr UINT RMessageWake = 1025;
constexpr UINT RMessageInvalidate = 1026;
constexpr UINT RMessageShow = 1027;
constexpr UINT RMessageHide = 1028;

// A native window's record, kept in its control's tags under 'W3WD'; itself a drawer on the
// window's back buffer.
class RMSWindowsWindowDescriptor : public RDrawerToRBitmap
{
public:
  RMSWindowsWindowDescriptor() : RDrawerToRBitmap(nullptr, true) {}

  RBitmap backBuffer;
  RWin32DC* systemDC = nullptr;
  HWND hwnd = nullptr;
  HWND nativeParent = nullptr;
  RRectangle savedRectangle{0, 0, -1, -1};
  bool maximized = false;
  // A close request (WM_CLOSE) came while the window ran modally: its loop ends with its result
  // unchanged, even when another loop took the end message meant for it.
  bool closeRequested = false;
};

// The window system over Win32. Its thread is the GUI thread, the one that called Init.
class RWindowSystemMSWindows : public RWindowSystem
{
public:
  // Marks the GUI thread as inside a loop or a native call that may dispatch messages
  // (counting), or checks that no other thread is (check mode: throws "MessageLoopCounter
  // not available.").
  class MessageLoopCounter
  {
  public:
    MessageLoopCounter(RWindowSystemMSWindows* system, bool check);
    ~MessageLoopCounter();
    MessageLoopCounter(const MessageLoopCounter&) = delete;
    MessageLoopCounter& operator=(const MessageLoopCounter&) = delete;

  private:
    RWindowSystemMSWindows* system;
    bool check;
  };

  RWindowSystemMSWindows();
  // Unregisters the window class; windows that still exist are not destroyed.
  ~RWindowSystemMSWindows() override;

  int32_t GetFeatures() override;
  RWindowSystemInfo GetInfo() override;
  void Init(RWindows* owner) override;
  RRectangle GetWorkArea(const RPoint2D* point) override;
  RPoint2D GetLargestWindowSize() override;
  void SetOptions(bool mouse, bool keyboard) override;
  void CreateWindow(RControl* window, const RString& title, bool taskbar, RPoint2D position, RPoint2D size,
                    bool flag) override;
  void DestroyWindow(RControl* window) override;
  void PrepareWindow(RControl* window) override;
  void SetParent(RControl* window, RControl* owner, bool apply) override;
  void SetNativeParent(RControl* window, HWND parent) override;
  HWND GetNativeHandle(RControl* window) override;
  int64_t Reserved(int64_t argument) override;
  bool IsVisible(RControl* window) override;
  void SetTitle(RControl* window) override;
  void SetPosition(RControl* window, RPoint2D position) override;
  void SetSize(RControl* window, RPoint2D size) override;
  void SetRectangle(RControl* window, const RRectangle& rectangle) override;
  void SetRegion(RControl* window, RAlphaMask& mask) override;
  RRectangle GetRectangle(RControl* window) override;
  void Maximize(RControl* window) override;
  void Restore(RControl* window) override;
  void Minimize(RControl* window) override;
  bool IsMaximized(RControl* window) override;
  bool IsMinimized(RControl* window) override;
  void Show(RControl* window) override;
  void Hide(RControl* window) override;
  void Activate(RControl* window) override;
  RControl* GetForegroundControl() override;
  int32_t ProcessMessages(RControl* control) override;
  int32_t ProcessMessagesUntil(RControl* control, std::chrono::steady_clock::time_point until) override;
  void RunModal(RControl* window) override;
  void EndModal(RControl* window, int32_t result) override;
  void Run() override;
  void Quit() override;
  void Wake() override;
  // Runs the posted events, each drain what was queued when it began; what they post comes in
  // further drains while no input waits, else after a wake, behind the input and paints
  // waiting. [GUI thread]
  void DrainPostedEvents();
  void DrawScreenFrame(RControl* control, int32_t x, int32_t y, int32_t width, int32_t height, bool flag) override;
  void Invalidate(RControl* control, const RECT& area, bool immediate) override;
  void UpdateWindow(RControl* control) override;
  RDrawer* GetWindowDrawer(RControl* window) override;
  bool CaptureWindowBitmap(RControl* window, RBitmap& bitmap) override;
  void SetCapture(RControl* window, bool capture) override;
  void SetCursor(RControl* control, RCursor* cursor, int32_t kind) override;
  RPoint2D GetCursorPosition() override;
  RPoint2D GetCursorPositionInWindow(RControl* window) override;
  bool SetCursorPosition(RControl* window, RPoint2D point) override;
  void TrackMouseLeave(RControl* window, bool track) override;
  uint8_t GetInputState() override;
  void SetTimer(RControl* control, int32_t interval) override;

  // The window procedure's steps. [GUI thread]
  int32_t HandleMouseMessage(WPARAM wParam, LPARAM lParam, RControl* control, int32_t type, int32_t wheelDelta,
                             bool fromCursor, bool press);
  void PaintWindow(RControl* control, const RECT& update, RWin32DC& target);
  // Whether the last press of the button (0 left, 1 right, 2 middle) was dropped by the hide
  // guard: a double click the display pairs with it is then a first press. [GUI thread]
  bool IsPressDropped(int32_t button) const { return (droppedPresses >> button) & 1; }

  static RMSWindowsWindowDescriptor* GetDescriptor(const RControl* control);
  const RString& GetClassName() const { return className; }
  bool IsGuiThread() const;
  // Number of open counting scopes. [any thread]
  int32_t GetLoopCount();
  uint8_t GetOptions() const { return options.load(); }
  RLock& GetPaintLock() { return paintLock; }

private:
  RWindows* windows = nullptr;
  uint8_t droppedPresses = 0;  // a bit per button [GUI thread]
  std::atomic<uint32_t> guiThread{0};
  std::atomic<uint8_t> options{0};
  HINSTANCE instance = nullptr;
  RString className;
  int32_t loopCount = 0;    // guarded by loopLock
  uint32_t loopThread = 0;  // guarded by loopLock
  RLock loopLock;
  RLock paintLock;
  std::atomic<HWND> wakeWindow{nullptr};  // a live window for Wake, read by any thread
};

// The window procedure of every window of the window system.
LRESULT RWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
