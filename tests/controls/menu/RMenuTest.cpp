// Popup menus driven through the window server: keys, submenu chains, choosing on release,
// cancelling by Escape and by activating another window, column wrapping, escaped titles,
// XML and the value controls' step menu.

#include "../list/ListTestSupport.h"
#include "controls/menu/RMenu.h"
#include "controls/value/RValueButton.h"
#include "foundation/RStringList.h"
#include "platform/win32/RWin32Presenter.h"
#include "values/RValueList.h"
#include "windowing/control/RMeasuringDrawer.h"

namespace {

// Drives popup menus by simulated keys, pointer moves and clicks, and checks which menus are
// shown, what is current and what was chosen. BuildChain makes a root with two nested submenus and
// Open shows it without blocking, after the test has shown the owner window. Items made by Add
// report their identifiers to one log, so a choice can be checked there and through the root's
// GetChosenId. TearDown deletes root, so a test that needs another menu either stores it in root
// or keeps it on the stack.
struct RChoiceLog : REventTarget
{
  int32_t Chosen(ROnNotifyParams* p)
  {
    // The cast holds because Add connects this handler to menu items only.
    items.push_back(static_cast<RMenuItem*>(p->sender)->identifier);
    return 0;
  }
  std::vector<int32_t> items;
};

class RMenuWindow : public RListWindowTest
{
protected:
  // A root menu with items 1..4, item 3 disabled, a separator after item 2 and item 4
  // opening a submenu 41..42 whose item 42 opens 421..422.
  void BuildChain()
  {
    root = new RMenu(window.get(), "root");
    Add(root, "One", 1);
    Add(root, "Two", 2);
    // The separator takes an index but has no identifier: One and Two are at 0 and 1, the
    // separator at 2, Three at 3 and Four at 4. GetCurrent and GetItemRect speak in these indexes,
    // GetChosenId in identifiers.
    root->AddSeparator();
    Add(root, "Three", 3)->state &= uint8_t(~RListBoxItemBase::Enabled);
    RMenuItem* four = Add(root, "Four", 4);
    second = new RMenu(nullptr, "second");
    Add(second, "Four one", 41);
    RMenuItem* fourTwo = Add(second, "Four two", 42);
    third = new RMenu(nullptr, "third");
    Add(third, "Deep one", 421);
    Add(third, "Deep two", 422);
    // The flag makes the item own its submenu, so deleting the root is enough and second and third
    // are never deleted by the fixture.
    fourTwo->SetSubmenu(third, true);
    four->SetSubmenu(second, true);
  }
  // A value button of three steps, its step menu connected.
  RValueButton* PlaceStepButton()
  {
    using TextList = RValueList<RString, const RStringList&, int>;
    // The button's step menu comes from these hooks, so they are installed before a test calls
    // ShowValueMenu.
    RMenu::InstallValueMenuHooks();
    for (const char* t : {"Low", "Mid", "High"})
      stepTexts.Add(RString(t));
    return Place(new RValueButton(window.get(), "steps", new TextList(RBinding<int>(0), stepTexts, 3), true), 20, 40,
                 120, 24);
  }
  RMenuItem* Add(RMenu* menu, const char* title, int32_t id)
  {
    RMenuItem* item = menu->AddItem(RString(title), id);
    item->OnNotify.AddHandler(&log, &RChoiceLog::Chosen);
    return item;
  }
  void Open(int32_t sx = 300, int32_t sy = 200)
  {
    // ShowModeless is given no position; the menu opens at the pointer, so the move has to come
    // first.
    Driver::MoveMouse(sx, sy);
    root->ShowModeless(window.get());
    Pump();
  }
  // Screen point of a row's middle.
  RPoint2D RowPoint(RMenu* menu, int32_t index)
  {
    const RRectangle r = menu->GetItemRect(index);
    return RPoint2D{menu->x + (r.x1 + r.x2) / 2, menu->y + (r.y1 + r.y2) / 2};
  }
  void TearDown() override
  {
    // The root goes while the window it was constructed with still exists. In tests that build no
    // root the pointer is null and delete does nothing.
    delete root;
    RListWindowTest::TearDown();
  }

  RStringList stepTexts;  // the step button's texts, which its value refers to
  RMenu* root = nullptr;
  RMenu* second = nullptr;
  RMenu* third = nullptr;
  RChoiceLog log;
};

TEST_F(RMenuWindow, KeysSkipDisabledItemsAndWalkTheSubmenuChain)
{
  Show();
  BuildChain();
  Open();
  ASSERT_TRUE(root->visible);
  // The rows run as one session from a menu that opens with index 0 current. The second Down
  // passes the separator at 2 and the disabled item at 3 and lands on 4, which shows the submenu
  // while the keys still go to the root. Once Right has entered the submenu, the root's current
  // item stays at 4.
  const struct
  {
    const char* name;
    int32_t key;
    int32_t rootCurrent;
    bool secondShown, thirdShown;
  } steps[] = {
      {"Down", VK_DOWN, 1, false, false},
      {"DownSkipsTheSeparatorAndTheDisabled", VK_DOWN, 4, true, false},
      {"RightEntersTheSubmenu", VK_RIGHT, 4, true, false},
      {"DownInTheSubmenuOpensTheThird", VK_DOWN, 4, true, true},
      {"RightAgain", VK_RIGHT, 4, true, true},
      {"LeftBackToTheSecond", VK_LEFT, 4, true, false},
  };
  for (const auto& s : steps)
  {
    SCOPED_TRACE(s.name);
    Stroke(s.key);
    EXPECT_EQ(root->GetCurrent(), s.rootCurrent);
    EXPECT_EQ(second->visible, s.secondShown);
    EXPECT_EQ(third->visible, s.thirdShown);
  }
  EXPECT_TRUE(second->active);
  // Escape in the second closes the whole chain, nothing chosen.
  Stroke(VK_RIGHT);
  // Right has brought the third menu back, so the Escape that follows has three menus to close.
  ASSERT_TRUE(third->visible);
  Stroke(VK_ESCAPE);
  EXPECT_FALSE(root->visible);
  EXPECT_FALSE(second->visible);
  EXPECT_FALSE(third->visible);
  // -1 is the identifier reported when nothing was chosen.
  EXPECT_EQ(root->GetChosenId(), -1);
  EXPECT_TRUE(log.items.empty());
}

TEST_F(RMenuWindow, EnterChoosesAndADisabledItemDoesNothing)
{
  Show();
  BuildChain();
  Open();
  Stroke(VK_DOWN);
  Stroke(VK_RETURN);
  EXPECT_FALSE(root->visible);
  EXPECT_EQ(root->GetChosenId(), 2);
  EXPECT_EQ(log.items, std::vector<int32_t>{2});
  // A separator or disabled item under the pointer is not chosen.
  Open();
  const RPoint2D separator = RowPoint(root, 2);
  Driver::Click(Driver::Left, separator.x, separator.y);
  Pump();
  EXPECT_TRUE(root->visible);
  // The earlier choice left 2 here. Opening the menu again cleared it, so -1 also shows that the
  // click chose nothing.
  EXPECT_EQ(root->GetChosenId(), -1);
}

TEST_F(RMenuWindow, AReleaseOverASubmenuItemChoosesItInTheRoot)
{
  Show();
  BuildChain();
  Open();
  const RPoint2D four = RowPoint(root, 4);
  // Resting the pointer on the item is enough to open its submenu; no button is pressed yet.
  Driver::MoveMouse(four.x, four.y);
  Pump();
  ASSERT_TRUE(second->visible);
  // The submenu stands right of the root, its first row at the item's top.
  EXPECT_EQ(second->x, root->x + root->width);
  EXPECT_EQ(second->y, root->y + root->GetItemRect(4).y1);
  const RPoint2D one = RowPoint(second, 0);
  Driver::MoveMouse(one.x, one.y);
  Pump();
  Driver::PressButton(Driver::Left, one.x, one.y);
  Pump();
  EXPECT_TRUE(second->visible);  // chosen on release, not on press
  Driver::ReleaseButton(Driver::Left, one.x, one.y);
  Pump();
  EXPECT_EQ(root->GetChosenId(), 41);
  // The choice is recorded in the root even though the item belongs to the submenu, so a caller
  // needs to ask only the menu it opened.
  EXPECT_EQ(root->GetChosen(), second->GetItem(0));
  EXPECT_EQ(log.items, std::vector<int32_t>{41});
  EXPECT_FALSE(root->visible);
  EXPECT_FALSE(second->visible);
}

TEST_F(RMenuWindow, ActivatingAnotherWindowCancelsButItsOwnSubmenuDoesNot)
{
  Show();
  BuildChain();
  Open();
  Stroke(VK_END);
  // Right hands activation from the root to the submenu. The root must tell this loss of
  // activation from the click into the owner window below, which closes the chain.
  Stroke(VK_RIGHT);
  ASSERT_TRUE(second->visible);
  EXPECT_TRUE(root->visible);
  // A click into the owner window.
  Driver::Click(Driver::Left, WindowX + 20, WindowY + 250);
  Pump();
  EXPECT_FALSE(root->visible);
  EXPECT_FALSE(second->visible);
  EXPECT_EQ(root->GetChosenId(), -1);
}

TEST_F(RMenuWindow, ShowModalAnswersByTheChoice)
{
  Show();
  BuildChain();
  struct Keys : REventTarget
  {
    // Types once the modal menu paints.
    int32_t Press(ROnNotifyParams*)
    {
      // Keys change the highlight and so cause more paints. Without this guard each paint would
      // type the whole sequence again.
      if (typed)
        return 0;
      // Set before the keys are sent, so a paint that arrives during the loop already finds it.
      typed = true;
      for (int32_t vk : keys)
      {
        RWin32TestDriver::KeyDown(vk);
        RWin32TestDriver::KeyUp(vk);
      }
      return 0;
    }
    std::vector<int32_t> keys;
    bool typed = false;
  } typist;
  // ShowModal returns only when the menu has closed, so the keys have to come from inside its
  // message loop; the first paint is the moment when the menu is up.
  root->OnPaint.AddHandler(&typist, &Keys::Press);
  // The result is 1 for a choice and 2 for a cancelled menu. In the last row End goes to index 4
  // and Up passes 3 and 2 to reach index 1, whose identifier is 2.
  const struct
  {
    const char* name;
    std::vector<int32_t> keys;
    int32_t result, chosen;
  } cases[] = {
      {"Chosen", {VK_DOWN, VK_RETURN}, 1, 2},
      {"EscapeWithASubmenuOpen", {VK_END, VK_RIGHT, VK_ESCAPE}, 2, -1},
      {"UpSkipsTheDisabled", {VK_END, VK_UP, VK_RETURN}, 1, 2},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    typist.keys = c.keys;
    // Rearms the typist; otherwise the next ShowModal would get no keys and would not return.
    typist.typed = false;
    Driver::MoveMouse(5, 5);
    EXPECT_EQ(root->ShowModal(window.get()), c.result);
    EXPECT_EQ(root->GetChosenId(), c.chosen);
    Pump();
  }
}

TEST_F(RMenuWindow, LongMenusWrapIntoColumnsThatFitTheScreen)
{
  Show();
  root = new RMenu(window.get(), "long");
  for (int32_t i = 0; i < 100; ++i)
    root->AddItem(RString::FromInteger(i), i);
  root->ComputeMinimalSize();
  const int32_t row = root->GetItemHeightSetting();
  ASSERT_GT(row, 1);
  // A zero stands for a size worked out from the menu itself: screenWidth 0 gives two and a half
  // columns, rows 0 gives half a row.
  const struct
  {
    const char* name;
    int32_t screenWidth, rows;
    int32_t columns;
  } cases[] = {
      {"ThirtyRowsGiveFourColumns", 1920, 30, 4},
      {"NarrowScreenLimitsTheColumns", 0, 30, 2},
      {"OneRowHigherThanTheScreen", 1920, 0, 100},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const int32_t columnWidth = root->GetColumnWidth();
    const int32_t w = c.screenWidth ? c.screenWidth : columnWidth * 2 + columnWidth / 2;
    // The extra half row must not count as a row: at 30.5 rows high, 30 fit, and 100 items need 4
    // columns.
    const int32_t h = c.rows ? row * c.rows + row / 2 : row / 2;
    Driver::SetMonitors({{RECT{0, 0, w, h}, RECT{0, 0, w, h}}});
    // Starts each case from one column, so the count found for the previous screen does not carry
    // over.
    root->SetColumnCount(1);
    root->ComputeMinimalSize();
    // The width caps the count. With columns 60 pixels wide, for example, the last case wants 100
    // columns but 1920 / 60 allows 32. The inner max avoids a division by zero, the outer one
    // keeps at least one column.
    EXPECT_EQ(root->GetColumnCount(), std::min(c.columns, std::max(w / std::max(columnWidth, 1), 1)));
    EXPECT_GT(root->GetColumnWidth(), 0);
  }
}

TEST_F(RMenuWindow, TitlesShowMarkupCharactersAsThemselves)
{
  RMenuItem item(RString("a<b & c"), -1, 7);
  EXPECT_TRUE(item.GetContent().Get().richText != nullptr);
  EXPECT_EQ(REscapeMarkup(RString("a<b & c")), RString("a&lt;b &amp; c"));
  EXPECT_EQ(item.state, 0x24);
  EXPECT_EQ(item.identifier, 7);
  // A title that reads like a tag shows as text, as wide as its characters.
  Show();
  RMeasuringDrawer measuring(window.get());
  ASSERT_NE(measuring.Get(), nullptr);
  const auto width = [&](const char* title) {
    int32_t w = 0;
    int32_t h = 0;
    RMenuItem(RString::FromText(title), -1, 0).GetContent().GetSize(*measuring.Get(), w, h);
    return w;
  };
  // Read as markup, the title would not show its seven characters; the margin of 20 pixels over an
  // empty title shows that they are drawn.
  EXPECT_GT(width("<hline>"), width("") + 20);
  // If the tags were obeyed, both titles would show the same characters. The first is wider only
  // when its tags count as text.
  EXPECT_GT(width("<b>&amp;</b>"), width("&amp;"));
}

TEST_F(RMenuWindow, XmlItemsSubmenusAndIcons)
{
  RXmlItem element;
  element.name = RString("menu");
  AddElement(element, "item", {{"text", "Open"}, {"id", "3"}});
  // The inner element turns More into an item with a submenu. Its icon name is one that need not
  // resolve; the item must load all the same.
  AddElement(*AddElement(element, "item", {{"text", "More"}}), "item", {{"text", "Deep"}, {"id", "9"}, {"icon", "nosuchicon"}});
  AddElement(element, "item");
  root = new RMenu(window.get(), "xml");
  root->LoadFromXml(element);
  ASSERT_EQ(root->GetItemCount(), 3);
  EXPECT_EQ(root->GetItem(0)->identifier, 3);
  // An element without attributes still makes an item, with identifier 0.
  EXPECT_EQ(root->GetItem(2)->identifier, 0);
  auto* more = dynamic_cast<RMenu*>(root->GetItem(1)->GetSubmenu());
  ASSERT_NE(more, nullptr);
  EXPECT_TRUE(root->GetItem(1)->ownsSubmenu);
  ASSERT_EQ(more->GetItemCount(), 1);
  EXPECT_EQ(more->GetItem(0)->identifier, 9);
}

TEST_F(RMenuWindow, AMenuPictureIsWritten)
{
  Show();
  BuildChain();
  Open(150, 150);
  Stroke(VK_END);
  Stroke(VK_RIGHT);
  // Moves to the item that opens the third menu, so the second is pictured with its submenu item
  // highlighted.
  Stroke(VK_DOWN);
  // Each popup menu has a native window of its own, so the handle comes from the menu's descriptor
  // and the two are saved separately.
  SaveWindowPicture(RWindowSystemMSWindows::GetDescriptor(root)->hwnd, "menu-root.png");
  SaveWindowPicture(RWindowSystemMSWindows::GetDescriptor(second)->hwnd, "menu-second.png");
  EXPECT_GT(root->width, 10);
  EXPECT_GT(root->height, 10);
}

}  // namespace

// The value controls' step menu is a popup menu: choosing an entry sets the value's step.

namespace {

TEST_F(RMenuWindow, AValueControlsStepMenuIsAPopupMenu)
{
  RValueButton* button = PlaceStepButton();
  Show();
  Driver::MoveMouse(300, 250);
  button->ShowValueMenu();
  Pump();
  auto* menu = dynamic_cast<RMenu*>(button->GetValueMenu());
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->visible);
  ASSERT_EQ(menu->GetItemCount(), 3);
  EXPECT_EQ(menu->GetItem(2)->GetContent().GetText(), RString("High"));
  // The value starts at step 0, so two Downs lead to index 2, High, and Enter makes that the
  // value's step.
  Stroke(VK_DOWN);
  Stroke(VK_DOWN);
  Stroke(VK_RETURN);
  EXPECT_FALSE(menu->visible);
  EXPECT_EQ(button->GetValue()->GetStepIndex(), 2);
}

// What the menus are to a display: a value control's menu drops down from its box; a menu of
// a window and its submenus pop up.
TEST_F(RMenuWindow, AMenuFromABoxDropsDownAndOthersPopUp)
{
  // Asks the presenter about the menu's native window, so the role checked is the one a display
  // would be told.
  auto roleOf = [](RControl* menu) {
    RWin32PresentedWindow info;
    EXPECT_TRUE(RWin32DescribeWindow(RWindowSystemMSWindows::GetDescriptor(menu)->hwnd, info));
    return info.role;
  };
  RValueButton* button = PlaceStepButton();
  Show();
  button->ShowValueMenu();
  Pump();
  ASSERT_NE(button->GetValueMenu(), nullptr);
  EXPECT_EQ(roleOf(button->GetValueMenu()), RWin32WindowRole::DropDownMenu);
  // Closes the value menu first, so that the keys below go to the chain.
  Stroke(VK_ESCAPE);
  BuildChain();
  Open();
  EXPECT_EQ(roleOf(root), RWin32WindowRole::PopupMenu);
  Stroke(VK_DOWN);
  Stroke(VK_DOWN);
  ASSERT_TRUE(second->visible);
  EXPECT_EQ(roleOf(second), RWin32WindowRole::PopupMenu);
  EXPECT_EQ(roleOf(window.get()), RWin32WindowRole::Normal);
}

}  // namespace

#include <random>

namespace {

// A second instance of the menu over an item type of its own, as a drop-down list uses it.
struct RSuggestionItem : RMenuItem
{
  // In text(text) the outer name is the member and the inner one the parameter; the same string
  // also becomes the item's content.
  RSuggestionItem(const RString& text, int32_t id) : RMenuItem(RSharedContentData(text, 0), id), text(text) {}
  RString text;
};
using RSuggestionMenu = RMenuT<RList<RSuggestionItem, 2>>;

TEST_F(RMenuWindow, AMenuOverItsOwnItemTypeChoosesLikeTheOthers)
{
  Show();
  RSuggestionMenu menu(window.get(), "suggestions");
  // The count is read before the item is added, so the identifiers are 10, 11 and 12, and End
  // followed by Enter chooses 12.
  for (const char* t : {"alpha", "beta", "gamma"})
    menu.AddItem(new RSuggestionItem(RString::FromText(t), menu.GetItemCount() + 10));
  Driver::MoveMouse(250, 250);
  menu.ShowModeless(window.get());
  Pump();
  Stroke(VK_END);
  Stroke(VK_RETURN);
  EXPECT_FALSE(menu.visible);
  EXPECT_EQ(menu.GetChosenId(), 12);
  ASSERT_NE(menu.GetChosen(), nullptr);
  // GetChosen returns the menu's own item type, so the text is reached without a cast.
  EXPECT_EQ(menu.GetChosen()->text, RString("gamma"));
}

TEST_F(RMenuWindow, RandomMenuElementsNeverBreakTheMenu)
{
  // The fixed seed gives the same sequence in every run, so a failing round can be repeated.
  std::mt19937 random(3402);
  const char* keys[] = {"text", "icon", "id", "itemheight", "columncount", "itemchecks", "selected"};
  // Any key can get any of these, so numeric settings also meet a negative number, the largest
  // 32-bit integer, one too large for 32 bits, an empty text and markup.
  const char* values[] = {"0", "1", "-1", "2147483647", "99999999999", "", "<b>&amp;", "right", "x", "3"};
  Show();
  for (int32_t round = 0; round < 40; ++round)
  {
    RXmlItem element;
    std::vector<RXmlItem*> parents{&element};
    for (int32_t i = int32_t(random() % 12); i > 0; --i)
    {
      RXmlItem* item = AddElement(*parents[random() % parents.size()], "item");
      for (const char* key : keys)
        if (random() % 3 == 0)
          item->SetAttribute(RString::FromText(key), RString::FromText(values[random() % 10]));
      // At most six elements, the root and the first five items, can receive children, which
      // bounds the nesting.
      if (parents.size() < 6)
        parents.push_back(item);
    }
    RMenu menu(window.get(), "fuzzed");
    menu.LoadFromXml(element);
    menu.ComputeMinimalSize();
    EXPECT_GE(menu.GetColumnCount(), 1);
    EXPECT_GE(menu.width, 1);
    // The menu is never shown in this loop; painting has to cope with whatever was loaded while it
    // is hidden.
    menu.RepaintNow();
  }
}

}  // namespace

namespace {

TEST_F(RMenuWindow, MenusStayOnTheScreenAndLeftInARootDoesNothing)
{
  Show();
  BuildChain();
  // Opened at the right edge, the root is pulled in and its submenu opens over it.
  Open(1915, 300);
  // The pointer was 5 pixels from the edge of a 1920 pixel screen. A root 100 pixels wide, for
  // example, has to start at 1820 or further left.
  EXPECT_LE(root->x + root->width, 1920);
  Stroke(VK_LEFT);
  EXPECT_TRUE(root->visible);
  // The root has no parent menu to return to, so Left neither closes it nor moves the highlight.
  EXPECT_EQ(root->GetCurrent(), 0);
  Stroke(VK_END);
  Stroke(VK_RIGHT);
  ASSERT_TRUE(second->visible);
  EXPECT_LE(second->x + second->width, 1920);
  // With no room on the right, the submenu starts left of the root's right edge instead of beside
  // it.
  EXPECT_LT(second->x, root->x + root->width);
  // Left in the submenu returns to the root with the root active.
  Stroke(VK_LEFT);
  EXPECT_FALSE(second->visible);
  EXPECT_TRUE(root->visible);
  EXPECT_TRUE(root->active);
}

}  // namespace
