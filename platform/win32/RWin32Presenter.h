#pragma once
// The window server's view of a display. Headless by default (no presenter);
// a presenter for a real display registers here and is told when a window is
// shown, moved, repainted or destroyed. Calls come without the server's lock,
// on the thread that caused them.

#include <string>
#include <vector>

#include "platform/win32/RWin32Types.h"

class RWin32Presenter {
public:
  virtual ~RWin32Presenter() = default;
  virtual void WindowShown(HWND hwnd, bool visible) = 0;
  // screenRect: the window's new rectangle in screen coordinates.
  virtual void WindowMoved(HWND hwnd, const RECT& screenRect) = 0;
  // area: client coordinates; pixels: the window's surface, top-down BGRA rows of width pixels.
  virtual void WindowUpdated(HWND hwnd, const RECT& area, const uint32_t* pixels, int32_t width, int32_t height) = 0;
  // The same for a surface that lies in a memory file (see MapsMemoryFiles): memoryFile is its
  // descriptor, lent for the call, which a display may map instead of being sent the pixels.
  virtual void WindowUpdatedInFile(HWND hwnd, const RECT& area, const uint32_t* pixels, int32_t width, int32_t height,
                                   int /*memoryFile*/) {
    WindowUpdated(hwnd, area, pixels, width, height);
  }
  // Whether windows made while it is registered keep their surfaces in memory files; asked
  // when it registers.
  virtual bool MapsMemoryFiles() const { return false; }
  virtual void WindowDestroyed(HWND hwnd) = 0;
  virtual void WindowTitled(HWND, const std::u16string&) {}
  // cursor: the one SetCursor chose, null for none.
  virtual void CursorChanged(HCURSOR) {}
  virtual void CaptureChanged(HWND) {}
  // focus: the window with the keyboard focus; active: the foreground top-level window.
  virtual void FocusChanged(HWND, HWND) {}
  // SetWindowRgn gave the window a shape or took it away (RWin32DescribeWindow tells which).
  virtual void WindowShaped(HWND) {}
  // The program closed the clipboard after changing it; text: its text, empty for none.
  virtual void ClipboardChanged(const std::u16string&) {}
  // The clipboard is being opened: true with the display's clipboard text when
  // another program holds it, which then replaces the server's.
  virtual bool ClipboardText(std::u16string&) { return false; }
  // Whether the display's clipboard, held by another program, offers text: 1 or 0; -1 when
  // the server's own clipboard stands.
  virtual int32_t ClipboardOffersText() { return -1; }
};

// What a top-level window is to a display's window manager: an ordinary window (a dialog
// while it belongs to a host's editor), or a pop-up the display places without it.
enum class RWin32WindowRole : uint8_t { Normal, PopupMenu, DropDownMenu, ToolTip };

// What a presenter needs to know of a window to place it.
struct RWin32PresentedWindow {
  HWND parent = nullptr;
  HWND owner = nullptr;
  uint64_t foreign = 0;  // the display's own window id for a foreign-window proxy
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT screenRect{};
  RECT clientRect{};  // in the parent's client coordinates, screen for top-level windows
  std::u16string title;
  bool visible = false;
  bool hasShape = false;
  std::vector<RECT> shape;  // window coordinates, with hasShape
  RWin32WindowRole role = RWin32WindowRole::Normal;
  uint32_t background = 0;  // BGRA: what the window shows where it has not painted yet
};

// [any thread] Sets or removes (null) the presenter; it is not owned.
void RWin32SetPresenter(RWin32Presenter* presenter);

// [any thread] False for an unknown window.
bool RWin32DescribeWindow(HWND hwnd, RWin32PresentedWindow& out);

// [GUI thread] Tells the presenter what the window is; set before it is shown. False for an
// unknown window.
bool RWin32SetWindowRole(HWND hwnd, RWin32WindowRole role);

// [GUI thread] The window a presenter places a top-level window by and makes it transient for,
// where the window has no owner of its own (owner: null for none); the server itself does not
// treat it as owned (it is neither hidden nor destroyed with it). False for an unknown window.
bool RWin32SetPresentedOwner(HWND hwnd, HWND owner);

// [GUI thread] The colour (BGRA) the window shows where it has not painted: a window that
// has not painted yet takes it at once, a growing one in its new parts. False for an
// unknown window.
bool RWin32SetWindowBackground(HWND hwnd, uint32_t bgra);

// [GUI thread] A visible top-level window standing for a window of another program
// (a host's editor window), at screenRect: children may be parented to it. It paints
// nothing and is gone with DestroyWindow. The presenter hears of it as of any window.
HWND RWin32RegisterForeignWindow(uint64_t nativeId, const RECT& screenRect);
