#include "foundation/REvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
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

} // namespace
