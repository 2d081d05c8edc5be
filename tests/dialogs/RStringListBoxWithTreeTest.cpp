// The grouped selection window: groups from the entries' paths, the chosen group's lines, and
// a double click that closes with the line's identifier.

#include "DialogTestSupport.h"
#include "controls/panel/RSplitter.h"
#include "controls/tree/RTreeControl.h"
#include "dialogs/files/RStringListBoxWithTree.h"
#include "foundation/RException.h"

namespace {

class RStringListBoxWithTrees : public RDialogTest
{
protected:
  static void Add(RStringListBoxWithTree& box, std::initializer_list<const char*> parts, int32_t id)
  {
    RStringList path;
    for (const char* p : parts)
      path.Add(RString::FromText(p));
    box.AddItem(path, id);
  }
  static std::vector<std::string> Lines(RStringListBox* list)
  {
    std::vector<std::string> lines;
    for (int32_t i = 0; i < list->GetItemCount(); ++i)
      lines.push_back(Utf8(list->GetItem(i)->text));
    return lines;
  }
};

TEST_F(RStringListBoxWithTrees, GroupsListTheirOwnEntriesInOrder)
{
  RStringListBoxWithTreeWindow select("SelectParameter", RString("Select parameter"), RString("Global"));
  Add(select, {"Filter", "Envelope", "Attack"}, 11);
  Add(select, {"Filter", "Cutoff"}, 12);
  Add(select, {"Volume"}, 13);
  Add(select, {"Filter", "Resonance"}, 14);
  Add(select, {"Filter", "Envelope", "Decay"}, 15);
  struct Case
  {
    int32_t select;
    std::vector<std::string> lines;
    int32_t groupChildren;
  };
  const Case cases[] = {
      {12, {"Cutoff", "Resonance"}, 1},
      {15, {"Attack", "Decay"}, 0},
      {13, {"Volume"}, 1},
  };
  select.UpdateLayout();
  EXPECT_TRUE(select.splitter->visible);
  EXPECT_FALSE(select.listSingle->visible);
  for (const Case& c : cases)
  {
    select.SelectItem(c.select);
    EXPECT_EQ(Lines(select.list), c.lines) << c.select;
    EXPECT_EQ(select.GetSelectedId(), c.select);
    EXPECT_EQ(select.tree->GetSelected()->GetChildCount(), c.groupChildren) << c.select;
  }
  EXPECT_THROW(select.SelectItem(99), RException);
  EXPECT_EQ(select.GetSelectedId(), 13);
}

TEST_F(RStringListBoxWithTrees, GroupNamesHoldingTheKeySeparatorStayOneGroup)
{
  RStringListBoxWithTreeWindow select("SelectParameter", RString("Select parameter"), RString("Global"));
  Add(select, {"A", "B", "x"}, 1);
  Add(select, {"A#B", "z"}, 2);
  Add(select, {"A\\", "B", "w"}, 3);
  Add(select, {"A", "\\B", "v"}, 4);
  Add(select, {"", "A", "u"}, 5);
  Add(select, {"A", "t"}, 6);
  select.UpdateLayout();
  for (const int32_t id : {1, 2, 3, 4, 5, 6})
  {
    select.SelectItem(id);
    EXPECT_EQ(select.list->GetItemCount(), 1) << id;  // each entry in a group of its own
  }
  EXPECT_EQ(select.tree->GetRoot()->GetChildCount(), 4);  // "A", "A#B", "A\\" and ""
}

TEST_F(RStringListBoxWithTrees, WithoutGroupsOneListShowsAndADoubleClickChooses)
{
  RStringListBoxWithTreeWindow box("SelectParameter", RString("Select parameter"), RString("Global"));
  Add(box, {"Gain"}, 21);
  Add(box, {"Pan"}, 22);
  Add(box, {"Width"}, 23);
  box.UpdateLayout();
  EXPECT_FALSE(box.splitter->visible);
  EXPECT_TRUE(box.listSingle->visible);
  EXPECT_EQ(box.GetSelectedId(), 21);  // the template keeps a current line
  EXPECT_EQ(Lines(box.listSingle), (std::vector<std::string>{"Gain", "Pan", "Width"}));
  script.Start(window.get(), {[&](RControl* d) {
                 ASSERT_EQ(d, &box);
                 const RRectangle row = box.listSingle->GetItemRect(1);
                 RECT r{};
                 GetWindowRect(HandleOf(d), &r);
                 const int32_t x = r.left + box.listSingle->windowX + row.x1 + 10;
                 const int32_t y = r.top + box.listSingle->windowY + (row.y1 + row.y2) / 2;
                 RWin32TestDriver::AdvanceClock(600);
                 RWin32TestDriver::Click(RWin32TestDriver::Left, x, y);
                 RWin32TestDriver::Click(RWin32TestDriver::Left, x, y);
                 d->ProcessPendingMessages();
                 if (IsWindowVisible(HandleOf(d)))
                   d->Close(ModalCancel);  // the double click missed: end the loop
               }});
  EXPECT_EQ(box.ShowModal(window.get()), ModalOk);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(box.GetSelectedId(), 22);
}

}  // namespace
