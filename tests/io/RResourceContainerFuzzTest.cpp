/*
 * Feeds damaged container images to both loaders of RResourceContainer and checks that a load
 * either gives usable resources or throws RException. Seeds() builds three sound images, the tests
 * cut them, overwrite bytes or put odd numbers in the index, and LoadDamaged() judges each result.
 * Random choices come from generators seeded through FuzzSeed and RoundSeed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "io/RResourceContainer.h"
#include "io/ResourceTestSupport.h"
#include "support/SeededRandom.h"

namespace
{
// Loads damaged bytes from an exactly-sized heap block (so the sanitizer sees any read past
// it) with both loaders; each load either succeeds with every resource readable or throws
// RException.
void LoadDamaged(const ContainerBytes& bytes)
{
  const size_t size = bytes.size();
  // Empty input still gets a one-byte block, while the length given to Attach stays 0.
  std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
  std::copy(bytes.begin(), bytes.end(), block.get());
  for (bool fromMemory : {true, false})
  {
    RResourceContainer container;
    RMemoryStream source;
    source.Attach(block.get(), int32_t(size));
    try
    {
      if (fromMemory)
        container.LoadFromMemory(source);
      else
        container.LoadFromStream(source);
    }
    catch (const RException&)
    {
      continue;
    }
    catch (...)
    {
      ADD_FAILURE() << "a load threw something other than RException";
      continue;
    }
    const uint8_t* begin = container.GetData();
    const uint8_t* end = begin + container.GetDataLength();
    // Only a memory load borrows the caller's block, so only there must the data area lie inside
    // it. The stream loader keeps its own copy at another address.
    if (fromMemory)
    {
      EXPECT_TRUE(container.GetDataLength() == 0 || (begin >= block.get() && end <= block.get() + size));
    }
    for (int32_t i = 0; i < container.GetResourceCount(); ++i)
    {
      RResource& r = container.GetResourceAt(i);
      const uint8_t* first = r.stream.GetCurrentPointer();
      // An empty resource is exempt because its pointer is never read through.
      EXPECT_TRUE(r.GetSize() == 0 || (first >= begin && first + r.GetSize() <= end));
      uint8_t buffer[512];
      try
      {
        RStream& content = r.OpenContent();
        // The guard stops after 4096 reads of at most 512 bytes, 2 MiB in all, so damaged
        // compressed data that inflates very far can't stall the test.
        for (int guard = 0; guard < 4096 && content.Read(buffer, sizeof buffer) > 0; ++guard)
        {
        }
      }
      catch (const RException&)
      {
      }
    }
  }
}

std::vector<ContainerBytes> Seeds()
{
  std::string inflated(2000, 'q');
  const ContainerBytes packed = Deflate(inflated);
  // The plain resource fills bytes 0 to 63, so the packed one starts at offset 64, as the index
  // says.
  ContainerBytes data(64, 1);
  data.insert(data.end(), packed.begin(), packed.end());
  const std::string index = "<?xml version=\"1.0\"?><s><resources><resource id=\"a\" offset=\"0\" size=\"64\"/>"
                            "<resourceZ id=\"z\" offset=\"64\" size=\"" + std::to_string(packed.size()) +
                            "\" compressed=\"1\"/></resources></s>";
  return {BuiltInImage(), MakeContainer(index, data, true), MakeContainer(index, data, false)};
}

TEST(RResourceContainerFuzz, EveryTruncation)
{
  const uint32_t fuzzSeed = FuzzSeed(0);
  const std::vector<ContainerBytes> seeds = Seeds();
  for (size_t s = 0; s < seeds.size(); ++s)
  {
    // Every cut inside the header and index, then cuts through the data area at random
    // strides of 193 bytes on average.
    const ContainerBytes& seed = seeds[s];
    std::mt19937 random(RoundSeed(fuzzSeed, s));
    // Starts with an empty image and stops before the full length, so each image passed on lacks
    // at least its last byte.
    for (size_t keep = 0; keep < seed.size(); keep += keep < 2048 ? 1 : 1 + random() % 385)
      LoadDamaged(ContainerBytes(seed.begin(), seed.begin() + std::ptrdiff_t(keep)));
  }
}

TEST(RResourceContainerFuzz, RandomDamage)
{
  const uint32_t fuzzSeed = FuzzSeed(20261226);
  const std::vector<ContainerBytes> seeds = Seeds();
  // Some of these aim at 32-bit sums: 0xFFFFFFF4 plus the 12 header bytes wraps to 0.
  const uint32_t hostileWords[] = {0, 1, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFF4u, 12, 40000};
  for (int round = 0; round < 1500; ++round)
  {
    // A generator for each round makes its damage independent of how many numbers earlier rounds
    // drew.
    std::mt19937 random(RoundSeed(fuzzSeed, uint32_t(round)));
    ContainerBytes bytes = seeds[size_t(round) % seeds.size()];
    switch (random() % 4)
    {
    case 0:  // a few bytes anywhere, most often in the header and index
    case 1:
    {
      const int changes = 1 + int(random() % 8);
      for (int i = 0; i < changes; ++i)
      {
        const size_t limit = (random() % 3 == 0) ? bytes.size() : std::min<size_t>(bytes.size(), 2048);
        bytes[random() % limit] = uint8_t(random());
      }
      break;
    }
    case 2:  // a hostile length word
    {
      const uint32_t word = (random() % 2) ? hostileWords[random() % std::size(hostileWords)] : uint32_t(random());
      // Gives 4 or 8, the places of the index length and the data length, both stored low byte
      // first.
      const size_t at = 4 + 4 * (random() % 2);
      for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = uint8_t(word >> (8 * i));
      break;
    }
    default:  // damage and a cut
      // The mask is 1 to 255, never 0, so the byte really changes. The cut that follows may still
      // remove it.
      bytes[random() % bytes.size()] ^= uint8_t(1 + random() % 255);
      bytes.resize(random() % bytes.size());
      break;
    }
    LoadDamaged(bytes);
  }
}

TEST(RResourceContainerFuzz, HostileIndexNumbers)
{
  const char* numbers[] = {"-1", "4294967295", "4294967296", "2147483647", "-2147483648", "99999999999999999999",
                           "+5", " 5", "5 ", "0x10", "", "1e3", "0"};
  const ContainerBytes data(32, 3);
  for (const char* offset : numbers)
    for (const char* size : numbers)
    {
      // The size text also serves as the compressed flag, so the 13 texts give 169 pairs with
      // offset.
      const std::string index = std::string("<r><resources><resource id=\"a\" offset=\"") + offset + "\" size=\"" +
                                size + "\" compressed=\"" + size + "\"/></resources></r>";
      LoadDamaged(MakeContainer(index, data, false));
    }
}
}  // namespace
