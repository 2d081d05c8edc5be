#include "windowing/events/RSystemEvent.h"

#include <gtest/gtest.h>

namespace {

TEST(RSystemEvent, WheelStepsMoveAtLeastOneNotch)
{
  const struct
  {
    int32_t delta;
    int32_t steps;
  } cases[] = {{0, 0},   {1, 1},     {119, 1},   {120, 1},   {239, 1},  {240, 2},
               {-1, -1}, {-119, -1}, {-240, -2}, {-359, -2}, {600, 5}, {-121, -1}};
  for (const auto& c : cases)
  {
    RSystemEvent event;
    event.wheelDelta = c.delta;
    EXPECT_EQ(event.GetWheelSteps(), c.steps) << c.delta;
  }
}

TEST(RSystemEvent, PositionsAreSignedHalvesOfTheParameter)
{
  const int64_t lParam = (int64_t(30) << 16) | 0xFFFB;
  EXPECT_EQ(RSystemEvent::XFromParam(lParam), -5);
  EXPECT_EQ(RSystemEvent::YFromParam(lParam), 30);
  EXPECT_EQ(RSystemEvent::YFromParam(int64_t(0xFFFF) << 16), -1);
}

TEST(RSystemEvent, StateBitsFromMouseFlags)
{
  // MK_LBUTTON 1, MK_RBUTTON 2, MK_SHIFT 4, MK_CONTROL 8, MK_MBUTTON 0x10.
  EXPECT_EQ(RSystemEvent::StateFromMouseFlags(0x01 | 0x08 | 0x04, false), 0x51);
  EXPECT_EQ(RSystemEvent::StateFromMouseFlags(0x02, false), 0x04);
  EXPECT_EQ(RSystemEvent::StateFromMouseFlags(0x10, false), 0x02);
  EXPECT_EQ(RSystemEvent::StateFromMouseFlags(0, true), 0x20);
}

TEST(RSystemEvent, CopyTakesTheExtraUnionWhole)
{
  RSystemEvent event;
  event.type = RSystemEvent::MenuClosed;
  event.extra.menu.sender = reinterpret_cast<RControl*>(0x1234);
  event.extra.menu.result = 7;
  const RSystemEvent copy = event;
  EXPECT_EQ(copy.extra.menu.sender, event.extra.menu.sender);
  EXPECT_EQ(copy.extra.menu.result, 7);
  EXPECT_TRUE(RSystemEvent::IsMouseType(RSystemEvent::MouseLeave));
  EXPECT_FALSE(RSystemEvent::IsMouseType(RSystemEvent::KeyDown));
  EXPECT_TRUE(RSystemEvent::IsKeyboardType(RSystemEvent::Character));
}

} // namespace
