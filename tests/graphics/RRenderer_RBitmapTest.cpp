#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/drawer/RRenderer_RBitmap.h"

namespace
{
struct FakeControl;

struct FakeStyle
{
  int32_t GetAlpha(FakeControl*) { return 0; }
  RBaseBitmap* GetStdIcon(int32_t, FakeControl*, uint8_t) { return nullptr; }
  RBitmap* GetStdBitmap(int32_t, FakeControl*, uint8_t) { return nullptr; }
  RFont* GetStdFont(int32_t, FakeControl*, uint8_t) { return nullptr; }
  RColor GetStdColor(int32_t, FakeControl*, uint8_t) { return RColor(); }
  int32_t GetStdValue(int32_t) { return 0; }
  int32_t ScaleX(int32_t v) { return v; }
  int32_t ScaleY(int32_t v) { return v; }
};

struct FakeControl
{
  int32_t kind = 4;
  int32_t x = 0, y = 0, width = 0, height = 0, windowX = 0, windowY = 0;
  FakeControl* parent = nullptr;
  RRectangle dirty{0, 0, -1, -1};
  RRectangle visible{0, 0, -1, -1};
  bool repaintPending = false;
  bool collapsed = false;
  bool styleAlpha = false;
  int32_t font = 0;
  std::unique_ptr<RBitmap> cache{};
  RColor paintColor{};
  std::vector<std::string>* log = nullptr;
  uint8_t GetDrawState() const { return 1; }
};

struct FakeWindows
{
  FakeStyle style;
  RBitmap backBuffer;
  RDrawerToRBitmap windowDrawer{&backBuffer};
};

struct FakeTree
{
  using Control = FakeControl;
  using Style = FakeStyle;
  using Windows = FakeWindows;
  static int32_t Kind(Control& c) { return c.kind; }
  static RRectangle& DirtyRect(Control& c) { return c.dirty; }
  static void SetRepaintPending(Control& c) { c.repaintPending = true; }
  static Control* Parent(Control& c) { return c.parent; }
  static int32_t X(Control& c) { return c.x; }
  static int32_t Y(Control& c) { return c.y; }
  static int32_t Width(Control& c) { return c.width; }
  static int32_t Height(Control& c) { return c.height; }
  static RRectangle VisibleRect(Control& c) { return c.visible; }
  static int32_t WindowX(Control& c) { return c.windowX; }
  static int32_t WindowY(Control& c) { return c.windowY; }
  static bool IsCollapsed(Control& c) { return c.collapsed; }
  static RBitmap* GetCache(Control& c) { return c.cache.get(); }
  static void AttachCache(Control& c, RBitmap* b) { c.cache.reset(b); }
  static void ReleaseCache(Control& c) { c.cache.reset(); }
  static void PaintBackground(Control& c, RDrawer& d)
  {
    if (c.log)
      c.log->push_back("background");
    (void)d;
  }
  static void Paint(Control& c, RDrawer& d)
  {
    if (c.log)
      c.log->push_back("paint");
    d.FillRectangle(RRectangle{0, 0, c.width - 1, c.height - 1}, c.paintColor, ColorOpCopy);
  }
  static Style* GetStyle(Control&, Windows* w) { return &w->style; }
  static RDrawer* GetWindowDrawer(Control&, Windows* w) { return &w->windowDrawer; }
};

using Renderer = RRenderer_RBitmapT<FakeTree>;

TEST(RRenderer_RBitmapTest, DirtyAreasUnionAndClimbPastEmptyControls)
{
  Renderer renderer;
  FakeControl window{.kind = 2, .width = 100, .height = 80, .visible = {0, 0, 99, 79}};
  FakeControl panel{.kind = 3, .x = 10, .y = 10, .width = 50, .height = 40, .parent = &window,
                    .visible = {0, 0, 49, 39}};
  FakeControl empty{.kind = 0, .x = 45, .y = 5, .width = 20, .height = 20, .parent = &panel};

  struct Step
  {
    RRectangle rectangle;
    bool answer;
    RRectangle dirty;
  };
  const Step steps[] = {
    {{2, 3, 4, 5}, true, {2, 3, 4, 5}},   // empty dirty area takes the rectangle
    {{3, 3, 4, 4}, false, {2, 3, 4, 5}},  // wholly inside: nothing changes
    {{0, 4, 9, 4}, true, {0, 3, 9, 5}},   // the smallest rectangle holding both
  };
  for (const Step& s : steps)
  {
    EXPECT_EQ(renderer.InvalidateRectangle(&panel, s.rectangle), s.answer);
    EXPECT_TRUE(RSame(panel.dirty, s.dirty));
    EXPECT_TRUE(panel.repaintPending);
  }

  panel.dirty = RRectangle{0, 0, -1, -1};
  panel.repaintPending = false;
  EXPECT_TRUE(renderer.InvalidateRectangle(&empty, RRectangle{0, 0, 9, 9}));
  EXPECT_TRUE(RSame(empty.dirty, RRectangle{0, 0, 9, 9}));
  // Moved by (45, 5) into the panel and cut to its visible rectangle.
  EXPECT_TRUE(RSame(panel.dirty, RRectangle{45, 5, 49, 14}));
  EXPECT_TRUE(panel.repaintPending);
  EXPECT_TRUE(RSame(window.dirty, RRectangle{0, 0, -1, -1}));
  EXPECT_FALSE(renderer.InvalidateRectangle(&empty, RRectangle{1, 1, 2, 2}));
}

TEST(RRenderer_RBitmapTest, RenderPaintsIntoTheCacheAndTheBackBuffer)
{
  std::vector<std::string> log;
  FakeWindows windows;
  windows.backBuffer.Create(100, 80, false);
  windows.backBuffer.Fill(RColor(9, 9, 9));
  Renderer renderer;
  renderer.SetWindows(&windows);
  FakeControl window{.kind = 2, .width = 100, .height = 80, .paintColor = RColor(200, 0, 0)};
  FakeControl empty{.kind = 0, .x = 5, .y = 6, .width = 50, .height = 50, .parent = &window};
  FakeControl child{.x = 10, .y = 20, .width = 8, .height = 6, .windowX = 15, .windowY = 26, .parent = &empty,
                    .paintColor = RColor(0, 0, 200, 128), .log = &log};

  renderer.Render(&empty, RRectangle{0, 0, 9, 9});
  EXPECT_EQ(empty.cache, nullptr);

  renderer.Render(&window, RRectangle{0, 0, 99, 79});
  ASSERT_NE(window.cache, nullptr);
  EXPECT_EQ(window.cache->PixelAt(50, 50), RColor(200, 0, 0));
  EXPECT_EQ(windows.backBuffer.PixelAt(50, 50), RColor(200, 0, 0));

  // The child's background comes from the window's cache; its paint replaces the region.
  child.paintColor = RColor(0, 0, 200, 128);
  renderer.Render(&child, RRectangle{2, 1, 5, 3});
  ASSERT_NE(child.cache, nullptr);
  EXPECT_EQ(child.cache->GetWidth(), 8);
  EXPECT_EQ(child.cache->PixelAt(3, 2), RColor(0, 0, 200, 128));
  EXPECT_EQ(child.cache->PixelAt(0, 0), RColor(0, 0, 0, 255));  // outside the region: new cache black
  EXPECT_EQ(child.cache->GetClipRectangle().x2, 7);
  EXPECT_EQ(windows.backBuffer.PixelAt(15 + 3, 26 + 2), RColor(0, 0, 200, 128));
  EXPECT_EQ(windows.backBuffer.PixelAt(15 + 6, 26 + 2), RColor(200, 0, 0));
  EXPECT_EQ(log, (std::vector<std::string>{"background", "paint"}));

  // Collapsed: only the background; the copied background shows.
  log.clear();
  child.collapsed = true;
  renderer.Render(&child, RRectangle{0, 0, 7, 5});
  EXPECT_EQ(log, (std::vector<std::string>{"background"}));
  EXPECT_EQ(child.cache->PixelAt(3, 2), RColor(200, 0, 0));

  renderer.ReleaseControl(&child);
  EXPECT_EQ(child.cache, nullptr);
}

TEST(RRenderer_RBitmapTest, RootBackgroundAndDrawers)
{
  FakeWindows windows;
  windows.backBuffer.Create(20, 20, false);
  Renderer renderer;
  renderer.SetWindows(&windows);
  FakeControl root{.kind = 3, .width = 10, .height = 10};
  root.cache = std::make_unique<RBitmap>();
  root.cache->Create(10, 10, false);
  root.cache->Fill(RColor(1, 2, 3, 4));
  FakeTree::AttachCache(root, root.cache.release());
  root.collapsed = true;
  renderer.Render(&root, RRectangle{2, 2, 3, 3});
  EXPECT_EQ(root.cache->PixelAt(2, 2), RColor(0, 0, 0, 255));
  EXPECT_EQ(root.cache->PixelAt(5, 5), RColor(1, 2, 3, 4));
  renderer.clearRootBackground = false;
  root.cache->Fill(RColor(1, 2, 3, 4));
  renderer.Render(&root, RRectangle{2, 2, 3, 3});
  EXPECT_EQ(root.cache->PixelAt(2, 2), RColor(1, 2, 3, 4));

  Renderer::Drawer* drawer = renderer.CreateDrawer(&root);
  EXPECT_EQ(drawer->GetControl(), &root);
  EXPECT_EQ(drawer->GetStyle(), &windows.style);
  EXPECT_EQ(drawer->GetState(), 1);
  renderer.DeleteDrawer(drawer);
  renderer.DeleteDrawer(nullptr);
}
}  // namespace
