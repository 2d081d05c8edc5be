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
      rows += (rows.empty() ? "" : " ") + Text(at->GetIdentifier());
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
