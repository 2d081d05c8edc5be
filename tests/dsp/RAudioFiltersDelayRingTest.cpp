// The block forms of the delay line against a sample-by-sample ring over random data: the same
// output and the same ring position.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "dsp/filters/RAudioFiltersDelay.h"

namespace
{
using RAudioFilters::Delay;

// The plain ring: one sample at a time.
struct PlainRing
{
  explicit PlainRing(int32_t length) : ring(size_t(length), 0.0f) {}
  void Process(const float* input, float* output, int32_t count)
  {
    for (int32_t i = 0; i < count; ++i)
    {
      const float held = ring[size_t(position)];
      ring[size_t(position)] = input[i];
      position = (position + 1) % int32_t(ring.size());
      output[i] = held;
    }
  }
  std::vector<float> ring;
  int32_t position = 0;
};

TEST(RAudioFiltersDelayRing, BlockFormsMatchTheSampleRing)
{
  std::mt19937 random(11);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  const int32_t lengths[] = {1, 15, 16, 17, 300, 511, 512, 513, 4096};
  const int32_t blocks[] = {1, 15, 16, 100, 300, 512, 1000, 2048};
  for (int32_t length : lengths)
    for (int32_t block : blocks)
      for (bool inPlace : {false, true})
      {
        Delay<float> line;
        line.SetDelay(length);
        PlainRing plain(length);
        const size_t size = static_cast<size_t>(block);
        std::vector<float> in(size), out(size), expected(size);
        for (int32_t round = 0; round < 7; ++round)
        {
          for (float& x : in)
            x = sample(random);
          const int32_t n = block - (round % 3);  // uneven blocks too
          if (n <= 0)
            continue;
          plain.Process(in.data(), expected.data(), n);
          if (inPlace)
          {
            out = in;
            line.Process(out.data(), out.data(), n);
          }
          else
            line.Process(in.data(), out.data(), n);
          for (int32_t i = 0; i < n; ++i)
          {
            ASSERT_EQ(out[size_t(i)], expected[size_t(i)])
                << "length " << length << " block " << n << " in place " << inPlace << " at " << i;
          }
          ASSERT_EQ(line.GetPosition(), plain.position) << "length " << length << " block " << n;
        }
      }
}

// The delayed pieces read before the line takes in the block, then the line's take-in: the same
// output and position as the sample ring, also for lines shorter than the block.
TEST(RAudioFiltersDelayRing, PiecesThenTakeInMatchTheSampleRing)
{
  std::mt19937 random(12);
  std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
  const int32_t lengths[] = {1, 7, 16, 300, 511, 512, 513, 4096};
  const int32_t blocks[] = {1, 9, 100, 300, 512, 1000};
  for (int32_t length : lengths)
    for (int32_t block : blocks)
    {
      Delay<float> line;
      line.SetDelay(length);
      PlainRing plain(length);
      std::vector<float> in(static_cast<size_t>(block)), out(in.size()), expected(in.size());
      for (int32_t round = 0; round < 7; ++round)
      {
        for (float& x : in)
          x = sample(random);
        const int32_t n = block - (round % 2);
        if (n <= 0)
          continue;
        plain.Process(in.data(), expected.data(), n);
        const Delay<float>::Pieces pieces = line.GetDelayed(in.data(), n);
        int32_t done = 0;
        for (int32_t k = 0; k < 3; ++k)
        {
          ASSERT_GE(pieces.counts[k], 0);
          std::copy(pieces.values[k], pieces.values[k] + pieces.counts[k], out.begin() + done);
          done += pieces.counts[k];
        }
        ASSERT_EQ(done, n) << "length " << length << " block " << n;
        line.TakeIn(in.data(), n);
        for (int32_t i = 0; i < n; ++i)
        {
          ASSERT_EQ(out[size_t(i)], expected[size_t(i)]) << "length " << length << " block " << n << " at " << i;
        }
        ASSERT_EQ(line.GetPosition(), plain.position) << "length " << length << " block " << n;
      }
    }
}

}  // namespace
