// The folder tree over temporary folders: folders read when first needed and forgotten when
// closed, links never read into, state stored and restored along names, and a large folder
// with a loop of links that opens, scrolls and stores its state without walking the disk.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "controls/tree/RDirectoryTreeControl.h"
#include "controls/tree/TreeTestSupport.h"
#include "graphics/bitmap/RImageFiles.h"

namespace {

namespace fs = std::filesystem;
using Driver = RWin32TestDriver;
// A view height is written as full rows times Row plus a few pixels: 5 * Row + 4 shows five full
// rows and a sliver of a sixth.
constexpr int32_t Row = RTreeTestStyle::RowHeight;

// Each test makes its folders on the disk first, then lets Build place a tree over them, since the
// order decides what the first reading can see. After that the tests act through clicks, keys and
// state documents and compare Rows(), the visible names joined by spaces.
class RDirectoryTreeWindow : public RTreeTest
{
protected:
  void SetUp() override
  {
    RTreeTest::SetUp();
    // The process id keeps test processes that run at once apart, as in "kelvane-dirtree-4242". A
    // folder left behind under the same id is removed before the new one is made.
    folder = fs::temp_directory_path() / std::to_string(::getpid()).insert(0, "kelvane-dirtree-");
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override
  {
    // The pointer is dropped before the base class tears down, and the folder stays on the disk
    // until that is done.
    tree = nullptr;
    RTreeTest::TearDown();
    fs::remove_all(folder);
  }
  void MakeFolders(const std::vector<std::string>& paths)
  {
    for (const std::string& path : paths)
      fs::create_directories(folder / path);
  }
  void Build(bool showRoot = false)
  {
    tree = Place(new RDirectoryTreeControl(window.get(), "folders"), 10, 10, 200, 5 * Row + 4);
    tree->SetFlag(RDirectoryTreeControl::ShowRoot, showRoot);
    tree->SetRootFolder(RString::FromText(folder.string().c_str()), false);
    Show();
    // Keys sent by Tap need the focus, so it is set once the window is shown.
    tree->SetFocus();
    Pump();
  }
  RDirectoryTreeDynamic* Top(const char* name)
  {
    RDirectoryTreeDynamic* root = tree->GetRoot();
    // A name that is not there gives a negative index and so null. Most callers use the result
    // unchecked and must name an existing top folder.
    const int32_t i = tree->FindChildIndex(root, RString(name));
    return i < 0 ? nullptr : root->GetChild(i);
  }
  std::string Rows()
  {
    std::string rows;
    RDirectoryTreeDynamic* at = tree->GetFirstVisible();
    // The bound is inclusive to take in the partly shown row: with five full rows, up to six names
    // are returned.
    for (int32_t i = 0; at && i <= tree->GetVisibleRowCount(); ++i, at = tree->GetNextRow(at))
    {
      if (!rows.empty())
        rows += ' ';
      rows += Text(at->GetIdentifier());
    }
    return rows;
  }
  void ToggleAtRow(int32_t row)
  {
    // The pause keeps two clicks on the same box from joining into a double click.
    Driver::AdvanceClock(2000);
    const RDirectoryTreeDynamic* item = tree->GetItemAtRow(tree->GetFirstVisibleIndex() + row);
    // With the root hidden, an item's level is also its column. The click goes to the middle of
    // the expand box: x offset 7 for level 1, 7 + 14 = 21 for level 2.
    const int32_t column = item->level;
    ClickAt(tree, tree->clientRect.x1 + 7 + 14 * (column - 1), tree->clientRect.y1 + row * Row + Row / 2);
  }

  fs::path folder;
  RDirectoryTreeControl* tree = nullptr;
};

TEST_F(RDirectoryTreeWindow, FoldersAreReadWhenOpenedAndAnewAfterClosing)
{
  MakeFolders({"beta/one", "Alpha/x/deep", "alpha2", "gamma"});
  Build();
  EXPECT_EQ(Rows(), "Alpha alpha2 beta gamma");
  // Expand boxes only probed: nothing below the top level is read.
  for (const char* name : {"Alpha", "alpha2", "beta", "gamma"})
    EXPECT_FALSE(Top(name)->ChildrenLoaded()) << name;
  // These answers come while the children are still unread: "Alpha" holds "x", "gamma" holds
  // nothing.
  EXPECT_TRUE(Top("Alpha")->HasChildren());
  EXPECT_FALSE(Top("gamma")->HasChildren());

  struct Step
  {
    const char* name;
    int32_t row;           // whose expand box is clicked
    const char* addBefore;  // a folder made before the click
    const char* rows;
  };
  // The steps run in order on one tree, each starting from the rows the last one left. "Alpha/y"
  // is made after Build and still appears, so the reading happens at the click. The second step
  // clicks "y", which has no box, so "z" stays unseen until "Alpha" is closed and opened again. By
  // then there are seven rows, and "gamma" falls below the view.
  const Step steps[] = {
      {"opening reads the folder", 0, "Alpha/y", "Alpha x y alpha2 beta gamma"},
      {"a folder made in an open folder waits", 2, "Alpha/z", "Alpha x y alpha2 beta gamma"},
      {"closing forgets", 0, nullptr, "Alpha alpha2 beta gamma"},
      {"reopening lists what is new", 0, nullptr, "Alpha x y z alpha2 beta"},
  };
  for (const Step& s : steps)
  {
    if (s.addBefore)
      MakeFolders({s.addBefore});
    ToggleAtRow(s.row);
    Pump();
    EXPECT_EQ(Rows(), s.rows) << s.name;
  }
  // Opening reads one level only: "x" is listed, but its own folder "deep" is not read yet.
  EXPECT_FALSE(Top("Alpha")->GetChild(0)->ChildrenLoaded());
}

TEST_F(RDirectoryTreeWindow, ClosingTheFolderOfTheSelectionSelectsIt)
{
  MakeFolders({"a/b/c", "d"});
  Build();
  ToggleAtRow(0);
  // Down moves from "a" to "b", Enter opens "b", and Down again reaches "c".
  Tap(40);
  Tap(13);
  Tap(40);
  Pump();
  EXPECT_EQ(Text(tree->GetSelected()->GetIdentifier()), "c");
  // Two rows: the first one lies among the children that closing deletes.
  tree->SetSize(200, 2 * Row + 4);
  Pump();
  // Of the rows a, b, c, d a view of two can start at index 4 - 2 = 2 at the latest, which is "c".
  // In a taller view the tree would fill back and "c" could not be first.
  tree->SetFirstVisible(tree->GetSelected());
  Pump();
  ASSERT_EQ(Text(tree->GetFirstVisible()->GetIdentifier()), "c");
  // The row of "a" is scrolled out above the view, so it is toggled by call and not by a click.
  tree->ToggleItemOpen(Top("a"));
  Pump();
  // Both the selection and the first row pointed to "c", which is gone now; each must have moved
  // to the closed folder, or it would point to a deleted item.
  EXPECT_EQ(tree->GetSelected(), Top("a"));
  EXPECT_EQ(tree->GetFirstVisible(), Top("a"));
  EXPECT_FALSE(Top("a")->ChildrenLoaded());
  tree->SetSize(200, 5 * Row + 4);
  Pump();
  ToggleAtRow(0);
  Pump();
  EXPECT_EQ(tree->GetSelected(), Top("a"));
  // "b" was open before, but that was forgotten with its item, so "c" does not show.
  EXPECT_EQ(Rows(), "a b d");
}

TEST_F(RDirectoryTreeWindow, StateRestoresOpenFoldersAndTheSelectionByName)
{
  MakeFolders({"One/Two/Three/Four", "Other"});
  Build();
  RXmlItem state;
  // The names differ in case from those on the disk, yet must find their folders. The selection is
  // a path of names from the top level down, while the nested items carry the open flags.
  Parse(state,
        "<folders open=\"1\"><selected><item id=\"one\"/><item id=\"TWO\"/><item id=\"three\"/></selected>"
        "<item id=\"ONE\" open=\"1\"><item id=\"two\" open=\"1\"/></item></folders>");
  tree->LoadState(state);
  Pump();
  EXPECT_EQ(Rows(), "One Two Three Other");
  EXPECT_EQ(Text(tree->GetSelected()->GetIdentifier()), "Three");
  // Selecting "Three" opens the folders above it, not "Three" itself, so "Four" stays unread.
  EXPECT_FALSE(tree->GetSelected()->ChildrenLoaded());
  RXmlItem stored;
  stored.name = RString("folders");
  tree->StoreState(stored);
  // Names are stored as the disk spells them. Four rows give a last index of 3 and a page of 4,
  // though five would fit. The closed folders "Three" and "Other" get no item of their own.
  EXPECT_EQ(Xml(stored),
            "<folders open=\"1\"><VScrollBar mmax=\"3\" mmin=\"0\" pagesize=\"4\" pos=\"0\"/>"
            "<selected><item id=\"One\"/><item id=\"Two\"/><item id=\"Three\"/></selected>"
            "<firstvisible><item id=\"One\"/></firstvisible><item id=\"One\" open=\"1\"><item id=\"Two\" "
            "open=\"1\"/></item></folders>");
}

TEST_F(RDirectoryTreeWindow, ALargeFolderWithALinkLoopStaysBounded)
{
  // The names run from "f10000" to "f14999", all of one length, so order by name is order by
  // number and "loop" comes last.
  for (int32_t i = 0; i < 5000; ++i)
    fs::create_directories(folder / std::to_string(10000 + i).insert(0, 1, 'f') / "inner");
  // Both links lead back to the top folder, so a reader that followed them would never reach an
  // end.
  fs::create_directory_symlink(folder, folder / "loop");
  fs::create_directory_symlink(folder / "loop", folder / "f10000" / "inner" / "back");
  Build();
  tree->SetFlag(RDirectoryTreeControl::ItemChecks, true);
  RDirectoryTreeDynamic* loop = Top("loop");
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(loop->IsLink());
  EXPECT_FALSE(loop->HasChildren());
  tree->ToggleItemOpen(loop);
  // Toggling a link may leave it unread or read as empty, but must not bring in children.
  EXPECT_FALSE(loop->ChildrenLoaded() && loop->children.GetCount() > 0);

  Tap(35);
  EXPECT_EQ(Text(tree->GetSelected()->GetIdentifier()), "loop");
  Tap(33);
  Wheel(tree, 120);
  Tap(36);
  // Home has brought the view back to the top, so row 0 is "f10000", and once that is open row 1
  // is its "inner".
  ToggleAtRow(0);
  ToggleAtRow(1);
  Pump();
  EXPECT_EQ(Rows(), "f10000 inner back f10001 f10002 f10003");
  tree->ToggleItemCheck(Top("f10001"));

  RXmlItem stored;
  stored.name = RString("folders");
  tree->StoreState(stored);
  // Only what was opened was read: no closed folder and no link.
  int32_t loaded = 0;
  RDirectoryTreeDynamic* root = tree->GetRoot();
  for (int32_t i = 0; i < root->children.GetCount(); ++i)
    loaded += root->children[i]->ChildrenLoaded();
  // Only top folders are counted, and the one that was read is "f10000".
  EXPECT_EQ(loaded, 1);
  const std::string xml = Xml(stored);
  EXPECT_NE(xml.find("<item check=\"1\" id=\"f10001\"/>"), std::string::npos);
  // Closed, unchecked folders must leave nothing in the state: 5001 entries at even one byte each
  // would break this limit.
  EXPECT_LT(xml.size(), 1000u);

  tree->LoadState(stored);
  Pump();
  EXPECT_EQ(Rows(), "f10000 inner back f10001 f10002 f10003");
  // The low two bits of the state hold the check value, here the 1 that was stored.
  EXPECT_EQ(Top("f10001")->state & 3, 1);
}

TEST_F(RDirectoryTreeWindow, FoldersShowTheirOwnOrTheNearestAncestorsPicture)
{
  MakeFolders({"pics/inner", "plain", "broken"});
  RBitmap red;
  red.Create(16, 16);
  red.Fill(RColor(230, 0, 0));
  RImageFiles::SavePNGFile(red, RString::FromText((folder / "pics" / ".directoryicon").string().c_str()));
  std::ofstream(folder / "broken" / ".directoryicon") << "not a picture";
  tree = Place(new RDirectoryTreeControl(window.get(), "folders", RString::FromText(folder.string().c_str()), false,
                                         true),
               10, 10, 200, 6 * Row + 4);
  Show();
  // This opens "pics", so that "pics/inner" has a row whose pixels can be counted.
  tree->SelectPath(RString("pics/inner"), false);
  Pump();
  auto redPixels = [&](const char* path) {
    RDirectoryTreeDynamic* item = tree->FindItemByPath(RString::FromText(path), false);
    RRectangle row{};
    // -1 stands for an item without a row, so that a missing row is not taken for a row without
    // red.
    if (!item || tree->GetItemRect(item, row) < 0)
      return -1;
    int32_t count = 0;
    for (int32_t y = row.y1; y <= row.y2; ++y)
      for (int32_t x = row.x1; x <= row.x2; ++x)
      {
        // Red lies in bits 16 to 23, green in 8 to 15, blue in the lowest eight. The limits accept
        // the picture's 230, 0, 0 and refuse white, whose green and blue are high too.
        const uint32_t p = Pixel(tree, x, y);
        count += (p >> 16 & 0xFF) > 200 && (p >> 8 & 0xFF) < 30 && (p & 0xFF) < 30;
      }
    return count;
  };
  const struct
  {
    // "pics/inner" has no picture file and must show that of "pics". The file in "broken" cannot
    // be read as a picture, and no folder above it has one, so no red may appear.
    const char* path;
    bool pictured;
  } cases[] = {{"pics", true}, {"pics/inner", true}, {"plain", false}, {"broken", false}};
  for (const auto& c : cases)
  {
    const int32_t n = redPixels(c.path);
    ASSERT_GE(n, 0) << c.path;
    // The full picture has 16 * 16 = 256 pixels; 100 leaves room for a drawing that shows fewer of
    // them.
    if (c.pictured)
      EXPECT_GE(n, 100) << c.path;
    else
      EXPECT_EQ(n, 0) << c.path;
  }
  SaveWindowPicture(window->Handle(), "directory-tree-pictures.png");
}

}  // namespace
