// The list box driven through the window server: keys, clicks with Ctrl and Shift, check
// boxes, drag reordering and the wheel, with the current item, selection, order, events and
// pixels checked.

#include "ListTestSupport.h"
#include "controls/list/RListBox.h"

namespace {

using RList1 = RStringListBox;

// Each handler uses the comma operator to record its event and then return 0. The counters run on
// through a whole test, so a test compares with an earlier value or sets them back.
struct REventCounts : REventTarget
{
  int32_t Selection(ROnNotifyParams*) { return ++selection, 0; }
  int32_t Moved(ROnNotifyParams*) { return ++moved, 0; }
  int32_t Finished(ROnNotifyParams*) { return ++finished, 0; }
  int32_t Scrolled(ROnNotifyParams*) { return ++scrolled, 0; }
  int32_t Activated(ROnNotifyParams*) { return ++activated, 0; }
  // Adds one entry per changed item, not per click, so a click that changes two items adds two.
  int32_t Checked(ROnItemParams<RStringListBoxItem*>* p) { return checked.push_back(p->item->text), 0; }
  int32_t selection = 0, moved = 0, finished = 0, scrolled = 0, activated = 0;
  std::vector<RString> checked;
};

class RListBoxInput : public RListWindowTest
{
protected:
  // Makes a list 100 pixels high with rows of 20. The handlers are added after the items, so
  // filling the list isn't counted. OnItemActivated is left out; the test that needs it adds it.
  void Build(int32_t count, uint8_t flags)
  {
    list = Place(new RList1(window.get(), "list"), 10, 30, 200, 100);
    list->SetFlag(flags, true);
    list->SetItemHeight(20);
    for (int32_t i = 0; i < count; ++i)
      list->AddItem(new RStringListBoxItem(RString::FromText(("Item " + std::to_string(i)).c_str())));
    list->OnSelectionChanged.AddHandler(&events, &REventCounts::Selection);
    list->OnItemsMoved.AddHandler(&events, &REventCounts::Moved);
    list->OnItemsMoveFinished.AddHandler(&events, &REventCounts::Finished);
    list->OnScrolled.AddHandler(&events, &REventCounts::Scrolled);
    list->OnItemCheckChanged.AddHandler(&events, &REventCounts::Checked);
    Show();
    // Keys go to the control with the focus, so Stroke needs this.
    list->SetFocus();
    Pump();
  }
  // Middle of a row's text, in the list's coordinates.
  int32_t RowY(int32_t row) { return list->clientRect.y1 + row * 20 + 10; }
  // Cuts the five characters of "Item " from each text and joins the rest, so the result shows
  // where the items came from: after the first moves behind the second it begins "1,0".
  std::string Order()
  {
    std::string s;
    for (int32_t i = 0; i < list->GetItemCount(); ++i)
      s += Narrow(list->GetItem(i)->text).substr(5) + (i + 1 < list->GetItemCount() ? "," : "");
    return s;
  }
  // Lists row positions and not item names, unlike Order.
  std::string Selected()
  {
    std::string s;
    for (int32_t i = 0; i < list->GetItemCount(); ++i)
      if (list->IsItemSelected(i))
      {
        if (!s.empty())
          s += ',';
        s += std::to_string(i);
      }
    return s;
  }

  RList1* list = nullptr;
  REventCounts events;
};

TEST_F(RListBoxInput, KeysMoveTheCurrentItemAndIgnoreTargetsOutsideTheList)
{
  Build(10, 0);
  ASSERT_EQ(list->GetFullyVisibleCount(), 5);
  // The steps build on each other, and the last column is a running total, so an unchanged total
  // means that the key raised no event. End shows rows 5 to 9 of the ten. Page Down from row 0
  // goes to 5 and scrolls by one to show it; the next would aim at row 10 and is dropped, not cut
  // to 9.
  const struct
  {
    const char* name;
    int32_t key;
    int32_t current;
    int32_t first;
    int32_t selections;
  } steps[] = {
      {"Down", VK_DOWN, 1, 0, 1},          {"UpOnTheFirst", VK_UP, 0, 0, 2},     {"UpIgnored", VK_UP, 0, 0, 2},
      {"EndScrolls", VK_END, 9, 5, 3},     {"Home", VK_HOME, 0, 0, 4},           {"PageDown", VK_NEXT, 5, 1, 5},
      {"PageDownPastTheEnd", VK_NEXT, 5, 1, 5}, {"PageUp", VK_PRIOR, 0, 0, 6}, {"LeftOneColumn", VK_LEFT, 0, 0, 6},
  };
  for (const auto& s : steps)
  {
    SCOPED_TRACE(s.name);
    Stroke(s.key);
    EXPECT_EQ(list->GetCurrent(), s.current);
    EXPECT_EQ(list->GetFirstVisible(), s.first);
    EXPECT_EQ(events.selection, s.selections);
  }
  // Enter activates the current item of a single-selection list without checks.
  list->OnItemActivated.AddHandler(&events, &REventCounts::Activated);
  Stroke(VK_RETURN);
  EXPECT_EQ(events.activated, 1);
}

TEST_F(RListBoxInput, CtrlAndShiftClicksFollowTheSelectionRules)
{
  Build(8, RList1::MultiSelect);
  EXPECT_EQ(Selected(), "0");  // the refresh selects the current item
  // Each step starts from the result of the one before. Ctrl on row 4 sets the anchor there;
  // Ctrl+Shift on row 2 then adds 2 to 4 and keeps 0, while Shift on row 3 leaves just 3 and 4.
  // Neither Shift click moves the anchor, nor does switching row 3 off.
  const struct
  {
    const char* name;
    int32_t row;
    bool ctrl, shift;
    const char* selected;
    int32_t current, anchor;
  } steps[] = {
      {"Plain", 0, false, false, "0", 0, 0},
      {"CtrlAdds", 4, true, false, "0,4", 4, 4},
      {"CtrlShiftKeepsTheOthers", 2, true, true, "0,2,3,4", 2, 4},
      {"ShiftClearsTheRest", 3, false, true, "3,4", 3, 4},
      {"PlainOnTheCurrentKeepsAll", 3, false, false, "3,4", 3, 4},
      {"CtrlTogglesOffKeepingTheAnchor", 3, true, false, "4", 3, 4},
      {"PlainOnAnotherLeavesOnlyIt", 1, false, false, "1", 1, 1},
  };
  // Taken after Build, since showing the list may already have raised events. Each click must
  // raise the count, even one that leaves the selection as it was.
  int32_t notifications = events.selection;
  for (const auto& s : steps)
  {
    SCOPED_TRACE(s.name);
    ClickWith(list, 20, RowY(s.row), s.ctrl, s.shift);
    EXPECT_EQ(Selected(), s.selected);
    EXPECT_EQ(list->GetCurrent(), s.current);
    EXPECT_EQ(list->GetAnchor(), s.anchor);
    EXPECT_GT(events.selection, notifications);
    notifications = events.selection;
  }
  Stroke('A', true);
  EXPECT_EQ(Selected(), "0,1,2,3,4,5,6,7");
  // With multiple selection, Enter toggles the current item: row 1 is current from the last click
  // and drops out of the full selection.
  Stroke(VK_RETURN);
  EXPECT_EQ(Selected(), "0,2,3,4,5,6,7");
}

TEST_F(RListBoxInput, CheckBoxesToggleOnPressWithoutMovingTheCurrentItem)
{
  Build(6, RList1::ItemChecks | RList1::MultiSelect);
  // Two pixels behind the margin is inside the box; x 60 in the table lies on the row's text.
  const int32_t boxX = list->clientRect.x1 + list->checkMargin + 2;
  const struct
  {
    const char* name;
    int32_t x, row;
    bool ctrl;
    std::vector<int32_t> checks;
  } steps[] = {
      {"BoxOfRow3", boxX, 3, false, {0, 0, 0, 1, 0, 0}},
      {"TextOfRow1Selects", 60, 1, false, {0, 0, 0, 1, 0, 0}},
      {"CtrlSelectRow2", 60, 2, true, {0, 0, 0, 1, 0, 0}},
      {"BoxOfASelectedRowChecksAllSelected", boxX, 2, false, {0, 1, 1, 1, 0, 0}},
      {"AgainUnchecksThem", boxX, 1, false, {0, 0, 0, 1, 0, 0}},
  };
  for (const auto& s : steps)
  {
    SCOPED_TRACE(s.name);
    // A press on a box must leave the current item alone, so it is read again before every step.
    const int32_t before = list->GetCurrent();
    ClickWith(list, s.x, RowY(s.row), s.ctrl, false);
    for (int32_t i = 0; i < 6; ++i)
      EXPECT_EQ(list->GetItemCheck(i), s.checks[size_t(i)]) << i;
    if (s.x == boxX)
    {
      EXPECT_EQ(list->GetCurrent(), before);
    }
  }
  // One item changed in the first step and two in each of the last two, which makes 5.
  EXPECT_EQ(events.checked.size(), 5u);
  // The style paints the boxes as the states are.
  EXPECT_EQ(Pixel(list, boxX, RowY(3)), Bgra(RListTestStyle::CheckedColor()));
  EXPECT_EQ(Pixel(list, boxX, RowY(1)), Bgra(RListTestStyle::UncheckedColor()));
  RCursor* cursor = nullptr;
  EXPECT_EQ(list->GetCursorAt(boxX, RowY(0), cursor), StdCursorLink);
}

TEST_F(RListBoxInput, DraggingReordersTheCurrentOrTheSelectedItems)
{
  // Where rows are selected first, the last click is on the row the drag starts from: a plain
  // press on the current row keeps the selection, on another it would drop it. The current row
  // ends at the drop row and not with the pressed item: in the second case item 1 lands on row 3,
  // but row 4 is current.
  const struct
  {
    const char* name;
    uint8_t flags;
    std::vector<int32_t> clicks;  // the first plain, the others with Ctrl
    int32_t from, to;
    const char* order;
    int32_t current;
  } cases[] = {
      {"SingleItemTwoToFive", 0, {}, 2, 5, "0,1,3,4,5,2", 5},
      {"SelectedPileUpAtTheEnd", RList1::MultiSelect, {3, 4, 1}, 1, 4, "0,2,5,1,3,4", 4},
      {"SelectedUpToTheTop", RList1::MultiSelect, {2, 4}, 4, 0, "2,4,0,1,3,5", 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    window->DeleteChildren(0);
    // The counters belong to the fixture and outlive each list, so they start again for every
    // case.
    events.selection = events.moved = events.finished = 0;
    Build(6, uint8_t(c.flags | RList1::ItemMovable));
    for (size_t k = 0; k < c.clicks.size(); ++k)
      ClickWith(list, 60, RowY(c.clicks[k]), k > 0, false);
    // Without this step the press could join the last click into a double click.
    Driver::AdvanceClock(1000);
    Press(list, 60, RowY(c.from));
    Move(list, 60, RowY((c.from + c.to) / 2));
    Move(list, 60, RowY(c.to));
    Release(list, 60, RowY(c.to));
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(list->GetCurrent(), c.current);
    // A drag may report several moves on its way, but its end exactly once.
    EXPECT_GE(events.moved, 1);
    EXPECT_EQ(events.finished, 1);
  }
}

TEST_F(RListBoxInput, TheWheelScrollsThroughTheBarOrMovesTheCurrentItem)
{
  Build(20, 0);
  // A negative delta turns the wheel towards the user, and 120 is one notch. Twenty rows need 400
  // pixels in a view of 100, so there is room to scroll, and the current item stays.
  Wheel(list, 60, RowY(1), -120);
  EXPECT_GT(list->GetFirstVisible(), 0);
  EXPECT_EQ(list->GetCurrent(), 0);
  EXPECT_GE(events.scrolled, 1);
  // Without the bar the wheel steps the current item.
  list->GetScrollBar()->SetVisible(false);
  list->UpdatePlacement();
  // Two notches move the current item from 0 to 2.
  Wheel(list, 60, RowY(1), -240);
  EXPECT_EQ(list->GetCurrent(), 2);
  list->SetFlag(RList1::SelectOnMove, true);
  Wheel(list, 60, RowY(1), -120);
  // With SelectOnMove set, the wheel no longer steps the current item.
  EXPECT_EQ(list->GetCurrent(), 2);
}

TEST_F(RListBoxInput, TheCurrentRowIsPaintedSelectedAndAWindowPictureIsWritten)
{
  Build(12, 0);
  Stroke(VK_DOWN);
  Stroke(VK_DOWN);
  // The current item of this list is also selected, and the selected colour wins in the style. Row
  // 0 has lost both states by now.
  EXPECT_EQ(Pixel(list, 60, RowY(2)), Bgra(RListTestStyle::SelectedColor()));
  EXPECT_EQ(Pixel(list, 150, RowY(0)), Bgra(RListTestStyle::RowColor()));
  SaveWindowPicture(window->Handle(), "listbox.png");
}

}  // namespace
