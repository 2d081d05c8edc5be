// Shaping a received exchange tree of 100,000 and 1,000,000 children against the peer, libxml2
// unlinking and freeing the same children in one pass: stray elements that are no presets, and
// presets below the reply's base index. Both passes are linear in the children.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "io/RXmlItem.h"
#include "presets/RPresetExchange.h"

#if __has_include(<libxml/parser.h>)
#include <libxml/parser.h>
#include <libxml/tree.h>
#define KELVANE_BENCH_LIBXML2 1
#endif

namespace
{
// A received root of count children: strays with a preset every 1,000th, or presets of
// which all but every 1,000th are below the base index.
std::unique_ptr<RXmlItem> Received(int64_t count, bool strays)
{
  auto root = std::make_unique<RXmlItem>();
  root->name = "presets";
  root->SetAttribute("ExchangeIndex", "10");
  for (int64_t i = 0; i < count; ++i)
  {
    auto* child = new RXmlItem;
    const bool kept = i % 1000 == 0;
    child->name = strays && !kept ? "stray" : "preset";
    child->SetAttribute("name", RString::FromInteger(i));
    if (!strays)
      child->SetAttribute("ExchangeIndex", kept ? "12" : "3");
    root->AppendChild(child);
  }
  return root;
}

void BM_KeepExchangeShapes(benchmark::State& state)
{
  const RPresetExchangeLimits limits;
  for (auto _ : state)
  {
    state.PauseTiming();
    std::unique_ptr<RXmlItem> root = Received(state.range(0), true);
    state.ResumeTiming();
    KeepExchangeShapes(*root, limits);
    benchmark::DoNotOptimize(root->GetSubItemCount());
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KeepExchangeShapes)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DropTakenExchangePresets(benchmark::State& state)
{
  for (auto _ : state)
  {
    state.PauseTiming();
    std::unique_ptr<RXmlItem> root = Received(state.range(0), false);
    state.ResumeTiming();
    benchmark::DoNotOptimize(DropTakenExchangePresets(*root));
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DropTakenExchangePresets)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef KELVANE_BENCH_LIBXML2
// The same strays in a libxml2 tree, unlinked and freed in one pass.
void BM_LibXml2RemoveChildren(benchmark::State& state)
{
  for (auto _ : state)
  {
    state.PauseTiming();
    xmlDocPtr document = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST "presets");
    xmlDocSetRootElement(document, root);
    for (int64_t i = 0; i < state.range(0); ++i)
    {
      xmlNodePtr child = xmlNewChild(root, nullptr, BAD_CAST(i % 1000 == 0 ? "preset" : "stray"), nullptr);
      xmlNewProp(child, BAD_CAST "name", BAD_CAST "n");
    }
    state.ResumeTiming();
    for (xmlNodePtr child = root->children; child != nullptr;)
    {
      xmlNodePtr next = child->next;
      if (xmlStrcasecmp(child->name, BAD_CAST "preset") != 0)
      {
        xmlUnlinkNode(child);
        xmlFreeNode(child);
      }
      child = next;
    }
    benchmark::DoNotOptimize(xmlChildElementCount(root));
    state.PauseTiming();
    xmlFreeDoc(document);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LibXml2RemoveChildren)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif
}  // namespace
