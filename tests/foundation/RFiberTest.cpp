#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "foundation/RFiber.h"

namespace
{

TEST(RFiber, ABodyThatSuspendsGoesOnWhereItStoppedAtEachResume)
{
  std::string trace;
  RFiber fiber([&] {
    trace += "a";
    EXPECT_TRUE(RFiber::Suspend());
    trace += "b";
    EXPECT_TRUE(RFiber::Suspend());
    trace += "c";
  });
  EXPECT_EQ(RFiber::Current(), nullptr);
  EXPECT_TRUE(fiber.Resume());
  EXPECT_EQ(trace, "a");
  trace += "-";
  EXPECT_TRUE(fiber.Resume());
  EXPECT_EQ(trace, "a-b");
  EXPECT_FALSE(fiber.Resume());
  EXPECT_EQ(trace, "a-bc");
  EXPECT_TRUE(fiber.IsEnded());
  // An ended fiber runs nothing again.
  EXPECT_FALSE(fiber.Resume());
  EXPECT_EQ(trace, "a-bc");
  EXPECT_EQ(RFiber::Current(), nullptr);
}

TEST(RFiber, SuspendOutsideAFiberDoesNothing)
{
  EXPECT_FALSE(RFiber::Suspend());
}

TEST(RFiber, AnExceptionThatLeavesTheBodyComesOutOfResume)
{
  RFiber fiber([] {
    RFiber::Suspend();
    throw std::runtime_error("gone");
  });
  EXPECT_TRUE(fiber.Resume());
  try
  {
    fiber.Resume();
    FAIL() << "no exception";
  }
  catch (const std::runtime_error& error)
  {
    EXPECT_STREQ(error.what(), "gone");
  }
  EXPECT_TRUE(fiber.IsEnded());
  EXPECT_EQ(RFiber::Current(), nullptr);
}

TEST(RFiber, AFiberResumedInsideAnotherReturnsToIt)
{
  std::string trace;
  RFiber inner([&] {
    trace += "i1";
    RFiber::Suspend();
    trace += "i2";
  });
  RFiber* outerSeen = nullptr;
  RFiber* innerSeen = nullptr;
  RFiber outer([&] {
    outerSeen = RFiber::Current();
    trace += "o1";
    inner.Resume();
    trace += "o2";
    RFiber::Suspend();
    // The inner fiber's Suspend came back here, not to the thread's own stack.
    inner.Resume();
    trace += "o3";
  });
  RFiber fiberProbe([&] { innerSeen = RFiber::Current(); });
  fiberProbe.Resume();
  EXPECT_EQ(innerSeen, &fiberProbe);
  EXPECT_TRUE(outer.Resume());
  EXPECT_EQ(outerSeen, &outer);
  EXPECT_EQ(trace, "o1i1o2");
  EXPECT_FALSE(outer.Resume());
  EXPECT_EQ(trace, "o1i1o2i2o3");
  EXPECT_TRUE(inner.IsEnded());
}

TEST(RFiber, DeepRecursionFitsTheStack)
{
  std::function<int(int)> depth = [&](int n) {
    volatile char pad[512];
    pad[0] = char(n);
    return n == 0 ? int(pad[0]) : depth(n - 1) + 1;
  };
  int reached = 0;
  RFiber fiber([&] { reached = depth(4000); });
  EXPECT_FALSE(fiber.Resume());
  EXPECT_EQ(reached, 4000);
}

TEST(RFiber, AFiberDestroyedWhileSuspendedNeverRunsAgain)
{
  int steps = 0;
  {
    RFiber fiber([&] {
      ++steps;
      RFiber::Suspend();
      ++steps;
    });
    EXPECT_TRUE(fiber.Resume());
  }
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(RFiber::Current(), nullptr);
}

TEST(RFiber, AnEndedFiberRestartsWithANewBodyButASuspendedOneDoesNot)
{
  std::string trace;
  RFiber fiber([&] {
    trace += "a";
    RFiber::Suspend();
    trace += "b";
  });
  EXPECT_TRUE(fiber.Restart([&] { trace += "x"; }));  // not started yet
  EXPECT_FALSE(fiber.Resume());
  EXPECT_EQ(trace, "x");
  EXPECT_TRUE(fiber.Restart([&] {
    trace += "c";
    RFiber::Suspend();
    trace += "d";
  }));
  EXPECT_TRUE(fiber.Resume());
  EXPECT_FALSE(fiber.Restart([&] { trace += "never"; }));
  EXPECT_FALSE(fiber.Resume());
  EXPECT_EQ(trace, "xcd");
  EXPECT_TRUE(fiber.Restart([] { throw std::runtime_error("again"); }));
  EXPECT_THROW(fiber.Resume(), std::runtime_error);
  EXPECT_TRUE(fiber.Restart([&] { trace += "e"; }));
  EXPECT_FALSE(fiber.Resume());
  EXPECT_EQ(trace, "xcde");
}

}  // namespace
