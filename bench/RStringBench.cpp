#include <benchmark/benchmark.h>

#include <string>

#include "foundation/RString.h"

namespace
{
const char16_t sampleText[] = u"Track alignment reference group";
const char16_t sampleUpper[] = u"TRACK ALIGNMENT REFERENCE GROUP";

void BM_RStringCopyShared(benchmark::State& state)
{
  const RString source(sampleText);
  for (auto _ : state)
  {
    RString copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_RStringCopyShared);

void BM_U16StringCopy(benchmark::State& state)
{
  const std::u16string source(sampleText);
  for (auto _ : state)
  {
    std::u16string copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_U16StringCopy);

void BM_RStringCompareNoCase(benchmark::State& state)
{
  const RString a(sampleText), b(sampleUpper);
  for (auto _ : state)
    benchmark::DoNotOptimize(RString::CompareNoCase(a, 0, b, 0, RString::WholeText));
}
BENCHMARK(BM_RStringCompareNoCase);

// Case-insensitive compare of std::u16string folding 'A'-'Z' only.
int CompareU16NoCase(const std::u16string& a, const std::u16string& b)
{
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i)
  {
    char16_t ca = a[i], cb = b[i];
    if (ca >= u'A' && ca <= u'Z')
      ca = static_cast<char16_t>(ca + 32);
    if (cb >= u'A' && cb <= u'Z')
      cb = static_cast<char16_t>(cb + 32);
    if (ca != cb)
      return ca - cb;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

void BM_U16StringCompareNoCase(benchmark::State& state)
{
  const std::u16string a(sampleText), b(sampleUpper);
  for (auto _ : state)
    benchmark::DoNotOptimize(CompareU16NoCase(a, b));
}
BENCHMARK(BM_U16StringCompareNoCase);
}  // namespace
