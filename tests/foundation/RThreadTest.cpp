#include "foundation/RThread.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizerGuard.h"
#include "support/RStringPrint.h"
#include "support/ThreadTestSupport.h"

namespace {

// What a test thread did; owned by the test so that it outlives the thread object.
struct Probe
{
  std::atomic<int> bodyStarted{0};
  std::atomic<int> bodyFinished{0};
  std::atomic<int> onEnds{0};
  std::atomic<int> destroyed{0};
  std::atomic<int32_t> exitCodeAtEnd{-100};
  std::atomic<int> nice{-100};
  std::atomic<bool> releaseBody{false};
};

enum class Body
{
  Return,       // returns the result
  ThrowR,       // throws RException
  ThrowOther,   // throws std::runtime_error
  Loop,         // waits on the semaphore with the period until asked to stop
  IgnoreStop,   // runs until the test releases it
};

class TestThread : public RThread
{
public:
  TestThread(Probe& probe, Body body, int32_t result = 0, int32_t period = 20000)
      : probe(probe), body(body), result(result), period(period)
  {
  }
  ~TestThread() override { ++probe.destroyed; }

  int32_t Thread() override
  {
    // Only locals and base members after this point: the derived part may be gone while
    // the destructor stops the body.
    Probe* const seen = &probe;
    const Body kind = body;
    const int32_t value = result;
    const int32_t wait = period;
    seen->nice = getpriority(PRIO_PROCESS, id_t(gettid()));
    ++seen->bodyStarted;
    switch (kind)
    {
    case Body::Return:
      break;
    case Body::ThrowR:
      throw RException(RString(), RString("Body failed."), 0);
    case Body::ThrowOther:
      throw std::runtime_error("not an RException");
    case Body::Loop:
      while (!IsStopRequested())
        wakeSemaphore.Wait(wait);
      break;
    case Body::IgnoreStop:
      WaitUntil([seen] { return seen->releaseBody.load(); }, 10000);
      break;
    }
    ++seen->bodyFinished;
    return value;
  }

  void OnEnd() override
  {
    probe.exitCodeAtEnd = GetExitCode();
    ++probe.onEnds;
  }

  using RThread::innerLock;
  using RThread::startStopMutex;

private:
  Probe& probe;
  Body body;
  int32_t result;
  int32_t period;
};

// Counts Notify calls and lets a handler see the delivered record.
struct CountingProcessor : REventProcessor
{
  void OnEventPosted() override { ++notifies; }
  std::atomic<int> notifies{0};
};

struct EndListener : REventTarget
{
  void OnThreadEnd(ROnThreadNotifyParams* p)
  {
    processors.push_back(p->processor);
    threads.push_back(p->thread);
  }
  std::vector<REventProcessor*> processors;
  std::vector<RThread*> threads;
};

std::mutex reportsMutex;
std::vector<std::u16string> reports;

void CollectReport(const RString& text)
{
  std::lock_guard<std::mutex> lock(reportsMutex);
  reports.push_back(Units(text));
}

class RThreadTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::lock_guard<std::mutex> lock(reportsMutex);
    reports.clear();
    SetSystemExceptionObserver(CollectReport);
  }
  void TearDown() override
  {
    SetSystemExceptionObserver(nullptr);
    RLibraryUnloading = false;
  }
  std::vector<std::u16string> Reports()
  {
    std::lock_guard<std::mutex> lock(reportsMutex);
    return reports;
  }

  Probe probe;
};

TEST_F(RThreadTest, NeverStartedThreadNeedsNoWaiting)
{
  TestThread thread(probe, Body::Return);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(thread.WaitForEnd(-1));
  EXPECT_LT(ElapsedMs(start), 100);
  EXPECT_FALSE(thread.HasSystemThread());
  EXPECT_EQ(thread.GetExitCode(), -2);
}

TEST_F(RThreadTest, BodyRunsAndCanBeStartedAgainAfterTheWait)
{
  TestThread thread(probe, Body::Return, 7);
  thread.RequestStop();  // cleared again by Start
  for (int run = 1; run <= 2; ++run)
  {
    thread.Start();
    ASSERT_TRUE(thread.WaitForEnd(5000));
    EXPECT_EQ(probe.bodyFinished.load(), run);
    EXPECT_EQ(probe.exitCodeAtEnd.load(), 7);
    EXPECT_FALSE(thread.HasSystemThread());
    EXPECT_EQ(thread.GetExitCode(), -2) << "forgotten with the system thread";
  }
}

TEST_F(RThreadTest, StopRequestEndsALoopAtOnceNotAfterItsPeriod)
{
  TestThread thread(probe, Body::Loop, 3, 20000);
  thread.Start();
  ASSERT_TRUE(WaitUntil([&] { return probe.bodyStarted.load() == 1; }));
  EXPECT_FALSE(thread.WaitForEnd(30)) << "the loop is still waiting";
  EXPECT_TRUE(thread.HasSystemThread());

  const auto start = std::chrono::steady_clock::now();
  thread.RequestStop();
  ASSERT_TRUE(thread.WaitForEnd(5000));
  EXPECT_LT(ElapsedMs(start), 2000);
  EXPECT_EQ(probe.exitCodeAtEnd.load(), 3);
  EXPECT_FALSE(thread.HasSystemThread());
}

// The entry routine run directly, as the system thread runs it.
TEST_F(RThreadTest, EntryRoutineHandlesEachWayABodyEnds)
{
  struct Case
  {
    const char* name;
    Body body;
    bool stopFirst;
    int32_t result;
    int32_t exitCode;  // the field afterwards
    int onEnds;
    int notices;
    std::u16string report;
  };
  const Case cases[] = {
      {"returns", Body::Return, false, 5, 5, 1, 1, u""},
      {"throws RException", Body::ThrowR, false, -1, -2, 1, 1, u""},
      {"throws something else", Body::ThrowOther, false, -1, -2, 0, 0, u"SYSTEM EXCEPTION! RThreadProc"},
      {"stop already requested", Body::Return, true, 0, -2, 0, 0, u""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Probe seen;
    SetUp();
    CountingProcessor processor;
    EndListener listener;
    {
      TestThread thread(seen, c.body, 5);
      thread.eventProcessor = &processor;
      thread.endNotification.AddHandler(&listener, &EndListener::OnThreadEnd);
      if (c.stopFirst)
        thread.RequestStop();
      EXPECT_EQ(RThreadProc(&thread), c.result);
      EXPECT_EQ(thread.GetExitCode(), c.exitCode);
      EXPECT_EQ(seen.bodyStarted.load(), c.stopFirst ? 0 : 1);
      EXPECT_EQ(seen.onEnds.load(), c.onEnds);
      EXPECT_EQ(processor.notifies.load(), c.notices);
      processor.DispatchEvents();
      EXPECT_EQ(listener.threads.size(), size_t(c.notices));
      if (c.notices == 1)
      {
        EXPECT_EQ(listener.threads[0], &thread);
        EXPECT_EQ(listener.processors[0], &processor);
      }
    }
    const auto texts = Reports();
    if (c.report.empty())
      EXPECT_TRUE(texts.empty());
    else
      EXPECT_EQ(texts, std::vector<std::u16string>{c.report});
  }
}

TEST_F(RThreadTest, EndNotificationComesFromTheSystemThread)
{
  CountingProcessor processor;
  EndListener listener;
  TestThread thread(probe, Body::ThrowR);
  thread.eventProcessor = &processor;
  thread.endNotification.AddHandler(&listener, &EndListener::OnThreadEnd);
  thread.Start();
  ASSERT_TRUE(WaitUntil([&] { return processor.notifies.load() == 1; }));
  ASSERT_TRUE(thread.WaitForEnd(5000));
  EXPECT_EQ(probe.exitCodeAtEnd.load(), -2) << "an RException leaves the exit code alone";
  EXPECT_TRUE(listener.threads.empty()) << "handlers run only when the queue is drained";
  processor.DispatchEvents();
  ASSERT_EQ(listener.threads.size(), 1u);
  EXPECT_EQ(listener.threads[0], &thread);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(RThreadTest, DestructionEndsAWaitingOrSuspendedThreadAtOnce)
{
  for (const bool started : {true, false})
  {
    Probe seen;
    auto* thread = new TestThread(seen, Body::Loop, 0, 20000);
    if (started)
    {
      thread->Start();
      ASSERT_TRUE(WaitUntil([&] { return seen.bodyStarted.load() == 1; }));
    }
    else
    {
      thread->CreateSystemThread();
      EXPECT_TRUE(thread->HasSystemThread());
    }
    const auto start = std::chrono::steady_clock::now();
    delete thread;
    EXPECT_LT(ElapsedMs(start), 2000) << (started ? "waiting" : "suspended");
    EXPECT_EQ(seen.bodyStarted.load(), started ? 1 : 0);
    EXPECT_EQ(seen.destroyed.load(), 1);
  }
}

// Terminate, and waits and destruction while the library unloads, give a thread a bounded
// time to end and then let it go; no thread is killed.
TEST_F(RThreadTest, UnloadingEndsThreadsInsteadOfAwaitingThem)
{
  enum class How
  {
    Destructor,
    Wait,
    Terminate
  };
  struct Case
  {
    const char* name;
    Body body;
    How how;
    long long minimumMs;
    long long maximumMs;
  };
  const Case cases[] = {
      {"stoppable, destructor", Body::Loop, How::Destructor, 0, 800},
      {"stoppable, wait", Body::Loop, How::Wait, 0, 800},
      {"stoppable, terminate", Body::Loop, How::Terminate, 0, 800},
      {"stuck, destructor", Body::IgnoreStop, How::Destructor, 800, 4000},
      {"stuck, wait", Body::IgnoreStop, How::Wait, 800, 4000},
      {"stuck, terminate", Body::IgnoreStop, How::Terminate, 800, 4000},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Probe seen;
    auto* thread = new TestThread(seen, c.body);
    thread->Start();
    ASSERT_TRUE(WaitUntil([&] { return seen.bodyStarted.load() == 1; }));
    RLibraryUnloading = c.how != How::Terminate;
    const auto start = std::chrono::steady_clock::now();
    switch (c.how)
    {
    case How::Destructor:
      delete thread;
      break;
    case How::Wait:
      EXPECT_TRUE(thread->WaitForEnd(-1));
      break;
    case How::Terminate:
      thread->Terminate();
      break;
    }
    const long long elapsed = ElapsedMs(start);
    EXPECT_GE(elapsed, c.minimumMs);
    EXPECT_LT(elapsed, c.maximumMs);
    RLibraryUnloading = false;
    if (c.how != How::Destructor)
    {
      EXPECT_FALSE(thread->HasSystemThread());
      EXPECT_EQ(thread->GetExitCode(), -2);
      delete thread;
    }
    // A stuck body was let go: it finishes later and its end is not reported to the gone object.
    seen.releaseBody = true;
    ASSERT_TRUE(WaitUntil([&] { return seen.bodyFinished.load() == 1; }));
    // Under the destructor the derived part is already gone, so the base's OnEnd runs.
    EXPECT_EQ(seen.onEnds.load(), c.body == Body::Loop && c.how != How::Destructor ? 1 : 0);
  }
}

TEST_F(RThreadTest, PriorityIsSetOnTheSuspendedThreadBeforeItRuns)
{
  const int current = getpriority(PRIO_PROCESS, id_t(gettid()));
  struct Case
  {
    RThread::Priority priority;
    int nice;
  };
  for (const Case c : {Case{RThread::Lowest, 10}, Case{RThread::Idle, 19}})
  {
    if (c.nice < current)
      continue;  // lowering below the process's own level needs privileges
    Probe seen;
    TestThread thread(seen, Body::Return);
    thread.SetPriority(c.priority);
    EXPECT_TRUE(thread.HasSystemThread());
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(seen.bodyStarted.load(), 0) << "still suspended";
    thread.Start();
    ASSERT_TRUE(thread.WaitForEnd(5000));
    EXPECT_EQ(seen.nice.load(), c.nice);
  }

  TestThread thread(probe, Body::Return);
  try
  {
    thread.SetPriority(static_cast<RThread::Priority>(7));
    FAIL() << "no exception";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(e.GetMessage(), "Could not set thread priority.");
    EXPECT_EQ(e.GetCode(), 0);
  }
}

// Start holds the start/stop mutex while it waits for the inner lock; the stop flag needs
// only the inner lock.
TEST_F(RThreadTest, StartStopMutexComesBeforeTheInnerLock)
{
  TestThread thread(probe, Body::Loop);
  TestActor innerHolder;
  TestActor starter;
  ASSERT_EQ(innerHolder.Call([&] { return thread.innerLock.Acquire(-1); }), 0);
  const auto start = starter.Post([&] {
    thread.Start();
    return 0;
  });
  ASSERT_TRUE(WaitUntil([&] { return start->started.load(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  EXPECT_FALSE(start->done.load());
  EXPECT_EQ(thread.startStopMutex.Acquire(0), 1) << "Start holds the mutex while it waits";
  innerHolder.Call([&] {
    thread.innerLock.Release();
    return 0;
  });
  ASSERT_TRUE(start->Wait());
  ASSERT_TRUE(WaitUntil([&] { return probe.bodyStarted.load() == 1; }));

  TestActor mutexHolder;
  ASSERT_EQ(mutexHolder.Call([&] { return thread.startStopMutex.Acquire(-1); }), 0);
  const auto begin = std::chrono::steady_clock::now();
  thread.RequestStop();
  ASSERT_TRUE(WaitUntil([&] { return probe.bodyFinished.load() == 1; }));
  EXPECT_LT(ElapsedMs(begin), 2000) << "the body reads its flag while the mutex is held";
  mutexHolder.Call([&] {
    thread.startStopMutex.Release();
    return 0;
  });
  EXPECT_TRUE(thread.WaitForEnd(5000));
}

// Reads the sender while its handler runs: it must still be alive then.
struct SenderReader : REventTarget
{
  void OnThreadEnd(ROnThreadNotifyParams* p)
  {
    destroyedAtCall.push_back(seen->destroyed.load());
    exitCodes.push_back(p->thread->GetExitCode());
  }
  Probe* seen = nullptr;
  std::vector<int> destroyedAtCall;
  std::vector<int32_t> exitCodes;
};

TEST_F(RThreadTest, AutoDeletingThreadLivesUntilItsNotificationIsHandled)
{
  CountingProcessor processor;
  SenderReader reader;
  reader.seen = &probe;
  auto* thread = new TestThread(probe, Body::Return, 6);
  thread->autoDelete = true;
  thread->eventProcessor = &processor;
  thread->endNotification.AddHandler(&reader, &SenderReader::OnThreadEnd);
  thread->Start();
  ASSERT_TRUE(WaitUntil([&] { return processor.notifies.load() == 1; }));
  EXPECT_EQ(probe.destroyed.load(), 0) << "the queued notification keeps its sender";
  processor.DispatchEvents();
  ASSERT_EQ(reader.exitCodes.size(), 1u);
  EXPECT_EQ(reader.destroyedAtCall[0], 0);
  EXPECT_EQ(reader.exitCodes[0], 6);
  EXPECT_EQ(probe.destroyed.load(), 1) << "deleted once its handlers have run";
}

TEST_F(RThreadTest, AutoDeletingThreadWithADroppedNotificationIsDeletedOnce)
{
  for (const bool terminateFirst : {false, true})
  {
    SCOPED_TRACE(terminateFirst ? "terminated, then dropped" : "dropped");
    Probe seen;
    CountingProcessor processor;
    SenderReader reader;
    reader.seen = &seen;
    auto* thread = new TestThread(seen, Body::Return);
    thread->autoDelete = true;
    thread->eventProcessor = &processor;
    thread->endNotification.AddHandler(&reader, &SenderReader::OnThreadEnd);
    thread->Start();
    ASSERT_TRUE(WaitUntil([&] { return processor.notifies.load() == 1; }));
    if (terminateFirst)
    {
      thread->Terminate();  // the notification owns the object: Terminate leaves it
      EXPECT_EQ(seen.destroyed.load(), 0);
    }
    thread->endNotification.CancelPending();
    EXPECT_EQ(seen.destroyed.load(), 1);
    processor.DispatchEvents();
    EXPECT_TRUE(reader.exitCodes.empty());
    EXPECT_EQ(seen.destroyed.load(), 1);
  }
}

TEST_F(RThreadTest, AutoDeletingThreadDeletesItselfAfterItsBody)
{
  auto* thread = new TestThread(probe, Body::Return, 4);
  thread->autoDelete = true;
  thread->Start();
  ASSERT_TRUE(WaitUntil([&] { return probe.destroyed.load() == 1; }));
  EXPECT_EQ(probe.onEnds.load(), 1);
  EXPECT_EQ(probe.exitCodeAtEnd.load(), 4);
}

} // namespace
