#include "io/RHexaStream.h"

#include "io/RZLibStream.h"
#include "tests/io/StreamTestSupport.h"

TEST(RHexaStreamTest, WritesTwoUpperCaseDigitsPerByteIn128ByteRuns)
{
  ScriptStream target;
  RHexaStream hex(&target);
  const uint8_t bytes[] = {0x00, 0x7F, 0xFF};
  hex.Write(bytes, 3);
  EXPECT_EQ(target.output, ToBytes("007FFF"));
  hex.WriteZeros(2);
  EXPECT_EQ(target.output, ToBytes("007FFF0000"));

  ScriptStream runs;
  RHexaStream long_(&runs);
  const Bytes data(300, 0xA5);
  long_.Write(data.data(), 300);
  EXPECT_EQ(runs.writes, (std::vector<int32_t>{256, 256, 88}));
}

TEST(RHexaStreamTest, ReadsDigitsOfEitherCase)
{
  struct Case
  {
    const char* text;
    int32_t ask;
    Bytes bytes;
  };
  const Case cases[] = {
    {"0aFf", 2, {0x0A, 0xFF}},
    {"0aFf1", 10, {0x0A, 0xFF}},  // the odd last character is dropped
    {"", 4, {}},
    {"12345678", 3, {0x12, 0x34, 0x56}},
  };
  for (const Case& c : cases)
  {
    RMemoryStream target;
    Fill(target, c.text);
    RHexaStream hex(&target);
    uint8_t out[16] = {};
    EXPECT_EQ(hex.Read(out, c.ask), static_cast<int32_t>(c.bytes.size())) << c.text;
    EXPECT_EQ(Bytes(out, out + c.bytes.size()), c.bytes);
  }
}

TEST(RHexaStreamTest, NonDigitsThrowWhenReached)
{
  struct Case
  {
    const char* text;
    Bytes before;  // the bytes handed out ahead of the error
  };
  const Case cases[] = {
    {"0G", {}}, {"00 1", {0x00}}, {"0011\n0", {0x00, 0x11}}, {"zz", {}}, {"1\xC3", {}}, {"AB0g00", {0xAB}},
  };
  for (const Case& c : cases)
  {
    RMemoryStream target;
    Fill(target, c.text);
    RHexaStream hex(&target);
    uint8_t out[8] = {0xEE, 0xEE};
    if (!c.before.empty())
    {
      ASSERT_EQ(hex.Read(out, 8), static_cast<int32_t>(c.before.size())) << c.text;
      EXPECT_EQ(Bytes(out, out + c.before.size()), c.before);
      EXPECT_EQ(hex.GetPosition(), static_cast<int64_t>(c.before.size()));
      EXPECT_FALSE(hex.IsEnd());
    }
    // The bad digit stays where it is: every further read reports it.
    for (int attempt = 0; attempt < 2; ++attempt)
      ExpectRException([&] { hex.Read(out, 8); }, "Invalid character to be converted to a number.",
                       RException::General);
  }
  // Seeking moves past what was kept.
  RMemoryStream target;
  Fill(target, "0102xx0304");
  RHexaStream hex(&target);
  uint8_t out[8];
  ASSERT_EQ(hex.Read(out, 8), 2);
  hex.Seek(1, RStream::kFromCurrent);
  ASSERT_EQ(hex.Read(out, 8), 2);
  EXPECT_EQ(Bytes(out, out + 2), (Bytes{0x03, 0x04}));
}

TEST(RHexaStreamTest, PositionsSizesAndSeeksCountBytes)
{
  RMemoryStream target;
  Fill(target, "000102030405060708090A0B0C0D0E0F10111213");
  RHexaStream hex(&target);
  EXPECT_EQ(hex.GetSize(), 20);
  uint8_t out[3];
  ASSERT_EQ(hex.Read(out, 3), 3);
  EXPECT_EQ(hex.GetPosition(), 3);
  hex.Seek(10, RStream::kFromStart);
  ASSERT_EQ(hex.Read(out, 1), 1);
  EXPECT_EQ(out[0], 10);
  hex.Seek(-2, RStream::kFromEnd);
  ASSERT_EQ(hex.Read(out, 3), 2);
  EXPECT_EQ(out[0], 0x12);
  EXPECT_TRUE(hex.IsEnd());
  hex.Flush();
  ExpectRException([&] { hex.Truncate(); }, "Service \"truncate stream\" is not implemented.", RException::NotImplemented);
  ExpectRException([&] { hex.GetSubstream(); }, "Service \"return substream\" is not implemented.",
                   RException::NotImplemented);

  RHexaStream none(nullptr);
  EXPECT_FALSE(none.IsOpen());
  EXPECT_TRUE(hex.IsOpen());
  EXPECT_THROW(none.Read(out, 1), RException);
}

TEST(RHexaStreamTest, CompressedBytesAsTextRoundTrip)
{
  Bytes data(5000);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<uint8_t>(i * i);
  RMemoryStream text;
  {
    RHexaStream hex(&text);
    RZLibStream zlib(&hex, RZLibStream::kCompress, 100);
    zlib.Write(data.data(), static_cast<int32_t>(data.size()));
    zlib.Finish();
  }
  for (uint8_t c : Contents(text))
    ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
  text.Seek(0, RStream::kFromStart);
  RHexaStream hex(&text);
  RZLibStream zlib(&hex, RZLibStream::kDecompress, 100);
  Bytes back(data.size() + 1);
  EXPECT_EQ(zlib.Read(back.data(), static_cast<int32_t>(back.size())), static_cast<int32_t>(data.size()));
  back.resize(data.size());
  EXPECT_EQ(back, data);
}
