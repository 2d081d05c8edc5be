#include "platform/win32/RWin32ServerRegion.h"

#include <algorithm>
#include <cmath>

namespace {

bool Inside(bool a, bool b, int32_t mode) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

// Spans of a band list at row interval starting at y, or null.
const std::vector<RWin32ServerRegion::Span>* SpansAt(const std::vector<RWin32ServerRegion::Band>& bands, size_t& cursor,
                                                     int32_t y) {
  while (cursor < bands.size() && bands[cursor].y2 <= y) ++cursor;
  if (cursor < bands.size() && bands[cursor].y1 <= y) return &bands[cursor].spans;
  return nullptr;
}

std::vector<RWin32ServerRegion::Span> CombineSpans(const std::vector<RWin32ServerRegion::Span>* a,
                                                   const std::vector<RWin32ServerRegion::Span>* b, int32_t mode) {
  std::vector<int32_t> xs;
  if (a) for (const auto& s : *a) { xs.push_back(s.x1); xs.push_back(s.x2); }
  if (b) for (const auto& s : *b) { xs.push_back(s.x1); xs.push_back(s.x2); }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<RWin32ServerRegion::Span> out;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    const int32_t x = xs[i];
    bool inA = false, inB = false;
    if (a) {
      while (ia < a->size() && (*a)[ia].x2 <= x) ++ia;
      inA = ia < a->size() && (*a)[ia].x1 <= x;
    }
    if (b) {
      while (ib < b->size() && (*b)[ib].x2 <= x) ++ib;
      inB = ib < b->size() && (*b)[ib].x1 <= x;
    }
    if (!Inside(inA, inB, mode)) continue;
    if (!out.empty() && out.back().x2 == x) out.back().x2 = xs[i + 1];
    else out.push_back({x, xs[i + 1]});
  }
  return out;
}

}  // namespace

void RWin32ServerRegion::AppendBand(int32_t y1, int32_t y2, std::vector<Span>&& spans) {
  if (spans.empty() || y2 <= y1) return;
  if (!bands.empty() && bands.back().y2 == y1 && bands.back().spans == spans) {
    bands.back().y2 = y2;
    return;
  }
  bands.push_back({y1, y2, std::move(spans)});
}

RWin32ServerRegion RWin32ServerRegion::FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  RWin32ServerRegion r;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (right > left && bottom > top) r.bands.push_back({top, bottom, {{left, right}}});
  return r;
}

RWin32ServerRegion RWin32ServerRegion::RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                                 int32_t cornerWidth, int32_t cornerHeight) {
  RWin32ServerRegion r;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int32_t w = right - left, h = bottom - top;
  if (w <= 0 || h <= 0) return r;
  const double rx = std::min<double>(std::abs(cornerWidth), w) / 2.0;
  const double ry = std::min<double>(std::abs(cornerHeight), h) / 2.0;
  for (int32_t y = top; y < bottom; ++y) {
    const double cy = y + 0.5;
    double inset = 0;
    if (rx > 0 && ry > 0) {
      double dy = 0;
      if (cy < top + ry) dy = top + ry - cy;
      else if (cy > bottom - ry) dy = cy - (bottom - ry);
      if (dy > 0) {
        const double t = 1.0 - (dy * dy) / (ry * ry);
        inset = t <= 0 ? rx : rx - rx * std::sqrt(t);
      }
    }
    // Pixel x is inside when its centre x + 0.5 lies within [left + inset, right - inset].
    const int32_t x1 = static_cast<int32_t>(std::ceil(left + inset - 0.5));
    const int32_t x2 = static_cast<int32_t>(std::floor(right - inset - 0.5)) + 1;
    std::vector<Span> spans;
    if (x2 > x1) spans.push_back({x1, x2});
    r.AppendBand(y, y + 1, std::move(spans));
  }
  return r;
}

RWin32ServerRegion RWin32ServerRegion::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return RoundRect(left, top, right, bottom, right - left, bottom - top);
}

RWin32ServerRegion RWin32ServerRegion::Combine(const RWin32ServerRegion& a, const RWin32ServerRegion& b,
                                               int32_t mode) {
  if (mode == RGN_COPY) return a;
  std::vector<int32_t> ys;
  for (const auto& band : a.bands) { ys.push_back(band.y1); ys.push_back(band.y2); }
  for (const auto& band : b.bands) { ys.push_back(band.y1); ys.push_back(band.y2); }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  RWin32ServerRegion out;
  size_t ca = 0, cb = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    const auto* sa = SpansAt(a.bands, ca, ys[i]);
    const auto* sb = SpansAt(b.bands, cb, ys[i]);
    if (!sa && !sb) continue;
    out.AppendBand(ys[i], ys[i + 1], CombineSpans(sa, sb, mode));
  }
  return out;
}

void RWin32ServerRegion::MergeAt(size_t index) {
  if (index == 0 || index >= bands.size()) return;
  Band& a = bands[index - 1];
  const Band& b = bands[index];
  if (a.y2 != b.y1 || a.spans != b.spans) return;
  a.y2 = b.y2;
  bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(index));
}

void RWin32ServerRegion::CombineWith(const RWin32ServerRegion& b, int32_t mode) {
  if (mode == RGN_COPY) return;
  if (mode == RGN_AND || b.IsEmpty() || IsEmpty()) {
    *this = Combine(*this, b, mode);
    return;
  }
  // Outside b's rows OR, XOR and DIFF leave this region as it is.
  const int32_t top = b.bands.front().y1, bottom = b.bands.back().y2;
  auto first = std::lower_bound(bands.begin(), bands.end(), top, [](const Band& band, int32_t y) { return band.y2 <= y; });
  auto last = first;
  while (last != bands.end() && last->y1 < bottom) ++last;
  RWin32ServerRegion middle;
  middle.bands.assign(std::make_move_iterator(first), std::make_move_iterator(last));
  RWin32ServerRegion out = Combine(middle, b, mode);
  const size_t at = static_cast<size_t>(first - bands.begin());
  bands.erase(first, last);
  const size_t count = out.bands.size();
  bands.insert(bands.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(out.bands.begin()),
               std::make_move_iterator(out.bands.end()));
  MergeAt(at + count);
  MergeAt(at);
}

bool RWin32ServerRegion::Contains(int32_t x, int32_t y) const {
  for (const auto& band : bands) {
    if (y < band.y1) return false;
    if (y >= band.y2) continue;
    for (const auto& s : band.spans)
      if (x >= s.x1 && x < s.x2) return true;
    return false;
  }
  return false;
}

RECT RWin32ServerRegion::Bounds() const {
  if (bands.empty()) return {0, 0, 0, 0};
  RECT r{bands.front().spans.front().x1, bands.front().y1, bands.front().spans.back().x2, bands.back().y2};
  for (const auto& band : bands) {
    r.left = std::min(r.left, band.spans.front().x1);
    r.right = std::max(r.right, band.spans.back().x2);
  }
  return r;
}

void RWin32ServerRegion::Offset(int32_t dx, int32_t dy) {
  for (auto& band : bands) {
    band.y1 += dy;
    band.y2 += dy;
    for (auto& s : band.spans) { s.x1 += dx; s.x2 += dx; }
  }
}

int32_t RWin32ServerRegion::Type() const {
  if (bands.empty()) return NULLREGION;
  return bands.size() == 1 && bands[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

std::vector<RECT> RWin32ServerRegion::Rects() const {
  std::vector<RECT> out;
  for (const auto& band : bands)
    for (const auto& s : band.spans) out.push_back({s.x1, band.y1, s.x2, band.y2});
  return out;
}

bool RWin32ServerRegion::operator==(const RWin32ServerRegion& other) const {
  if (bands.size() != other.bands.size()) return false;
  for (size_t i = 0; i < bands.size(); ++i)
    if (bands[i].y1 != other.bands[i].y1 || bands[i].y2 != other.bands[i].y2 || bands[i].spans != other.bands[i].spans)
      return false;
  return true;
}

void RWin32ServerRegion::SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) {
    bands.clear();
    return;
  }
  bands.resize(1);
  bands[0].y1 = top;
  bands[0].y2 = bottom;
  bands[0].spans.assign(1, Span{left, right});
}
