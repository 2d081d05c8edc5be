#include "io/RTextWriter.h"

#include "io/RTextReader.h"
#include "tests/io/StreamTestSupport.h"

TEST(RTextWriterTest, WritesWholeBlocksAndTheRestAtClose)
{
  ScriptStream stream;
  RTextWriter writer(&stream, RString("utf-8"));
  const std::string text(1500, 'k');
  writer.Write(RString::FromText(text.c_str()));
  EXPECT_EQ(stream.writes, (std::vector<int32_t>{1024}));
  writer.Close();
  EXPECT_EQ(stream.writes, (std::vector<int32_t>{1024, 476}));
  EXPECT_EQ(stream.output, ToBytes(text.c_str()));
  writer.Write(RString("ignored"));
  writer.Close();
  EXPECT_EQ(stream.output.size(), 1500u);
}

TEST(RTextWriterTest, HeadersOnlyForUtf16)
{
  struct Case
  {
    const char* encoding;
    Bytes bytes;
  };
  const Case cases[] = {
    {"utf-16", {0xFF, 0xFE, 'a', 0, 0xE9, 0, '\n', 0}},
    {"UTF-8", {'a', 0xC3, 0xA9, '\n'}},
    {"", {'a', 0xE9, '\n'}},
    {"latin2", {'a', 0xE9, '\n'}},
  };
  for (const Case& c : cases)
  {
    RMemoryStream stream;
    {
      RTextWriter writer(&stream, RString(c.encoding));
      writer.WriteLine(RString(u"a\u00E9"));
    }
    EXPECT_EQ(Contents(stream), c.bytes) << c.encoding;
  }
  RMemoryStream empty;
  {
    RTextWriter writer(&empty, RString("utf-16"));
  }
  EXPECT_EQ(Contents(empty), (Bytes{0xFF, 0xFE}));
}

TEST(RTextWriterTest, UnknownEncodingWritesNothing)
{
  ScriptStream stream;
  ExpectRException([&] { RTextWriter writer(&stream, RString("klingon")); }, "No codec found for encoding klingon.",
                   RException::General);
  EXPECT_TRUE(stream.writes.empty());
}

TEST(RTextWriterTest, WrittenLinesReadBackInEveryEncoding)
{
  const RString lines[] = {RString(u"Gr\u00FC\u00DFe"), RString(), RString(u"\u20AC 5"), RString("last")};
  for (const char* encoding : {"utf-8", "utf-16", "windows-1252", "ISO-8859-15x"})
  {
    RMemoryStream stream;
    try
    {
      RTextWriter writer(&stream, RString(encoding));
      for (const RString& line : lines)
        writer.WriteLine(line);
    }
    catch (const RException&)
    {
      EXPECT_STREQ(encoding, "ISO-8859-15x");
      continue;
    }
    stream.Seek(0, RStream::kFromStart);
    RTextReader reader(&stream, RString(encoding), 7);
    RString line;
    for (const RString& expected : lines)
    {
      ASSERT_TRUE(reader.ReadLine(line)) << encoding;
      EXPECT_EQ(Units(line), Units(expected)) << encoding;
    }
    EXPECT_FALSE(reader.ReadLine(line));
  }
}
