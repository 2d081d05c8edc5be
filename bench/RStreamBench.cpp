#include <benchmark/benchmark.h>

#include <zlib.h>

#include <vector>

#include "io/REncoding.h"
#include "io/RMemoryStream.h"
#include "io/RZLibStream.h"

namespace
{
constexpr int32_t kMegabyte = 1 << 20;

// About 1 MB of UTF-8: ASCII, Latin letters, CJK and emoji.
const RString& MixedText()
{
  static const RString text = [] {
    const char16_t piece[] = u"Delay 12.5 ms \u00E9t\u00E9 Gr\u00FC\u00DFe \u4E16\u754C \xD83C\xDFB5 align\n";
    const int32_t units = static_cast<int32_t>(sizeof piece / sizeof piece[0]) - 1;
    RString t;
    while (t.ToUTF8(false).GetSize() < kMegabyte)
      for (int i = 0; i < 1024; ++i)
        t.AppendChars(piece, units);
    return t;
  }();
  return text;
}

// 1 MB of text-like bytes that compress as a saved state does.
const std::vector<uint8_t>& StateBytes()
{
  static const std::vector<uint8_t> bytes = [] {
    std::vector<uint8_t> b;
    uint32_t seed = 7;
    while (b.size() < static_cast<size_t>(kMegabyte))
    {
      seed = seed * 1664525u + 1013904223u;
      const char* words[] = {"<value name=\"", "Delay", "\" value=\"", "0.25", "\"/>\n", "Threshold", "-12.0"};
      for (const char* c = words[seed >> 29 < 7 ? seed >> 29 : 0]; *c; ++c)
        b.push_back(static_cast<uint8_t>(*c));
    }
    b.resize(kMegabyte);
    return b;
  }();
  return bytes;
}

std::vector<uint8_t> Compressed()
{
  const auto& data = StateBytes();
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

void BM_Utf8Encode(benchmark::State& state)
{
  const REncoding::Codec* codec = REncoding::GetUTF8Codec();
  const RString& text = MixedText();
  int64_t bytes = 0;
  for (auto _ : state)
  {
    RSharedBuffer encoded = codec->Encode(text, false);
    bytes += encoded.GetSize();
    benchmark::DoNotOptimize(encoded.GetData());
  }
  state.SetBytesProcessed(bytes);
}

void BM_Utf8Decode(benchmark::State& state)
{
  const REncoding::Codec* codec = REncoding::GetUTF8Codec();
  const RSharedBuffer encoded = codec->Encode(MixedText(), false);
  for (auto _ : state)
  {
    RString text = codec->Decode(encoded);
    benchmark::DoNotOptimize(text.GetData());
  }
  state.SetBytesProcessed(state.iterations() * encoded.GetSize());
}

void BM_ZlibCompress(benchmark::State& state)
{
  const auto& data = StateBytes();
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(data.size())));
  for (auto _ : state)
  {
    uLongf size = static_cast<uLongf>(out.size());
    compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

void BM_ZLibStreamWrite(benchmark::State& state)
{
  const auto& data = StateBytes();
  for (auto _ : state)
  {
    RMemoryStream target;
    RZLibStream writer(&target, RZLibStream::kCompress, 100);
    writer.Write(data.data(), static_cast<int32_t>(data.size()));
    writer.Finish();
    writer.Close();
    benchmark::DoNotOptimize(target.GetData());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

void BM_ZlibUncompress(benchmark::State& state)
{
  const std::vector<uint8_t> packed = Compressed();
  std::vector<uint8_t> out(kMegabyte);
  for (auto _ : state)
  {
    uLongf size = static_cast<uLongf>(out.size());
    uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * kMegabyte);
}

void BM_ZLibStreamRead(benchmark::State& state)
{
  const std::vector<uint8_t> packed = Compressed();
  std::vector<uint8_t> out(kMegabyte);
  for (auto _ : state)
  {
    RMemoryStream source;
    source.Attach(const_cast<uint8_t*>(packed.data()), static_cast<int32_t>(packed.size()));
    RZLibStream reader(&source, RZLibStream::kDecompress, 100);
    benchmark::DoNotOptimize(reader.Read(out.data(), kMegabyte));
    reader.Close();
  }
  state.SetBytesProcessed(state.iterations() * kMegabyte);
}
}  // namespace

BENCHMARK(BM_Utf8Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZLibStreamWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZLibStreamRead)->Unit(benchmark::kMillisecond);
