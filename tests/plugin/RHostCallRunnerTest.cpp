// The host's calls into an editor: a call that waits (as a modal loop on its fiber does)
// returns to the host at once and goes on in the host's next calls.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "foundation/RFiber.h"
#include "plugin/model/RHostCallRunner.h"

namespace
{

TEST(RHostCallRunner, AWaitingCallReturnsAtOnceAndGoesOnBeforeTheNextCall)
{
  RHostCallRunner runner;
  std::string trace;
  bool answered = false;
  runner.Run([&] {
    trace += "open ";
    while (!answered)
      RFiber::Suspend();
    trace += "answered ";
  });
  EXPECT_EQ(trace, "open ");
  EXPECT_EQ(runner.WaitingCount(), 1u);
  runner.Run([&] { trace += "idle "; });
  EXPECT_EQ(trace, "open idle ");
  EXPECT_EQ(runner.WaitingCount(), 1u);
  answered = true;
  runner.Run([&] { trace += "idle "; });
  EXPECT_EQ(trace, "open idle answered idle ");
  EXPECT_EQ(runner.WaitingCount(), 0u);
}

TEST(RHostCallRunner, ACallFromInsideACallRunsAtOnceOnTheSameStack)
{
  RHostCallRunner runner;
  RFiber* outer = nullptr;
  RFiber* inner = nullptr;
  runner.Run([&] {
    outer = RFiber::Current();
    runner.Run([&] { inner = RFiber::Current(); });
  });
  EXPECT_NE(outer, nullptr);
  EXPECT_EQ(inner, outer);
  EXPECT_EQ(runner.WaitingCount(), 0u);
}

TEST(RHostCallRunner, EndingClosesWhatTheCallsWaitOnAndLetsThemFinish)
{
  RHostCallRunner runner;
  bool closed = false;
  int32_t closes = 0;
  std::string trace;
  // The first answer opens a second window, as a question after a question does.
  runner.Run([&] {
    while (!closed)
      RFiber::Suspend();
    trace += "first ";
    closed = false;
    while (!closed)
      RFiber::Suspend();
    trace += "second";
  });
  runner.EndWaiting([&] {
    ++closes;
    closed = true;
  });
  EXPECT_EQ(trace, "first second");
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(runner.WaitingCount(), 0u);
}

TEST(RHostCallRunner, ACallThatNeverEndsIsDroppedAfterTheLastRound)
{
  RHostCallRunner runner;
  int32_t closes = 0;
  runner.Run([] {
    for (;;)
      RFiber::Suspend();
  });
  runner.EndWaiting([&] { ++closes; });
  EXPECT_EQ(closes, RHostCallRunner::EndRounds);
  EXPECT_EQ(runner.WaitingCount(), 0u);
}

TEST(RHostCallRunner, AnExceptionOfACallComesOutOfRunAfterTheOthersHadTheirTurn)
{
  RHostCallRunner runner;
  bool fail = false;
  int32_t turns = 0;
  runner.Run([&] {
    while (!fail)
      RFiber::Suspend();
    throw std::runtime_error("broken");
  });
  runner.Run([&] {
    for (;;)
    {
      ++turns;
      RFiber::Suspend();
    }
  });
  EXPECT_EQ(runner.WaitingCount(), 2u);
  fail = true;
  turns = 0;
  EXPECT_THROW(runner.Run([] {}), std::runtime_error);
  EXPECT_EQ(turns, 1);
  EXPECT_EQ(runner.WaitingCount(), 1u);
}

TEST(RHostCallRunner, BeyondTheMostWaitingACallRunsOnTheHostsStack)
{
  RHostCallRunner runner;
  for (size_t i = 0; i < RHostCallRunner::MostWaiting; ++i)
    runner.Run([] {
      for (;;)
        RFiber::Suspend();
    });
  EXPECT_EQ(runner.WaitingCount(), RHostCallRunner::MostWaiting);
  RFiber* seen = reinterpret_cast<RFiber*>(1);
  runner.Run([&] { seen = RFiber::Current(); });
  EXPECT_EQ(seen, nullptr);
}

}  // namespace
