// The folder tree of preset windows: "Default" in italics for the root, folder names below,
// folders found by their document element, names compared without case, and a document that
// outlives its tree.

#include <string>

#include "controls/tree/RPresetTreeItem.h"
#include "controls/tree/TreeTestSupport.h"

namespace {

constexpr int32_t Row = RTreeTestStyle::RowHeight;

class RPresetTreeWindow : public RTreeTest
{
protected:
  void SetUp() override
  {
    RTreeTest::SetUp();
    Parse(document, "<Presets><Directory Name=\"Bass\"><Directory Name=\"Deep\"/></Directory>"
                    "<Directory Name=\"bass\"/><Directory Name=\"Leads\"/></Presets>");
    tree = Place(new RPresetTreeControl(window.get(), "folders"), 10, 10, 200, 5 * Row + 4);
    auto* root = new RPresetTreeItem;
    root->name = RString("whatever");
    root->folder = &document;
    Fill(root, document);
    tree->SetRoot(root);
    Show();
  }
  static void Fill(RPresetTreeItem* item, RXmlItem& element)
  {
    for (RXmlItem* sub : element.GetSubItems())
    {
      RPresetTreeItem* child = item->AddChild(new RPresetTreeItem);
      child->name = sub->GetAttribute(RString("Name"), RString());
      child->folder = sub;
      Fill(child, *sub);
    }
  }

  RXmlItem document;
  RPresetTreeControl* tree = nullptr;
};

TEST_F(RPresetTreeWindow, RowsFoldersAndPathsByName)
{
  RPresetTreeItem* root = tree->GetRoot();
  const RSharedContentData rootCaption = root->GetCaption();
  EXPECT_EQ(Text(rootCaption.GetText()), "Default");
  EXPECT_EQ(rootCaption->font, StdFontItalic);
  EXPECT_EQ(Text(root->GetChild(0)->GetCaption().GetText()), "Bass");
  EXPECT_EQ(root->GetChild(0)->GetCaption()->font, -1);

  // Found by element: the root by the document, none for a foreign element.
  RXmlItem foreign;
  EXPECT_EQ(root->FindItemByData(&document), root);
  EXPECT_EQ(root->FindItemByData(document.GetSubItem(0)->GetSubItem(0)), root->GetChild(0)->GetChild(0));
  EXPECT_EQ(root->FindItemByData(&foreign), nullptr);

  // A click on the second row selects "Bass"; its saved path and state find the first of
  // the two names that differ in case.
  RWin32TestDriver::AdvanceClock(2000);
  ClickAt(tree, tree->clientRect.x1 + 60, tree->clientRect.y1 + Row + Row / 2);
  EXPECT_EQ(tree->GetSelected(), root->GetChild(0));
  RXmlItem state;
  state.name = RString("folders");
  tree->StoreState(state);
  tree->SetSelected(root->GetChild(2), false);
  RXmlItem lowered;
  Parse(lowered, "<folders><selected><item id=\"BASS\"/><item id=\"deep\"/></selected>"
                 "<item id=\"bass\" open=\"1\"/></folders>");
  tree->LoadState(lowered);
  EXPECT_EQ(tree->GetSelected(), root->GetChild(0)->GetChild(0));
  EXPECT_TRUE(root->GetChild(0)->state & RTreeItemState::Open);
  EXPECT_FALSE(root->GetChild(1)->state & RTreeItemState::Open);
  tree->LoadState(state);
  EXPECT_EQ(tree->GetSelected(), root->GetChild(0));

  // Deleting the tree deletes its items, not the document.
  delete tree;
  tree = nullptr;
  EXPECT_EQ(document.GetSubItemCount(), 3);
  EXPECT_EQ(document.GetSubItem(0)->GetSubItemCount(), 1);
}

}  // namespace
