#pragma once
// The Win32 calls of the in-process window server (user32, gdi32, msimg32,
// shell32, comctl32, winmm and the few kernel32 services they need).
//
// Windows have no non-client frame: the client area is the whole window.
// Top-level windows are placed in screen coordinates, children in their
// parent's client coordinates. Each window's surface is memory (32-bit BGRA,
// top-down); a presenter (RWin32Presenter.h) may show it on a real display.
// Message retrieval follows Win32: sent messages, posted messages, input,
// WM_QUIT, then WM_PAINT and WM_TIMER made when the queue is read.
// GDI drawing writes opaque pixels (alpha 255); BitBlt and StretchBlt copy
// all four bytes; AlphaBlend blends premultiplied source pixels.
// Mouse input is client input only (no WM_NCHITTEST, WM_SETCURSOR or
// WM_MOUSEACTIVATE); a press on an inactive window activates it when the
// press is read from the queue. A destroyed or hidden window loses
// activation without WM_ACTIVATE; a destroyed one loses focus and capture
// without messages. DeleteObject also deletes a memory DC.
// Every call is thread-safe; window procedures run on the window's thread.

#include "platform/win32/RWin32Types.h"

// kernel32
DWORD GetCurrentThreadId();
DWORD GetLastError();
void SetLastError(DWORD code);
HMODULE GetModuleHandleW(LPCWSTR name);
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
void* GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
SIZE_T GlobalSize(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);

// winmm: the millisecond tick, from the server's clock.
DWORD timeGetTime();

// Window classes and windows.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
int32_t GetClassNameW(HWND hwnd, LPWSTR buffer, int32_t maxCount);
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int32_t x, int32_t y,
                     int32_t width, int32_t height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int32_t index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int32_t index, LONG_PTR value);
LONG GetWindowLongW(HWND hwnd, int32_t index);
LONG SetWindowLongW(HWND hwnd, int32_t index, LONG value);
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetParent(HWND hwnd);
HWND GetAncestor(HWND hwnd, UINT kind);
BOOL IsChild(HWND parent, HWND hwnd);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
BOOL ShowWindow(HWND hwnd, int32_t command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
HWND WindowFromPoint(POINT point);
BOOL SetWindowTextW(HWND hwnd, LPCWSTR text);
int32_t GetWindowTextW(HWND hwnd, LPWSTR buffer, int32_t maxCount);
int32_t GetWindowTextLengthW(HWND hwnd);
int32_t SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
int32_t GetWindowRgn(HWND hwnd, HRGN region);

// Painting.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
int32_t GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd);  // null: the whole screen
int32_t ReleaseDC(HWND hwnd, HDC hdc);

// Messages.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL WaitMessage();
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int32_t exitCode);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);

// Timers.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// Capture, focus and activation.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND hwnd);
HWND GetFocus();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL _TrackMouseEvent(TRACKMOUSEEVENT* track);
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// Cursor, keyboard state, monitors, metrics, message boxes.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int32_t x, int32_t y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
HICON CreateIconIndirect(const ICONINFO* info);
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);
SHORT GetAsyncKeyState(int32_t key);
SHORT GetKeyState(int32_t key);
UINT GetDoubleClickTime();
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);
BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* pvParam, UINT winIni);
int32_t GetSystemMetrics(int32_t index);
int32_t MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// Clipboard.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE memory);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT RegisterClipboardFormatW(LPCWSTR name);
int32_t GetClipboardFormatNameW(UINT format, LPWSTR buffer, int32_t maxCount);

// shell32: dropped files and file icons.
void DragAcceptFiles(HWND hwnd, BOOL accept);
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT count);
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);
ULONG_PTR SHGetFileInfoW(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT infoSize, UINT flags);

// GDI: device contexts and objects.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
HGDIOBJ GetStockObject(int32_t index);
int32_t GetObjectW(HGDIOBJ object, int32_t size, void* buffer);
int32_t GetDeviceCaps(HDC hdc, int32_t index);
HPEN CreatePen(int32_t style, int32_t width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HBITMAP CreateCompatibleBitmap(HDC hdc, int32_t width, int32_t height);
HBITMAP CreateBitmap(int32_t width, int32_t height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// This server's own: a DIB section whose bits are the window's surface itself, so that a back
// buffer drawn there and blitted to the window at the same place copies nothing; null unless
// the surface is width x height. The window's next surface (after a resize) is another one.
HBITMAP RWin32CreateSurfaceSection(HWND hwnd, int32_t width, int32_t height, void** bits);
// Whether the bitmap's bits are the window's surface now.
bool RWin32IsSurfaceSection(HWND hwnd, HBITMAP bitmap);
int32_t GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);

// GDI: regions and clipping.
HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t CombineRgn(HRGN destination, HRGN source1, HRGN source2, int32_t mode);
int32_t OffsetRgn(HRGN region, int32_t dx, int32_t dy);
int32_t GetRgnBox(HRGN region, RECT* rect);
BOOL PtInRegion(HRGN region, int32_t x, int32_t y);
BOOL EqualRgn(HRGN region1, HRGN region2);
int32_t SelectClipRgn(HDC hdc, HRGN region);
int32_t GetClipBox(HDC hdc, RECT* rect);

// GDI: drawing.
COLORREF SetPixel(HDC hdc, int32_t x, int32_t y, COLORREF color);
COLORREF GetPixel(HDC hdc, int32_t x, int32_t y);
BOOL MoveToEx(HDC hdc, int32_t x, int32_t y, POINT* previous);
BOOL LineTo(HDC hdc, int32_t x, int32_t y);
BOOL Polyline(HDC hdc, const POINT* points, int32_t count);
BOOL Polygon(HDC hdc, const POINT* points, int32_t count);
BOOL Rectangle(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom);
BOOL RoundRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height);
BOOL Ellipse(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
BOOL DrawFocusRect(HDC hdc, const RECT* rect);
BOOL BitBlt(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sx, int32_t sy,
            DWORD rop);
int32_t SetStretchBltMode(HDC hdc, int32_t mode);
BOOL StretchBlt(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sx, int32_t sy,
                int32_t sourceWidth, int32_t sourceHeight, DWORD rop);
BOOL AlphaBlend(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sx,
                int32_t sy, int32_t sourceWidth, int32_t sourceHeight, BLENDFUNCTION blend);
