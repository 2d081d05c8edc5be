// Controls whose rectangles reach the edges of int32: each kind, given items and the largest
// item sizes its description allows, is sized as large as int32 allows, laid out, measured,
// painted and asked for its item rectangles. The sanitizer build halts on any signed overflow.

#include <climits>
#include <functional>

#include "controls/RControlsTestSupport.h"
#include "controls/button/RCheckBox.h"
#include "controls/button/RColorButton.h"
#include "controls/edit/REdit.h"
#include "controls/list/RListBox.h"
#include "controls/menu/RMenuBar.h"
#include "controls/panel/RSplitter.h"
#include "controls/scroll/RScrollBar.h"
#include "controls/scroll/RScroller.h"
#include "controls/tab/RTabSet.h"
#include "controls/tree/RTreeControl.h"
#include "controls/value/RKnob.h"
#include "values/RValueNumber.h"

namespace
{

struct EdgeControl
{
  const char* name;
  // Returns a new control under the given parent; the test deletes it after each cell.
  std::function<RControl*(RControl* parent)> make;
  const char* xml;  // read by the control when not empty
};

RSharedContentData Text(const char* text)
{
  return RSharedContentData(RString::FromText(text), 0);
}

// 2147483647 is INT32_MAX. With items that high or wide, the second one already begins at the
// limit and ends at 4294967294, so a sum of item sizes in plain int32 would overflow. An entry
// without XML has an empty text and not null, because the test reads its first character.
const EdgeControl controls[] = {
  {"list box", [](RControl* p) { return new RListBox(p, "list"); },
   "<listbox itemheight=\"2147483647\" columncount=\"3\" columnwidth=\"2147483647\" itemchecks=\"1\">"
   "<item text=\"a\"/><item text=\"b\"/><item text=\"c\"/><item text=\"d\"/></listbox>"},
  {"list box of measured rows", [](RControl* p) { return new RListBox(p, "list"); },
   "<listbox itemchecks=\"1\"><item text=\"a\"/><item text=\"b\"/><item text=\"c\"/></listbox>"},
  {"tree", [](RControl* p) { return new RTreeControl(p, "tree"); },
   "<treecontrol itemchecks=\"1\" showroot=\"1\" itemheight=\"2147483647\"><item text=\"Root\">"
   "<item text=\"A\"><item text=\"A1\"><item text=\"A2\"/></item></item><item text=\"B\"/></item></treecontrol>"},
  {"tab set",
   [](RControl* p) {
     auto* tabs = new RTabSet(p, "tabs", false);
     // Two tabs of this width add up to 4294967294, twice what int32 holds.
     tabs->AddTab(Text("One"), nullptr, INT32_MAX);
     tabs->AddTab(Text("Two"), nullptr, INT32_MAX);
     return tabs;
   },
   ""},
  {"fitted tab set",
   [](RControl* p) {
     auto* tabs = new RTabSet(p, "tabs", true);
     tabs->AddTab(Text("One"), nullptr, 0);
     return tabs;
   },
   ""},
  {"menu bar",
   [](RControl* p) {
     auto* bar = new RMenuBar(p, "bar");
     bar->AddItem(Text("File"), nullptr);
     bar->AddItem(Text("Edit"), nullptr);
     return bar;
   },
   ""},
  {"splitter", [](RControl* p) { return new RSplitter(p, "splitter", true); },
   "<splitter columns=\"3\" rows=\"2\"/>"},
  {"edit", [](RControl* p) { return new REdit(p, "edit", RString("some text"), true); }, ""},
  {"multiline edit",
   [](RControl* p) { return new RMultiLineEdit(p, "edit", RString("one\ntwo\nthree"), false); }, ""},
  {"check box", [](RControl* p) { return new RCheckBox(p, "box", Text("Check")); }, ""},
  {"colour button", [](RControl* p) { return new RColorButton(p, "colour", RBinding<RColor>(RColor(1, 2, 3))); },
   ""},
  {"scroller", [](RControl* p) { return new RScroller(p, "scroller", 3, ControlTypePanel); }, ""},
  {"knob", [](RControl* p) { return new RKnob(p, "knob", new RValueInt(RBinding<int>(3), 0, 10), true); }, ""},
  {"scroll bar", [](RControl* p) { return new RScrollBar(p, "bar", 1, 0, INT32_MAX, 5, INT32_MAX, 1); }, ""},
};

// Adds nothing to the shared fixture; it gives these tests their own suite name.
class RControlsAtTheEdges : public RControlsTest
{
};

TEST_F(RControlsAtTheEdges, EveryKindSizedToTheEdgeLaysOutAndPaints)
{
  Show();
  // The first two cover the window, so that the control paints.
  const RRectangle cells[] = {{0, 0, INT32_MAX, INT32_MAX},
                              {-(1 << 30), -(1 << 30), INT32_MAX, INT32_MAX},
                              {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                              {INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX},
                              {INT32_MIN, INT32_MIN, INT32_MIN + 1, INT32_MIN + 1}};
  // Each kind is built afresh for each cell, 14 kinds in 5 cells, so no layout is carried over
  // from one rectangle to the next.
  for (const EdgeControl& kind : controls)
    for (const RRectangle& cell : cells)
    {
      SCOPED_TRACE(testing::Message() << kind.name << " in " << cell.x1 << ".." << cell.x2);
      RControl* control = kind.make(window.get());
      if (*kind.xml)
      {
        RXmlItem element;
        Parse(element, kind.xml);
        control->LoadFromXml(element);
      }
      // Set after the XML, because loading can write the ratios itself, so each control is placed
      // with the same ones.
      control->layoutRatioX = control->layoutRatioY = 1;
      // The difference x2 - x1 of the third cell is 4294967295, too large for int32, so the size
      // has to be limited while placing.
      control->PlaceInCell(cell);
      control->UpdatePlacement();
      control->UpdateMinimalSizes();
      // Paints at once with the extreme placement; Pump then handles whatever messages are still
      // waiting.
      window->RepaintNow();
      Pump();
      // Four rounds reach all four items of the first list box and go one past the end of the list
      // with three.
      for (int32_t i = 0; i < 4; ++i)
      {
        if (auto* list = dynamic_cast<RListBox*>(control))
        {
          list->GetCheckBoxRect(i);
          // The results are dropped on purpose: the calls only have to finish without an overflow
          // at opposite corners of the range.
          list->GetItemAt(INT32_MAX, INT32_MIN);
        }
        if (auto* tabs = dynamic_cast<RTabSet*>(control))
          tabs->GetTabAt(INT32_MAX, INT32_MAX);
      }
      // A width that wrapped around would come out negative.
      EXPECT_GE(control->width, 0);
      // Removed before the next one is made, so only one control of extreme size is ever in the
      // window.
      delete control;
    }
}

}  // namespace
