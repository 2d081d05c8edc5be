// The menu bar driven through the window server: entries open their menus below them in
// menu mode, keys move between entries, menus report through the bar's menu event.

#include "../list/ListTestSupport.h"
#include "controls/menu/RMenuBar.h"

namespace {

// Drives a menu bar of three entries, File and Edit with menus and Help without one, by simulated
// clicks and keys, and checks what is highlighted, shown and reported. Every test calls Build
// first, since it makes the bar, connects the log to the bar's events and shows the window.
// Presses go through PressEntry, which finds an entry by its current rectangle, so they still hit
// when the layout changes. The log keeps plain pointers in order of arrival, and the tests compare
// them with the bar's entries and menus.
struct RMenuLog : REventTarget
{
  int32_t Menu(ROnMenuParams* p)
  {
    // The two lists grow together, so menus[i] and chosen[i] belong to the same event.
    menus.push_back(p->menu);
    chosen.push_back(p->chosen);
    return 0;
  }
  int32_t Entry(ROnNotifyParams* p)
  {
    entries.push_back(p->sender);
    return 0;
  }
  std::vector<RControl*> menus;
  std::vector<RObject*> chosen;
  std::vector<REventTarget*> entries;
};

class RMenuBarWindow : public RListWindowTest
{
protected:
  void Build()
  {
    Driver::SetVirtualClock(1000);
    bar = Place(new RMenuBar(window.get(), "bar"), 0, 20, 400, 24);
    for (const char* name : {"File", "Edit"})
    {
      // Stored in entry order: menus[0] belongs to File and menus[1] to Edit, which lets the tests
      // use one index for entry and menu.
      auto* menu = new RMenu(nullptr, RString::FromText(name));
      menu->AddItem(RString("First"), 1);
      menu->AddItem(RString("Second"), 2);
      menus.push_back(menu);
      bar->AddItem(RSharedContentData(RString::FromText(name), 0), menu);
    }
    // Help becomes entry 2. The handler sits on this entry alone, so log.entries stays empty when
    // File or Edit is pressed.
    bar->AddItem(RSharedContentData(RString("Help"), 0), nullptr)->OnNotify.AddHandler(&log, &RMenuLog::Entry);
    bar->OnMenu.AddHandler(&log, &RMenuLog::Menu);
    Show();
    window->UpdatePlacement();
    Pump();
  }
  int32_t EntryX(int32_t i)
  {
    const RRectangle r = bar->GetItemRect(i);
    return (r.x1 + r.x2) / 2;
  }
  void PressEntry(int32_t i)
  {
    // A whole second passes before each press, longer than the usual double-click interval, so two
    // presses on one entry count as separate clicks.
    Driver::AdvanceClock(1000);
    ClickAt(bar, EntryX(i), 12);
  }

  RMenuBar* bar = nullptr;
  std::vector<RMenu*> menus;
  RMenuLog log;
};

TEST_F(RMenuBarWindow, PressesAndKeysOpenTheEntriesMenusBelowThem)
{
  Build();
  ASSERT_EQ(bar->GetItemCount(), 3);
  ASSERT_GT(bar->GetEntry(0)->width, 0);
  // The rows are one continuous session: each starts from the state the row before left. File is
  // still open after the fourth row, which is why pressing it again closes it, so rows cannot be
  // moved or dropped singly.
  const struct
  {
    const char* name;
    bool press;
    int32_t at;  // entry pressed, or key typed into the open menu
    int32_t current;
    bool fileShown, editShown, menuMode;
  } steps[] = {
      {"PressFile", true, 0, 0, true, false, true},
      {"RightMovesToEdit", false, VK_RIGHT, 1, false, true, true},
      {"LeftBack", false, VK_LEFT, 0, true, false, true},
      {"LeftOnTheFirstStays", false, VK_LEFT, 0, true, false, true},
      {"PressFileAgainCloses", true, 0, 0, false, false, false},
      {"PressEditOpens", true, 1, 1, false, true, true},
      {"EscapeKeepsTheHighlight", false, VK_ESCAPE, 1, false, false, false},
  };
  for (const auto& s : steps)
  {
    SCOPED_TRACE(s.name);
    if (s.press)
      PressEntry(s.at);
    else
      Stroke(s.at);
    EXPECT_EQ(bar->GetCurrent(), s.current);
    EXPECT_EQ(menus[0]->visible, s.fileShown);
    EXPECT_EQ(menus[1]->visible, s.editShown);
    EXPECT_EQ(bar->IsInMenuMode(), s.menuMode);
  }
  EXPECT_TRUE(window->active);
  // The bar's own keys: Right on the last entry stays there.
  bar->SetFocus();
  // Edit, entry 1, is still highlighted from the last step. The first Right reaches 2 and the
  // second finds no further entry; the highlight does not wrap to 0.
  for (int32_t expected : {2, 2})
  {
    Stroke(VK_RIGHT);
    EXPECT_EQ(bar->GetCurrent(), expected);
  }
  EXPECT_FALSE(bar->IsInMenuMode());
  // A menu opens below its entry.
  PressEntry(1);
  ASSERT_TRUE(menus[1]->visible);
  EXPECT_EQ(menus[1]->x, WindowX + bar->windowX + bar->GetItemRect(1).x1);
  // The first row under the bar: one that starts at row 20 and is 24 high ends at row 43, so its
  // menus start at 44.
  EXPECT_EQ(menus[1]->y, WindowY + bar->windowY + bar->height);
  // Choosing reports the menu and the item and clears the highlight.
  Stroke(VK_DOWN);
  Stroke(VK_RETURN);
  // The count of one also shows that the opening, switching and cancelling above sent no menu
  // event.
  ASSERT_EQ(log.menus.size(), 1u);
  EXPECT_EQ(log.menus[0], menus[1]);
  // One Down leads to item 1 because the menu opens with item 0 already current.
  EXPECT_EQ(log.chosen[0], menus[1]->GetItem(1));
  EXPECT_EQ(bar->GetCurrent(), -1);
  EXPECT_FALSE(menus[1]->visible);
  EXPECT_FALSE(bar->IsInMenuMode());
}

TEST_F(RMenuBarWindow, AnEntryWithoutMenuReportsItselfAndLeavesMenuMode)
{
  Build();
  PressEntry(0);
  ASSERT_TRUE(bar->IsInMenuMode());
  PressEntry(2);
  EXPECT_FALSE(bar->IsInMenuMode());
  EXPECT_FALSE(menus[0]->visible);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0], bar->GetEntry(2));
  // The menu event comes for an entry without a menu too, with a null menu and the entry itself as
  // the choice.
  ASSERT_EQ(log.menus.size(), 1u);
  EXPECT_EQ(log.menus[0], nullptr);
  EXPECT_EQ(log.chosen[0], bar->GetEntry(2));
}

TEST_F(RMenuBarWindow, OverlapGeometryAndTheCurrentEntryPaintedLast)
{
  Build();
  const struct
  {
    const char* name;
    int32_t overlap;
  } cases[] = {{"Overlapping", 3}, {"Gaps", -4}, {"None", 0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    listStyle->overlap = c.overlap;
    int32_t w = 0;
    int32_t h = bar->clientRect.y2 - bar->clientRect.y1 + 1;
    bar->GetContentSize(w, h);
    int32_t sum = 0;
    for (int32_t i = 0; i < 3; ++i)
      sum += 12 + bar->GetEntry(i)->width;
    // Three entries meet at two seams, so the overlap counts twice: 3 makes the content 6 pixels
    // narrower, -4 makes it 8 wider.
    EXPECT_EQ(w, sum - 2 * c.overlap);
    // If entry 0 ends at column 49, entry 1 starts at 47 with an overlap of 3 and at 54 with -4.
    EXPECT_EQ(bar->GetItemRect(1).x1, bar->GetItemRect(0).x2 + 1 - c.overlap);
  }
  // The loop ended with an overlap of 0, which leaves no shared columns to look at.
  listStyle->overlap = 3;
  Move(bar, EntryX(1), 12);
  ASSERT_EQ(bar->GetCurrent(), 1);
  bar->Invalidate();
  Pump();
  // The overlapped columns belong to the current entry.
  const int32_t shared = bar->GetItemRect(1).x1;
  EXPECT_EQ(Pixel(bar, shared, 2), Bgra(RListTestStyle::EntryColor(true)));
  // This column is shared with entry 2, as the one before was with entry 0, so the current entry
  // must be painted after both neighbours, not just in index order.
  EXPECT_EQ(Pixel(bar, bar->GetItemRect(1).x2, 2), Bgra(RListTestStyle::EntryColor(true)));
  SaveWindowPicture(window->Handle(), "menubar.png");
  RCursor* cursor = nullptr;
  EXPECT_EQ(bar->GetCursorAt(EntryX(0), 12, cursor), StdCursorLink);
}

TEST_F(RMenuBarWindow, AMenuDestroyedElsewhereIsNoLongerOpened)
{
  Build();
  // The entry must drop its pointer when the menu dies. A press then takes the same path as for
  // Help.
  delete menus[0];
  EXPECT_EQ(bar->GetEntry(0)->menu, nullptr);
  PressEntry(0);
  EXPECT_EQ(bar->GetCurrent(), -1);
  EXPECT_FALSE(bar->IsInMenuMode());
  EXPECT_FALSE(menus[1]->visible);
  ASSERT_EQ(log.menus.size(), 1u);
  EXPECT_EQ(log.menus[0], nullptr);
  EXPECT_EQ(log.chosen[0], bar->GetEntry(0));
}

TEST_F(RMenuBarWindow, XmlEntriesWithMenus)
{
  RXmlItem element;
  element.name = RString("menubar");
  RXmlItem* file = AddElement(element, "item", {{"text", "File"}});
  AddElement(*file, "item", {{"text", "Quit"}, {"id", "5"}});
  AddElement(element, "item", {{"text", "About"}});
  // From here the fixture's bar is this second one; the bar from Build remains in the window.
  bar = new RMenuBar(window.get(), "xmlbar");
  bar->LoadFromXml(element);
  ASSERT_EQ(bar->GetItemCount(), 2);
  ASSERT_NE(bar->GetEntry(0)->menu, nullptr);
  // The nested item element is what gives File a menu; About has no children and keeps a null one.
  EXPECT_EQ(bar->GetEntry(0)->menu->GetItem(0)->identifier, 5);
  EXPECT_EQ(bar->GetEntry(1)->menu, nullptr);
  EXPECT_EQ(bar->GetEntry(0)->content.GetText(), RString("File"));
}

}  // namespace
