#include "foundation/RArrayQueue.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/RException.h"

namespace {

std::vector<float> Ramp(int32_t n, float start = 0)
{
  std::vector<float> values(n);
  for (int32_t i = 0; i < n; ++i)
    values[i] = start + float(i);
  return values;
}

std::vector<float> Contents(const RArrayQueue<float>& queue)
{
  return std::vector<float>(queue.GetData(), queue.GetData() + queue.GetLength());
}

TEST(RArrayQueue, ReadTakesTheFrontAndMovesTheRestDown)
{
  RArrayQueue<float> queue;
  const std::vector<float> input = Ramp(100);
  queue.Write(input.data(), 100);
  std::vector<float> out(60, -1);
  queue.Read(out.data(), 60);
  EXPECT_EQ(out, Ramp(60));
  EXPECT_EQ(queue.GetLength(), 40);
  EXPECT_EQ(Contents(queue), Ramp(40, 60));

  queue.Read(out.data(), 0);
  EXPECT_EQ(queue.GetLength(), 40);

  queue.Read(out.data(), 40);
  EXPECT_EQ(queue.GetLength(), 0);
  EXPECT_EQ(queue.GetRoom(), 100);  // the block stays
}

TEST(RArrayQueue, ReadingMoreThanQueuedThrowsAndKeepsEverything)
{
  RArrayQueue<float> queue;
  queue.WriteRepeated(0.25f, 512);
  std::vector<float> out(513, -1);
  try
  {
    queue.Read(out.data(), 513);
    ADD_FAILURE() << "no exception";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(e.GetMessage(), "Not enough data in the queue.");
    EXPECT_EQ(e.GetCode(), 0);
  }
  EXPECT_EQ(queue.GetLength(), 512);
  EXPECT_EQ(out[0], -1);
  EXPECT_EQ(Contents(queue), std::vector<float>(512, 0.25f));

  RArrayQueue<float> empty;
  EXPECT_THROW(empty.Read(out.data(), 1), RException);
}

TEST(RArrayQueue, BlockOnlyGrowsAndIsReusedWhenDrainedBlockByBlock)
{
  RArrayQueue<float> queue;
  queue.WriteRepeated(0, 2048);
  std::vector<float> out(512);
  const std::vector<float> in = Ramp(512);
  queue.Write(in.data(), 512);  // room for 2560 values
  queue.Read(out.data(), 512);
  const float* block = queue.GetData();
  for (int round = 0; round < 20; ++round)
  {
    queue.Write(in.data(), 512);
    queue.Read(out.data(), 512);
  }
  EXPECT_EQ(queue.GetData(), block);
  EXPECT_EQ(queue.GetRoom(), 2560);
  EXPECT_EQ(queue.GetLength(), 2048);

  queue.Empty();
  EXPECT_EQ(queue.GetLength(), 0);
  EXPECT_EQ(queue.GetRoom(), 2560);
}

TEST(RArrayQueue, SkipDropsTheFront)
{
  RArrayQueue<float> queue;
  const std::vector<float> input = Ramp(10);
  queue.Write(input.data(), 10);
  queue.Skip(3);
  EXPECT_EQ(Contents(queue), Ramp(7, 3));
  queue.Skip(0);
  queue.Skip(-4);
  EXPECT_EQ(queue.GetLength(), 7);
  queue.Skip(7);
  EXPECT_EQ(queue.GetLength(), 0);
}

} // namespace
