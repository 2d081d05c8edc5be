#pragma once
// Internal state of the in-process window server, shared by the layer's
// sources. Everything here is guarded by RWin32Server::mutex, which is never
// held while a window procedure, timer procedure or presenter runs.

#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win32/RWin32Presenter.h"
#include "platform/win32/RWin32ServerRegion.h"
#include "platform/win32/RWin32TestDriver.h"

// Pixel bytes on the heap, or in a memory file that a presenter's display can map.
class RWin32ServerMemory {
public:
  RWin32ServerMemory() = default;
  // A copy on the heap.
  RWin32ServerMemory(const RWin32ServerMemory& other);
  RWin32ServerMemory& operator=(const RWin32ServerMemory&) = delete;
  ~RWin32ServerMemory();
  uint8_t* data() { return bytes; }
  const uint8_t* data() const { return bytes; }
  size_t size() const { return count; }
  // n bytes of value on the heap; throws std::bad_alloc.
  void assign(size_t n, uint8_t value);
  // n zero bytes in a memory file; false, changing nothing, when none can be had.
  bool AssignInFile(size_t n);
  // The memory file's descriptor, -1 on the heap.
  int File() const { return file; }

private:
  void Release();
  std::vector<uint8_t> heap;
  uint8_t* bytes = nullptr;
  size_t count = 0;
  int file = -1;
};

// Pixel memory of a bitmap, a DIB section or a window surface.
struct RWin32ServerPixels {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bpp = 32;  // 32, 8 or 1 (1 is kept as one byte per pixel)
  int32_t stride = 0;
  bool topDown = true;
  RWin32ServerMemory memory;
  std::vector<RGBQUAD> palette;

  // Null when the memory cannot be had.
  static std::shared_ptr<RWin32ServerPixels> Make(int32_t width, int32_t height, int32_t bpp, bool topDown);
  // A window's 32-bit top-down surface, in a memory file when inFile asks and one can be had.
  static std::shared_ptr<RWin32ServerPixels> MakeSurface(int32_t width, int32_t height, bool inFile);
  uint8_t* Row(int32_t y) { return memory.data() + static_cast<size_t>(topDown ? y : height - 1 - y) * stride; }
  const uint8_t* Row(int32_t y) const {
    return memory.data() + static_cast<size_t>(topDown ? y : height - 1 - y) * stride;
  }
  uint32_t Read(int32_t x, int32_t y) const;  // BGRA
  void Write(int32_t x, int32_t y, uint32_t bgra);
  // Every pixel of a 32-bit surface.
  void Fill(uint32_t bgra);
  uint8_t NearestIndex(uint32_t bgra) const;
};

struct RWin32ServerClass {
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;
  HCURSOR cursor = nullptr;
  int32_t windowExtra = 0;
  ATOM atom = 0;
};

struct RWin32ServerWindow {
  HWND hwnd = nullptr;
  RWin32ServerClass cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // children: coordinates are in the parent's client area
  HWND owner = nullptr;
  uint64_t foreign = 0;  // foreign-window proxies: the display's window id
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  RECT rect{};  // in the parent's client coordinates, screen for top-level windows
  std::u16string title;
  DWORD thread = 0;
  bool visible = false;
  bool iconic = false;
  bool zoomed = false;
  bool destroying = false;
  bool sizeSent = false;  // WM_SIZE and WM_MOVE were sent at least once
  RWin32ServerRegion update;  // client coordinates
  bool erase = false;
  RECT restoreRect{0, 0, 0, 0};  // the rectangle before SW_MAXIMIZE
  bool hasShape = false;
  RWin32ServerRegion shape;
  RWin32WindowRole role = RWin32WindowRole::Normal;
  HWND presentedOwner = nullptr;  // the owner a presenter places the window by, when owner is null
  uint32_t background = 0;  // BGRA of the surface where nothing painted
  bool painted = false;     // BeginPaint ran on the window
  std::shared_ptr<RWin32ServerPixels> surface;
  std::vector<HWND> children;  // z-order, front first
  std::vector<uint8_t> extra;
  int32_t Width() const { return rect.right - rect.left; }
  int32_t Height() const { return rect.bottom - rect.top; }
};

struct RWin32ServerTimer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;
  uint64_t due = 0;
  TIMERPROC proc = nullptr;
  DWORD thread = 0;
};

struct RWin32ServerSent {
  MSG msg{};
  LRESULT result = 0;
  bool done = false;
  DWORD sender = 0;
};

struct RWin32ServerQueue {
  DWORD thread = 0;
  std::deque<MSG> posted;
  std::deque<MSG> input;
  std::deque<RWin32ServerSent*> sent;
  bool quit = false;
  int32_t quitCode = 0;
  HWND tracked = nullptr;  // TME_LEAVE
  std::condition_variable wake;
};

struct RWin32ServerGdiObject {
  enum Kind { Pen, Brush, Bitmap, Region, Dc } kind = Pen;
  bool stock = false;
  int32_t style = 0;
  int32_t width = 1;
  COLORREF color = 0;
  std::shared_ptr<RWin32ServerPixels> pixels;  // bitmaps
  bool dib = false;
  HDC selectedInto = nullptr;
  RWin32ServerRegion region;
};

struct RWin32ServerDc {
  HWND hwnd = nullptr;  // window DCs
  bool window = false;
  bool screen = false;
  std::shared_ptr<RWin32ServerPixels> target;
  int32_t originX = 0;  // surface pixel = logical - origin
  int32_t originY = 0;
  HBITMAP bitmap = nullptr;  // memory DCs
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  bool hasClip = false;
  RWin32ServerRegion clip;       // surface coordinates
  RWin32ServerRegion visible;    // surface coordinates: the window's area or the paint region
  POINT position{0, 0};
  int32_t stretchMode = BLACKONWHITE;

  // Back to a fresh DC; the regions keep their storage (clip counts only with hasClip).
  void Recycle();
};

struct RWin32ServerIcon {
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotspotX = 0;
  int32_t hotspotY = 0;
  bool isIcon = true;
  bool shared = false;
  std::vector<uint32_t> color;
  std::vector<uint8_t> mask;
};

struct RWin32ServerGlobal {
  std::vector<uint8_t> data;
  int32_t locks = 0;
};

class RWin32Server {
public:
  static RWin32Server& Get();
  static DWORD ThreadId();

  std::mutex mutex;

  // [locked] handles and lookups
  uintptr_t NewHandle() { return nextHandle += 4; }
  RWin32ServerWindow* FindWindow(HWND hwnd);
  RWin32ServerQueue* FindQueue(DWORD thread);
  RWin32ServerQueue& OwnQueue();
  RWin32ServerGdiObject* FindObject(HGDIOBJ object, RWin32ServerGdiObject::Kind kind);
  // [locked] The object of a handle, null for none, through the entries of recent look-ups;
  // every object taken out of the map is forgotten there first.
  RWin32ServerGdiObject* LookUpObject(uintptr_t key);
  void ForgetObject(uintptr_t key);
  RWin32ServerDc* FindDc(HDC hdc);
  RWin32ServerIcon* FindIcon(HICON icon);
  uint64_t Now();  // ms of the server clock, 64-bit
  POINT ScreenOrigin(const RWin32ServerWindow& window);  // client origin in screen coordinates
  RECT ScreenRect(const RWin32ServerWindow& window);
  bool IsVisible(const RWin32ServerWindow& window);
  HWND TopLevel(HWND hwnd);
  HWND WindowAt(POINT screen);
  void Invalidate(RWin32ServerWindow& window, const RWin32ServerRegion& area, bool erase);
  void WakeAll();
  void Notify(DWORD thread);
  void ResetLocked();

  // [any thread] sending, entered and left with the lock held; the lock is
  // released while a procedure runs.
  LRESULT Send(std::unique_lock<std::mutex>& lock, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void ProcessSent(std::unique_lock<std::mutex>& lock);

  // [locked] presenter notices, delivered by FlushNotices after unlocking
  void NoticeShown(HWND hwnd, bool visible);
  void NoticeMoved(HWND hwnd);
  void NoticeUpdated(HWND hwnd, const RECT& area);
  void NoticeDestroyed(HWND hwnd);
  void NoticeTitled(HWND hwnd);
  void NoticeCursor();
  void NoticeCapture();
  void NoticeFocus();
  void NoticeShaped(HWND hwnd);
  void FlushNotices(std::unique_lock<std::mutex>& lock);

  uint64_t nextHandle = 0x10000;
  std::map<uintptr_t, std::unique_ptr<RWin32ServerWindow>> windows;
  std::map<std::u16string, RWin32ServerClass> classes;  // by lower-case name
  ATOM nextAtom = 0xC000;
  std::vector<HWND> topLevels;  // z-order, front first
  std::map<DWORD, RWin32ServerQueue*> queues;
  std::vector<RWin32ServerTimer> timers;
  UINT_PTR nextTimerId = 1;
  HWND focus = nullptr;
  HWND foreground = nullptr;
  HWND capture = nullptr;

  bool virtualClock = false;
  uint64_t virtualNow = 0;
  uint64_t realStart = 0;

  POINT cursor{0, 0};
  HCURSOR currentCursor = nullptr;
  bool keys[256] = {};
  struct LastClick {
    HWND hwnd = nullptr;
    UINT button = 0;
    uint64_t time = 0;
    POINT pt{0, 0};
  } lastClick;

  // A resize by the mouse from a window border (WM_NCHITTEST answered a border code).
  struct Sizing {
    HWND hwnd = nullptr;
    WPARAM edge = 0;  // WMSZ_
    POINT start{0, 0};
    RECT startRect{};
  } sizing;

  std::vector<RWin32TestDriver::Monitor> monitors;
  std::map<int32_t, int32_t> metrics;
  std::deque<int32_t> messageBoxAnswers;
  std::vector<RWin32TestDriver::MessageBoxRecord> messageBoxes;

  // Hashed: every drawing call looks its objects up.
  using ObjectMap = std::unordered_map<uintptr_t, std::unique_ptr<RWin32ServerGdiObject>>;
  ObjectMap objects;
  struct RecentObject {
    uintptr_t key = 0;
    RWin32ServerGdiObject* object = nullptr;
  };
  std::array<RecentObject, 64> recentObjects{};
  // Entries of deleted regions, kept with their storage for the next rectangle region.
  std::vector<ObjectMap::node_type> spareRegions;
  using DcMap = std::map<uintptr_t, std::unique_ptr<RWin32ServerDc>>;
  DcMap dcs;
  // Entries of deleted memory DCs, kept with their storage for the next DC.
  std::vector<DcMap::node_type> spareDcs;
  std::map<uintptr_t, std::unique_ptr<RWin32ServerIcon>> icons;
  std::map<uintptr_t, RWin32ServerGlobal> globals;
  std::map<uintptr_t, std::vector<std::u16string>> drops;
  std::map<uintptr_t, POINT> dropPoints;
  HGDIOBJ stock[9] = {};
  HBITMAP defaultBitmap = nullptr;
  std::shared_ptr<RWin32ServerPixels> screen;
  std::map<int32_t, HCURSOR> systemCursors;

  // Clipboard.
  DWORD clipboardThread = 0;
  bool clipboardOpen = false;
  bool clipboardLocked = false;
  bool clipboardChanged = false;  // by the program since it opened the clipboard
  std::map<UINT, HGLOBAL> clipboard;
  std::map<std::u16string, UINT> formatIds;  // by lower-case name
  std::map<UINT, std::u16string> formatNames;
  UINT nextFormat = 0xC000;

  RWin32Presenter* presenter = nullptr;
  bool surfacesInFiles = false;  // the presenter maps window surfaces from memory files

private:
  struct Notice {
    int32_t kind;
    HWND hwnd;
    bool visible;
    RECT rect;
  };
  std::vector<Notice> notices;
};

// Largest window side, and the reach of window coordinates (GDI's 27-bit space), as real
// Windows bounds them; larger requests are clamped.
constexpr int32_t RWin32MaxWindowSide = 32767;
constexpr int32_t RWin32MaxCoordinate = (1 << 27) - 1;

// A window rectangle of sound size and place from any requested numbers.
RECT RWin32ServerWindowRect(int64_t x, int64_t y, int64_t width, int64_t height);

// [locked] GDI helpers that the window code uses.
HDC RWin32ServerMakeWindowDc(RWin32Server& server, RWin32ServerWindow& window, const RWin32ServerRegion* area);
void RWin32ServerMakeStock(RWin32Server& server);
std::u16string RWin32ServerLower(const std::u16string& text);
std::u16string RWin32ServerText(LPCWSTR text);
