#include "io/crypto/RBigInteger.h"

#include <string>
#include <vector>

#include "tests/io/StreamTestSupport.h"

namespace
{
using Limbs = std::vector<uint32_t>;

// Little-endian limbs of a hexadecimal text, at least minimum limbs long.
Limbs FromHex(const std::string& hex, size_t minimum = 1)
{
  Limbs limbs;
  for (size_t end = hex.size(); end > 0;)
  {
    const size_t start = end >= 8 ? end - 8 : 0;
    limbs.push_back(static_cast<uint32_t>(std::stoul(hex.substr(start, end - start), nullptr, 16)));
    end = start;
  }
  if (limbs.size() < minimum)
    limbs.resize(minimum, 0);
  return limbs;
}

std::string ToHex(const Limbs& limbs)
{
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (size_t i = limbs.size(); i-- > 0;)
    for (int shift = 28; shift >= 0; shift -= 4)
      text.push_back(digits[(limbs[i] >> shift) & 15]);
  const size_t first = text.find_first_not_of('0');
  return first == std::string::npos ? "0" : text.substr(first);
}

struct Quad
{
  const char* a;
  const char* b;
  const char* c;
  const char* d;
};

// Quotients and remainders computed with Python's integers.
const Quad kDivisions[] = {
    {"10000000000000000", "100000001", "FFFFFFFF", "1"},
    {"A8FAA026F9F261DC", "1A68B93D3", "66605695", "A5EC760D"},
    {"CE530ED5C72816D2D9E4B341", "EE2BBB9A1C1AB701", "DDC506B1", "ACAB14121A5D2590"},
    {"F8CC73BC8554C94FCCE11B6E4CB6E23B", "A5BB1023", "180501A5FBCF87D837DB0BE0C", "82E82697"},
    {"E27BDA0BDC19163CE1A63CA960DC3D9D191883C3340144F113E10FED67DE2704", "CECC0755CE92C79D09A201D83", "1185EF1873B9C02D10D21058E097405B0109A378", "96D5FEE6783785B33296AE89C"},
    {"919CEAFEA3CDF884EDAD9FC06B4ACC4ADF70D92F02641850712B505EB45D1B8DD612375FE73C7D03690306FAD29C5870765F249C99A44F3D0B689212F614EDB7", "E362B945163B04BB2B8849278EA9A41013AFE6A4F937705EC925E5031AB62404", "A3EFDEC2DA0B8C76CEC7CF1A212F85CD49032F99443BC64E053B58A87F0FF6E2", "B651D7A223B0042F22FDB773BC27784F2C5D7E6676464D51939F7A8042714A2F"},
    {"E1CAF2B3B8B39F81C1A688F289C951F0DC03991E00D786A3ED4CC48B030689B602E762C1385E10EB48BC3737ADD5BFF6CC8257D1131A75572736A68238DB46B41D6249E897215F8E2229324FD29E9B13CA02D33FF6C8039E870C2E68F6B7A7DA86B3CEE0889FA8A4871C78878852FFBC2E6D40568C43C2097CAC4000D94A9F8C", "B66D1D60BDA4348D97B684E7A151237646A380B8ABB6DF096FF40227CB4E81C40AED71DEAA422BE2B6E262943D7ADF8C42E5832E24D0031539B3C64CF44EA56F", "13CDB47B380473F1CC755753AC3832A137D88ECE125D170AC70FF6206DEC6D623B6ADDACC6BB9F394F2C5C0170BE4D71431EBFB88949F00B01387F00DDC7FF93E", "4D130B5196CB6BA10E61A431B07AF36A1A12E83B8B98A209551D51AA9B5DBBDE31A5F50D5F6D2F56024ED24D1A87147C99487E74E702A02987811FEAB94497AA"},
    {"B7124FF1E3408FBC6987C16B12CB6EB8664810E759F20F68EF0F7735448969222C9CDDE0DA4", "78740B86B5A49540C388E9DB85AD45B4008DE7E561F84E76F2C7BB17C78B1646862D8069B0F", "1", "3E9E446B2D9BFA7BA5FED78F8D1E290465BA2901F7F9C0F1FC47BC1D7CFE52DBA66F5D77295"},
    {"EDBB490B228379D684B61B8661DA1B8A94305500B20856573BD9C83F302BEBDD44DCCED03CF64F6BC88739C705741032BC33EF3AF8AEF69C12847D17D6F1726F1D2CF55D7A5C991F3223FFA77A2FE9A5E48CEB72FFAE21E88A2E420D9BC1B21E6C1CF05E766DAF5626DB91E14D3F61BB0256AAD3DCA0BA32FA4DBB06A07A962B30AB4EFD7FDD29D422196DA8FE5733F19C495D09BD2758266323BBD435D9A9A1F4F5DE4B02D2C5245CA255D4A501A1AC04FB521D9C214574BF6742AE5AB05CAF51736B81C61C09B61A77E5AB4F6901601743551BDDC999EC9CE42AFC4F9788E4BACA1329F2FE504C3BE517A220032B80CC321FEEDE6D323A8ECAC9744860E284", "91ABF977FD5CB54E9E02A955103AD6701D918E0A78CDE4C40A62B5125359044888571CC5A519CCEBB9454D8A98706BDE0A86C52FC3F1186677FAB2CDD2D1F25FED5D83EC01FA5AB5F68868FAB10F647B85F0FDA5FF9DAF0F8881748200AF456F4E7728267154EFF3BB4DE0522019660A129E4AA6902F49DD346AB97215", "1A1C89CFB48D025297D15E3039567350765D47BFD385F920A6C92B0EFDD4A77F2DFFFD4629BC411F349585E51AD6B395FCAD85B5EB76F0A7F254FFF8ED1E430FB104CF799AFBE86DCC9EAB1CF8BAB8D2A1377AD365A881F8C7F6C170E74A15D3406886E16A680EB3D220E1986949E2B66214C725EBD8FD370EACEC359AC2FEDF441EA45", "31524AAB782EB247CC253E3872D19E2F462CE06F59C86602F4006FF539DDACC6B2374D6DC5D83D42FE0CD37BC7F4EF51F41EFA1D22BBD22E3B8637788AEB0F55E7BC501D30A3F1F41408F9083FA669EEAABD305AE4BA22E7AF8D86D3B9E3063898812175C1617A73B4BC67FA9F04EFCE4914CEB72D5EEBEE8306C8F0DB"},
    {"BBC110C956FB22E99097B8AD1FF32200E8D0C86A", "CBFFC181805638997B6B3A5DFA131AF6", "EB9D3A1B", "53EF8857E440DB2FC038C7F7D9D33478"},
    {"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", "10000000000000000", "FFFFFFFFFFFFFFFF"},
    {"FFFFFFFF00000000FFFFFFFF00000000", "FFFFFFFF00000001", "FFFFFFFFFFFFFFFF", "FFFFFFFE00000001"},
    {"7FFFFFFF800000010000000000000000", "800000000000000000000003", "FFFFFFFF", "FFFFFFFD00000003"},
};

// base, exponent, modulus, base ^ exponent mod modulus, computed with Python's pow.
const Quad kPowers[] = {
    {"4", "D", "1F1", "1BD"},
    {"20B3DF9869", "2B7EEA18", "C7F5E8CD", "1582B051"},
    {"4509D756786850217C", "FFBF6A682EC2056", "FF164EE6A1643C57", "F9FF32861A5931C3"},
    {"704BE6F9EC9F2E2BE940767F05AC7277C1", "F2B6EC7FC603038A6B54FED5FF2A33A8", "D8469498B8F64258A09ADACFD16BA99F", "2B375191E7CE8B7CCFC4D259602D2D5C"},
    {"511D752084524403C65414A6B73719AB1FE491F7B8DD18E71166C367853F290FB5", "BBF320D626F439C84E4E64F542B1A46C2231F17165AED21A06DAA8F01AB7ABDC", "88320AFB46AB4DD30004E2FE1EF3AA7A1F485FE42F73FF06FE7999C606A56EA9", "5EE238B134457990944BEBDD7F735CE910CF9D0B5B8E20ACC10E7B9C773773F8"},
    {"94D70283CF8E53A6D8F3F6220F26CE043C17DF1DDA691EA50ECD16E6C438C7C55C7B17841CAD51DF58FB3FAB2B5ED0D749756F65A1A30C1C0FC3212EFB1400C8365", "609D5E860F2C23BA00D5AECA5EC16597307CF41466C5E48DE8FA7DE218B6BD76D5AFE4DBC6E8BAEF904860679A0C318A7C79A1323FFB0D4D53FEC9D26097C27009", "1DC68117BDA0CBAB754CE308A1577D384DCFC63073CD62410543CC7A5E98C517E439F005C769871F29D24AA2F8CCA7DEDEFC2A9158AAA96F6754E24147984B0054F", "135535FE07B2B33796576B0E7FB564ACF5CB996FC8D2AEDD0C0E756FE1BDE2DD78D0CB685D326EB816AC4FEA323BF150B91D5C09BD51EDE45658FD3E44A4E906391"},
    {"63AA9BDF68F99D8ACAA8C85869512640BE6F9F0F83D7AE29D12746F29A7557F95EC01FFDC42D6885B8F76BD21E12DFC5486E3CDEF1D61F1C2190A5D9B613E0076D192E8455269B0B5381C4DDE4A7BC130D0242EC7D15ACA8A85BBF5B9B566836B15C2F98B9B162E530A3659FC7F85F911DC7CBE40F8B3E5D5BDF7862B9152FE4B5", "14E24096929B5B286973EE582882DB44927353AED343A14AA78C221E805B72491AB5C9178CB80BEC7FDD0DBA3064D3CBBB44355F0F03FDDC7BC2CFA79EFBB34CEF914D74EAF87ED8791F6DA151C29D61ACAE08A378E5575B40CC464FEB5AE251957C42373C5B49B0B22651A83A6F283EAE7D32EA40E0DC4247F2BE79A3AF1A39", "E70714B2582636983C20FEAA23A34DF0567962389B9007B4B00423716FC2D12DD106EBB5E57D303248AFA439708E31B77D02C58626FDA96ED10A2714E61416D30A1071F0092DB4B0DD80F381C1B125FE4C31D4E71EE903382BCD2FB90ED50C860037F80289251648B0DA094F82EC3089854CA1938F8D85960F78AF1C1D5EBB6D", "9531C316AA442D3E8A5B0AA4F61D1AACE6CDB915AB1F200B8ADF3235173BBC35FDFF419608566F6622E68AA1282697051B4B37B6588A588EF11DF42FE4706615BB88A9AAC2AC6F1F218538FC71BB7C9BA68CA11649956CB8FDE6D9B844DD01B30C24FA5AD77279467C834734E89396D8CDA3E98369FBE059803EE5AE8BDBED"},
};

void SetFromHex(RBigInteger& value, const std::string& hex)
{
  const Limbs limbs = FromHex(hex);
  value.SetLength(static_cast<int32_t>(limbs.size()));
  for (size_t i = 0; i < limbs.size(); ++i)
    value.GetLimbs()[i] = limbs[i];
}

Limbs Of(const RBigInteger& value)
{
  return Limbs(value.GetLimbs(), value.GetLimbs() + value.GetLength());
}

// Deterministic Miller-Rabin for 64-bit numbers, as an independent check.
bool IsPrime64(uint64_t n)
{
  if (n < 2)
    return false;
  for (uint64_t p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37})
    if (n % p == 0)
      return n == p;
  uint64_t d = n - 1;
  int s = 0;
  while ((d & 1) == 0)
  {
    d >>= 1;
    ++s;
  }
  auto mul = [n](uint64_t a, uint64_t b) { return static_cast<uint64_t>(static_cast<unsigned __int128>(a) * b % n); };
  for (uint64_t a : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37})
  {
    uint64_t x = 1, base = a, e = d;
    while (e)
    {
      if (e & 1)
        x = mul(x, base);
      base = mul(base, base);
      e >>= 1;
    }
    if (x == 1 || x == n - 1)
      continue;
    bool passed = false;
    for (int i = 1; i < s && !passed; ++i)
    {
      x = mul(x, x);
      passed = x == n - 1;
    }
    if (!passed)
      return false;
  }
  return true;
}
}  // namespace

TEST(RBigIntegerTest, DivideMatchesReference)
{
  for (const Quad& c : kDivisions)
  {
    SCOPED_TRACE(c.a);
    // Extra leading zero limbs on both operands must not matter.
    Limbs b = FromHex(c.a);
    Limbs d = FromHex(c.b);
    b.resize(b.size() + 2, 0);
    d.resize(d.size() + 1, 0);
    Limbs q(b.size(), 0xDEADBEEF), r(b.size(), 0xDEADBEEF);
    ASSERT_EQ(RBigInteger::Divide(q.data(), r.data(), b.data(), int32_t(b.size()), d.data(), int32_t(d.size())), 0);
    EXPECT_EQ(ToHex(q), c.c);
    EXPECT_EQ(ToHex(r), c.d);
    // The remainder may overwrite the dividend.
    ASSERT_EQ(RBigInteger::Divide(q.data(), b.data(), b.data(), int32_t(b.size()), d.data(), int32_t(d.size())), 0);
    EXPECT_EQ(ToHex(b), c.d);
  }
}

TEST(RBigIntegerTest, DivideSmallAndZeroDivisors)
{
  const Limbs zero = {0, 0};
  Limbs b = FromHex("123456789ABCDEF0123");
  Limbs q(b.size(), 7), r(b.size(), 7);
  EXPECT_EQ(RBigInteger::Divide(q.data(), r.data(), b.data(), int32_t(b.size()), zero.data(), 2), -1);
  EXPECT_EQ(ToHex(q), "0");
  EXPECT_EQ(ToHex(r), "0");

  // Smaller dividend, equal dividend.
  const Limbs big = FromHex("100000000000000000000");
  ASSERT_EQ(RBigInteger::Divide(q.data(), r.data(), b.data(), int32_t(b.size()), big.data(), int32_t(big.size())), 0);
  EXPECT_EQ(ToHex(q), "0");
  EXPECT_EQ(ToHex(r), "123456789ABCDEF0123");
  ASSERT_EQ(RBigInteger::Divide(q.data(), r.data(), b.data(), int32_t(b.size()), b.data(), int32_t(b.size())), 0);
  EXPECT_EQ(ToHex(q), "1");
  EXPECT_EQ(ToHex(r), "0");

  Limbs quotient(b.size());
  EXPECT_EQ(RBigInteger::DivideByDigit(quotient.data(), b.data(), 10, int32_t(b.size())), 1u);
  EXPECT_EQ(ToHex(quotient), "1D208A5A912E31801D");
  EXPECT_EQ(RBigInteger::DivideByDigit(quotient.data(), b.data(), 0, int32_t(b.size())), 0u);
}

TEST(RBigIntegerTest, DigitRoutines)
{
  uint32_t q = 1, r = 1;
  const uint32_t value[2] = {5, 3};
  EXPECT_EQ(RBigInteger::DivideDigits(value, 0x7FFFFFFF, q, r), -1);  // top bit clear
  EXPECT_EQ(q, 0u);
  EXPECT_EQ(r, 0u);
  ASSERT_EQ(RBigInteger::DivideDigits(value, 0x80000001u, q, r), 0);
  const uint64_t v = (uint64_t(3) << 32) | 5;
  EXPECT_EQ(q, uint32_t(v / 0x80000001u));
  EXPECT_EQ(r, uint32_t(v % 0x80000001u));

  uint32_t product[2];
  RBigInteger::MultiplyDigits(product, 0xFFFFFFFF, 0xFFFFFFFF);
  EXPECT_EQ(product[0], 1u);
  EXPECT_EQ(product[1], 0xFFFFFFFEu);

  uint32_t a[2] = {0xFFFFFFFF, 0xFFFFFFFF};
  const uint32_t one[2] = {1, 0};
  EXPECT_EQ(RBigInteger::AddLimbs(a, a, one, 2), 1u);
  EXPECT_EQ(a[0], 0u);
  EXPECT_EQ(a[1], 0u);
  EXPECT_EQ(RBigInteger::SubtractLimbs(a, a, one, 2), 1u);
  EXPECT_EQ(a[0], 0xFFFFFFFFu);
  EXPECT_EQ(RBigInteger::SubtractDigit(a, a, 0xFFFFFFFF, 2), 0u);
  EXPECT_EQ(a[0], 0u);
  EXPECT_EQ(a[1], 0xFFFFFFFFu);

  uint32_t s[2] = {0x80000001, 0xC0000000};
  EXPECT_EQ(RBigInteger::ShiftLeft(s, s, 4, 2), 0xCu);
  EXPECT_EQ(s[0], 0x00000010u);
  EXPECT_EQ(s[1], 0x00000008u);
  EXPECT_EQ(RBigInteger::ShiftRight(s, s, 8, 2), 0x10000000u);
  EXPECT_EQ(s[0], 0x08000000u);
  EXPECT_EQ(s[1], 0u);
  EXPECT_EQ(RBigInteger::ShiftLeft(s, s, 32, 2), 0u);
  EXPECT_EQ(s[0], 0x08000000u);

  // 10 - 3 x 4 = -2: the borrow comes off the high limb.
  uint32_t m[1] = {10};
  const uint32_t four[1] = {4};
  EXPECT_EQ(RBigInteger::SubtractDigitMultiple(m, four, 3, 1, 5), 4u);
  EXPECT_EQ(m[0], 0xFFFFFFFEu);
  EXPECT_EQ(RBigInteger::SubtractDigitMultiple(m, four, 0, 1, 5), 5u);
}

TEST(RBigIntegerTest, ModExpMatchesReference)
{
  for (const Quad& c : kPowers)
  {
    SCOPED_TRACE(c.c);
    RBigInteger base, exponent, modulus, result;
    SetFromHex(base, c.a);
    SetFromHex(exponent, c.b);
    SetFromHex(modulus, c.c);
    result.ModExp(base, exponent, modulus);
    EXPECT_EQ(result.GetLength(), base.GetLength());
    EXPECT_EQ(ToHex(Of(result)), c.d);
  }
}

TEST(RBigIntegerTest, ModExpOfZeroExponentIsOne)
{
  const uint32_t base[2] = {12345, 6}, zero[2] = {0, 0}, modulus[2] = {977, 0};
  uint32_t result[2];
  ASSERT_EQ(RBigInteger::ModExpLimbs(result, base, zero, modulus, 2), 0);
  EXPECT_EQ(result[0], 1u);
  EXPECT_EQ(result[1], 0u);
  EXPECT_EQ(RBigInteger::ModExpLimbs(result, base, zero, modulus, 0), -1);
}

TEST(RBigIntegerTest, OperandsBeyondTheScratchBoundsAreRefused)
{
  const int32_t n = RBigInteger::MaxModularLimbs + 1;
  Limbs a(n, 1), b(n, 3), m(n, 7), r(n);
  EXPECT_THROW(RBigInteger::ModExpLimbs(r.data(), a.data(), b.data(), m.data(), n), RException);
  EXPECT_THROW(RBigInteger::ModMultiply(r.data(), a.data(), b.data(), m.data(), n), RException);
  EXPECT_THROW(RBigInteger::ModInverse(r.data(), a.data(), m.data(), n), RException);
  EXPECT_THROW(RBigInteger::IsProbablePrime(m.data(), n, 1), RException);
}

TEST(RBigIntegerTest, ModInverse)
{
  struct Case { uint32_t b, c, expected; };
  for (const Case& k : {Case{3, 40, 27}, Case{5, 12, 5}, Case{65537, 3120, 2753}, Case{17, 3120, 2753}})
  {
    const uint32_t b[2] = {k.b, 0}, c[2] = {k.c, 0};
    uint32_t a[2];
    RBigInteger::ModInverse(a, b, c, 2);
    EXPECT_EQ(a[0], k.expected) << k.b << " mod " << k.c;
    EXPECT_EQ(a[1], 0u);
  }
  // A multi-limb inverse checked by multiplying back.
  const Limbs modulus = FromHex("E70714B2582636983C20FEAA23A34DF0567962389B9007B4B00423716FC2D12C", 8);
  const Limbs value = FromHex("10001", 8);
  Limbs inverse(8), check(8);
  RBigInteger::ModInverse(inverse.data(), value.data(), modulus.data(), 8);
  EXPECT_LT(RBigInteger::CompareLimbs(inverse.data(), modulus.data(), 8), 0);
  RBigInteger::ModMultiply(check.data(), inverse.data(), value.data(), modulus.data(), 8);
  EXPECT_EQ(ToHex(check), "1");
}

TEST(RBigIntegerTest, IsProbablePrime)
{
  struct Case { const char* hex; int32_t expected; };
  const Case cases[] = {
      {"0", 0}, {"1", 0}, {"2", 1}, {"3", 1}, {"4", 0}, {"6B", 1} /* 107 */, {"6D", 1} /* 109 */,
      {"231", 0} /* 561 */, {"A051", 0} /* 41041, Carmichael */, {"1FFFFFFFFFFFFFFF", 1} /* 2^61-1 */,
      {"1FFFFFFFFFFFFFFFFFFFFFF", 1} /* 2^89-1 */, {"3FFFFFFFFFFFFFFBC000000000000001", 0} /* (2^61-1)^2 */,
      {"7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 1} /* 2^127-1 */, {"7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFD", 0},
  };
  for (const Case& c : cases)
  {
    const Limbs limbs = FromHex(c.hex, 2);
    EXPECT_EQ(RBigInteger::IsProbablePrime(limbs.data(), int32_t(limbs.size()), 20), c.expected) << c.hex;
  }
  for (uint32_t p : {5u, 7u, 11u, 13u, 101u, 103u})
    EXPECT_EQ(RBigInteger::IsProbablePrime(&p, 1, 5), 1) << p;
}

TEST(RBigIntegerTest, GeneratePrime)
{
  for (int i = 0; i < 4; ++i)
  {
    RBigInteger prime;
    prime.SetLength(2);
    prime.GeneratePrime(30);
    ASSERT_EQ(prime.GetLength(), 2);
    const uint64_t value = (uint64_t(prime.GetLimbs()[1]) << 32) | prime.GetLimbs()[0];
    EXPECT_EQ(value >> 62, 3u);
    EXPECT_TRUE(IsPrime64(value)) << value;
  }
  RBigInteger empty;
  try
  {
    empty.GeneratePrime(10);
    FAIL();
  }
  catch (const RException& e)
  {
    EXPECT_EQ(Narrow(e.GetMessage()), "Big integer object has not been initialized.");
    EXPECT_EQ(e.GetCode(), 0);
  }
}

TEST(RBigIntegerTest, RandomInRangeStaysInside)
{
  EXPECT_EQ(RBigInteger::RandomInRange(5, 0), 5u);
  for (int i = 0; i < 2000; ++i)
  {
    EXPECT_GE(RBigInteger::RandomInRange(2, 0xFFFFFFFF), 2u);  // no wrap past 2^32
    const uint32_t small = RBigInteger::RandomInRange(10, 3);
    EXPECT_TRUE(small >= 10 && small <= 13) << small;
  }
}

TEST(RBigIntegerTest, LengthValueCompareAndText)
{
  RBigInteger a, b;
  EXPECT_EQ(Narrow(a.ToHexText()), "");
  a.SetLength(2);
  a.GetLimbs()[0] = 5;
  b.SetValue(5);
  EXPECT_EQ(b.GetLength(), 1);
  EXPECT_EQ(a.Compare(b), 0);
  EXPECT_EQ(b.Compare(a), 0);
  a.GetLimbs()[1] = 1;
  EXPECT_EQ(a.Compare(b), 1);
  EXPECT_EQ(b.Compare(a), -1);
  EXPECT_EQ(Narrow(a.ToHexText()), "0000000100000005");

  // Shrinking keeps the low limbs; growing again zero-fills.
  a.SetLength(1);
  a.SetLength(3);
  EXPECT_EQ(Narrow(a.ToHexText()), "000000000000000000000005");
  a.SetValue(7);
  EXPECT_EQ(Narrow(a.ToHexText()), "000000000000000000000007");
}

TEST(RBigIntegerTest, StreamsLittleEndianLimbs)
{
  RBigInteger a;
  a.SetLength(2);
  a.GetLimbs()[0] = 0x04030201;
  a.GetLimbs()[1] = 0x08070605;
  RMemoryStream stream;
  a.WriteTo(stream);
  EXPECT_EQ(Contents(stream), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));

  RBigInteger b;
  b.SetLength(2);
  stream.Seek(0, RStream::kFromStart);
  b.ReadFrom(stream);
  EXPECT_EQ(b.Compare(a), 0);

  RBigInteger c;
  c.SetLength(3);
  stream.Seek(0, RStream::kFromStart);
  try
  {
    c.ReadFrom(stream);
    FAIL();
  }
  catch (const RException& e)
  {
    EXPECT_EQ(Narrow(e.GetMessage()), "Could not read required data from stream.");
  }
}
