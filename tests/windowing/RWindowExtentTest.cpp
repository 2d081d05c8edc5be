// Windows whose content asks for more than any window may take: the window stays within its
// largest extent and the controls' caches stay within what the window shows.

#include "RWindowTestSupport.h"

namespace {

struct HugeContent
{
  const char* name;
  int32_t width;
  int32_t height;
  // The window grows to its content, or keeps its size.
  bool windowGrows;
};

class RWindowExtent : public RWindowSystemTest, public ::testing::WithParamInterface<HugeContent>
{
};

int64_t CachePixels(RControl* control)
{
  int64_t total = 0;
  if (const RBitmap* cache = RControlTree::GetCache(*control))
    total += int64_t(cache->GetWidth()) * cache->GetHeight();
  for (RControl* child : control->children)
    total += CachePixels(child);
  return total;
}

TEST_P(RWindowExtent, HugeNestedContentKeepsTheWindowAndItsCachesBounded)
{
  const HugeContent content = GetParam();
  RTestWindow window(10, 10, 120, 60);
  window.autoMinimalSize = content.windowGrows;
  // Nested controls, each as large as the content asks, the innermost ones offset.
  RControl* parent = &window;
  int32_t controls = 0;
  for (int32_t depth = 0; depth < 4; ++depth, ++controls)
    parent = new RLoggingControl(parent, "huge", depth, depth, content.width, content.height);
  new RLoggingControl(parent, "small", 5, 5, 20, 20);
  ++controls;

  window.ShowWindow();
  window.RepaintNow();
  Pump();
  for (int32_t round = 0; round < 3; ++round)
  {
    window.Invalidate();
    window.RepaintNow();
    Pump();
  }

  // Held to the screen's work area.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const RPoint2D largest{work.right - work.left, work.bottom - work.top};
  EXPECT_GT(largest.x, 0);
  EXPECT_GT(largest.y, 0);
  EXPECT_LE(window.GetDisplayWidth(), largest.x);
  EXPECT_LE(window.GetDisplayHeight(), largest.y);
  if (content.windowGrows)
  {
    EXPECT_GE(window.GetDisplayWidth(), std::min(content.width, largest.x));
    EXPECT_GE(window.GetDisplayHeight(), std::min(content.height, largest.y));
  }
  // The window's own cache and each control's at most as large as the window.
  const int64_t shown = int64_t(window.GetDisplayWidth()) * window.GetDisplayHeight();
  const int64_t cached = CachePixels(&window);
  EXPECT_GT(cached, 0);
  EXPECT_LE(cached, (controls + 1) * shown);
  // The huge controls are painted out to the window's far edge.
  RBitmap picture;
  ASSERT_TRUE(system->CaptureWindowBitmap(&window, picture));
  RImageFiles::SavePNGFile(picture, RString::FromText((std::string("window_extent_") + content.name + ".png").c_str()));
  const RColor huge = RTestStyle::ColorFor(ControlTypeButton, RDrawStateEnabled);
  const int32_t w = picture.GetWidth(), h = picture.GetHeight();
  const RColor last = picture.PixelAt(content.width >= w ? w - 1 : 10, content.height >= h ? h - 1 : h / 2);
  EXPECT_EQ(last.red, huge.red);
  EXPECT_EQ(last.green, huge.green);
  std::printf("%s: window %d x %d, %lld cached pixels\n", content.name, window.GetDisplayWidth(),
              window.GetDisplayHeight(), static_cast<long long>(cached));
}

INSTANTIATE_TEST_SUITE_P(Contents, RWindowExtent,
                         ::testing::Values(HugeContent{"Wide", 500000, 40, true}, HugeContent{"Tall", 40, 500000, true},
                                           HugeContent{"AtTheEdgeOfInt32", 2147483647, 30, true},
                                           HugeContent{"WideInAFixedWindow", 500000, 300, false},
                                           HugeContent{"TallInAFixedWindow", 300, 500000, false}),
                         [](const ::testing::TestParamInfo<HugeContent>& info) { return std::string(info.param.name); });

}  // namespace
