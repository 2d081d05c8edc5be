// The list box's saved state, XML attributes and help: round trips by identifier, hostile
// states, the switch lists whose restore keeps every assignment, and a seeded fuzz.

#include <random>

#include "ListTestSupport.h"
#include "controls/list/RListBox.h"
#include "controls/menu/RMenu.h"
#include "io/RFile.h"
#include "support/RStringPrint.h"
#include "support/TempFolder.h"

namespace {

using RPlainList = RListBoxT<RList<RListBoxItem, 2>>;

// Lists are filled in a test window, their state is stored in an XML element or read from a
// hand-made one, and the result is compared with a table. Build makes the plain lists, and
// Describe turns a stored state into one line of text, so that a case can give its whole expected
// state as a string. Items are found by identifier and not by index, which is why the tests
// reorder them and vary their case.
class RListBoxState : public RListWindowTest
{
protected:
  // The flags are set before the items go in, and an item's text also serves as its identifier.
  // The counter gives the lists of one test distinct names: list0, list1 and so on.
  RListBox* Build(std::initializer_list<const char*> texts, uint8_t flags)
  {
    auto* list = Place(new RListBox(window.get(), RString("list") + RString::FromInteger(made++)), 10, 30, 200, 120);
    list->SetFlag(flags, true);
    for (const char* t : texts)
      list->AddItem(new RListBoxItem(RSharedContentData(RString::FromText(t), 0)));
    list->UpdatePlacement();
    return list;
  }
  // Writes the current identifier, then " id:check:selected" for an item element. A missing
  // attribute leaves its place empty: "Gamma Alpha:1: Gamma:2:" means that Gamma is current, Alpha
  // has check 1, Gamma has check 2 and neither is marked selected. Without a current identifier
  // the line starts with "-".
  static std::string Describe(RXmlItem& state)
  {
    std::string s = Narrow(state.GetAttribute(RString("selected"), RString("-")));
    for (RXmlItem* child : state.GetSubItems())
      if (child->GetName() == RString("item"))
        for (const char* key : {"id", "check", "selected"})
        {
          s += key[0] == 'i' ? ' ' : ':';
          s.append(Narrow(child->GetAttribute(RString::FromText(key), RString())));
        }
    return s;
  }
  int32_t made = 0;
};

TEST_F(RListBoxState, StatesRoundTripByIdentifierAcrossReordering)
{
  const struct
  {
    const char* name;
    uint8_t flags;
    std::vector<int32_t> checks;    // per item
    std::vector<int32_t> selected;  // items given the selected bit
    int32_t current;
    // An item with neither a check nor a mark is not stored, so the first case names Alpha and
    // Gamma but not Beta and Delta.
    const char* stored;
  } cases[] = {
      {"ChecksInASingleSelection", RPlainList::ItemChecks, {1, 0, 2, 0}, {}, 2, "Gamma Alpha:1: Gamma:2:"},
      {"SelectionsWithoutChecks", RPlainList::MultiSelect, {0, 0, 0, 0}, {1, 3}, 1, "Beta Beta::1 Delta::1"},
      {"Both", uint8_t(RPlainList::MultiSelect | RPlainList::ItemChecks), {0, 1, 0, 0}, {0}, 0,
       "Alpha Alpha::1 Beta:1:"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    RListBox* source = Build({"Alpha", "Beta", "Gamma", "Delta"}, c.flags);
    source->SelectAll(false, false);
    for (int32_t i = 0; i < 4; ++i)
      source->SetItemCheck(i, c.checks[size_t(i)], false);
    for (int32_t i : c.selected)
      source->SetItemSelected(i, true, false);
    source->SetSelected(c.current, false);
    RXmlItem state;
    EXPECT_TRUE(source->StoreState(state));
    EXPECT_EQ(Describe(state), c.stored);
    // A list with the items in another order and an extra one gets the same items back.
    RListBox* target = Build({"delta", "Extra", "GAMMA", "beta", "alpha"}, c.flags);
    // Extra gets a check the state knows nothing of, so that the last expectation shows loading
    // also resets items the state does not name.
    target->SetItemCheck(1, 1, false);
    target->LoadState(state);
    EXPECT_EQ(RString::CompareNoCase(target->GetItem(target->GetCurrent())->GetId(),
                                     source->GetItem(c.current)->GetId()),
              0);
    // Alpha, source index 0, sits at 4 in the target, and Delta, source index 3, at 0. Target
    // index 1 is absent because it is Extra.
    const int32_t map[] = {4, 3, 2, 0};  // source index -> target index
    for (int32_t i = 0; i < 4; ++i)
    {
      if (c.flags & RPlainList::ItemChecks)
      {
        EXPECT_EQ(target->GetItemCheck(map[i]), c.checks[size_t(i)]) << i;
      }
      if (c.flags & RPlainList::MultiSelect)
      {
        // The source itself is asked, not c.selected, since SetSelected ran after the marks were
        // set and may have changed them.
        EXPECT_EQ(target->IsItemSelected(map[i]), source->IsItemSelected(i)) << i;
      }
    }
    EXPECT_EQ(target->GetItemCheck(1), 0);  // not in the state: cleared
  }
}

TEST_F(RListBoxState, IdentifiersDifferingInCaseEmptyOnesAndHostileStates)
{
  RListBox* list = Build({"Twin", "TWIN", "", "Other"}, RPlainList::ItemChecks);
  list->SetItemCheck(2, 1, false);
  RXmlItem stored;
  list->StoreState(stored);
  EXPECT_EQ(Describe(stored), "Twin");  // the empty identifier is never stored
  RXmlItem twins;
  AddElement(twins, "item", {{"id", "twin"}, {"check", "1"}});
  // Both twins fit the identifier when case is ignored: the first takes the check and the second
  // stays at 0. The empty item loses the check it was given above, although no state can store it.
  list->LoadState(twins);
  EXPECT_EQ(list->GetItemCheck(0), 1);
  EXPECT_EQ(list->GetItemCheck(1), 0);
  EXPECT_EQ(list->GetItemCheck(2), 0);

  // The string has to outlive the table below, because the HugeTexts case keeps a bare pointer
  // into its 1048576 characters.
  const std::string huge(1 << 20, 'x');
  const struct
  {
    const char* name;
    std::vector<std::pair<std::string, std::string>> items;
    const char* selected;
    // A number out of range ends at the nearest valid check: 99999999999, too large for 32 bits,
    // becomes 2 and -7 becomes 0. A text that is no number gives 0.
    int32_t check0;
  } hostile[] = {
      {"UnknownIdentifiers", {{"nobody", "1"}, {"", "1"}}, "nobody", 0},
      {"HugeTexts", {{huge, "1"}}, huge.c_str(), 0},
      {"CheckOutOfRange", {{"Twin", "99999999999"}}, "", 2},
      {"NegativeCheck", {{"Twin", "-7"}}, nullptr, 0},
      {"NotANumber", {{"Twin", "abc"}}, nullptr, 0},
  };
  for (const auto& h : hostile)
  {
    SCOPED_TRACE(h.name);
    // Index 3 is set anew so that a missing or unmatched "selected" must leave it standing. The
    // checks are not reset between cases: the 2 left by CheckOutOfRange has to fall to 0 in
    // NegativeCheck.
    list->SetSelected(3, false);
    RXmlItem state;
    if (h.selected)
      state.SetAttribute(RString("selected"), RString::FromText(h.selected));
    for (const auto& [id, check] : h.items)
      AddElement(state, "item", {{"id", id.c_str()}, {"check", check.c_str()}});
    list->LoadState(state);
    EXPECT_EQ(list->GetCurrent(), 3);
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetItemCheck(0), h.check0);
    EXPECT_EQ(list->GetItemCheck(3), 0);
  }
}

TEST_F(RListBoxState, XmlAttributesAndItems)
{
  const struct
  {
    const char* name;
    std::vector<std::pair<const char*, const char*>> attributes;
    uint8_t flags;
    // An absent attribute and an unreadable one differ: without "itemheight" the default stays,
    // while "tall" gives 0. The column count is held between 1 and MaximumColumns, so -4 gives 1.
    int32_t itemHeight, columns, current;
  } cases[] = {
      {"Defaults", {}, RPlainList::OwnsList, RListTestStyle::DefaultItemHeight, 1, 0},
      {"Switches", {{"multiselect", "1"}, {"itemchecks", "1"}, {"itemmovable", "1"}, {"selectonmove", "0"}},
       RPlainList::OwnsList | RPlainList::MultiSelect | RPlainList::ItemChecks | RPlainList::ItemMovable,
       RListTestStyle::DefaultItemHeight, 1, 0},
      {"AnyNonZeroIsOn", {{"multiselect", "2"}}, RPlainList::OwnsList | RPlainList::MultiSelect,
       RListTestStyle::DefaultItemHeight, 1, 0},
      // "selected" is applied once the element's items are read.
      {"Numbers", {{"itemheight", "0"}, {"columncount", "3"}, {"selected", "2"}}, RPlainList::OwnsList, 0, 3, 2},
      {"SelectedOutOfRange", {{"selected", "17"}, {"columncount", "-4"}}, RPlainList::OwnsList,
       RListTestStyle::DefaultItemHeight, 1, 0},
      {"Garbage", {{"itemheight", "tall"}, {"selected", "x2"}}, RPlainList::OwnsList, 0, 1, 0},
      {"HugeColumnCount", {{"columncount", "2147483647"}}, RPlainList::OwnsList, RListTestStyle::DefaultItemHeight,
       RPlainList::MaximumColumns, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    RXmlItem element;
    element.name = RString("listbox");
    for (const auto& [key, value] : c.attributes)
      element.SetAttribute(RString::FromText(key), RString::FromText(value));
    for (const char* t : {"One", "Two", "Three"})
      AddElement(element, "item", {{"text", t}});
    auto* list = new RListBox(window.get(), "xml");
    list->LoadFromXml(element);
    ASSERT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetItem(1)->GetId(), RString("Two"));
    EXPECT_EQ(list->GetItem(1)->state, 0x24);
    // Visits the eight bits of the flag byte: after 0x80 the shift gives 0x100, which the cast
    // cuts to 0, ending the loop. ComputeColumnCount is skipped, so the cases say nothing about
    // it.
    for (uint8_t bit = 1; bit != 0; bit = uint8_t(bit << 1))
      if (bit != RPlainList::ComputeColumnCount)
      {
        EXPECT_EQ(list->HasFlag(bit), (c.flags & bit) != 0) << int(bit);
      }
    EXPECT_EQ(list->GetItemHeightSetting(), c.itemHeight);
    EXPECT_EQ(list->GetColumnCount(), c.columns);
    EXPECT_EQ(list->GetCurrent(), c.current);
    window->DeleteChildren(0);
  }
  // On a filled list "selected" picks an existing index and ignores others.
  RListBox* filled = Build({"A", "B", "C"}, 0);
  // The order matters, since the list keeps its index from one entry to the next: 2 is taken, 17
  // and -1 lie outside the three items and leave it at 2, then 0 is taken.
  for (const auto& [text, current] : std::vector<std::pair<const char*, int32_t>>{{"2", 2}, {"17", 2}, {"-1", 2}, {"0", 0}})
  {
    RXmlItem element;
    element.SetAttribute(RString("selected"), RString::FromText(text));
    filled->LoadFromXml(element);
    EXPECT_EQ(filled->GetCurrent(), current) << text;
  }
}

TEST_F(RListBoxState, HelpLinesFollowTheFlags)
{
  const struct
  {
    uint8_t flags;
    const char* name;
    // A plain list has five lines; moving items adds one, and multiple selection two more, which
    // makes 8 for both.
    int32_t lines;
  } cases[] = {{0, "Listbox", 5},
               {RPlainList::ItemMovable, "Listbox", 6},
               {uint8_t(RPlainList::MultiSelect | RPlainList::ItemMovable), "Multi-selection listbox", 8}};
  for (const auto& c : cases)
  {
    RListBox* list = Build({"A"}, c.flags);
    RXmlItem help;
    list->StoreHelpInfo(help);
    EXPECT_EQ(help.GetAttribute(RString("controlname"), RString()), RString(c.name));
    int32_t lines = 0;
    for (RXmlItem* child : help.GetSubItems())
      lines += child->GetName() == RString("controlitem");
    EXPECT_EQ(lines, c.lines);
    EXPECT_TRUE(list->HasHelpInfo());
  }
}

// Holds 32 switches in memory, on at first, so that the test can see what the rows write. The
// index is used unchecked and must lie in 0 to 31.
struct RFakeAssignments : RAssignmentSwitches
{
  RString GetAssignmentText(int32_t index) override { return RString("CC ") + RString::FromInteger(index); }
  bool IsAssignmentEnabled(int32_t index) override { return enabled[size_t(index)]; }
  void SetAssignmentEnabled(int32_t index, bool on) override { enabled[size_t(index)] = on; }
  std::vector<bool> enabled = std::vector<bool>(32, true);
};

TEST_F(RListBoxState, RestoringASwitchListKeepsEveryAssignment)
{
  RFakeAssignments assignments;
  // One switch is off, so that a restore turning them all on would show as clearly as one turning
  // them all off.
  assignments.enabled[5] = false;
  auto* list = Place(new RAssignmentListBox(window.get(), "controllers"), 10, 30, 200, 120);
  list->SetFlag(RAssignmentListBox::ItemChecks, true);
  for (int32_t i = 0; i < 32; ++i)
    list->AddItem(new RAssignmentListBoxItem(&assignments, i));
  RXmlItem state;
  list->StoreState(state);
  EXPECT_EQ(state.FindSubItem(RString("item")), nullptr);
  // In a plain list this call would clear the checks of items missing from the state. Here a check
  // is a live switch, so such a clearing would turn the assignments off.
  list->LoadState(state);
  for (int32_t i = 0; i < 32; ++i)
    EXPECT_EQ(assignments.enabled[size_t(i)], i != 5) << i;
  // The check of a row is the assignment's switch.
  list->SetItemCheck(5, 2, false);
  // A switch knows only on and off: check 2 turns it on and reads back as 1.
  EXPECT_TRUE(assignments.enabled[5]);
  EXPECT_EQ(list->GetItemCheck(5), 1);
  // A menu restore clears only its items' states.
  RMenu menu(window.get(), "menu");
  menu.AddItem(RString("x"), 1)->SetCheck(1);
  menu.LoadState(state);
  EXPECT_EQ(menu.GetItemCheck(0), 0);
}

TEST_F(RListBoxState, FilesSortBeforeFoldersWithoutRegardToCase)
{
  auto* files = Place(new RFileListBox(window.get(), "files"), 10, 30, 200, 120);
  const struct
  {
    const char* name;
    bool folder;
  } entries[] = {{"Zeta", true}, {"b.txt", false}, {"alpha", true}, {"A.txt", false}, {"_a.txt", false},
                 {"B.txt", false}};
  for (const auto& e : entries)
    files->AddItem(new RFileListBoxItem(RString::FromText(e.name), RString::FromText(e.name), e.folder));
  // The expected order follows from comparing in lower case: the underscore, 0x5F, comes before
  // "a", 0x61, but would come after "A", 0x41. Comparing the raw characters would also put Zeta
  // before alpha.
  files->SortItems();
  std::string order;
  for (int32_t i = 0; i < files->GetItemCount(); ++i)
    order += Narrow(files->GetItem(i)->fileName) + " ";
  // b.txt and B.txt compare equal and may stand either way.
  EXPECT_TRUE(order == "_a.txt A.txt b.txt B.txt alpha Zeta " || order == "_a.txt A.txt B.txt b.txt alpha Zeta ")
      << order;
}

TEST_F(RListBoxState, FileNamesThatAreNoUTF8KeepTheirOwnPaths)
{
  TempFolder folder("kelvane-names");
  folder.WriteFile("bad.rrf", Bytes{'a'});
  // The byte 0xFF occurs in no valid UTF-8 text, so the name shown for this file needs a
  // replacement character, U+FFFD, in its place.
  folder.WriteFile("bad\xff.rrf", Bytes{'b'});
  auto* files = Place(new RFileListBox(window.get(), "files"), 10, 30, 200, 120);
  files->SetDirectory(RFile::FromSystemPath(folder.GetPath().c_str()), nullptr);
  ASSERT_EQ(files->GetItemCount(), 2);
  std::vector<std::string> shown;
  std::vector<Bytes> contents;
  for (int32_t i = 0; i < 2; ++i)
  {
    files->SetSelected(i, false);
    shown.push_back(Utf8(files->GetSelectedDisplayName()));
    // The second file's content can only be read if the path still leads to the 0xFF name, which
    // the displayed name no longer holds.
    const RSharedBuffer path = RFile::ToSystemPath(files->GetSelectedFilePath());
    contents.push_back(ReadFileBytes(reinterpret_cast<const char*>(path.GetData())));
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"bad.rrf", "bad\xef\xbf\xbd.rrf"}));
  EXPECT_EQ(contents, (std::vector<Bytes>{Bytes{'a'}, Bytes{'b'}}));
}

TEST_F(RListBoxState, TheFileListKeepsItsFolderForTheSelectedPath)
{
  auto* files = Place(new RFileListBox(window.get(), "files"), 10, 30, 200, 120);
  EXPECT_TRUE(files->GetDirectory().IsEmpty());
  // The folder need not exist: the list keeps its name and stays empty, so the row added next has
  // index 0.
  files->SetDirectory(RString("/no/such/folder"), nullptr);
  EXPECT_EQ(Narrow(files->GetDirectory()), "/no/such/folder");
  files->AddItem(new RFileListBoxItem(RString("a.txt"), RString("a.txt"), false));
  files->SetSelected(0, false);
  EXPECT_EQ(Narrow(files->GetSelectedFilePath()), "/no/such/folder/a.txt");
}

TEST_F(RListBoxState, RandomAttributesAndStatesNeverBreakTheList)
{
  // The fixed seed repeats the same numbers on each run, so that a failing round can be
  // reproduced.
  std::mt19937 random(3401);
  const char* keys[] = {"multiselect", "selectonmove", "itemchecks", "itemmovable", "itemheight", "columncount",
                        "columnwidth", "computecolumncount", "minvisiblerows", "selected"};
  const char* values[] = {"0", "1", "-1", "2147483647", "-2147483648", "99999999999", "", "x", "3", "0x10"};
  Show();
  for (int32_t round = 0; round < 60; ++round)
  {
    RXmlItem element;
    for (const char* key : keys)
      if (random() % 2)
        element.SetAttribute(RString::FromText(key), RString::FromText(values[random() % 10]));
    for (int32_t i = int32_t(random() % 6); i > 0; --i)
      AddElement(element, "item", {{"text", values[random() % 10]}});
    auto* list = new RListBox(window.get(), "fuzzed");
    list->SetPosition(5, 25);
    list->SetSize(int32_t(random() % 300), int32_t(random() % 200));
    list->LoadFromXml(element);
    RXmlItem state;
    state.SetAttribute(RString("selected"), RString::FromText(values[random() % 10]));
    for (int32_t i = int32_t(random() % 4); i > 0; --i)
      AddElement(state, "item",
                 {{"id", values[random() % 10]}, {"check", values[random() % 10]}, {"selected", values[random() % 10]}});
    list->LoadState(state);
    window->UpdatePlacement();
    window->RepaintNow();
    // The points run from -50 to 349 on both axes, past the at most 299 by 199 the list was given,
    // so some miss it. The answer is dropped; the call only has to return.
    list->GetItemAt(int32_t(random() % 400) - 50, int32_t(random() % 400) - 50);
    EXPECT_GE(list->GetColumnCount(), 1);
    EXPECT_GE(list->GetColumnWidth(), 1);
    if (list->GetItemCount() > 0)
    {
      EXPECT_LT(list->GetCurrent(), list->GetItemCount());
    }
    window->DeleteChildren(0);
  }
}

}  // namespace
