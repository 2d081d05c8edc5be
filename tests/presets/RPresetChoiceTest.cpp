// Stepping, the random single preset and the random blend of a manager, over preset files
// in a temporary home, with an owner that records what it takes.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/REventProcessor.h"
#include "foundation/RRandom.h"
#include "io/RFile.h"
#include "presets/RPresetManager.h"
#include "tests/presets/PresetTestSupport.h"
#include "values/RSharedContentData.h"

namespace
{
// Records the presets offered and lets a test refuse them: with accept false the name is still
// recorded, but the load reports failure.
struct Owner
{
  bool LoadPreset(RXmlItem& element, RControl*)
  {
    taken.push_back(Utf8(element.GetAttribute("name", RString("-"))));
    // A copy, since the tests look into the blend after the manager has returned.
    last = element;
    return accept;
  }
  void StorePreset(RXmlItem&, int32_t, RControl*, bool) {}
  bool CreatePresetIcon(RXmlItem& element, RSharedContentData& content, RControl* control)
  {
    return GetPresetDisplayName(element, content, control);
  }

  std::vector<std::string> taken;
  RXmlItem last;
  bool accept = true;
};

// The generator's rule, written out: the upper 16 bits of state * 214013 + 2531011.
uint32_t Advance(uint32_t& state)
{
  // Unsigned arithmetic wraps at 32 bits, which the rule relies on. From state 1 the new state is
  // 2745024 and the draw is 2745024 >> 16 = 41; the caller's state moves on with it.
  state = state * 214013u + 2531011u;
  return state >> 16;
}

// A state whose next draw is heads (odd) or tails (even).
uint32_t StateForCoin(bool heads)
{
  // Tries seeds upwards on a copy, so the one returned still has its draw ahead. Heads gives 1,
  // whose draw is 41; tails gives 3, because 1 and 2 draw the odd 41 and 45 and 3 draws 48.
  for (uint32_t seed = 1;; ++seed)
  {
    uint32_t probe = seed;
    if (((Advance(probe) & 1) != 0) == heads)
      return seed;
  }
}

struct Listener : REventTarget
{
  int32_t OnPresetChanged(ROnNotifyParams*) { return 0; }
};

class RPresetChoiceTest : public TempHomeTest
{
protected:
  void SetUp() override
  {
    TempHomeTest::SetUp();
    folder = RFile::GetSystemPath(RFile::kUserData);
    std::filesystem::create_directories(Utf8(folder));
    manager.owner = &owner;
    manager.name = "RChoice";
    manager.presetChanged.AddHandler(&listener, &Listener::OnPresetChanged);
  }
  void TearDown() override
  {
    REventProcessor::Global().DispatchEvents();
    TempHomeTest::TearDown();
  }
  // The file name and the root element in Write both follow from the manager's name RChoice and
  // have to change with it.
  std::filesystem::path File() const { return std::filesystem::path(Utf8(folder)) / "RChoicepresets.xml"; }
  void Write(const std::string& body) { WriteTextFile(File(), "<RChoicepresets>" + body + "</RChoicepresets>"); }

  RString folder;
  Owner owner;
  Listener listener;
  RPresetManagerT<Owner> manager;
};

// A, B at the top, C in a folder: the preset order is A, B, C.
const char* const kThree =
    "<Directory Name=\"F\"><preset name=\"C\"/></Directory><preset name=\"A\"/><preset name=\"B\"/>";

TEST_F(RPresetChoiceTest, StepsWrapAtBothEndsFromWhereverTheIndexStands)
{
  Write(kThree);
  struct Case
  {
    int32_t current, step;
    const char* applied;
    int32_t after;
  };
  // With three presets a sum past the end is reduced by remainder: 7 + 1 = 8 and 8 % 3 = 2, which
  // is C. Just below zero it counts back from the end: -1 - 1 = -2, plus 3 is 1, B. The far
  // negative sums, such as 0 - 1000, are expected at index 0. INT32_MAX + 1 = 2147483648 also
  // leaves 2, so the sum must not be cut to int32_t.
  const Case cases[] = {
      {0, 1, "B", 1},          {1, 1, "C", 2},        {2, 1, "A", 0},          {0, -1, "C", 2},
      {7, 1, "C", 2},          {7, -1, "A", 0},       {-1, 1, "A", 0},         {-1, -1, "B", 1},
      {0, -1000, "A", 0},      {0, 3, "A", 0},        {INT32_MAX, 1, "C", 2},  {INT32_MIN, -1, "A", 0},
      {INT32_MIN, INT32_MIN, "A", 0},
  };
  for (const Case& c : cases)
  {
    manager.SetCurrentPresetIndex(c.current);
    owner.taken.clear();
    EXPECT_TRUE(manager.LoadNextPreset(nullptr, c.step)) << c.current << " " << c.step;
    EXPECT_EQ(owner.taken, std::vector<std::string>{c.applied}) << c.current << " " << c.step;
    EXPECT_EQ(manager.GetCurrentPresetIndex(), c.after) << c.current << " " << c.step;
  }
}

TEST_F(RPresetChoiceTest, WithoutPresetsNothingIsAppliedAndTheIndexStays)
{
  struct Case
  {
    const char* what;
    const char* content;  // null: no file
  };
  const Case cases[] = {{"no file", nullptr},
                        {"only folders", "<RChoicepresets><Directory Name=\"F\"/></RChoicepresets>"},
                        {"not XML", "<RChoicepresets><preset name=\"A\">"}};
  for (const Case& c : cases)
  {
    std::filesystem::remove(File());
    if (c.content)
      WriteTextFile(File(), c.content);
    // An index of 5 lies outside these files, so finding it again shows that it was left alone.
    manager.SetCurrentPresetIndex(5);
    EXPECT_FALSE(manager.LoadNextPreset(nullptr, 1)) << c.what;
    EXPECT_FALSE(manager.LoadRandomSinglePreset(nullptr)) << c.what;
    EXPECT_EQ(manager.LoadRandomPreset(), 0) << c.what;
    EXPECT_TRUE(owner.taken.empty()) << c.what;
    EXPECT_EQ(manager.GetCurrentPresetIndex(), 5) << c.what;
  }
}

TEST_F(RPresetChoiceTest, ARefusedPresetStillMovesTheIndexAndPostsNothing)
{
  Write(kThree);
  owner.accept = false;
  const int32_t posted = manager.presetChanged.GetPostedCount();
  // True means that a preset was found and handed over, not that the owner took it.
  EXPECT_TRUE(manager.LoadNextPreset(nullptr, 1));
  EXPECT_EQ(manager.GetCurrentPresetIndex(), 1);
  EXPECT_TRUE(manager.LoadRandomSinglePreset(nullptr));
  EXPECT_EQ(manager.LoadRandomPreset(), 0);
  EXPECT_EQ(manager.presetChanged.GetPostedCount(), posted);
}

TEST_F(RPresetChoiceTest, TheRandomSinglePresetIsOneDrawOfTheSharedGenerator)
{
  Write(kThree);
  const char* const order[] = {"A", "B", "C"};
  for (uint32_t seed : {1u, 77u, 123456u, 0xFFFFFFFFu})
  {
    RRandom::SetState(seed);
    uint32_t expected = seed;
    // Advance moves expected along as it draws, so the state check below proves exactly one draw.
    // Seed 1 draws 41, and 41 % 3 = 2 is C.
    const int32_t drawn = int32_t(Advance(expected) % 3);
    owner.taken.clear();
    EXPECT_TRUE(manager.LoadRandomSinglePreset(nullptr));
    EXPECT_EQ(owner.taken, std::vector<std::string>{order[drawn]}) << seed;
    EXPECT_EQ(manager.GetCurrentPresetIndex(), drawn) << seed;
    EXPECT_EQ(RRandom::GetState(), expected) << seed;
  }
  // One preset: every way lands on it.
  Write("<preset name=\"Only\"/>");
  owner.taken.clear();
  EXPECT_TRUE(manager.LoadNextPreset(nullptr, 1));
  EXPECT_TRUE(manager.LoadNextPreset(nullptr, -1));
  EXPECT_TRUE(manager.LoadRandomSinglePreset(nullptr));
  EXPECT_EQ(owner.taken, (std::vector<std::string>{"Only", "Only", "Only"}));
}

TEST(RPresetBlendTest, MixCountsFollowThePoolSize)
{
  struct Case
  {
    int32_t count;
    bool multi;
    int32_t mixed;
  };
  // Plain pools mix the largest n whose cube is below the count, up to 5: 27 gives 2, as 3 * 3 * 3
  // is not below 27, and 28 gives 3. Multi pools mix half the count, rounded down, up to 8: 15
  // gives 7.
  const Case cases[] = {{2, false, 1},   {8, false, 1},   {9, false, 2},    {27, false, 2},  {28, false, 3},
                        {64, false, 3},  {65, false, 4},  {125, false, 4},  {126, false, 5}, {100000, false, 5},
                        {2, true, 1},    {3, true, 1},    {4, true, 2},     {13, true, 6},   {15, true, 7},
                        {16, true, 8},   {17, true, 8},   {INT32_MAX, true, 8}};
  for (const Case& c : cases)
    EXPECT_EQ(RandomBlendMixCount(c.count, c.multi), c.mixed) << c.count << (c.multi ? " multi" : "");
}

// Presets named by pool and number, each with its pool as "src" and a child of its own.
std::string Pool(const std::string& pool, int32_t count, bool compressed = false)
{
  std::string text;
  for (int32_t i = 0; i < count; ++i)
  {
    const std::string name = pool + std::to_string(i);
    // The child's tag carries the number and its x the full name, so presets from one call share
    // no child tag, and a child found in a blend tells its origin.
    text += "<preset name=\"" + name + "\" src=\"" + pool + "\"><v" + std::to_string(i) + " x=\"" + name + "\"/></preset>";
  }
  if (!compressed)
    return text;
  RXmlItem tree;
  // The parser gets a single root t, which is cut off again after saving, so the result can be
  // placed in a folder like the plain text.
  Parse(tree, "<t>" + text + "</t>");
  CompressPresets(tree);
  const std::string saved = SaveText(tree, true);
  const size_t open = saved.find("<t>") + 3;
  return saved.substr(open, saved.rfind("</t>") - open);
}

TEST_F(RPresetChoiceTest, TheBlendDrawsOnlyFromItsPool)
{
  const std::string tails = "tails", heads = "heads";
  struct Case
  {
    const char* what;
    std::string body;
    std::string coin;  // "" when no coin decides
    // The pool's size, squared for a multi folder: 3 presets give 9 and 20 give 400. A pool of one
    // gives 0, as there is nothing to blend it with, and the presets outside do not fill it up.
    int32_t result;
    const char* pool;  // the "src" every blended preset has
  };
  // The coin matters when there is a top-level Randomizer folder: heads asks for the multi folder
  // and falls back to the normal one if there is none. With only the multi folder, or with
  // neither, no coin decides the pool.
  const Case cases[] = {
      {"the whole tree", "<Directory Name=\"A\"><Directory Name=\"B\">" + Pool("w", 4) + "</Directory>" + Pool("w", 2) +
                             "</Directory>" + Pool("w", 3),
       "", 9, "w"},
      {"only multi", "<Directory Name=\"Randomizer Multi\">" + Pool("m", 3) + "</Directory>" + Pool("x", 5), "", 9, "m"},
      {"both, tails", "<Directory Name=\"Randomizer\">" + Pool("n", 5) + "</Directory><Directory Name=\"Randomizer Multi\">" +
                          Pool("m", 20) + "</Directory>",
       tails, 5, "n"},
      {"both, heads", "<Directory Name=\"Randomizer\">" + Pool("n", 5) + "</Directory><Directory Name=\"Randomizer Multi\">" +
                          Pool("m", 20) + "</Directory>",
       heads, 400, "m"},
      {"normal, heads finds no multi", "<Directory Name=\"Randomizer\">" + Pool("n", 3) + "</Directory>" + Pool("x", 9), heads, 3, "n"},
      {"case of the folder name", "<DIRECTORY NAME=\"rANDOMIZER\">" + Pool("n", 2) + "</DIRECTORY>" + Pool("x", 4), tails, 2, "n"},
      {"a nested Randomizer is a plain folder",
       "<Directory Name=\"F\"><Directory Name=\"Randomizer\">" + Pool("w", 2) + "</Directory></Directory>" + Pool("w", 1), "", 3, "w"},
      {"sub-folders of the pool", "<Directory Name=\"Randomizer\"><Directory Name=\"S\">" + Pool("n", 2) + "</Directory></Directory>" +
                                      Pool("x", 4),
       tails, 2, "n"},
      {"compressed presets", Pool("c", 6, true), "", 6, "c"},
      {"one in the pool", "<Directory Name=\"Randomizer\">" + Pool("n", 1) + "</Directory>" + Pool("x", 4), tails, 0, ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    Write(c.body);
    const std::string before = ReadTextFile(File());
    for (int32_t round = 0; round < 8; ++round)
    {
      // Without a coin the seeds run 1, 7920, 15839 and so on. With one, the same seed serves all
      // eight rounds, and only the index differs.
      RRandom::SetState(c.coin.empty() ? uint32_t(round * 7919 + 1) : StateForCoin(c.coin == heads));
      // Runs from -1 to 6, so the index must stay put even where no preset stands.
      manager.SetCurrentPresetIndex(round - 1);
      owner.taken.clear();
      const int32_t posted = manager.presetChanged.GetPostedCount();
      ASSERT_EQ(manager.LoadRandomPreset(), c.result);
      EXPECT_EQ(manager.GetCurrentPresetIndex(), round - 1);
      if (c.result == 0)
      {
        EXPECT_TRUE(owner.taken.empty());
        EXPECT_EQ(manager.presetChanged.GetPostedCount(), posted);
        // Nothing was handed over, so last still holds an earlier blend and must not be examined.
        continue;
      }
      EXPECT_EQ(manager.presetChanged.GetPostedCount(), posted + 1);
      ASSERT_EQ(owner.taken.size(), 1u);
      EXPECT_EQ(owner.taken[0].substr(0, std::strlen(c.pool)), c.pool);
      const RXmlItem& blend = owner.last;
      EXPECT_EQ(Utf8(blend.GetAttribute("src", RString())), c.pool);
      EXPECT_FALSE(const_cast<RXmlItem&>(blend).HasAttribute("compressed"));
      RXmlItem* active = blend.FindSubItem(RString("ActivePreset"));
      ASSERT_NE(active, nullptr);
      EXPECT_EQ(Utf8(active->GetAttribute("Edit", RString())), "1");
      for (RXmlItem* part : blend.GetSubItems())
        if (part != active)
        {
          EXPECT_EQ(Utf8(part->GetAttribute("x", RString())).substr(0, std::strlen(c.pool)), c.pool);
        }
    }
    EXPECT_EQ(ReadTextFile(File()), before);
  }
}

TEST_F(RPresetChoiceTest, TwoPresetsAreBothBlendedWithEitherAsTheBase)
{
  Write(Pool("p", 2));
  // Each preset has one child without a namesake in the other: the base keeps its own and
  // gains the other's on heads, so a blend lacking one child shows the other was the base.
  std::set<std::string> lacking;
  for (uint32_t seed = 1; seed < 64; ++seed)
  {
    RRandom::SetState(seed);
    ASSERT_EQ(manager.LoadRandomPreset(), 2);
    const bool first = owner.last.FindSubItem(RString("v0")) != nullptr;
    const bool second = owner.last.FindSubItem(RString("v1")) != nullptr;
    EXPECT_TRUE(first || second) << seed;
    if (!first)
      lacking.insert("v0");
    if (!second)
      lacking.insert("v1");
  }
  // Both names turn up over the 63 seeds only if each preset has served as the base.
  EXPECT_EQ(lacking, (std::set<std::string>{"v0", "v1"}));
}

TEST(RPresetBlendTest, BlendsOnSeveralThreadsShareTheGeneratorSafely)
{
  // Each thread blends from a tree of its own, so the generator is what the blends share.
  RXmlItem trees[4];
  for (RXmlItem& tree : trees)
    Parse(tree, "<t>" + Pool("p", 30) + "</t>");
  std::vector<std::thread> threads;
  std::atomic<int32_t> results{0};
  // The name tree refers to the array element, not to a loop copy, so the captured reference stays
  // valid after its turn of the loop.
  for (RXmlItem& tree : trees)
    threads.emplace_back([&tree, &results] {
      for (int32_t i = 0; i < 50; ++i)
      {
        RXmlItem blend;
        results += BlendRandomPresets(tree, blend) == 30 ? 1 : 0;
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  // 4 threads * 50 blends, each of which has to return the pool size of 30.
  EXPECT_EQ(results.load(), 200);
}
}  // namespace
