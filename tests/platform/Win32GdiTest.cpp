// GDI of the Win32 stand-in, read back as pixels.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/RWin32.h"
#include "platform/win32/RWin32GdiKernels.h"
#include "platform/win32/RWin32TestDriver.h"
#include "support/SeededRandom.h"

namespace {

using Driver = RWin32TestDriver;

// A 32-bit top-down DIB section selected into its own memory DC.
struct Dib {
  // The height sign picks the row order: a negative biHeight asks for the first row first in
  // memory, a positive one for the last row first.
  Dib(int32_t w, int32_t h, bool topDown = true) : width(w), height(h), topDown(topDown) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, topDown ? -h : h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* memory = nullptr;
    // The bitmap owns the memory behind bits, so bits is valid just until DeleteObject in the
    // destructor.
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    bits = static_cast<uint32_t*>(memory);
    dc = CreateCompatibleDC(nullptr);
    // The handle SelectObject returns is kept, because the destructor needs it to take the bitmap
    // out of the DC again.
    old = SelectObject(dc, bitmap);
  }
  // The order matters: DeleteObject refuses a bitmap that is still selected, so it has to leave
  // the DC first. A skipped step would leave an object behind for the count in TearDown.
  ~Dib() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Indexes in memory order without a bounds check. Rows of 32-bit pixels need no padding, so the
  // distance between rows is exactly width.
  uint32_t& At(int32_t x, int32_t y) { return bits[y * width + x]; }
  // The pixel at (x, y) as GDI counts rows, whichever way the memory runs.
  uint32_t& Logical(int32_t x, int32_t y) { return At(x, topDown ? y : height - 1 - y); }
  // Writes straight to memory, past any clip region in the DC, and sets the top byte as well.
  void Fill(uint32_t v) { std::fill(bits, bits + width * height, v); }
  int32_t width, height;
  bool topDown;
  HBITMAP bitmap = nullptr;
  uint32_t* bits = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
};

class Win32Gdi : public ::testing::Test {
protected:
  void SetUp() override { Driver::Reset(); }
  void TearDown() override {
    // Runs after the test body has returned, when its local Dibs are already destroyed. A test
    // must delete each GDI object it creates itself; stock objects and the shared arrow cursor are
    // fetched without a release and must not show in this count.
    EXPECT_EQ(Driver::GdiObjectCount(), 0);
    Driver::Reset();
  }
};

TEST_F(Win32Gdi, DibSectionsShareTheirBitsWithGdi) {
  {
    Dib top(4, 3, true);
    ASSERT_NE(top.bits, nullptr);
    // Pixels are 0xAARRGGBB in memory while a COLORREF keeps red in its lowest byte, so GetPixel
    // has to swap red and blue and drop the 0x80.
    top.At(1, 0) = 0x80112233;
    EXPECT_EQ(GetPixel(top.dc, 1, 0), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(SetPixel(top.dc, 2, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(top.At(2, 2), 0xFF010203u);  // GDI writes opaque pixels
    // Columns run from 0 to 3, so x = 4 is the first one outside.
    EXPECT_EQ(GetPixel(top.dc, 4, 0), CLR_INVALID);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(top.bitmap, sizeof info, &info), static_cast<int32_t>(sizeof info));
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 3);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmBits, top.bits);
  }
  {
    // Bottom-up sections keep the last row first in memory.
    Dib bottom(4, 3, false);
    // Logical row 0 of a three-row bottom-up section is memory row 2, which starts at index 2 * 4
    // = 8.
    SetPixel(bottom.dc, 0, 0, RGB(9, 9, 9));
    EXPECT_EQ(bottom.bits[2 * 4], 0xFF090909u);
  }
  BITMAPINFO bad{};
  bad.bmiHeader = {sizeof(BITMAPINFOHEADER), 0, 5, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // Starts as a non-null value so that the null check below proves the failed call cleared it.
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
}

TEST_F(Win32Gdi, BitBltCopiesAllFourBytesThroughTheClip) {
  Dib src(8, 8), dst(8, 8);
  // The top byte is x * 8 + y, from 0 to 63, so each pixel differs and a copy that is shifted or
  // loses its alpha byte shows up.
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) src.At(x, y) = 0x01000000u * static_cast<uint32_t>(x * 8 + y) + 0x00ABCDEF;
  dst.Fill(0x11111111);
  // Columns 2 to 5 and rows 3 to 6 receive source columns 1 to 4 and rows 0 to 3, so (5, 6) comes
  // from (4, 3). Columns 1 and 6 are the neighbours that must stay as filled.
  ASSERT_TRUE(BitBlt(dst.dc, 2, 3, 4, 4, src.dc, 1, 0, SRCCOPY));
  EXPECT_EQ(dst.At(2, 3), src.At(1, 0));
  EXPECT_EQ(dst.At(5, 6), src.At(4, 3));
  EXPECT_EQ(dst.At(1, 3), 0x11111111u);
  EXPECT_EQ(dst.At(6, 3), 0x11111111u);

  // A clip region limits the copy; the DC keeps a copy of the region.
  dst.Fill(0);
  HRGN clip = CreateRectRgn(0, 0, 3, 8);
  EXPECT_EQ(SelectClipRgn(dst.dc, clip), SIMPLEREGION);
  // Deleted before the copy on purpose: the clip must still hold columns 0 to 2 although the
  // caller's handle is gone.
  DeleteObject(clip);
  BitBlt(dst.dc, 0, 0, 8, 8, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(2, 5), src.At(2, 5));
  EXPECT_EQ(dst.At(3, 5), 0u);
  RECT box;
  EXPECT_EQ(GetClipBox(dst.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 3);
  // A null region removes the clip. Without this the overlapping copy below could not reach column
  // 7.
  SelectClipRgn(dst.dc, nullptr);

  // Copies within one bitmap read the source before writing.
  for (int32_t x = 0; x < 8; ++x) dst.At(x, 0) = static_cast<uint32_t>(x);
  // Shifts the row 0..7 right by one, giving 0, 0, 1 up to 6. Copying left to right in place would
  // smear the first 0 over the whole row.
  BitBlt(dst.dc, 1, 0, 7, 1, dst.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(1, 0), 0u);
  EXPECT_EQ(dst.At(7, 0), 6u);
}

TEST_F(Win32Gdi, StretchBltScalesByNearestPixels) {
  Dib src(2, 2), dst(4, 6);
  src.At(0, 0) = 0xFF0000FF;
  src.At(1, 0) = 0x8000FF00;
  src.At(0, 1) = 0x00FF0000;
  src.At(1, 1) = 0xFFFFFFFF;
  // Two columns become four and two rows become six, so each source pixel covers a block 2 wide
  // and 3 high. The four sources have different top bytes, which shows that alpha is scaled along
  // unblended.
  ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 6, src.dc, 0, 0, 2, 2, SRCCOPY));
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(dst.At(x, y), src.At(x / 2, y / 3)) << x << "," << y;
  // Same size: an exact copy; a negative width mirrors.
  dst.Fill(0);
  StretchBlt(dst.dc, 0, 0, 2, 2, src.dc, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(dst.At(1, 0), 0x8000FF00u);
  // Starting at x = 2 with width -2 covers columns 1 and 0 in reverse, so source column 1 lands in
  // column 0.
  StretchBlt(dst.dc, 2, 0, -2, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
  EXPECT_EQ(dst.At(0, 0), 0x8000FF00u);
  EXPECT_EQ(dst.At(1, 0), 0xFF0000FFu);
}

TEST_F(Win32Gdi, AlphaBlendOverPremultipliedPixels) {
  struct Case {
    uint32_t source;
    uint32_t target;
    BYTE constant;
    BYTE format;
    uint32_t expected;
  };
  // First row traced: Sa is 0x80 = 128, so white keeps 255 * 127 / 255 = 0x7F per channel; 0x64 +
  // 0x7F = 0xE3, 0x32 + 0x7F = 0xB1, 0x19 + 0x7F = 0x98 and alpha 0x80 + 0x7F = 0xFF. In the row
  // with constant 128 and format 0 the target's alpha is mixed too: 0 * 128 + 255 * 127, divided
  // by 255, leaves 0x7F.
  const Case cases[] = {
      // Premultiplied source over: D = S + D * (255 - Sa) / 255.
      {0x80643219, 0xFFFFFFFF, 255, AC_SRC_ALPHA, 0xFFE3B198},
      {0xFF102030, 0xFF808080, 255, AC_SRC_ALPHA, 0xFF102030},
      {0x00000000, 0xFF405060, 255, AC_SRC_ALPHA, 0xFF405060},
      {0x00000000, 0x00000000, 255, AC_SRC_ALPHA, 0x00000000},
      // Constant alpha scales the source, its alpha included.
      {0xFFFF0000, 0xFF0000FF, 128, AC_SRC_ALPHA, 0xFF80007F},
      // Without per-pixel alpha every channel mixes by the constant.
      {0x00FF0000, 0xFF0000FF, 128, 0, 0x7F80007F},
      {0x12345678, 0x9ABCDEF0, 0, 0, 0x9ABCDEF0},
  };
  for (const Case& c : cases) {
    Dib src(3, 3), dst(3, 3);
    src.Fill(c.source);
    dst.Fill(c.target);
    // The four braces of the blend function are operation, flags, constant alpha and alpha format.
    // Source and target are uniform, so checking the middle pixel is enough.
    ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 3, 3, src.dc, 0, 0, 3, 3, {AC_SRC_OVER, 0, c.constant, c.format}));
    EXPECT_EQ(dst.At(1, 1), c.expected) << std::hex << c.source << " over " << c.target;
  }
}

TEST_F(Win32Gdi, AlphaBlendStretchesAndRefusesSourcesOutsideTheBitmap) {
  Dib src(2, 1), dst(6, 2);
  src.At(0, 0) = 0xFF0000FF;
  src.At(1, 0) = 0xFF00FF00;
  dst.Fill(0);
  // Each source column spreads over three target columns, so the colour changes between columns 2
  // and 3; both target rows read the single source row.
  ASSERT_TRUE(AlphaBlend(dst.dc, 0, 0, 6, 2, src.dc, 0, 0, 2, 1, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
  EXPECT_EQ(dst.At(2, 1), 0xFF0000FFu);
  EXPECT_EQ(dst.At(3, 0), 0xFF00FF00u);

  struct Bad {
    int32_t sx, sy, sw, sh, w;
  };
  // In order: starts left of the source, ends at column 3 of a source 2 wide, asks for two rows of
  // one, and has a negative target width.
  const Bad bad[] = {{-1, 0, 2, 1, 2}, {1, 0, 2, 1, 2}, {0, 0, 2, 2, 2}, {0, 0, 2, 1, -1}};
  for (const Bad& b : bad) {
    // The fill value and the cleared error are set anew for each case, so neither an earlier draw
    // nor an earlier error can make a later case pass.
    dst.Fill(0x12345678);
    SetLastError(0);
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, b.w, 1, src.dc, b.sx, b.sy, b.sw, b.sh, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(dst.At(0, 0), 0x12345678u);
  }
  // A zero-sized blend draws nothing and succeeds.
  EXPECT_TRUE(AlphaBlend(dst.dc, 0, 0, 0, 1, src.dc, 0, 0, 2, 1, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
}

// Pixels in runs of clear, opaque and mixed ones, as drawn pictures have them.
void FillRuns(SeededRandom& random, uint32_t* pixels, size_t count) {
  // The header has no increment because the inner loop advances i. A run is at least 1 long, so
  // the outer loop ends, and the inner test on count cuts off a run that would pass the end.
  for (size_t i = 0; i < count;) {
    const size_t run = 1 + random.Below(24), kind = random.Below(3);
    for (size_t j = 0; j < run && i < count; ++j, ++i) {
      const uint32_t any = (random.Next() << 8) ^ random.Next();
      // Mixed pixels may have colours larger than their alpha, which true premultiplied pixels do
      // not. Their sums can exceed 255 and so reach the clamp in BlendOne.
      pixels[i] = kind == 0 ? 0 : kind == 1 ? (any | 0xFF000000u) : any;
    }
  }
}

// Divides by 255 and rounds to nearest without a division, for products up to 255 * 255. For x =
// 127 * 128 = 16256, x + 128 is 16384, adding 16384 >> 8 = 64 gives 16448, and >> 8 yields 64; the
// exact quotient is 63.75.
uint32_t Div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// One pixel of AlphaBlend, channel by channel.
uint32_t BlendOne(uint32_t sv, uint32_t dv, uint32_t constant, bool perPixel) {
  // The constant scales the source alpha before it weighs the target, so a half-strength opaque
  // pixel lets about half of the target through.
  const uint32_t sa = Div255((sv >> 24) * constant);
  uint32_t out = 0;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const uint32_t s = (sv >> shift) & 0xFF, d = (dv >> shift) & 0xFF;
    // The per-pixel form rounds source and target separately and then clamps: s = 255 with sa = 0
    // over d = 255 would otherwise give 510 and spill into the next channel. The constant form
    // rounds once, over a sum that cannot pass 255 * 255. Merging the roundings would change
    // results by one.
    const uint32_t v = perPixel ? std::min<uint32_t>(255, Div255(s * constant) + Div255(d * (255 - sa)))
                                : Div255(s * constant + d * (255 - constant));
    out |= v << shift;
  }
  return out;
}

TEST_F(Win32Gdi, AlphaBlendMatchesPixelByPixelBlendingOverRandomPixelsAndClips) {
  // The fixed seed repeats the same rounds on each run, so the round number in the trace is enough
  // to find a failing case again.
  SeededRandom random(32);
  // 255 fills three of the eight places, so blending without extra scaling comes up more often
  // than each edge value.
  const BYTE constants[] = {0, 1, 127, 128, 254, 255, 255, 255};
  for (int32_t round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int32_t dw = 1 + static_cast<int32_t>(random.Below(70)), dh = 1 + static_cast<int32_t>(random.Below(20));
    const int32_t sw = 1 + static_cast<int32_t>(random.Below(50)), sh = 1 + static_cast<int32_t>(random.Below(20));
    Dib src(sw, sh, random.Below(2) == 0), dst(dw, dh, random.Below(2) == 0);
    FillRuns(random, src.bits, static_cast<size_t>(sw) * sh);
    FillRuns(random, dst.bits, static_cast<size_t>(dw) * dh);
    // Taken before the blend and in memory order, so reading it later needs the same row flip as
    // Logical.
    const std::vector<uint32_t> before(dst.bits, dst.bits + static_cast<size_t>(dw) * dh);
    // Source part inside the source; destination anywhere around the target, same size or stretched.
    const int32_t sx = static_cast<int32_t>(random.Below(sw)), sy = static_cast<int32_t>(random.Below(sh));
    // Keeps sx + ssw within sw, since AlphaBlend refuses a source part outside its bitmap. With sw
    // = 10 and sx = 7 the width is 1 to 3.
    const int32_t ssw = 1 + static_cast<int32_t>(random.Below(sw - sx)), ssh = 1 + static_cast<int32_t>(random.Below(sh - sy));
    const bool same = random.Below(2) == 0;
    const int32_t w = same ? ssw : 1 + static_cast<int32_t>(random.Below(90));
    const int32_t h = same ? ssh : 1 + static_cast<int32_t>(random.Below(30));
    // x runs from -10 to dw + 9 and y from -5 to dh + 4, so the target may be cut at an edge or
    // missed entirely; the call must still succeed.
    const int32_t x = static_cast<int32_t>(random.Below(dw + 20)) - 10, y = static_cast<int32_t>(random.Below(dh + 10)) - 5;
    // No clip, a rectangle or a region of several rectangles.
    HRGN clip = nullptr;
    const size_t clipKind = random.Below(3);
    if (clipKind > 0) {
      // Gives edges from -5 to n + 4 in no sorted order. The region may therefore be reversed or
      // empty, which is fine because the expectation asks PtInRegion instead of computing the
      // shape.
      const auto edge = [&](int32_t n) { return static_cast<int32_t>(random.Below(n + 10)) - 5; };
      clip = CreateRectRgn(edge(dw), edge(dh), edge(dw), edge(dh));
      if (clipKind == 2) {
        HRGN more = CreateEllipticRgn(edge(dw), edge(dh), edge(dw), edge(dh));
        // The region is both a source and the destination, so the combination has to read clip
        // before replacing it.
        CombineRgn(clip, clip, more, RGN_XOR);
        DeleteObject(more);
      }
      SelectClipRgn(dst.dc, clip);
    }
    const BYTE constant = constants[random.Below(std::size(constants))];
    const bool perPixel = random.Below(4) != 0;
    ASSERT_TRUE(AlphaBlend(dst.dc, x, y, w, h, src.dc, sx, sy, ssw, ssh,
                           {AC_SRC_OVER, 0, constant, perPixel ? BYTE(AC_SRC_ALPHA) : BYTE(0)}));
    for (int32_t py = 0; py < dh; ++py)
      for (int32_t px = 0; px < dw; ++px) {
        // Pixels outside the blend or the clip must keep this old value, so the loop also catches
        // stray writes.
        uint32_t expected = before[static_cast<size_t>(dst.topDown ? py : dh - 1 - py) * dw + px];
        const bool inside = px >= x && px < x + w && py >= y && py < y + h && (!clip || PtInRegion(clip, px, py));
        if (inside) {
          // Samples at pixel centres: the middle of target column px - x is scaled to the source
          // and rounded down. For 2 columns stretched to 6, column 2 gives 5 * 2 / 12 = 0 and
          // column 3 gives 7 * 2 / 12 = 1. With equal widths it reduces to px - x.
          const int32_t u = sx + static_cast<int32_t>((2 * (px - x) + 1) * int64_t{ssw} / (2 * int64_t{w}));
          const int32_t v = sy + static_cast<int32_t>((2 * (py - y) + 1) * int64_t{ssh} / (2 * int64_t{h}));
          expected = BlendOne(src.Logical(u, v), expected, constant, perPixel);
        }
        ASSERT_EQ(dst.Logical(px, py), expected) << "at " << px << "," << py << std::hex << " source " << src.At(0, 0);
      }
    if (clip) {
      SelectClipRgn(dst.dc, nullptr);
      DeleteObject(clip);
    }
  }
}

TEST_F(Win32Gdi, ShapesUseExclusiveRightAndBottomEdges) {
  Dib dst(30, 30);
  dst.Fill(0);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ oldPen = SelectObject(dst.dc, pen);
  HGDIOBJ oldBrush = SelectObject(dst.dc, brush);
  // Covers pixels 10 to 19 both ways. The pen takes the outermost ring, so the brush starts at 11,
  // and 20 is already outside.
  ASSERT_TRUE(Rectangle(dst.dc, 10, 10, 20, 20));
  EXPECT_EQ(dst.At(10, 10), 0xFFFF0000u);
  EXPECT_EQ(dst.At(19, 19), 0xFFFF0000u);
  EXPECT_EQ(dst.At(15, 19), 0xFFFF0000u);
  EXPECT_EQ(dst.At(11, 11), 0xFF0000FFu);
  EXPECT_EQ(dst.At(20, 15), 0u);
  EXPECT_EQ(dst.At(15, 20), 0u);

  // The stock hollow brush leaves the inside alone and survives DeleteObject.
  dst.Fill(0);
  HGDIOBJ hollow = GetStockObject(NULL_BRUSH);
  SelectObject(dst.dc, hollow);
  // The box spans columns 0 to 20 and rows 0 to 10, so the centre is (10, 5) and the outline
  // touches the box at (0, 5) and (10, 0).
  Ellipse(dst.dc, 0, 0, 21, 11);
  EXPECT_EQ(dst.At(10, 5), 0u);
  EXPECT_EQ(dst.At(0, 5), 0xFFFF0000u);
  EXPECT_EQ(dst.At(10, 0), 0xFFFF0000u);
  EXPECT_EQ(dst.At(0, 0), 0u);
  EXPECT_TRUE(DeleteObject(hollow));
  EXPECT_EQ(GetStockObject(NULL_BRUSH), hollow);

  // Polygons fill the closed outline.
  dst.Fill(0);
  SelectObject(dst.dc, brush);
  // The left side, checked at (0, 10), is the closing edge from the last point back to the first.
  // (15, 15) lies beyond the slanted edge, where x + y = 20.
  const POINT triangle[] = {{0, 0}, {20, 0}, {0, 20}};
  ASSERT_TRUE(Polygon(dst.dc, triangle, 3));
  EXPECT_EQ(dst.At(5, 5), 0xFF0000FFu);
  EXPECT_EQ(dst.At(0, 10), 0xFFFF0000u);
  EXPECT_EQ(dst.At(15, 15), 0u);
  EXPECT_FALSE(Polygon(dst.dc, triangle, 1));

  // Round rectangles cut their corners.
  dst.Fill(0);
  RoundRect(dst.dc, 0, 0, 20, 20, 10, 10);
  EXPECT_EQ(dst.At(0, 0), 0u);
  EXPECT_EQ(dst.At(10, 0), 0xFFFF0000u);
  EXPECT_EQ(dst.At(10, 10), 0xFF0000FFu);

  // Lines leave out their end point.
  dst.Fill(0);
  MoveToEx(dst.dc, 0, 25, nullptr);
  LineTo(dst.dc, 5, 25);
  EXPECT_EQ(dst.At(4, 25), 0xFFFF0000u);
  EXPECT_EQ(dst.At(5, 25), 0u);

  // The old pen and brush go back first, so that neither object is still selected when it is
  // deleted.
  SelectObject(dst.dc, oldPen);
  SelectObject(dst.dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST_F(Win32Gdi, FocusRectanglesCancelOut) {
  Dib dst(10, 10);
  // Neighbouring pixels differ, so the comparison of the whole bitmap notices any that is not
  // restored exactly.
  for (int32_t i = 0; i < 100; ++i) dst.bits[i] = 0xFF000000u + static_cast<uint32_t>(i * 1234);
  const std::vector<uint32_t> before(dst.bits, dst.bits + 100);
  const RECT r{1, 1, 9, 9};
  ASSERT_TRUE(DrawFocusRect(dst.dc, &r));
  EXPECT_NE(std::vector<uint32_t>(dst.bits, dst.bits + 100), before);
  // Index 55 is row 5, column 5: the frame changes the border of the rectangle and not its inside.
  EXPECT_EQ(dst.At(5, 5), before[55]);
  DrawFocusRect(dst.dc, &r);
  EXPECT_EQ(std::vector<uint32_t>(dst.bits, dst.bits + 100), before);
}

TEST_F(Win32Gdi, RegionsCombineAndClip) {
  // Removing pixels one by one with XOR, as a window shape is made from a mask.
  HRGN shape = CreateRectRgn(0, 0, 2, 1);
  HRGN pixel = CreateRectRgn(0, 0, 1, 1);
  // The pixel lies wholly inside the shape, so XOR removes it and leaves one rectangle. Shape is
  // source and destination at once.
  EXPECT_EQ(CombineRgn(shape, shape, pixel, RGN_XOR), SIMPLEREGION);
  DeleteObject(pixel);
  EXPECT_FALSE(PtInRegion(shape, 0, 0));
  EXPECT_TRUE(PtInRegion(shape, 1, 0));
  RECT box;
  EXPECT_EQ(GetRgnBox(shape, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 1);

  // The flags are read at (0, 0), (10, 10) and (5, 5): in a alone, in b alone and in both.
  struct Case {
    int32_t mode;
    int32_t type;
    bool in00, in15, in55;
  };
  // The overlap is the single square from 4 to 7, so RGN_AND alone gives a simple region; the
  // other results need several rectangles.
  const Case cases[] = {{RGN_OR, COMPLEXREGION, true, true, true},
                        {RGN_AND, SIMPLEREGION, false, false, true},
                        {RGN_XOR, COMPLEXREGION, true, true, false},
                        {RGN_DIFF, COMPLEXREGION, true, false, false}};
  for (const Case& c : cases) {
    HRGN a = CreateRectRgn(0, 0, 8, 8);
    HRGN b = CreateRectRgn(4, 4, 12, 12);
    // CombineRgn writes into an existing region, so an empty one is made first to hold the result.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.type) << c.mode;
    EXPECT_EQ(PtInRegion(out, 0, 0) != 0, c.in00);
    EXPECT_EQ(PtInRegion(out, 10, 10) != 0, c.in15);
    EXPECT_EQ(PtInRegion(out, 5, 5) != 0, c.in55);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(out);
  }
  // An elliptic clip region shapes a fill.
  Dib dst(20, 20);
  dst.Fill(0);
  HRGN round = CreateEllipticRgn(0, 0, 20, 20);
  SelectClipRgn(dst.dc, round);
  const RECT all{0, 0, 20, 20};
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(dst.dc, &all, white);
  EXPECT_EQ(dst.At(10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(dst.At(0, 0), 0u);
  EXPECT_EQ(dst.At(19, 19), 0u);
  EXPECT_EQ(dst.At(0, 10), 0xFFFFFFFFu);
  // The region can go while dst is still clipped by it, because the DC works on its own copy.
  DeleteObject(round);
  DeleteObject(shape);
}

TEST_F(Win32Gdi, SelectionErrorsAndBitmapOwnership) {
  // The constructor has already selected the bitmap into its own DC, which the refusals below rely
  // on.
  Dib a(2, 2);
  HDC other = CreateCompatibleDC(nullptr);
  SetLastError(0);
  EXPECT_EQ(SelectObject(other, a.bitmap), nullptr);  // already selected elsewhere
  EXPECT_NE(GetLastError(), 0u);
  EXPECT_EQ(SelectObject(other, reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // The refused delete must leave the bitmap intact, as the Dib destructor still deselects and
  // deletes it.
  EXPECT_FALSE(DeleteObject(a.bitmap));  // still selected
  DeleteDC(other);
  // A memory DC released through DeleteObject is not leaked.
  EXPECT_TRUE(DeleteObject(CreateCompatibleDC(nullptr)));
}

TEST_F(Win32Gdi, IconsRoundTripThroughBitmapsAndMasks) {
  HDC screen = GetDC(nullptr);
  HDC colorDc = CreateCompatibleDC(screen), maskDc = CreateCompatibleDC(screen);
  HBITMAP color = CreateCompatibleBitmap(screen, 4, 2), mask = CreateCompatibleBitmap(screen, 4, 2);
  HGDIOBJ oldColor = SelectObject(colorDc, color), oldMask = SelectObject(maskDc, mask);
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      // Column 0 is transparent: white in the mask and black in the colour bitmap. The other
      // columns are black in the mask.
      const bool transparent = x == 0;
      SetPixel(maskDc, x, y, transparent ? RGB(255, 255, 255) : 0);
      SetPixel(colorDc, x, y, transparent ? 0 : RGB(10 * x, 20, 30));
    }
  // Both bitmaps leave their DCs here, otherwise the DeleteObject calls below would be refused.
  SelectObject(colorDc, oldColor);
  SelectObject(maskDc, oldMask);
  DeleteDC(colorDc);
  DeleteDC(maskDc);
  ReleaseDC(nullptr, screen);
  // FALSE makes a cursor instead of an icon, and the two ones are its hotspot.
  ICONINFO info{FALSE, 1, 1, mask, color};
  HICON cursor = CreateIconIndirect(&info);
  // The cursor holds its own copies, so the caller still owns these two and deletes them before
  // the cursor is read.
  DeleteObject(color);
  DeleteObject(mask);
  ASSERT_NE(cursor, nullptr);
  Driver::IconImage image;
  ASSERT_TRUE(Driver::ReadIcon(cursor, image));
  EXPECT_EQ(image.hotspotX, 1);
  EXPECT_EQ(image.mask, (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0}));
  // Index 3 is (3, 0), drawn as RGB(30, 20, 30) = 0x1E141E. The top byte is masked off, so its
  // value is left open.
  EXPECT_EQ(image.color[3] & 0xFFFFFF, 0x1E141Eu);

  // GetIconInfo hands out copies: a 32-bit colour image and a mask read at 8 bits.
  ICONINFO back{};
  ASSERT_TRUE(GetIconInfo(cursor, &back));
  // BITMAPINFO has room for one colour, but an 8-bit image has a table of 256. The larger struct
  // gives GetDIBits space to write it.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } bi{};
  // Height -2 asks for top-down rows. Four pixels of one byte fill a row exactly, so the 8 bytes
  // hold both rows without padding.
  bi.header = {sizeof(BITMAPINFOHEADER), 4, -2, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  uint8_t bytes[8] = {};
  EXPECT_EQ(GetDIBits(nullptr, back.hbmMask, 0, 2, bytes, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS), 2);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 8), (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0}));
  const Driver::Image colorImage = Driver::ReadBitmap(back.hbmColor);
  EXPECT_EQ(colorImage.At(3, 1) & 0xFFFFFF, 0x1E141Eu);
  DeleteObject(back.hbmMask);
  DeleteObject(back.hbmColor);
  SetCursor(cursor);
  EXPECT_EQ(GetCursor(), cursor);
  // Destroying the current cursor must also clear it, so GetCursor does not return a dead handle.
  EXPECT_TRUE(DestroyCursor(cursor));
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), nullptr);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(Win32Gdi, EightBitSectionsUseTheirPalette) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } bi{};
  bi.header = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
  // RGBQUAD stores blue, green, red, so this is red 10, green 20, blue 30, read back below as
  // 0x0A141E.
  bi.colors[7] = {30, 20, 10, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bits, nullptr);
  // A row of 3 bytes takes 4, so row 1, column 1 is at byte 4 + 1 = 5.
  static_cast<uint8_t*>(bits)[4 + 1] = 7;  // rows are padded to 4 bytes
  Dib dst(3, 2);
  dst.Fill(0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(dst.dc, 0, 0, 3, 2, dc, 0, 0, SRCCOPY);
  EXPECT_EQ(dst.At(1, 1) & 0xFFFFFF, 0x0A141Eu);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

// The kernels of whole blocks of rows against one pixel at a time: every source alpha, runs of
// clear and opaque pixels, widths with every tail length, rows apart by more than their width
// in either direction, starts at every offset in a register.
TEST(Win32GdiKernels, BlocksOfRowsMatchThePixelRule) {
  SeededRandom random(77);
  const uint32_t constants[] = {255, 255, 255, 0, 1, 128, 254};
  for (int32_t round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const int32_t n = 1 + static_cast<int32_t>(random.Below(40)), rows = 1 + static_cast<int32_t>(random.Below(4));
    const int32_t offset = static_cast<int32_t>(random.Below(8));
    // The step is at least n + offset, so rows do not overlap, whichever way they run.
    const ptrdiff_t step = n + offset + static_cast<ptrdiff_t>(random.Below(5));
    // The eight extra pixels lie past the last row. Whole vectors are compared, so a write there
    // or in the gaps between rows fails the test.
    const size_t size = static_cast<size_t>(step) * rows + 8;
    std::vector<uint32_t> source(size), target(size);
    FillRuns(random, source.data(), size);
    uint32_t alpha = static_cast<uint32_t>(random.Below(256));
    // In about half of the rounds alpha counts up by one per pixel from a random start and wraps
    // after 255, replacing the alphas from FillRuns.
    if (random.Below(2) == 0)
      for (uint32_t& v : source) v = ((alpha++ % 256) << 24) | (v & 0xFFFFFF);
    FillRuns(random, target.data(), size);
    const uint32_t constant = constants[random.Below(std::size(constants))];
    // Bottom-up rows: the first row is the last in memory.
    const bool down = random.Below(2) == 0;
    // With offset 2, step 10 and 3 rows, bottom-up rows start at 22, 12 and 2: first is 22 and
    // stride is -10, counted in pixels.
    const ptrdiff_t first = down ? offset : offset + step * (rows - 1), stride = down ? step : -step;
    std::vector<uint32_t> expected = target;
    for (int32_t y = 0; y < rows; ++y)
      for (int32_t i = 0; i < n; ++i) {
        const size_t at = static_cast<size_t>(first + stride * y + i);
        expected[at] = BlendOne(source[at], target[at], constant, true);
      }
    // Each kernel works on its own copy of the target, so a mismatch tells whether the block or
    // the single-row kernel differs from BlendOne.
    std::vector<uint32_t> wide = target, narrow = target;
    RWin32GdiKernels::OverRows(wide.data() + first, stride, source.data() + first, stride, n, rows, constant);
    for (int32_t y = 0; y < rows; ++y)
      RWin32GdiKernels::OverRowSSE2(narrow.data() + first + stride * y, source.data() + first + stride * y, n, constant);
    ASSERT_EQ(wide, expected) << "width " << n << " constant " << constant;
    ASSERT_EQ(narrow, expected) << "width " << n << " constant " << constant;
  }
}

}  // namespace
