// Controls that stick out past their window's left and top edges: each cache holds only the
// part the window shows, and that part is painted as it would be at any offset.

#include "RWindowTestSupport.h"

namespace {

constexpr int32_t Far = int32_t(1) << 24;

// The colour of the control's point (x, y) in its own coordinates.
RColor PatternAt(int64_t x, int64_t y)
{
  return RColor(uint8_t(x * 37 + 11), uint8_t(y * 53 + 7), uint8_t((x + 2 * y) * 11), 255);
}

// Paints the pattern where it is asked to, through the drawer's fills and pixels.
class RPatternControl : public RLoggingControl
{
public:
  using RLoggingControl::RLoggingControl;
  void Paint(RDrawer& drawer) override
  {
    const RRectangle clip = drawer.GetClipRectangle();
    for (int32_t y = clip.y1; y <= clip.y2; ++y)
      for (int32_t x = clip.x1; x <= clip.x2; ++x)
        if ((x + y) & 1)
          drawer.FillRectangle(RRectangle{x, y, x, y}, PatternAt(x, y), ColorOpCopy);
        else
          drawer.SetPixel(RPoint{x, y}, PatternAt(x, y));
  }
};

// Paints nothing of its own: its cache shows its parent's pixels behind it.
class RSeeThroughControl : public RLoggingControl
{
public:
  using RLoggingControl::RLoggingControl;
  void PaintBackground(RDrawer&) override {}
  void Paint(RDrawer&) override {}
};

struct Placement
{
  const char* name;
  int32_t x, y, width, height;
};

class RControlCacheArea : public RWindowSystemTest, public ::testing::WithParamInterface<Placement>
{
protected:
  // The window's pixel at (x, y) as the window server shows it.
  static uint32_t Shown(RTestWindow& window, int32_t x, int32_t y)
  {
    return RWin32TestDriver::ReadWindowPixel(window.Handle(), x, y) | 0xFF000000u;
  }
};

int64_t CachePixels(RControl& control)
{
  const RBitmap* cache = RControlTree::GetCache(control);
  return cache ? int64_t(cache->GetWidth()) * cache->GetHeight() : 0;
}

TEST_P(RControlCacheArea, CacheHoldsTheShownPartAndPaintsItAsAtAnyOffset)
{
  const Placement p = GetParam();
  RTestWindow window(10, 10, 160, 90);
  window.autoMinimalSize = false;
  window.SetCaptionType(CaptionNone);
  auto* pattern = new RPatternControl(&window, "pattern", p.x, p.y, p.width, p.height);
  // A child in the shown part of the pattern that lets the pattern through.
  const int32_t childX = RClampToInt32(int64_t(-p.x) + 40), childY = RClampToInt32(int64_t(-p.y) + 20);
  auto* child = new RSeeThroughControl(pattern, "child", childX, childY, 30, 20);
  child->controlType = ControlTypeNobackground;
  window.ShowWindow();
  window.Invalidate();
  window.RepaintNow();
  Pump();

  const int32_t w = window.GetDisplayWidth(), h = window.GetDisplayHeight();
  const int32_t shownX = int32_t(std::min<int64_t>(int64_t(p.x) + p.width, w) - std::max(p.x, 0));
  const int32_t shownY = int32_t(std::min<int64_t>(int64_t(p.y) + p.height, h) - std::max(p.y, 0));
  ASSERT_GT(shownX, 0);
  ASSERT_GT(shownY, 0);
  // The caches hold the shown part (from an even point on), never the part past the edges.
  const RBitmap* cache = RControlTree::GetCache(*pattern);
  ASSERT_NE(cache, nullptr);
  EXPECT_LE(cache->GetWidth(), shownX + 1) << p.name;
  EXPECT_LE(cache->GetHeight(), shownY + 1) << p.name;
  ASSERT_NE(RControlTree::GetCache(*child), nullptr);
  EXPECT_LE(CachePixels(*pattern) + CachePixels(*child), 2 * int64_t(w) * h) << p.name;
  std::printf("%s: %lld cached pixels\n", p.name, static_cast<long long>(CachePixels(*pattern) + CachePixels(*child)));

  RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(window.Handle());
  SavePicture(image, (std::string("control_cache_area_") + p.name + ".png").c_str());
  // Every shown pixel is the pattern's at the control's own point, as at a small offset.
  int32_t wrong = 0;
  for (int32_t y = std::max(p.y, 0); y < std::max(p.y, 0) + shownY; ++y)
    for (int32_t x = std::max(p.x, 0); x < std::max(p.x, 0) + shownX; ++x)
    {
      const int64_t cx = int64_t(x) - pattern->windowX, cy = int64_t(y) - pattern->windowY;
      if (Shown(window, x, y) != Bgra(PatternAt(cx, cy)) && ++wrong <= 5)
        ADD_FAILURE() << p.name << " at " << x << ", " << y;
    }
  EXPECT_EQ(wrong, 0) << p.name;
}

INSTANTIATE_TEST_SUITE_P(Placements, RControlCacheArea,
                         ::testing::Values(Placement{"Inside", 12, 8, 120, 70},
                                           Placement{"PartlyLeftAndAbove", -31, -17, 120, 70},
                                           Placement{"FarLeftAndAbove", -Far, -Far, Far + 100, Far + 60},
                                           Placement{"FarLeftOnly", -Far - 1, 5, Far + 90, 50}),
                         [](const ::testing::TestParamInfo<Placement>& info) { return std::string(info.param.name); });

}  // namespace
