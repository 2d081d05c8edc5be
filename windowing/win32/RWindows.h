#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/RList.h"
#include "foundation/RLock.h"
#include "foundation/RObject.h"
#include "foundation/RThread.h"
#include "windowing/control/RControl.h"

class RStyle;
class RWindowSystem;
class RWindows;
class RWindowsModule;

// The process-wide root of the user interface: the window system, the default style, the
// window list, the forced cursor, the hide guard and the force-execute-events thread.
class RWindows : public RObject
{
public:
  // Wakes the GUI thread within 10 ms of a request so that queued events run.
  class RForceExecuteEventsThread : public RThread
  {
  public:
    // [own thread]
    int32_t Thread() override;

    RWindows* windows = nullptr;  // set before the thread starts
    std::atomic<bool> forceFlag{false};  // set by any thread, taken by this one
  };

  RWindows(RWindowsModule* module, RStyle* style, RWindowSystem* windowSystem);
  // Stops the thread (without waiting while the library unloads), then deletes the default
  // style and the window system. The windows belong to their creators.
  ~RWindows() override;
  RWindows(const RWindows&) = delete;
  RWindows& operator=(const RWindows&) = delete;

  // The global object, or null. [any thread]
  static RWindows* Get();
  // Makes the global object unless one exists; the module then owns it and deletes it. The
  // style and the window system pass to it.
  static void CreateWindows(RWindowsModule* module, RStyle* style, RWindowSystem* windowSystem);

  void SetWindowSystem(RWindowSystem* value);
  // [any thread]
  RWindowSystem* GetWindowSystem() const { return windowSystem.load(); }
  RStyle* GetDefaultStyle() const { return defaultStyle; }
  // [any thread]
  void ForceExecuteEvents();
  // The hide guard: mouse input waits 100 ms after a window was hidden.
  void StartHideGuard();
  bool IsHideGuardOver();
  bool ContainsWindow(const RControl* control) const;
  // Every window whose style is the given one (null: the default style; a window without a
  // style of its own uses the default) measures itself anew at its next refresh and redraws.
  // Nothing happens without a style. [GUI thread]
  static void InvalidateWindowsOfStyle(RStyle* style);
  void SetForcedCursor(int32_t kind);
  void ClearForcedCursor() { SetForcedCursor(-1); }
  int32_t GetForcedCursor() const { return forcedCursor; }
  // Tells window systems apart, also one made where a deleted one stood.
  uint64_t GetSerial() const { return serial; }

  RWindowsModule* module;
  RList<RControl*> windowList;
  // Shows the help window for a control (mode 0: F1); set by the layer that has one.
  void (*showHelpWindow)(int32_t mode, RControl* control) = nullptr;
  // Asks a yes/no question (3 "Yes", 4 "No"); set by the layer that has the question window,
  // else a native message box asks.
  int32_t (*askQuestion)(RControl* owner, const RString& text, const RString& title) = nullptr;
  RForceExecuteEventsThread forceThread;

private:
  friend class RForceExecuteEventsThread;

  const uint64_t serial;
  RStyle* defaultStyle = nullptr;
  // Read by the force thread: swapped under wakeLock, which the thread holds while it wakes.
  std::atomic<RWindowSystem*> windowSystem{nullptr};
  RLock wakeLock;
  int32_t forcedCursor = -1;
  bool hideGuardSet = false;
  uint32_t hideGuardTime = 0;
};

// A top-level window: every window class becomes one through InitWindow in its constructor.
class RWindow : public RControl
{
public:
  explicit RWindow(const RString& name) : RControl(nullptr, name) {}
  // A window of 1 x 1 at (0, 0) until it is laid out and placed.
  RWindow(RControl* ownerWindow, const RString& name, const RString& title, bool taskbar) : RControl(nullptr, name)
  {
    InitWindow(ownerWindow, title, taskbar, RPoint2D{0, 0}, RPoint2D{1, 1});
  }

  // Tree lock, style, size scaled by the style, the hidden native window, window list.
  void InitWindow(RControl* ownerControl, const RString& title, bool taskbar, RPoint2D position, RPoint2D size,
                  bool flag = false);
  // The same for a control of another class that becomes a top-level window (a popup menu).
  static void InitAsWindow(RControl& control, RControl* ownerControl, const RString& title, bool taskbar,
                           RPoint2D position, RPoint2D size, bool flag = false);

private:
  static void CreateNativeWindow(RControl& control, const RString& title, bool taskbar, RPoint2D position,
                                 RPoint2D size, RControl* ownerControl, bool flag);
};

// A message box for when no window can be used.
void ShowWarningMessage(const RString& text);
