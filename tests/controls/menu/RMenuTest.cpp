// Popup menus driven through the window server: keys, submenu chains, choosing on release,
// cancelling by Escape and by activating another window, column wrapping, escaped titles,
// XML and the value controls' step menu.

#include "../list/ListTestSupport.h"
#include "controls/menu/RMenu.h"

namespace {

struct RChoiceLog : REventTarget
{
  int32_t Chosen(ROnNotifyParams* p)
  {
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
    root->AddSeparator();
    Add(root, "Three", 3)->state &= uint8_t(~RListBoxItemBase::Enabled);
    RMenuItem* four = Add(root, "Four", 4);
    second = new RMenu(nullptr, "second");
    Add(second, "Four one", 41);
    RMenuItem* fourTwo = Add(second, "Four two", 42);
    third = new RMenu(nullptr, "third");
    Add(third, "Deep one", 421);
    Add(third, "Deep two", 422);
    fourTwo->SetSubmenu(third, true);
    four->SetSubmenu(second, true);
  }
  RMenuItem* Add(RMenu* menu, const char* title, int32_t id)
  {
    RMenuItem* item = menu->AddItem(RString(title), id);
    item->OnNotify.AddHandler(&log, &RChoiceLog::Chosen);
    return item;
  }
  void Open(int32_t sx = 300, int32_t sy = 200)
  {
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
    delete root;
    RListWindowTest::TearDown();
  }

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
  ASSERT_TRUE(third->visible);
  Stroke(VK_ESCAPE);
  EXPECT_FALSE(root->visible);
  EXPECT_FALSE(second->visible);
  EXPECT_FALSE(third->visible);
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
  EXPECT_EQ(root->GetChosenId(), -1);
}

TEST_F(RMenuWindow, AReleaseOverASubmenuItemChoosesItInTheRoot)
{
  Show();
  BuildChain();
  Open();
  const RPoint2D four = RowPoint(root, 4);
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
      if (typed)
        return 0;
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
  root->OnPaint.AddHandler(&typist, &Keys::Press);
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
    const int32_t h = c.rows ? row * c.rows + row / 2 : row / 2;
    Driver::SetMonitors({{RECT{0, 0, w, h}, RECT{0, 0, w, h}}});
    root->SetColumnCount(1);
    root->ComputeMinimalSize();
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
}

TEST_F(RMenuWindow, XmlItemsSubmenusAndIcons)
{
  RXmlItem element;
  element.name = RString("menu");
  AddElement(element, "item", {{"text", "Open"}, {"id", "3"}});
  AddElement(*AddElement(element, "item", {{"text", "More"}}), "item", {{"text", "Deep"}, {"id", "9"}, {"icon", "nosuchicon"}});
  AddElement(element, "item");
  root = new RMenu(window.get(), "xml");
  root->LoadFromXml(element);
  ASSERT_EQ(root->GetItemCount(), 3);
  EXPECT_EQ(root->GetItem(0)->identifier, 3);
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
  Stroke(VK_DOWN);
  SaveWindowPicture(RWindowSystemMSWindows::GetDescriptor(root)->hwnd, "menu-root.png");
  SaveWindowPicture(RWindowSystemMSWindows::GetDescriptor(second)->hwnd, "menu-second.png");
  EXPECT_GT(root->width, 10);
  EXPECT_GT(root->height, 10);
}

}  // namespace
