#include "foundation/REvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/RException.h"
#include "foundation/RLock.h"
#include "support/RStringPrint.h"

namespace {

struct Params
{
  REventProcessor* processor;
  int value;
};

using Event = REvent<Params, RHandlerNoAdditionals>;

struct Call
{
  std::string listener;
  REventProcessor* processor;
  int value;
  bool operator==(const Call&) const = default;
};

struct Log
{
  std::vector<Call> calls;
};

struct Listener : REventTarget
{
  Listener(Log& log, std::string name) : log(log), name(std::move(name)) {}
  int32_t OnParams(Params* p)
  {
    log.calls.push_back({name, p->processor, p->value});
    return 1;
  }
  Log& log;
  std::string name;
};

// The target is not the first base and the handler belongs to a base class.
struct Padding
{
  virtual ~Padding() = default;
  double filler[3] = {};
};
struct DerivedListener : Padding, Listener
{
  using Listener::Listener;
};

TEST(REvent, PostWithoutHandlerQueuesNothing)
{
  Log log;
  Listener listener(log, "l");
  REventProcessor processor;
  Event event;
  EXPECT_FALSE(event.Post(&processor, {nullptr, 1}));
  processor.DispatchEvents();
  EXPECT_TRUE(log.calls.empty());

  event.AddHandler(&listener, &Listener::OnParams);
  EXPECT_TRUE(event.Post(&processor, {nullptr, 2}));
  processor.DispatchEvents();
  processor.DispatchEvents();
  EXPECT_EQ(log.calls, (std::vector<Call>{{"l", &processor, 2}}));
}

TEST(REvent, DrainRunsRecordsInPostingOrderAcrossEvents)
{
  Log log;
  Listener first(log, "first");
  DerivedListener second(log, "second");
  REventProcessor processor;
  REventProcessor other;
  Event one;
  Event two;
  one.AddHandler(&first, &Listener::OnParams);
  one.AddHandler(&second, &Listener::OnParams);
  two.AddHandler(&second, &Listener::OnParams);

  // The first field arrives as the delivering processor, whatever the caller put there.
  one.Post(&processor, {&other, 1});
  two.Post(&processor, {nullptr, 10});
  one.Post(&processor, {nullptr, 2});
  one.Post(&processor, {nullptr, 3});
  processor.DispatchEvents();
  const std::vector<Call> expected = {{"first", &processor, 1}, {"second", &processor, 1}, {"second", &processor, 10},
                                      {"first", &processor, 2}, {"second", &processor, 2}, {"first", &processor, 3},
                                      {"second", &processor, 3}};
  EXPECT_EQ(log.calls, expected);
}

TEST(REvent, CancelledOrDestroyedEventsLeaveTheQueue)
{
  Log log;
  Listener listener(log, "l");
  REventProcessor processor;
  Event kept;
  Event cancelled;
  auto destroyed = std::make_unique<Event>();
  for (Event* event : {&kept, &cancelled, destroyed.get()})
    event->AddHandler(&listener, &Listener::OnParams);

  cancelled.Post(&processor, {nullptr, 1});
  destroyed->Post(&processor, {nullptr, 2});
  kept.Post(&processor, {nullptr, 3});
  cancelled.Post(&processor, {nullptr, 4});
  destroyed->Post(&processor, {nullptr, 5});
  cancelled.CancelPending();
  destroyed.reset();
  processor.DispatchEvents();
  EXPECT_EQ(log.calls, (std::vector<Call>{{"l", &processor, 3}}));

  // A cancelled event posts normally again.
  cancelled.Post(&processor, {nullptr, 6});
  processor.DispatchEvents();
  EXPECT_EQ(log.calls.back(), (Call{"l", &processor, 6}));
}

TEST(REvent, CancelledEventLeavesEveryProcessorItWasPostedTo)
{
  Log log;
  Listener listener(log, "l");
  REventProcessor first;
  REventProcessor second;
  Event event;
  event.AddHandler(&listener, &Listener::OnParams);
  event.Post(&first, {nullptr, 1});
  event.Post(&second, {nullptr, 2});
  event.CancelPending();
  EXPECT_EQ(first.GetQueuedCount(), 0);
  EXPECT_EQ(second.GetQueuedCount(), 0);
  EXPECT_NO_THROW(first.DispatchEvents());
  EXPECT_NO_THROW(second.DispatchEvents());
  EXPECT_TRUE(log.calls.empty());
}

// A latest record takes the place of the one still waiting at its processor, and only there.
TEST(REvent, PostLatestKeepsOneRecordWaitingPerProcessor)
{
  Log log;
  Listener listener(log, "l");
  REventProcessor processor;
  REventProcessor other;
  Event event;
  event.AddHandler(&listener, &Listener::OnParams);
  event.Post(&processor, {nullptr, 1});
  for (int value = 2; value <= 500; ++value)
    ASSERT_TRUE(event.PostLatest(&processor, {nullptr, value}));
  EXPECT_EQ(processor.GetQueuedCount(), 1);
  EXPECT_EQ(event.GetPostedCount(), 1);
  // Another processor's record queues behind it; the next latest replaces that one.
  event.PostLatest(&other, {nullptr, 600});
  event.PostLatest(&processor, {nullptr, 700});
  EXPECT_EQ(event.GetPostedCount(), 3);
  processor.DispatchEvents();
  other.DispatchEvents();
  processor.DispatchEvents();
  EXPECT_EQ(log.calls, (std::vector<Call>{{"l", &processor, 500}, {"l", &other, 600}, {"l", &processor, 700}}));
  // Once its record ran, the event queues again.
  EXPECT_EQ(event.TryPostLatest(&processor, {nullptr, 800}), 1);
  EXPECT_EQ(processor.GetQueuedCount(), 1);
  processor.DispatchEvents();
  EXPECT_EQ(log.calls.back(), (Call{"l", &processor, 800}));
  EXPECT_EQ(event.GetPostedCount(), 0);
}

// A drain given a time runs one record at least, then stops once the time is over.
TEST(REventProcessor, ADrainEndsAtItsTime)
{
  Log log;
  Listener listener(log, "l");
  REventProcessor processor;
  Event event;
  event.AddHandler(&listener, &Listener::OnParams);
  for (int value = 0; value < 3; ++value)
    event.Post(&processor, {nullptr, value});
  EXPECT_TRUE(processor.DispatchEvents(std::chrono::steady_clock::now() - std::chrono::seconds(1)));
  EXPECT_EQ(log.calls.size(), 1u);
  EXPECT_FALSE(processor.DispatchEvents(std::chrono::steady_clock::now() + std::chrono::hours(1)));
  EXPECT_EQ(log.calls.size(), 3u);
}

// Posts its event again each time it runs, as a busy worker would.
struct Reposter : REventTarget
{
  int32_t OnParams(Params* p)
  {
    // A bounded number of times, so that a drain that runs all it finds still ends.
    if (++calls < 100)
      event->Post(p->processor, {nullptr, p->value + 1});
    return 0;
  }
  Event* event = nullptr;
  int calls = 0;
};

TEST(REventProcessor, OneDrainRunsOnlyWhatWasQueuedWhenItBegan)
{
  REventProcessor processor;
  Event event;
  Reposter reposter;
  reposter.event = &event;
  event.AddHandler(&reposter, &Reposter::OnParams);
  for (int i = 0; i < 3; ++i)
    event.Post(&processor, {nullptr, 0});
  EXPECT_TRUE(processor.DispatchEvents());
  EXPECT_EQ(reposter.calls, 3);
  EXPECT_EQ(processor.GetQueuedCount(), 3);
  EXPECT_EQ(event.GetPostedCount(), 3);
  EXPECT_TRUE(processor.DispatchEvents());
  EXPECT_EQ(reposter.calls, 6);
  event.CancelPending();
  EXPECT_FALSE(processor.DispatchEvents());
  EXPECT_EQ(reposter.calls, 6);
}

TEST(REventProcessor, ManyRecordsDrainInOrderWithRemovalsBetween)
{
  Log log;
  Listener listener(log, "l");
  REventProcessor processor;
  Event kept;
  Event removed;
  kept.AddHandler(&listener, &Listener::OnParams);
  removed.AddHandler(&listener, &Listener::OnParams);
  for (int i = 0; i < 5000; ++i)
  {
    kept.Post(&processor, {nullptr, i});
    if (i % 7 == 0)
      removed.Post(&processor, {nullptr, -1});
  }
  removed.CancelPending();
  EXPECT_EQ(processor.GetQueuedCount(), 5000);
  EXPECT_FALSE(processor.DispatchEvents());
  ASSERT_EQ(log.calls.size(), 5000u);
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(log.calls[size_t(i)].value, i);
  EXPECT_EQ(kept.GetPostedCount(), 0);
}

TEST(REvent, DispatchWithoutRecordThrows)
{
  Log log;
  Listener listener(log, "l");
  Event event;
  event.AddHandler(&listener, &Listener::OnParams);
  try
  {
    event.Dispatch();
    FAIL() << "no exception";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(e.GetMessage(), "Index out of range.");
  }
  EXPECT_TRUE(log.calls.empty());
}

// Adds another handler to its own event while it runs.
struct Grower : REventTarget
{
  int32_t OnParams(Params*)
  {
    ++calls;
    if (calls == 1)
      event->AddHandler(this, &Grower::OnParams);
    return 0;
  }
  Event* event = nullptr;
  int calls = 0;
};

TEST(REvent, HandlerAddedDuringDispatchWaitsForTheNextRecord)
{
  REventProcessor processor;
  Event event;
  Grower grower;
  grower.event = &event;
  event.AddHandler(&grower, &Grower::OnParams);
  event.Post(&processor, {nullptr, 1});
  processor.DispatchEvents();
  EXPECT_EQ(grower.calls, 1);
  event.Post(&processor, {nullptr, 2});
  processor.DispatchEvents();
  EXPECT_EQ(grower.calls, 3);
}

// Counts the uses of the lock it stands in for.
struct CountingLock : RSynchronizer
{
  int32_t Acquire(int32_t timeout) override
  {
    ++acquires;
    return lock.Acquire(timeout);
  }
  void Release() override { lock.Release(); }
  RLock lock;
  int acquires = 0;
};

TEST(REventSystemLock, AHandedOverLockReplacesTheOwnOne)
{
  RSynchronizer* const own = REventSystemLock::GetLock();
  CountingLock shared;
  REventSystemLock::SetLock(&shared);
  {
    REventProcessor processor;
    Event event;
    Log log;
    Listener listener(log, "l");
    event.AddHandler(&listener, &Listener::OnParams);
    event.Post(&processor, {nullptr, 1});
    processor.DispatchEvents();
    EXPECT_EQ(log.calls.size(), 1u);
  }
  EXPECT_GT(shared.acquires, 0);
  REventSystemLock::SetLock(nullptr);
  EXPECT_EQ(REventSystemLock::GetLock(), own);
}

TEST(REvent, SendCallsAtOnceWithoutProcessorAndSeesHandlersAddedMeanwhile)
{
  Log log;
  Listener listener(log, "l");
  Event event;
  EXPECT_FALSE(event.Send({nullptr, 1}));
  Grower grower;
  grower.event = &event;
  event.AddHandler(&grower, &Grower::OnParams);
  event.AddHandler(&listener, &Listener::OnParams);
  REventProcessor other;
  EXPECT_TRUE(event.Send({nullptr, 2}));
  // The grower's second entry, added during the call, runs in the same call.
  EXPECT_EQ(grower.calls, 2);
  EXPECT_EQ(log.calls, (std::vector<Call>{{"l", nullptr, 2}}));
}

TEST(REventTarget, DestroyedTargetLeavesEveryEvent)
{
  Log log;
  REventProcessor processor;
  Event one;
  Event two;
  Listener kept(log, "kept");
  {
    Listener gone(log, "gone");
    one.AddHandler(&gone, &Listener::OnParams);
    two.AddHandler(&gone, &Listener::OnParams);
    two.AddHandler(&kept, &Listener::OnParams);
    EXPECT_EQ(gone.GetEventCount(), 2);
    one.Post(&processor, {nullptr, 1});
  }
  // Its queued call is not made; posting where it was the only handler is refused.
  processor.DispatchEvents();
  EXPECT_TRUE(log.calls.empty());
  EXPECT_EQ(one.GetHandlerCount(), 0);
  EXPECT_FALSE(one.Post(&processor, {nullptr, 2}));
  EXPECT_TRUE(two.Post(&processor, {nullptr, 3}));
  processor.DispatchEvents();
  EXPECT_EQ(log.calls, (std::vector<Call>{{"kept", &processor, 3}}));
}

TEST(REventTarget, DestroyedEventLeavesItsTargets)
{
  Log log;
  Listener listener(log, "l");
  {
    Event event;
    event.AddHandler(&listener, &Listener::OnParams);
    event.AddHandler(&listener, &Listener::OnParams);
    EXPECT_EQ(listener.GetEventCount(), 1);
  }
  EXPECT_EQ(listener.GetEventCount(), 0);
}

// Deletes another listener, or the event itself, while it runs.
struct Remover : REventTarget
{
  int32_t OnParams(Params*)
  {
    ++calls;
    victim.reset();
    if (destroyEvent)
      event.reset();
    return 0;
  }
  std::unique_ptr<Listener> victim;
  std::unique_ptr<Event> event;
  bool destroyEvent = false;
  int calls = 0;
};

TEST(REvent, HandlerListChangedWhileItsHandlersRun)
{
  for (const bool posted : {false, true})
  {
    Log log;
    REventProcessor processor;
    Event event;
    Listener before(log, "before");
    Listener after(log, "after");
    // The remover runs second and deletes the victim behind it: the victim is not called
    // and no live entry is skipped.
    Remover first;
    first.victim = std::make_unique<Listener>(log, "victim");
    Event ordered;
    ordered.AddHandler(&before, &Listener::OnParams);
    ordered.AddHandler(&first, &Remover::OnParams);
    ordered.AddHandler(first.victim.get(), &Listener::OnParams);
    ordered.AddHandler(&after, &Listener::OnParams);
    if (posted)
    {
      ordered.Post(&processor, {nullptr, 1});
      processor.DispatchEvents();
    }
    else
      ordered.Send({nullptr, 1});
    EXPECT_EQ(first.calls, 1);
    const std::vector<Call> expected = {{"before", posted ? &processor : nullptr, 1},
                                        {"after", posted ? &processor : nullptr, 1}};
    EXPECT_EQ(log.calls, expected) << posted;
  }
}

TEST(REvent, HandlerThatDestroysItsEventEndsTheWalk)
{
  for (const bool posted : {false, true})
  {
    Log log;
    REventProcessor processor;
    Remover remover;
    Listener after(log, "after");
    remover.event = std::make_unique<Event>();
    remover.destroyEvent = true;
    remover.event->AddHandler(&remover, &Remover::OnParams);
    remover.event->AddHandler(&after, &Listener::OnParams);
    if (posted)
    {
      remover.event->Post(&processor, {nullptr, 1});
      remover.event->Post(&processor, {nullptr, 2});
      processor.DispatchEvents();
    }
    else
      remover.event->Send({nullptr, 1});
    EXPECT_EQ(remover.calls, 1);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(after.GetEventCount(), 0);
  }
}

TEST(REvent, ForwardChainsInTheWayTheRecordArrived)
{
  Log log;
  Listener listener(log, "l");
  REventProcessor processor;
  Event source;
  Event chained;
  chained.AddHandler(&listener, &Listener::OnParams);
  source.AddHandler(&chained, &Event::Forward);
  source.Send({nullptr, 1});
  EXPECT_EQ(log.calls, (std::vector<Call>{{"l", nullptr, 1}}));
  source.Post(&processor, {nullptr, 2});
  // The forwarded record is posted during the drain: it runs in the next one.
  EXPECT_TRUE(processor.DispatchEvents());
  EXPECT_EQ(log.calls.size(), 1u);
  EXPECT_FALSE(processor.DispatchEvents());
  EXPECT_EQ(log.calls.back(), (Call{"l", &processor, 2}));
  EXPECT_EQ(log.calls.size(), 2u);
}

TEST(RCallback, SendsAtOnceAndForgetsRemovedTargets)
{
  Log log;
  Listener one(log, "one");
  Listener two(log, "two");
  RCallback<Params, RHandlerNoAdditionals> callback;
  callback.AddHandler(&one, &Listener::OnParams);
  callback.AddHandler(&two, &Listener::OnParams);
  callback.Send({nullptr, 1});
  callback.RemoveHandlersOf(&one);
  callback.Send({nullptr, 2});
  EXPECT_EQ(log.calls, (std::vector<Call>{{"one", nullptr, 1}, {"two", nullptr, 1}, {"two", nullptr, 2}}));
}

TEST(RCallback, TargetDestroyedWhileRegisteredLeavesIt)
{
  Log log;
  Listener kept(log, "kept");
  RCallback<Params, RHandlerNoAdditionals> callback;
  {
    Listener gone(log, "gone");
    callback.AddHandler(&gone, &Listener::OnParams);
    callback.AddHandler(&kept, &Listener::OnParams);
    EXPECT_EQ(gone.GetEventCount(), 1);
  }
  EXPECT_EQ(callback.GetHandlerCount(), 1);
  callback.Send({nullptr, 1});
  EXPECT_EQ(log.calls, (std::vector<Call>{{"kept", nullptr, 1}}));
  {
    RCallback<Params, RHandlerNoAdditionals> shortLived;
    shortLived.AddHandler(&kept, &Listener::OnParams);
  }
  EXPECT_EQ(kept.GetEventCount(), 1);
}

TEST(REventProcessor, RecordsPostedFromOtherThreadsRunInOrderOnTheDrainingThread)
{
  struct Collector : REventTarget
  {
    int32_t OnParams(Params* p)
    {
      values.push_back(p->value);
      threads.push_back(std::this_thread::get_id());
      return 0;
    }
    std::vector<int> values;
    std::vector<std::thread::id> threads;
  };
  Collector collector;
  REventProcessor processor;
  Event first;
  Event second;
  first.AddHandler(&collector, &Collector::OnParams);
  second.AddHandler(&collector, &Collector::OnParams);
  std::thread poster([&] {
    for (int i = 0; i < 200; ++i)
      (i % 2 ? second : first).Post(&processor, {nullptr, i});
  });
  std::vector<int> seen;
  while (seen.size() < 200)
  {
    processor.DispatchEvents();
    seen = collector.values;
  }
  poster.join();
  processor.DispatchEvents();
  ASSERT_EQ(collector.values.size(), 200u);
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(collector.values[i], i);
  for (const auto& id : collector.threads)
    EXPECT_EQ(id, std::this_thread::get_id());
}

} // namespace
