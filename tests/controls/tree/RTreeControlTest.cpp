// The tree driven through the window server: clicks on captions, expand boxes and check boxes,
// double clicks, the wheel and the keys; rows, scrolling and pixels; XML, saved state and help.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/tree/RTreeControl.h"
#include "controls/tree/TreeTestSupport.h"

namespace {

using Driver = RWin32TestDriver;
constexpr int32_t Row = RTreeTestStyle::RowHeight;

// Root, A (A1..A3), B, C (C1..C5, C2 disabled), D; A and C closed unless a case opens them.
constexpr const char* Items =
    "<treecontrol itemchecks=\"1\" showroot=\"%d\">"
    "<item text=\"Root\">"
    "<item text=\"A\" open=\"0\"><item text=\"A1\"/><item text=\"A2\"/><item text=\"A3\"/></item>"
    "<item text=\"B\"/>"
    "<item text=\"C\" open=\"0\"><item text=\"C1\"/><item text=\"C2\" enabled=\"0\"/><item text=\"C3\"/>"
    "<item text=\"C4\"/><item text=\"C5\"/></item>"
    "<item text=\"D\" hascheckbox=\"0\"/>"
    "</item></treecontrol>";

struct Counter : REventTarget
{
  int32_t OnNotify(ROnNotifyParams*)
  {
    ++selections;
    return 0;
  }
  int32_t OnScrolled(ROnNotifyParams*)
  {
    ++scrolls;
    return 0;
  }
  int32_t OnItem(ROnItemParams<RTreeControlItem*>* params)
  {
    items.push_back(params->item->GetIdentifier());
    return 0;
  }
  int32_t selections = 0;
  int32_t scrolls = 0;
  std::vector<RString> items;
};

class RTreeWindow : public RTreeTest
{
protected:
  // A tree of five full rows and a partial one at window (10, 30).
  void Build(bool showRoot, int32_t height = 5 * Row + 4)
  {
    tree = Place(new RTreeControl(window.get(), "tree"), 10, 10, 180, height);
    char text[1024];
    std::snprintf(text, sizeof text, Items, showRoot ? 1 : 0);
    RXmlItem element;
    Parse(element, text);
    tree->LoadFromXml(element);
    tree->OnSelectionChanged.AddHandler(&counter, &Counter::OnNotify);
    tree->OnScrolled.AddHandler(&counter, &Counter::OnScrolled);
    tree->OnItemOpenChanged.AddHandler(&counter, &Counter::OnItem);
    tree->OnItemCheckChanged.AddHandler(&counter, &Counter::OnItem);
    Show();
    tree->SetFocus();
    Pump();
    Driver::SetVirtualClock(0);
  }
  RTreeControlItem* Find(const char* id)
  {
    std::vector<RTreeControlItem*> stack{tree->GetRoot()};
    while (!stack.empty())
    {
      RTreeControlItem* at = stack.back();
      stack.pop_back();
      if (at->GetIdentifier() == RString(id))
        return at;
      for (int32_t i = 0; i < at->GetChildCount(); ++i)
        stack.push_back(at->GetChild(i));
    }
    return nullptr;
  }
  std::string Selected() { return tree->GetSelected() ? Text(tree->GetSelected()->GetIdentifier()) : "-"; }
  std::string FirstVisible() { return Text(tree->GetFirstVisible()->GetIdentifier()); }
  // Identifiers of the rows from the first visible one, as far as they are shown.
  std::string Rows()
  {
    std::string rows;
    RTreeControlItem* at = tree->GetFirstVisible();
    for (int32_t i = 0; at && i <= tree->GetVisibleRowCount(); ++i, at = tree->GetNextRow(at))
    {
      if (!rows.empty())
        rows += ' ';
      rows += Text(at->GetIdentifier());
    }
    return rows;
  }
  int32_t RowY(int32_t row) { return tree->clientRect.y1 + row * Row + Row / 2; }
  // Column c's content starts at 16 + 14 (c - 1); its expand box column at 2 + 14 (c - 1).
  int32_t CaptionX(int32_t column) { return tree->clientRect.x1 + 16 + 14 * (column - 1) + 20; }
  int32_t CheckX(int32_t column) { return tree->clientRect.x1 + 16 + 14 * (column - 1) + 3; }
  int32_t BoxX(int32_t column) { return tree->clientRect.x1 + 7 + 14 * (column - 1); }
  void PressAt(int32_t x, int32_t y)
  {
    Driver::AdvanceClock(2000);
    ClickAt(tree, x, y);
  }
  void DoubleAt(int32_t x, int32_t y)
  {
    Driver::AdvanceClock(2000);
    ClickAt(tree, x, y);
    Driver::AdvanceClock(50);
    ClickAt(tree, x, y);
  }

  RTreeControl* tree = nullptr;
  Counter counter;
};

enum Act { Caption, Box, Check, Double, DoubleBox, Below, WheelUp, WheelDown, KeyTap };
struct Input
{
  Act act;
  int32_t row;     // visible row; the key code for KeyTap
  int32_t column;  // 1 top level
};
struct InputCase
{
  const char* name;
  bool showRoot;
  std::vector<Input> inputs;
  const char* selected;
  const char* rows;  // from the first visible row
  int32_t selections;
  const char* itemEvents;  // identifiers of open and check events in order
};

TEST_F(RTreeWindow, MouseWheelAndKeysMoveSelectionOpenAndCheck)
{
  const InputCase cases[] = {
      {"the first row is selected by default", false, {}, "A", "A B C D", 0, ""},
      {"a caption click selects", false, {{Caption, 1, 1}}, "B", "A B C D", 1, ""},
      {"a click below the last row changes nothing", false, {{Below, 0, 1}}, "A", "A B C D", 0, ""},
      {"the expand box opens without selecting", false, {{Box, 0, 1}}, "A", "A A1 A2 A3 B C", 0, "A"},
      {"open and close by the box", false, {{Box, 0, 1}, {Box, 0, 1}}, "A", "A B C D", 0, "AA"},
      {"a check click toggles without selecting", false, {{Check, 1, 1}}, "A", "A B C D", 0, "B"},
      {"a double click on a caption selects and opens", false, {{Double, 2, 1}}, "C", "C C1 C2 C3 C4 C5", 1, "C"},
      {"a double click on a box toggles twice", false, {{DoubleBox, 0, 1}}, "A", "A B C D", 0, "AA"},
      {"closing the parent of the selection selects it silently", false,
       {{Box, 0, 1}, {Caption, 2, 2}, {Box, 0, 1}}, "A", "A B C D", 1, "AA"},
      {"down and up", false, {{KeyTap, 40, 0}, {KeyTap, 40, 0}, {KeyTap, 38, 0}}, "B", "A B C D", 3, ""},
      {"up on the first row keeps the hidden root unselected", false, {{KeyTap, 38, 0}}, "A", "A B C D", 0, ""},
      {"up on the first row selects a shown root", true, {{Caption, 1, 1}, {KeyTap, 38, 0}}, "Root",
       "Root A B C D", 2, ""},
      {"enter opens the selection", false, {{KeyTap, 13, 0}}, "A", "A A1 A2 A3 B C", 0, "A"},
      {"space checks an item with a box", false, {{KeyTap, 32, 0}}, "A", "A B C D", 0, "A"},
      {"space opens when there is no box", false, {{Caption, 3, 1}, {KeyTap, 32, 0}}, "D", "A B C D", 1, ""},
      {"end selects the last row and shows the last page", false, {{KeyTap, 13, 0}, {KeyTap, 35, 0}}, "D", "A2 A3 B C D", 1, "A"},
      {"home goes back to the top", false, {{KeyTap, 13, 0}, {KeyTap, 35, 0}, {KeyTap, 36, 0}}, "A",
       "A A1 A2 A3 B C", 2, "A"},
      {"page down moves a page and scrolls", false, {{KeyTap, 13, 0}, {KeyTap, 34, 0}}, "C", "A1 A2 A3 B C D",
       1, "A"},
      {"page down on the last row posts again", false, {{KeyTap, 35, 0}, {KeyTap, 34, 0}}, "D", "A B C D", 2,
       ""},
      {"page up stops at the first row", false, {{KeyTap, 35, 0}, {KeyTap, 33, 0}}, "A", "A B C D", 2, ""},
      {"the wheel moves the selection when all rows fit", false, {{WheelDown, 0, 0}, {WheelDown, 0, 0}}, "C",
       "A B C D", 2, ""},
      {"an upward wheel never selects the hidden root", false, {{WheelUp, 0, 0}}, "A", "A B C D", 0, ""},
      {"the wheel scrolls when the bar is active", false, {{KeyTap, 13, 0}, {WheelDown, 0, 0}}, "A",
       "A1 A2 A3 B C D", 0, "A"},
      {"a disabled item keeps its check", false, {{Box, 2, 1}, {Check, 2, 2}}, "A", "C C1 C2 C3 C4 C5", 0, "C"},
  };
  for (const InputCase& c : cases)
  {
    Build(c.showRoot);
    for (const Input& in : c.inputs)
    {
      const int32_t column = c.showRoot ? in.column + 1 : in.column;
      switch (in.act)
      {
        case Caption: PressAt(CaptionX(column), RowY(in.row)); break;
        case Box: PressAt(BoxX(column), RowY(in.row)); break;
        case Check: PressAt(CheckX(column), RowY(in.row)); break;
        case Double: DoubleAt(CaptionX(column), RowY(in.row)); break;
        case DoubleBox: DoubleAt(BoxX(column), RowY(in.row)); break;
        case Below:
          tree->SetSize(180, 8 * Row);
          Pump();
          PressAt(CaptionX(1), RowY(6));
          tree->SetSize(180, 5 * Row + 4);
          Pump();
          break;
        case WheelUp: Wheel(tree, 120); break;
        case WheelDown: Wheel(tree, -120); break;
        case KeyTap: Tap(in.row); break;
      }
    }
    Pump();
    EXPECT_EQ(Selected(), c.selected) << c.name;
    EXPECT_EQ(Rows(), c.rows) << c.name;
    EXPECT_EQ(counter.selections, c.selections) << c.name;
    std::string events;
    for (const RString& id : counter.items)
      events += Text(id);
    EXPECT_EQ(events, c.itemEvents) << c.name;
    delete tree;
    counter.selections = counter.scrolls = 0;
    counter.items.clear();
    Pump();
  }
}

}  // namespace

namespace {

struct StateCase
{
  const char* name;
  bool showRoot;
  bool itemChecks;
  std::vector<const char*> open;
  std::vector<const char*> checked;
  const char* selected;
  const char* stored;
};

TEST_F(RTreeWindow, StateStoresOpenChecksAndPathsAndRestoresThem)
{
  const StateCase cases[] = {
      {"open parent with a checked child", true, true, {"Root", "A"}, {"A2"}, "A2",
       "<tree open=\"1\"><VScrollBar mmax=\"7\" mmin=\"0\" pagesize=\"5\" pos=\"0\"/>"
       "<selected><item id=\"A\"/><item id=\"A2\"/></selected><firstvisible/>"
       "<item id=\"A\" open=\"1\"><item check=\"1\" id=\"A2\"/></item></tree>"},
      {"checks off: a closed item stores nothing", true, false, {"Root"}, {"A2"}, "B",
       "<tree open=\"1\"><VScrollBar mmax=\"4\" mmin=\"0\" pagesize=\"5\" pos=\"0\"/>"
       "<selected><item id=\"B\"/></selected><firstvisible/></tree>"},
      {"a hidden root always stores open", false, true, {}, {"C3"}, "B",
       "<tree open=\"1\"><VScrollBar mmax=\"3\" mmin=\"0\" pagesize=\"4\" pos=\"0\"/>"
       "<selected><item id=\"B\"/></selected><firstvisible><item id=\"A\"/></firstvisible>"
       "<item id=\"C\"><item check=\"1\" id=\"C3\"/></item></tree>"},
  };
  for (const StateCase& c : cases)
  {
    Build(c.showRoot);
    tree->SetFlag(RTreeControl::ItemChecks, c.itemChecks);
    // Items from XML start open, leaves too: start from everything closed.
    tree->ResetItemStates(tree->GetRoot());
    for (const char* id : c.open)
      tree->ToggleItemOpen(Find(id));
    for (const char* id : c.checked)
      tree->ToggleItemCheck(Find(id));
    tree->SetSelected(Find(c.selected), false);
    tree->SetFirstVisible(tree->GetFirstRow());
    Pump();
    RXmlItem state;
    state.name = RString("tree");
    state.SetAttribute(RString("stale"), RString("x"));
    tree->StoreState(state);
    EXPECT_EQ(Xml(state), c.stored) << c.name;

    // Everything changed, then the state brings it back.
    for (RTreeControlItem* at = tree->GetFirstRow(); at; at = tree->GetNextRow(at))
      at->state |= 0x13;
    tree->SetSelected(Find("D"), false);
    counter.selections = 0;
    tree->LoadState(state);
    Pump();
    RXmlItem again;
    again.name = RString("tree");
    tree->StoreState(again);
    EXPECT_EQ(Xml(again), c.stored) << c.name;
    EXPECT_EQ(Selected(), c.selected) << c.name;
    EXPECT_EQ(counter.selections, 1) << c.name;
    delete tree;
    Pump();
  }
}

TEST_F(RTreeWindow, HostileStateOnlyClosesAndUnchecks)
{
  const char* states[] = {
      "<tree/>",
      "<tree open=\"7\" check=\"-5\"><selected><item id=\"nothing\"/><item id=\"A\"/></selected>"
      "<firstvisible><item/></firstvisible><item id=\"\" open=\"1\"/><item open=\"1\"/></tree>",
      "<tree><item id=\"a\" open=\"1\" check=\"99999999999\"><item id=\"missing\" open=\"1\"><item id=\"A1\" "
      "open=\"1\"/></item></item><selected><item id=\"b\"/><item id=\"zz\"/></selected></tree>",
  };
  const char* rows[] = {"A B C D", "A B C D", "A A1 A2 A3 B C"};
  const char* selected[] = {"A", "A", "B"};
  for (int32_t i = 0; i < 3; ++i)
  {
    Build(false);
    tree->ToggleItemOpen(Find("C"));
    tree->ToggleItemCheck(Find("C4"));
    RXmlItem state;
    Parse(state, states[i]);
    tree->LoadState(state);
    Pump();
    EXPECT_EQ(Rows(), rows[i]) << states[i];
    EXPECT_EQ(Selected(), selected[i]) << states[i];
    EXPECT_EQ(Find("C4")->state & 3, 0) << states[i];
    EXPECT_EQ(Find("A")->state & 3, i == 2 ? 3 : 0) << states[i];
    // The hidden root is never the selection, and the first row never lies in hidden rows.
    EXPECT_NE(tree->GetSelected(), tree->GetRoot()) << states[i];
    EXPECT_GE(tree->GetRowOfItem(tree->GetFirstVisible()), 0) << states[i];
    delete tree;
    Pump();
  }
}

TEST_F(RTreeWindow, ClosingAnItemBringsTheFirstRowOutOfItsChildren)
{
  Build(false);
  tree->ToggleItemOpen(Find("C"));
  tree->SetFirstVisible(Find("C3"));
  Pump();
  // The view fills back to a whole page.
  EXPECT_EQ(FirstVisible(), "C2");
  tree->ToggleItemOpen(Find("C"));
  Pump();
  EXPECT_EQ(Rows(), "A B C D");
  EXPECT_EQ(tree->GetScrollBar()->maximum, 3);
  // An item below a closed ancestor is opened into view, then the view fills back.
  tree->EnsureVisible(Find("C5"));
  Pump();
  EXPECT_EQ(Rows(), "C2 C3 C4 C5 D");
  EXPECT_EQ(tree->GetScrollBar()->position, 4);
}

// A saved first row inside a closed item, with rows of no height, rows taller than the view
// or a view shorter than a row: the closed item's own row is the first, for painting, clicks
// and the stored state.
TEST_F(RTreeWindow, AFirstRowSavedInsideAClosedItemBecomesTheItemsRow)
{
  struct Case
  {
    int32_t itemHeight;
    int32_t height;
  };
  for (const Case& c : {Case{0, 100}, Case{200, 100}, Case{18, 10}})
  {
    tree = Place(new RTreeControl(window.get(), "tree"), 10, 10, 180, c.height);
    char text[256];
    std::snprintf(text, sizeof text,
                  "<control itemheight=\"%d\"><item text=\"r\"><item text=\"a\"/><item text=\"b\"/></item></control>",
                  int(c.itemHeight));
    RXmlItem element;
    Parse(element, text);
    tree->LoadFromXml(element);
    Show();
    Pump();
    RXmlItem state;
    Parse(state, "<state><firstvisible><item id=\"a\"/></firstvisible></state>");
    tree->LoadState(state);
    Pump();
    const std::string name = "item height " + std::to_string(c.itemHeight) + ", view " + std::to_string(c.height);
    EXPECT_EQ(FirstVisible(), "r") << name;
    EXPECT_GE(tree->GetRowOfItem(tree->GetFirstVisible()), 0) << name;
    PressAt(CaptionX(1), tree->clientRect.y1 + 1);
    EXPECT_NE(Selected(), "a") << name;
    RXmlItem stored;
    stored.name = RString("tree");
    tree->StoreState(stored);
    EXPECT_EQ(Xml(stored).find("<firstvisible><item id=\"a\""), std::string::npos) << Xml(stored) << " " << name;
    delete tree;
    Pump();
  }
}

TEST_F(RTreeWindow, AHiddenRootWithoutChildrenHasNoRows)
{
  tree = Place(new RTreeControl(window.get(), "tree"), 10, 10, 180, 5 * Row + 4);
  tree->SetFlag(RTreeControl::ShowRoot, false);
  tree->CreateRoot();
  Show();
  EXPECT_EQ(tree->GetSelected(), nullptr);
  EXPECT_EQ(tree->GetFirstRow(), nullptr);
  EXPECT_EQ(tree->GetScrollBar()->minimum, 0);
  EXPECT_LE(tree->GetScrollBar()->maximum, 0);
  Tap(40);
  Tap(33);
  Wheel(tree, 120);
  EXPECT_EQ(tree->GetSelected(), nullptr);
}

TEST_F(RTreeWindow, XmlAttributesItemsAndHelp)
{
  tree = Place(new RTreeControl(window.get(), "tree"), 10, 10, 180, 5 * Row + 4);
  RXmlItem element;
  Parse(element,
        "<treecontrol showroot=\"0\" itemchecks=\"3\" itemheight=\"21\" minvisiblerows=\"abc\">"
        "<item><item text=\"x\" check=\"6\" hascheckbox=\"0\" enabled=\"0\" open=\"0\" selected=\"1\">"
        "<item text=\"y\" selected=\"1\"/></item><item text=\"z\" open=\"2\" enabled=\"-1\"/></item></treecontrol>");
  tree->LoadFromXml(element);
  EXPECT_FALSE(tree->HasFlag(RTreeControl::ShowRoot));
  EXPECT_TRUE(tree->HasFlag(RTreeControl::ItemChecks));
  EXPECT_TRUE(tree->HasFlag(RTreeControl::OwnsItems));
  EXPECT_EQ(tree->GetItemHeight(), 21);
  EXPECT_EQ(tree->GetMinimalVisibleRows(), 0);
  RTreeControlItem* x = tree->GetRoot()->GetChild(0);
  EXPECT_EQ(x->state, 0x02);
  EXPECT_EQ(tree->GetSelected(), x->GetChild(0));
  EXPECT_EQ(tree->GetRoot()->GetChild(1)->state, RTreeItemState::Initial);
  EXPECT_EQ(x->GetChild(0)->level, 2);
  EXPECT_EQ(tree->GetRoot()->state, RTreeItemState::Initial);

  // Without items: an empty root, and the element gains its empty "item".
  auto* bare = Place(new RTreeControl(window.get(), "bare"), 200, 10, 180, 5 * Row + 4);
  RXmlItem plain;
  Parse(plain, "<treecontrol/>");
  bare->LoadFromXml(plain);
  ASSERT_NE(bare->GetRoot(), nullptr);
  EXPECT_EQ(bare->GetRoot()->GetChildCount(), 0);
  EXPECT_NE(plain.FindSubItem(RString("item")), nullptr);

  RXmlItem help;
  tree->StoreHelpInfo(help);
  EXPECT_EQ(Text(help.GetAttribute(RString("controlname"), RString())), "Tree-control");
  int32_t lines = 0;
  for (RXmlItem* line : help.GetSubItems())
    lines += line->GetName() == RString("controlitem");
  EXPECT_EQ(lines, 5);
  EXPECT_EQ(Text(help.GetSubItem(help.GetSubItemCount() - 1)->GetText()),
            "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.");
}

TEST_F(RTreeWindow, RowsShowLinesBoxesChecksAndTheSelection)
{
  Build(true);
  tree->ToggleItemOpen(Find("A"));
  tree->ToggleItemCheck(Find("A1"));
  tree->SetSelected(Find("A1"), false);
  Pump();
  const int32_t left = tree->clientRect.x1;
  // On the middle line of a row, where the branches run.
  auto at = [&](int32_t x, int32_t row) { return Pixel(tree, left + x, tree->clientRect.y1 + row * Row + 8); };
  const uint32_t selection = Bgra(RTreeTestStyle::SelectionColor);
  const uint32_t line = Bgra(RTreeTestStyle::LineColor);
  const uint32_t box = Bgra(RTreeTestStyle::BoxColor);
  // Root in column 1: its box around 7, from 1 to 14; A in column 2: its box around 21, from
  // 15 to 28, its check box from 30. The minus bars run 2 pixels inside the boxes' edges.
  EXPECT_EQ(at(1, 0), box);
  EXPECT_EQ(at(14, 0), box);
  EXPECT_EQ(at(3, 0), Bgra(RTreeTestStyle::UncheckedColor));
  EXPECT_EQ(at(15, 1), box);
  EXPECT_EQ(at(28, 1), box);
  EXPECT_EQ(at(31, 1), Bgra(RTreeTestStyle::UncheckedColor));
  // A1 in column 3: the branch from its line at 35 to 40, the check box from 44, selected.
  EXPECT_EQ(at(35, 2), line);
  EXPECT_EQ(at(40, 2), line);
  EXPECT_EQ(at(45, 2), Bgra(RTreeTestStyle::CheckedColor));
  EXPECT_EQ(at(100, 2), selection);
  EXPECT_EQ(at(21, 2), line);  // B follows A: A's line runs on through A1's row
  EXPECT_EQ(at(7, 2), selection);  // the root has no next sibling
  EXPECT_NE(at(100, 1), selection);
  // The partial last row is drawn up to the client bottom.
  EXPECT_EQ(Pixel(tree, left + 21, tree->clientRect.y2), line);
  SaveWindowPicture(window->Handle(), "tree.png");

  // The link cursor over boxes that a click would toggle, up to one pixel right of a check box.
  struct CursorCase
  {
    int32_t row, x;
    RStdCursor kind;
  };
  const CursorCase cursors[] = {
      {1, 16, StdCursorLink},   // A's expand box column
      {2, 30, StdCursorArrow},  // the same column in the row of A1, which has no children
      {2, 44, StdCursorLink},   // A1's check box, first pixel
      {2, 55, StdCursorLink},   // one pixel right of it
      {2, 56, StdCursorArrow},
      {2, 100, StdCursorArrow},
  };
  for (const CursorCase& c : cursors)
  {
    RCursor* cursor = nullptr;
    EXPECT_EQ(tree->GetCursorAt(left + c.x, tree->clientRect.y1 + c.row * Row + 8, cursor), c.kind)
        << c.row << " " << c.x;
  }
}

}  // namespace
