#include "io/RStream.h"

#include <functional>

#include "tests/io/StreamTestSupport.h"

TEST(RStreamTest, OperationsAKindDoesNotOfferAreRefusedByName)
{
  RStream bare;
  ScriptStream script;
  struct Case
  {
    std::function<void()> call;
    const char* message;
  };
  uint8_t byte = 0;
  const Case cases[] = {
    {[&] { bare.Write(&byte, 1); }, "Service \"write to stream\" is not implemented."},
    {[&] { bare.Read(&byte, 1); }, "Service \"read from stream\" is not implemented."},
    {[&] { script.GetSubstream(); }, "Service \"return substream\" is not implemented."},
    {[&] { script.GetPosition(); }, "Service \"get stream position\" is not implemented."},
    {[&] { script.Flush(); }, "Service \"flush stream\" is not implemented."},
    {[&] { script.IsEnd(); }, "Service \"end of stream test\" is not implemented."},
    {[&] { script.Truncate(); }, "Service \"truncate stream\" is not implemented."},
    {[&] { script.GetSize(); }, "Service \"stream size detection\" is not implemented."},
    {[&] { script.Seek(-1, RStream::kFromCurrent); }, "Service \"backward seek in a stream\" is not implemented."},
  };
  for (const Case& c : cases)
    ExpectRException(c.call, c.message, RException::NotImplemented);
  EXPECT_TRUE(bare.IsOpen());
}

TEST(RStreamTest, WriteZerosWritesBlocksOfAtMost1024)
{
  struct Case
  {
    int32_t count;
    std::vector<int32_t> writes;
  };
  const Case cases[] = {{2500, {1024, 1024, 452}}, {1024, {1024}}, {1, {1}}, {0, {}}, {-5, {}}};
  for (const Case& c : cases)
  {
    ScriptStream stream;
    stream.WriteZeros(c.count);
    EXPECT_EQ(stream.writes, c.writes) << c.count;
    EXPECT_EQ(stream.output, Bytes(c.count > 0 ? c.count : 0, 0));
  }
}

TEST(RStreamTest, GenericReadLineFollowsTheLineRules)
{
  struct Step
  {
    int32_t code;
    const char* text;
  };
  struct Case
  {
    Bytes input;
    int32_t capacity;
    std::vector<Step> steps;
  };
  const Case cases[] = {
    {ToBytes("abcdef\n"), 4, {{1, "abc"}, {1, "def"}, {0, ""}, {2, ""}}},
    {ToBytes("\r\n"), 16, {{0, ""}, {2, ""}}},
    {ToBytes("ab\r"), 16, {{0, "ab"}, {2, ""}}},
    {ToBytes("\r"), 16, {{2, ""}}},
    {Bytes{'a', 0, 'b', '\n'}, 16, {{0, "a"}, {0, "b"}, {2, ""}}},
    {ToBytes("xyz"), 16, {{0, "xyz"}, {2, ""}}},
    {ToBytes("x"), 1, {{1, ""}, {1, ""}}},
  };
  for (const Case& c : cases)
  {
    ScriptStream stream(c.input);
    for (const Step& step : c.steps)
    {
      char buffer[16];
      std::memset(buffer, '#', sizeof buffer);
      EXPECT_EQ(stream.ReadLine(buffer, c.capacity), step.code);
      EXPECT_STREQ(buffer, step.text);
    }
  }
  // Capacity 1 reads nothing; capacity 0 touches nothing.
  ScriptStream stream(ToBytes("x"));
  char buffer[1] = {'#'};
  EXPECT_EQ(stream.ReadLine(buffer, 0), 1);
  EXPECT_EQ(buffer[0], '#');
  EXPECT_EQ(stream.ReadLine(buffer, 1), 1);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_TRUE(stream.reads.empty());
}

TEST(RStreamTest, WholeLinesOfAnyLength)
{
  const std::string longLine(600, 'q');
  ScriptStream stream(ToBytes(("one\r\n\n" + longLine).c_str()));
  const char* expected[] = {"one", "", longLine.c_str()};
  for (const char* line : expected)
  {
    RString text("stale");
    ASSERT_TRUE(stream.TryLoadLine(text));
    EXPECT_EQ(Narrow(text), line);
  }
  RString text("stale");
  EXPECT_FALSE(stream.TryLoadLine(text));
  EXPECT_TRUE(text.IsEmpty());
  ExpectRException([&] { stream.LoadLine(); }, "Could not load a line from stream.", RException::DataError);
}

TEST(RStreamTest, GenericSeekSkipsForwardByReading)
{
  ScriptStream stream(ToBytes("0123456789"));
  stream.Seek(3, RStream::kFromCurrent);
  uint8_t byte = 0;
  ASSERT_EQ(stream.Read(&byte, 1), 1);
  EXPECT_EQ(byte, '3');
  stream.Seek(0, RStream::kFromCurrent);
  EXPECT_EQ(stream.position, 4u);
  // Past the end: stops when the data ends, no error.
  stream.Seek(5000, RStream::kFromCurrent);
  EXPECT_EQ(stream.position, 10u);

  ScriptStream fresh(ToBytes("abc"));
  ExpectRException([&] { fresh.Seek(0, 3); }, "Invalid seek origin.", RException::InvalidArgument);
  EXPECT_TRUE(fresh.reads.empty());
}

TEST(RStreamTest, CopyToMovesBlocksOf4096)
{
  struct Case
  {
    size_t size;
    std::vector<int32_t> readResults;
    std::vector<int32_t> writes;
  };
  const Case cases[] = {{8192, {4096, 4096, 0}, {4096, 4096}}, {5000, {4096, 904}, {4096, 904}}, {0, {0}, {}}};
  for (const Case& c : cases)
  {
    Bytes data(c.size);
    for (size_t i = 0; i < c.size; ++i)
      data[i] = static_cast<uint8_t>(i * 7);
    ScriptStream source(data);
    ScriptStream target;
    source.CopyTo(target);
    EXPECT_EQ(source.readResults, c.readResults) << c.size;
    EXPECT_EQ(target.writes, c.writes) << c.size;
    EXPECT_EQ(target.output, data);
  }
}

TEST(RStreamTest, TextAndHexadecimalReading)
{
  ScriptStream hex(Bytes{0x00, 0xAB, 0xFF});
  EXPECT_EQ(Narrow(hex.ReadAsHexText(false)), "00ABFF");

  ScriptStream text(Bytes{'a', 0, 'b', 13, 10, 9, 1, 31, 0xE9});
  EXPECT_EQ(Units(text.ReadAllText(false)), u"a\nb\n\t\u00E9");

  // From the start: the whole of a seekable stream.
  RMemoryStream memory;
  const uint8_t bytes[] = {0x12, 0x34};
  memory.Write(bytes, 2);
  EXPECT_EQ(Narrow(memory.ReadAsHexText(true)), "1234");
  EXPECT_EQ(Narrow(memory.ReadAsHexText(false)), "");
}

TEST(RStreamTest, WriteLineEncodesUtf8AndAddsOneLineFeed)
{
  ScriptStream stream;
  stream.WriteLine(RString(u"\u00E9"));
  EXPECT_EQ(stream.output, (Bytes{0xC3, 0xA9, 0x0A}));
  EXPECT_EQ(stream.writes, (std::vector<int32_t>{2, 1}));
  stream.WriteString(RString("ok"));
  EXPECT_EQ(stream.output.size(), 5u);
}

TEST(RStreamTest, WriteHexTextWritesOneByteAtATime)
{
  ScriptStream stream;
  stream.WriteHexText(RString("0aFf1"));
  EXPECT_EQ(stream.output, (Bytes{0x0A, 0xFF}));
  EXPECT_EQ(stream.writes, (std::vector<int32_t>{1, 1}));

  ScriptStream bad;
  ExpectRException([&] { bad.WriteHexText(RString("0G")); }, "Invalid character to be converted to a number.",
                   RException::General);
  EXPECT_TRUE(bad.output.empty());
  bad.WriteHexText(RString("7"));
  EXPECT_TRUE(bad.output.empty());
}

TEST(RStreamTest, ThrowReadError)
{
  ExpectRException([] { RStream::ThrowReadError(); }, "Could not read required data from stream.",
                   RException::DataError);
}
