#pragma once
// Pixel sets of the window server (update regions, clip regions, window
// shapes): horizontal bands of sorted, disjoint spans; right and bottom
// edges are exclusive as in Win32.

#include <vector>

#include "platform/win32/RWin32Types.h"

class RWin32ServerRegion {
public:
  struct Span {
    int32_t x1;
    int32_t x2;
    bool operator==(const Span&) const = default;
  };
  struct Band {
    int32_t y1;
    int32_t y2;
    std::vector<Span> spans;
  };

  static RWin32ServerRegion FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  static RWin32ServerRegion FromRect(const RECT& rect) { return FromRect(rect.left, rect.top, rect.right, rect.bottom); }
  // The pixels whose centres lie inside the ellipse inscribed in the rectangle.
  static RWin32ServerRegion Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // A rectangle with corners cut by quarter ellipses of cornerWidth x cornerHeight.
  static RWin32ServerRegion RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                                      int32_t cornerHeight);
  // mode: RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY (a copy of a).
  static RWin32ServerRegion Combine(const RWin32ServerRegion& a, const RWin32ServerRegion& b, int32_t mode);

  // this = Combine(this, b, mode), rebuilding only the rows that b spans.
  void CombineWith(const RWin32ServerRegion& b, int32_t mode);

  // this = FromRect(left, top, right, bottom), reusing the storage it has.
  void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

  bool IsEmpty() const { return bands.empty(); }
  // Empty or a single rectangle, as Bounds() gives it.
  bool IsRect() const { return bands.empty() || (bands.size() == 1 && bands[0].spans.size() == 1); }
  bool Contains(int32_t x, int32_t y) const;
  RECT Bounds() const;  // (0, 0, 0, 0) when empty
  void Offset(int32_t dx, int32_t dy);
  int32_t Type() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  std::vector<RECT> Rects() const;
  RWin32ServerRegion Intersect(const RECT& rect) const { return Combine(*this, FromRect(rect), RGN_AND); }
  bool operator==(const RWin32ServerRegion& other) const;

  std::vector<Band> bands;

private:
  void AppendBand(int32_t y1, int32_t y2, std::vector<Span>&& spans);
  void MergeAt(size_t index);  // joins bands index - 1 and index when they continue each other
};
