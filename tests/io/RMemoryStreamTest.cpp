#include "io/RMemoryStream.h"

#include "tests/io/StreamTestSupport.h"

TEST(RMemoryStreamTest, ArbitraryBytesRoundTrip)
{
  Bytes data(70000);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<uint8_t>((i * 131) ^ (i >> 8));
  RMemoryStream stream;
  // Uneven pieces.
  for (size_t done = 0, piece = 1; done < data.size(); done += piece, piece = piece * 3 % 1000 + 1)
    stream.Write(data.data() + done, static_cast<int32_t>(std::min(piece, data.size() - done)));
  EXPECT_EQ(stream.GetSize(), 70000);
  EXPECT_TRUE(stream.IsEnd());
  stream.Seek(0, RStream::kFromStart);
  Bytes back(data.size() + 10);
  EXPECT_EQ(stream.Read(back.data(), static_cast<int32_t>(back.size())), 70000);
  back.resize(data.size());
  EXPECT_EQ(back, data);
  EXPECT_EQ(stream.Read(back.data(), 1), 0);
}

TEST(RMemoryStreamTest, CapacityGrowsByDoubling)
{
  RMemoryStream stream;
  const uint8_t bytes[64] = {};
  struct Step
  {
    int32_t write;
    int32_t capacity;
  };
  const Step steps[] = {{10, 10}, {1, 20}, {9, 20}, {1, 40}, {30, 80}};
  for (const Step& step : steps)
  {
    stream.Write(bytes, step.write);
    EXPECT_EQ(stream.GetCapacity(), step.capacity);
  }
  stream.Compact();
  EXPECT_EQ(stream.GetCapacity(), 51);
  EXPECT_EQ(stream.GetSize(), 51);
  stream.SetCapacity(60);
  EXPECT_EQ(stream.GetCapacity(), 102);
  stream.SetCapacity(5);
  EXPECT_EQ(stream.GetCapacity(), 102);
  EXPECT_EQ(stream.GetSize(), 5);
  EXPECT_EQ(stream.GetPosition(), 5);
}

TEST(RMemoryStreamTest, SharedBlocksAreCopiedBeforeAWrite)
{
  RMemoryStream stream;
  stream.Write("abc", 3);
  const RSharedBuffer before = stream.GetBuffer();
  EXPECT_EQ(before.GetReferenceCount(), 2);
  stream.Seek(0, RStream::kFromStart);
  stream.Write("X", 1);
  EXPECT_EQ(ToBytes(before), ToBytes("abc"));
  EXPECT_EQ(before.GetReferenceCount(), 1);
  EXPECT_EQ(Contents(stream), ToBytes("Xbc"));

  // A buffer given in is shared, never changed.
  RSharedBuffer given = RString("given").ToUTF8(false);
  given.MakePrivate();
  RMemoryStream other;
  other.SetBuffer(given);
  EXPECT_EQ(other.GetData(), given.GetData());
  EXPECT_EQ(other.GetSize(), 5);
  other.Seek(0, RStream::kFromEnd);
  other.Write("!", 1);
  EXPECT_EQ(ToBytes(given), ToBytes("given"));
  EXPECT_EQ(Contents(other), ToBytes("given!"));

  // Borrowed data given in is never written in place.
  static const char literal[] = "static";
  RMemoryStream borrowed;
  borrowed.SetBuffer(RString(literal).ToSingleByte(false));
  EXPECT_EQ(borrowed.GetData(), reinterpret_cast<const uint8_t*>(literal));
  borrowed.Write("S", 1);
  EXPECT_STREQ(literal, "static");
  EXPECT_EQ(Contents(borrowed), ToBytes("Static"));

  // Handed-out contents outlive the stream.
  RSharedBuffer kept;
  {
    RMemoryStream local;
    local.Write("keep", 4);
    local.Compact();
    kept = local.GetBuffer();
  }
  EXPECT_EQ(ToBytes(kept), ToBytes("keep"));
}

TEST(RMemoryStreamTest, SeekClampsToTheData)
{
  struct Case
  {
    int64_t start;
    int64_t offset;
    int32_t origin;
    int64_t position;
  };
  const Case cases[] = {
    {0, 5, RStream::kFromStart, 3},  {0, -1, RStream::kFromCurrent, 0}, {1, 1, RStream::kFromCurrent, 2},
    {0, 2, RStream::kFromEnd, 3},    {0, -2, RStream::kFromEnd, 1},     {2, -10, RStream::kFromStart, 0},
    // The whole 64-bit offset counts, never only its low half.
    {0, (int64_t{1} << 32) + 1, RStream::kFromStart, 3},
    {2, -(int64_t{1} << 32) + 1, RStream::kFromCurrent, 0},
    {1, int64_t{1} << 32, RStream::kFromEnd, 3},
    {1, INT64_MAX, RStream::kFromCurrent, 3},
    {1, INT64_MIN, RStream::kFromEnd, 0},
  };
  for (const Case& c : cases)
  {
    RMemoryStream stream;
    stream.Write("abc", 3);
    stream.Seek(c.start, RStream::kFromStart);
    stream.Seek(c.offset, c.origin);
    EXPECT_EQ(stream.GetPosition(), c.position) << c.offset << " " << c.origin;
  }
  RMemoryStream stream;
  stream.Write("abc", 3);
  stream.Seek(1, RStream::kFromStart);
  ExpectRException([&] { stream.Seek(0, 7); }, "Invalid seek origin.", RException::InvalidArgument);
  EXPECT_EQ(stream.GetPosition(), 1);
  stream.Seek(0, RStream::kFromEnd);
  uint8_t byte;
  EXPECT_EQ(stream.Read(&byte, 1), 0);
  EXPECT_TRUE(stream.IsEnd());
  EXPECT_EQ(stream.GetCurrentPointer(), stream.GetData() + 3);
}

TEST(RMemoryStreamTest, ReadLineKeepsNulBytesAndEndsAtLineFeeds)
{
  struct Step
  {
    int32_t code;
    Bytes text;
  };
  struct Case
  {
    Bytes input;
    int32_t capacity;
    std::vector<Step> steps;
  };
  const Case cases[] = {
    {Bytes{'a', 0, 'b', '\n'}, 16, {{0, Bytes{'a', 0, 'b'}}, {2, {}}}},
    {ToBytes("abc"), 16, {{0, ToBytes("abc")}, {2, {}}}},
    {ToBytes("a\r\nb\n"), 16, {{0, ToBytes("a")}, {0, ToBytes("b")}, {2, {}}}},
    {ToBytes("abcdef\n"), 4, {{1, ToBytes("abc")}, {1, ToBytes("def")}, {0, {}}, {2, {}}}},
  };
  for (const Case& c : cases)
  {
    RMemoryStream stream;
    stream.Write(c.input.data(), static_cast<int32_t>(c.input.size()));
    stream.Seek(0, RStream::kFromStart);
    for (const Step& step : c.steps)
    {
      char buffer[16];
      std::memset(buffer, '#', sizeof buffer);
      EXPECT_EQ(stream.ReadLine(buffer, c.capacity), step.code);
      EXPECT_EQ(Bytes(buffer, buffer + step.text.size()), step.text);
      EXPECT_EQ(buffer[step.text.size()], 0);
    }
  }
  RMemoryStream stream;
  stream.Write("abc", 3);
  stream.Seek(0, RStream::kFromStart);
  char buffer[8];
  stream.ReadLine(buffer, sizeof buffer);
  EXPECT_EQ(stream.GetPosition(), stream.GetSize());
}

TEST(RMemoryStreamTest, AttachWorksOnTheCallersMemoryInPlace)
{
  uint8_t memory[100];
  for (int i = 0; i < 100; ++i)
    memory[i] = static_cast<uint8_t>(i);
  {
    RMemoryStream stream;
    stream.Attach(memory, 100);
    EXPECT_EQ(stream.GetData(), memory);
    uint8_t back[100];
    EXPECT_EQ(stream.Read(back, 100), 100);
    EXPECT_EQ(std::memcmp(back, memory, 100), 0);
    stream.Seek(10, RStream::kFromStart);
    stream.Write("\xEE", 1);
    EXPECT_EQ(memory[10], 0xEE);
    // More than the attached block holds: the bytes move into a block of the stream's own.
    stream.Seek(0, RStream::kFromEnd);
    stream.Write("xy", 2);
    EXPECT_NE(stream.GetData(), memory);
    EXPECT_EQ(stream.GetSize(), 102);
    EXPECT_EQ(stream.GetData()[10], 0xEE);
    EXPECT_EQ(stream.GetData()[99], 99);
  }
  EXPECT_EQ(memory[99], 99);
}

TEST(RMemoryStreamTest, ClearCompactAndSizeSetting)
{
  RMemoryStream stream;
  stream.Write("abc", 3);
  stream.Clear();
  EXPECT_EQ(stream.GetSize(), 0);
  EXPECT_EQ(stream.GetCapacity(), 0);
  stream.Write("abc", 3);
  stream.Seek(0, RStream::kFromStart);
  stream.SetSize(0);
  stream.Compact();
  EXPECT_EQ(stream.GetCapacity(), 0);
  EXPECT_EQ(stream.GetPosition(), 0);

  // Filling the block straight from another source.
  stream.SetCapacity(4);
  std::memcpy(stream.GetCurrentPointer(), "data", 4);
  stream.SetSize(4);
  EXPECT_EQ(Contents(stream), ToBytes("data"));
  stream.SetSize(99);
  EXPECT_EQ(stream.GetSize(), 4);
  stream.Flush();
  ExpectRException([&] { stream.Truncate(); }, "Service \"truncate stream\" is not implemented.",
                   RException::NotImplemented);
}
