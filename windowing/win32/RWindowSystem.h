#pragma once

#include <chrono>

#include <cstdint>

#include "foundation/RObject.h"
#include "foundation/RRectangle.h"
#include "foundation/RString.h"
#include "platform/win32/RWin32Types.h"
#include "windowing/control/RControl.h"

class RAlphaMask;
class RBitmap;
class RCursor;
class RDrawer;
class RWindows;

struct RWindowSystemInfo
{
  int32_t number = 0;
  RString name;
  RString text;
};

// The boundary between the control tree and a native windowing platform: every operation
// on a native window, every message or modal loop, the cursor, the capture and the timers.
// [GUI thread] unless noted.
class RWindowSystem : public RObject
{
public:
  // Bits of GetFeatures.
  static constexpr int32_t ReportsMouseLeave = 1;
  static constexpr int32_t MovesLive = 2;

  virtual int32_t GetFeatures() = 0;
  virtual RWindowSystemInfo GetInfo() = 0;
  virtual void Init(RWindows* windows) = 0;
  virtual RRectangle GetWorkArea(const RPoint2D* point) = 0;
  // The largest size a window takes, whatever its content asks.
  virtual RPoint2D GetLargestWindowSize() { return RPoint2D{RControl::MaxWindowExtent, RControl::MaxWindowExtent}; }
  virtual void SetOptions(bool mouse, bool keyboard) = 0;
  virtual void CreateWindow(RControl* window, const RString& title, bool taskbar, RPoint2D position, RPoint2D size,
                            bool flag) = 0;
  virtual void DestroyWindow(RControl* window) = 0;
  virtual void PrepareWindow(RControl* window) = 0;
  virtual void SetParent(RControl* window, RControl* owner, bool apply) = 0;
  virtual void SetNativeParent(RControl* window, HWND parent) = 0;
  virtual HWND GetNativeHandle(RControl* window) = 0;
  virtual int64_t Reserved(int64_t argument) = 0;
  virtual bool IsVisible(RControl* window) = 0;
  virtual void SetTitle(RControl* window) = 0;
  virtual void SetPosition(RControl* window, RPoint2D position) = 0;
  virtual void SetSize(RControl* window, RPoint2D size) = 0;
  virtual void SetRectangle(RControl* window, const RRectangle& rectangle) = 0;
  virtual void SetRegion(RControl* window, RAlphaMask& mask) = 0;
  virtual RRectangle GetRectangle(RControl* window) = 0;
  virtual void Maximize(RControl* window) = 0;
  virtual void Restore(RControl* window) = 0;
  virtual void Minimize(RControl* window) = 0;
  virtual bool IsMaximized(RControl* window) = 0;
  virtual bool IsMinimized(RControl* window) = 0;
  // [any thread]: off the GUI thread the show is posted.
  virtual void Show(RControl* window) = 0;
  virtual void Hide(RControl* window) = 0;
  virtual void Activate(RControl* window) = 0;
  virtual RControl* GetForegroundControl() = 0;
  virtual int32_t ProcessMessages(RControl* control) = 0;
  // Runs the window's modal loop until it ends. On a fiber (a host's call into a plug-in's
  // editor) the loop suspends the fiber whenever no message waits, so that the host's loop
  // turns; the host's next call goes on with it.
  virtual void RunModal(RControl* window) = 0;
  virtual void EndModal(RControl* window, int32_t result) = 0;
  virtual void Run() = 0;
  virtual void Quit() = 0;
  // [any thread]
  virtual void Wake() = 0;
  virtual void DrawScreenFrame(RControl* control, int32_t x, int32_t y, int32_t width, int32_t height, bool flag) = 0;
  // [any thread] when not immediate: the invalidation is posted.
  virtual void Invalidate(RControl* control, const RECT& area, bool immediate) = 0;
  virtual void UpdateWindow(RControl* control) = 0;
  virtual RDrawer* GetWindowDrawer(RControl* window) = 0;
  virtual bool CaptureWindowBitmap(RControl* window, RBitmap& bitmap) = 0;
  virtual void SetCapture(RControl* window, bool capture) = 0;
  virtual void SetCursor(RControl* control, RCursor* cursor, int32_t kind) = 0;
  virtual RPoint2D GetCursorPosition() = 0;
  virtual RPoint2D GetCursorPositionInWindow(RControl* window) = 0;
  virtual bool SetCursorPosition(RControl* window, RPoint2D point) = 0;
  virtual void TrackMouseLeave(RControl* window, bool track) = 0;
  virtual uint8_t GetInputState() = 0;
  virtual void SetTimer(RControl* control, int32_t interval) = 0;
  // ProcessMessages that takes no further message once the time given has passed, after the
  // first: what is left waits for the next call.
  virtual int32_t ProcessMessagesUntil(RControl* control, std::chrono::steady_clock::time_point until)
  {
    (void)until;
    return ProcessMessages(control);
  }
};
