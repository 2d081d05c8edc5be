#include "io/RTextReader.h"

#include "tests/io/StreamTestSupport.h"

namespace
{
std::vector<std::u16string> ReadLines(RTextReader& reader)
{
  std::vector<std::u16string> lines;
  RString line;
  while (reader.ReadLine(line) && lines.size() < 100)
    lines.push_back(Units(line));
  return lines;
}
}  // namespace

TEST(RTextReaderTest, DropsTheUtf8MarkAndCarriageReturns)
{
  struct Case
  {
    Bytes bytes;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
    {{0xEF, 0xBB, 0xBF, 'a', '\r', '\n', 'b'}, {u"a", u"b"}},
    {{'x', '\r', '\n', '\r', '\n', 0xC3, 0xA9}, {u"x", u"", u"\u00E9"}},
    {{}, {}},
  };
  for (const Case& c : cases)
  {
    for (const int32_t block : {1, 2, 1024})
    {
      RMemoryStream stream;
      Fill(stream, c.bytes);
      RTextReader reader(&stream, RString("utf-8"), block);
      EXPECT_EQ(ReadLines(reader), c.lines);
      RString line;
      EXPECT_FALSE(reader.ReadLine(line));
    }
  }
}

TEST(RTextReaderTest, Utf16NeedsItsHeader)
{
  RMemoryStream good;
  Fill(good, {0xFF, 0xFE, 'h', 0, 'i', 0, '\n', 0, 0x42, 0x01});
  RTextReader reader(&good, RString("utf-16"), 1024);
  EXPECT_EQ(ReadLines(reader), (std::vector<std::u16string>{u"hi", u"\u0142"}));

  RMemoryStream missing;
  Fill(missing, {'h', 0, 'i', 0});
  ExpectRException([&] { RTextReader r(&missing, RString("utf-16"), 1024); }, "Invalid UTF8 header.",
                   RException::General);
  EXPECT_EQ(missing.GetPosition(), 2);

  RMemoryStream tiny;
  Fill(tiny, {0xFF});
  ExpectRException([&] { RTextReader r(&tiny, RString("utf-16"), 1024); },
                   "Could not read required data from stream.", RException::DataError);

  RMemoryStream any;
  ExpectRException([&] { RTextReader r(&any, RString("utf-7"), 1024); }, "No codec found for encoding utf-7.",
                   RException::General);
}

TEST(RTextReaderTest, ACodecSwitchReadsNoHeader)
{
  RMemoryStream stream;
  Fill(stream, {'<', '?', '>', '\n', 0xE9, '\n'});
  RTextReader reader(&stream, RString("utf-8"), 1024);
  RString line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(Units(line), u"<?>");
  reader.SetCodec(REncoding::GetCodec(RString("windows-1252")));
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(Units(line), u"\u00E9");
  EXPECT_FALSE(reader.ReadLine(line));
}
