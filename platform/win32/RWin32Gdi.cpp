// GDI of the window server: bitmaps and DIB sections, device contexts, pens,
// brushes, regions and clipping, shapes, BitBlt, StretchBlt, AlphaBlend,
// window painting, cursors and icons.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32GdiKernels.h"
#include "platform/win32/RWin32Server.h"

namespace {

// A paint of more rectangles than this reaches the presenter as their bounds, in one piece.
constexpr size_t kMostNoticedRectangles = 32;

template <typename T>
T AsHandle(uintptr_t value) {
  return reinterpret_cast<T>(value);
}
uintptr_t Key(const void* handle) { return reinterpret_cast<uintptr_t>(handle); }

using Kind = RWin32ServerGdiObject::Kind;

uint32_t FromColorRef(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
COLORREF ToColorRef(uint32_t bgra) { return RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF); }

// What a drawing call needs of a DC, taken under the lock.
struct Target {
  std::shared_ptr<RWin32ServerPixels> pixels;
  RWin32ServerRegion clip;  // surface coordinates; for blits only when !clipIsRect
  bool clipIsRect = false;
  RECT clipRect{0, 0, 0, 0};
  int32_t originX = 0;
  int32_t originY = 0;
  bool penVisible = true;
  int32_t penWidth = 1;
  uint32_t pen = 0xFF000000;
  bool brushVisible = true;
  uint32_t brush = 0xFFFFFFFF;
  POINT position{0, 0};
  HDC hdc = nullptr;
};

HGDIOBJ AddObject(RWin32Server& s, std::unique_ptr<RWin32ServerGdiObject> object) {
  const uintptr_t key = s.NewHandle();
  s.objects[key] = std::move(object);
  return AsHandle<HGDIOBJ>(key);
}

// Registers a new DC with the stock pen and brush selected, reusing a deleted one's entry.
RWin32ServerDc& NewDc(RWin32Server& s, HDC& hdc) {
  const uintptr_t key = s.NewHandle();
  hdc = AsHandle<HDC>(key);
  RWin32ServerDc* dc;
  if (s.spareDcs.empty()) {
    dc = s.dcs.emplace(key, std::make_unique<RWin32ServerDc>()).first->second.get();
  } else {
    RWin32Server::DcMap::node_type node = std::move(s.spareDcs.back());
    s.spareDcs.pop_back();
    node.key() = key;
    dc = node.mapped().get();
    s.dcs.insert(std::move(node));
  }
  dc->pen = static_cast<HPEN>(s.stock[BLACK_PEN]);
  dc->brush = static_cast<HBRUSH>(s.stock[WHITE_BRUSH]);
  return *dc;
}

// Removes a DC, keeping a few entries for NewDc.
void DropDc(RWin32Server& s, HDC hdc) {
  constexpr size_t spares = 16;
  RWin32Server::DcMap::node_type node = s.dcs.extract(Key(hdc));
  if (node.empty() || s.spareDcs.size() >= spares) return;
  if (s.spareDcs.capacity() < spares) s.spareDcs.reserve(spares);
  node.mapped()->Recycle();
  s.spareDcs.push_back(std::move(node));
}

// The clip of a DC as one rectangle, when it is one (or empty).
bool ClipAsRect(const RWin32ServerDc& dc, RECT& r) {
  if (!dc.visible.IsRect() || (dc.hasClip && !dc.clip.IsRect())) return false;
  r = dc.visible.Bounds();
  if (dc.hasClip) {
    const RECT c = dc.clip.Bounds();
    r = {std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right), std::min(r.bottom, c.bottom)};
  }
  if (r.left >= r.right || r.top >= r.bottom) r = {0, 0, 0, 0};
  return true;
}

// What a call takes of a DC: everything as a region and tools to paint with; the clip as a
// rectangle where it is one (clipIsRect) and the brush, for a blit's destination; or only the
// pixels, for a blit's source.
enum class Use { Paint, Blit, Source };

bool TakeTarget(HDC hdc, Target& t, Use use = Use::Paint) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerDc* dc = s.FindDc(hdc);
  if (!dc || !dc->target) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  t.hdc = hdc;
  t.pixels = dc->target;
  t.originX = dc->originX;
  t.originY = dc->originY;
  t.position = dc->position;
  if (use == Use::Source) return true;
  t.clipIsRect = use == Use::Blit && ClipAsRect(*dc, t.clipRect);
  if (!t.clipIsRect)
    t.clip = dc->hasClip ? RWin32ServerRegion::Combine(dc->visible, dc->clip, RGN_AND) : dc->visible;
  if (RWin32ServerGdiObject* pen = use == Use::Paint ? s.FindObject(dc->pen, Kind::Pen) : nullptr) {
    t.penVisible = pen->style != PS_NULL;
    t.penWidth = std::max(1, pen->width);
    t.pen = FromColorRef(pen->color);
  }
  if (RWin32ServerGdiObject* brush = s.FindObject(dc->brush, Kind::Brush)) {
    t.brushVisible = brush->style != NULL_BRUSH;
    t.brush = FromColorRef(brush->color);
  }
  return true;
}

void Fill(Target& t, const RWin32ServerRegion& logical, uint32_t bgra) {
  RWin32ServerRegion area = logical;
  area.Offset(-t.originX, -t.originY);
  area = RWin32ServerRegion::Combine(area, t.clip, RGN_AND);
  RWin32ServerPixels& px = *t.pixels;
  for (const RECT& r : area.Rects())
    for (int32_t y = std::max(0, r.top); y < std::min(px.height, r.bottom); ++y) {
      const int32_t x1 = std::max(0, r.left), x2 = std::min(px.width, r.right);
      if (px.bpp == 32) {
        auto* row = reinterpret_cast<uint32_t*>(px.Row(y));
        std::fill(row + x1, row + std::max(x1, x2), bgra);
      } else {
        for (int32_t x = x1; x < x2; ++x) px.Write(x, y, bgra);
      }
    }
}

// Plots logical pixels through the clip, each at most once.
void Plot(Target& t, std::vector<POINT>& points, uint32_t bgra) {
  std::sort(points.begin(), points.end(), [](POINT a, POINT b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  points.erase(std::unique(points.begin(), points.end(), [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; }),
               points.end());
  RWin32ServerPixels& px = *t.pixels;
  for (POINT p : points) {
    const int32_t x = p.x - t.originX, y = p.y - t.originY;
    if (x >= 0 && y >= 0 && x < px.width && y < px.height && t.clip.Contains(x, y)) px.Write(x, y, bgra);
  }
}

// Pixels of a line without its end point, as GDI draws it.
void LinePoints(POINT a, POINT b, int32_t width, std::vector<POINT>& out) {
  int32_t dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  const int32_t stepX = a.x < b.x ? 1 : -1, stepY = a.y < b.y ? 1 : -1;
  int32_t err = dx + dy, x = a.x, y = a.y;
  const int32_t half = (width - 1) / 2;
  while (x != b.x || y != b.y) {
    for (int32_t oy = -half; oy < width - half; ++oy)
      for (int32_t ox = -half; ox < width - half; ++ox) out.push_back({x + ox, y + oy});
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += stepX;
    }
    if (e2 <= dx) {
      err += dx;
      y += stepY;
    }
  }
}

// Outline and inside of a closed shape made by `make` over a rectangle.
template <typename Make>
BOOL DrawShape(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, Make make) {
  Target t;
  if (!TakeTarget(hdc, t)) return FALSE;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const RWin32ServerRegion outer = make(left, top, right, bottom, 0);
  if (!t.penVisible) {
    // Without a pen GDI fills one pixel less to the right and bottom.
    if (t.brushVisible) Fill(t, make(left, top, right - 1, bottom - 1, 0), t.brush);
    return TRUE;
  }
  const int32_t w = t.penWidth;
  const RWin32ServerRegion inner = make(left + w, top + w, right - w, bottom - w, w);
  if (t.brushVisible) Fill(t, inner, t.brush);
  Fill(t, RWin32ServerRegion::Combine(outer, inner, RGN_DIFF), t.pen);
  return TRUE;
}

std::shared_ptr<RWin32ServerPixels> CopyPixels(const RWin32ServerPixels& p) {
  return std::make_shared<RWin32ServerPixels>(p);
}

RWin32ServerIcon* AddIcon(RWin32Server& s, RWin32ServerIcon icon, HICON& handle) {
  const uintptr_t key = s.NewHandle();
  handle = AsHandle<HICON>(key);
  s.icons[key] = std::make_unique<RWin32ServerIcon>(std::move(icon));
  return s.icons[key].get();
}

}  // namespace

// ---------------------------------------------------------------------------
// Pixels

RWin32ServerMemory::RWin32ServerMemory(const RWin32ServerMemory& other) {
  assign(other.count, 0);
  if (count) std::memcpy(bytes, other.bytes, count);
}

RWin32ServerMemory::~RWin32ServerMemory() { Release(); }

void RWin32ServerMemory::Release() {
  if (file >= 0) {
    munmap(bytes, count);
    close(file);
    file = -1;
  }
  heap.clear();
  heap.shrink_to_fit();
  bytes = nullptr;
  count = 0;
}

void RWin32ServerMemory::assign(size_t n, uint8_t value) {
  std::vector<uint8_t> fresh(n, value);
  Release();
  heap.swap(fresh);
  bytes = heap.data();
  count = n;
}

bool RWin32ServerMemory::AssignInFile(size_t n) {
  if (n == 0) return false;
  const int fd = memfd_create("window-surface", MFD_CLOEXEC);
  if (fd < 0) return false;
  void* at = MAP_FAILED;
  if (ftruncate(fd, static_cast<off_t>(n)) == 0) at = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (at == MAP_FAILED) {
    close(fd);
    return false;
  }
  Release();
  bytes = static_cast<uint8_t*>(at);
  count = n;
  file = fd;
  return true;
}

std::shared_ptr<RWin32ServerPixels> RWin32ServerPixels::MakeSurface(int32_t width, int32_t height, bool inFile) {
  if (!inFile || width <= 0 || height <= 0 || int64_t{width} * height > (int64_t{1} << 29))
    return Make(width, height, 32, true);
  auto p = Make(0, 0, 32, true);
  if (!p || !p->memory.AssignInFile(static_cast<size_t>(width) * static_cast<size_t>(height) * 4))
    return Make(width, height, 32, true);
  p->width = width;
  p->height = height;
  p->stride = width * 4;
  return p;
}

std::shared_ptr<RWin32ServerPixels> RWin32ServerPixels::Make(int32_t width, int32_t height, int32_t bpp, bool topDown) {
  if (width < 0 || height < 0) return nullptr;
  const int64_t stride = bpp == 32 ? int64_t{width} * 4 : bpp == 8 ? (int64_t{width} + 3) & ~int64_t{3} : width;
  const uint64_t bytes = static_cast<uint64_t>(stride) * static_cast<uint64_t>(height);
  if (stride > INT32_MAX || bytes > (uint64_t{1} << 31)) return nullptr;
  auto p = std::make_shared<RWin32ServerPixels>();
  p->width = width;
  p->height = height;
  p->bpp = bpp;
  p->topDown = topDown;
  p->stride = static_cast<int32_t>(stride);
  try {
    p->memory.assign(static_cast<size_t>(bytes), 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (bpp == 1) p->palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  if (bpp == 8) p->palette.assign(256, RGBQUAD{0, 0, 0, 0});
  return p;
}

uint32_t RWin32ServerPixels::Read(int32_t x, int32_t y) const {
  const uint8_t* row = Row(y);
  if (bpp == 32) return reinterpret_cast<const uint32_t*>(row)[x];
  const uint8_t index = row[x];
  if (index >= palette.size()) return 0;
  const RGBQUAD& q = palette[index];
  return (static_cast<uint32_t>(q.rgbReserved) << 24) | (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue;
}

void RWin32ServerPixels::Write(int32_t x, int32_t y, uint32_t bgra) {
  uint8_t* row = Row(y);
  if (bpp == 32) reinterpret_cast<uint32_t*>(row)[x] = bgra;
  else row[x] = NearestIndex(bgra);
}

void RWin32ServerPixels::Fill(uint32_t bgra) {
  if (bpp != 32) return;
  for (int32_t y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(Row(y));
    std::fill(row, row + width, bgra);
  }
}

uint8_t RWin32ServerPixels::NearestIndex(uint32_t bgra) const {
  int32_t best = 0, bestDistance = INT32_MAX;
  const int32_t r = (bgra >> 16) & 0xFF, g = (bgra >> 8) & 0xFF, b = bgra & 0xFF;
  for (size_t i = 0; i < palette.size(); ++i) {
    const int32_t dr = palette[i].rgbRed - r, dg = palette[i].rgbGreen - g, db = palette[i].rgbBlue - b;
    const int32_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int32_t>(i);
    }
  }
  return static_cast<uint8_t>(best);
}

// ---------------------------------------------------------------------------
// Lookups and stock objects

RWin32ServerGdiObject* RWin32Server::LookUpObject(uintptr_t key) {
  RecentObject& recent = recentObjects[(key >> 2) % recentObjects.size()];
  if (recent.object && recent.key == key) return recent.object;
  auto it = objects.find(key);
  if (it == objects.end()) return nullptr;
  recent = {key, it->second.get()};
  return recent.object;
}

void RWin32Server::ForgetObject(uintptr_t key) {
  RecentObject& recent = recentObjects[(key >> 2) % recentObjects.size()];
  if (recent.key == key) recent = {};
}

RWin32ServerGdiObject* RWin32Server::FindObject(HGDIOBJ object, RWin32ServerGdiObject::Kind kind) {
  RWin32ServerGdiObject* o = LookUpObject(Key(object));
  return o && o->kind == kind ? o : nullptr;
}

RWin32ServerDc* RWin32Server::FindDc(HDC hdc) {
  auto it = dcs.find(Key(hdc));
  return it == dcs.end() ? nullptr : it->second.get();
}

RWin32ServerIcon* RWin32Server::FindIcon(HICON icon) {
  auto it = icons.find(Key(icon));
  return it == icons.end() ? nullptr : it->second.get();
}

void RWin32ServerMakeStock(RWin32Server& s) {
  const COLORREF brushes[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), 0};
  for (int32_t i = 0; i <= NULL_PEN; ++i) {
    auto o = std::make_unique<RWin32ServerGdiObject>();
    o->stock = true;
    if (i <= NULL_BRUSH) {
      o->kind = Kind::Brush;
      o->style = i == NULL_BRUSH ? NULL_BRUSH : 0;
      o->color = i < NULL_BRUSH ? brushes[i] : 0;
    } else {
      o->kind = Kind::Pen;
      o->style = i == NULL_PEN ? PS_NULL : PS_SOLID;
      o->color = i == WHITE_PEN ? RGB(255, 255, 255) : 0;
    }
    s.stock[i] = AddObject(s, std::move(o));
  }
  auto bitmap = std::make_unique<RWin32ServerGdiObject>();
  bitmap->kind = Kind::Bitmap;
  bitmap->stock = true;
  bitmap->pixels = RWin32ServerPixels::Make(1, 1, 1, true);
  s.defaultBitmap = static_cast<HBITMAP>(AddObject(s, std::move(bitmap)));
}

HGDIOBJ GetStockObject(int32_t index) {
  if (index < 0 || index > NULL_PEN) return nullptr;
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.stock[index];
}

// ---------------------------------------------------------------------------
// Device contexts

HDC RWin32ServerMakeWindowDc(RWin32Server& s, RWin32ServerWindow& window, const RWin32ServerRegion* area) {
  HDC hdc;
  RWin32ServerDc& dc = NewDc(s, hdc);
  dc.hwnd = window.hwnd;
  dc.window = true;
  dc.target = window.surface;
  const RWin32ServerRegion client = RWin32ServerRegion::FromRect(0, 0, window.Width(), window.Height());
  dc.visible = area ? RWin32ServerRegion::Combine(*area, client, RGN_AND) : client;
  if (window.hasShape) dc.visible = RWin32ServerRegion::Combine(dc.visible, window.shape, RGN_AND);
  return hdc;
}

void RWin32ServerDc::Recycle() {
  hwnd = nullptr;
  window = screen = false;
  target.reset();
  originX = originY = 0;
  bitmap = nullptr;
  pen = nullptr;
  brush = nullptr;
  hasClip = false;
  position = {0, 0};
  stretchMode = BLACKONWHITE;
}

HDC CreateCompatibleDC(HDC hdc) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (hdc && !s.FindDc(hdc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HDC created;
  RWin32ServerDc& dc = NewDc(s, created);
  dc.bitmap = s.defaultBitmap;
  dc.target = s.FindObject(s.defaultBitmap, Kind::Bitmap)->pixels;
  dc.visible.SetRect(0, 0, 1, 1);
  return created;
}

namespace {

// [locked] Deletes a memory DC, releasing its bitmap.
void DeleteMemoryDc(RWin32Server& s, HDC hdc, RWin32ServerDc& dc) {
  if (RWin32ServerGdiObject* b = s.FindObject(dc.bitmap, Kind::Bitmap))
    if (!b->stock) b->selectedInto = nullptr;
  DropDc(s, hdc);
}

}  // namespace

BOOL DeleteDC(HDC hdc) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerDc* dc = s.FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  DeleteMemoryDc(s, hdc, *dc);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (hwnd) {
    RWin32ServerWindow* w = s.FindWindow(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    return RWin32ServerMakeWindowDc(s, *w, nullptr);
  }
  RECT v = s.monitors[0].monitor;
  for (const auto& m : s.monitors) {
    v.left = std::min(v.left, m.monitor.left);
    v.top = std::min(v.top, m.monitor.top);
    v.right = std::max(v.right, m.monitor.right);
    v.bottom = std::max(v.bottom, m.monitor.bottom);
  }
  if (!s.screen || s.screen->width != v.right - v.left || s.screen->height != v.bottom - v.top)
    s.screen = RWin32ServerPixels::Make(v.right - v.left, v.bottom - v.top, 32, true);
  if (!s.screen) return nullptr;
  HDC hdc;
  RWin32ServerDc& dc = NewDc(s, hdc);
  dc.screen = true;
  dc.target = s.screen;
  dc.originX = v.left;
  dc.originY = v.top;
  dc.visible.SetRect(0, 0, s.screen->width, s.screen->height);
  return hdc;
}

int32_t ReleaseDC(HWND, HDC hdc) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  RWin32ServerDc* dc = s.FindDc(hdc);
  if (!dc || (!dc->window && !dc->screen)) return 0;
  if (dc->window) {
    if (RWin32ServerWindow* w = s.FindWindow(dc->hwnd)) s.NoticeUpdated(w->hwnd, {0, 0, w->Width(), w->Height()});
  }
  DropDc(s, hdc);
  s.FlushNotices(lock);
  return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w || !paint) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  const RWin32ServerRegion area = w->update;
  const bool erase = w->erase;
  w->painted = true;
  w->update = {};
  w->erase = false;
  const HDC hdc = RWin32ServerMakeWindowDc(s, *w, &area);
  std::memset(paint, 0, sizeof *paint);
  paint->hdc = hdc;
  paint->rcPaint = area.Bounds();
  if (erase) paint->fErase = s.Send(lock, hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (!paint) return FALSE;
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  // The presenter hears of the painted rectangles, not of the box around them.
  std::vector<RECT> painted;
  if (RWin32ServerDc* dc = s.FindDc(paint->hdc); dc && dc->window && dc->hwnd == hwnd) painted = dc->visible.Rects();
  DropDc(s, paint->hdc);
  if (s.FindWindow(hwnd)) {
    if (painted.empty() || painted.size() > kMostNoticedRectangles)
      s.NoticeUpdated(hwnd, paint->rcPaint);
    else
      for (const RECT& r : painted) s.NoticeUpdated(hwnd, r);
  }
  s.FlushNotices(lock);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  RWin32ServerDc* dc = s.FindDc(hdc);
  RWin32ServerGdiObject* found = s.LookUpObject(Key(object));
  if (!dc || !found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  RWin32ServerGdiObject& o = *found;
  switch (o.kind) {
    case Kind::Pen: {
      HGDIOBJ old = dc->pen;
      dc->pen = static_cast<HPEN>(object);
      return old;
    }
    case Kind::Brush: {
      HGDIOBJ old = dc->brush;
      dc->brush = static_cast<HBRUSH>(object);
      return old;
    }
    case Kind::Region:
      lock.unlock();
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, static_cast<HRGN>(object))));
    case Kind::Bitmap: {
      if (dc->window || dc->screen || (o.selectedInto && o.selectedInto != hdc)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      HGDIOBJ old = dc->bitmap;
      if (RWin32ServerGdiObject* b = s.FindObject(dc->bitmap, Kind::Bitmap))
        if (!b->stock) b->selectedInto = nullptr;
      if (!o.stock) o.selectedInto = hdc;
      dc->bitmap = static_cast<HBITMAP>(object);
      dc->target = o.pixels;
      dc->visible.SetRect(0, 0, o.pixels->width, o.pixels->height);
      return old;
    }
    default: SetLastError(ERROR_INVALID_HANDLE); return nullptr;
  }
}

BOOL DeleteObject(HGDIOBJ object) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  // A memory DC handed here is deleted as by DeleteDC rather than leaked.
  if (RWin32ServerDc* dc = s.FindDc(static_cast<HDC>(object)); dc && !dc->window && !dc->screen) {
    DeleteMemoryDc(s, static_cast<HDC>(object), *dc);
    return TRUE;
  }
  auto it = s.objects.find(Key(object));
  if (it == s.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (it->second->stock) return TRUE;
  if (it->second->kind == Kind::Bitmap && it->second->selectedInto && s.FindDc(it->second->selectedInto)) return FALSE;
  constexpr size_t spares = 16;
  s.ForgetObject(it->first);
  if (it->second->kind == Kind::Region && s.spareRegions.size() < spares) {
    if (s.spareRegions.capacity() < spares) s.spareRegions.reserve(spares);
    s.spareRegions.push_back(s.objects.extract(it));
    return TRUE;
  }
  s.objects.erase(it);
  return TRUE;
}

int32_t GetObjectW(HGDIOBJ object, int32_t size, void* buffer) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerGdiObject* o = s.FindObject(object, Kind::Bitmap);
  if (!o) return 0;
  if (!buffer) return sizeof(BITMAP);
  if (size < static_cast<int32_t>(sizeof(BITMAP))) return 0;
  const RWin32ServerPixels& p = *o->pixels;
  BITMAP b{};
  b.bmWidth = p.width;
  b.bmHeight = p.height;
  b.bmWidthBytes = p.bpp == 32 ? p.width * 4 : p.bpp == 8 ? (p.width + 1) / 2 * 2 : (p.width + 15) / 16 * 2;
  b.bmPlanes = 1;
  b.bmBitsPixel = static_cast<WORD>(p.bpp);
  b.bmBits = o->dib ? const_cast<uint8_t*>(p.memory.data()) : nullptr;
  std::memcpy(buffer, &b, sizeof b);
  return sizeof(BITMAP);
}

int32_t GetDeviceCaps(HDC hdc, int32_t index) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerDc* dc = s.FindDc(hdc);
  if (!dc) return 0;
  switch (index) {
    case BITSPIXEL: return dc->target ? dc->target->bpp : 32;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return dc->target ? dc->target->width : 0;
    case VERTRES: return dc->target ? dc->target->height : 0;
    default: return 0;
  }
}

// ---------------------------------------------------------------------------
// Pens, brushes and bitmaps

HPEN CreatePen(int32_t style, int32_t width, COLORREF color) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto o = std::make_unique<RWin32ServerGdiObject>();
  o->kind = Kind::Pen;
  o->style = style;
  o->width = std::max(1, width);
  o->color = color & 0xFFFFFF;
  return static_cast<HPEN>(AddObject(s, std::move(o)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto o = std::make_unique<RWin32ServerGdiObject>();
  o->kind = Kind::Brush;
  o->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(AddObject(s, std::move(o)));
}

namespace {

HBITMAP AddBitmap(RWin32Server& s, std::shared_ptr<RWin32ServerPixels> pixels, bool dib) {
  auto o = std::make_unique<RWin32ServerGdiObject>();
  o->kind = Kind::Bitmap;
  o->pixels = std::move(pixels);
  o->dib = dib;
  return static_cast<HBITMAP>(AddObject(s, std::move(o)));
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC hdc, int32_t width, int32_t height) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerDc* dc = s.FindDc(hdc);
  if (!dc || width <= 0 || height <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A memory DC that still holds its default bitmap is monochrome.
  const int32_t bpp = (!dc->window && !dc->screen && dc->bitmap == s.defaultBitmap) ? 1 : 32;
  auto pixels = RWin32ServerPixels::Make(width, height, bpp, true);
  if (!pixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return AddBitmap(s, std::move(pixels), false);
}

HBITMAP CreateBitmap(int32_t width, int32_t height, UINT, UINT bitsPerPixel, const void* bits) {
  if (width <= 0 || height <= 0 || (bitsPerPixel != 1 && bitsPerPixel != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto pixels = RWin32ServerPixels::Make(width, height, static_cast<int32_t>(bitsPerPixel), true);
  if (!pixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (bits) {
    const auto* src = static_cast<const uint8_t*>(bits);
    if (bitsPerPixel == 32) {
      std::memcpy(pixels->memory.data(), src, pixels->memory.size());
    } else {
      const int32_t rowBytes = (width + 15) / 16 * 2;  // word-aligned 1-bit rows
      for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
          pixels->Row(y)[x] = (src[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
    }
  }
  return AddBitmap(s, std::move(pixels), false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
  if (bits) *bits = nullptr;
  if (!info || usage != DIB_RGB_COLORS || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  const int32_t bpp = h.biBitCount;
  const bool compressionOk = h.biCompression == BI_RGB || (h.biCompression == BI_BITFIELDS && bpp == 32);
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN || (bpp != 32 && bpp != 8) || !compressionOk) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto pixels = RWin32ServerPixels::Make(h.biWidth, std::abs(h.biHeight), bpp, h.biHeight < 0);
  if (!pixels) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (bpp == 8) {
    const DWORD used = h.biClrUsed ? std::min<DWORD>(h.biClrUsed, 256) : 256;
    for (DWORD i = 0; i < used; ++i) pixels->palette[i] = info->bmiColors[i];
  }
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  void* memory = pixels->memory.data();
  HBITMAP bitmap = AddBitmap(s, std::move(pixels), true);
  if (bits) *bits = memory;
  return bitmap;
}

HBITMAP RWin32CreateSurfaceSection(HWND hwnd, int32_t width, int32_t height, void** bits) {
  if (bits) *bits = nullptr;
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w || !w->surface || w->surface->width != width || w->surface->height != height || width <= 0 ||
      height <= 0 || w->surface->bpp != 32 || !w->surface->topDown)
    return nullptr;
  if (bits) *bits = w->surface->memory.data();
  return AddBitmap(s, w->surface, true);
}

bool RWin32IsSurfaceSection(HWND hwnd, HBITMAP bitmap) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  RWin32ServerGdiObject* o = s.FindObject(bitmap, Kind::Bitmap);
  return w && o && o->pixels == w->surface;
}

int32_t GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerGdiObject* o = s.FindObject(bitmap, Kind::Bitmap);
  if (!o || !info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const RWin32ServerPixels& p = *o->pixels;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount == 0) {
    h.biWidth = p.width;
    h.biHeight = p.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(p.bpp);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>((p.width * p.bpp + 31) / 32 * 4 * p.height);
    return 1;
  }
  const int32_t bpp = h.biBitCount;
  if (bpp != 32 && bpp != 8 && bpp != 1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int32_t stride = (p.width * bpp + 31) / 32 * 4;
  h.biWidth = p.width;
  h.biSizeImage = static_cast<DWORD>(stride * p.height);
  const bool topDown = h.biHeight < 0;
  // Colour table of the result: the bitmap's own palette, or grey levels.
  std::vector<RGBQUAD> table;
  if (bpp <= 8) {
    if (p.bpp <= 8 && (bpp == 8 || p.bpp == 1)) table = p.palette;
    else
      for (int32_t i = 0; i < (1 << bpp); ++i) {
        const BYTE v = static_cast<BYTE>(bpp == 1 ? i * 255 : i);
        table.push_back({v, v, v, 0});
      }
    table.resize(static_cast<size_t>(1) << bpp, RGBQUAD{0, 0, 0, 0});
    std::copy(table.begin(), table.end(), info->bmiColors);
  }
  if (!bits) return p.height;
  UINT copied = 0;
  for (UINT i = 0; i < lines && start + i < static_cast<UINT>(p.height); ++i, ++copied) {
    const int32_t line = static_cast<int32_t>(start + i);
    const int32_t y = topDown ? line : p.height - 1 - line;
    uint8_t* out = static_cast<uint8_t*>(bits) + static_cast<size_t>(i) * stride;
    std::memset(out, 0, static_cast<size_t>(stride));
    for (int32_t x = 0; x < p.width; ++x) {
      if (bpp == 32) {
        const uint32_t v = p.bpp == 32 ? p.Read(x, y) : p.Read(x, y) & 0x00FFFFFF;
        std::memcpy(out + x * 4, &v, 4);
        continue;
      }
      uint8_t index;
      if (p.bpp <= 8 && (bpp == 8 || p.bpp == 1)) {
        index = p.Row(y)[x];
      } else {
        const uint32_t v = p.Read(x, y);
        const uint32_t grey = (((v >> 16) & 0xFF) * 77 + ((v >> 8) & 0xFF) * 150 + (v & 0xFF) * 29) >> 8;
        index = static_cast<uint8_t>(bpp == 1 ? (grey >= 128 ? 1 : 0) : grey);
      }
      if (bpp == 8) out[x] = index;
      else if (index) out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
  return static_cast<int32_t>(copied);
}

// ---------------------------------------------------------------------------
// Regions

namespace {

HRGN AddRegion(RWin32ServerRegion region) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto o = std::make_unique<RWin32ServerGdiObject>();
  o->kind = Kind::Region;
  o->region = std::move(region);
  return static_cast<HRGN>(AddObject(s, std::move(o)));
}

}  // namespace

HRGN CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  {
    auto& s = RWin32Server::Get();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.spareRegions.empty()) {
      // A deleted region's entry, its storage reused.
      RWin32Server::ObjectMap::node_type node = std::move(s.spareRegions.back());
      s.spareRegions.pop_back();
      node.mapped()->region.SetRect(left, top, right, bottom);
      const uintptr_t key = s.NewHandle();
      node.key() = key;
      s.objects.insert(std::move(node));
      return AsHandle<HRGN>(key);
    }
  }
  return AddRegion(RWin32ServerRegion::FromRect(left, top, right, bottom));
}

HRGN CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return AddRegion(RWin32ServerRegion::Ellipse(left, top, right, bottom));
}

int32_t CombineRgn(HRGN destination, HRGN source1, HRGN source2, int32_t mode) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerGdiObject* d = s.FindObject(destination, Kind::Region);
  RWin32ServerGdiObject* a = s.FindObject(source1, Kind::Region);
  RWin32ServerGdiObject* b = mode == RGN_COPY ? a : s.FindObject(source2, Kind::Region);
  if (!d || !a || !b || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (d == a) d->region.CombineWith(b->region, mode);
  else d->region = RWin32ServerRegion::Combine(a->region, b->region, mode);
  return d->region.Type();
}

int32_t OffsetRgn(HRGN region, int32_t dx, int32_t dy) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerGdiObject* r = s.FindObject(region, Kind::Region);
  if (!r) return ERROR;
  r->region.Offset(dx, dy);
  return r->region.Type();
}

int32_t GetRgnBox(HRGN region, RECT* rect) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerGdiObject* r = s.FindObject(region, Kind::Region);
  if (!r || !rect) return ERROR;
  *rect = r->region.Bounds();
  return r->region.Type();
}

BOOL PtInRegion(HRGN region, int32_t x, int32_t y) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerGdiObject* r = s.FindObject(region, Kind::Region);
  return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN region1, HRGN region2) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerGdiObject* a = s.FindObject(region1, Kind::Region);
  RWin32ServerGdiObject* b = s.FindObject(region2, Kind::Region);
  return a && b && a->region == b->region ? TRUE : FALSE;
}

int32_t SelectClipRgn(HDC hdc, HRGN region) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerDc* dc = s.FindDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  if (!region) {
    dc->hasClip = false;
    return SIMPLEREGION;
  }
  RWin32ServerGdiObject* r = s.FindObject(region, Kind::Region);
  if (!r) {
    SetLastError(ERROR_INVALID_HANDLE);
    return ERROR;
  }
  dc->hasClip = true;
  dc->clip = r->region;  // a copy: the caller keeps its region
  dc->clip.Offset(-dc->originX, -dc->originY);
  if (RECT r; ClipAsRect(*dc, r)) return r.left < r.right ? SIMPLEREGION : NULLREGION;
  return RWin32ServerRegion::Combine(dc->visible, dc->clip, RGN_AND).Type();
}

int32_t GetClipBox(HDC hdc, RECT* rect) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerDc* dc = s.FindDc(hdc);
  if (!dc || !rect) return ERROR;
  RWin32ServerRegion r = dc->hasClip ? RWin32ServerRegion::Combine(dc->visible, dc->clip, RGN_AND) : dc->visible;
  r.Offset(dc->originX, dc->originY);
  *rect = r.Bounds();
  return r.Type();
}

int32_t SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  if (!w) return 0;
  RWin32ServerGdiObject* r = region ? s.FindObject(region, Kind::Region) : nullptr;
  if (region && !r) return 0;
  w->hasShape = r != nullptr;
  w->shape = r ? r->region : RWin32ServerRegion{};
  // The window owns the region from here on.
  if (r) {
    s.ForgetObject(Key(region));
    s.objects.erase(Key(region));
  }
  if (redraw) s.Invalidate(*w, RWin32ServerRegion::FromRect(0, 0, w->Width(), w->Height()), true);
  s.NoticeShaped(hwnd);
  s.FlushNotices(lock);
  return 1;
}

int32_t GetWindowRgn(HWND hwnd, HRGN region) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerWindow* w = s.FindWindow(hwnd);
  RWin32ServerGdiObject* r = region ? s.FindObject(region, Kind::Region) : nullptr;
  if (!w || !r || !w->hasShape) return ERROR;
  r->region = w->shape;
  return r->region.Type();
}

// ---------------------------------------------------------------------------
// Drawing

COLORREF SetPixel(HDC hdc, int32_t x, int32_t y, COLORREF color) {
  Target t;
  if (!TakeTarget(hdc, t)) return CLR_INVALID;
  const int32_t px = x - t.originX, py = y - t.originY;
  if (px < 0 || py < 0 || px >= t.pixels->width || py >= t.pixels->height || !t.clip.Contains(px, py))
    return CLR_INVALID;
  t.pixels->Write(px, py, FromColorRef(color));
  return ToColorRef(t.pixels->Read(px, py));
}

COLORREF GetPixel(HDC hdc, int32_t x, int32_t y) {
  Target t;
  if (!TakeTarget(hdc, t)) return CLR_INVALID;
  const int32_t px = x - t.originX, py = y - t.originY;
  if (px < 0 || py < 0 || px >= t.pixels->width || py >= t.pixels->height || !t.clip.Contains(px, py))
    return CLR_INVALID;
  return ToColorRef(t.pixels->Read(px, py));
}

BOOL MoveToEx(HDC hdc, int32_t x, int32_t y, POINT* previous) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerDc* dc = s.FindDc(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->position;
  dc->position = {x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int32_t x, int32_t y) {
  Target t;
  if (!TakeTarget(hdc, t)) return FALSE;
  if (t.penVisible) {
    std::vector<POINT> points;
    LinePoints(t.position, {x, y}, t.penWidth, points);
    Plot(t, points, t.pen);
  }
  return MoveToEx(hdc, x, y, nullptr);
}

BOOL Polyline(HDC hdc, const POINT* points, int32_t count) {
  if (!points || count < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Target t;
  if (!TakeTarget(hdc, t)) return FALSE;
  if (!t.penVisible) return TRUE;
  std::vector<POINT> pixels;
  for (int32_t i = 0; i + 1 < count; ++i) LinePoints(points[i], points[i + 1], t.penWidth, pixels);
  Plot(t, pixels, t.pen);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int32_t count) {
  if (!points || count < 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Target t;
  if (!TakeTarget(hdc, t)) return FALSE;
  if (t.brushVisible) {
    // Alternate filling, sampled at pixel centres.
    int32_t top = points[0].y, bottom = points[0].y;
    for (int32_t i = 1; i < count; ++i) {
      top = std::min(top, points[i].y);
      bottom = std::max(bottom, points[i].y);
    }
    RWin32ServerRegion inside;
    for (int32_t y = top; y < bottom; ++y) {
      const double cy = y + 0.5;
      std::vector<double> xs;
      for (int32_t i = 0; i < count; ++i) {
        const POINT a = points[i], b = points[(i + 1) % count];
        if ((a.y <= cy) == (b.y <= cy)) continue;
        xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
      }
      std::sort(xs.begin(), xs.end());
      RWin32ServerRegion row;
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        const int32_t x1 = static_cast<int32_t>(std::ceil(xs[i] - 0.5));
        const int32_t x2 = static_cast<int32_t>(std::ceil(xs[i + 1] - 0.5));
        row = RWin32ServerRegion::Combine(row, RWin32ServerRegion::FromRect(x1, y, x2, y + 1), RGN_OR);
      }
      inside = RWin32ServerRegion::Combine(inside, row, RGN_OR);
    }
    Fill(t, inside, t.brush);
  }
  if (t.penVisible) {
    std::vector<POINT> pixels;
    for (int32_t i = 0; i < count; ++i) LinePoints(points[i], points[(i + 1) % count], t.penWidth, pixels);
    Plot(t, pixels, t.pen);
  }
  return TRUE;
}

BOOL Rectangle(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return DrawShape(hdc, left, top, right, bottom,
                   [](int32_t l, int32_t t, int32_t r, int32_t b, int32_t) { return RWin32ServerRegion::FromRect(l, t, r, b); });
}

BOOL RoundRect(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height) {
  return DrawShape(hdc, left, top, right, bottom, [&](int32_t l, int32_t t, int32_t r, int32_t b, int32_t inset) {
    return RWin32ServerRegion::RoundRect(l, t, r, b, std::max(0, width - 2 * inset), std::max(0, height - 2 * inset));
  });
}

BOOL Ellipse(HDC hdc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return DrawShape(hdc, left, top, right, bottom,
                   [](int32_t l, int32_t t, int32_t r, int32_t b, int32_t) { return RWin32ServerRegion::Ellipse(l, t, r, b); });
}

int32_t FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  if (!rect) return 0;
  Target t;
  if (!TakeTarget(hdc, t)) return 0;
  uint32_t color;
  {
    auto& s = RWin32Server::Get();
    std::lock_guard<std::mutex> lock(s.mutex);
    RWin32ServerGdiObject* b = s.FindObject(brush, Kind::Brush);
    if (!b) return 0;
    if (b->style == NULL_BRUSH) return 1;
    color = FromColorRef(b->color);
  }
  Fill(t, RWin32ServerRegion::FromRect(*rect), color);
  return 1;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  if (!rect) return FALSE;
  Target t;
  if (!TakeTarget(hdc, t)) return FALSE;
  std::vector<POINT> frame;
  const RECT& r = *rect;
  for (int32_t x = r.left; x < r.right; ++x) {
    frame.push_back({x, r.top});
    frame.push_back({x, r.bottom - 1});
  }
  for (int32_t y = r.top; y < r.bottom; ++y) {
    frame.push_back({r.left, y});
    frame.push_back({r.right - 1, y});
  }
  std::sort(frame.begin(), frame.end(), [](POINT a, POINT b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  frame.erase(std::unique(frame.begin(), frame.end(), [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; }),
              frame.end());
  RWin32ServerPixels& px = *t.pixels;
  for (POINT p : frame) {
    if (((p.x + p.y) & 1) != 0) continue;  // dotted
    const int32_t x = p.x - t.originX, y = p.y - t.originY;
    if (x >= 0 && y >= 0 && x < px.width && y < px.height && t.clip.Contains(x, y))
      px.Write(x, y, px.Read(x, y) ^ 0x00FFFFFF);
  }
  return TRUE;
}

namespace {

// Source and destination of a blit, taken under the lock.
bool TakeBlit(HDC destination, HDC source, Target& d, Target& s, bool needSource) {
  if (!TakeTarget(destination, d, Use::Blit)) return false;
  if (!needSource) return true;
  if (!TakeTarget(source, s, Use::Source)) return false;
  if (s.pixels == d.pixels) s.pixels = CopyPixels(*s.pixels);
  return true;
}

// Calls visit(x1, x2, y1, y2) for every block of destination surface pixels, columns x1 to
// x2 - 1 of rows y1 to y2 - 1, of the logical rectangle that the clip lets through.
template <typename Visit>
void ForEachBlock(Target& d, int32_t x, int32_t y, int32_t width, int32_t height, Visit visit) {
  const RWin32ServerPixels& px = *d.pixels;
  const int64_t left = int64_t{x} - d.originX, top = int64_t{y} - d.originY;
  const auto visitRect = [&](const RECT& c) {
    const int32_t x1 = static_cast<int32_t>(std::max<int64_t>({0, left, c.left}));
    const int32_t x2 = static_cast<int32_t>(std::min<int64_t>({px.width, left + width, c.right}));
    const int32_t y1 = static_cast<int32_t>(std::max<int64_t>({0, top, c.top}));
    const int32_t y2 = static_cast<int32_t>(std::min<int64_t>({px.height, top + height, c.bottom}));
    if (x1 < x2 && y1 < y2) visit(x1, x2, y1, y2);
  };
  if (d.clipIsRect) visitRect(d.clipRect);
  else
    for (const RECT& r : d.clip.Rects()) visitRect(r);
}

// Calls visit(y, x1, x2) for every row of the blocks of ForEachBlock.
template <typename Visit>
void ForEachPixel(Target& d, int32_t x, int32_t y, int32_t width, int32_t height, Visit visit) {
  ForEachBlock(d, x, y, width, height, [&](int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
    for (int32_t py = y1; py < y2; ++py) visit(py, x1, x2);
  });
}

// Pixels from one row to the next of a 32-bit surface: negative for bottom-up rows.
ptrdiff_t RowStep(const RWin32ServerPixels& p) { return (p.topDown ? p.stride : -p.stride) / 4; }

}  // namespace

BOOL BitBlt(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sx, int32_t sy,
            DWORD rop) {
  const bool needSource = rop != BLACKNESS && rop != WHITENESS && rop != PATCOPY && rop != DSTINVERT;
  if (needSource && rop != SRCCOPY && rop != SRCPAINT && rop != SRCAND && rop != SRCINVERT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Target d, s;
  if (!TakeTarget(destination, d, Use::Blit) || (needSource && !TakeTarget(source, s, Use::Source))) return FALSE;
  if (width <= 0 || height <= 0) return TRUE;
  // Surface offset from a destination pixel to its source pixel.
  const int32_t ox = (sx - s.originX) - (x - d.originX), oy = (sy - s.originY) - (y - d.originY);
  if (needSource && s.pixels == d.pixels) {
    // Pixels copied onto themselves (a back buffer that is its window's surface) stay as they are.
    if (rop == SRCCOPY && ox == 0 && oy == 0) return TRUE;
    s.pixels = CopyPixels(*s.pixels);
  }
  RWin32ServerPixels& dp = *d.pixels;
  ForEachPixel(d, x, y, width, height, [&](int32_t py, int32_t x1, int32_t x2) {
    if (!needSource) {
      for (int32_t px = x1; px < x2; ++px) {
        const uint32_t old = dp.Read(px, py);
        dp.Write(px, py, rop == BLACKNESS ? 0xFF000000 : rop == WHITENESS ? 0xFFFFFFFF
                                           : rop == PATCOPY   ? d.brush
                                                              : old ^ 0x00FFFFFF);
      }
      return;
    }
    const RWin32ServerPixels& sp = *s.pixels;
    const int32_t srcY = py + oy;
    if (srcY < 0 || srcY >= sp.height) return;
    const int32_t a = std::max(x1, -ox), b = std::min(x2, sp.width - ox);
    if (a >= b) return;
    if (rop == SRCCOPY && dp.bpp == 32 && sp.bpp == 32) {
      std::memcpy(dp.Row(py) + static_cast<size_t>(a) * 4, sp.Row(srcY) + static_cast<size_t>(a + ox) * 4,
                  static_cast<size_t>(b - a) * 4);
      return;
    }
    for (int32_t px = a; px < b; ++px) {
      const uint32_t v = sp.Read(px + ox, srcY), old = dp.Read(px, py);
      const uint32_t out = rop == SRCCOPY ? v : rop == SRCPAINT ? (old | v) : rop == SRCAND ? (old & v) : (old ^ v);
      dp.Write(px, py, out);
    }
  });
  return TRUE;
}

int32_t SetStretchBltMode(HDC hdc, int32_t mode) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerDc* dc = s.FindDc(hdc);
  if (!dc) return 0;
  const int32_t old = dc->stretchMode;
  dc->stretchMode = mode;
  return old;
}

BOOL StretchBlt(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sx, int32_t sy,
                int32_t sourceWidth, int32_t sourceHeight, DWORD rop) {
  if (rop != SRCCOPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (width == sourceWidth && height == sourceHeight && width > 0 && height > 0)
    return BitBlt(destination, x, y, width, height, source, sx, sy, rop);
  Target d, s;
  if (!TakeBlit(destination, source, d, s, true)) return FALSE;
  if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return TRUE;
  bool mirrorX = false, mirrorY = false;
  if (width < 0) { x += width; width = -width; mirrorX = !mirrorX; }
  if (height < 0) { y += height; height = -height; mirrorY = !mirrorY; }
  if (sourceWidth < 0) { sx += sourceWidth; sourceWidth = -sourceWidth; mirrorX = !mirrorX; }
  if (sourceHeight < 0) { sy += sourceHeight; sourceHeight = -sourceHeight; mirrorY = !mirrorY; }
  RWin32ServerPixels& dp = *d.pixels;
  const RWin32ServerPixels& sp = *s.pixels;
  ForEachPixel(d, x, y, width, height, [&](int32_t py, int32_t x1, int32_t x2) {
    const int64_t i = py + d.originY - y;
    int64_t v = (2 * i + 1) * sourceHeight / (2 * static_cast<int64_t>(height));
    if (mirrorY) v = sourceHeight - 1 - v;
    const int32_t srcY = static_cast<int32_t>(sy + v - s.originY);
    if (srcY < 0 || srcY >= sp.height) return;
    const bool raw = dp.bpp == 32 && sp.bpp == 32;
    uint32_t* out = reinterpret_cast<uint32_t*>(dp.Row(py));
    const uint32_t* in = reinterpret_cast<const uint32_t*>(sp.Row(srcY));
    for (int32_t px = x1; px < x2; ++px) {
      const int64_t j = px + d.originX - x;
      int64_t u = (2 * j + 1) * sourceWidth / (2 * static_cast<int64_t>(width));
      if (mirrorX) u = sourceWidth - 1 - u;
      const int32_t srcX = static_cast<int32_t>(sx + u - s.originX);
      if (srcX < 0 || srcX >= sp.width) continue;
      if (raw) out[px] = in[srcX];
      else dp.Write(px, py, sp.Read(srcX, srcY));
    }
  });
  return TRUE;
}

BOOL AlphaBlend(HDC destination, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sx,
                int32_t sy, int32_t sourceWidth, int32_t sourceHeight, BLENDFUNCTION blend) {
  Target d, s;
  if (!TakeBlit(destination, source, d, s, true)) return FALSE;
  const int32_t srcLeft = sx - s.originX, srcTop = sy - s.originY;
  const RWin32ServerPixels& sp = *s.pixels;
  const bool perPixel = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
  if (width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0 || blend.BlendOp != AC_SRC_OVER ||
      blend.BlendFlags != 0 || srcLeft < 0 || srcTop < 0 || srcLeft + sourceWidth > sp.width ||
      srcTop + sourceHeight > sp.height || (perPixel && sp.bpp != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return TRUE;
  const uint32_t constant = blend.SourceConstantAlpha;
  RWin32ServerPixels& dp = *d.pixels;
  // Nearest source pixel of a destination offset along an axis.
  const auto sample = [](int64_t at, int32_t sourceLength, int32_t length) {
    return static_cast<int32_t>((2 * at + 1) * sourceLength / (2 * static_cast<int64_t>(length)));
  };
  const bool direct = sp.bpp == 32 && sourceWidth == width;
  // Unscaled per-pixel blends between 32-bit surfaces: whole blocks at a time.
  if (direct && perPixel && dp.bpp == 32 && sourceHeight == height) {
    ForEachBlock(d, x, y, width, height, [&](int32_t x1, int32_t x2, int32_t y1, int32_t y2) {
      const uint32_t* in =
          reinterpret_cast<const uint32_t*>(sp.Row(srcTop + y1 + d.originY - y)) + srcLeft + x1 + d.originX - x;
      uint32_t* out = reinterpret_cast<uint32_t*>(dp.Row(y1)) + x1;
      RWin32GdiKernels::OverRows(out, RowStep(dp), in, RowStep(sp), x2 - x1, y2 - y1, constant);
    });
    return TRUE;
  }
  // Gathered source pixels of a row where they are not one run of 32-bit pixels.
  thread_local std::vector<uint32_t> gathered;
  ForEachPixel(d, x, y, width, height, [&](int32_t py, int32_t x1, int32_t x2) {
    const int32_t srcY =
        srcTop + (sourceHeight == height ? py + d.originY - y : sample(py + d.originY - y, sourceHeight, height));
    const int32_t firstX = x1 + d.originX - x;  // destination offset of x1
    if (dp.bpp != 32) {
      for (int32_t px = x1; px < x2; ++px) {
        const uint32_t sv = sp.Read(srcLeft + sample(px + d.originX - x, sourceWidth, width), srcY);
        const uint32_t dv = dp.Read(px, py);
        dp.Write(px, py, perPixel ? RWin32GdiKernels::OverPixel(sv, dv, constant)
                                  : RWin32GdiKernels::MixPixel(sv, dv, constant));
      }
      return;
    }
    const uint32_t* row;
    if (direct) {
      row = reinterpret_cast<const uint32_t*>(sp.Row(srcY)) + srcLeft + firstX;
    } else {
      gathered.resize(static_cast<size_t>(x2 - x1));
      // sample(firstX + i) stepped on: quotient and remainder of (2j + 1) x sourceWidth by 2 x width.
      const int64_t divisor = 2 * static_cast<int64_t>(width), step = 2 * static_cast<int64_t>(sourceWidth);
      const int64_t first = (2 * static_cast<int64_t>(firstX) + 1) * sourceWidth;
      int64_t q = first / divisor, r = first % divisor;
      const int64_t stepQ = step / divisor, stepR = step % divisor;
      const uint32_t* in = sp.bpp == 32 ? reinterpret_cast<const uint32_t*>(sp.Row(srcY)) + srcLeft : nullptr;
      for (int32_t i = 0; i < x2 - x1; ++i) {
        gathered[i] = in ? in[q] : sp.Read(srcLeft + static_cast<int32_t>(q), srcY);
        q += stepQ;
        r += stepR;
        if (r >= divisor) {
          ++q;
          r -= divisor;
        }
      }
      row = gathered.data();
    }
    uint32_t* out = reinterpret_cast<uint32_t*>(dp.Row(py)) + x1;
    if (perPixel) RWin32GdiKernels::OverRow(out, row, x2 - x1, constant);
    else RWin32GdiKernels::MixRow(out, row, x2 - x1, constant);
  });
  return TRUE;
}

// ---------------------------------------------------------------------------
// Cursors and icons

namespace {

// A plain arrow of the system cursors, drawn once.
RWin32ServerIcon SystemImage(int32_t id, bool icon) {
  RWin32ServerIcon image;
  image.width = image.height = 32;
  image.isIcon = icon;
  image.shared = true;
  image.color.assign(32 * 32, 0);
  image.mask.assign(32 * 32, 1);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x <= y / 2 + (id & 3); ++x) {
      image.mask[static_cast<size_t>(y) * 32 + x] = 0;
      image.color[static_cast<size_t>(y) * 32 + x] = (x == 0 || x == y / 2 + (id & 3) || y == 19) ? 0xFF000000 : 0xFFFFFFFF;
    }
  return image;
}

}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  const uintptr_t id = Key(name);
  if (instance || id >= 0x10000) return nullptr;  // no cursor resources
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.systemCursors.find(static_cast<int32_t>(id));
  if (it != s.systemCursors.end()) return it->second;
  HICON handle;
  AddIcon(s, SystemImage(static_cast<int32_t>(id), false), handle);
  s.systemCursors[static_cast<int32_t>(id)] = handle;
  return handle;
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  const uintptr_t id = Key(name);
  if (instance || id >= 0x10000) return nullptr;  // no icon resources
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  const int32_t key = -static_cast<int32_t>(id);
  auto it = s.systemCursors.find(key);
  if (it != s.systemCursors.end()) return it->second;
  HICON handle;
  AddIcon(s, SystemImage(static_cast<int32_t>(id), true), handle);
  s.systemCursors[key] = handle;
  return handle;
}

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info || !info->hbmMask) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerGdiObject* mask = s.FindObject(info->hbmMask, Kind::Bitmap);
  RWin32ServerGdiObject* color = info->hbmColor ? s.FindObject(info->hbmColor, Kind::Bitmap) : nullptr;
  if (!mask || (info->hbmColor && !color)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const RWin32ServerPixels& m = *mask->pixels;
  RWin32ServerIcon icon;
  icon.width = color ? color->pixels->width : m.width;
  icon.height = color ? color->pixels->height : m.height / 2;
  icon.isIcon = info->fIcon != FALSE;
  icon.hotspotX = icon.isIcon ? icon.width / 2 : static_cast<int32_t>(info->xHotspot);
  icon.hotspotY = icon.isIcon ? icon.height / 2 : static_cast<int32_t>(info->yHotspot);
  icon.color.assign(static_cast<size_t>(icon.width) * icon.height, 0);
  icon.mask.assign(icon.color.size(), 1);
  for (int32_t y = 0; y < icon.height; ++y)
    for (int32_t x = 0; x < icon.width; ++x) {
      const size_t at = static_cast<size_t>(y) * icon.width + x;
      if (x < m.width && y < m.height) icon.mask[at] = (m.Read(x, y) & 0x00FFFFFF) ? 1 : 0;
      if (color) icon.color[at] = color->pixels->Read(x, y);
      else if (y + icon.height < m.height) icon.color[at] = (m.Read(x, y + icon.height) & 0x00FFFFFF) ? 0xFFFFFFFF : 0;
    }
  HICON handle;
  AddIcon(s, std::move(icon), handle);
  return handle;
}

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerIcon* i = s.FindIcon(icon);
  if (!i || !info) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  auto color = RWin32ServerPixels::Make(i->width, i->height, 32, true);
  auto mask = RWin32ServerPixels::Make(i->width, i->height, 1, true);
  if (!color || !mask) return FALSE;
  for (int32_t y = 0; y < i->height; ++y)
    for (int32_t x = 0; x < i->width; ++x) {
      const size_t at = static_cast<size_t>(y) * i->width + x;
      color->Write(x, y, i->color[at]);
      mask->Row(y)[x] = i->mask[at];
    }
  info->fIcon = i->isIcon ? TRUE : FALSE;
  info->xHotspot = static_cast<DWORD>(i->hotspotX);
  info->yHotspot = static_cast<DWORD>(i->hotspotY);
  info->hbmColor = AddBitmap(s, std::move(color), false);
  info->hbmMask = AddBitmap(s, std::move(mask), false);
  return TRUE;
}

BOOL DestroyIcon(HICON icon) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerIcon* i = s.FindIcon(icon);
  if (!i) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (i->shared) return TRUE;
  s.icons.erase(Key(icon));
  if (s.currentCursor == icon) s.currentCursor = nullptr;
  return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

HCURSOR SetCursor(HCURSOR cursor) {
  auto& s = RWin32Server::Get();
  std::unique_lock<std::mutex> lock(s.mutex);
  const HCURSOR old = s.currentCursor;
  s.currentCursor = cursor && s.FindIcon(cursor) ? cursor : nullptr;
  if (s.currentCursor != old) {
    s.NoticeCursor();
    s.FlushNotices(lock);
  }
  return old;
}

HCURSOR GetCursor() {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.currentCursor;
}

// Shared with the shell: an icon record for a file or folder.
HICON RWin32ServerMakeFileIcon(bool folder, int32_t size) {
  auto& s = RWin32Server::Get();
  std::lock_guard<std::mutex> lock(s.mutex);
  RWin32ServerIcon icon;
  icon.width = icon.height = size;
  icon.color.assign(static_cast<size_t>(size) * size, 0);
  icon.mask.assign(icon.color.size(), 1);
  const uint32_t fill = folder ? 0x00E0C060 : 0x00F0F0F0;  // alpha 0: an icon without alpha
  for (int32_t y = size / 8; y < size - size / 8; ++y)
    for (int32_t x = size / 8; x < size - size / 8; ++x) {
      const size_t at = static_cast<size_t>(y) * size + x;
      icon.mask[at] = 0;
      const bool edge = y == size / 8 || x == size / 8 || y == size - size / 8 - 1 || x == size - size / 8 - 1;
      icon.color[at] = edge ? 0x00404040 : fill;
    }
  HICON handle;
  AddIcon(s, std::move(icon), handle);
  return handle;
}
