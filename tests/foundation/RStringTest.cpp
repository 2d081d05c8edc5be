#include "foundation/RString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "foundation/RException.h"
#include "support/RStringPrint.h"

namespace
{
// A private 16-bit copy of an ASCII literal.
RString Wide(const char* text)
{
  return RString::FromText(text);
}

std::vector<uint8_t> Bytes(const RSharedBuffer& buffer)
{
  return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}
}  // namespace

TEST(RStringTest, NullAndEmptySourcesGiveTheBorrowedEmptyText)
{
  const RString texts[] = {RString(), RString(static_cast<const char*>(nullptr)),
                           RString::FromText(nullptr), RString(static_cast<const char16_t*>(nullptr)),
                           RString(u""), RString::FromText("")};
  for (const RString& text : texts)
  {
    EXPECT_EQ(text.GetLength(), 0);
    EXPECT_TRUE(text.IsNarrow());
    EXPECT_EQ(text.GetReferenceCount(), 0);
    EXPECT_EQ(text.At(0), 0);
    EXPECT_EQ(text.GetData(), RString().GetData());
  }
}

TEST(RStringTest, WideSourcesArePrivateCopies)
{
  const RString one(u'\u00E9');
  EXPECT_FALSE(one.IsNarrow());
  EXPECT_EQ(Units(one), u"\u00E9");
  EXPECT_EQ(one.GetBlockSize(), 16);
  EXPECT_EQ(one.GetReferenceCount(), 1);

  char16_t source[] = u"abc";
  const RString copy(source);
  source[0] = u'X';
  EXPECT_EQ(copy, "abc");
  const RString narrow = RString::FromText("abc");
  EXPECT_FALSE(narrow.IsNarrow());
  EXPECT_EQ(narrow, copy);

  // The in-place forms fill raw storage that holds no text yet.
  alignas(RString) unsigned char raw[sizeof(RString)];
  RString* text = reinterpret_cast<RString*>(raw);
  text->InitFromWide(u"raw");
  EXPECT_EQ(*text, "raw");
  text->~RString();
  text->InitLiteral("lit");
  EXPECT_TRUE(text->IsNarrow());
  text->~RString();
}

TEST(RStringTest, LiteralIsBorrowedAndCopiesShareIt)
{
  static const char literal[] = "Gain";
  RString text(literal);
  EXPECT_TRUE(text.IsNarrow());
  EXPECT_EQ(text.GetData(), literal);
  EXPECT_EQ(text.GetLength(), 4);
  RString copy(text);
  EXPECT_EQ(copy.GetData(), literal);
  copy.Append("s");
  EXPECT_FALSE(copy.IsNarrow());
  EXPECT_EQ(copy, "Gains");
  EXPECT_EQ(text.GetData(), literal);

  RString assigned(u"xyz");
  assigned = literal;
  EXPECT_EQ(assigned.GetData(), literal);
}

TEST(RStringTest, BlockSizeIsNextPowerOfTwoOfTwiceLengthPlusTen)
{
  struct Case
  {
    int32_t length;
    int32_t blockSize;
  };
  const Case cases[] = {{1, 16}, {3, 16}, {4, 32}, {11, 32}, {12, 64}, {27, 64}, {28, 128}, {59, 128}, {60, 256}};
  for (const Case& c : cases)
  {
    const std::u16string source(static_cast<size_t>(c.length), u'x');
    const RString text(source.c_str());
    EXPECT_EQ(text.GetBlockSize(), c.blockSize) << "length " << c.length;
    EXPECT_EQ(text.GetLength(), c.length);
    RString reserved;
    reserved.Reserve(c.length + 1);
    EXPECT_EQ(reserved.GetBlockSize(), c.blockSize) << "length " << c.length;
  }
  RString empty;
  empty.Reserve(1);
  EXPECT_FALSE(empty.IsNarrow());
  EXPECT_EQ(empty.GetBlockSize(), 16);
  EXPECT_EQ(empty.GetLength(), 0);
}

TEST(RStringTest, CopiesShareTheBlockAndChangesCopyOnWrite)
{
  RString original(u"abc");
  {
    RString copy(original);
    EXPECT_EQ(copy.GetData(), original.GetData());
    EXPECT_EQ(original.GetReferenceCount(), 2);
    copy.Append("d");
    EXPECT_NE(copy.GetData(), original.GetData());
    EXPECT_EQ(original, "abc");
    EXPECT_EQ(copy, "abcd");
    EXPECT_EQ(original.GetReferenceCount(), 1);
    EXPECT_EQ(copy.GetReferenceCount(), 1);

    RString assigned;
    assigned = original;
    EXPECT_EQ(original.GetReferenceCount(), 2);
    assigned = assigned;
    EXPECT_EQ(original.GetReferenceCount(), 2);
    EXPECT_EQ(assigned, "abc");
  }
  EXPECT_EQ(original.GetReferenceCount(), 1);

  // The only holder changes its block in place while it has room.
  RString only(u"abcd");
  const void* before = only.GetData();
  only.Append("efghijk");
  EXPECT_EQ(only.GetData(), before);
  EXPECT_EQ(only.GetBlockSize(), 32);
  EXPECT_EQ(only, "abcdefghijk");
}

TEST(RStringTest, PrivateBlockGrowsByDoubling)
{
  RString text;
  int32_t lastSize = 0;
  for (int32_t n = 1; n <= 200; ++n)
  {
    text.AppendRepeated(u'a' + n % 26, 1);
    const int32_t size = text.GetBlockSize();
    ASSERT_GE(size, 2 * (n + 1) + 8);
    ASSERT_TRUE(size == lastSize || lastSize == 0 || size == 2 * lastSize);
    lastSize = size;
  }
  EXPECT_EQ(text.GetLength(), 200);
  EXPECT_EQ(text.At(199), u'a' + 200 % 26);
  EXPECT_EQ(text.At(200), 0);
}

TEST(RStringTest, MoveStealsTheBlock)
{
  RString source(u"moved text");
  const void* data = source.GetData();
  RString target(static_cast<RString&&>(source));
  EXPECT_EQ(target.GetData(), data);
  EXPECT_EQ(target.GetReferenceCount(), 1);
  EXPECT_TRUE(source.IsEmpty());
  RString other;
  other = static_cast<RString&&>(target);
  EXPECT_EQ(other.GetData(), data);
  EXPECT_EQ(other, "moved text");
}

TEST(RStringTest, AppendFamily)
{
  RString text("ab");
  text.Append(Wide("cd")).AppendText("ef").Append("");
  const char16_t chars[] = {u'g', u'\u00E9'};
  text.AppendChars(chars, 2);
  text.AppendRepeated(u'-', 3);
  text.AppendLineFeed();
  text.AppendText(nullptr);
  EXPECT_EQ(Units(text), u"abcdefg\u00E9---\n");

  RString twice(u"xy");
  twice.Append(twice);
  EXPECT_EQ(twice, "xyxy");
  twice.AppendChars(twice.GetWide() + 1, 2);
  EXPECT_EQ(twice, "xyxyyx");
}

TEST(RStringTest, ReserveFormsAndFlags)
{
  RString literal("hello");
  literal.Reserve(40);
  EXPECT_FALSE(literal.IsNarrow());
  EXPECT_EQ(literal, "hello");
  EXPECT_EQ(literal.GetBlockSize(), 128);

  RString copy(literal);
  copy.Reserve(3);  // a shared text shortened to n - 1 characters
  EXPECT_EQ(copy, "he");
  EXPECT_EQ(literal, "hello");

  literal.Reserve(2);  // a private text keeps its length and block
  EXPECT_EQ(literal, "hello");
  EXPECT_EQ(literal.GetBlockSize(), 128);
}

TEST(RStringTest, Insert)
{
  struct Case
  {
    int32_t index;
    const char* inserted;
    const char* expected;
  };
  const Case cases[] = {{0, "XY", "XYabc"}, {1, "XY", "aXYbc"}, {3, "XY", "abcXY"},
                        {100, "XY", "abcXY"}, {-5, "XY", "XYabc"}, {1, "", "abc"}};
  for (const Case& c : cases)
  {
    for (const RString& target : {RString("abc"), Wide("abc")})
    {
      RString text(target);
      text.Insert(c.index, RString(c.inserted));
      EXPECT_EQ(text, c.expected) << c.index;
      EXPECT_EQ(target, "abc");
    }
  }
  RString text("abc");
  text.InsertChar(1, u'\u0160');
  text.InsertChar(100, u'!');
  EXPECT_EQ(Units(text), u"a\u0160bc!");
  text.Insert(2, text);
  EXPECT_EQ(Units(text), u"a\u0160a\u0160bc!bc!");
}

TEST(RStringTest, Remove)
{
  struct Case
  {
    int32_t index;
    int32_t count;
    const char* expected;
  };
  const Case cases[] = {{2, 100, "ab"}, {1, 2, "adef"}, {0, 6, ""}, {-1, 1, "abcdef"},
                        {6, 1, "abcdef"}, {3, 0, "abcdef"}, {2, -3, "abcdef"}, {7, 2, "abcdef"}};
  for (const Case& c : cases)
  {
    RString text("abcdef");
    text.Remove(c.index, c.count);
    EXPECT_EQ(text, c.expected) << c.index << "," << c.count;
    // Nothing removed: the literal is not made private.
    EXPECT_EQ(text.IsNarrow(), std::strcmp(c.expected, "abcdef") == 0);
  }
}

TEST(RStringTest, Mid)
{
  struct Case
  {
    int32_t index;
    int32_t count;
    const char* expected;
  };
  const Case cases[] = {{2, 1000, "cdef"}, {-1, 5, ""}, {6, 1, ""}, {1, 2, "bc"},
                        {0, 0, ""}, {3, -1, ""}, {0, 2147483647, "abcdef"}, {5, 1, "f"}};
  for (const RString& source : {RString("abcdef"), Wide("abcdef")})
    for (const Case& c : cases)
      EXPECT_EQ(source.Mid(c.index, c.count), c.expected) << c.index << "," << c.count;

  RString wide = Wide("abcdef");
  RString whole = wide.Mid(0, 6);
  EXPECT_EQ(whole.GetData(), wide.GetData());
  EXPECT_EQ(wide.GetReferenceCount(), 2);
  RString part = wide.Mid(1, 3);
  EXPECT_FALSE(part.IsNarrow());
  EXPECT_EQ(part.GetReferenceCount(), 1);
  EXPECT_TRUE(wide.Mid(-1, 5).IsNarrow());
}

TEST(RStringTest, ConcatenationAndCase)
{
  EXPECT_EQ(RString("ab") + Wide("cd"), "abcd");
  EXPECT_EQ("x" + RString("yz"), "xyz");
  const RString mixed(u"aZ\u00E9\u00C9-q");
  EXPECT_EQ(Units(mixed.ToUpper()), u"AZ\u00E9\u00C9-Q");
  EXPECT_EQ(Units(mixed.ToLower()), u"az\u00E9\u00C9-q");
  EXPECT_EQ(Units(RString("Mixed 1").ToUpper()), u"MIXED 1");
  EXPECT_EQ(mixed, RString(u"aZ\u00E9\u00C9-q"));
}

TEST(RStringTest, AssignBytesAndWideBuffers)
{
  static const uint8_t bytes[] = {'a', 0xE9, 'c', 0, 'd'};
  RSharedBuffer buffer;
  buffer->SetData(const_cast<uint8_t*>(bytes), 5, true);
  RString text("old");
  text.AssignBytes(buffer);
  EXPECT_EQ(Units(text), u"a\uFFE9c");  // bytes widen with their sign
  buffer->SetData(const_cast<uint8_t*>(bytes), 2, true);
  text.AssignBytes(buffer);
  EXPECT_EQ(text.GetLength(), 2);
  text.AssignBytes(RSharedBuffer(nullptr));
  EXPECT_TRUE(text.IsEmpty());

  static const uint8_t units[] = {0x41, 0x00, 0x42, 0x01, 0x43, 0x00, 0x00, 0x00, 0x44, 0x00, 0x45};
  buffer->SetData(const_cast<uint8_t*>(units), 11, true);
  EXPECT_EQ(Units(RString::FromWideBuffer(buffer)), u"A\u0142C");
  buffer->SetData(const_cast<uint8_t*>(units), 5, true);  // odd last byte ignored
  text.AssignWideBuffer(buffer);
  EXPECT_EQ(Units(text), u"A\u0142");
}

struct CompareCase
{
  const char16_t* a;
  const char16_t* b;
  int32_t sign;        // Compare
  int32_t signNoCase;  // CompareNoCase
};

int32_t Sign(int32_t value)
{
  return (value > 0) - (value < 0);
}

TEST(RStringTest, CompareFoldsAccentsAndNoCaseFoldsAsciiCapitals)
{
  const CompareCase cases[] = {
      {u"Z\u00FCrich", u"zurich", -1, 0},
      {u"abc", u"abcd", -1, -1},
      {u"abc", u"abc", 0, 0},
      {u"\u00C9t\u00E9", u"Ete", 0, 0},
      {u"\u00C4", u"\u00E4", -1, 0},
      {u"\u0391", u"\u03B1", -1, -1},  // Greek capitals are not folded
      {u"b", u"A", 1, 1},
      {u"", u"", 0, 0},
      {u"", u"a", -1, -1},
      {u"\u00D8", u"O", 1, 1},  // no base letter
  };
  for (const CompareCase& c : cases)
  {
    const RString a(c.a), b(c.b);
    EXPECT_EQ(Sign(RString::Compare(a, 0, b, 0, RString::WholeText)), c.sign) << testing::PrintToString(a);
    EXPECT_EQ(Sign(RString::CompareNoCase(a, 0, b, 0, RString::WholeText)), c.signNoCase)
        << testing::PrintToString(a);
  }
  EXPECT_EQ(RString::Compare(RString("b"), RString("a")), 1);
  EXPECT_EQ(RString::CompareNoCase(RString("a"), RString("C")), 'a' - 'c');
}

TEST(RStringTest, CompareKernelsAgreeAcrossStorageForms)
{
  const char* pairs[][2] = {{"Gain", "gain"}, {"abc", "abd"}, {"abc", "ab"}, {"Low Cut", "LOW CUT"}, {"", "x"}};
  for (const auto& pair : pairs)
  {
    const RString narrowA(pair[0]), narrowB(pair[1]);
    const RString wideA = Wide(pair[0]), wideB = Wide(pair[1]);
    const int32_t exact = RString::Compare(narrowA, narrowB);
    const int32_t noCase = RString::CompareNoCase(narrowA, narrowB);
    for (const RString* a : {&narrowA, &wideA})
      for (const RString* b : {&narrowB, &wideB})
      {
        EXPECT_EQ(RString::Compare(*a, *b), exact) << pair[0] << " " << pair[1];
        EXPECT_EQ(RString::CompareNoCase(*a, *b), noCase) << pair[0] << " " << pair[1];
      }
  }
}

TEST(RStringTest, CompareHonoursIndicesAndCount)
{
  const RString a("xxabcX"), b(u"abcY");
  EXPECT_EQ(RString::Compare(a, 2, b, 0, 3), 0);
  EXPECT_LT(RString::Compare(a, 2, b, 0, 4), 0);
  EXPECT_EQ(RString::Compare(a, 0, b, 0, 0), 0);
  EXPECT_EQ(RString::CompareNoCase(RString("ABC"), 1, RString("bc"), 0, 5), 0);
  // Indices outside the texts are kept inside them.
  EXPECT_GT(RString::Compare(a, -4, b, 100, 10), 0);
}

TEST(RStringTest, HashFoldsCapitalsAndReadsFewCharacters)
{
  EXPECT_EQ(RString().Hash(), 0);
  EXPECT_EQ(RString("ab").Hash(), 'a' ^ ('b' << 1));
  EXPECT_EQ(RString("Gain").Hash(), RString("gAIN").Hash());
  EXPECT_EQ(Wide("Gain").Hash(), RString("gain").Hash());
  // Characters are read as signed low bytes.
  EXPECT_EQ(RString(u"\u00E9").Hash(), -23);
  EXPECT_EQ(RString(u"\u0141").Hash(), 'A');

  const RString sixteen("abcdefghijklmnop");
  EXPECT_EQ(sixteen.Hash(), 'a');
  EXPECT_EQ(RString("aXXXXXXXXXXXXXXX").Hash(), sixteen.Hash());
  EXPECT_NE(RString("bbcdefghijklmnop").Hash(), sixteen.Hash());

  const RString twenty("abcdefghijklmnopqrst");
  EXPECT_EQ(twenty.Hash(), 'a' ^ ('e' << 4));
  EXPECT_EQ(RString("aXXXeXXXXXXXXXXXXXXXXXXXXXX").Hash(), twenty.Hash());
  EXPECT_NE(RString("abcdXfghijklmnopqrst").Hash(), twenty.Hash());
}

TEST(RStringTest, ToFourCC)
{
  EXPECT_EQ(RString("ab").ToFourCC(), static_cast<uint32_t>('a' + 256 * 'b'));
  EXPECT_EQ(RString().ToFourCC(), 0u);
  const uint32_t code = RString("W3WDextra").ToFourCC();
  EXPECT_EQ(std::memcmp(&code, "W3WD", 4), 0);
  EXPECT_EQ(Wide("W3WD").ToFourCC(), code);
}

TEST(RStringTest, ToSingleByteLendsLiteralsAndFoldsAccents)
{
  static const char literal[] = "Plain";
  const RString text(literal);
  for (bool terminator : {false, true})
  {
    const RSharedBuffer bytes = text.ToSingleByte(terminator);
    EXPECT_EQ(bytes.GetData(), reinterpret_cast<const uint8_t*>(literal));
    EXPECT_TRUE(bytes->IsBorrowed());
    EXPECT_EQ(bytes.GetSize(), terminator ? 6 : 5);
  }
  EXPECT_EQ(Bytes(RString(u"\u010Ca").ToSingleByte(false)), (std::vector<uint8_t>{'C', 'a'}));
  EXPECT_EQ(Bytes(RString(u"\u20AC\u0141\u00E9").ToSingleByte(true)), (std::vector<uint8_t>{0xAC, 0x41, 'e', 0}));
  EXPECT_FALSE(RString(u"x").ToSingleByte(false)->IsBorrowed());
}

TEST(RStringTest, ToUTF8)
{
  EXPECT_EQ(Bytes(RString(u"A\u00E9\u20AC").ToUTF8(false)),
            (std::vector<uint8_t>{0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}));
  EXPECT_EQ(Bytes(RString(u"\U0001F600A").ToUTF8(true)), (std::vector<uint8_t>{0xF0, 0x9F, 0x98, 0x80, 0x41, 0}));
  EXPECT_EQ(Bytes(RString("ab").ToUTF8(true)), (std::vector<uint8_t>{'a', 'b', 0}));
  EXPECT_EQ(RString().ToUTF8(false).GetSize(), 0);
}

TEST(RStringTest, CharacterAccessIsChecked)
{
  const RString text(u"ab");
  EXPECT_EQ(text.GetChar(1), u'b');
  EXPECT_EQ(text.GetChar(2), 0);
  for (int32_t index : {-1, 3, 1000})
  {
    try
    {
      text.GetChar(index);
      ADD_FAILURE() << "no exception for " << index;
    }
    catch (const RException& e)
    {
      EXPECT_EQ(e.GetMessage(), "Index out of range.");
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
}

TEST(RStringTest, BufferFillAndLength)
{
  RString text("seed");
  char16_t* buffer = text.GetBuffer(10);
  for (int i = 0; i < 10; ++i)
    buffer[i] = u'0' + i;
  text.SetLength(10);
  EXPECT_EQ(text, "0123456789");
  text.SetLength(1000);  // cut to the block
  EXPECT_EQ(text.GetLength(), text.GetBlockSize() / 2 - 5);
  EXPECT_EQ(text.At(text.GetLength()), 0);
}

TEST(RStringTest, CopiesOnManyThreadsReleaseExactlyOnce)
{
  const RString shared(u"shared between threads");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&shared] {
      for (int i = 0; i < 20000; ++i)
      {
        RString copy(shared);
        RString other;
        other = copy;
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(shared.GetReferenceCount(), 1);
  EXPECT_EQ(shared, "shared between threads");
}
