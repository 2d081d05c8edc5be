// Bounded random tree states and descriptions: loading a state only opens, closes, checks and
// selects items of the tree, a hostile row height or row count keeps the sums of rows within
// bounds, and the tree still lays out, paints and stores its state.

#include <string>

#include "controls/tree/RTreeControl.h"
#include "controls/tree/TreeTestSupport.h"
#include "foundation/RException.h"
#include "support/SeededRandom.h"

namespace {

const char* const Items =
    "<treecontrol itemchecks=\"1\" showroot=\"0\">"
    "<item text=\"Root\">"
    "<item text=\"A\" open=\"0\"><item text=\"A1\"/><item text=\"A2\"/><item text=\"A3\"/></item>"
    "<item text=\"B\"/>"
    "<item text=\"C\" open=\"0\"><item text=\"C1\"/><item text=\"C2\" enabled=\"0\"/><item text=\"C3\"/></item>"
    "<item text=\"D\" hascheckbox=\"0\"/>"
    "</item></treecontrol>";

const char* const Ids[] = {"A", "A1", "A2", "A3", "B", "C", "C1", "C2", "C3", "D", "", "Root", "missing", "a"};
const char* const Numbers[] = {"0", "1", "2", "3", "-1", "7", "255", "2147483647", "-2147483648",
                               "99999999999", "", "x", "1e9"};

class RTreeStateFuzz : public RTreeTest
{
protected:
  // A random state element: items nested up to three deep, selections and first rows.
  void Fill(SeededRandom& random, RXmlItem& element, int32_t depth)
  {
    for (const char* name : {"open", "check", "id"})
      if (random.Below(2))
        element.SetAttribute(RString(name), RString(name[0] == 'i' ? Pick(random, Ids) : Pick(random, Numbers)));
    if (depth >= 3)
      return;
    const size_t children = random.Below(5);
    for (size_t i = 0; i < children; ++i)
    {
      auto* child = new RXmlItem;
      const size_t kind = random.Below(8);
      child->name = RString(kind < 5 ? "item" : kind == 5 ? "selected" : kind == 6 ? "firstvisible" : "VScrollBar");
      if (kind == 7)
        for (const char* name : {"mmin", "mmax", "pagesize", "pos"})
          child->SetAttribute(RString(name), RString(Pick(random, Numbers)));
      Fill(random, *child, depth + 1);
      element.AppendChild(child);
    }
  }
  template <size_t N>
  static const char* Pick(SeededRandom& random, const char* const (&list)[N])
  {
    return list[random.Below(N)];
  }
};

TEST_F(RTreeStateFuzz, RandomStatesLoadIntoAWorkingTree)
{
  const uint32_t fuzzSeed = FuzzSeed(20261227u);
  for (int32_t round = 0; round < 150; ++round)
  {
    SeededRandom random(RoundSeed(fuzzSeed, uint32_t(round)));
    auto* tree = Place(new RTreeControl(window.get(), "tree"), 10, 10, 180, 120);
    RXmlItem description;
    Parse(description, Items);
    // A hostile row height or row count now and then.
    if (random.Below(3) == 0)
      description.SetAttribute(RString("itemheight"), RString(Pick(random, Numbers)));
    if (random.Below(3) == 0)
      description.SetAttribute(RString("minvisiblerows"), RString(Pick(random, Numbers)));
    try
    {
      tree->LoadFromXml(description);
    }
    catch (const RException& e)
    {
      EXPECT_FALSE(e.GetMessage().IsEmpty()) << round;
    }
    EXPECT_GE(tree->GetItemHeight(), 0) << round;
    EXPECT_LE(tree->GetItemHeight(), RTreeMaxItemHeight) << round;
    window->ShowWindow();
    Pump();
    RXmlItem state;
    state.name = RString("tree");
    Fill(random, state, 0);
    try
    {
      tree->LoadState(state);
      window->RepaintNow();
      Pump();
    }
    catch (const RException& e)
    {
      EXPECT_FALSE(e.GetMessage().IsEmpty()) << round;
    }
    // The hidden root is never the selection; what is stored loads back to the same.
    EXPECT_NE(tree->GetSelected(), tree->GetRoot()) << round;
    RXmlItem stored;
    stored.name = RString("tree");
    tree->StoreState(stored);
    tree->LoadState(stored);
    RXmlItem again;
    again.name = RString("tree");
    tree->StoreState(again);
    EXPECT_EQ(Xml(again), Xml(stored)) << round;
    delete tree;
    Pump();
  }
}

}  // namespace
