#include "io/crypto/RBlowfishStream.h"

#include <string>

#include "tests/io/StreamTestSupport.h"

namespace
{
Bytes FromHex(const std::string& hex)
{
  Bytes bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Published vectors write each half big-endian; this stream reads halves little-endian.
Bytes SwapHalves(Bytes block)
{
  std::swap(block[0], block[3]);
  std::swap(block[1], block[2]);
  std::swap(block[4], block[7]);
  std::swap(block[5], block[6]);
  return block;
}

// An 8-byte key repeated to 56 bytes schedules exactly like the 8-byte key.
void SetEightByteKey(RBlowfishStream& stream, const Bytes& key)
{
  Bytes full;
  for (int i = 0; i < 7; ++i)
    full.insert(full.end(), key.begin(), key.end());
  RMemoryStream source;
  Fill(source, full);
  stream.ReadKey(source, false);
}

Bytes Encrypt(RBlowfishStream& stream, RMemoryStream& target, const Bytes& plain)
{
  if (!plain.empty())
    stream.Write(plain.data(), static_cast<int32_t>(plain.size()));
  stream.WriteLastBlock();
  return Contents(target);
}

Bytes Decrypt(RBlowfishStream& stream, size_t size)
{
  Bytes out(size + 16);
  const int32_t n = stream.Read(out.data(), static_cast<int32_t>(out.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

Bytes Sample(size_t size)
{
  return Pattern(size, 37, 11);
}

struct Vector
{
  const char* key;
  const char* plain;
  const char* cipher;
};

const Vector kVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    {"0131D9619DC1376E", "5CD54CA83DEF57DA", "B1B8CC0B250F09A0"},
};
}  // namespace

TEST(RBlowfishStreamTest, PublishedVectors)
{
  for (const Vector& v : kVectors)
  {
    SCOPED_TRACE(v.key);
    RMemoryStream target;
    RBlowfishStream stream(&target);
    SetEightByteKey(stream, FromHex(v.key));
    const Bytes plain = SwapHalves(FromHex(v.plain));
    const Bytes expected = SwapHalves(FromHex(v.cipher));
    uint8_t block[8];
    stream.EncryptBlock(plain.data(), block);
    EXPECT_EQ(Bytes(block, block + 8), expected);
    uint8_t back[8];
    stream.DecryptBlock(block, back);
    EXPECT_EQ(Bytes(back, back + 8), plain);
    // The first chained block uses a zero vector, so the stream writes the same bytes.
    EXPECT_EQ(Encrypt(stream, target, plain), expected);
  }
}

TEST(RBlowfishStreamTest, RoundTripsEveryLengthAtTheSameSize)
{
  for (size_t size : {0u, 1u, 3u, 7u, 8u, 9u, 16u, 20u, 23u, 64u, 1001u})
  {
    SCOPED_TRACE(size);
    const Bytes plain = Sample(size);
    RMemoryStream cipher;
    RBlowfishStream writer(&cipher);
    writer.SetKeyText(RString("correct horse battery staple"));
    const Bytes written = Encrypt(writer, cipher, plain);
    ASSERT_EQ(written.size(), size);

    cipher.Seek(0, RStream::kFromStart);
    RBlowfishStream reader(&cipher);
    reader.SetKeyText(RString("correct horse battery staple"));
    EXPECT_EQ(Decrypt(reader, size), plain);
  }
}

TEST(RBlowfishStreamTest, ShortLastBlockIsNotWrittenInTheClear)
{
  for (size_t size : {3u, 20u})
  {
    const Bytes plain = Sample(size);
    RMemoryStream cipher;
    RBlowfishStream writer(&cipher);
    writer.SetKeyText(RString("key"));
    const Bytes written = Encrypt(writer, cipher, plain);
    const size_t tail = size % 8;
    const size_t start = size - tail;
    int clear = 0, xoredWithPreviousPlain = 0;
    for (size_t i = start; i < size; ++i)
    {
      clear += written[i] == plain[i];
      const uint8_t previous = start >= 8 ? plain[i - 8] : 0;
      xoredWithPreviousPlain += written[i] == (plain[i] ^ previous);
    }
    EXPECT_LT(clear, static_cast<int>(tail)) << size;
    EXPECT_LT(xoredWithPreviousPlain, static_cast<int>(tail)) << size;
  }
}

TEST(RBlowfishStreamTest, EqualBlocksChainToDifferentCipherBlocks)
{
  const Bytes plain(16, 0x42);
  RMemoryStream cipher;
  RBlowfishStream writer(&cipher);
  writer.SetKeyText(RString("chain"));
  const Bytes written = Encrypt(writer, cipher, plain);
  ASSERT_EQ(written.size(), 16u);
  EXPECT_NE(Bytes(written.begin(), written.begin() + 8), Bytes(written.begin() + 8, written.end()));
}

TEST(RBlowfishStreamTest, TextKeysArePaddedAndCut)
{
  const Bytes block = Sample(8);
  auto encrypt = [&](const RString& text) {
    RMemoryStream target;
    RBlowfishStream stream(&target);
    stream.SetKeyText(text);
    uint8_t out[8];
    stream.EncryptBlock(block.data(), out);
    return Bytes(out, out + 8);
  };
  std::u16string padded = u"abc";
  padded.append(53, u'\0');
  RString withNuls;
  withNuls.AppendChars(padded.data(), static_cast<int32_t>(padded.size()));
  EXPECT_EQ(encrypt(RString("abc")), encrypt(withNuls));
  EXPECT_NE(encrypt(RString("abc")), encrypt(RString("abd")));

  const std::string sixty = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRST++++";
  ASSERT_EQ(sixty.size(), 60u);
  EXPECT_EQ(encrypt(RString(sixty.c_str())), encrypt(RString(sixty.substr(0, 56).c_str())));
  EXPECT_EQ(encrypt(RString("01234567890123456789012345678901234567890123456789012345XXXX")),
            encrypt(RString("01234567890123456789012345678901234567890123456789012345YYYY")));

  // A wide character gives its low byte.
  RMemoryStream target;
  RBlowfishStream stream(&target);
  stream.SetKeyText(RString(u"\u0141x"));
  EXPECT_EQ(stream.GetKey()[0], 0x41);
  EXPECT_EQ(stream.GetKey()[1], 'x');
  EXPECT_EQ(stream.GetKey()[2], 0);
}

TEST(RBlowfishStreamTest, KeysTravelThroughStreams)
{
  RMemoryStream sink;
  RBlowfishStream first(&sink);
  first.GenerateKey(0);
  RBlowfishStream other(&sink);
  other.GenerateKey(0);
  EXPECT_NE(Bytes(first.GetKey(), first.GetKey() + 56), Bytes(other.GetKey(), other.GetKey() + 56));

  RMemoryStream keyStream;
  first.WriteKey(keyStream, true);
  ASSERT_EQ(Contents(keyStream).size(), 56u);
  keyStream.Seek(0, RStream::kFromStart);
  RBlowfishStream second(&sink);
  second.ReadKey(keyStream, false);
  const Bytes block = Sample(8);
  uint8_t a[8], b[8];
  first.EncryptBlock(block.data(), a);
  second.EncryptBlock(block.data(), b);
  EXPECT_EQ(Bytes(a, a + 8), Bytes(b, b + 8));

  // A short key source is an error and leaves the key as it was.
  RMemoryStream shortSource;
  shortSource.Write("\x01\x02\x03", 3);
  shortSource.Seek(0, RStream::kFromStart);
  ExpectRException([&] { second.ReadKey(shortSource, false); }, "Could not read required data from stream.",
                   RException::DataError);
  EXPECT_EQ(Bytes(second.GetKey(), second.GetKey() + 56), Bytes(first.GetKey(), first.GetKey() + 56));
  second.EncryptBlock(block.data(), b);
  EXPECT_EQ(Bytes(a, a + 8), Bytes(b, b + 8));
}

// Data written since short last blocks are encrypted keeps decrypting to the same bytes.
TEST(RBlowfishStreamTest, StoredCipherTextsStillDecrypt)
{
  const struct
  {
    size_t size;
    const char* cipher;
  } stored[] = {
      {3, "5F663A"},
      {20, "BC5EE95AA29A7D07C7F9EB867D013E8D7444DD51"},
  };
  for (const auto& entry : stored)
  {
    Bytes plain(entry.size);
    for (size_t i = 0; i < entry.size; ++i)
      plain[i] = static_cast<uint8_t>(i * 37 + 11);
    RMemoryStream cipher;
    RBlowfishStream writer(&cipher);
    writer.SetKeyText(RString("stored key"));
    EXPECT_EQ(Encrypt(writer, cipher, plain), FromHex(entry.cipher));
    cipher.Seek(0, RStream::kFromStart);
    RBlowfishStream reader(&cipher);
    reader.SetKeyText(RString("stored key"));
    EXPECT_EQ(Decrypt(reader, entry.size), plain);
  }
}

// Each key begins a new message: what follows a key change reads as if the stream were new.
TEST(RBlowfishStreamTest, NewKeysRestartTheChain)
{
  const Bytes first = Sample(16);
  const Bytes second = Sample(13);
  RMemoryStream target;
  RBlowfishStream stream(&target);
  stream.SetKeyText(RString("one"));
  Encrypt(stream, target, first);
  stream.SetKeyText(RString("two"));
  const Bytes both = Encrypt(stream, target, second);
  ASSERT_EQ(both.size(), 29u);

  RMemoryStream alone;
  RBlowfishStream fresh(&alone);
  fresh.SetKeyText(RString("two"));
  EXPECT_EQ(Bytes(both.begin() + 16, both.end()), Encrypt(fresh, alone, second));

  // Reading: a key change drops the decoded rest and starts the chain again.
  RMemoryStream source;
  Fill(source, Bytes(both.begin() + 16, both.end()));
  RBlowfishStream reader(&source);
  reader.SetKeyText(RString("one"));
  uint8_t byte;
  ASSERT_EQ(reader.Read(&byte, 1), 1);
  source.Seek(0, RStream::kFromStart);
  reader.SetKeyText(RString("two"));
  EXPECT_EQ(Decrypt(reader, second.size()), second);
}

TEST(RBlowfishStreamTest, KeyLengthIsFixed)
{
  RMemoryStream target;
  RBlowfishStream stream(&target);
  try
  {
    stream.SetKeyLength(128);
    FAIL();
  }
  catch (const RException& e)
  {
    EXPECT_EQ(Narrow(e.GetMessage()), "Service \"set crypto key length\" is not implemented.");
    EXPECT_EQ(e.GetCode(), 1);
  }
}
