// Blocks longer than the host announced: they run in pieces of the announced length, over the
// buffers reserved when the size was announced, and give what one long block would.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "plugin/model/RAudioPlugin.h"
#include "support/AllocationCounter.h"

namespace
{
// A stereo model whose product delays each channel by 37 samples and records its calls.
class PieceModel : public RAudioPlugin
{
public:
  static constexpr int32_t Delay = 37;

  PieceModel()
  {
    for (int32_t c = 0; c < 2; ++c)
    {
      inputPins.Add(RString("In"));
      outputPins.Add(RString("Out"));
    }
    SetHostChannelCounts(2, 2);
    lengths.reserve(256);
    positions.reserve(256);
    for (auto& line : lines)
      line.assign(Delay, 0.0f);
  }
  void Process(float** inputs, float** outputs, int32_t count) override
  {
    lengths.push_back(count);
    positions.push_back(position);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t i = 0; i < count; ++i)
      {
        std::vector<float>& line = lines[c];
        int32_t& at = cursors[c];
        const float x = inputs[c][i];
        outputs[c][i] = line[size_t(at)];
        line[size_t(at)] = x;
        at = (at + 1) % Delay;
      }
  }

  std::vector<int32_t> lengths;
  std::vector<double> positions;
  std::vector<float> lines[2];
  int32_t cursors[2] = {0, 0};
};

float Signal(int32_t c, int64_t n)
{
  return float(0.5 * std::sin(0.013 * double(n) * (c + 1)));
}

struct PieceCase
{
  bool replacing;
  bool inPlace;
};

// The outputs of blocks of the given length, channel after channel, with the host's announced size.
std::vector<float> RunBlocks(PieceModel& plugin, int32_t announced, int32_t length, int32_t blocks, PieceCase c)
{
  plugin.SetHostBlockSize(announced);
  std::vector<float> result;
  std::vector<float> in[2] = {std::vector<float>(size_t(length)), std::vector<float>(size_t(length))};
  std::vector<float> out[2] = {std::vector<float>(size_t(length)), std::vector<float>(size_t(length))};
  for (int32_t b = 0; b < blocks; ++b)
  {
    float* inputs[8] = {};
    float* outputs[8] = {};
    for (int32_t ch = 0; ch < 2; ++ch)
    {
      for (int32_t i = 0; i < length; ++i)
        in[ch][size_t(i)] = Signal(ch, int64_t(b) * length + i);
      std::fill(out[ch].begin(), out[ch].end(), 0.25f);
      inputs[ch] = in[ch].data();
      outputs[ch] = c.inPlace ? inputs[ch] : out[ch].data();
    }
    plugin.position = 4.0 * b;
    plugin.ProcessBlock(inputs, outputs, length, c.replacing);
    for (int32_t ch = 0; ch < 2; ++ch)
      result.insert(result.end(), outputs[ch], outputs[ch] + length);
  }
  return result;
}

TEST(BlockPieces, LongBlocksRunInAnnouncedPiecesAndGiveTheSameOutput)
{
  const PieceCase cases[] = {{true, false}, {true, true}, {false, false}};
  for (const PieceCase& c : cases)
  {
    PieceModel whole;
    const std::vector<float> expected = RunBlocks(whole, 0, 2148, 3, c);
    EXPECT_EQ(whole.lengths, (std::vector<int32_t>{2148, 2148, 2148}));

    PieceModel pieces;
    const std::vector<float> result = RunBlocks(pieces, 512, 2148, 3, c);
    ASSERT_EQ(result.size(), expected.size());
    for (size_t i = 0; i < result.size(); ++i)
      ASSERT_EQ(result[i], expected[i]) << "replacing " << c.replacing << " in place " << c.inPlace << " at " << i;
    ASSERT_EQ(pieces.lengths.size(), 15u);
    for (size_t k = 0; k < pieces.lengths.size(); ++k)
    {
      EXPECT_EQ(pieces.lengths[k], k % 5 == 4 ? 100 : 512) << k;
      // The pieces of one host block share its position.
      EXPECT_EQ(pieces.positions[k], 4.0 * double(k / 5)) << k;
    }
  }
}

TEST(BlockPieces, BlocksUpToTheAnnouncedSizeRunWhole)
{
  PieceModel plugin;
  RunBlocks(plugin, 512, 512, 2, {true, false});
  RunBlocks(plugin, 512, 300, 1, {true, false});
  EXPECT_EQ(plugin.lengths, (std::vector<int32_t>{512, 512, 300}));
}

// An announced size past what is reserved for (a host's mistake or a hostile one) is held to it.
TEST(BlockPieces, HugeAnnouncedSizesAreHeldToTheReservedLength)
{
  PieceModel plugin;
  plugin.SetHostBlockSize(INT_MAX);
  EXPECT_EQ(plugin.hostBlockSize.load(), 65536);
  EXPECT_LE(plugin.silentInput.GetCapacity(), 65536);
  RunBlocks(plugin, INT_MAX, 70000, 1, {true, false});
  EXPECT_EQ(plugin.lengths, (std::vector<int32_t>{65536, 70000 - 65536}));
  plugin.SetHostBlockSize(-5);
  EXPECT_EQ(plugin.hostBlockSize.load(), 0);
}

// The buffers were reserved when the size was announced: even the first long block allocates nothing.
TEST(BlockPieces, AnnouncedSizeReservesTheBuffers)
{
  const PieceCase cases[] = {{true, true}, {false, false}};
  for (const PieceCase& c : cases)
  {
    PieceModel plugin;
    plugin.SetHostBlockSize(512);
    std::vector<float> left(4096, 0.1f), right(4096, 0.2f), outLeft(4096), outRight(4096);
    float* inputs[8] = {left.data(), right.data()};
    float* outputs[8] = {c.inPlace ? left.data() : outLeft.data(), c.inPlace ? right.data() : outRight.data()};
    AllocationCounter::Start();
    plugin.ProcessBlock(inputs, outputs, 4096, c.replacing);
    EXPECT_EQ(AllocationCounter::Stop(), 0) << "replacing " << c.replacing;
    EXPECT_EQ(plugin.lengths.size(), 8u);
  }
}
}  // namespace
