#include "io/crypto/RRSAStream.h"

#include <algorithm>
#include <vector>

#include "tests/io/StreamTestSupport.h"

namespace
{
using Limbs = std::vector<uint32_t>;

Bytes Sample(size_t size)
{
  return Pattern(size, 41, 5);
}

Bytes KeyBytes(RRSAStream& stream, bool privateKey)
{
  RMemoryStream key;
  stream.WriteKey(key, privateKey);
  return Contents(key);
}

void LoadKey(RRSAStream& stream, const Bytes& key, bool privateKey)
{
  RMemoryStream source;
  Fill(source, key);
  stream.ReadKey(source, privateKey);
}

Bytes ReadAll(RStream& stream)
{
  Bytes out;
  uint8_t buffer[100];
  for (;;)
  {
    const int32_t n = stream.Read(buffer, sizeof buffer);
    if (n > 0)
      out.insert(out.end(), buffer, buffer + n);
    if (n < static_cast<int32_t>(sizeof buffer))
      return out;
  }
}

}  // namespace

TEST(RRSAStreamTest, KeyLengthsRoundUpToWholeUnits)
{
  struct Case { int32_t bits, modulus; };
  for (const Case& c : {Case{1000, 128}, Case{1024, 128}, Case{64, 8}, Case{65, 16}, Case{512, 64}})
  {
    RMemoryStream target;
    RRSAStream stream(&target, c.bits);
    EXPECT_EQ(stream.GetModulusLength(), c.modulus) << c.bits;
    EXPECT_EQ(stream.GetModulus().GetLength(), c.modulus / 4);
    EXPECT_EQ(KeyBytes(stream, true).size(), static_cast<size_t>(2 * c.modulus));
    // The reader must know the key length: 200 bytes are too few for n and e of 128.
    if (c.bits == 1000)
    {
      RMemoryStream key;
      key.WriteZeros(200);
      key.Seek(0, RStream::kFromStart);
      try
      {
        stream.ReadKey(key, false);
        FAIL();
      }
      catch (const RException& e)
      {
        EXPECT_EQ(Narrow(e.GetMessage()), "Could not read required data from stream.");
      }
    }
  }
  RMemoryStream target;
  RRSAStream stream(&target);
  EXPECT_THROW(stream.SetKeyLength(0), RException);
  EXPECT_THROW(stream.SetKeyLength(6401), RException);
}

TEST(RRSAStreamTest, GeneratedKeyEncryptsAndDecrypts)
{
  for (int32_t option : {0, 1})
  {
    SCOPED_TRACE(option);
    RMemoryStream cipher;
    RRSAStream writer(&cipher, 512);
    writer.GenerateKey(option);
    const RBigInteger& n = writer.GetModulus();
    ASSERT_EQ(n.GetLength(), 16);
    EXPECT_NE(n.GetLimbs()[15] & 0x80000000u, 0u);  // exactly 512 bits
    if (option == 0)
    {
      EXPECT_EQ(writer.GetPublicExponent().GetLimbs()[0], 65537u);
      EXPECT_EQ(Narrow(writer.GetPublicExponent().ToHexText()).find_first_not_of('0'), 123u);
    }

    const Bytes publicKey = KeyBytes(writer, false);
    const Bytes privateKey = KeyBytes(writer, true);
    ASSERT_EQ(publicKey.size(), 128u);
    ASSERT_EQ(privateKey.size(), 128u);
    EXPECT_EQ(Bytes(publicKey.begin(), publicKey.begin() + 64), Bytes(privateKey.begin(), privateKey.begin() + 64));

    // 10 bytes become one 64-byte block; reading gives them back with 22 zero bytes.
    RRSAStream encryptor(&cipher, 512);
    LoadKey(encryptor, publicKey, false);
    const Bytes message = Sample(10);
    encryptor.Write(message.data(), 10);
    EXPECT_EQ(Contents(cipher).size(), 0u);
    encryptor.WriteLastBlock();
    ASSERT_EQ(Contents(cipher).size(), 64u);

    cipher.Seek(0, RStream::kFromStart);
    RRSAStream decryptor(&cipher, 512);
    LoadKey(decryptor, privateKey, true);
    Bytes expected = message;
    expected.resize(32, 0);
    EXPECT_EQ(ReadAll(decryptor), expected);
  }
}

TEST(RRSAStreamTest, PrivateExponentInvertsPublicOne)
{
  // Decrypting every block of a long message checks e x d = 1 mod phi on many values.
  RMemoryStream cipher;
  RRSAStream stream(&cipher, 256);
  stream.GenerateKey(0);
  const Bytes message = Sample(16 * 9 + 5);
  stream.Write(message.data(), static_cast<int32_t>(message.size()));
  stream.WriteLastBlock();
  const Bytes written = Contents(cipher);
  ASSERT_EQ(written.size(), 10u * 32u);
  // No block is the plain text itself.
  EXPECT_NE(Bytes(written.begin(), written.begin() + 16), Bytes(message.begin(), message.begin() + 16));

  cipher.Seek(0, RStream::kFromStart);
  Bytes expected = message;
  expected.resize(160, 0);
  EXPECT_EQ(ReadAll(stream), expected);
}

TEST(RRSAStreamTest, Key1024RoundTrip)
{
  RMemoryStream cipher;
  RRSAStream stream(&cipher, 1024);
  stream.GenerateKey(0);
  EXPECT_NE(stream.GetModulus().GetLimbs()[31] & 0x80000000u, 0u);
  const Bytes message = Sample(64);
  stream.Write(message.data(), 64);
  ASSERT_EQ(Contents(cipher).size(), 128u);
  cipher.Seek(0, RStream::kFromStart);
  EXPECT_EQ(ReadAll(stream), message);
}

TEST(RRSAStreamTest, EqualBlocksGiveEqualCipherBlocks)
{
  RMemoryStream cipher;
  RRSAStream stream(&cipher, 128);
  stream.GenerateKey(0);
  const Bytes block(8, 0x33);
  stream.Write(block.data(), 8);
  stream.Write(block.data(), 8);
  const Bytes written = Contents(cipher);
  ASSERT_EQ(written.size(), 32u);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 16), Bytes(written.begin() + 16, written.end()));
}

TEST(RRSAStreamTest, RefusesTextKeysAndUnkeyedUse)
{
  RMemoryStream target;
  RRSAStream stream(&target, 512);
  try
  {
    stream.SetKeyText(RString("secret"));
    FAIL();
  }
  catch (const RException& e)
  {
    EXPECT_EQ(Narrow(e.GetMessage()), "Service \"set crypto-stream key in text form\" is not implemented.");
    EXPECT_EQ(e.GetCode(), 1);
  }
  // Without a key nothing is written as if it were encrypted.
  EXPECT_THROW(stream.Write(Sample(32).data(), 32), RException);
  EXPECT_EQ(Contents(target).size(), 0u);

  RRSAStream unsized(&target);
  try
  {
    unsized.GenerateKey(0);
    FAIL();
  }
  catch (const RException& e)
  {
    EXPECT_EQ(Narrow(e.GetMessage()), "Big integer object has not been initialized.");
  }
}
