#include "io/crypto/RMD5Stream.h"
#include "io/crypto/RRIPEMDStream.h"

#include <cctype>
#include <string>

#include "tests/io/StreamTestSupport.h"

namespace
{
std::string Upper(std::string text)
{
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Digest(RHashStream& hash, const std::string& data, bool bytewise)
{
  hash.Init();
  if (bytewise)
    for (char c : data)
      hash.Write(&c, 1);
  else
    hash.Write(data.data(), static_cast<int32_t>(data.size()));
  hash.Finish();
  return Narrow(hash.GetDigestHex());
}

// n bytes of the pattern (i x 7 + 1) mod 256, for the padding boundaries.
std::string Pattern(size_t n)
{
  std::string data;
  for (size_t i = 0; i < n; ++i)
    data.push_back(static_cast<char>((i * 7 + 1) & 0xFF));
  return data;
}

struct Vector
{
  std::string data;
  const char* md5;
  const char* ripemd160;
};

// The published vectors (RFC 1321 and the RIPEMD-160 page); the patterned lengths were
// digested with Python's hashlib.
const Vector kVectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
    {"a", "0cc175b9c0f1b6a831c399e269772661", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b", "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f",
     "b0e20b6e3116640286ed3a87a5713079b21f5189"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a", "9b752e45573d4b39f4dbd3323cab82bf63326bfb"},
    {Pattern(55), "8c3eb046bcdb1f0ffe75fdbaf890cf13", "d572e603fa9a47ed623eaa8a5b9b6e689171214b"},
    {Pattern(56), "d5e0fa3122448ddd3d843a9c5ed9e839", "5578c46224cc2de8e3c709d5f70478f0539c071f"},
    {Pattern(63), "1dd0d6ddeb881b118518c2881555f34b", "49e296f205e4ccf0eb622960d857853fffcbf721"},
    {Pattern(64), "7b412e00d38c31b0845a4f502d39d5e3", "79b913dafd7cdb22d56f1b488351435e15367d0d"},
    {Pattern(65), "ba03b626aceb7b09c86c2d544afe1dce", "3054060a23a22697f78582ae335414b2269ffd69"},
    {Pattern(119), "dac58560b386c3d5b29ebbdec5197e10", "eb2eeb9bfc8034314edf6fef1af24f6c42da6550"},
    {Pattern(120), "6818845a0494b5fade3155f6a8e47b15", "e6888fd66e598e8971c75704cd4a19976646ed48"},
};
}  // namespace

TEST(RHashStreamTest, PublishedDigestsWholeAndBytewise)
{
  RMD5Stream md5;
  RRIPEMDStream ripemd;
  for (const Vector& v : kVectors)
  {
    SCOPED_TRACE(v.data.size());
    for (bool bytewise : {false, true})
    {
      EXPECT_EQ(Digest(md5, v.data, bytewise), Upper(v.md5));
      EXPECT_EQ(Digest(ripemd, v.data, bytewise), Upper(v.ripemd160));
    }
  }
}

TEST(RHashStreamTest, MillionAs)
{
  const std::string block(1000, 'a');
  RMD5Stream md5;
  RRIPEMDStream ripemd;
  for (int i = 0; i < 1000; ++i)
  {
    md5.Write(block.data(), 1000);
    ripemd.Write(block.data(), 1000);
  }
  md5.Finish();
  ripemd.Finish();
  EXPECT_EQ(Narrow(md5.GetDigestHex()), "7707D6AE4E027C70EEA2A935C2296F21");
  EXPECT_EQ(Narrow(ripemd.GetDigestHex()), "52783243C1697BDBE16D37F97F68F08325DC1528");
}

TEST(RHashStreamTest, DigestsWithoutInitAfterConstruction)
{
  RMD5Stream md5;
  RRIPEMDStream ripemd;
  md5.Write("abc", 3);
  ripemd.Write("abc", 3);
  md5.Finish();
  ripemd.Finish();
  EXPECT_EQ(md5.GetDigestSize(), 16);
  EXPECT_EQ(ripemd.GetDigestSize(), 20);
  EXPECT_EQ(Narrow(md5.GetDigestHex()), Upper("900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(Narrow(ripemd.GetDigestHex()), Upper("8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"));

  RMemoryStream digest;
  ripemd.WriteDigest(digest);
  EXPECT_EQ(Contents(digest).size(), 20u);
  EXPECT_EQ(Contents(digest)[0], 0x8E);
}

TEST(RHashStreamTest, InitDiscardsAnUnfinishedMessage)
{
  RRIPEMDStream ripemd;
  ripemd.Write("partial", 7);
  EXPECT_EQ(Digest(ripemd, "abc", false), Upper("8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"));
  RMD5Stream md5;
  md5.Write(Pattern(70).data(), 70);
  EXPECT_EQ(Digest(md5, "abc", false), Upper("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(RHashStreamTest, Md5VariantsDiffer)
{
  RMD5Stream md5;
  const std::string standard = Digest(md5, "", false);
  md5.SetVariant(1);
  const std::string one = Digest(md5, "", false);
  md5.SetVariant(2);
  const std::string two = Digest(md5, "", false);
  EXPECT_NE(one, standard);
  EXPECT_NE(two, standard);
  EXPECT_NE(one, two);
  md5.SetVariant(0);
  EXPECT_EQ(Digest(md5, "", false), standard);
}

TEST(RHashStreamTest, RefusesReadingAndSeeking)
{
  RMD5Stream md5;
  RRIPEMDStream ripemd;
  for (RHashStream* hash : {static_cast<RHashStream*>(&md5), static_cast<RHashStream*>(&ripemd)})
  {
    uint8_t byte;
    try
    {
      hash->Read(&byte, 1);
      FAIL();
    }
    catch (const RException& e)
    {
      EXPECT_EQ(Narrow(e.GetMessage()), "Service \"read from stream\" is not implemented.");
      EXPECT_EQ(e.GetCode(), 1);
    }
    EXPECT_THROW(hash->GetPosition(), RException);
    EXPECT_THROW(hash->GetSize(), RException);
    EXPECT_TRUE(hash->IsOpen());
  }
}

TEST(RHashStreamTest, BaseWithoutBlockRefusesData)
{
  struct Bare : RHashStream
  {
    void WriteDigest(RStream&) override {}
    int32_t GetDigestSize() override { return 0; }
  } bare;
  try
  {
    bare.Write("x", 1);
    FAIL();
  }
  catch (const RException& e)
  {
    EXPECT_EQ(Narrow(e.GetMessage()), "Cryptographic hash stream has not been initialized.");
    EXPECT_EQ(e.GetCode(), 0);
  }
}
