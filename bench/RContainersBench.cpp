#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/RHashTable.h"
#include "foundation/RList.h"

namespace {

void RListAppend(benchmark::State& state)
{
  const int32_t n = int32_t(state.range(0));
  for (auto _ : state)
  {
    RList<int> list;
    for (int32_t i = 0; i < n; ++i)
      list.Add(i);
    benchmark::DoNotOptimize(list.GetData());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void VectorAppend(benchmark::State& state)
{
  const int32_t n = int32_t(state.range(0));
  for (auto _ : state)
  {
    std::vector<int> list;
    for (int32_t i = 0; i < n; ++i)
      list.push_back(i);
    benchmark::DoNotOptimize(list.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

std::vector<std::string> Keys(int32_t n)
{
  std::vector<std::string> keys;
  for (int32_t i = 0; i < n; ++i)
    keys.push_back(std::to_string(i * 7919) + "Parameter");
  return keys;
}

void RHashTableLookup(benchmark::State& state)
{
  const std::vector<std::string> names = Keys(int32_t(state.range(0)));
  std::vector<RString> keys;
  RHashTable<32> table;
  for (size_t i = 0; i < names.size(); ++i)
  {
    keys.push_back(RString::FromText(names[i].c_str()));
    table.Add({keys.back(), int32_t(i)});
  }
  size_t k = 0;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(table.Find(keys[k]));
    if (++k == keys.size())
      k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void UnorderedMapLookup(benchmark::State& state)
{
  const std::vector<std::string> keys = Keys(int32_t(state.range(0)));
  std::unordered_map<std::string, int32_t> table;
  for (size_t i = 0; i < keys.size(); ++i)
    table.emplace(keys[i], int32_t(i));
  size_t k = 0;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(table.find(keys[k]));
    if (++k == keys.size())
      k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(RListAppend)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(VectorAppend)->Arg(16)->Arg(1024)->Arg(65536);
BENCHMARK(RHashTableLookup)->Arg(64)->Arg(1024);
BENCHMARK(UnorderedMapLookup)->Arg(64)->Arg(1024);
