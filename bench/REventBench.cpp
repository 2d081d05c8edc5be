#include <benchmark/benchmark.h>

#include <deque>

#include "foundation/REvent.h"

namespace {

struct Record
{
  REventProcessor* processor;
  int value;
};

using Event = REvent<Record, RHandlerNoAdditionals>;

struct Sink : REventTarget
{
  int32_t OnRecord(Record* record)
  {
    sum += record->value;
    return 0;
  }
  int64_t sum = 0;
};

// Posting n records of one event and draining them: time per record stays flat as n grows.
void PostedRecordsDrain(benchmark::State& state)
{
  const int n = int(state.range(0));
  REventProcessor processor;
  Event event;
  Sink sink;
  event.AddHandler(&sink, &Sink::OnRecord);
  for (auto _ : state)
  {
    for (int i = 0; i < n; ++i)
      event.Post(&processor, {nullptr, i});
    processor.DispatchEvents();
  }
  benchmark::DoNotOptimize(sink.sum);
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

// The peer: the same records through a double-ended queue and a direct call.
void DequeDrain(benchmark::State& state)
{
  const int n = int(state.range(0));
  std::deque<Record> queue;
  Sink sink;
  for (auto _ : state)
  {
    for (int i = 0; i < n; ++i)
      queue.push_back({nullptr, i});
    while (!queue.empty())
    {
      Record record = queue.front();
      queue.pop_front();
      sink.OnRecord(&record);
    }
  }
  benchmark::DoNotOptimize(sink.sum);
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

} // namespace

BENCHMARK(PostedRecordsDrain)->RangeMultiplier(4)->Range(10000, 160000)->Complexity();
BENCHMARK(DequeDrain)->RangeMultiplier(4)->Range(10000, 160000)->Complexity();
