#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>

#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"

#include "foundation/RRandom.h"

#if __has_include(<libxml/parser.h>)
#include <libxml/parser.h>
#include <libxml/tree.h>
#define KELVANE_BENCH_LIBXML2 1
#endif

namespace
{
// A settings-like tree of about 1 MB as a tab-indented document: parameter records,
// preset folders with names and text, and a few binary-looking values.
const RXmlItem& SettingsTree()
{
  static RXmlItem* const tree = [] {
    RXmlItem* root = new RXmlItem;
    root->name = "settings";
    root->SetAttribute("version", "7.10");
    root->SetAttribute("product", "Kelvane");
    int32_t bank = 0;
    RMemoryStream measure;
    while (measure.GetSize() < (1 << 20))
    {
      RXmlItem* presets = root->GetOrAddSubItem(RString::FromInteger(bank, 10, 0).ToUpper());
      presets->name = "bank";
      RXmlItem* folder = new RXmlItem;
      folder->name = "preset";
      folder->SetAttribute("name", "Vocal & Drums \"wide\" " + RString::FromInteger(bank, 10, 0));
      folder->value = "Aligns the overhead pair against the close microphones; delay < 20 ms.";
      root->AppendChild(folder);
      for (int32_t p = 0; p < 200; ++p)
      {
        RXmlItem* parameter = new RXmlItem;
        parameter->name = "parameter";
        parameter->SetAttributeInt("id", bank * 200 + p);
        parameter->SetAttribute("name", "Band " + RString::FromInteger(p, 10, 0) + " Gain");
        parameter->SetAttributeFloat("value", static_cast<float>(p) * 0.125f - 12.0f);
        parameter->SetAttributeDouble("min", -24.0);
        parameter->SetAttributeDouble("max", 24.0);
        folder->AppendChild(parameter);
      }
      RXmlItem* data = new RXmlItem;
      data->name = "data";
      data->value = "789C4B4C4A4E494D4B07000A1A02C5789C4B4C4A4E494D4B07000A1A02C5";
      folder->AppendChild(data);
      ++bank;
      measure.Clear();
      root->SaveToStream(measure, false, RString("utf-8"));
    }
    return root;
  }();
  return *tree;
}

const std::string& SettingsText()
{
  static const std::string text = [] {
    RMemoryStream stream;
    SettingsTree().SaveToStream(stream, false, RString("utf-8"));
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
  }();
  return text;
}

// One element with n attributes of distinct names in scrambled order, on one line.
const std::string& AttributesText(int64_t n)
{
  static std::map<int64_t, std::string> texts;
  std::string& text = texts[n];
  if (text.empty())
  {
    text = "<r";
    for (int64_t i = 0; i < n; ++i)
    {
      const uint64_t scrambled = (uint64_t(i) * 2654435761u) % uint64_t(n);
      text += " a" + std::to_string(scrambled) + "=\"" + std::to_string(i % 1000) + "\"";
    }
    text += "/>";
  }
  return text;
}

// Loads the document from memory over and over.
void LoadRepeatedly(benchmark::State& state, const std::string& text)
{
  RMemoryStream stream;
  stream.Write(text.data(), static_cast<int32_t>(text.size()));
  for (auto _ : state)
  {
    stream.Seek(0, RStream::kFromStart);
    RXmlItem item;
    benchmark::DoNotOptimize(item.LoadFromStream(stream));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// The largest element the default tree bound lets through has about 190,000 such attributes.
void BM_RXmlParseAttributes(benchmark::State& state)
{
  LoadRepeatedly(state, AttributesText(state.range(0)));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RXmlParseAttributes)
  ->Arg(10000)
  ->Arg(100000)
  ->Arg(180000)
  ->Unit(benchmark::kMillisecond)
  ->Complexity(benchmark::oN);

// An element past the tree bound: the time until the load refuses it.
void BM_RXmlRefuseAttributes(benchmark::State& state)
{
  const std::string& text = AttributesText(state.range(0));
  RMemoryStream stream;
  stream.Write(text.data(), static_cast<int32_t>(text.size()));
  for (auto _ : state)
  {
    stream.Seek(0, RStream::kFromStart);
    RXmlItem item;
    bool refused = false;
    try
    {
      item.LoadFromStream(stream);
    }
    catch (const RException&)
    {
      refused = true;
    }
    if (!refused)
    {
      state.SkipWithError("The load took an element past the tree bound.");
      break;
    }
  }
}
BENCHMARK(BM_RXmlRefuseAttributes)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_RXmlParse(benchmark::State& state)
{
  LoadRepeatedly(state, SettingsText());
}
BENCHMARK(BM_RXmlParse)->Unit(benchmark::kMillisecond);

void BM_RXmlWrite(benchmark::State& state)
{
  const RXmlItem& tree = SettingsTree();
  const int64_t size = static_cast<int64_t>(SettingsText().size());
  for (auto _ : state)
  {
    RMemoryStream stream;
    tree.SaveToStream(stream, false, RString("utf-8"));
    benchmark::DoNotOptimize(stream.GetData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}
BENCHMARK(BM_RXmlWrite)->Unit(benchmark::kMillisecond);

// n children of distinct names each, the other item's in the reverse order, so that every
// child's namesake stands far from where a search from the front would begin.
void FillNamed(RXmlItem& item, int64_t n, bool reversed)
{
  item.name = "preset";
  for (int64_t i = 0; i < n; ++i)
  {
    RXmlItem* child = new RXmlItem;
    child->name = RString("v") + RString::FromInteger(int32_t(reversed ? n - 1 - i : i));
    child->value = RString("0.5");
    item.AppendChild(child);
  }
}

void BM_RXmlRandomMix(benchmark::State& state)
{
  const int64_t n = state.range(0);
  for (auto _ : state)
  {
    state.PauseTiming();
    RXmlItem mine;
    RXmlItem other;
    FillNamed(mine, n, false);
    FillNamed(other, n, true);
    RRandom::SetState(1);
    state.ResumeTiming();
    benchmark::DoNotOptimize(mine.RandomMix(other, true));
    state.PauseTiming();
    mine.ClearContent();
    other.ClearContent();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * n);
  state.SetComplexityN(n);
}
BENCHMARK(BM_RXmlRandomMix)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

#ifdef KELVANE_BENCH_LIBXML2
void BM_LibXml2Parse(benchmark::State& state)
{
  const std::string& text = SettingsText();
  for (auto _ : state)
  {
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "utf-8", 0);
    benchmark::DoNotOptimize(document);
    xmlFreeDoc(document);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LibXml2Parse)->Unit(benchmark::kMillisecond);

void BM_LibXml2ParseAttributes(benchmark::State& state)
{
  const std::string& text = AttributesText(state.range(0));
  for (auto _ : state)
  {
    // Documents of a million attributes pass libxml2's default size limits only with HUGE.
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "utf-8", XML_PARSE_HUGE);
    benchmark::DoNotOptimize(document);
    xmlFreeDoc(document);
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// Not at a million: libxml2 compares each attribute with every earlier one of its element,
// half a minute at 100,000 already.
BENCHMARK(BM_LibXml2ParseAttributes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LibXml2Write(benchmark::State& state)
{
  const std::string& text = SettingsText();
  xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, "utf-8", 0);
  for (auto _ : state)
  {
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpMemory(document, &bytes, &size);
    benchmark::DoNotOptimize(bytes);
    xmlFree(bytes);
  }
  xmlFreeDoc(document);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LibXml2Write)->Unit(benchmark::kMillisecond);
#endif
}
