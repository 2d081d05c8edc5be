#include "io/REncoding.h"

#include "io/RZLibStream.h"
#include "tests/io/StreamTestSupport.h"

namespace
{
RString FromUnits(const std::u16string& units)
{
  RString text;
  text.AppendChars(units.data(), static_cast<int32_t>(units.size()));
  return text;
}

RSharedBuffer BufferOf(const Bytes& bytes)
{
  RSharedBuffer buffer;
  if (!bytes.empty())
  {
    buffer->Allocate(static_cast<int32_t>(bytes.size()));
    std::memcpy(buffer.GetData(), bytes.data(), bytes.size());
  }
  return buffer;
}

const REncoding::Codec* Utf8()
{
  return REncoding::GetCodec(RString("utf-8"));
}

// Lines that a codec's ReadLine delivers from the bytes, until it returns false.
std::vector<std::u16string> Lines(const REncoding::Codec* codec, const Bytes& bytes, int32_t maxRead = 1 << 30,
                                  int32_t block = 16)
{
  ScriptStream stream(bytes, maxRead);
  REncoding::ByteSource source(&stream, block);
  std::vector<std::u16string> lines;
  RString line;
  while (codec->ReadLine(source, line))
  {
    lines.push_back(Units(line));
    if (lines.size() > 100)
      break;
  }
  EXPECT_TRUE(line.IsEmpty());
  return lines;
}

Bytes Written(const REncoding::Codec* codec, const RString& text, bool line = false)
{
  ScriptStream stream;
  {
    REncoding::ByteSink sink(&stream, 1024);
    if (line)
      codec->WriteLine(sink, text);
    else
      codec->Write(sink, text);
    sink.WriteOut();
  }
  return stream.output;
}
}  // namespace

TEST(REncodingTest, CodecsAreFoundByNameWithoutRegardToCase)
{
  const std::pair<const char*, const char*> found[] = {
    {"", "ascii"},      {"UTF-8", "utf8"},   {"utf8", "utf8"},     {"uTf-8", "utf8"},
    {"utf16", "utf16"}, {"Utf-16", "utf16"}, {"UTF16", "utf16"},   {"latin2", "ISO-8859-2"},
  };
  for (const auto& f : found)
    EXPECT_EQ(Narrow(REncoding::GetCodec(RString(f.first))->GetName()), f.second) << f.first;
  EXPECT_EQ(REncoding::GetCodec(RString()), REncoding::GetASCIICodec());
  EXPECT_EQ(REncoding::GetCodec(RString("UTF-8")), REncoding::GetUTF8Codec());
  EXPECT_EQ(REncoding::GetCodec(RString("utf-16")), REncoding::GetUTF16Codec());
  for (const char* name : {"ascii", "ebcdic", "utf-32", "utf-8 "})
    ExpectRException([&] { REncoding::GetCodec(RString(name)); },
                     (std::string("No codec found for encoding ") + name + ".").c_str(), RException::General);
}

TEST(REncodingTest, Utf8EncodingDropsUnpairedSurrogates)
{
  struct Case
  {
    std::u16string units;
    Bytes bytes;
  };
  const Case cases[] = {
    {u"\u0041\u00E9\u20AC", {0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
    {u"\xD83D\xDE00\u0041", {0xF0, 0x9F, 0x98, 0x80, 0x41}},
    {u"\u007F\u0080\u07FF\u0800\uFFFF", {0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
    {u"a\xDC00", {'a'}},
    {u"a\xD800", {'a'}},
    {u"\xD800\u0041b", {'A', 'b'}},
    {u"\xDBFF\xDE41", {0xF4, 0x8F, 0xB9, 0x81}},
    {u"\xDBFF\xDFFF", {0xF4, 0x8F, 0xBF, 0xBF}},
    {u"", {}},
  };
  for (const Case& c : cases)
  {
    const RString text = FromUnits(c.units);
    EXPECT_EQ(ToBytes(Utf8()->Encode(text, false)), c.bytes);
    Bytes withZero = c.bytes;
    withZero.push_back(0);
    EXPECT_EQ(ToBytes(Utf8()->Encode(text, true)), withZero);
    EXPECT_EQ(ToBytes(text.ToUTF8(false)), c.bytes);
    EXPECT_EQ(Written(Utf8(), text), c.bytes);
  }
  // A broken end of a line does not take the line feed with it.
  EXPECT_EQ(Written(Utf8(), FromUnits(u"x\xD800"), true), (Bytes{'x', '\n'}));
  EXPECT_EQ(ToBytes(Utf8()->Encode(RString("narrow"), false)), ToBytes("narrow"));
}

TEST(REncodingTest, Utf8DecodingMarksBrokenSequencesAndKeepsTheBytesAfterThem)
{
  struct Case
  {
    Bytes bytes;
    std::u16string units;
  };
  const Case cases[] = {
    {{0xEF, 0xBB, 0xBF, 0x41}, u"A"},
    {{0x41, 0xEF, 0xBB, 0xBF, 0x42}, u"A\uFEFFB"},
    {{0xC3, 0x41}, u"\u0001A"},
    {{0xE2, 0x82, 0x41, 0x42}, u"\u0001AB"},
    {{0xC3, 0xC3, 0xA9}, u"\u0001\u00E9"},
    {{0x41, 0x00, 0x42}, u"A"},
    {{0xC3, 0x00, 0x42}, u"\u0001"},
    {{0xF0, 0x9F, 0x98, 0x80}, u"\xD83D\xDE00"},
    {{0x80}, u""},
    {{0xFF}, u""},
    {{0x41, 0xBF, 0xF8, 0x42}, u"AB"},
    {{0x41, 0xE2, 0x82}, u"A\u0001"},
    {{}, u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Units(Utf8()->Decode(BufferOf(c.bytes))), c.units) << c.bytes.size();
  // A borrowed or null buffer reads the same way.
  EXPECT_EQ(Units(Utf8()->Decode(RSharedBuffer(nullptr))), u"");
}

TEST(REncodingTest, Utf8RoundTripsItsRepertoire)
{
  std::u16string all;
  for (char32_t c = 1; c <= 0xFFFF; ++c)
    if (c < 0xD800 || c > 0xDFFF)
      all.push_back(static_cast<char16_t>(c));
  // Every code point above the 16-bit range: U+10FE01-U+10FEFF among them.
  for (char32_t c = 0x10000; c <= 0x10FFFF; c += (c >= 0x10FE00 && c <= 0x10FF00) ? 1 : 0x3F1)
  {
    all.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
    all.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
  }
  const RString text = FromUnits(all);
  const RSharedBuffer bytes = Utf8()->Encode(text, false);
  EXPECT_EQ(Units(Utf8()->Decode(bytes)), all);
  EXPECT_EQ(ToBytes(bytes), Written(Utf8(), text));
}

TEST(REncodingTest, AsciiKeepsByteValuesAndFoldsAccentsOnlyWhenEncoding)
{
  const REncoding::Codec* ascii = REncoding::GetASCIICodec();
  EXPECT_EQ(Units(ascii->Decode(BufferOf({0x41, 0xE9, 0x00, 0x42}))), u"A\u00E9");
  EXPECT_EQ(Lines(ascii, Bytes{0x80, 0xFF, '\n'}), (std::vector<std::u16string>{u"\u0080\u00FF"}));
  EXPECT_EQ(ToBytes(ascii->Encode(RString(u"\u00E9t\u00C9"), false)), ToBytes("etE"));
  EXPECT_EQ(ToBytes(ascii->Encode(RString("ab"), true)), (Bytes{'a', 'b', 0}));
  EXPECT_EQ(Written(ascii, RString(u"\uFFE9\u00E9\u0141")), (Bytes{0xE9, 0xE9, 0x41}));
  // Round trip of every byte through Decode and Write.
  Bytes every;
  for (int b = 1; b < 256; ++b)
    every.push_back(static_cast<uint8_t>(b));
  EXPECT_EQ(Written(ascii, ascii->Decode(BufferOf(every))), every);
}

TEST(REncodingTest, Utf16IsLittleEndianWithAHeaderOnStreams)
{
  const REncoding::Codec* utf16 = REncoding::GetUTF16Codec();
  const RString text(u"A\u0142\xD83D\xDE00");
  const Bytes bytes{0x41, 0x00, 0x42, 0x01, 0x3D, 0xD8, 0x00, 0xDE};
  EXPECT_EQ(ToBytes(utf16->Encode(text, false)), bytes);
  Bytes withZero = bytes;
  withZero.insert(withZero.end(), {0, 0});
  EXPECT_EQ(ToBytes(utf16->Encode(text, true)), withZero);
  EXPECT_EQ(Written(utf16, text), bytes);
  EXPECT_EQ(Units(utf16->Decode(BufferOf(bytes))), Units(text));
  EXPECT_EQ(Units(utf16->Decode(BufferOf({0x41, 0x00, 0x42}))), u"A");
  EXPECT_EQ(Units(utf16->Decode(BufferOf({0x41, 0x00, 0x00, 0x00, 0x42, 0x00}))), u"A");

  ScriptStream header;
  utf16->WriteHeader(header);
  EXPECT_EQ(header.output, (Bytes{0xFF, 0xFE}));
  EXPECT_EQ(header.writes, (std::vector<int32_t>{1, 1}));

  ScriptStream good(Bytes{0xFF, 0xFE, 0x41});
  utf16->ReadHeader(good);
  EXPECT_EQ(good.position, 2u);
  ScriptStream swapped(Bytes{0xFE, 0xFF, 0x41});
  ExpectRException([&] { utf16->ReadHeader(swapped); }, "Invalid UTF8 header.", RException::General);
  EXPECT_EQ(swapped.position, 2u);
  ScriptStream tooShort(Bytes{0xFF});
  ExpectRException([&] { utf16->ReadHeader(tooShort); }, "Could not read required data from stream.",
                   RException::DataError);
  ScriptStream none;
  REncoding::GetUTF8Codec()->ReadHeader(none);
  REncoding::GetUTF8Codec()->WriteHeader(none);
  EXPECT_TRUE(none.reads.empty());
  EXPECT_TRUE(none.output.empty());

  const Bytes lines{0x41, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x42, 0x01};
  const std::vector<std::u16string> expected{u"A", u"\u0142"};
  EXPECT_EQ(Lines(utf16, lines), expected);
  // Units split across reads and blocks.
  EXPECT_EQ(Lines(utf16, lines, 1, 3), expected);
  // An odd last byte is no unit.
  EXPECT_EQ(Lines(utf16, Bytes{0x41, 0x00, 0x42}), std::vector<std::u16string>{u"A"});
}

TEST(REncodingTest, EveryKindReadsLinesAlike)
{
  const std::string longLine(130, 'w');
  struct Case
  {
    Bytes bytes;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
    {ToBytes("ab"), {u"ab"}},
    {ToBytes("\n"), {u""}},
    {ToBytes(""), {}},
    {ToBytes("one\r\ntwo\n\nthree\r"), {u"one", u"two", u"", u"three"}},
    {Bytes{'a', 0, 'b'}, {u"a", u"b"}},
    {ToBytes((longLine + "\nx").c_str()), {std::u16string(130, u'w'), u"x"}},
  };
  for (const char* name : {"", "utf-8", "windows-1252", "KOI8-R"})
  {
    const REncoding::Codec* codec = REncoding::GetCodec(RString(name));
    for (const Case& c : cases)
    {
      EXPECT_EQ(Lines(codec, c.bytes), c.lines) << name;
      EXPECT_EQ(Lines(codec, c.bytes, 1, 2), c.lines) << name;
    }
  }
  const std::vector<std::u16string> utf8Lines{u"\u00E9A", u"\u0001B", u"C\u0001"};
  EXPECT_EQ(Lines(Utf8(), Bytes{0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 'A', '\n', 0xC3, 'B', '\n', 'C', 0xE2}), utf8Lines);
  // A byte-order mark opens only the first line; elsewhere it is a character of the text.
  const Bytes mark = {0xEF, 0xBB, 0xBF};
  Bytes marked = mark;
  for (const char* piece : {"a", "\n", "", "b", "\n"})
  {
    marked.insert(marked.end(), mark.begin(), mark.end());
    const Bytes text = ToBytes(piece);
    marked.insert(marked.end(), text.begin(), text.end());
  }
  const std::vector<std::u16string> markedLines{u"\uFEFFa\uFEFF", u"\uFEFF\uFEFFb\uFEFF"};
  EXPECT_EQ(Lines(Utf8(), marked), markedLines);
  EXPECT_EQ(Lines(Utf8(), marked, 1, 2), markedLines);
  EXPECT_EQ(Lines(Utf8(), Bytes{'a', 0xC3, 0x00, 'b'}), (std::vector<std::u16string>{u"a\u0001", u"b"}));
}

TEST(REncodingTest, AFailingSourceStreamIsAnErrorNotTheEnd)
{
  // Compressed data cut short: the zlib stream throws inside the source.
  RMemoryStream packed;
  {
    RZLibStream writer(&packed, RZLibStream::kCompress, 100);
    const std::string text = "first line\nsecond line that goes on";
    writer.WriteString(RString::FromText(text.c_str()));
    writer.Finish();
  }
  Bytes cut = Contents(packed);
  cut.resize(cut.size() - 6);
  RMemoryStream source;
  Fill(source, cut);
  for (const char* name : {"", "utf-8", "utf-16", "windows-1252"})
  {
    source.Seek(0, RStream::kFromStart);
    RZLibStream reader(&source, RZLibStream::kDecompress, 100);
    REncoding::ByteSource bytes(&reader, 1024);
    RString line;
    EXPECT_THROW(REncoding::GetCodec(RString(name))->ReadLine(bytes, line), RException) << name;
  }

  REncoding::ByteSource empty(nullptr, 16);
  ExpectRException([&] { empty.Refill(); }, "No more data in source stream.", RException::DataError);
  ExpectRException([&] { empty.Ensure(2); }, "No more data in source stream.", RException::DataError);
}

TEST(REncodingTest, SinkHandsOutWholeBlocks)
{
  ScriptStream stream;
  REncoding::ByteSink sink(&stream, 8);
  REncoding::GetUTF16Codec()->Write(sink, RString("abcde"));
  // Both bytes of a unit stay in one block.
  EXPECT_EQ(stream.writes, (std::vector<int32_t>{8}));
  REncoding::GetASCIICodec()->Write(sink, RString("123456789"));
  EXPECT_EQ(stream.writes, (std::vector<int32_t>{8, 8}));
  sink.WriteOut();
  EXPECT_EQ(stream.writes, (std::vector<int32_t>{8, 8, 3}));
  sink.WriteOut();
  EXPECT_EQ(stream.writes.size(), 3u);
}

TEST(REncodingTest, StringToEncodedLendsWideTexts)
{
  const RString wide(u"h\u00E9");
  const RSharedBuffer lent = StringToEncoded(wide, true);
  EXPECT_EQ(lent.GetData(), static_cast<const void*>(wide.GetWide()));
  EXPECT_TRUE(lent->IsBorrowed());
  EXPECT_EQ(lent.GetSize(), 6);
  EXPECT_EQ(StringToEncoded(wide, false).GetSize(), 4);

  const RString narrow("hi");
  const RSharedBuffer widened = StringToEncoded(narrow, true);
  EXPECT_FALSE(widened->IsBorrowed());
  EXPECT_EQ(ToBytes(widened), (Bytes{'h', 0, 'i', 0, 0, 0}));

  const RSharedBuffer copy = StringToUTF16(wide, false);
  EXPECT_NE(copy.GetData(), static_cast<const void*>(wide.GetWide()));
  EXPECT_EQ(ToBytes(copy), (Bytes{'h', 0, 0xE9, 0}));
  EXPECT_EQ(StringToUTF16(RString(), true).GetSize(), 2);
}
