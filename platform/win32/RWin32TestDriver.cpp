// Input injection and the test interface of the window server.

#include "platform/win32/RWin32TestDriver.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32Server.h"

namespace {

WPARAM MouseKeys(const RWin32Server& s) {
  WPARAM w = 0;
  if (s.keys[VK_LBUTTON]) w |= MK_LBUTTON;
  if (s.keys[VK_RBUTTON]) w |= MK_RBUTTON;
  if (s.keys[VK_MBUTTON]) w |= MK_MBUTTON;
  if (s.keys[VK_SHIFT]) w |= MK_SHIFT;
  if (s.keys[VK_CONTROL]) w |= MK_CONTROL;
  return w;
}

void Queue(RWin32Server& s, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return;
  RWin32ServerQueue* q = s.FindQueue(w->thread);
  if (!q) return;
  const MSG m{hwnd, message, wParam, lParam, static_cast<DWORD>(s.Now()), s.cursor, 0};
  // Pending moves to the same window are merged, as the system does.
  if (message == WM_MOUSEMOVE && !q->input.empty() && q->input.back().message == WM_MOUSEMOVE &&
      q->input.back().hwnd == hwnd)
    q->input.back() = m;
  else
    q->input.push_back(m);
  q->wake.notify_all();
}

// The window that mouse input at the cursor goes to, or null.
RWin32ServerWindow* MouseTarget(RWin32Server& s) {
  RWin32ServerWindow* w = s.FindWindow(s.capture ? s.capture : s.WindowAt(s.cursor));
  if (!w || (w->style & WS_DISABLED)) return nullptr;
  return w;
}

LPARAM ClientPoint(RWin32Server& s, const RWin32ServerWindow& w) {
  const POINT o = s.ScreenOrigin(w);
  return MAKELPARAM(s.cursor.x - o.x, s.cursor.y - o.y);
}

void MouseMoved(RWin32Server& s) {
  const HWND under = s.WindowAt(s.cursor);
  for (auto& [id, q] : s.queues)
    if (q->tracked && q->tracked != under) {
      q->posted.push_back({q->tracked, WM_MOUSELEAVE, 0, 0, static_cast<DWORD>(s.Now()), s.cursor, 0});
      q->tracked = nullptr;
      q->wake.notify_all();
    }
  if (RWin32ServerWindow* w = MouseTarget(s)) Queue(s, w->hwnd, WM_MOUSEMOVE, MouseKeys(s), ClientPoint(s, *w));
}

// Puts the cursor at (x, y), with the move reported when it changes.
void MoveCursor(RWin32Server& s, int32_t x, int32_t y) {
  if (s.cursor.x == x && s.cursor.y == y) return;
  s.cursor = {x, y};
  MouseMoved(s);
}

void SetKey(RWin32Server& s, int32_t vk, bool down) {
  if (vk < 0 || vk > 255) return;
  s.keys[vk] = down;
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) s.keys[VK_SHIFT] = s.keys[VK_LSHIFT] || s.keys[VK_RSHIFT];
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) s.keys[VK_CONTROL] = s.keys[VK_LCONTROL] || s.keys[VK_RCONTROL];
  if (vk == VK_LMENU || vk == VK_RMENU) s.keys[VK_MENU] = s.keys[VK_LMENU] || s.keys[VK_RMENU];
}

const int32_t kButtonKeys[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
const UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
const UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
const UINT kDouble[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};

int32_t Metric(RWin32Server& s, int32_t index, int32_t fallback) {
  auto it = s.metrics.find(index);
  return it == s.metrics.end() ? fallback : it->second;
}

RWin32TestDriver::Image ToImage(const RWin32ServerPixels& p) {
  RWin32TestDriver::Image image;
  image.width = p.width;
  image.height = p.height;
  image.pixels.resize(static_cast<size_t>(p.width) * p.height);
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) image.pixels[static_cast<size_t>(y) * p.width + x] = p.Read(x, y);
  return image;
}

}  // namespace

BOOL SetCursorPos(int32_t x, int32_t y) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  MoveCursor(s, x, y);
  return TRUE;
}

void RWin32TestDriver::Reset() {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.ResetLocked();
}

void RWin32TestDriver::SetVirtualClock(DWORD startMs) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  const uint64_t now = s.Now();
  s.virtualClock = true;
  s.virtualNow = startMs;
  // Timers keep their remaining time.
  for (auto& t : s.timers) t.due = t.due > now ? startMs + (t.due - now) : startMs;
  s.WakeAll();
}

void RWin32TestDriver::AdvanceClock(DWORD ms) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.virtualClock) return;
  s.virtualNow += ms;
  s.WakeAll();
}

void RWin32TestDriver::UseRealClock() {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.virtualClock = false;
  s.WakeAll();
}

void RWin32TestDriver::MoveMouse(int32_t x, int32_t y) { SetCursorPos(x, y); }

void RWin32TestDriver::PressButton(Button button, int32_t x, int32_t y) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  MoveCursor(s, x, y);
  s.keys[kButtonKeys[button]] = true;
  RWin32ServerWindow* w = MouseTarget(s);
  if (!w) return;
  const uint64_t now = s.Now();
  auto& last = s.lastClick;
  const bool isDouble = (w->cls.style & CS_DBLCLKS) && last.hwnd == w->hwnd && last.button == kDown[button] &&
                        now - last.time <= GetDoubleClickTime() &&
                        std::abs(x - last.pt.x) <= Metric(s, SM_CXDOUBLECLK, 4) / 2 &&
                        std::abs(y - last.pt.y) <= Metric(s, SM_CYDOUBLECLK, 4) / 2;
  if (isDouble) last = {};
  else last = {w->hwnd, kDown[button], now, {x, y}};
  Queue(s, w->hwnd, isDouble ? kDouble[button] : kDown[button], MouseKeys(s), ClientPoint(s, *w));
}

void RWin32TestDriver::ReleaseButton(Button button, int32_t x, int32_t y) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  MoveCursor(s, x, y);
  s.keys[kButtonKeys[button]] = false;
  if (RWin32ServerWindow* w = MouseTarget(s)) Queue(s, w->hwnd, kUp[button], MouseKeys(s), ClientPoint(s, *w));
}

void RWin32TestDriver::Click(Button button, int32_t x, int32_t y) {
  PressButton(button, x, y);
  ReleaseButton(button, x, y);
}

void RWin32TestDriver::Wheel(int32_t delta, int32_t x, int32_t y) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  MoveCursor(s, x, y);
  const HWND target = s.focus ? s.focus : s.WindowAt(s.cursor);
  Queue(s, target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int32_t>(MouseKeys(s)), delta), MAKELPARAM(x, y));
}

namespace {

void SendKey(int32_t vk, bool down) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  const bool wasDown = vk >= 0 && vk < 256 && s.keys[vk];
  SetKey(s, vk, down);
  const HWND target = s.focus ? s.focus : s.foreground;
  const bool alt = s.keys[VK_MENU] || (!down && (vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU));
  const bool system = (alt && !s.keys[VK_CONTROL]) || vk == VK_F10;
  LPARAM l = 1 | (static_cast<LPARAM>(vk & 0xFF) << 16);
  if (alt) l |= LPARAM{1} << 29;
  if (wasDown || !down) l |= LPARAM{1} << 30;
  if (!down) l |= LPARAM{1} << 31;
  const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  Queue(s, target, message, static_cast<WPARAM>(vk), l);
}

}  // namespace

void RWin32TestDriver::KeyDown(int32_t vk) { SendKey(vk, true); }
void RWin32TestDriver::KeyUp(int32_t vk) { SendKey(vk, false); }

void RWin32TestDriver::TypeCharacter(char16_t character) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  Queue(s, s.focus ? s.focus : s.foreground, WM_CHAR, character, 1);
}

void RWin32TestDriver::SetKeyState(int32_t vk, bool down) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  SetKey(s, vk, down);
}

HWND RWin32TestDriver::DropFiles(int32_t x, int32_t y, const std::vector<std::u16string>& files) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(s.WindowAt({x, y}));
  while (w && !(w->exStyle & WS_EX_ACCEPTFILES)) w = w->parent ? s.FindWindow(w->parent) : nullptr;
  if (!w) return nullptr;
  const uintptr_t drop = s.NewHandle();
  s.drops[drop] = files;
  const POINT o = s.ScreenOrigin(*w);
  s.dropPoints[drop] = {x - o.x, y - o.y};
  RWin32ServerQueue* q = s.FindQueue(w->thread);
  if (!q) return nullptr;
  q->posted.push_back({w->hwnd, WM_DROPFILES, drop, 0, static_cast<DWORD>(s.Now()), {x, y}, 0});
  q->wake.notify_all();
  return w->hwnd;
}

void RWin32TestDriver::SetMonitors(const std::vector<Monitor>& monitors) {
  if (monitors.empty()) return;
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.monitors = monitors;
}

void RWin32TestDriver::SetSystemMetric(int32_t index, int32_t value) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.metrics[index] = value;
}

void RWin32TestDriver::QueueMessageBoxAnswer(int32_t answer) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.messageBoxAnswers.push_back(answer);
}

std::vector<RWin32TestDriver::MessageBoxRecord> RWin32TestDriver::MessageBoxes() {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.messageBoxes;
}

void RWin32TestDriver::LockClipboard(bool locked) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.clipboardLocked = locked;
}

RWin32TestDriver::Image RWin32TestDriver::ReadWindow(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  return w && w->surface ? ToImage(*w->surface) : Image{};
}

uint32_t RWin32TestDriver::ReadWindowPixel(HWND hwnd, int32_t x, int32_t y) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w || !w->surface || x < 0 || y < 0 || x >= w->surface->width || y >= w->surface->height) return 0;
  return w->surface->Read(x, y);
}

RWin32TestDriver::Image RWin32TestDriver::ReadBitmap(HBITMAP bitmap) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerGdiObject* o = s.FindObject(bitmap, RWin32ServerGdiObject::Bitmap);
  return o ? ToImage(*o->pixels) : Image{};
}

bool RWin32TestDriver::ReadIcon(HICON icon, IconImage& image) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerIcon* i = s.FindIcon(icon);
  if (!i) return false;
  image = {i->width, i->height, i->hotspotX, i->hotspotY, i->isIcon, i->color, i->mask};
  return true;
}

int32_t RWin32TestDriver::WindowCount() {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<int32_t>(s.windows.size());
}

int32_t RWin32TestDriver::TimerCount() {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<int32_t>(s.timers.size());
}

int32_t RWin32TestDriver::GdiObjectCount() {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  int32_t n = static_cast<int32_t>(s.dcs.size());
  for (auto& [key, o] : s.objects)
    if (!o->stock) ++n;
  return n;
}
