#include "io/RBufferingStream.h"

#include <functional>

#include "tests/io/StreamTestSupport.h"

namespace
{
// A toy block transformation: each plain byte XOR a key byte; a larger transformed
// block carries a copy of the first plain bytes after the data.
class XorStream : public RBufferingStream
{
public:
  XorStream(RStream* target, int32_t plainSize, int32_t transformedSize, bool chained)
    : RBufferingStream(target), plainSize(plainSize), transformedSize(transformedSize)
  {
    if (chained)
      SetProcessor(new CBCBlockModification);
    SetBlockSizes(plainSize, transformedSize);
  }

  void EncryptBlock(const uint8_t* plain, uint8_t* transformed) override
  {
    for (int32_t i = 0; i < transformedSize; ++i)
      transformed[i] = static_cast<uint8_t>(plain[i % plainSize] ^ Key(i));
  }

  void DecryptBlock(const uint8_t* transformed, uint8_t* plain) override
  {
    for (int32_t i = 0; i < plainSize; ++i)
      plain[i] = static_cast<uint8_t>(transformed[i] ^ Key(i));
  }

  static uint8_t Key(int32_t i) { return static_cast<uint8_t>(0x5A + 17 * i); }

  int32_t plainSize;
  int32_t transformedSize;
};

Bytes Sample(size_t size)
{
  return Pattern(size, 29, 3);
}

Bytes ReadAll(RStream& stream, size_t piece)
{
  Bytes out;
  uint8_t buffer[64];
  for (;;)
  {
    const int32_t n = stream.Read(buffer, static_cast<int32_t>(piece));
    out.insert(out.end(), buffer, buffer + n);
    if (n < static_cast<int32_t>(piece))
      return out;
  }
}
}  // namespace

TEST(RBufferingStreamTest, BlocksReachTheTargetWhenFullAndAtTheEnd)
{
  struct Case
  {
    bool chained;
    size_t size;
    std::vector<int32_t> writesBeforeLast;
    std::vector<int32_t> writes;
  };
  const Case cases[] = {
    {true, 20, {8, 8}, {8, 8, 4}},
    {false, 20, {8, 8}, {8, 8, 8}},
    {true, 16, {8, 8}, {8, 8}},
    {false, 16, {8, 8}, {8, 8}},
    {true, 3, {}, {3}},
    {false, 0, {}, {}},
  };
  for (const Case& c : cases)
  {
    ScriptStream target;
    XorStream stream(&target, 8, 8, c.chained);
    const Bytes data = Sample(c.size);
    stream.Write(data.data(), static_cast<int32_t>(data.size()));
    EXPECT_EQ(target.writes, c.writesBeforeLast) << c.size;
    stream.WriteLastBlock();
    EXPECT_EQ(target.writes, c.writes) << c.size;
    stream.WriteLastBlock();
    EXPECT_EQ(target.writes, c.writes) << c.size;
  }
}

TEST(RBufferingStreamTest, ReadingGivesBackWhatWasWritten)
{
  struct Case
  {
    bool chained;
    int32_t plain;
    int32_t transformed;
    size_t size;
    size_t padding;
  };
  const Case cases[] = {
    {true, 8, 8, 20, 0},    {false, 8, 8, 20, 4}, {true, 8, 8, 3, 0},   {true, 8, 8, 0, 0},
    {true, 8, 8, 1000, 0},  {false, 4, 6, 10, 2}, {true, 4, 6, 10, 0},  {true, 16, 16, 33, 0},
  };
  for (const Case& c : cases)
  {
    const Bytes data = Sample(c.size);
    for (const int32_t maxRead : {1 << 30, 1, 5})
    {
      for (const size_t piece : {size_t(1), size_t(3), size_t(13), size_t(64)})
      {
        SCOPED_TRACE(testing::Message() << c.size << "/" << c.plain << "/" << c.transformed << " piece " << piece
                                        << " max " << maxRead);
        ScriptStream encrypted;
        {
          XorStream writer(&encrypted, c.plain, c.transformed, c.chained);
          writer.Write(data.data(), static_cast<int32_t>(data.size()));
          writer.WriteLastBlock();
        }
        ScriptStream source(encrypted.output, maxRead);
        XorStream reader(&source, c.plain, c.transformed, c.chained);
        Bytes expected = data;
        expected.resize(c.size + c.padding, 0);
        EXPECT_EQ(ReadAll(reader, piece), expected);
      }
    }
  }
}

TEST(RBufferingStreamTest, ChainingIsStandardCbcWithAZeroVector)
{
  Bytes data(16, 0x41);  // two equal blocks
  data.push_back(0x11);
  data.push_back(0x22);
  ScriptStream target;
  XorStream stream(&target, 8, 8, true);
  stream.Write(data.data(), static_cast<int32_t>(data.size()));
  stream.WriteLastBlock();
  ASSERT_EQ(target.output.size(), 18u);
  Bytes expected;
  uint8_t previous[8] = {};
  for (int block = 0; block < 2; ++block)
    for (int i = 0; i < 8; ++i)
    {
      previous[i] = static_cast<uint8_t>((data[8 * block + i] ^ previous[i]) ^ XorStream::Key(i));
      expected.push_back(previous[i]);
    }
  // The short last block: XOR the encryption of the cipher block before it.
  expected.push_back(static_cast<uint8_t>(0x11 ^ previous[0] ^ XorStream::Key(0)));
  expected.push_back(static_cast<uint8_t>(0x22 ^ previous[1] ^ XorStream::Key(1)));
  EXPECT_EQ(target.output, expected);
  EXPECT_NE(Bytes(expected.begin(), expected.begin() + 8), Bytes(expected.begin() + 8, expected.begin() + 16));

  ScriptStream shortTarget;
  XorStream shortStream(&shortTarget, 8, 8, true);
  shortStream.Write("abc", 3);
  shortStream.WriteLastBlock();
  // A message shorter than a block is not written in the clear: it gets the encrypted vector.
  const Bytes shortExpected = {static_cast<uint8_t>('a' ^ XorStream::Key(0)), static_cast<uint8_t>('b' ^ XorStream::Key(1)),
                               static_cast<uint8_t>('c' ^ XorStream::Key(2))};
  EXPECT_EQ(shortTarget.output, shortExpected);
  ScriptStream shortSource(shortTarget.output);
  XorStream shortReader(&shortSource, 8, 8, true);
  EXPECT_EQ(ReadAll(shortReader, 64), ToBytes("abc"));

  // Restarting begins a new chain from the zero vector, on both sides.
  ScriptStream twice;
  XorStream restarted(&twice, 8, 8, true);
  for (int round = 0; round < 2; ++round)
  {
    restarted.Write("abcdefghij", 10);
    restarted.WriteLastBlock();
    restarted.Restart();
  }
  ASSERT_EQ(twice.output.size(), 20u);
  EXPECT_EQ(Bytes(twice.output.begin(), twice.output.begin() + 10), Bytes(twice.output.begin() + 10, twice.output.end()));
}

TEST(RBufferingStreamTest, RefusalsAndMissingBlockSizes)
{
  class Bare : public RBufferingStream
  {
  public:
    using RBufferingStream::RBufferingStream;
    void EncryptBlock(const uint8_t*, uint8_t*) override {}
    void DecryptBlock(const uint8_t*, uint8_t*) override {}
  };
  ScriptStream target;
  Bare bare(&target);
  uint8_t byte = 0;
  ExpectRException([&] { bare.Write(&byte, 1); }, "Buffering stream has not been initialized.",
                   RException::NotInitialized);
  ExpectRException([&] { bare.Read(&byte, 1); }, "Buffering stream has not been initialized.",
                   RException::NotInitialized);
  bare.SetProcessor(nullptr);
  ExpectRException([&] { bare.Write(&byte, 1); }, "Buffering stream has not been initialized.",
                   RException::NotInitialized);

  XorStream stream(&target, 8, 8, false);
  const std::pair<std::function<void()>, const char*> refusals[] = {
    {[&] { stream.Flush(); }, "Service \"flush stream\" is not implemented."},
    {[&] { stream.GetPosition(); }, "Service \"get stream position\" is not implemented."},
    {[&] { stream.IsEnd(); }, "Service \"end of stream test\" is not implemented."},
    {[&] { stream.GetSize(); }, "Service \"stream size detection\" is not implemented."},
    {[&] { stream.Truncate(); }, "Service \"truncate stream\" is not implemented."},
  };
  for (const auto& refusal : refusals)
    ExpectRException(refusal.first, refusal.second, RException::NotImplemented);
  EXPECT_EQ(stream.Read(&byte, 0), 0);
  EXPECT_TRUE(stream.IsOpen());
}
