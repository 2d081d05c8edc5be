#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RSysBitmap.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "platform/win32/RWin32TestDriver.h"

namespace
{
const RColor Sentinel(1, 2, 3, 255);

RBitmap MakeSource(int32_t w, int32_t h, bool system = false)
{
  RBitmap b(w, h, system);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      b.PixelAt(x, y) = RColor(uint8_t(10 + x), uint8_t(10 + y), 200, 255);
  return b;
}

TEST(RDrawerToRBitmap, PixelsInsideTheClipOnly)
{
  RBitmap target(4, 4);
  target.Fill(RColor(9, 9, 9, 9));
  RDrawerToRBitmap drawer(&target);
  drawer.SetClipRectangle(RRectangle{1, 1, 2, 2});
  EXPECT_EQ(drawer.GetPixel(RPoint{0, 1}).GetValue(), RColor(0, 0, 0, 255).GetValue());
  EXPECT_EQ(drawer.GetPixel(RPoint{1, 1}).GetValue(), RColor(9, 9, 9, 9).GetValue());
  drawer.SetPixel(RPoint{2, 2}, RColor(5, 6, 7, 0));
  drawer.SetPixel(RPoint{3, 3}, RColor(5, 6, 7, 0));
  EXPECT_EQ(target.PixelAt(2, 2).GetValue(), RColor(5, 6, 7, 0).GetValue());
  EXPECT_EQ(target.PixelAt(3, 3).GetValue(), RColor(9, 9, 9, 9).GetValue());
  EXPECT_EQ(drawer.GetWidth(), 4);
  RDrawerToRBitmap none;
  EXPECT_EQ(none.GetPixel(RPoint{0, 0}).GetValue(), RColor(0, 0, 0, 255).GetValue());
}

TEST(RDrawerToRBitmap, PrepareBitmapBuildsThePremultipliedCopyOnce)
{
  RBitmap empty(0, 5);
  EXPECT_FALSE(RDrawerToRBitmap::PrepareBitmap(empty));
  EXPECT_EQ(empty.GetAlphaSysBitmap(), nullptr);
  RBitmap b(2, 2);
  b.Fill(RColor(1, 1, 1, 1));
  EXPECT_TRUE(RDrawerToRBitmap::PrepareBitmap(b));
  RSysBitmap* first = b.GetAlphaSysBitmap();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(RDrawerToRBitmap::PrepareBitmap(b));
  EXPECT_EQ(b.GetAlphaSysBitmap(), first);
  RDrawerToRBitmap::UpdateBitmap(b);
  EXPECT_EQ(b.GetAlphaSysBitmap(), nullptr);
  RBitmap created;
  RDrawerToRBitmap::CreateBitmap(created, 3, 2);
  EXPECT_NE(created.GetSysBitmap(), nullptr);
}

TEST(RDrawerToRBitmap, BitBltPathsByOperation)
{
  RBitmap source = MakeSource(4, 4);
  source.PixelAt(0, 0).alpha = 0;
  RBitmap target(8, 8);
  RDrawerToRBitmap drawer(&target);
  // Copy is exact, alpha 0 included, whatever the opacity, and makes no premultiplied copy.
  target.Fill(Sentinel);
  drawer.BitBlt(RRectangle{0, 0, 3, 3}, source, 0, 0, 10, ColorOpCopy);
  EXPECT_EQ(target.PixelAt(0, 0).GetValue(), source.PixelAt(0, 0).GetValue());
  EXPECT_EQ(source.GetAlphaSysBitmap(), nullptr);
  // None and 17 draw nothing but still prepare the source.
  for (RColorOp op : {ColorOpNone, RColorOp(17)})
  {
    source.ReleaseAlphaSysBitmap();
    target.Fill(Sentinel);
    drawer.BitBlt(RRectangle{0, 0, 3, 3}, source, 0, 0, 255, op);
    EXPECT_EQ(target.PixelAt(1, 1).GetValue(), Sentinel.GetValue());
    EXPECT_NE(source.GetAlphaSysBitmap(), nullptr);
  }
  // A negative source x moves the destination's left edge on the software path.
  target.Fill(Sentinel);
  drawer.BitBlt(RRectangle{2, 0, 7, 0}, source, -3, 0, 255, ColorOpAddAndOverflow);
  EXPECT_EQ(target.PixelAt(4, 0).GetValue(), Sentinel.GetValue());
  EXPECT_EQ(target.PixelAt(5, 0).red, uint8_t(1 + 10));
  // An empty source draws nothing, Copy included.
  RBitmap empty;
  for (RColorOp op : {ColorOpCopy, ColorOpAlphablend, ColorOpAdd})
  {
    target.Fill(Sentinel);
    drawer.BitBlt(RRectangle{0, 0, 7, 7}, empty, 0, 0, 255, op);
    EXPECT_EQ(target.PixelAt(0, 0).GetValue(), Sentinel.GetValue());
  }
}

TEST(RDrawerToRBitmap, AlphaBlendGoesThroughGdiOntoSystemTargets)
{
  RBitmap source = MakeSource(4, 4);
  RBitmap target(8, 8, true);
  RDrawerToRBitmap drawer(&target);
  target.Fill(RColor(0, 0, 0, 255));
  drawer.BitBlt(RRectangle{0, 0, 3, 3}, source, 0, 0, 255, ColorOpAlphablend);
  // GDI lays the opaque premultiplied copy (c x 255 >> 8) over the target as it is.
  auto premultiplied = [](int c) { return uint8_t(c * 255 >> 8); };
  EXPECT_EQ(target.PixelAt(2, 1).GetValue(),
            RColor(premultiplied(12), premultiplied(11), premultiplied(200), 255).GetValue());
  // A source area running past the source's edge fails in GDI: nothing is drawn.
  target.Fill(Sentinel);
  drawer.BitBlt(RRectangle{0, 0, 5, 3}, source, 0, 0, 255, ColorOpAlphablend);
  EXPECT_EQ(target.PixelAt(0, 0).GetValue(), Sentinel.GetValue());
  // A negative source position is not clipped on the GDI path: GDI fails, nothing is drawn.
  drawer.BitBlt(RRectangle{0, 0, 3, 3}, source, -3, 0, 255, ColorOpAlphablend);
  EXPECT_EQ(target.PixelAt(3, 0).GetValue(), Sentinel.GetValue());
  // The premultiplied copy does not follow later changes until it is released.
  source.Fill(RColor(0, 255, 0, 255));
  drawer.BitBlt(RRectangle{0, 0, 3, 3}, source, 0, 0, 255, ColorOpAlphablend);
  EXPECT_EQ(target.PixelAt(0, 0).red, premultiplied(10));
  RDrawerToRBitmap::UpdateBitmap(source);
  drawer.BitBlt(RRectangle{0, 0, 3, 3}, source, 0, 0, 255, ColorOpAlphablend);
  EXPECT_EQ(target.PixelAt(0, 0).GetValue(), RColor(0, 254, 0, 255).GetValue());
  // The same blit onto a plain target takes the software path and draws the part that exists.
  RBitmap plain(8, 8);
  plain.Fill(Sentinel);
  RDrawerToRBitmap(&plain).BitBlt(RRectangle{0, 0, 5, 3}, source, 0, 0, 255, ColorOpAlphablend);
  EXPECT_EQ(plain.PixelAt(3, 0).GetValue(), RColor(0, 254, 0, 255).GetValue());
  EXPECT_EQ(plain.PixelAt(4, 0).GetValue(), Sentinel.GetValue());
}

TEST(RDrawerToRBitmap, PatBltTilesFromTheDestinationCorner)
{
  RBitmap source = MakeSource(8, 8);
  for (bool system : {false, true})
  {
    RBitmap target(40, 30, system);
    target.Fill(Sentinel);
    target.SetClipRectangle(RRectangle{13, 0, 39, 29});
    RDrawerToRBitmap drawer(&target);
    drawer.PatBlt(RRectangle{10, 10, 29, 19}, source, RRectangle{0, 0, 7, 7}, 255,
                  system ? ColorOpAlphablend : ColorOpAddAndOverflow);
    EXPECT_EQ(target.PixelAt(12, 10).GetValue(), Sentinel.GetValue()) << system;
    const uint8_t red13 = target.PixelAt(13, 10).red;
    const uint8_t red18 = target.PixelAt(18, 10).red;
    // GDI blends the premultiplied copy; the software path adds the channels.
    EXPECT_EQ(red13, system ? 13 * 255 >> 8 : 1 + 13) << system;
    EXPECT_EQ(red18, system ? 10 * 255 >> 8 : 1 + 10) << system;
    EXPECT_EQ(target.PixelAt(30, 19).GetValue(), Sentinel.GetValue());
  }
}

TEST(RDrawerToRBitmap, StretchBltCopyThroughGdiIsExact)
{
  RBitmap plainSource(2, 2), systemSource(2, 2, true);
  plainSource.Fill(RColor(255, 255, 255, 255));
  systemSource.Fill(RColor(255, 255, 255, 255));
  RBitmap systemTarget(2, 2, true), plainTarget(2, 2);
  RDrawerToRBitmap(&systemTarget).StretchBlt(RRectangle{0, 0, 1, 1}, systemSource, RRectangle{0, 0, 1, 1}, 0,
                                             ColorOpCopy);
  EXPECT_EQ(systemTarget.PixelAt(0, 0).GetValue(), 0xFFFFFFFFu);
  RDrawerToRBitmap(&plainTarget).StretchBlt(RRectangle{0, 0, 1, 1}, plainSource, RRectangle{0, 0, 1, 1}, 255,
                                            ColorOpCopy);
  EXPECT_EQ(plainTarget.PixelAt(0, 0).GetValue(), RColor(253, 253, 253, 253).GetValue());
}

TEST(RDrawerToRBitmap, StretchBltHRepeatsBands)
{
  RBitmap source = MakeSource(8, 4);
  for (bool system : {false, true})
  {
    RBitmap target(8, 10, system);
    target.Fill(Sentinel);
    RDrawerToRBitmap(&target).StretchBltH(RRectangle{0, 0, 7, 9}, source, RRectangle{0, 0, 7, 3}, 255,
                                          ColorOpAlphablend);
    // Rows 0-3, 0-3, 0-1 of the source; green carries the row.
    const int rows[10] = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1};
    for (int32_t y = 0; y < 10; ++y)
      EXPECT_NEAR(target.PixelAt(0, y).green, 10 + rows[y], 3) << "row " << y << " system " << system;
  }
}

// Every copy and stretch path draws an indexed source as its palette colours: the same
// pixels as from a 32-bit copy of it.
TEST(RDrawerToRBitmap, IndexedSourcesDrawThroughTheirPalette)
{
  RColor palette[256];
  for (int32_t i = 0; i < 256; ++i)
    palette[i] = RColor(uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13 + 5), uint8_t(i % 5 ? 255 : 90 + i % 7));
  RBitmap indexed;
  indexed.CreateIndexed(8, 6, palette);
  RBitmap expanded(8, 6);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x)
    {
      const uint8_t index = uint8_t(x * 29 + y * 61);
      indexed.GetIndices()[x + y * 8] = index;
      expanded.PixelAt(x, y) = palette[index];
    }
  struct Path
  {
    const char* name;
    bool systemTarget;
    void (*draw)(RDrawerToRBitmap&, const RBitmap&);
  };
  const Path paths[] = {
    {"BitBlt Copy", false,
     [](RDrawerToRBitmap& d, const RBitmap& s) {
       d.BitBlt({1, 1, 8, 6}, s, 0, 0, 9, ColorOpCopy);
     }},
    {"BitBlt Alphablend", false,
     [](RDrawerToRBitmap& d, const RBitmap& s) { d.BitBlt({-1, 2, 9, 9}, s, 1, 0, 200, ColorOpAlphablend); }},
    {"BitBlt Modulate", false,
     [](RDrawerToRBitmap& d, const RBitmap& s) { d.BitBlt({0, 0, 7, 5}, s, 0, 0, 255, ColorOpModulate); }},
    {"BitBlt through GDI", true,
     [](RDrawerToRBitmap& d, const RBitmap& s) { d.BitBlt({2, 2, 9, 7}, s, 0, 0, 180, ColorOpAlphablend); }},
    {"PatBlt Add", false,
     [](RDrawerToRBitmap& d, const RBitmap& s) { d.PatBlt({0, 0, 11, 9}, s, {1, 1, 5, 4}, 255, ColorOpAdd); }},
    {"PatBlt through GDI", true,
     [](RDrawerToRBitmap& d, const RBitmap& s) { d.PatBlt({0, 0, 11, 9}, s, {1, 1, 5, 4}, 255, ColorOpAlphablend); }},
    {"StretchBlt Copy", false,
     [](RDrawerToRBitmap& d, const RBitmap& s) { d.StretchBlt({0, 0, 11, 9}, s, {0, 0, 7, 5}, 255, ColorOpCopy); }},
    {"StretchBlt Copy onto a system target", true,
     [](RDrawerToRBitmap& d, const RBitmap& s) { d.StretchBlt({0, 0, 11, 9}, s, {0, 0, 7, 5}, 255, ColorOpCopy); }},
    {"StretchBlt Overlay", false,
     [](RDrawerToRBitmap& d, const RBitmap& s) { d.StretchBlt({1, 0, 10, 9}, s, {1, 1, 6, 4}, 140, ColorOpOverlay); }},
    {"StretchBltH Alphablend", false,
     [](RDrawerToRBitmap& d, const RBitmap& s) {
       d.StretchBltH({0, 0, 11, 9}, s, {0, 1, 7, 3}, 255, ColorOpAlphablend);
     }},
    {"StretchBltV Difference", false,
     [](RDrawerToRBitmap& d, const RBitmap& s) {
       d.StretchBltV({0, 0, 11, 9}, s, {2, 0, 4, 5}, 255, ColorOpDifference);
     }},
  };
  for (const Path& path : paths)
  {
    RBitmap fromIndexed(12, 10, path.systemTarget), fromExpanded(12, 10, path.systemTarget);
    fromIndexed.Fill(Sentinel);
    fromExpanded.Fill(Sentinel);
    RDrawerToRBitmap a(&fromIndexed), b(&fromExpanded);
    path.draw(a, indexed);
    path.draw(b, expanded);
    int32_t drawn = 0;
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 12; ++x)
      {
        ASSERT_EQ(fromIndexed.PixelAt(x, y).GetValue(), fromExpanded.PixelAt(x, y).GetValue())
          << path.name << " at " << x << "," << y;
        drawn += fromExpanded.PixelAt(x, y) != Sentinel;
      }
    EXPECT_GT(drawn, 20) << path.name;
  }
  // Rescaling an indexed bitmap goes through the same expansion.
  RBitmap stretchedIndexed, stretchedExpanded;
  stretchedIndexed.StretchFrom(indexed, 13, 4);
  stretchedExpanded.StretchFrom(expanded, 13, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 13; ++x)
      ASSERT_EQ(stretchedIndexed.PixelAt(x, y).GetValue(), stretchedExpanded.PixelAt(x, y).GetValue());
}

// A view that records the BitBlt and StretchBlt calls the base operations make.
class RecordingDrawer : public RDrawer
{
public:
  std::vector<RRectangle> blits;
  std::vector<RRectangle> sources;
  void BitBlt(const RRectangle& r, const RBitmap&, int32_t sx, int32_t sy, uint8_t, RColorOp) override
  {
    blits.push_back(r);
    sources.push_back(RRectangle{sx, sy, sx, sy});
  }
  void StretchBlt(const RRectangle& r, const RBitmap&, const RRectangle& s, uint8_t, RColorOp) override
  {
    blits.push_back(r);
    sources.push_back(s);
  }
  void FillRectangleGradient(const RRectangle& r, RColor c1, RColor c2, int32_t, RColorOp) override
  {
    blits.push_back(r);
    sources.push_back(RRectangle{int32_t(c1.red), int32_t(c2.red), 0, 0});
  }
};

TEST(RDrawer, MirroredGradientSplitsAtTheMiddle)
{
  RecordingDrawer d;
  d.FillRectangleMirroredGradient(RRectangle{0, 10, 9, 21}, RColor(1, 0, 0), RColor(2, 0, 0), 2, ColorOpAlphablend);
  d.FillRectangleMirroredGradient(RRectangle{0, 10, 9, 21}, RColor(1, 0, 0), RColor(2, 0, 0), 1, ColorOpAlphablend);
  ASSERT_EQ(d.blits.size(), 4u);
  EXPECT_EQ(d.blits[0].y2, 15);
  EXPECT_EQ(d.blits[1].y1, 16);
  EXPECT_EQ(d.sources[1].x1, 2);  // the second half runs from colour 2 back to colour 1
  EXPECT_EQ(d.blits[2].x2, 4);
  EXPECT_EQ(d.blits[3].x1, 5);
}

TEST(RDrawer, BaseTilingAndBandsCallTheBlits)
{
  RBitmap source(16, 16);
  RecordingDrawer d;
  d.PatBlt(RRectangle{0, 0, 39, 19}, source, RRectangle{0, 0, 15, 15}, 255, ColorOpAlphablend);
  ASSERT_EQ(d.blits.size(), 6u);
  EXPECT_EQ(d.blits[2].x1, 32);
  EXPECT_EQ(d.blits[2].x2, 39);
  EXPECT_EQ(d.blits[5].y1, 16);
  EXPECT_EQ(d.blits[5].y2, 19);
  d.blits.clear();
  d.sources.clear();
  d.StretchBltH(RRectangle{0, 0, 9, 99}, source, RRectangle{0, 0, 15, 29}, 255, ColorOpAlphablend);
  ASSERT_EQ(d.blits.size(), 4u);
  EXPECT_EQ(d.blits[3].y1, 90);
  EXPECT_EQ(d.sources[3].y2, 9);
  d.blits.clear();
  RBitmap empty;
  d.PatBlt(RRectangle{0, 0, 39, 19}, empty, RRectangle{0, 0, 15, 15}, 255, ColorOpAlphablend);
  d.PatBlt(RRectangle{0, 0, 39, 19}, source, RRectangle{5, 0, 4, 15}, 255, ColorOpAlphablend);
  EXPECT_TRUE(d.blits.empty());
}

TEST(RDrawer, FittedBitmapsKeepTheirAspect)
{
  RBitmap source(101, 51);
  struct FitCase
  {
    RRectangle destination;
    uint8_t flags;
    RRectangle expected;
    bool stretched;
  };
  const FitCase cases[] = {
    {{0, 0, 50, 50}, 0, {0, 12, 50, 37}, true},
    {{0, 0, 300, 300}, 0, {100, 125, 200, 175}, false},
    {{0, 0, 300, 300}, 0x01 | 0x10, {0, 250, 100, 300}, false},
    {{0, 0, 300, 300}, 0x04, {0, 125, 300, 175}, true},
  };
  for (const FitCase& c : cases)
  {
    RecordingDrawer d;
    d.DrawBitmapFitted(c.destination, source, RRectangle{0, 0, 100, 50}, c.flags, 255, ColorOpAlphablend);
    ASSERT_EQ(d.blits.size(), 1u);
    EXPECT_EQ(d.blits[0].x1, c.expected.x1);
    EXPECT_EQ(d.blits[0].y1, c.expected.y1);
    EXPECT_EQ(d.blits[0].x2, c.expected.x2);
    EXPECT_EQ(d.blits[0].y2, c.expected.y2);
    EXPECT_EQ(d.sources[0].x2 == 100, c.stretched);
  }
}

TEST(RDrawer, ViewShiftsAndClipGuardRestores)
{
  RBitmap target(200, 100);
  RDrawerToRBitmap base(&target);
  RDrawer view(&base, -50, 0);
  EXPECT_EQ(view.GetWidth(), 250);
  RDrawer sized(&base, -50, 0, 100, 0);
  EXPECT_EQ(sized.GetWidth(), 100);
  view.SetClipRectangle(RRectangle{60, 10, 80, 20});
  EXPECT_EQ(target.GetClipRectangle().x1, 10);
  EXPECT_EQ(view.GetClipRectangle().x1, 60);
  {
    RClipGuard guard(view, RRectangle{0, 0, 5, 5}, true);
    const RRectangle inside = view.GetClipRectangle();
    EXPECT_LT(inside.x2, inside.x1);  // empty intersection stays empty
  }
  EXPECT_EQ(view.GetClipRectangle().x1, 60);
  EXPECT_EQ(view.GetClipRectangle().y2, 20);
  view.SetPixel(RPoint{70, 15}, RColor(4, 4, 4, 4));
  EXPECT_EQ(target.PixelAt(20, 15).GetValue(), RColor(4, 4, 4, 4).GetValue());
}
}  // namespace

namespace
{
// Straight into a system-backed target's bits, the pixels GDI's blend of the premultiplied copy
// gives: every alpha, widths with every tail length, every opacity class, any position in or
// partly off the bitmap, under any clip; a system bitmap clipped apart from the bitmap's own.
TEST(RDrawerToRBitmap, PremultipliedBlendsOntoSystemTargetsGiveWhatGdiGives)
{
  std::mt19937 random(0xD1B5);
  const uint8_t opacities[] = {255, 255, 0, 1, 128, 254};
  const auto between = [&](int32_t low, int32_t high) { return low + int32_t(random() % uint32_t(high - low + 1)); };
  for (int32_t round = 0; round < 400; ++round)
  {
    const int32_t w = 1 + int32_t(random() % 40), h = 1 + int32_t(random() % 5);
    RBitmap picture(w, h);
    uint32_t alpha = random() % 256;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        picture.PixelAt(x, y) = RColor::FromValue(((alpha++ % 256) << 24) | (random() & 0xFFFFFF));
    std::vector<uint32_t> premultiplied;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        premultiplied.push_back(RBitmap::Premultiplied(picture.PixelAt(x, y)).GetValue());
    RBitmap viaGdi(50, 9, true), direct(50, 9, true);
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t x = 0; x < 50; ++x)
        viaGdi.PixelAt(x, y) = direct.PixelAt(x, y) = RColor::FromValue(random());
    std::vector<uint32_t> before;
    for (int32_t py = 0; py < 9; ++py)
      for (int32_t px = 0; px < 50; ++px)
        before.push_back(direct.PixelAt(px, py).GetValue());
    const bool inside = round % 3 == 0;
    const int32_t x = inside ? between(0, 50 - w) : between(-w, 50);
    const int32_t y = inside ? between(0, 9 - h) : between(-h, 9);
    const RRectangle clip = round % 4 == 0 ? RRectangle{0, 0, 49, 8}
                                           : RRectangle{between(-3, 30), between(-3, 5), between(0, 53), between(0, 11)};
    const bool apart = round % 5 == 0;
    const RRectangle systemClip = apart ? RRectangle{between(0, 20), between(0, 4), between(20, 49), between(4, 8)} : clip;
    const uint8_t opacity = round % 4 == 0 ? uint8_t(random()) : opacities[random() % std::size(opacities)];
    for (RBitmap* b : {&viaGdi, &direct})
    {
      b->SetClipRectangle(clip);
      b->GetSysBitmap()->SetClipRectangle(systemClip);
    }
    RDrawerToRBitmap(&viaGdi).BitBlt({x, y, x + w - 1, y + h - 1}, picture, 0, 0, opacity, ColorOpAlphablend);
    const bool drawn = RDrawerToRBitmap(&direct).BlendPremultiplied(x, y, w, h, premultiplied.data(), opacity);
    ASSERT_TRUE(drawn || apart) << "round " << round;
    for (int32_t py = 0; py < 9; ++py)
      for (int32_t px = 0; px < 50; ++px)
      {
        const uint32_t expected = drawn ? viaGdi.PixelAt(px, py).GetValue() : before[size_t(py * 50 + px)];
        ASSERT_EQ(direct.PixelAt(px, py).GetValue(), expected) << "round " << round << " at " << px << "," << py;
      }
  }
}

TEST(RDrawerToRBitmap, PremultipliedBlendsNeedTheSystemBitsAndAClipGdiAgreesWith)
{
  const std::vector<uint32_t> pixels(12, 0x80404040u);
  RBitmap system(8, 8, true), plain(8, 8);
  system.Fill(Sentinel);
  RDrawerToRBitmap drawer(&system);
  drawer.SetClipRectangle({1, 1, 6, 6});
  // Cut by the clip: only the part inside is drawn.
  EXPECT_TRUE(drawer.BlendPremultiplied(0, 1, 4, 3, pixels.data(), 255));
  EXPECT_EQ(system.PixelAt(0, 1).GetValue(), Sentinel.GetValue());
  EXPECT_NE(system.PixelAt(1, 1).GetValue(), Sentinel.GetValue());
  EXPECT_TRUE(drawer.BlendPremultiplied(6, 7, 4, 3, pixels.data(), 255));
  EXPECT_EQ(system.PixelAt(6, 7).GetValue(), Sentinel.GetValue());
  // A narrower clip of the system bitmap itself, which GDI's blend keeps to: only what lies
  // inside both clips.
  system.GetSysBitmap()->SetClipRectangle({3, 1, 6, 6});
  EXPECT_FALSE(drawer.BlendPremultiplied(2, 4, 4, 3, pixels.data(), 255));
  EXPECT_EQ(system.PixelAt(2, 4).GetValue(), Sentinel.GetValue());
  EXPECT_TRUE(drawer.BlendPremultiplied(3, 4, 4, 3, pixels.data(), 255));
  EXPECT_NE(system.PixelAt(3, 4).GetValue(), Sentinel.GetValue());
  // An empty clip draws nothing, here and through GDI.
  system.Fill(Sentinel);
  drawer.SetClipRectangle({6, 1, 2, 6});
  EXPECT_TRUE(drawer.BlendPremultiplied(0, 0, 8, 8, std::vector<uint32_t>(64, 0x80404040u).data(), 255));
  RBitmap picture(8, 8);
  picture.Fill(RColor(10, 20, 30, 200));
  drawer.BitBlt({0, 0, 7, 7}, picture, 0, 0, 255, ColorOpAlphablend);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x)
      ASSERT_EQ(system.PixelAt(x, y).GetValue(), Sentinel.GetValue()) << x << "," << y;
  // Not on plain pixels, nor on a bitmap whose system bitmap is a snapshot of them.
  EXPECT_FALSE(RDrawerToRBitmap(&plain).BlendPremultiplied(0, 0, 4, 3, pixels.data(), 255));
  plain.CreateSysBitmap();
  EXPECT_FALSE(RDrawerToRBitmap(&plain).BlendPremultiplied(0, 0, 4, 3, pixels.data(), 255));
}
}  // namespace
