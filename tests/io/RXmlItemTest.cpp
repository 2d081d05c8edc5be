#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "foundation/RRandom.h"
#include "io/RXmlItem.h"
#include "support/SeededRandom.h"
#include "tests/io/XmlTestSupport.h"

namespace
{
// An object that counts its deletions.
struct Tracked : RObject
{
  explicit Tracked(int* deletions) : deletions(deletions) {}
  ~Tracked() override { ++*deletions; }
  int* deletions;
};

std::string AttributeNames(const RXmlItem& item)
{
  std::string names;
  for (const RAttribute* attribute : item.GetAttributes())
    names += Utf8(attribute->name) + ",";
  return names;
}
}

TEST(RXmlItemTest, AttributesStaySortedAndUniqueUnderCaseFolding)
{
  RXmlItem item;
  item.SetAttribute("b", "1");
  item.SetAttribute("a", "2");
  item.SetAttribute("C", "3");
  EXPECT_EQ(AttributeNames(item), "a,b,C,");

  RXmlItem volume;
  volume.SetAttribute("volume", "0");
  volume.SetAttribute("Volume", "1");
  ASSERT_EQ(volume.GetAttributeCount(), 1);
  EXPECT_EQ(Utf8(volume.GetAttributeAt(0).name), "volume");
  EXPECT_EQ(Utf8(volume.GetAttribute("VOLUME", "x")), "1");

  item.RemoveAttribute("B");
  item.RemoveAttribute("missing");
  EXPECT_EQ(AttributeNames(item), "a,C,");
  EXPECT_EQ(Utf8(item.GetAttribute("b", "default")), "default");
}

TEST(RXmlItemTest, TypedSettersWriteLocaleFreeTexts)
{
  struct Case
  {
    void (*set)(RXmlItem&);
    const char* text;
  };
  const Case cases[] = {
    {[](RXmlItem& i) { i.SetAttributeInt("v", -5); }, "-5"},
    {[](RXmlItem& i) { i.SetAttributeInt("v", std::numeric_limits<int32_t>::min()); }, "-2147483648"},
    {[](RXmlItem& i) { i.SetAttributeInt64("v", -9000000000LL); }, "-9000000000"},
    {[](RXmlItem& i) { i.SetAttributeUInt64("v", std::numeric_limits<uint64_t>::max()); }, "18446744073709551615"},
    {[](RXmlItem& i) { i.SetAttributeFloat("v", 0.5f); }, "0.500000"},
    {[](RXmlItem& i) { i.SetAttributeDouble("v", 0.1); }, "0.1"},
    {[](RXmlItem& i) { i.SetAttributeDouble("v", 1.0 / 3.0); }, "0.333333333333"},
  };
  for (const Case& c : cases)
  {
    RXmlItem item;
    c.set(item);
    EXPECT_EQ(Utf8(item.GetAttribute("v", "")), c.text);
  }
}

TEST(RXmlItemTest, CachesFollowLookupsAndNeverDangle)
{
  const char* attributeMessage =
    "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.";
  const char* subItemMessage = "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.";
  RXmlItem item;
  EXPECT_EQ(ThrownMessage([&] { item.GetCachedAttribute(); }), attributeMessage);
  EXPECT_EQ(ThrownMessage([&] { item.GetCachedSubItem(); }), subItemMessage);

  item.SetAttribute("gain", "1");
  EXPECT_FALSE(item.HasAttribute("other"));
  EXPECT_EQ(ThrownMessage([&] { item.GetCachedAttribute(); }), attributeMessage);
  ASSERT_TRUE(item.HasAttribute("GAIN"));
  item.SetAttribute("gain", "2");
  EXPECT_EQ(Utf8(item.GetCachedAttribute()), "2");
  item.RemoveAttribute("gain");
  EXPECT_EQ(ThrownMessage([&] { item.GetCachedAttribute(); }), attributeMessage);

  RXmlItem* child = AddChild(item, "band");
  ASSERT_TRUE(item.HasSubItem("BAND"));
  EXPECT_EQ(item.GetCachedSubItem(), child);
  child->Delete();
  EXPECT_EQ(ThrownMessage([&] { item.GetCachedSubItem(); }), subItemMessage);
  AddChild(item, "band");
  ASSERT_TRUE(item.HasSubItem("band"));
  item.DeleteSubItems();
  EXPECT_EQ(ThrownMessage([&] { item.GetCachedSubItem(); }), subItemMessage);
}

TEST(RXmlItemTest, RequiredLookupsNameWhatIsMissing)
{
  RXmlItem item;
  item.SetAttribute("present", "yes");
  AddChild(item, "child");
  EXPECT_EQ(Utf8(item.GetRequiredAttribute("PRESENT")), "yes");
  EXPECT_EQ(Utf8(item.GetRequiredSubItem("Child")->name), "child");
  int32_t code = -1;
  EXPECT_EQ(ThrownMessage([&] { item.GetRequiredAttribute("gain"); }, &code),
            "Could not find required attribute (gain).");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ThrownMessage([&] { item.GetRequiredSubItem("band"); }), "Could not find required subitem (band).");
  EXPECT_EQ(item.FindSubItem("band"), nullptr);
}

TEST(RXmlItemTest, GetOrAddSubItemAddsOnce)
{
  RXmlItem root;
  RXmlItem* parent = AddChild(root, "parent");
  RXmlItem* first = parent->GetOrAddSubItem("x");
  RXmlItem* second = parent->GetOrAddSubItem("X");
  EXPECT_EQ(first, second);
  EXPECT_EQ(parent->GetSubItemCount(), 1);
  EXPECT_EQ(first->GetDepth(), 2);
  RXmlItem* third = parent->GetOrAddSubItem("y");
  EXPECT_EQ(third->GetPrevious(), first);
  ExpectLinked(root);
}

TEST(RXmlItemTest, FindSubItemWithAttributeComparesValuesWithoutCase)
{
  RXmlItem item;
  RXmlItem* a = AddChild(item, "preset");
  a->SetAttribute("name", "Warm");
  RXmlItem* b = AddChild(item, "preset");
  b->SetAttribute("name", "Bright");
  AddChild(item, "other")->SetAttribute("name", "bright");
  EXPECT_EQ(item.FindSubItemWithAttribute("PRESET", "name", "bright"), b);
  // Every examined child has its cache set by the lookup.
  EXPECT_EQ(Utf8(a->GetCachedAttribute()), "Warm");
  EXPECT_EQ(item.FindSubItemWithAttribute("preset", "name", "cold"), nullptr);
  EXPECT_EQ(item.FindSubItemWithAttribute("preset", "missing", "x"), nullptr);
}

TEST(RXmlItemTest, DeletionsKeepSiblingLinks)
{
  RXmlItem item;
  for (const char* name : {"a", "b", "A", "c"})
    AddChild(item, name);
  item.DeleteSubItemsNamed("A");
  EXPECT_EQ(Dump(item), " (b;c;)");
  ExpectLinked(item);

  AddChild(item, "d");
  item.GetSubItem(1)->Delete();
  EXPECT_EQ(Dump(item), " (b;d;)");
  ExpectLinked(item);

  int deletions = 0;
  RXmlItem* root = new RXmlItem;
  root->name = "root";
  AddChild(*root, "x")->GetAttachedObject() = ROwnedPointer(new Tracked(&deletions), ROwnedPointer::Owned);
  root->GetAttachedObject() = ROwnedPointer(new Tracked(&deletions), ROwnedPointer::Owned);
  root->Delete();
  EXPECT_EQ(deletions, 2);
}

// One pass: each child judged once in order, the kept ones in theirs with mended links, the
// cache never left on a deleted child; a throwing judge leaves the judged ones gone, the rest
// as they were.
TEST(RXmlItemTest, DeletingChildrenByAJudgeIsOnePassAndSurvivesAThrow)
{
  struct Case
  {
    const char* children;
    const char* removed;  // names judged to go
    const char* thrower;  // the name on which the judge throws, or null
    const char* after;
  };
  const Case cases[] = {
      {"abcabc", "b", nullptr, " (a;c;a;c;)"},
      {"abc", "abc", nullptr, ""},
      {"abc", "", nullptr, " (a;b;c;)"},
      {"aabba", "a", nullptr, " (b;b;)"},
      {"abcab", "a", "c", " (b;c;a;b;)"},
      {"bab", "b", "a", " (a;b;)"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.children);
    RXmlItem item;
    for (const char* name = c.children; *name; ++name)
      AddChild(item, "")->name = RString::FromText(std::string(1, *name).c_str());
    ASSERT_TRUE(item.HasSubItem("b"));
    const RXmlItem* const cached = item.GetCachedSubItem();
    std::string judged;
    int32_t removed = -1;
    try
    {
      removed = item.DeleteSubItemsIf([&](RXmlItem& child) {
        const std::string name = Utf8(child.name);
        judged += name;
        if (c.thrower && name == c.thrower)
          throw RException(RString("stop"));
        return std::string(c.removed).find(name) != std::string::npos;
      });
    }
    catch (const RException&)
    {
      EXPECT_NE(c.thrower, nullptr);
    }
    EXPECT_EQ(Dump(item), c.after);
    ExpectLinked(item);
    if (!c.thrower)
    {
      EXPECT_EQ(judged, c.children);
      EXPECT_EQ(removed, int32_t(std::string(c.children).size()) - item.GetSubItemCount());
    }
    // A deleted cached child is no longer handed out.
    const auto& kept = item.GetSubItems();
    if (std::find(kept.begin(), kept.end(), cached) == kept.end())
      EXPECT_THROW(item.GetCachedSubItem(), RException);
    else
      EXPECT_EQ(item.GetCachedSubItem(), cached);
  }
}

TEST(RXmlItemTest, AssignmentCopiesDeepAndKeepsOwnPlace)
{
  RXmlItem source;
  source.name = "src";
  source.value = "text";
  source.SetAttribute("k", "v");
  RXmlItem* level1 = AddChild(source, "l1");
  level1->SetAttribute("a", "1");
  RXmlItem* level2 = AddChild(*level1, "l2");
  AddChild(*level2, "l3")->value = "deep";
  AddChild(source, "second");

  RXmlItem holder;
  RXmlItem* target = AddChild(holder, "target");
  AddChild(*target, "old");
  target->SetAttribute("gone", "x");
  *target = source;
  EXPECT_EQ(Dump(*target), Dump(source));
  EXPECT_EQ(target->GetParent(), &holder);
  EXPECT_EQ(target->GetDepth(), 1);
  ExpectLinked(holder);
  EXPECT_NE(target->GetSubItem(0), level1);

  // CopySubItems appends behind existing children.
  RXmlItem appended;
  appended.name = "x";
  AddChild(appended, "first");
  appended.CopySubItems(source, nullptr, 0);
  EXPECT_EQ(Dump(appended), "x (first;" + Dump(*level1) + ";second;)");
  ExpectLinked(appended);
}

TEST(RXmlItemTest, RandomMixFollowsTheDraws)
{
  // Replays the generator to predict each decision.
  const uint32_t seeds[] = {1u, 12345u, 0xDEADBEEFu, 7u, 99u};
  for (bool recurse : {false, true})
    for (uint32_t seed : seeds)
    {
      RXmlItem mine;
      mine.name = "p";
      mine.value = "mine";
      RXmlItem* a = AddChild(mine, "a");
      a->value = "a0";
      AddChild(*a, "inner")->value = "i0";
      AddChild(mine, "b")->value = "b0";
      RXmlItem other;
      other.value = "theirs";
      RXmlItem* oa = AddChild(other, "A");
      oa->value = "a1";
      AddChild(*oa, "inner")->value = "i1";
      AddChild(other, "b")->value = "b1";
      AddChild(other, "extra")->value = "e1";
      AddChild(*other.GetSubItem(2), "grand");
      other.SetAttribute("attr", "1");

      RRandom::SetState(seed);
      uint32_t state = seed;
      auto draw = [&state] {
        state = state * 214013u + 2531011u;
        return (state >> 16) & 0x7FFF;
      };
      std::string expectedValue = (draw() & 1) ? "theirs" : "mine";
      const uint32_t ka = draw() & 7;
      std::string expectedA = "a (inner {i0};)";
      if (ka == 1)
        expectedA = "A {a1} (inner {i1};)";
      else if (ka >= 2 && recurse)
      {
        const bool takeValue = draw() & 1;
        const uint32_t kInner = draw() & 7;
        const std::string inner = (kInner == 1 || (kInner >= 2 && (draw() & 1))) ? "i1" : "i0";
        expectedA = std::string("a {") + (takeValue ? "a1" : "a0") + "} (inner {" + inner + "};)";
      }
      else
        expectedA = "a {a0} (inner {i0};)";
      const uint32_t kb = draw() & 7;
      std::string expectedB = (kb == 1 || (kb >= 2 && recurse && (draw() & 1))) ? "b {b1}" : "b {b0}";
      const bool takeExtra = draw() & 1;
      const bool takeAttribute = draw() & 1;

      const uint32_t result = mine.RandomMix(other, recurse);
      EXPECT_EQ(result, state);
      EXPECT_EQ(RRandom::GetState(), state);
      std::string expected = std::string("p") + (takeAttribute ? " attr=[1]" : "") + " {" + expectedValue + "} (" +
                             expectedA + ";" + expectedB + ";" + (takeExtra ? "extra {e1};" : "") + ")";
      EXPECT_EQ(Dump(mine), expected) << "seed " << seed << " recurse " << recurse;
      ExpectLinked(mine);
      // Matched children are consumed, the rest stay.
      EXPECT_EQ(Dump(other), " attr=[1] {theirs} (extra {e1} (grand;);)");
    }
}

// The mix as one search per child, written out plainly: the first remaining namesake of the
// other item, removed once used.
void MixByFirstSearch(RXmlItem& mine, RXmlItem& other, bool recurse)
{
  if ((RRandom::Next() & 1) != 0)
    mine.value = other.value;
  for (int32_t i = 0; i < mine.GetSubItemCount(); ++i)
  {
    RXmlItem* child = mine.GetSubItem(i);
    RXmlItem* match = other.FindSubItem(child->name);
    if (!match)
      continue;
    const int32_t k = RRandom::Next() & 7;
    if (k == 1)
      *child = *match;
    else if (k >= 2 && recurse)
      MixByFirstSearch(*child, *match, true);
    match->Delete();
  }
  for (const RXmlItem* rest : other.GetSubItems())
    if ((RRandom::Next() & 1) != 0)
    {
      RXmlItem* copy = AddChild(mine, "");
      copy->name = rest->name;
      copy->value = rest->value;
      RAttributeList attributes;
      for (const RAttribute* attribute : rest->GetAttributes())
        attributes.Add(new RAttribute(*attribute));
      copy->TakeAttributes(attributes);
    }
  for (const RAttribute* attribute : other.GetAttributes())
    if ((RRandom::Next() & 1) != 0)
      mine.SetAttribute(attribute->name, attribute->value);
}

// A random tree of few names, some differing only in case or accents, many repeated.
void FillRandomly(RXmlItem& item, SeededRandom& random, int32_t depth)
{
  static const char16_t* const names[] = {u"a", u"A", u"b", u"\u00e9", u"E", u"e", u"long name", u"LONG NAME", u"x\u00c0"};
  item.value = RString::FromInteger(int32_t(random.Below(100)));
  // Attributes as a parsed tag holds them: in name order, a repeated name before the earlier one.
  RAttributeList attributes;
  for (size_t a = random.Below(5); a > 0; --a)
    RInsertAttribute(attributes, new RAttribute{RString(names[random.Below(std::size(names))]),
                                                RString::FromInteger(int32_t(random.Below(9)))});
  item.TakeAttributes(attributes);
  const int32_t count = depth > 3 ? 0 : int32_t(random.Below(7));
  for (int32_t i = 0; i < count; ++i)
  {
    RXmlItem* child = AddChild(item, "");
    child->name = RString(names[random.Below(std::size(names))]);
    FillRandomly(*child, random, depth + 1);
  }
}

TEST(RXmlItemTest, RandomMixMatchesTheFirstRemainingNamesake)
{
  const uint32_t fuzzSeed = FuzzSeed(76);
  for (int32_t round = 0; round < 2000; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    RXmlItem mine, other, expected, expectedOther;
    mine.name = "p";
    FillRandomly(mine, random, 0);
    FillRandomly(other, random, 0);
    expected = mine;
    expectedOther = other;
    const bool recurse = random.Below(4) != 0;
    const uint32_t seed = random.Next();
    RRandom::SetState(seed);
    MixByFirstSearch(expected, expectedOther, recurse);
    const uint32_t expectedState = RRandom::GetState();
    RRandom::SetState(seed);
    EXPECT_EQ(mine.RandomMix(other, recurse), expectedState) << round;
    ASSERT_EQ(Dump(mine), Dump(expected)) << round;
    ASSERT_EQ(Dump(other), Dump(expectedOther)) << round;
    ExpectLinked(mine);
    ExpectLinked(other);
  }
}

TEST(RXmlItemTest, RandomMixWithItsOwnChildOrParentMixesFromACopy)
{
  RXmlItem root;
  root.name = "r";
  for (const char* name : {"a", "b", "a"})
    AddChild(*AddChild(root, name), "inner")->value = name;
  RXmlItem expected;
  expected = root;
  RXmlItem copy;
  copy = *root.GetSubItem(0);
  RRandom::SetState(5);
  MixByFirstSearch(expected, copy, true);
  RRandom::SetState(5);
  root.RandomMix(*root.GetSubItem(0), true);
  EXPECT_EQ(Dump(root), Dump(expected));
  ExpectLinked(root);

  RXmlItem parent;
  parent.name = "q";
  AddChild(*AddChild(parent, "c"), "c")->value = "deep";
  RXmlItem* child = parent.GetSubItem(0);
  RXmlItem expectedChild;
  expectedChild = *child;
  RXmlItem parentCopy;
  parentCopy = parent;
  RRandom::SetState(9);
  MixByFirstSearch(expectedChild, parentCopy, true);
  RRandom::SetState(9);
  child->RandomMix(parent, true);
  EXPECT_EQ(Dump(*parent.GetSubItem(0)), Dump(expectedChild));
  ExpectLinked(parent);
}

TEST(RXmlItemTest, DeepTreesAndSelfCopiesAreSafe)
{
  // Destruction does not recurse.
  RXmlItem* root = new RXmlItem;
  RXmlItem* item = root;
  for (int32_t level = 0; level < 200000; ++level)
    item = AddChild(*item, "deep");
  item->SetAttribute("k", "v");
  delete root;

  // Assigning a descendant copies it before the old content goes.
  RXmlItem tree;
  tree.name = "top";
  RXmlItem* middle = AddChild(tree, "middle");
  middle->value = "m";
  AddChild(*middle, "leaf")->SetAttribute("a", "1");
  tree = *middle;
  EXPECT_EQ(Dump(tree), "middle {m} (leaf a=[1];)");
  ExpectLinked(tree);
}
