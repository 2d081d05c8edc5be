// Bounded random states through the built plug-in's exported entries: each is loaded, a block is
// processed with the transport playing and the state is saved again. Every hostile value must
// load within its range, process within bounded time and memory, and save back loadable.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "support/KelvaneLibraryHost.h"
#include "support/ProcessorTime.h"
#include "support/SeededRandom.h"

using namespace kelvanehost;

namespace
{
constexpr int32_t Block = 512;
// Twice the largest maximum delay (1 s) at the rate.
constexpr int64_t MaxRequestedDelay = 96000;

// The values of the product's stored keys and parameters that hostile states carry.
const char* const kKeys[] = {"RequestedDelay",   "MainTrack",           "InvertPhase",        "GroupBypass",
                             "parameterGroup",   "parameterGroupEnum",  "parameterAlgorithm", "parameterAlgorithmEnum",
                             "parameterMaxDelay", "parameterDelay",     "parameterNoiseFloor"};
const char* const kValues[] = {"1073741825", "1073741824", "100000000", "2147483647", "2147483648", "-2147483648",
                               "-1",         "-100000000", "9223372036854775807", "nan", "NaN", "inf", "-inf",
                               "1e308",      "-1e308",     "4.9e-324", "26", "99", "2", "7", "", "Z", "zz",
                               "Standard with phase", "0x7fffffff", "1e9", " 12 ", "300"};

using Random = SeededRandom;

// The state with each of the pairs set on the product's item, compressed as hosts store it.
std::vector<uint8_t> Edited(const std::vector<uint8_t>& good, const std::vector<std::pair<const char*, const char*>>& edits)
{
  std::vector<uint8_t> bytes = good;
  RMemoryStream stream;
  stream.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
  RXmlItem settings;
  settings.LoadFromZlibOrPlainStream(stream);
  RXmlItem* product = FindWithAttribute(&settings, RString("RequestedDelay"));
  if (product == nullptr)
    return {};
  for (const auto& [key, value] : edits)
    product->SetAttribute(RString(key), RString(value));
  RMemoryStream out;
  settings.SaveCompressed(out, RString("utf-8"));
  return std::vector<uint8_t>(out.GetData(), out.GetData() + static_cast<size_t>(out.GetSize()));
}

// The product's stored delay in a saved state; -1 when there is none.
int64_t StoredDelay(std::vector<uint8_t> bytes)
{
  RMemoryStream stream;
  stream.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
  RXmlItem settings;
  settings.LoadFromZlibOrPlainStream(stream);
  RXmlItem* product = FindWithAttribute(&settings, RString("RequestedDelay"));
  return product != nullptr ? RString::ToInteger(product->GetAttribute(RString("RequestedDelay"), RString()), 10) : -1;
}

// The hostile states of a run: each seed value alone on each key, then random mixtures.
std::vector<std::vector<uint8_t>> HostileStates(const std::vector<uint8_t>& good, int32_t mixtures)
{
  std::vector<std::vector<uint8_t>> states;
  for (const char* key : kKeys)
    for (const char* value : kValues)
      states.push_back(Edited(good, {{key, value}}));
  const uint32_t fuzzSeed = FuzzSeed(2027);
  for (int32_t n = 0; n < mixtures; ++n)
  {
    Random random(RoundSeed(fuzzSeed, uint32_t(n)));
    std::vector<std::pair<const char*, const char*>> edits;
    const size_t count = 1 + random.Below(6);
    for (size_t k = 0; k < count; ++k)
      edits.emplace_back(kKeys[random.Below(std::size(kKeys))], kValues[random.Below(std::size(kValues))]);
    std::vector<uint8_t> state = Edited(good, edits);
    if (!state.empty() && random.Below(4) == 0)
      state[random.Below(state.size())] ^= static_cast<uint8_t>(1u << random.Below(8));  // and a damaged byte
    states.push_back(std::move(state));
  }
  return states;
}

TEST(KelvaneStateFuzzTest, Vst2ChunksLoadProcessAndSaveWithinBounds)
{
  Vst2Library vst2;
  ASSERT_NE(vst2.library, nullptr) << dlerror();
  AEffect* effect = OpenVst2(vst2.library, Block);
  ASSERT_NE(effect, nullptr);
  auto dispatch = [effect](VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr) {
    return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
  };
  auto chunk = [&] {
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, 0, 0, &data);
    return size > 0 && data != nullptr
               ? std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size)
               : std::vector<uint8_t>();
  };
  const std::vector<uint8_t> good = chunk();
  ASSERT_FALSE(good.empty());
  ASSERT_FALSE(Edited(good, {}).empty()) << "the state has no stored delay";

  // The stored delay arrives, clamped to what an analysis can give.
  const struct
  {
    const char* stored;
    int64_t loaded;
  } delays[] = {{"300", 300}, {"100000000", MaxRequestedDelay}, {"2147483647", MaxRequestedDelay},
                {"1073741825", MaxRequestedDelay}, {"-7", 0}};
  for (const auto& d : delays)
  {
    std::vector<uint8_t> state = Edited(good, {{"RequestedDelay", d.stored}});
    dispatch(effSetChunk, 0, static_cast<VstIntPtr>(state.size()), state.data());
    EXPECT_EQ(StoredDelay(chunk()), d.loaded) << d.stored;
  }

  std::vector<float> left(Block), right(Block);
  int64_t samples = 0;
  const auto start = ProcessorTime();
  for (std::vector<uint8_t>& state : HostileStates(good, 300))
  {
    dispatch(effSetChunk, 0, static_cast<VstIntPtr>(state.size()), state.empty() ? nullptr : state.data());
    for (int32_t n = 0; n < Block; ++n)
      left[static_cast<size_t>(n)] = right[static_cast<size_t>(n)] = std::sin(0.01f * static_cast<float>(samples + n));
    PlayAt(samples);
    float* channels[2] = {left.data(), right.data()};
    effect->processReplacing(effect, channels, channels, Block);
    samples += Block;
    for (int32_t n = 0; n < Block; ++n)
      ASSERT_TRUE(std::isfinite(left[static_cast<size_t>(n)]));
    const std::vector<uint8_t> saved = chunk();
    ASSERT_FALSE(saved.empty());
    const int64_t delay = StoredDelay(saved);
    ASSERT_GE(delay, 0);
    ASSERT_LE(delay, MaxRequestedDelay);
    // What was saved loads back to the same state.
    std::vector<uint8_t> again = saved;
    dispatch(effSetChunk, 0, static_cast<VstIntPtr>(again.size()), again.data());
    ASSERT_EQ(chunk(), saved);
  }
  EXPECT_LT(ProcessorTime() - start, std::chrono::seconds(60));
  dispatch(effClose, 0, 0, nullptr);
}

TEST(KelvaneStateFuzzTest, Vst3StatesLoadProcessAndSaveWithinBounds)
{
  Vst3Bundle bundle;
  IComponent* component = bundle.Create(Block);
  ASSERT_NE(component, nullptr);
  IAudioProcessor* processor = Query<IAudioProcessor>(component);
  auto state = [component] {
    Stream stream;
    component->getState(&stream);
    return stream.data;
  };
  const std::vector<uint8_t> good = state();
  ASSERT_FALSE(Edited(good, {}).empty());

  std::vector<float> left(Block), right(Block);
  int64_t samples = 0;
  for (const std::vector<uint8_t>& hostile : HostileStates(good, 40))
  {
    Stream stream(hostile);
    EXPECT_EQ(component->setState(&stream), kResultOk);
    float* channels[2] = {left.data(), right.data()};
    for (int32_t n = 0; n < Block; ++n)
      left[static_cast<size_t>(n)] = right[static_cast<size_t>(n)] = std::sin(0.01f * static_cast<float>(samples + n));
    EXPECT_EQ(ProcessVst3(processor, channels, channels, Block, samples), kResultOk);
    samples += Block;
    for (int32_t n = 0; n < Block; ++n)
      ASSERT_TRUE(std::isfinite(left[static_cast<size_t>(n)]));
    const std::vector<uint8_t> saved = state();
    const int64_t delay = StoredDelay(saved);
    ASSERT_GE(delay, 0);
    ASSERT_LE(delay, MaxRequestedDelay);
    ASSERT_LE(processor->getTailSamples(), static_cast<uint32>(MaxRequestedDelay + 32));
  }
  processor->release();
  EXPECT_EQ(Vst3Bundle::Destroy(component), 0u);
}

}  // namespace
