// The window server: threads and queues, the clock, windows, messages,
// timers, focus, capture, activation, monitors and message boxes.

#include "platform/win32/RWin32Server.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "platform/win32/RWin32.h"

namespace {

// Ids step by 4: the first thread to ask gets 0x1000, the next 0x1004. The counter is atomic
// because a thread draws its id without holding the server's lock.
std::atomic<DWORD> gNextThread{0x1000};
// Kept per thread, so Send and the API functions can set it with or without the server's lock, and
// one thread's failure does not overwrite another's code.
thread_local DWORD tLastError = 0;

// The calling thread's identity, built when the thread first uses it. Its destructor runs as the
// thread ends and takes the thread's queue out of the server.
struct ThreadRecord {
  DWORD id = gNextThread.fetch_add(4);
  // Set by OwnQueue. While it is false the destructor returns at once, so a thread that never had
  // a queue neither takes the lock nor brings the server into being on its way out.
  bool hasQueue = false;
  ~ThreadRecord();
};
thread_local ThreadRecord tThread;

// The steady clock does not jump when the system time is set, but its starting point is arbitrary.
// Now() therefore subtracts the value taken when the server was made.
uint64_t SteadyMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

template <typename T>
T AsHandle(uintptr_t value) {
  return reinterpret_cast<T>(value);
}
// The number behind a handle: the key of the window map, the way FindClass tells an atom from a
// string pointer, and the way GetMonitorInfoW gets back to a monitor index.
uintptr_t Key(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }

// A range of 0 to 0 means no filter, as in GetMessage; otherwise both ends belong to the range.
// Retrieve also asks it about WM_QUIT, WM_PAINT and WM_TIMER before it makes those messages up.
bool InRange(UINT message, UINT low, UINT high) { return (low == 0 && high == 0) || (message >= low && message <= high); }

// Double clicks count as presses, since a double click arrives in place of the second button-down
// message. Retrieve uses this to activate the window that was pressed.
bool IsButtonDown(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
         m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
}

// Does nothing when the window is not in the list, so callers need not check first.
void RemoveFrom(std::vector<HWND>& list, HWND hwnd) { list.erase(std::remove(list.begin(), list.end(), hwnd), list.end()); }

}  // namespace

// Senders blocked in Send on this thread would wait for ever once it is gone, so their messages
// are marked done before the queue goes. The queue leaves the map before it is deleted, which
// keeps WakeAll from touching it; WakeAll then lets the senders see the mark. Later sends to
// windows of this thread find no queue and return 0.
ThreadRecord::~ThreadRecord() {
  if (!hasQueue) return;
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.queues.find(id);
  if (it == s.queues.end()) return;
  RWin32ServerQueue* queue = it->second;
  for (RWin32ServerSent* sent : queue->sent) sent->done = true;
  s.queues.erase(it);
  delete queue;
  s.WakeAll();
}

// Folds A to Z only and leaves other characters alone. Class names are stored and looked up
// through it, so both sides have to use it: "MyClass" and "MYCLASS" meet at the key "myclass".
std::u16string RWin32ServerLower(const std::u16string& text) {
  std::u16string out = text;
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

// Building a string from a null pointer is undefined, so null becomes the empty string here.
std::u16string RWin32ServerText(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

// ---------------------------------------------------------------------------
// Server state

RWin32Server& RWin32Server::Get() {
  // Built once, on the first call, which the language makes safe against several threads arriving
  // together. The server is not deleted, so a thread that ends while the program exits can still
  // lock its mutex in ~ThreadRecord.
  static RWin32Server* server = [] {
    auto* s = new RWin32Server();
    s->realStart = SteadyMs();
    // One monitor of 1920 x 1080 whose work area ends 40 pixels above its bottom. Entry 0 is the
    // primary monitor and is read without a check in several functions, so the list must not
    // become empty.
    s->monitors.push_back({{0, 0, 1920, 1080}, {0, 0, 1920, 1040}});
    RWin32ServerMakeStock(*s);
    return s;
  }();
  return *server;
}

DWORD RWin32Server::ThreadId() { return tThread.id; }

// Null for an unknown handle. The pointer holds only while the lock is held without a break: Send
// lets go of the lock while a window procedure runs, and that procedure may destroy the window.
// This is why callers look the window up again after each Send.
RWin32ServerWindow* RWin32Server::FindWindow(HWND hwnd) {
  auto it = windows.find(Key(hwnd));
  return it == windows.end() ? nullptr : it->second.get();
}

RWin32ServerQueue* RWin32Server::FindQueue(DWORD thread) {
  auto it = queues.find(thread);
  return it == queues.end() ? nullptr : it->second;
}

// Makes the calling thread's queue on first need; the lock must be held. The queue lies on the
// heap, so the reference stays good while other threads add or remove theirs. Setting hasQueue is
// what makes ~ThreadRecord delete it later.
RWin32ServerQueue& RWin32Server::OwnQueue() {
  const DWORD id = ThreadId();
  if (RWin32ServerQueue* q = FindQueue(id)) return *q;
  auto* q = new RWin32ServerQueue();
  q->thread = id;
  queues[id] = q;
  tThread.hasQueue = true;
  return *q;
}

// Milliseconds since the server was made, or the virtual time when that clock is on. Message times
// keep the low 32 bits, which wrap after about 49.7 days.
uint64_t RWin32Server::Now() { return virtualClock ? virtualNow : SteadyMs() - realStart; }

// Each rectangle is relative to the parent's corner, so the corners are added up to the top: a
// child at (10, 20) in a window at (100, 50) starts at (110, 70). A parent that no longer exists
// ends the sum.
POINT RWin32Server::ScreenOrigin(const RWin32ServerWindow& window) {
  POINT p{window.rect.left, window.rect.top};
  for (HWND up = window.parent; up;) {
    RWin32ServerWindow* parent = FindWindow(up);
    if (!parent) break;
    p.x += parent->rect.left;
    p.y += parent->rect.top;
    up = parent->parent;
  }
  return p;
}

RECT RWin32Server::ScreenRect(const RWin32ServerWindow& window) {
  const POINT p = ScreenOrigin(window);
  return {p.x, p.y, p.x + window.Width(), p.y + window.Height()};
}

// A window shows only if it and each of its ancestors are marked visible. Being minimized is not
// looked at here; Retrieve and UpdateWindow test that themselves.
bool RWin32Server::IsVisible(const RWin32ServerWindow& window) {
  for (const RWin32ServerWindow* w = &window; w; w = w->parent ? FindWindow(w->parent) : nullptr)
    if (!w->visible) return false;
  return true;
}

// Climbs parents, not owners: an owned pop-up is its own top-level window. Null for an unknown
// handle.
HWND RWin32Server::TopLevel(HWND hwnd) {
  RWin32ServerWindow* w = FindWindow(hwnd);
  while (w && w->parent) {
    RWin32ServerWindow* up = FindWindow(w->parent);
    if (!up) break;
    w = up;
  }
  return w ? w->hwnd : nullptr;
}

// Walks the top-level windows from front to back and takes the first one hit, then goes down into
// its children as far as one of them is hit. A child is tried only after its parent, so the part
// of a child that sticks out of its parent cannot be found.
HWND RWin32Server::WindowAt(POINT screen) {
  auto hit = [&](RWin32ServerWindow& w, POINT origin) {
    const int32_t x = screen.x - origin.x, y = screen.y - origin.y;
    // The right and bottom edges are outside: a window 10 wide at x = 100 is hit from 100 to 109.
    // Windows with a shape are also tested against it, in window coordinates.
    if (x < 0 || y < 0 || x >= w.Width() || y >= w.Height()) return false;
    return !w.hasShape || w.shape.Contains(x, y);
  };
  for (HWND top : topLevels) {
    RWin32ServerWindow* w = FindWindow(top);
    if (!w || !w->visible || w->iconic || !hit(*w, POINT{w->rect.left, w->rect.top})) continue;
    for (bool descended = true; descended;) {
      descended = false;
      for (HWND c : w->children) {
        RWin32ServerWindow* child = FindWindow(c);
        if (child && child->visible && hit(*child, ScreenOrigin(*child))) {
          w = child;
          descended = true;
          // w now names the child, so the loop over the former window's children has to end here;
          // the outer loop starts afresh with the child's own.
          break;
        }
      }
    }
    return w->hwnd;
  }
  return nullptr;
}

// Adds to what the window still has to paint. No message is queued: Retrieve makes up a WM_PAINT
// while the update region is not empty, so many calls in a row lead to one paint. An area wholly
// outside the window changes nothing and wakes nobody.
void RWin32Server::Invalidate(RWin32ServerWindow& window, const RWin32ServerRegion& area, bool eraseToo) {
  RWin32ServerRegion clipped = area.Intersect({0, 0, window.Width(), window.Height()});
  if (clipped.IsEmpty()) return;
  window.update.CombineWith(clipped, RGN_OR);
  // Once asked for, erasing stays pending; a later call without it does not take the request back.
  window.erase = window.erase || eraseToo;
  Notify(window.thread);
}

// Waiters check their condition again after waking, so waking too many threads costs time but does
// no harm.
void RWin32Server::WakeAll() {
  for (auto& [id, q] : queues) q->wake.notify_all();
}

void RWin32Server::Notify(DWORD thread) {
  if (RWin32ServerQueue* q = FindQueue(thread)) q->wake.notify_all();
}

// Calls the window's procedure and returns its result. The lock must be held on entry and is held
// again on return, but not while the procedure runs, so anything read from the server before the
// call may be out of date after it. A window of this thread is called directly; for another
// thread's window the message goes into that thread's queue and this thread waits for the answer.
LRESULT RWin32Server::Send(std::unique_lock<std::mutex>& lock, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  RWin32ServerWindow* w = FindWindow(hwnd);
  if (!w) {
    tLastError = ERROR_INVALID_WINDOW_HANDLE;
    return 0;
  }
  if (w->thread == ThreadId()) {
    // Copied while the lock is held, because the window may be changed or destroyed as soon as the
    // lock is released.
    WNDPROC proc = w->proc;
    if (!proc) return 0;
    lock.unlock();
    LRESULT result = 0;
    try {
      result = proc(hwnd, message, wParam, lParam);
    } catch (...) {
      // Callers count on holding the lock, also while an exception passes through them, so it is
      // taken again before the exception goes on.
      lock.lock();
      throw;
    }
    lock.lock();
    return result;
  }
  // A thread without a queue cannot answer, for example one that has ended. Waiting for it would
  // hang, so the result is 0.
  RWin32ServerQueue* target = FindQueue(w->thread);
  if (!target) return 0;
  // Lies on this thread's stack while the target's queue points at it, so this function must not
  // return before done is set. ProcessSent sets it, as do the end of the target thread and
  // ResetLocked.
  RWin32ServerSent sent;
  sent.msg = {hwnd, message, wParam, lParam, static_cast<DWORD>(Now()), cursor, 0};
  sent.sender = ThreadId();
  target->sent.push_back(&sent);
  target->wake.notify_all();
  // The sender needs a queue before it waits: ProcessSent wakes it through Notify, which does
  // nothing for a thread without one. The lock has been held since the message was queued, so the
  // answer cannot have come already.
  RWin32ServerQueue& own = OwnQueue();
  while (!sent.done) {
    // While it waits, the thread still serves messages sent to itself. Otherwise two threads would
    // block each other when A sends to B and B's procedure sends back to A before it returns.
    if (!own.sent.empty()) {
      ProcessSent(lock);
      continue;
    }
    own.wake.wait(lock);
  }
  return sent.result;
}

// Runs the messages other threads have sent to this one, in order of arrival, until none is left.
// The lock is released around each procedure, as in Send.
void RWin32Server::ProcessSent(std::unique_lock<std::mutex>& lock) {
  RWin32ServerQueue& own = OwnQueue();
  while (!own.sent.empty()) {
    RWin32ServerSent* sent = own.sent.front();
    // Taken off before the procedure runs. The procedure may itself call Send, which comes back
    // here while it waits, and the message would otherwise run twice.
    own.sent.pop_front();
    RWin32ServerWindow* w = FindWindow(sent->msg.hwnd);
    WNDPROC proc = w ? w->proc : nullptr;
    LRESULT result = 0;
    if (proc) {
      lock.unlock();
      // An exception ends here and the answer is then 0. It belongs to this thread and could not
      // reach the sender, which would wait for ever if done were not set.
      try {
        result = proc(sent->msg.hwnd, sent->msg.message, sent->msg.wParam, sent->msg.lParam);
      } catch (...) {
      }
      lock.lock();
    }
    sent->result = result;
    // The sender can notice this only once it gets the lock, so its stack object is still there
    // when the next line reads the sender from it.
    sent->done = true;
    Notify(sent->sender);
  }
}

// The numbers are the cases of the switch in FlushNotices, where 7 is the default case. Notices
// are queued under the lock, often in the middle of a change, and delivered by FlushNotices at the
// end of the API call. Only the shown flag and the updated area travel with a notice; the rest is
// read at delivery.
void RWin32Server::NoticeShown(HWND hwnd, bool visible) { notices.push_back({0, hwnd, visible, {}}); }
void RWin32Server::NoticeMoved(HWND hwnd) { notices.push_back({1, hwnd, false, {}}); }
void RWin32Server::NoticeUpdated(HWND hwnd, const RECT& area) { notices.push_back({2, hwnd, false, area}); }
void RWin32Server::NoticeDestroyed(HWND hwnd) { notices.push_back({3, hwnd, false, {}}); }
void RWin32Server::NoticeTitled(HWND hwnd) { notices.push_back({4, hwnd, false, {}}); }
void RWin32Server::NoticeCursor() { notices.push_back({5, nullptr, false, {}}); }
void RWin32Server::NoticeCapture() { notices.push_back({6, nullptr, false, {}}); }
void RWin32Server::NoticeFocus() { notices.push_back({7, nullptr, false, {}}); }
void RWin32Server::NoticeShaped(HWND hwnd) { notices.push_back({8, hwnd, false, {}}); }

// Delivers the queued notices in order, each with the lock released, so that the presenter may
// call back into the server. With no presenter registered they are dropped.
void RWin32Server::FlushNotices(std::unique_lock<std::mutex>& lock) {
  if (!presenter) {
    notices.clear();
    return;
  }
  while (!notices.empty()) {
    Notice n = notices.front();
    // Removed before the lock is released: a callback may reach FlushNotices again, and each
    // notice is to be delivered once.
    notices.erase(notices.begin());
    RWin32Presenter* p = presenter;
    // The window may be gone by now. DestroyWindow erases it before it flushes, so a destroyed
    // window is known to the presenter by its handle alone.
    RWin32ServerWindow* w = FindWindow(n.hwnd);
    RECT screenRect = w ? ScreenRect(*w) : RECT{};
    // This copy shares ownership, so the pixels stay alive during the callback even if another
    // thread resizes or destroys the window meanwhile.
    std::shared_ptr<RWin32ServerPixels> surface = w ? w->surface : nullptr;
    const std::u16string title = w && n.kind == 4 ? w->title : std::u16string();
    const HWND focused = focus, active = foreground, captured = capture;
    const HCURSOR chosen = currentCursor;
    lock.unlock();
    switch (n.kind) {
      case 0: p->WindowShown(n.hwnd, n.visible); break;
      case 1: p->WindowMoved(n.hwnd, screenRect); break;
      case 2:
        // Only the part the surface has pixels for.
        n.rect.left = std::max<LONG>(n.rect.left, 0);
        n.rect.top = std::max<LONG>(n.rect.top, 0);
        // A notice can be older than the last resize: an area of 300 x 200 from the corner is cut
        // to 200 x 100 when the surface now has that size.
        n.rect.right = std::min<LONG>(n.rect.right, surface ? surface->width : 0);
        n.rect.bottom = std::min<LONG>(n.rect.bottom, surface ? surface->height : 0);
        // A descriptor of 0 or more means the pixels lie in a memory file, which the display may
        // map. Other surfaces are handed over as plain pixels.
        if (surface && surface->memory.File() >= 0)
          p->WindowUpdatedInFile(n.hwnd, n.rect, reinterpret_cast<const uint32_t*>(surface->memory.data()),
                                 surface->width, surface->height, surface->memory.File());
        else if (surface)
          p->WindowUpdated(n.hwnd, n.rect, reinterpret_cast<const uint32_t*>(surface->memory.data()), surface->width,
                           surface->height);
        break;
      case 3: p->WindowDestroyed(n.hwnd); break;
      case 4: p->WindowTitled(n.hwnd, title); break;
      case 5: p->CursorChanged(chosen); break;
      case 6: p->CaptureChanged(captured); break;
      case 8: p->WindowShaped(n.hwnd); break;
      default: p->FocusChanged(focused, active); break;
    }
    lock.lock();
  }
}

// Puts the server back to its starting state; the caller holds the lock. The queues themselves
// stay, as their threads hold references to them and know them by hasQueue; only their contents
// go. The presenter stays registered but hears nothing of the windows that vanish, since the
// pending notices are dropped as well.
void RWin32Server::ResetLocked() {
  windows.clear();
  classes.clear();
  topLevels.clear();
  timers.clear();
  for (auto& [id, q] : queues) {
    q->posted.clear();
    q->input.clear();
    // Each entry is on the stack of a thread blocked in Send. It must be marked before the list is
    // cleared, or that thread would not get out of its wait; WakeAll at the end lets it look.
    for (RWin32ServerSent* sent : q->sent) sent->done = true;
    q->sent.clear();
    q->quit = false;
    q->tracked = nullptr;
  }
  focus = foreground = capture = nullptr;
  virtualClock = false;
  virtualNow = 0;
  cursor = {0, 0};
  currentCursor = nullptr;
  std::fill(std::begin(keys), std::end(keys), false);
  lastClick = {};
  sizing = {};
  monitors.assign(1, {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}});
  metrics.clear();
  messageBoxAnswers.clear();
  messageBoxes.clear();
  objects.clear();
  recentObjects.fill({});
  dcs.clear();
  icons.clear();
  globals.clear();
  drops.clear();
  dropPoints.clear();
  screen.reset();
  systemCursors.clear();
  clipboardThread = 0;
  clipboardOpen = false;
  clipboardLocked = false;
  clipboardChanged = false;
  clipboard.clear();
  formatIds.clear();
  formatNames.clear();
  nextFormat = 0xC000;
  notices.clear();
  RWin32ServerMakeStock(*this);
  WakeAll();
}

void RWin32SetPresenter(RWin32Presenter* presenter) {
  // Asked before the lock is taken: the mutex is not recursive, so a presenter that called the
  // server from here would block itself.
  const bool inFiles = presenter && presenter->MapsMemoryFiles();
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.presenter = presenter;
  s.surfacesInFiles = inFiles;
  if (!inFiles) return;
  // The windows that exist already move their surfaces into memory files too.
  for (auto& [key, w] : s.windows) {
    const std::shared_ptr<RWin32ServerPixels> old = w->surface;
    // Surfaces already in a file and empty ones stay as they are.
    if (!old || old->memory.File() >= 0 || old->width <= 0 || old->height <= 0) continue;
    auto moved = RWin32ServerPixels::MakeSurface(old->width, old->height, true);
    // Where no memory file can be had, the window keeps its old surface, and FlushNotices goes on
    // sending its pixels the plain way.
    if (!moved || moved->memory.File() < 0) continue;
    // The two surfaces have the same width and height, so the block is copied whole instead of row
    // by row.
    std::memcpy(moved->memory.data(), old->memory.data(), moved->memory.size());
    w->surface = moved;
  }
}

namespace {
// Runs use(server, window) under the server's lock; false for an unknown window.
template <class Use>
bool WithWindow(HWND hwnd, Use use) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return false;
  // Runs with the lock held, so it must not call the public functions that take the lock
  // themselves; they would block on the mutex.
  use(s, *w);
  return true;
}
}  // namespace

bool RWin32DescribeWindow(HWND hwnd, RWin32PresentedWindow& out) {
  return WithWindow(hwnd, [&out](RWin32Server& s, const RWin32ServerWindow& w) {
    out.parent = w.parent;
    // A real owner comes first. The one set by RWin32SetPresentedOwner counts only for a window
    // without an owner.
    out.owner = w.owner ? w.owner : w.presentedOwner;
    out.foreign = w.foreign;
    out.style = w.style;
    out.exStyle = w.exStyle;
    out.screenRect = s.ScreenRect(w);
    out.clientRect = w.rect;
    out.title = w.title;
    out.visible = w.visible;
    out.hasShape = w.hasShape;
    out.shape = w.hasShape ? w.shape.Rects() : std::vector<RECT>();
    out.role = w.role;
    out.background = w.background;
  });
}

bool RWin32SetWindowRole(HWND hwnd, RWin32WindowRole role) {
  return WithWindow(hwnd, [role](RWin32Server&, RWin32ServerWindow& w) { w.role = role; });
}

bool RWin32SetPresentedOwner(HWND hwnd, HWND owner) {
  return WithWindow(hwnd, [hwnd, owner](RWin32Server& s, RWin32ServerWindow& w) {
    // An unknown owner, or the window itself, is stored as none, and the call still returns true:
    // its result speaks of hwnd alone.
    w.presentedOwner = owner && owner != hwnd && s.FindWindow(owner) ? owner : nullptr;
  });
}

bool RWin32SetWindowBackground(HWND hwnd, uint32_t bgra) {
  return WithWindow(hwnd, [bgra](RWin32Server&, RWin32ServerWindow& w) {
    w.background = bgra;
    // Pixels that were painted are left alone. ApplyRect uses the same colour for the parts a
    // growing window gains, unless the colour is 0.
    if (!w.painted && w.surface) w.surface->Fill(bgra);
  });
}

// ---------------------------------------------------------------------------
// kernel32 and winmm

DWORD GetCurrentThreadId() { return RWin32Server::ThreadId(); }
DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD code) { tLastError = code; }

// The same handle for each name, null included. It is a mark to compare and pass on, not an
// address to read from.
HMODULE GetModuleHandleW(LPCWSTR) { return AsHandle<HMODULE>(0x400000); }

DWORD timeGetTime() {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Wraps after about 49.7 days; unsigned differences between two readings stay right across the
  // wrap.
  return static_cast<DWORD>(s.Now());
}

// ---------------------------------------------------------------------------
// Classes

namespace {

// A name below 0x10000 is not a string but an atom from RegisterClassExW, and reading it as a
// pointer would crash. Atoms are found by a walk over the classes, strings through the lower-case
// key.
RWin32ServerClass* FindClass(RWin32Server& s, LPCWSTR name) {
  if (!name) return nullptr;
  if (Key(name) < 0x10000) {
    for (auto& [key, cls] : s.classes)
      if (cls.atom == static_cast<ATOM>(Key(name))) return &cls;
    return nullptr;
  }
  auto it = s.classes.find(RWin32ServerLower(name));
  return it == s.classes.end() ? nullptr : &it->second;
}

}  // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEXW) || !wc->lpszClassName || !wc->lpfnWndProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Gives the registering thread its queue, so that other threads can post to it from now on.
  s.OwnQueue();
  // Case does not count: with "Knob" registered, "KNOB" is refused.
  if (FindClass(s, wc->lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  RWin32ServerClass cls;
  cls.name = wc->lpszClassName;
  cls.style = wc->style;
  cls.proc = wc->lpfnWndProc;
  cls.instance = wc->hInstance;
  cls.background = wc->hbrBackground;
  cls.cursor = wc->hCursor;
  // A negative count would become a huge size when CreateWindowExW allocates the extra bytes.
  cls.windowExtra = std::max(0, wc->cbWndExtra);
  cls.atom = s.nextAtom++;
  const ATOM atom = cls.atom;
  // The key is in lower case, while cls.name keeps its spelling for GetClassNameW.
  s.classes[RWin32ServerLower(cls.name)] = std::move(cls);
  return atom;
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerClass* cls = FindClass(s, className);
  if (!cls) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // The key is made from the class's own name because className may have been an atom. Windows of
  // the class carry on, since each holds a copy of it.
  s.classes.erase(RWin32ServerLower(cls->name));
  return TRUE;
}

int32_t GetClassNameW(HWND hwnd, LPWSTR buffer, int32_t maxCount) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w || !buffer || maxCount <= 0) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // One place is kept for the closing zero: "Button" into a buffer of 4 gives "But" and returns 3.
  const int32_t n = std::min<int32_t>(maxCount - 1, static_cast<int32_t>(w->cls.name.size()));
  std::copy_n(w->cls.name.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

// ---------------------------------------------------------------------------
// Activation, focus and capture (entered and left with the lock held)

namespace {

// Moves a window to the front of its siblings; both lists run from front to back. An ordinary
// top-level window goes behind the leading topmost ones: with T topmost, bringing B forward turns
// T, A, B into T, B, A. A child or a topmost window goes to the very front.
void BringToFront(RWin32Server& s, HWND hwnd) {
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return;
  std::vector<HWND>* list = nullptr;
  if (w->parent) {
    RWin32ServerWindow* p = s.FindWindow(w->parent);
    if (!p) return;
    list = &p->children;
  } else {
    list = &s.topLevels;
  }
  RemoveFrom(*list, hwnd);
  size_t at = 0;
  if (!w->parent && !(w->exStyle & WS_EX_TOPMOST))
    while (at < list->size()) {
      RWin32ServerWindow* o = s.FindWindow((*list)[at]);
      if (!o || !(o->exStyle & WS_EX_TOPMOST)) break;
      ++at;
    }
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), hwnd);
}

// Makes top the foreground window, or none for null. The state changes before the messages go out,
// so handlers that ask see the new window, and a handler that activates the same window again
// returns at the first line. Both messages may run any code, so the caller's window pointers are
// stale afterwards.
void Activate(RWin32Server& s, std::unique_lock<std::mutex>& lock, HWND top) {
  if (s.foreground == top) return;
  HWND old = s.foreground;
  s.foreground = top;
  s.NoticeFocus();
  if (top) BringToFront(s, top);
  if (old && s.FindWindow(old))
    s.Send(lock, old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(top));
  RWin32ServerWindow* w = s.FindWindow(top);
  // The old window's handler may have activated something else or destroyed top; then this message
  // would be wrong and is not sent. The high word tells that the window is minimized, in which
  // case DefWindowProcW leaves the focus alone.
  if (w && s.foreground == top)
    s.Send(lock, top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, w->iconic ? 1 : 0), reinterpret_cast<LPARAM>(old));
}

// Moves the keyboard focus, or removes it for null, and returns the window that had it. A window
// inside an inactive top-level window brings that one to the foreground first.
HWND ChangeFocus(RWin32Server& s, std::unique_lock<std::mutex>& lock, HWND hwnd) {
  if (hwnd) {
    RWin32ServerWindow* w = s.FindWindow(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (s.focus == hwnd) return hwnd;
    const HWND top = s.TopLevel(hwnd);
    if (s.foreground != top) Activate(s, lock, top);
    // Activation ran window procedures, which may have destroyed the window that was to get the
    // focus.
    if (!s.FindWindow(hwnd)) return nullptr;
  }
  // Read only now, because activation can move the focus. For a child C of an inactive window W,
  // DefWindowProcW answers WM_ACTIVATE by focusing W; old is then W, which gets WM_KILLFOCUS
  // before C gets WM_SETFOCUS.
  const HWND old = s.focus;
  if (old == hwnd) return old;
  s.focus = hwnd;
  s.NoticeFocus();
  if (old && s.FindWindow(old)) s.Send(lock, old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have moved the focus on; the window then no longer has it and is
  // not told that it does.
  if (hwnd && s.focus == hwnd && s.FindWindow(hwnd))
    s.Send(lock, hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

// A window counts as inside itself. Climbs from hwnd through the parents; an unknown hwnd gives
// false.
bool InSubtree(RWin32Server& s, HWND hwnd, HWND root) {
  for (RWin32ServerWindow* w = s.FindWindow(hwnd); w; w = w->parent ? s.FindWindow(w->parent) : nullptr)
    if (w->hwnd == root) return true;
  return false;
}

}  // namespace

HWND SetCapture(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (!s.FindWindow(hwnd)) return nullptr;
  const HWND old = s.capture;
  // Changed before the former holder is told, so its handler already sees the new window. Taking
  // the capture again with the same window sends nothing.
  s.capture = hwnd;
  if (old != hwnd) s.NoticeCapture();
  if (old && old != hwnd && s.FindWindow(old)) s.Send(lock, old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  s.FlushNotices(lock);
  return old;
}

BOOL ReleaseCapture() {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  const HWND old = s.capture;
  // Cleared before the message: a handler of WM_CAPTURECHANGED that calls ReleaseCapture finds no
  // capture and sends nothing, so the two do not call each other without end.
  s.capture = nullptr;
  if (old) s.NoticeCapture();
  if (old && s.FindWindow(old)) s.Send(lock, old, WM_CAPTURECHANGED, 0, 0);
  s.FlushNotices(lock);
  return TRUE;
}

HWND GetCapture() {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.capture;
}

HWND SetFocus(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  const HWND old = ChangeFocus(s, lock, hwnd);
  s.FlushNotices(lock);
  return old;
}

HWND GetFocus() {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.focus;
}

BOOL SetForegroundWindow(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  // A child stands for the top-level window it lies in, which is the one activated.
  const HWND top = s.TopLevel(hwnd);
  if (!top) return FALSE;
  Activate(s, lock, top);
  s.FlushNotices(lock);
  return TRUE;
}

HWND GetForegroundWindow() {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.foreground;
}

HWND SetActiveWindow(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  const HWND old = s.foreground;
  const HWND top = s.TopLevel(hwnd);
  if (!top) return nullptr;
  Activate(s, lock, top);
  s.FlushNotices(lock);
  return old;
}

// The server keeps one foreground window for all threads, and the active window is that same one.
HWND GetActiveWindow() { return GetForegroundWindow(); }

// Asks for a WM_MOUSELEAVE. A queue tracks one window at a time, so a new request replaces the
// former one.
BOOL _TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(track->hwndTrack);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RWin32ServerQueue* q = s.FindQueue(w->thread);
  // Leaving is the one event tracked here; other requests are accepted and have no effect.
  if (!q || !(track->dwFlags & TME_LEAVE)) return TRUE;
  if (track->dwFlags & TME_CANCEL) {
    if (q->tracked == w->hwnd) q->tracked = nullptr;
    return TRUE;
  }
  // The window found under the pointer must be this very one. When the pointer is over one of its
  // children, the window counts as left.
  if (s.WindowAt(s.cursor) == w->hwnd) {
    q->tracked = w->hwnd;
  } else {
    // Not under the pointer: the leave is reported at once.
    q->tracked = nullptr;
    q->posted.push_back({w->hwnd, WM_MOUSELEAVE, 0, 0, static_cast<DWORD>(s.Now()), s.cursor, 0});
    q->wake.notify_all();
  }
  return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) { return _TrackMouseEvent(track); }

// ---------------------------------------------------------------------------
// Windows

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int32_t x, int32_t y,
                     int32_t width, int32_t height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  // Registers the window first and then asks its procedure, with WM_NCCREATE and WM_CREATE,
  // whether it may exist. The checks before that report through the last error and leave nothing
  // behind.
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  RWin32ServerClass* cls = FindClass(s, className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if ((style & WS_CHILD) && !parent) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  if (parent && !s.FindWindow(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A default x decides y as well, and a default width decides the height; the values given for
  // those are then ignored. Children start at (0, 0), other windows at (100, 100).
  if (x == CW_USEDEFAULT) x = y = (style & WS_CHILD) ? 0 : 100;
  if (width == CW_USEDEFAULT) {
    width = 640;
    height = 480;
  }
  auto window = std::make_unique<RWin32ServerWindow>();
  RWin32ServerWindow& w = *window;
  w.hwnd = AsHandle<HWND>(s.NewHandle());
  // A copy, so that the window outlives UnregisterClassW. The procedure is held a second time in
  // w.proc, where SetWindowLongPtrW can replace it for this window alone.
  w.cls = *cls;
  w.proc = cls->proc;
  // Visible, minimized and maximized are kept as separate flags. GetWindowLongPtrW puts the three
  // bits back into the style it reports.
  w.style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w.exStyle = exStyle;
  w.rect = RWin32ServerWindowRect(x, y, width, height);
  w.title = RWin32ServerText(title);
  w.thread = RWin32Server::ThreadId();
  w.extra.assign(static_cast<size_t>(cls->windowExtra), 0);
  w.surface = RWin32ServerPixels::MakeSurface(w.Width(), w.Height(), s.surfacesInFiles);
  // If the pixels cannot be allocated, the window gets an empty surface instead of none, and
  // FlushNotices finds an area of zero size to report.
  if (!w.surface) w.surface = RWin32ServerPixels::Make(0, 0, 32, true);
  const HWND hwnd = w.hwnd;
  if (style & WS_CHILD) {
    w.parent = parent;
    // For a child the menu argument carries its id, not a menu.
    w.id = static_cast<LONG_PTR>(Key(menu));
    s.FindWindow(parent)->children.insert(s.FindWindow(parent)->children.begin(), hwnd);
  } else {
    // For any other window the parent argument means the owner. It is raised to its top-level
    // window, so owners are not children.
    w.owner = parent ? s.TopLevel(parent) : nullptr;
    s.topLevels.push_back(hwnd);
  }
  // Has to happen before the first message: Send and the functions a handler calls find windows
  // through this map. The reference w stays valid, as only the pointer to the window moves.
  s.windows[Key(hwnd)] = std::move(window);
  s.OwnQueue();
  if (!(style & WS_CHILD)) BringToFront(s, hwnd);

  // Title and class name are the caller's own pointers, good for the two messages below. The size
  // is the one asked for, before RWin32ServerWindowRect limits it.
  CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), title, className,
                   exStyle};
  // WM_NCCREATE refuses with 0 and WM_CREATE with -1; either one leads to DestroyWindow and a null
  // result. The lookup between them covers a handler that has destroyed the window already.
  const LRESULT ncCreate = s.Send(lock, hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs));
  if (s.FindWindow(hwnd) && ncCreate && s.Send(lock, hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) != -1) {
    // ShowWindow and DestroyWindow take the lock themselves, so it has to be released first.
    lock.unlock();
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
    return hwnd;
  }
  lock.unlock();
  DestroyWindow(hwnd);
  return nullptr;
}

HWND RWin32RegisterForeignWindow(uint64_t nativeId, const RECT& screenRect) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  auto window = std::make_unique<RWin32ServerWindow>();
  RWin32ServerWindow& w = *window;
  w.hwnd = AsHandle<HWND>(s.NewHandle());
  w.cls.name = u"RForeignWindow";
  w.cls.proc = DefWindowProcW;
  w.proc = DefWindowProcW;
  w.style = WS_POPUP;
  w.foreign = nativeId;
  w.rect = screenRect;
  w.thread = RWin32Server::ThreadId();
  w.visible = true;
  // The window is visible from the start and does not go through Show's first showing, so it is
  // marked as having had its size. The surface stays empty because the other program draws the
  // window.
  w.sizeSent = true;
  w.surface = RWin32ServerPixels::Make(0, 0, 32, true);
  const HWND hwnd = w.hwnd;
  s.windows[Key(hwnd)] = std::move(window);
  s.topLevels.push_back(hwnd);
  s.OwnQueue();
  s.NoticeShown(hwnd, true);
  s.FlushNotices(lock);
  return hwnd;
}

// Takes down the owned windows, then the window with all its descendants: mark them, clear the
// server's references, send the messages, drop what is queued, and erase. Works for windows of the
// calling thread only.
BOOL DestroyWindow(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  // The mark makes a second DestroyWindow from a WM_DESTROY handler fail instead of starting over.
  if (!w || w->destroying) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->thread != RWin32Server::ThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Owned windows go first.
  std::vector<HWND> owned;
  // Collected first, because each nested call changes the map being walked and needs the lock for
  // itself.
  for (auto& [key, o] : s.windows)
    if (o->owner == hwnd && !o->destroying) owned.push_back(o->hwnd);
  lock.unlock();
  for (HWND o : owned) DestroyWindow(o);
  lock.lock();
  // Destroying the owned windows ran their handlers, which may have destroyed this window too.
  w = s.FindWindow(hwnd);
  if (!w || w->destroying) return FALSE;

  std::vector<HWND> tree;  // pre-order
  std::vector<HWND> stack{hwnd};
  while (!stack.empty()) {
    HWND h = stack.back();
    stack.pop_back();
    RWin32ServerWindow* t = s.FindWindow(h);
    if (!t) continue;
    // The whole tree is marked before any message goes out. Children are stacked from back to
    // front so that the front one is taken first: W with children A and B, and C inside A, gives
    // W, A, C, B.
    t->destroying = true;
    tree.push_back(h);
    for (auto it = t->children.rbegin(); it != t->children.rend(); ++it) stack.push_back(*it);
  }
  const bool wasVisible = w->visible;
  w->visible = false;
  // A destroyed window loses activation, focus and capture without messages.
  for (HWND h : tree) {
    if (s.foreground == h) s.foreground = nullptr;
    if (s.focus == h) s.focus = nullptr;
    if (s.capture == h) s.capture = nullptr;
    for (auto& [id, q] : s.queues)
      if (q->tracked == h) q->tracked = nullptr;
  }
  if (wasVisible) s.NoticeShown(hwnd, false);
  // Parents hear WM_DESTROY before their children, so in the example the order is W, A, C, B.
  // WM_NCDESTROY goes the other way, B, C, A, W, and is the last message a window gets.
  for (HWND h : tree) s.Send(lock, h, WM_DESTROY, 0, 0);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) s.Send(lock, *it, WM_NCDESTROY, 0, 0);

  for (HWND h : tree) {
    // Done after the messages, so that timers and posted messages the handlers added on the way
    // out go too. Otherwise they would name windows that no longer exist.
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const auto& t) { return t.hwnd == h; }),
                   s.timers.end());
    for (auto& [id, q] : s.queues) {
      auto drop = [&](std::deque<MSG>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [&](const MSG& m) { return m.hwnd == h; }), list.end());
      };
      drop(q->posted);
      drop(q->input);
    }
    if (s.lastClick.hwnd == h) s.lastClick.hwnd = nullptr;
  }
  // Only the root has to be unlinked; the lists that name its descendants belong to windows that
  // are erased with it.
  if (RWin32ServerWindow* top = s.FindWindow(hwnd)) {
    if (top->parent) {
      if (RWin32ServerWindow* p = s.FindWindow(top->parent)) RemoveFrom(p->children, hwnd);
    } else {
      RemoveFrom(s.topLevels, hwnd);
    }
  }
  // The windows that remain must not keep a handle to a destroyed owner. A presented owner may be
  // any window of the tree, so it is looked for in all of it.
  for (auto& [key, o] : s.windows) {
    if (o->owner == hwnd) o->owner = nullptr;
    if (o->presentedOwner && std::find(tree.begin(), tree.end(), o->presentedOwner) != tree.end())
      o->presentedOwner = nullptr;
  }
  // The presenter is told of the root alone, once the tree is out of the map.
  s.NoticeDestroyed(hwnd);
  for (HWND h : tree) s.windows.erase(Key(h));
  s.FlushNotices(lock);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.FindWindow(hwnd) ? TRUE : FALSE;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int32_t index) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->cls.instance);
    // The parent for a child, the owner for a top-level window, as in GetParent.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWL_STYLE:
      // The way through int32_t extends the sign: a style with its top bit set comes back as a
      // negative number, as the 32-bit LONG it stands for would.
      return static_cast<LONG_PTR>(static_cast<int32_t>(w->style | (w->visible ? WS_VISIBLE : 0) |
                                                        (w->iconic ? WS_MINIMIZE : 0) | (w->zoomed ? WS_MAXIMIZE : 0)));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<int32_t>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    default:
      // Positive indices are byte offsets into the window's extra bytes, and the whole value must
      // fit. With 16 extra bytes and 8-byte values, 8 is the last valid offset. An offset need not
      // be aligned, hence the memcpy.
      if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        LONG_PTR v;
        std::memcpy(&v, w->extra.data() + index, sizeof v);
        return v;
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int32_t index, LONG_PTR value) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      break;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      // WM_STYLECHANGING may change the new style; WM_STYLECHANGED reports the change.
      const bool isStyle = index == GWL_STYLE;
      const DWORD before = isStyle ? (w->style | (w->visible ? WS_VISIBLE : 0)) : w->exStyle;
      old = static_cast<LONG_PTR>(static_cast<int32_t>(before));
      // On this stack, with its address in the message: a handler of WM_STYLECHANGING may rewrite
      // styleNew, and what it leaves there is what is stored.
      STYLESTRUCT change{before, static_cast<DWORD>(value)};
      s.Send(lock, hwnd, WM_STYLECHANGING, static_cast<WPARAM>(static_cast<int64_t>(index)),
             reinterpret_cast<LPARAM>(&change));
      // The handler may have destroyed the window; the old style is still the answer then.
      w = s.FindWindow(hwnd);
      if (!w) return old;
      if (isStyle) {
        const DWORD style = change.styleNew;
        const bool visible = (style & WS_VISIBLE) != 0;
        // Changing the visible bit this way tells the presenter, but sends no WM_SHOWWINDOW and
        // asks for no repaint as Show does.
        if (visible != w->visible) s.NoticeShown(hwnd, visible);
        w->visible = visible;
        w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
      } else {
        w->exStyle = change.styleNew;
      }
      s.Send(lock, hwnd, WM_STYLECHANGED, static_cast<WPARAM>(static_cast<int64_t>(index)),
             reinterpret_cast<LPARAM>(&change));
      break;
    }
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      break;
    default:
      // The instance and the parent can be read but not set: their negative indices end up here
      // and give ERROR_INVALID_PARAMETER.
      if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
        std::memcpy(&old, w->extra.data() + index, sizeof old);
        std::memcpy(w->extra.data() + index, &value, sizeof value);
        break;
      }
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
  s.FlushNotices(lock);
  return old;
}

// Keeps the low 32 bits, which is enough for styles but not for a 64-bit pointer.
LONG GetWindowLongW(HWND hwnd, int32_t index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
LONG SetWindowLongW(HWND hwnd, int32_t index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

// Returns the former parent. That is null for a window that was top-level, so a null result does
// not by itself mean failure.
HWND SetParent(HWND hwnd, HWND newParent) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  // A window must not go under itself or its own descendant. The parents would then form a ring,
  // and the loops that climb them would not end.
  if (!w || (newParent && (!s.FindWindow(newParent) || InSubtree(s, newParent, hwnd)))) {
    SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  const HWND old = w->parent;
  if (old) {
    if (RWin32ServerWindow* p = s.FindWindow(old)) RemoveFrom(p->children, hwnd);
  } else {
    RemoveFrom(s.topLevels, hwnd);
  }
  w->parent = newParent;
  if (newParent) {
    auto& list = s.FindWindow(newParent)->children;
    list.insert(list.begin(), hwnd);
    // The foreground is a top-level window; once this one is a child, its new top-level window
    // takes the place.
    if (s.foreground == hwnd) s.foreground = s.TopLevel(newParent);
  } else {
    s.topLevels.push_back(hwnd);
    BringToFront(s, hwnd);
  }
  s.NoticeMoved(hwnd);
  return old;
}

HWND GetParent(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return nullptr;
  return w->parent ? w->parent : w->owner;
}

HWND GetAncestor(HWND hwnd, UINT kind) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return nullptr;
  if (kind == GA_PARENT) return w->parent;
  HWND root = s.TopLevel(hwnd);
  // Goes on from owner to owner: for a pop-up owned by a dialog that the main window owns, the
  // result is the main window.
  if (kind == GA_ROOTOWNER)
    for (RWin32ServerWindow* r = s.FindWindow(root); r && r->owner; r = s.FindWindow(r->owner)) root = s.TopLevel(r->owner);
  return root;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return parent != hwnd && InSubtree(s, hwnd, parent) ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return 0;
  if (processId) *processId = static_cast<DWORD>(getpid());
  return w->thread;
}

// Limits position and size to what the server handles and builds the rectangle. The arguments are
// 64 bits wide so that callers need not check first. A negative size becomes empty: (10, 20) with
// -5 x 30 gives {10, 20, 10, 50}.
RECT RWin32ServerWindowRect(int64_t x, int64_t y, int64_t width, int64_t height) {
  const int32_t left = static_cast<int32_t>(std::clamp<int64_t>(x, -RWin32MaxCoordinate, RWin32MaxCoordinate));
  const int32_t top = static_cast<int32_t>(std::clamp<int64_t>(y, -RWin32MaxCoordinate, RWin32MaxCoordinate));
  const int32_t w = static_cast<int32_t>(std::clamp<int64_t>(width, 0, RWin32MaxWindowSide));
  const int32_t h = static_cast<int32_t>(std::clamp<int64_t>(height, 0, RWin32MaxWindowSide));
  return {left, top, left + w, top + h};
}

namespace {

// Applies a new rectangle (parent coordinates); the lock is held throughout.
void ApplyRect(RWin32Server& s, RWin32ServerWindow& w, const RECT& rect, bool redraw) {
  const int32_t oldW = w.Width(), oldH = w.Height();
  w.rect = rect;
  const int32_t newW = w.Width(), newH = w.Height();
  // A mere move keeps the surface and the update region, as both are in window coordinates.
  if (newW == oldW && newH == oldH) return;
  auto surface = RWin32ServerPixels::MakeSurface(newW, newH, s.surfacesInFiles);
  if (!surface) surface = RWin32ServerPixels::Make(0, 0, 32, true);
  if (w.background != 0) surface->Fill(w.background);
  // Either surface may be the empty one a failed allocation left.
  if (w.surface && w.surface->width > 0 && surface->width > 0) {
    // The part both sizes share keeps its pixels, at 4 bytes each. What the window gained shows
    // the background until it is painted.
    const int32_t cw = std::min(w.surface->width, surface->width), ch = std::min(w.surface->height, surface->height);
    for (int32_t y = 0; y < ch; ++y) std::memcpy(surface->Row(y), w.surface->Row(y), static_cast<size_t>(cw) * 4);
  }
  w.surface = surface;
  // A window that shrank must not keep a region to paint outside itself.
  w.update = w.update.Intersect({0, 0, newW, newH});
  if (!redraw) return;
  const bool whole = ((w.cls.style & CS_HREDRAW) && newW != oldW) || ((w.cls.style & CS_VREDRAW) && newH != oldH);
  RWin32ServerRegion area = RWin32ServerRegion::FromRect(0, 0, newW, newH);
  // Without the redraw styles only the gained strip is painted: from 100 x 50 to 120 x 50 that is
  // x from 100 to 119. With CS_HREDRAW the change of width asks for the whole window.
  if (!whole) area = RWin32ServerRegion::Combine(area, RWin32ServerRegion::FromRect(0, 0, oldW, oldH), RGN_DIFF);
  s.Invalidate(w, area, true);
}

// Minimized comes first, because a window can be both: one minimized from the maximized state
// keeps zoomed set.
WPARAM SizeKind(const RWin32ServerWindow& w) {
  return w.iconic ? SIZE_MINIMIZED : w.zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

// Shows or hides one window and tells whether anything changed. WM_SHOWWINDOW goes out before the
// flag changes, so its handler still sees the old state.
bool Show(RWin32Server& s, std::unique_lock<std::mutex>& lock, HWND hwnd, bool visible) {
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w || w->visible == visible) return false;
  s.Send(lock, hwnd, WM_SHOWWINDOW, visible ? 1 : 0, 0);
  w = s.FindWindow(hwnd);
  if (!w) return false;
  w->visible = visible;
  s.NoticeShown(hwnd, visible);
  if (visible && !w->sizeSent) {
    // A window created hidden learns its size and place when it is first shown.
    w->sizeSent = true;
    s.Send(lock, hwnd, WM_SIZE, SizeKind(*w), MAKELPARAM(w->Width(), w->Height()));
    if ((w = s.FindWindow(hwnd)))
      s.Send(lock, hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left, w->rect.top));
    if (!(w = s.FindWindow(hwnd))) return true;
  }
  if (visible) {
    s.Invalidate(*w, RWin32ServerRegion::FromRect(0, 0, w->Width(), w->Height()), true);
  } else {
    if (s.foreground == hwnd) s.foreground = nullptr;
    // The focus must not stay in a hidden window. It is taken away without choosing another window
    // for it.
    if (s.focus && InSubtree(s, s.focus, hwnd)) ChangeFocus(s, lock, nullptr);
  }
  return true;
}

BOOL SetWindowPosLocked(RWin32Server& s, std::unique_lock<std::mutex>& lock, HWND hwnd, HWND after, int32_t x,
                        int32_t y, int32_t cx, int32_t cy, UINT flags) {
  if (!s.FindWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Handed to WM_WINDOWPOSCHANGING, whose handler may change it. Position and size are read back
  // from it; the flags and the place in the order are those of the call.
  WINDOWPOS pos{hwnd, after, x, y, std::max(0, cx), std::max(0, cy), flags};
  s.Send(lock, hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return FALSE;
  // Starts from the present rectangle, so whatever SWP_NOMOVE or SWP_NOSIZE excludes stays as it
  // is.
  int64_t left = w->rect.left, top = w->rect.top, width = w->Width(), height = w->Height();
  if (!(flags & SWP_NOMOVE)) {
    left = pos.x;
    top = pos.y;
  }
  if (!(flags & SWP_NOSIZE)) {
    width = pos.cx;
    height = pos.cy;
  }
  const RECT rect = RWin32ServerWindowRect(left, top, width, height);
  // Compared after the limits were applied: a request that they bring back to the present
  // rectangle counts as no change and sends no WM_MOVE or WM_SIZE.
  const bool moved = rect.left != w->rect.left || rect.top != w->rect.top;
  const bool sized = rect.right - rect.left != w->Width() || rect.bottom - rect.top != w->Height();
  ApplyRect(s, *w, rect, !(flags & SWP_NOREDRAW));
  if (moved || sized) s.NoticeMoved(hwnd);
  if (!(flags & SWP_NOZORDER)) {
    // The style bit has to change first, since BringToFront reads it to decide whether the window
    // goes before or behind the topmost ones.
    if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    if (after == HWND_BOTTOM && !w->parent) {
      RemoveFrom(s.topLevels, hwnd);
      s.topLevels.push_back(hwnd);
    } else {
      BringToFront(s, hwnd);
    }
  }
  if (flags & SWP_SHOWWINDOW) Show(s, lock, hwnd, true);
  if (flags & SWP_HIDEWINDOW) Show(s, lock, hwnd, false);
  w = s.FindWindow(hwnd);
  if (!w) return TRUE;
  if (!(flags & SWP_NOACTIVATE) && !w->parent && w->visible) Activate(s, lock, hwnd);
  w = s.FindWindow(hwnd);
  if (!w) return TRUE;
  // Reports where the window ended up, after handlers may have moved it again. DefWindowProcW
  // turns this message into WM_MOVE and WM_SIZE and leaves out the one whose flag is set below, so
  // a procedure that keeps the message to itself gets neither.
  WINDOWPOS done{hwnd, after, w->rect.left, w->rect.top, w->Width(), w->Height(), flags};
  if (!moved) done.flags |= 0x1000;  // no client move
  if (!sized) done.flags |= 0x0800;  // no client size
  s.Send(lock, hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
  return TRUE;
}

void ZoomTo(RWin32Server& s, std::unique_lock<std::mutex>& lock, HWND hwnd) {
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return;
  // Saved only on the way in. Maximizing a maximized window again would otherwise overwrite the
  // rectangle to go back to.
  if (!w->zoomed) w->restoreRect = w->rect;
  // Set before the window is resized, so that the WM_SIZE from the resize says SIZE_MAXIMIZED.
  w->zoomed = true;
  w->iconic = false;
  const RECT screenRect = s.ScreenRect(*w);
  // The monitor functions take the lock themselves.
  lock.unlock();
  MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
  GetMonitorInfoW(MonitorFromRect(&screenRect, MONITOR_DEFAULTTONEAREST), &info);
  lock.lock();
  const RECT& a = info.rcWork;
  SetWindowPosLocked(s, lock, hwnd, nullptr, a.left, a.top, a.right - a.left, a.bottom - a.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Returns whether the window was visible before, not whether the call worked. An unknown command
// also gives that answer and sets the last error.
BOOL ShowWindow(HWND hwnd, int32_t command) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  const BOOL wasVisible = w->visible ? TRUE : FALSE;
  // Read now because the commands below send messages, after which w may point to nothing.
  const bool child = w->parent != nullptr;
  bool activate = false;
  switch (command) {
    case SW_HIDE: Show(s, lock, hwnd, false); break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      if (w->iconic) {
        w->iconic = false;
        s.Send(lock, hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w->Width(), w->Height()));
      } else if (w->zoomed) {
        // Cleared before the move back, so SizeKind reports SIZE_RESTORED.
        w->zoomed = false;
        const RECT r = w->restoreRect;
        SetWindowPosLocked(s, lock, hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
      }
      Show(s, lock, hwnd, true);
      activate = true;
      break;
    case SW_SHOW:
      Show(s, lock, hwnd, true);
      activate = true;
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: Show(s, lock, hwnd, true); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      Show(s, lock, hwnd, true);
      if ((w = s.FindWindow(hwnd)) && !w->iconic) {
        // The rectangle and the pixels stay. This flag is what takes the window out of hit tests
        // and keeps WM_PAINT from it, and WM_SIZE carries a size of 0.
        w->iconic = true;
        if (s.foreground == hwnd) s.foreground = nullptr;
        if (s.focus && InSubtree(s, s.focus, hwnd)) ChangeFocus(s, lock, nullptr);
        s.Send(lock, hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      break;
    case SW_MAXIMIZE:
      Show(s, lock, hwnd, true);
      ZoomTo(s, lock, hwnd);
      activate = true;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return wasVisible;
  }
  w = s.FindWindow(hwnd);
  // Activation comes last, on a fresh lookup: the messages before may have destroyed, hidden or
  // minimized the window. Children are not activated.
  if (activate && w && !child && w->visible && !w->iconic) Activate(s, lock, hwnd);
  s.FlushNotices(lock);
  return wasVisible;
}

// Unlike the WS_VISIBLE bit, which is the window's own, this takes hidden ancestors into account.
BOOL IsWindowVisible(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  return w && s.IsVisible(*w) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  return w && w->iconic ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  return w && w->zoomed ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable) w->style &= ~WS_DISABLED;
  else w->style |= WS_DISABLED;
  // Sent only when the state changes, which is when the two are equal: enabling a disabled window
  // compares TRUE with TRUE, disabling an enabled one FALSE with FALSE.
  if (wasDisabled == (enable ? TRUE : FALSE)) s.Send(lock, hwnd, WM_ENABLE, enable ? 1 : 0, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy, UINT flags) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  const BOOL result = SetWindowPosLocked(s, lock, hwnd, insertAfter, x, y, cx, cy, flags);
  s.FlushNotices(lock);
  return result;
}

BOOL MoveWindow(HWND hwnd, int32_t x, int32_t y, int32_t width, int32_t height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = s.ScreenRect(*w);
  return TRUE;
}

// Windows have no frame of their own here, so the client area is the whole window moved to (0, 0),
// and ClientToScreen need only add the window's screen origin.
BOOL GetClientRect(HWND hwnd, RECT* rect) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = {0, 0, w->Width(), w->Height()};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w || !point) return FALSE;
  const POINT o = s.ScreenOrigin(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w || !point) return FALSE;
  const POINT o = s.ScreenOrigin(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

HWND WindowFromPoint(POINT point) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.WindowAt(point);
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (!s.FindWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // Goes through the window's procedure, which may handle the text its own way. DefWindowProcW is
  // what stores the title and tells the presenter.
  return s.Send(lock, hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int32_t GetWindowTextW(HWND hwnd, LPWSTR buffer, int32_t maxCount) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w || !buffer || maxCount <= 0) return 0;
  // Cut to leave room for the closing zero; the return value counts the characters without it.
  const int32_t n = std::min<int32_t>(maxCount - 1, static_cast<int32_t>(w->title.size()));
  std::copy_n(w->title.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

int32_t GetWindowTextLengthW(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  return w ? static_cast<int32_t>(w->title.size()) : 0;
}

// ---------------------------------------------------------------------------
// Update regions

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto one = [&](RWin32ServerWindow& w) {
    s.Invalidate(w, rect ? RWin32ServerRegion::FromRect(*rect) : RWin32ServerRegion::FromRect(0, 0, w.Width(), w.Height()),
                 erase != FALSE);
  };
  // Null means every window the server has, those of other threads included.
  if (!hwnd) {
    for (auto& [key, w] : s.windows) one(*w);
    return TRUE;
  }
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  one(*w);
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return FALSE;
  RWin32ServerGdiObject* r = region ? s.FindObject(region, RWin32ServerGdiObject::Region) : nullptr;
  // A null region, or a handle that is not a region, stands for the whole window.
  s.Invalidate(*w, r ? r->region : RWin32ServerRegion::FromRect(0, 0, w->Width(), w->Height()), erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return FALSE;
  if (!rect) {
    // Without a rectangle nothing is left to paint and the request to erase goes too. Taking out a
    // part leaves that request standing for the rest.
    w->update = {};
    w->erase = false;
  } else {
    w->update.CombineWith(RWin32ServerRegion::FromRect(*rect), RGN_DIFF);
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->update.Bounds();
  return w->update.IsEmpty() ? FALSE : TRUE;
}

int32_t GetUpdateRgn(HWND hwnd, HRGN region, BOOL) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  RWin32ServerGdiObject* r = s.FindObject(region, RWin32ServerGdiObject::Region);
  if (!w || !r) return ERROR;
  // A copy: the window still has the area to paint afterwards.
  r->region = w->update;
  return r->region.Type();
}

BOOL UpdateWindow(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return FALSE;
  // Sent straight to the procedure, ahead of everything queued. The region is not cleared here;
  // that is up to the handler, and if it does not, Retrieve offers WM_PAINT again.
  if (!w->update.IsEmpty() && s.IsVisible(*w) && !w->iconic) s.Send(lock, hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  // Holds no lock, because each function it calls takes it. The order matters: what is invalidated
  // and validated here is settled before RDW_UPDATENOW paints.
  if (flags & RDW_INVALIDATE) {
    if (region) InvalidateRgn(hwnd, region, (flags & RDW_ERASE) != 0);
    else InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
  }
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
  if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Messages

namespace {

// No filter takes any window, HWND_MESSAGE_FILTER only messages without a window, and a window
// takes its own messages and those of its descendants.
bool Matches(RWin32Server& s, const MSG& m, HWND filter, UINT low, UINT high) {
  if (!InRange(m.message, low, high)) return false;
  if (!filter) return true;
  if (filter == HWND_MESSAGE_FILTER) return m.hwnd == nullptr;
  return m.hwnd == filter || InSubtree(s, m.hwnd, filter);
}

// The range ends before the wheel, so wheel messages are not hit-tested and pass ClientInput
// unchanged.
bool IsMouseInput(UINT m) { return m >= WM_MOUSEMOVE && m <= WM_MBUTTONDBLCLK; }

// Mouse input is hit-tested (WM_NCHITTEST) as it is read, unless the capture holds it. A
// press on a border code starts a resize by the mouse: the moves that follow are turned
// into WM_SIZING and a new window rectangle, and the release ends it. False when the
// message was used up here.
bool ClientInput(RWin32Server& s, std::unique_lock<std::mutex>& lock, const MSG& m) {
  if (!IsMouseInput(m.message)) return true;
  if (s.sizing.hwnd) {
    const HWND hwnd = s.sizing.hwnd;
    RWin32ServerWindow* w = s.FindWindow(hwnd);
    if (!w) {
      s.sizing = {};
      return false;
    }
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
      // Measured from the press, not from the last move, and applied to the starting rectangle, so
      // limits and rounding on the way do not add up. Pressing the right edge at (500, 300) and
      // moving to (530, 310) gives dx = 30, dy = 10, and the right side moves by 30 while dy goes
      // unused.
      const int32_t dx = m.pt.x - s.sizing.start.x, dy = m.pt.y - s.sizing.start.y;
      RECT r = s.sizing.startRect;
      const WPARAM e = s.sizing.edge;
      if (e == WMSZ_LEFT || e == WMSZ_TOPLEFT || e == WMSZ_BOTTOMLEFT) r.left += dx;
      if (e == WMSZ_RIGHT || e == WMSZ_TOPRIGHT || e == WMSZ_BOTTOMRIGHT) r.right += dx;
      if (e == WMSZ_TOP || e == WMSZ_TOPLEFT || e == WMSZ_TOPRIGHT) r.top += dy;
      if (e == WMSZ_BOTTOM || e == WMSZ_BOTTOMLEFT || e == WMSZ_BOTTOMRIGHT) r.bottom += dy;
      // The handler may change r, for example to keep a ratio of sides. The window takes what it
      // leaves there.
      s.Send(lock, hwnd, WM_SIZING, e, reinterpret_cast<LPARAM>(&r));
      SetWindowPosLocked(s, lock, hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m.message == WM_LBUTTONUP) {
      // The release has moved the window one last time above, so it ends where the button came up.
      s.sizing = {};
      if (s.capture == hwnd) s.capture = nullptr;
    }
    // While a resize runs, the window sees no mouse input, including moves and other buttons.
    return false;
  }
  // With the capture set, messages go to the window as they are, without a hit test.
  if (s.capture) return true;
  const LRESULT hit = s.Send(lock, m.hwnd, WM_NCHITTEST, 0, MAKELPARAM(m.pt.x, m.pt.y));
  if (hit == HTCLIENT) return true;
  RWin32ServerWindow* w = s.FindWindow(m.hwnd);
  if (w && m.message == WM_LBUTTONDOWN && hit >= HTLEFT && hit <= HTBOTTOMRIGHT && !w->parent) {
    // The border codes and the WMSZ edges run in the same order, 9 apart: HTLEFT 10 becomes
    // WMSZ_LEFT 1, HTBOTTOMRIGHT 17 becomes WMSZ_BOTTOMRIGHT 8. Only top-level windows get here,
    // so w->rect is in screen coordinates like m.pt.
    s.sizing = {m.hwnd, static_cast<WPARAM>(hit - 9), m.pt, w->rect};
    s.capture = m.hwnd;
  }
  return false;
}

// One look at the calling thread's queue; true with *out filled.
bool Retrieve(RWin32Server& s, std::unique_lock<std::mutex>& lock, MSG* out, HWND filter, UINT low, UINT high,
              bool remove) {
  // Messages sent by other threads run first and are not returned. Then come, in this order,
  // posted messages, input, WM_QUIT, WM_PAINT and timers; each kind is reached only when nothing
  // before it matches the filter.
  s.ProcessSent(lock);
  RWin32ServerQueue& q = s.OwnQueue();
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it)
    if (Matches(s, *it, filter, low, high)) {
      *out = *it;
      if (remove) q.posted.erase(it);
      return true;
    }
  for (auto it = q.input.begin(); it != q.input.end(); ++it)
    if (Matches(s, *it, filter, low, high)) {
      *out = *it;
      // Hit testing and activation belong to the real reading. A peek that leaves the message in
      // the queue sees it untouched, and the work is not done twice.
      if (remove) {
        // Has to go before ClientInput: that sends messages, whose handlers may change the queue
        // and make the iterator invalid.
        q.input.erase(it);
        // The message was used up, so the search starts over from the top. Handlers have run
        // meanwhile and may have posted something that now comes first.
        if (!ClientInput(s, lock, *out)) return Retrieve(s, lock, out, filter, low, high, remove);
        // A press on an inactive window activates it first.
        const HWND top = s.TopLevel(out->hwnd);
        if (IsButtonDown(out->message) && top && s.foreground != top) Activate(s, lock, top);
      }
      return true;
    }
  // WM_QUIT is a flag, not a queue entry, so matching messages already posted are still read
  // before the loop is told to end. It has no window, so a filter on one hides it.
  if (q.quit && (!filter || filter == HWND_MESSAGE_FILTER) && InRange(WM_QUIT, low, high)) {
    *out = {nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, static_cast<DWORD>(s.Now()), s.cursor, 0};
    if (remove) q.quit = false;
    return true;
  }
  // WM_PAINT is made up from the update region and not removed by reading: it comes back until the
  // handler has validated the window. Since timers come after it, they wait for the painting to be
  // done.
  const DWORD me = RWin32Server::ThreadId();
  if (InRange(WM_PAINT, low, high) && filter != HWND_MESSAGE_FILTER)
    for (auto& [key, w] : s.windows)
      if (w->thread == me && !w->update.IsEmpty() && !w->iconic && s.IsVisible(*w) && !w->destroying &&
          (!filter || w->hwnd == filter || InSubtree(s, w->hwnd, filter))) {
        *out = {w->hwnd, WM_PAINT, 0, 0, static_cast<DWORD>(s.Now()), s.cursor, 0};
        return true;
      }
  if (InRange(WM_TIMER, low, high)) {
    const uint64_t now = s.Now();
    RWin32ServerTimer* best = nullptr;
    // The timer longest overdue wins, so one with a short interval cannot hold back the others.
    for (auto& t : s.timers)
      if (t.thread == me && t.due <= now && (!best || t.due < best->due)) {
        // Only there to put the timer's window through the same filter as a queued message.
        MSG probe{t.hwnd, WM_TIMER, 0, 0, 0, {}, 0};
        if (Matches(s, probe, filter, low, high)) best = &t;
      }
    if (best) {
      *out = {best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(now), s.cursor,
              0};
      // Counted from now, not from the missed time, so a late reader gets one message, not a
      // burst: with an interval of 100, due at 1000 and read at 1350, it is next due at 1450. A
      // peek leaves the timer due.
      if (remove) best->due = now + best->interval;
      return true;
    }
  }
  return false;
}

// Waits until something may have arrived for the calling thread.
void Wait(RWin32Server& s, std::unique_lock<std::mutex>& lock) {
  // May return without news; callers loop and look again. The lock is held from Retrieve's last
  // look until the wait lets go of it, so a message that arrives between the two still wakes the
  // thread.
  RWin32ServerQueue& q = s.OwnQueue();
  if (!q.sent.empty()) return;
  uint64_t due = UINT64_MAX;
  const DWORD me = RWin32Server::ThreadId();
  for (auto& t : s.timers)
    if (t.thread == me) due = std::min(due, t.due);
  // On the virtual clock real time says nothing about when a timer is due, so the thread sleeps
  // until it is notified.
  if (s.virtualClock || due == UINT64_MAX) {
    q.wake.wait(lock);
    return;
  }
  const uint64_t now = s.Now();
  if (due <= now) return;
  // Sleeps until the earliest timer of this thread: due at 1500 with the clock at 1420 means 80
  // ms. SetTimer notifies the thread, so an earlier timer set meanwhile shortens the wait.
  q.wake.wait_for(lock, std::chrono::milliseconds(due - now));
}

// The lock must be held. A thread that has no queue yet cannot receive anything, which the last
// error reports.
bool Post(RWin32Server& s, DWORD thread, const MSG& m) {
  RWin32ServerQueue* q = s.FindQueue(thread);
  if (!q) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return false;
  }
  q->posted.push_back(m);
  q->wake.notify_all();
  return true;
}

}  // namespace

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (!msg || (hwnd && hwnd != HWND_MESSAGE_FILTER && !s.FindWindow(hwnd))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    // Neither TRUE nor FALSE: a message loop that only tests for non-zero does not stop on this
    // error.
    return -1;
  }
  while (!Retrieve(s, lock, msg, hwnd, filterMin, filterMax, true)) Wait(s, lock);
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  if (!msg) return FALSE;
  // Looks once and does not wait. Even when it returns FALSE, messages sent by other threads have
  // been run.
  return Retrieve(s, lock, msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WaitMessage() {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  // Only looks, so the message is still there for the GetMessageW that follows. It returns at once
  // if one is waiting already.
  MSG probe;
  while (!Retrieve(s, lock, &probe, nullptr, 0, 0, false)) Wait(s, lock);
  return TRUE;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  const MSG m{hwnd, message, wParam, lParam, static_cast<DWORD>(s.Now()), s.cursor, 0};
  // Without a window the message goes to the calling thread itself, whose queue is made if need
  // be.
  if (!hwnd) return Post(s, s.OwnQueue().thread, m) ? TRUE : FALSE;
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return Post(s, w->thread, m) ? TRUE : FALSE;
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  return s.Send(lock, hwnd, message, wParam, lParam);
}

// The target must already have a queue, which a thread gets by, for example, registering a class,
// creating a window or reading messages.
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return Post(s, threadId, {nullptr, message, wParam, lParam, static_cast<DWORD>(s.Now()), s.cursor, 0}) ? TRUE : FALSE;
}

void PostQuitMessage(int32_t exitCode) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerQueue& q = s.OwnQueue();
  // Retrieve turns this into WM_QUIT once the queues hold nothing that matches. A second call
  // before that replaces the exit code.
  q.quit = true;
  q.quitCode = exitCode;
  q.wake.notify_all();
}

// Makes the character message for a key press. TRUE means that it was a key press, also when the
// key gives no character.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  const int32_t vk = static_cast<int32_t>(msg->wParam & 0xFF);
  // The state of the keys now, not at the time of the press.
  const bool shift = s.keys[VK_SHIFT], control = s.keys[VK_CONTROL];
  char16_t c = 0;
  // Letter codes are the capitals. For C, which is 67: with Ctrl 67 - 65 + 1 = 3, with Shift 67
  // itself, otherwise 67 + 32 = 99, the small c.
  if (vk >= 'A' && vk <= 'Z') c = control ? static_cast<char16_t>(vk - 'A' + 1) : static_cast<char16_t>(shift ? vk : vk + 32);
  else if (vk >= '0' && vk <= '9' && !shift) c = static_cast<char16_t>(vk);
  else if (vk == VK_SPACE) c = u' ';
  else if (vk == VK_RETURN) c = u'\r';
  else if (vk == VK_TAB) c = u'\t';
  else if (vk == VK_BACK) c = 8;
  else if (vk == VK_ESCAPE) c = 27;
  if (!c) return TRUE;
  RWin32ServerWindow* w = s.FindWindow(msg->hwnd);
  if (!w) return TRUE;
  RWin32ServerQueue* q = s.FindQueue(w->thread);
  if (!q) return TRUE;
  // Put in front, so the character is read directly after its key press and before anything posted
  // earlier.
  q->posted.push_front({msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, c, msg->lParam, msg->time,
                        msg->pt, 0});
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a procedure of its own is called here and the window does not see it. This comes
  // before the check for a window because such a timer may have none.
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, timeGetTime());
    return 0;
  }
  if (!msg->hwnd) return 0;
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(msg->hwnd);
  if (!w || !w->proc) return 0;
  // Called without the lock, like every window procedure, and so copied first.
  WNDPROC proc = w->proc;
  lock.unlock();
  return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// ---------------------------------------------------------------------------
// Timers

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  DWORD thread = RWin32Server::ThreadId();
  if (hwnd) {
    RWin32ServerWindow* w = s.FindWindow(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    thread = w->thread;
  }
  // An interval of 0 or another one too short is raised to USER_TIMER_MINIMUM.
  elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, 0x7FFFFFFF);
  auto existing = std::find_if(s.timers.begin(), s.timers.end(), [&](const RWin32ServerTimer& t) {
    // A window's timer is known by window and id, one without a window by id and thread.
    return t.hwnd == hwnd && t.id == id && (hwnd || t.thread == thread);
  });
  // A new timer without a window gets an id from the server whatever the caller passed, and the
  // caller needs the returned one for KillTimer.
  if (!hwnd && existing == s.timers.end()) id = s.nextTimerId++;
  if (existing == s.timers.end()) existing = s.timers.insert(s.timers.end(), RWin32ServerTimer{});
  *existing = {hwnd, id, elapse, s.Now() + elapse, proc, thread};
  s.OwnQueue();
  // The thread may be asleep until a later timer; waking it makes Wait work out the time anew.
  s.Notify(thread);
  // 0 means failure, so a window's timer with id 0 reports 1. It is still stored, and killed,
  // under 0.
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  const DWORD me = RWin32Server::ThreadId();
  const size_t before = s.timers.size();
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                [&](const RWin32ServerTimer& t) {
                                  // A timer without a window can be stopped by its own thread
                                  // only. As WM_TIMER is not queued, none is left over once the
                                  // timer is gone.
                                  return t.hwnd == hwnd && t.id == id && (hwnd || t.thread == me);
                                }),
                 s.timers.end());
  return s.timers.size() != before ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// DefWindowProcW

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Called from window procedures, which run without the lock. Each case that needs the server
  // takes it for itself and lets go before calling a function that locks too.
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    // Beginning and ending a paint validates the window even though nothing is drawn. Without this
    // Retrieve would offer the same WM_PAINT for ever.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      auto& s = RWin32Server::Get();
      HBRUSH brush = nullptr;
      RECT client{};
      {
        std::lock_guard<std::mutex> lock(s.mutex);
        RWin32ServerWindow* w = s.FindWindow(hwnd);
        if (!w) return 0;
        brush = w->cls.background;
        client = {0, 0, w->Width(), w->Height()};
      }
      // 0 tells the caller that the background was not erased, here because the class has no
      // brush.
      if (!brush) return 0;
      return FillRect(reinterpret_cast<HDC>(wParam), &client, brush) ? 1 : 0;
    }
    case WM_ACTIVATE:
      // An activated window takes the focus unless it is minimized or the focus already lies in
      // it, so a child that had it keeps it.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        auto& s = RWin32Server::Get();
        std::unique_lock<std::mutex> lock(s.mutex);
        if (!s.focus || !InSubtree(s, s.focus, hwnd)) ChangeFocus(s, lock, hwnd);
      }
      return 0;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!pos) return 0;
      auto& s = RWin32Server::Get();
      std::unique_lock<std::mutex> lock(s.mutex);
      RWin32ServerWindow* w = s.FindWindow(hwnd);
      if (!w) return 0;
      // The flags are those SetWindowPosLocked set for "not moved" and "not sized".
      if (!(pos->flags & 0x1000)) s.Send(lock, hwnd, WM_MOVE, 0, MAKELPARAM(pos->x, pos->y));
      // Noted before WM_SIZE is sent, so that Show does not send the size a second time when the
      // window first appears.
      if ((w = s.FindWindow(hwnd)) && !(pos->flags & 0x0800)) w->sizeSent = true;
      if (!(pos->flags & 0x0800) && (w = s.FindWindow(hwnd)))
        s.Send(lock, hwnd, WM_SIZE, SizeKind(*w), MAKELPARAM(pos->cx, pos->cy));
      return 0;
    }
    case WM_SETTEXT: {
      auto& s = RWin32Server::Get();
      std::unique_lock<std::mutex> lock(s.mutex);
      RWin32ServerWindow* w = s.FindWindow(hwnd);
      if (!w) return FALSE;
      // The title is a copy, so the caller's text may go. The presenter is told at once.
      w->title = RWin32ServerText(reinterpret_cast<LPCWSTR>(lParam));
      s.NoticeTitled(hwnd);
      s.FlushNotices(lock);
      return TRUE;
    }
    case WM_GETTEXT: return GetWindowTextW(hwnd, reinterpret_cast<LPWSTR>(lParam), static_cast<int32_t>(wParam));
    case WM_GETTEXTLENGTH: return GetWindowTextLengthW(hwnd);
    case WM_SYSCOMMAND:
      // The low four bits are the system's own and are masked off: 0xF062 still means SC_CLOSE,
      // 0xF060.
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageW(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_MOUSEWHEEL: {
      // A wheel turn nobody handled climbs from parent to parent; at a top-level window it ends
      // with 0. Owners are not asked.
      const HWND parent = GetAncestor(hwnd, GA_PARENT);
      return parent ? SendMessageW(parent, message, wParam, lParam) : 0;
    }
    case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_F1)) {
        HELPINFO help{sizeof(HELPINFO), HELPINFO_WINDOW, 0, hwnd, 0, {0, 0}};
        GetCursorPos(&help.MousePos);
        SendMessageW(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
      }
      return 0;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Cursor position, key state, monitors, metrics, message boxes

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  *point = s.cursor;
  return TRUE;
}

SHORT GetAsyncKeyState(int32_t key) {
  if (key < 0 || key > 255) return 0;
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Only the top bit, down or up, is reported; the low bit stays 0.
  return s.keys[key] ? static_cast<SHORT>(0x8000) : 0;
}

// Gives the present state, not the one at the time of the message being handled.
SHORT GetKeyState(int32_t key) { return GetAsyncKeyState(key); }

UINT GetDoubleClickTime() { return 500; }

namespace {

// Squared distance from a point to the nearest pixel of r, 0 inside. Right and bottom lie outside,
// hence the + 1: for r from 0 to 1920, x = 1919 gives 0 and x = 1920 gives 1.
int64_t Distance2(const RECT& r, POINT p) {
  const int64_t dx = p.x < r.left ? int64_t(r.left) - p.x : p.x >= r.right ? int64_t(p.x) - r.right + 1 : 0;
  const int64_t dy = p.y < r.top ? int64_t(r.top) - p.y : p.y >= r.bottom ? int64_t(p.y) - r.bottom + 1 : 0;
  return dx * dx + dy * dy;
}

// Encodes the index, so that entry 2 is 0x7008, and is not null even for entry 0. GetMonitorInfoW
// decodes it and has to be changed together with this.
HMONITOR MonitorHandle(size_t index) { return AsHandle<HMONITOR>(0x7000 + index * 4); }

// Takes the monitor that shares the largest area with rect, the earlier one if two are equal. Only
// if none shares any do the centre of rect and then the flags decide.
HMONITOR PickMonitor(RWin32Server& s, const RECT& rect, DWORD flags) {
  int64_t bestArea = 0;
  size_t best = SIZE_MAX;
  for (size_t i = 0; i < s.monitors.size(); ++i) {
    const RECT& m = s.monitors[i].monitor;
    // Computed in 64 bits, since the difference of two far-apart 32-bit coordinates need not fit
    // in 32. A negative value means a gap between the two.
    const int64_t w = int64_t(std::min(m.right, rect.right)) - std::max(m.left, rect.left);
    const int64_t h = int64_t(std::min(m.bottom, rect.bottom)) - std::max(m.top, rect.top);
    if (w > 0 && h > 0 && w * h > bestArea) {
      bestArea = w * h;
      best = i;
    }
  }
  // An empty rectangle shares no area even in the middle of a monitor: a window of size 0 at (200,
  // 100) is placed by its centre, that same point.
  if (best == SIZE_MAX) {
    const POINT centre{LONG((int64_t(rect.left) + rect.right) / 2), LONG((int64_t(rect.top) + rect.bottom) / 2)};
    for (size_t i = 0; i < s.monitors.size(); ++i)
      if (Distance2(s.monitors[i].monitor, centre) == 0) best = i;
    if (best == SIZE_MAX) {
      if (flags == MONITOR_DEFAULTTONULL) return nullptr;
      // The primary monitor is the answer for MONITOR_DEFAULTTOPRIMARY and the first candidate
      // when looking for the nearest.
      best = 0;
      if (flags == MONITOR_DEFAULTTONEAREST)
        for (size_t i = 1; i < s.monitors.size(); ++i)
          if (Distance2(s.monitors[i].monitor, centre) < Distance2(s.monitors[best].monitor, centre)) best = i;
    }
  }
  return MonitorHandle(best);
}

}  // namespace

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  // The pixel at the point; at the largest coordinate it is empty rather than wrapped.
  const RECT r{point.x, point.y, point.x == INT32_MAX ? point.x : point.x + 1,
               point.y == INT32_MAX ? point.y : point.y + 1};
  return MonitorFromRect(&r, flags);
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return nullptr;
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return PickMonitor(s, *rect, flags);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  // An unknown window is treated as being on the primary monitor, unless the caller asked for
  // null.
  if (!w) return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorHandle(0);
  return PickMonitor(s, s.ScreenRect(*w), flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info) {
  if (!info || info->cbSize < sizeof(MONITORINFO)) return FALSE;
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  const uintptr_t k = Key(monitor);
  // Accepts only what MonitorHandle can have made for a present entry: with two monitors 0x7004
  // passes and 0x7008 does not. The lower bound comes first because the subtraction would wrap
  // below it.
  if (k < 0x7000 || (k - 0x7000) % 4 != 0 || (k - 0x7000) / 4 >= s.monitors.size()) return FALSE;
  const size_t index = (k - 0x7000) / 4;
  info->rcMonitor = s.monitors[index].monitor;
  info->rcWork = s.monitors[index].work;
  info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

BOOL SystemParametersInfoW(UINT action, UINT, void* pvParam, UINT) {
  // The work area of the primary monitor is the one setting answered; anything else fails.
  if (action != SPI_GETWORKAREA || !pvParam) return FALSE;
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  *static_cast<RECT*>(pvParam) = s.monitors[0].work;
  return TRUE;
}

// A sizing frame's width: its border and its padding.
constexpr int32_t MaxTrackFrame = 8;

int32_t GetSystemMetrics(int32_t index) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A value stored for an index overrides the computed one.
  if (auto it = s.metrics.find(index); it != s.metrics.end()) return it->second;
  // Grows into the box around all monitors. With a second one from -1280 to 0 beside a primary
  // from 0 to 1920, left is -1280 and the width 3200.
  RECT v = s.monitors[0].monitor;
  for (const auto& m : s.monitors) {
    v.left = std::min(v.left, m.monitor.left);
    v.top = std::min(v.top, m.monitor.top);
    v.right = std::max(v.right, m.monitor.right);
    v.bottom = std::max(v.bottom, m.monitor.bottom);
  }
  switch (index) {
    case SM_CXSCREEN: return s.monitors[0].monitor.right - s.monitors[0].monitor.left;
    case SM_CYSCREEN: return s.monitors[0].monitor.bottom - s.monitors[0].monitor.top;
    case SM_XVIRTUALSCREEN: return v.left;
    case SM_YVIRTUALSCREEN: return v.top;
    case SM_CXVIRTUALSCREEN: return v.right - v.left;
    case SM_CYVIRTUALSCREEN: return v.bottom - v.top;
    case SM_CMONITORS: return static_cast<int32_t>(s.monitors.size());
    // The largest window: the virtual screen with a sizing frame on each side.
    case SM_CXMAXTRACK: return v.right - v.left + 2 * MaxTrackFrame;
    // On the one starting monitor this is 1080 + 2 x 8 = 1096.
    case SM_CYMAXTRACK: return v.bottom - v.top + 2 * MaxTrackFrame;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    default: return 0;
  }
}

// Shows nothing and does not wait. The answer is the next one prepared in messageBoxAnswers or
// else the box's default button, and each call is recorded in messageBoxes.
int32_t MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  // One row for each kind of box, in the order of the MB_ values. Kinds with fewer than three
  // buttons repeat the last one, so any column gives a button the box has.
  static const int32_t buttons[6][3] = {{IDOK, IDOK, IDOK},          {IDOK, IDCANCEL, IDCANCEL},
                                        {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL},
                                        {IDYES, IDNO, IDNO},          {IDRETRY, IDCANCEL, IDCANCEL}};
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  int32_t answer;
  if (!s.messageBoxAnswers.empty()) {
    answer = s.messageBoxAnswers.front();
    s.messageBoxAnswers.pop_front();
  } else {
    // The low four bits pick the row, and the four from bit 8 the default button; both are capped
    // to stay in the table. MB_YESNO with MB_DEFBUTTON2 is row 4, column 1: IDNO.
    const UINT kind = std::min<UINT>(type & 0xF, 5);
    answer = buttons[kind][std::min<UINT>((type >> 8) & 0xF, 2)];
  }
  // A null caption is recorded as "Error", the title Windows gives such a box.
  s.messageBoxes.push_back({owner, RWin32ServerText(text), caption ? std::u16string(caption) : u"Error", type, answer});
  return answer;
}
