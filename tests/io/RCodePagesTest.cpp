#include "io/REncoding.h"

#include <thread>

#include "tests/io/StreamTestSupport.h"

namespace
{
struct Known
{
  uint8_t byte;
  char16_t unit;
};

struct Page
{
  std::vector<const char*> names;
  std::vector<Known> known;
};

// Every code page with all its names and a few letters of its published mapping.
const Page pages[] = {
  {{"KOI8-R"}, {{0xC1, 0x0430}, {0xE1, 0x0410}, {0xA3, 0x0451}}},
  {{"KOI8-U", "KOI8-RU"}, {{0xA4, 0x0454}, {0xAD, 0x0491}, {0xBD, 0x0490}}},
  {{"ISO-8859-2", "latin2", "iso-ir-101"}, {{0xA1, 0x0104}, {0xB1, 0x0105}, {0xE8, 0x010D}}},
  {{"ISO-8859-3", "latin3", "iso-ir-109"}, {{0xA1, 0x0126}, {0xA5, 0xFFFD}}},
  {{"ISO-8859-4", "latin4", "iso-ir-110"}, {{0xA1, 0x0104}, {0xA2, 0x0138}}},
  {{"ISO-8859-5", "cyrillic", "iso-ir-144"}, {{0xB0, 0x0410}, {0xF0, 0x2116}}},
  {{"ISO-8859-6", "ISO-8859-6-I", "ECMA-114", "ASMO-708", "arabic", "iso-ir-127"},
   {{0xC7, 0x0627}, {0xA1, 0xFFFD}, {0x80, 0x0080}}},
  {{"ISO-8859-7", "ECMA-118", "greek", "iso-ir-126"},
   {{0xC1, 0x0391}, {0xA1, 0x2018}, {0xA4, 0xFFFD}, {0xA5, 0xFFFD}, {0xAA, 0xFFFD}}},
  {{"ISO-8859-8", "ISO 8859-8-I", "iso-ir-138", "hebrew"},
   {{0xE0, 0x05D0}, {0xAF, 0x203E}, {0xFD, 0xFFFD}, {0xFE, 0xFFFD}}},
  {{"ISO-8859-9", "iso-ir-148", "latin5"}, {{0xD0, 0x011E}, {0xFD, 0x0131}}},
  {{"ISO-8859-10", "iso-ir-157", "latin6", "ISO-8859-10:1992"}, {{0xA1, 0x0104}, {0xFF, 0x0138}}},
  {{"ISO-8859-13"}, {{0xA1, 0x201D}, {0xFF, 0x2019}}},
  {{"ISO-8859-14", "iso-ir-199", "latin8", "iso-celtic"}, {{0xA1, 0x1E02}, {0xFF, 0x00FF}}},
  {{"ISO-8859-16", "iso-ir-226", "latin10"}, {{0xA4, 0x20AC}, {0xAA, 0x0218}}},
  {{"IBM850", "CP850"}, {{0x80, 0x00C7}, {0xD5, 0x0131}}},
  {{"IBM874", "CP874"}, {{0x80, 0x20AC}, {0xA1, 0x0E01}, {0xDB, 0xFFFD}}},
  {{"IBM866", "CP866"}, {{0x80, 0x0410}, {0xFC, 0x2116}}},
  {{"windows-1250", "CP1250"}, {{0x8A, 0x0160}, {0x81, 0xFFFD}}},
  {{"windows-1251", "CP1251"}, {{0xC0, 0x0410}, {0x88, 0x20AC}}},
  {{"windows-1252", "CP1252", "ISO-8859-1"}, {{0x80, 0x20AC}, {0x9F, 0x0178}, {0x81, 0xFFFD}, {0xE9, 0x00E9}}},
  {{"windows-1253", "CP1253"}, {{0xC1, 0x0391}, {0xAA, 0xFFFD}}},
  {{"windows-1254", "CP1254"}, {{0xD0, 0x011E}}},
  {{"windows-1255", "CP1255"}, {{0xE0, 0x05D0}, {0xA4, 0x20AA}}},
  {{"windows-1256", "CP1256"}, {{0xC7, 0x0627}, {0x81, 0x067E}}},
  {{"windows-1257", "CP1257"}, {{0xC0, 0x0104}, {0xA1, 0xFFFD}}},
  {{"windows-1258", "CP1258"}, {{0xC3, 0x0102}, {0xF5, 0x01A1}}},
  {{"Apple Roman"}, {{0xDB, 0x20AC}, {0x80, 0x00C4}, {0xF0, 0xF8FF}}},
  {{"roman8", "hp-roman8"}, {{0x80, 0xFFFD}, {0x9F, 0xFFFD}, {0xA1, 0x00C0}, {0xAF, 0x20A4}}},
};

RSharedBuffer AllBytes()
{
  RSharedBuffer buffer;
  buffer->Allocate(255);
  for (int b = 1; b < 256; ++b)
    buffer.GetData()[b - 1] = static_cast<uint8_t>(b);
  return buffer;
}

Bytes Written(const REncoding::Codec* codec, const RString& text)
{
  ScriptStream stream;
  REncoding::ByteSink sink(&stream, 64);
  codec->Write(sink, text);
  sink.WriteOut();
  return stream.output;
}
}  // namespace

// First in this file: the registry and the reverse map are built by whichever thread comes first.
TEST(RCodePagesTest, FirstUseFromManyThreadsAtOnce)
{
  std::vector<std::thread> threads;
  std::vector<Bytes> results(8);
  for (size_t t = 0; t < results.size(); ++t)
    threads.emplace_back([&results, t] {
      const REncoding::Codec* codec = REncoding::GetCodec(RString("CP866"));
      results[t] = ToBytes(codec->Encode(RString(u"\u0410\u2116x"), false));
    });
  for (std::thread& thread : threads)
    thread.join();
  for (const Bytes& result : results)
    EXPECT_EQ(result, (Bytes{0x80, 0xFC, 'x'}));
}

TEST(RCodePagesTest, EveryNameFindsItsCodePage)
{
  int32_t names = 0;
  for (const Page& page : pages)
  {
    const REncoding::Codec* primary = REncoding::GetCodec(RString(page.names[0]));
    EXPECT_EQ(Narrow(primary->GetName()), page.names[0]);
    for (const char* name : page.names)
    {
      ++names;
      EXPECT_EQ(REncoding::GetCodec(RString(name)), primary) << name;
      EXPECT_EQ(REncoding::GetCodec(RString(name).ToUpper()), primary) << name;
      EXPECT_EQ(REncoding::GetCodec(RString(name).ToLower()), primary) << name;
    }
  }
  EXPECT_EQ(names, 72);
  EXPECT_EQ(Narrow(REncoding::GetCodec(RString("Iso-Ir-101"))->GetName()), "ISO-8859-2");
  EXPECT_EQ(Narrow(REncoding::GetCodec(RString("ISO-8859-1"))->GetName()), "windows-1252");
  for (const char* unknown : {"ISO-8859-8-I", "ISO-8859-15", "latin1", "KOI8", "windows-125"})
    ExpectRException([&] { REncoding::GetCodec(RString(unknown)); },
                     (std::string("No codec found for encoding ") + unknown + ".").c_str(), RException::General);
}

TEST(RCodePagesTest, EveryCodePageMapsItsBytesAndBack)
{
  const RSharedBuffer all = AllBytes();
  for (const Page& page : pages)
  {
    SCOPED_TRACE(page.names[0]);
    const REncoding::Codec* codec = REncoding::GetCodec(RString(page.names[0]));
    const RString text = codec->Decode(all);
    ASSERT_EQ(text.GetLength(), 255);
    for (int b = 1; b < 128; ++b)
      EXPECT_EQ(text.At(b - 1), b);
    for (const Known& k : page.known)
      EXPECT_EQ(text.At(k.byte - 1), k.unit) << int(k.byte);

    // Each defined byte comes back as itself; undefined ones come back as one of the undefined bytes.
    const Bytes encoded = ToBytes(codec->Encode(text, false));
    ASSERT_EQ(encoded.size(), 255u);
    EXPECT_EQ(Written(codec, text), encoded);
    for (int b = 1; b < 256; ++b)
    {
      if (text.At(b - 1) != 0xFFFD)
      {
        EXPECT_EQ(encoded[b - 1], b) << b;
      }
      else
      {
        EXPECT_EQ(text.At(encoded[b - 1] - 1), 0xFFFD) << b;
      }
    }
  }
}

TEST(RCodePagesTest, CharactersOutsideTheCodePageAreDropped)
{
  const REncoding::Codec* cp1252 = REncoding::GetCodec(RString("windows-1252"));
  const RSharedBuffer encoded = cp1252->Encode(RString(u"a\u4E00\u20ACb"), false);
  EXPECT_EQ(ToBytes(encoded), (Bytes{'a', 0x80, 'b'}));
  EXPECT_EQ(ToBytes(cp1252->Encode(RString(u"\u4E00"), true)), Bytes{0});
  EXPECT_EQ(Written(cp1252, RString(u"\u4E00x")), Bytes{'x'});
  EXPECT_TRUE(ToBytes(REncoding::GetCodec(RString("windows-1251"))->Encode(RString(u"\u00E9"), false)).empty());

  const REncoding::Codec* koi8 = REncoding::GetCodec(RString("koi8-r"));
  EXPECT_EQ(ToBytes(koi8->Encode(RString(u"\u0430"), false)), Bytes{0xC1});

  const REncoding::Codec* greek = REncoding::GetCodec(RString("ISO-8859-7"));
  RSharedBuffer a4;
  a4->Allocate(2);
  a4.GetData()[0] = 0xA4;
  a4.GetData()[1] = 0x00;
  EXPECT_EQ(Units(greek->Decode(a4)), u"\uFFFD");
}
