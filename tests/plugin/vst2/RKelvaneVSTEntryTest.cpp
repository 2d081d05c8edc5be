// The built plug-in loaded as a host loads it: through dlopen and its VST 2 entry.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "platform/vst2/Vst2Interface.h"
#include "support/HeldMemory.h"
#include "support/PeakMemory.h"
#include "support/ProcessorTime.h"
#include "support/ZlibBomb.h"

namespace
{
// Shared by every test in the process, which is why SetUp puts both globals back: a version left
// at 0 by one test would make the entry refuse the next one.
VstIntPtr hostVersion = 2400;
VstTimeInfo hostTime{};

// The callback carries no context of its own, so its answers come from the two globals above. The
// time query hands out the address of hostTime itself, so a test changes what the plug-in reads by
// writing to that struct before a process call. Opcodes not listed get 0.
VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
  switch (opcode)
  {
  case audioMasterVersion:
    return hostVersion;
  case audioMasterGetTime:
    return reinterpret_cast<VstIntPtr>(&hostTime);
  case audioMasterGetSampleRate:
    return 48000;
  default:
    return 0;
  }
}

// Each test loads the library afresh and reaches the plug-in through the C entry and the AEffect
// function pointers alone. Effects that tests make are kept in a list, so that TearDown closes
// them even when an assertion leaves the test body early.
class KelvaneEntryTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    hostVersion = 2400;
    hostTime = VstTimeInfo{};
    // RTLD_NOW resolves the library's functions at load, so a missing one fails here with
    // dlerror's text and not in the middle of a test. RTLD_LOCAL keeps its symbols from serving
    // libraries loaded later.
    library = dlopen(KELVANE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    entry = reinterpret_cast<VstPluginMainProc>(dlsym(library, "VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
  }
  void TearDown() override
  {
    // Closing comes before dlclose because the dispatcher is code inside the library; after
    // unloading, the pointer would lead to unmapped memory.
    for (AEffect* effect : effects)
      effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    // TearDown also runs when an assertion in SetUp fails, so the handle may still be null.
    if (library != nullptr)
      dlclose(library);
  }

  // Returns null when the entry refuses, so callers assert on the result first. The order is that
  // of a host: open, sample rate, block size, then mains on, so that the plug-in knows its rate
  // and its 512-sample block before it starts processing.
  AEffect* Create()
  {
    AEffect* effect = entry(&Host);
    if (effect == nullptr)
      return nullptr;
    // Registered before the first dispatch, so TearDown closes the effect whatever happens from
    // here on.
    effects.push_back(effect);
    Dispatch(effect, effOpen);
    Dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(effect, effSetBlockSize, 0, 512);
    Dispatch(effect, effMainsChanged, 0, 1);
    return effect;
  }
  static VstIntPtr Dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f)
  {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }
  // Every parameter at 0.3, then the state saved: what a hostile chunk must leave alone.
  static std::vector<uint8_t> SetAllAndSave(AEffect* effect)
  {
    // A state away from the defaults is what gives the later comparison its force: a chunk that
    // reset the parameters would otherwise save the same bytes and go unnoticed.
    for (VstInt32 i = 0; i < effect->numParams; ++i)
      effect->setParameter(effect, i, 0.3f);
    return Chunk(effect);
  }
  static std::vector<uint8_t> Chunk(AEffect* effect)
  {
    // The plug-in stores the address of its own buffer in data and returns the length. The bytes
    // are copied out at once, so the result does not depend on how long that buffer lives. An
    // empty vector stands for failure, and tests that need a state assert on it.
    void* data = nullptr;
    const VstIntPtr size = Dispatch(effect, effGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr)
      return {};
    return std::vector<uint8_t>(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }
  static void SetChunk(AEffect* effect, std::vector<uint8_t>& bytes)
  {
    // The answer is expected to be 1 for malformed chunks too, so it says nothing about whether
    // the state was taken. Tests of bad input must compare Chunk before and after. An empty vector
    // goes in as a null pointer with size 0.
    EXPECT_EQ(Dispatch(effect, effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()),
                       bytes.empty() ? nullptr : bytes.data()),
              1);
  }

  void* library = nullptr;
  VstPluginMainProc entry = nullptr;
  std::vector<AEffect*> effects;
};

// The first item at or below the root with the attribute.
RXmlItem* FindWithAttribute(RXmlItem* item, const RString& attribute)
{
  // The search is depth first and tests an item before its children, so the match earliest in
  // document order wins. The result points into the caller's tree: changing it changes what the
  // root saves, and it must not outlive the root.
  if (item->HasAttribute(attribute))
    return item;
  for (int32_t i = 0; i < item->GetSubItemCount(); ++i)
    if (RXmlItem* found = FindWithAttribute(item->GetSubItem(i), attribute))
      return found;
  return nullptr;
}

TEST_F(KelvaneEntryTest, HostVersionZeroGetsNoPlugin)
{
  hostVersion = 0;
  // Two refusals are checked: a host that answers the version query with 0, and no host callback
  // at all. The version must go back to 2400 before Create, or that would get null as well.
  EXPECT_EQ(entry(&Host), nullptr);
  EXPECT_EQ(entry(nullptr), nullptr);
  hostVersion = 2400;
  AEffect* effect = Create();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->magic, kEffectMagic);
  EXPECT_EQ(effect->uniqueID, VstFourCharacters('R', 'K', 'l', 'v'));
  EXPECT_NE(effect->flags & effFlagsProgramChunks, 0);
  // Some hosts look the entry up under the name "main", so that symbol has to yield a working
  // plug-in too. This instance bypasses Create and is put in the list by hand to be closed.
  auto* alias = reinterpret_cast<VstPluginMainProc>(dlsym(library, "main"));
  ASSERT_NE(alias, nullptr);
  AEffect* second = alias(&Host);
  ASSERT_NE(second, nullptr);
  effects.push_back(second);
}

TEST_F(KelvaneEntryTest, ChunkRestoresASecondInstanceExactly)
{
  AEffect* first = Create();
  AEffect* second = Create();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The product's own parameters; MIDI controller slots (their groups' initials MC and MNC) and
  // preset triggers act at once.
  std::vector<VstInt32> own;
  // Sorting is by name prefix and not by index, so the test holds when parameters are added or
  // moved.
  for (VstInt32 i = 0; i < first->numParams; ++i)
  {
    char name[256] = {};
    Dispatch(first, effGetParamName, i, 0, name);
    if (std::strncmp(name, "MC ", 3) != 0 && std::strncmp(name, "MNC ", 4) != 0 &&
        std::strstr(name, " trigger") == nullptr)
      own.push_back(i);
  }
  ASSERT_FALSE(own.empty());
  // Neighbours get clearly different values, so a restore that shifts or swaps parameters shows
  // up. Index 300 gives 11100 % 100 = 0 and so 0.03, 301 gives 0.40 and 302 gives 0.77. As 37 and
  // 100 share no factor, a value returns only after 100 indexes.
  for (VstInt32 i : own)
    first->setParameter(first, i, static_cast<float>((i * 37 % 100 + 3) / 100.0));
  std::vector<uint8_t> bytes = Chunk(first);
  ASSERT_FALSE(bytes.empty());
  SetChunk(second, bytes);
  // Saving again must give identical bytes, which also requires that saving be deterministic
  // across instances.
  EXPECT_EQ(Chunk(second), bytes);
  // Displayed text is compared for all parameters, controllers and triggers included; raw values
  // are compared below for the product's own.
  for (VstInt32 i = 0; i < first->numParams; ++i)
  {
    char a[256] = {}, b[256] = {};
    Dispatch(first, effGetParamDisplay, i, 0, a);
    Dispatch(second, effGetParamDisplay, i, 0, b);
    EXPECT_STREQ(a, b) << i;
  }
  for (VstInt32 i : own)
    EXPECT_FLOAT_EQ(second->getParameter(second, i), first->getParameter(first, i)) << i;
}

TEST_F(KelvaneEntryTest, BadChunksNeverCrashAndKeepTheState)
{
  AEffect* effect = Create();
  ASSERT_NE(effect, nullptr);
  const std::vector<uint8_t> good = SetAllAndSave(effect);
  ASSERT_FALSE(good.empty());
  std::vector<std::vector<uint8_t>> bad;
  bad.push_back({});
  // Truncated copies of a valid chunk, about sixteen of them: a 1600-byte state is cut at 1, 101,
  // 201 and so on to 1501. The lower bound of 1 on the step keeps the loop from running forever
  // when the state is shorter than 16 bytes.
  for (size_t cut = 1; cut < good.size(); cut += std::max<size_t>(1, good.size() / 16))
    bad.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
  bad.push_back(std::vector<uint8_t>(size_t(1) << 24, 0xFF));  // huge
  uint32_t seed = 2024;
  for (int32_t n = 0; n < 300; ++n)
  {
    // Lengths are spread over 1 to 4096: n = 1 gives 132, and n = 32 wraps round to 97.
    std::vector<uint8_t> bytes(static_cast<size_t>(1 + (n * 131) % 4096));
    // A fixed seed makes a failure repeatable. The top byte is taken because the low bits of such
    // a generator repeat after short periods; the unsigned overflow is well defined.
    for (uint8_t& byte : bytes)
      byte = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    // A valid zlib header in front of random bytes takes the reader past the header check and into
    // the inflate step. The size test skips n = 0, whose buffer holds a single byte.
    if (n % 3 == 0 && bytes.size() > 2)
    {
      bytes[0] = 0x78;
      bytes[1] = 0xDA;
    }
    if (n % 3 == 1 && bytes.size() > good.size())  // good start, garbage tail
      std::memcpy(bytes.data(), good.data(), good.size() / 2);
    bad.push_back(bytes);
  }
  // One effect takes all the chunks in turn, so damage that builds up is caught as well as damage
  // from a single chunk. The fatal assertion stops at the first chunk that altered the state.
  for (std::vector<uint8_t>& bytes : bad)
  {
    SetChunk(effect, bytes);
    ASSERT_EQ(Chunk(effect), good) << bytes.size();
  }
}

TEST_F(KelvaneEntryTest, AChunkThatInflatesFarBeyondAnyStateIsRefusedEarly)
{
  AEffect* effect = Create();
  ASSERT_NE(effect, nullptr);
  const std::vector<uint8_t> good = SetAllAndSave(effect);
  // Half a MB of zlib data for a well-formed settings document of 512 MB.
  std::vector<uint8_t> bomb = ZlibBomb("<settings><!--", ' ', int64_t(512) << 20, "--></settings>");
  // Measured after the bomb is built, so that building it is not charged to the plug-in. Inflating
  // the whole document would need 512 MB, far over the 200 MB allowed. Since the document is well
  // formed, a syntax error cannot be what stops it.
  const int64_t before = PeakResidentBytes();
  SetChunk(effect, bomb);
  EXPECT_LT(PeakResidentBytes() - before, int64_t(200) << 20);
  EXPECT_EQ(Chunk(effect), good);
}

TEST_F(KelvaneEntryTest, StoredDelayOf100SamplesDelaysTheInput)
{
  AEffect* effect = Create();
  ASSERT_NE(effect, nullptr);
  std::vector<uint8_t> bytes = Chunk(effect);
  RMemoryStream stream;
  stream.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
  RXmlItem settings;
  settings.LoadFromZlibOrPlainStream(stream);
  RXmlItem* product = FindWithAttribute(&settings, RString("RequestedDelay"));
  if (product == nullptr)
    GTEST_SKIP() << "the plug-in's state has no stored delay yet";
  // The item lies inside the settings tree, so the edit is part of what SaveCompressed writes
  // next.
  product->SetAttributeInt(RString("RequestedDelay"), 100);
  RMemoryStream out;
  settings.SaveCompressed(out, RString("utf-8"));
  const auto size = static_cast<size_t>(out.GetSize());
  std::vector<uint8_t> changed(out.GetData(), out.GetData() + size);
  SetChunk(effect, changed);

  // At least two channels, because both outBuffers[0] and outBuffers[1] are read below; beyond
  // that, enough for each input and output the effect declares.
  const int32_t channels = std::max({effect->numInputs, effect->numOutputs, 2});
  const int32_t block = 512, blocks = 4;
  std::vector<std::vector<float>> in(channels, std::vector<float>(block)), outBuffers(channels, std::vector<float>(block));
  std::vector<float*> inputs(channels), outputs(channels);
  std::vector<float> signal(block * blocks), left, right;
  for (size_t i = 0; i < signal.size(); ++i)
    signal[i] = static_cast<float>(std::sin(0.01 * i * i) * 0.5);  // a chirp: no period to hide a wrong shift
  hostTime.sampleRate = 48000.0;
  hostTime.tempo = 120.0;
  hostTime.timeSigNumerator = 4;
  hostTime.timeSigDenominator = 4;
  for (int32_t b = 0; b < blocks; ++b)
  {
    for (int32_t c = 0; c < channels; ++c)
    {
      // Every input channel gets the same signal, so left and right can both be checked against
      // one expected sequence.
      std::copy(signal.begin() + b * block, signal.begin() + (b + 1) * block, in[c].begin());
      inputs[c] = in[c].data();
      outputs[c] = outBuffers[c].data();
    }
    hostTime.samplePos = b * block;
    // Position in quarter notes: 120 per minute is 2 per second, so block 1 starts at 512 / 48000
    // * 2, about 0.0213. It has to change along with hostTime.tempo.
    hostTime.ppqPos = b * block / 48000.0 * 2.0;
    hostTime.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid;
    effect->processReplacing(effect, inputs.data(), outputs.data(), block);
    left.insert(left.end(), outBuffers[0].begin(), outBuffers[0].end());
    right.insert(right.end(), outBuffers[1].begin(), outBuffers[1].end());
  }
  // The outputs are joined before checking, so the delay line is followed across block borders:
  // sample 99 is still silent, sample 100 carries signal[0], and sample 512, the first of the
  // second block, carries signal[412] from the first.
  for (size_t i = 0; i < left.size(); ++i)
  {
    const float expected = i >= 100 ? signal[i - 100] : 0.0f;
    ASSERT_NEAR(left[i], expected, 1e-5) << i;
    ASSERT_NEAR(right[i], expected, 1e-5) << i;
  }
}
}  // namespace

namespace
{
TEST_F(KelvaneEntryTest, IndexesOutsideTheParametersNameReadAndChangeNothing)
{
  AEffect* effect = Create();
  ASSERT_NE(effect, nullptr);
  const std::vector<uint8_t> before = Chunk(effect);
  // The nearest values on either side of the valid range, then the extremes of the type, where
  // index arithmetic could overflow.
  std::vector<VstInt32> indexes{-7, -1, effect->numParams, 100000, INT32_MIN, INT32_MAX};
  uint32_t seed = 5;
  while (indexes.size() < 64)  // seeded random indexes outside the range
  {
    seed = seed * 1664525u + 1013904223u;
    const auto index = static_cast<VstInt32>(seed);
    if (index < 0 || index >= effect->numParams)
      indexes.push_back(index);
  }
  for (VstInt32 index : indexes)
  {
    for (VstInt32 opcode : {effGetParamName, effGetParamDisplay, effGetParamLabel})
    {
      char text[256];
      // Filled with x so that a buffer the plug-in leaves untouched cannot pass for an empty
      // string.
      std::memset(text, 'x', sizeof(text));
      Dispatch(effect, opcode, index, 0, text);
      EXPECT_STREQ(text, "") << opcode << " " << index;
    }
    EXPECT_EQ(effect->getParameter(effect, index), 0.0f) << index;
    for (float value : {0.0f, 0.7f, 1.0f})
      effect->setParameter(effect, index, value);
    EXPECT_EQ(Dispatch(effect, effCanBeAutomated, index), 0) << index;
  }
  // One comparison after all the writes is enough: a stray write that reached the saved state
  // would show here.
  EXPECT_EQ(Chunk(effect), before);
}
}  // namespace

namespace
{
TEST_F(KelvaneEntryTest, EveryParameterNameFitsItsFieldAndNoTwoAreAlike)
{
  AEffect* effect = Create();
  ASSERT_NE(effect, nullptr);
  ASSERT_GT(effect->numParams, 250);
  std::set<std::string> seen;
  std::vector<std::string> names;
  for (VstInt32 i = 0; i < effect->numParams; ++i)
  {
    char text[256];
    std::memset(text, 'x', sizeof(text));
    Dispatch(effect, effGetParamName, i, 0, text);
    const std::string name(text);
    names.push_back(name);
    EXPECT_FALSE(name.empty()) << i;
    EXPECT_LE(name.size(), size_t(kVstMaxProgNameLen)) << name;
    EXPECT_TRUE(seen.insert(name).second) << "parameter " << i << " repeats \"" << name << "\"";
  }
  // The controller's number and field survive the shortening.
  EXPECT_EQ(names[1], "MC 1 Enabled");
  // These indexes pin the layout that saved automation relies on. A MIDI controller takes five
  // slots, so MaxValue goes from 3 for the first to 3 + 31 * 5 = 158 for the 32nd. A note
  // controller takes three, from 163 to 163 + 31 * 3 = 256, and the preset triggers follow at 257.
  EXPECT_EQ(names[158], "MC 32 MaxValue");
  EXPECT_EQ(names[256], "MNC 32 MaxValue");
  EXPECT_EQ(names[257], "Prst trigger - previous");
}

// A controller's fractions read alike in the host: Value, MaxValue and Range as percents.
TEST_F(KelvaneEntryTest, TheControllersFractionsShowAsPercents)
{
  AEffect* effect = Create();
  ASSERT_NE(effect, nullptr);
  const std::pair<VstInt32, const char*> fractions[] = {
      {2, "MC 1 Value"}, {3, "MC 1 MaxValue"}, {4, "MC 1 Range"}, {163, "MNC 1 MaxValue"}};
  for (const auto& [index, expectedName] : fractions)
  {
    effect->setParameter(effect, index, 0.3f);
    char name[256] = {}, display[256] = {};
    Dispatch(effect, effGetParamName, index, 0, name);
    Dispatch(effect, effGetParamDisplay, index, 0, display);
    // Checking the name first proves that the index still means the intended parameter.
    EXPECT_STREQ(name, expectedName);
    EXPECT_STREQ(display, "30.0%") << name;
  }
}

TEST_F(KelvaneEntryTest, ChunksOfHugeTreesAreRefusedWithinMemoryAndTime)
{
  AEffect* effect = Create();
  ASSERT_NE(effect, nullptr);
  const std::vector<uint8_t> good = SetAllAndSave(effect);
  struct Case
  {
    const char* where;
    const char* open;
    const char* close;
  };
  // About a million empty children, 4 MB inflated, within the inflate bound, from 4 kB.
  const Case cases[] = {{"settings", "<settings>", "</settings>"},
                        {"a preset slot", "<settings><Preset1>", "</Preset1></settings>"},
                        {"controllers", "<settings><Controllers>", "</Controllers></settings>"},
                        {"note controllers", "<settings><NoteControllers>", "</NoteControllers></settings>"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.where);
    const std::string open(c.open), close(c.close);
    // Each child is 4 bytes, so 1048560 of them make 4194240. The 64 bytes set aside cover the
    // longest pair of tags, 56 bytes, and keep the whole under 4 MB, so that the size bound on
    // inflating is not what refuses it. Longer tags would need a larger reserve.
    std::vector<uint8_t> bomb = ZlibBomb(open, "<a/>", ((4 << 20) - 64) / 4, close);
    // Created after the bomb, so the bomb's own memory is not counted.
    const HeldMemory held;
    const auto started = ProcessorTime();
    SetChunk(effect, bomb);
    const double seconds = std::chrono::duration<double>(ProcessorTime() - started).count();
    // 64 MB over about a million children leaves some 64 bytes for each, so a tree that keeps a
    // full item per child goes over.
    EXPECT_LT(held.Bytes(), int64_t(64) << 20);
    EXPECT_LT(seconds, kSanitizedBuild ? 3.0 : 1.0);
    EXPECT_EQ(Chunk(effect), good);
    std::printf("%s: %zu bytes, held %.1f MB, %.2f s\n", c.where, bomb.size(), double(held.Bytes()) / (1 << 20),
                seconds);
  }
}
}  // namespace
