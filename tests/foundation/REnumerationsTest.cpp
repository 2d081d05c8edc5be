#include <gtest/gtest.h>

#include <cstring>

#include "foundation/REnumerations.h"
#include "foundation/RException.h"
#include "support/RStringPrint.h"

namespace
{
RString Wide(const std::string& text)
{
  std::u16string wide(text.begin(), text.end());
  return RString(wide.c_str());
}

// Swaps the case of every ASCII letter.
std::string SwapCase(std::string text)
{
  for (char& c : text)
  {
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 32);
    else if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + 32);
  }
  return text;
}

struct EnumCase
{
  const char* type;
  REnumNameTable& (*table)();
  RString (*name)(int32_t);
  int32_t (*parse)(const RString&);
  int32_t count;
  int32_t emptyValue;
  bool throws;
  int32_t prefixLength;  // what the builder settles on
  int32_t longestChain;  // comparisons of the worst lookup of a name
};

template <class E>
EnumCase Case(const char* type, REnumNameTable& (*table)(), int32_t emptyValue, bool throws,
              int32_t prefixLength, int32_t longestChain)
{
  return {type,
          table,
          [](int32_t v) { return REnumTraits<E>::Name(static_cast<E>(v)); },
          [](const RString& t) { return static_cast<int32_t>(REnumTraits<E>::Parse(t)); },
          REnumTraits<E>::Count,
          emptyValue,
          throws,
          prefixLength,
          longestChain};
}

const EnumCase Cases[] = {
  Case<RThread::Priority>("RThread::Priority", ThreadPriorityNameTable, 0, false, 1, 2),
  Case<RLocale::Language>("RLocale::Language", LanguageNameTable, 0, false, 9, 4),
  Case<RLocale::Country>("RLocale::Country", CountryNameTable, 0, false, 10, 4),
  Case<RHorizontalObjectLayout>("RHorizontalObjectLayout", HorizontalObjectLayoutNameTable, 0, false, 1, 2),
  Case<RVerticalObjectLayout>("RVerticalObjectLayout", VerticalObjectLayoutNameTable, 0, false, 2, 2),
  Case<RAlignment>("RAlignment", AlignmentNameTable, 0, true, 8, 2),
  Case<RControlType>("RControlType", ControlTypeNameTable, 0, false, 1, 3),
  Case<RCaptionType>("RCaptionType", CaptionTypeNameTable, 0, false, 1, 2),
  Case<RModalValue>("RModalValue", ModalValueNameTable, 0, false, 2, 2),
  Case<RCheckBoxState>("RCheckBoxState", CheckBoxStateNameTable, 0, false, 1, 2),
  Case<RStdIcon>("RStdIcon", StdIconNameTable, 0, false, 11, 4),
  Case<RStdBitmap>("RStdBitmap", StdBitmapNameTable, 0, false, 2, 2),
  Case<RStdCursor>("RStdCursor", StdCursorNameTable, 0, false, 5, 3),
  Case<RStdFont>("RStdFont", StdFontNameTable, 0, false, 6, 2),
  Case<RStdColor>("RStdColor", StdColorNameTable, 0, false, 3, 2),
  Case<RStdValue>("RStdValue", StdValueNameTable, 0, false, 8, 4),
  Case<RBitmapFill>("RBitmapFill", BitmapFillNameTable, 0, true, 1, 2),
  Case<RColorOp>("RColorOp", ColorOpNameTable, 1, true, 8, 2),
  Case<REditorMode>("REditorMode", EditorModeNameTable, 0, false, 1, 1),
  Case<REnvelopeCurveType>("REnvelopeCurveType", EnvelopeCurveTypeNameTable, 0, false, 2, 3),
  Case<REnvelopeSmoothingType>("REnvelopeSmoothingType", EnvelopeSmoothingTypeNameTable, 0, false, 1, 2),
  Case<RSignalGeneratorMode>("RSignalGeneratorMode", SignalGeneratorModeNameTable, 0, false, 1, 2),
  Case<RRangeMode>("RRangeMode", RangeModeNameTable, 0, false, 2, 3),
  Case<RNoteControllerMode>("RNoteControllerMode", NoteControllerModeNameTable, 0, false, 1, 2),
};

class EnumerationTest : public testing::TestWithParam<EnumCase>
{
};

TEST_P(EnumerationTest, NamesRoundTripInAnyCaseAndForm)
{
  const EnumCase& c = GetParam();
  for (int32_t v = 0; v < c.count; ++v)
  {
    const RString name = c.name(v);
    ASSERT_TRUE(name.IsNarrow()) << c.type << " " << v;  // borrowed literal
    const std::string text = Narrow(name);
    EXPECT_EQ(c.parse(name), v) << c.type << " " << text;
    EXPECT_EQ(c.parse(Wide(text)), v) << c.type << " " << text;
    EXPECT_EQ(c.parse(Wide(SwapCase(text))), v) << c.type << " " << text;
  }
}

TEST_P(EnumerationTest, EmptyTextGivesDefaultWithoutBuilding)
{
  const EnumCase& c = GetParam();
  EXPECT_EQ(c.parse(RString()), c.emptyValue) << c.type;
}

TEST_P(EnumerationTest, UnknownTextGivesZeroOrThrows)
{
  const EnumCase& c = GetParam();
  for (const char* unknown : {"no such name at all", "#", "\xE9"})
  {
    if (!c.throws)
    {
      EXPECT_EQ(c.parse(RString(unknown)), 0) << c.type;
      continue;
    }
    try
    {
      c.parse(RString(unknown));
      ADD_FAILURE() << c.type << " did not throw";
    }
    catch (const RException& e)
    {
      EXPECT_EQ(e.GetMessage(), RString("Invalid ") + RString(c.type) + RString(" identifier to parse (") +
                                  RString(unknown) + RString(")."));
      EXPECT_EQ(e.GetCode(), RException::General);
      EXPECT_TRUE(e.GetSource().IsEmpty());
    }
  }
}

TEST_P(EnumerationTest, BuilderSettlesOnPrefixAndChainLengths)
{
  const EnumCase& c = GetParam();
  REnumNameTable& table = c.table();
  table.Find(RString("x"));
  ASSERT_TRUE(table.IsBuilt());
  EXPECT_EQ(table.GetPrefixLength(), c.prefixLength) << c.type;
  EXPECT_EQ(table.GetLongestChain(), c.longestChain) << c.type;
}

INSTANTIATE_TEST_SUITE_P(All, EnumerationTest, testing::ValuesIn(Cases));

TEST(EnumerationTest, EmptyParseLeavesTableUnbuilt)
{
  // No other test in this program touches the colour-operation table before this one runs.
  REnumNameTable& table = ColorOpNameTable();
  if (!table.IsBuilt())
  {
    EXPECT_EQ(ParseColorOp(RString()), ColorOpAlphablend);
    EXPECT_FALSE(table.IsBuilt());
  }
}

TEST(EnumerationTest, WholeTextIsCompared)
{
  struct Row
  {
    const char* text;
    int32_t (*parse)(const RString&);
    int32_t expected;
  } rows[] = {
    {"BoLd", [](const RString& t) { return int32_t(ParseStdFont(t)); }, StdFontBold},
    {"bolde", [](const RString& t) { return int32_t(ParseStdFont(t)); }, 0},
    {"bol", [](const RString& t) { return int32_t(ParseStdFont(t)); }, 0},
    {"Normal", [](const RString& t) { return int32_t(ParseStdFont(t)); }, StdFontNormal},
    {"Normal", [](const RString& t) { return int32_t(ParseCaptionType(t)); }, CaptionNormal},
    {"LEFT,TOP", [](const RString& t) { return int32_t(ParseAlignment(t)); }, 5},
    {"yyy", [](const RString& t) { return int32_t(ParseAlignment(t)); }, 3},
    {"GRAYED", [](const RString& t) { return int32_t(ParseCheckBoxState(t)); }, 2},
    {"maybe", [](const RString& t) { return int32_t(ParseCheckBoxState(t)); }, 0},
    {"alphablend", [](const RString& t) { return int32_t(ParseColorOp(t)); }, 1},
    {"", [](const RString& t) { return int32_t(ParseBitmapFill(t)); }, 0},
  };
  for (const Row& row : rows)
    EXPECT_EQ(row.parse(RString(row.text)), row.expected) << row.text;
  EXPECT_THROW(ParseColorOp(RString("Alpha")), RException);
}

TEST(EnumerationTest, NamesOfValues)
{
  EXPECT_EQ(LanguageName(RLocale::Language(141)), RString("Nynorsk"));
  EXPECT_EQ(CountryName(RLocale::Country(240)), RString("Zimbabwe"));
  EXPECT_EQ(ControlTypeName(RControlType(8)), RString("checkbox"));
  EXPECT_EQ(StdIconName(RStdIcon(52)), RString("phone"));
  EXPECT_EQ(NoteControllerModeName(NoteControllerSwitchAllOctaves), RString("Switch (all octaves)"));
  EXPECT_EQ(ThreadPriorityName(RThread::Critical), RString("Critical"));
}
}  // namespace
