#include <gtest/gtest.h>

#include <vector>

#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawerUsingStyle.h"

namespace
{
struct FakeControl
{
  uint8_t drawState = 0;
  int32_t font = 0;
  bool styleAlpha = true;
  uint8_t GetDrawState() const { return drawState; }
};

// Records what it is asked and answers from the arguments.
struct FakeStyle
{
  struct Call
  {
    const char* what;
    int32_t index;
    const FakeControl* control;
    uint8_t state;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;
  RBitmap bitmap;

  RBaseBitmap* GetStdIcon(int32_t i, FakeControl* c, uint8_t s)
  {
    calls.push_back({"icon", i, c, s});
    return &bitmap;
  }
  RBitmap* GetStdBitmap(int32_t i, FakeControl* c, uint8_t s)
  {
    calls.push_back({"bitmap", i, c, s});
    return &bitmap;
  }
  RFont* GetStdFont(int32_t i, FakeControl* c, uint8_t s)
  {
    calls.push_back({"font", i, c, s});
    return nullptr;
  }
  RColor GetStdColor(int32_t i, FakeControl* c, uint8_t s)
  {
    calls.push_back({"color", i, c, s});
    return RColor::FromValue(uint32_t(i));
  }
  int32_t GetStdValue(int32_t i) { return 1000 + i; }
  int32_t GetAlpha(FakeControl*) { return 77; }
  int32_t ScaleX(int32_t v) { return v * 2; }
  int32_t ScaleY(int32_t v) { return v * 3; }
};

using Drawer = RDrawerUsingStyle<RDrawerToRBitmap, FakeControl, FakeStyle>;

TEST(RDrawerUsingStyleTest, QueriesGoToTheStyleWithControlAndState)
{
  FakeStyle style;
  FakeControl control{.drawState = 3, .font = 4};
  Drawer drawer(&control, &style);
  EXPECT_EQ(drawer.GetState(), 3);
  EXPECT_EQ(drawer.GetTextShadowAlpha(), 77);
  EXPECT_EQ(drawer.GetStdIcon(5), &style.bitmap);
  EXPECT_EQ(drawer.GetStdBitmap(6), &style.bitmap);
  drawer.GetStdFont(-1);
  drawer.GetStdFont(2);
  EXPECT_EQ(drawer.GetStdColor(9), RColor::FromValue(9));
  EXPECT_EQ(style.calls, (std::vector<FakeStyle::Call>{{"icon", 5, &control, 3},
                                                       {"bitmap", 6, &control, 3},
                                                       {"font", 4, &control, 3},
                                                       {"font", 2, &control, 3},
                                                       {"color", 9, &control, 3}}));
  EXPECT_EQ(drawer.GetStdValue(12), 1012);
  EXPECT_EQ(drawer.ScaleX(10), 20);
  EXPECT_EQ(drawer.ScaleY(10), 30);
  EXPECT_EQ(drawer.GetTarget(), nullptr);
  EXPECT_FALSE(drawer.IsSystemDrawingAllowed());
}

TEST(RDrawerUsingStyleTest, StateAlphaFollowsTheEnabledBit)
{
  FakeStyle style;
  FakeControl disabled{.drawState = 2};
  Drawer drawer(&disabled, &style);
  EXPECT_EQ(drawer.GetStateAlpha(), 1011);
  drawer.SetState(1);
  EXPECT_EQ(drawer.GetState(), 1);
  EXPECT_EQ(drawer.GetStateAlpha(), 1010);
}

TEST(RDrawerUsingStyleTest, WithoutControlOrStyleAlpha)
{
  FakeStyle style;
  Drawer none(nullptr, &style);
  none.GetStdFont(-1);
  EXPECT_EQ(style.calls.back(), (FakeStyle::Call{"font", 0, nullptr, 0}));
  EXPECT_EQ(none.GetTextShadowAlpha(), 0);
  FakeControl plain{.styleAlpha = false};
  Drawer noAlpha(&plain, &style);
  EXPECT_EQ(noAlpha.GetTextShadowAlpha(), 0);
}

TEST(RDrawerUsingStyleTest, DrawsLikeThePlainDrawer)
{
  FakeStyle style;
  FakeControl control;
  RBitmap a(8, 8), b(8, 8);
  a.Fill(RColor(1, 2, 3));
  b.Fill(RColor(1, 2, 3));
  Drawer styled(&control, &style);
  styled.SetTarget(&a);
  RDrawerToRBitmap plain(&b);
  styled.SetPixel(RPoint{2, 3}, RColor(9, 9, 9));
  plain.SetPixel(RPoint{2, 3}, RColor(9, 9, 9));
  EXPECT_EQ(a.PixelAt(2, 3), b.PixelAt(2, 3));
  EXPECT_EQ(styled.GetPixel(RPoint{2, 3}), RColor(9, 9, 9));
}
}  // namespace
