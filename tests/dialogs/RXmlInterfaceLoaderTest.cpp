// Windows built from XML descriptions: the elements' controls, layouts and values, their
// defaults, nesting and placement, and the messages of elements that cannot be built.

#include <string>
#include <typeinfo>

#include "controls/RControlsTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/button/RCheckBox.h"
#include "controls/button/RColorButton.h"
#include "controls/button/RProgressBar.h"
#include "controls/button/RRepeaterButton.h"
#include "controls/button/RStatic.h"
#include "controls/edit/RComboEdit.h"
#include "controls/edit/REdit.h"
#include "controls/list/RListBox.h"
#include "controls/menu/RMenuBar.h"
#include "controls/panel/RSplitter.h"
#include "controls/scroll/RContainer.h"
#include "controls/scroll/RScrollBar.h"
#include "controls/scroll/RZoomer.h"
#include "controls/tab/RTabSet.h"
#include "controls/tree/RDirectoryTreeControl.h"
#include "controls/tree/RTreeControl.h"
#include "controls/value/RKnob.h"
#include "controls/value/RSwitcher.h"
#include "controls/value/RTracker.h"
#include "FileTreeSupport.h"
#include "controls/tree/RDirectoryTreeControl.h"
#include "dialogs/files/RFileButtonRows.h"
#include "dialogs/files/RFileSelector.h"
#include "dialogs/xml/RXmlInterfaceLoader.h"
#include "foundation/RException.h"
#include "io/RXmlItem.h"
#include "tests/io/XmlTestSupport.h"
#include "values/RValueNumber.h"
#include "values/RValueUnits.h"
#include "windowing/control/RPanel.h"
#include "windowing/layout/RLayout.h"
#include "windowing/layout/RLayoutCorner.h"
#include "windowing/layout/RLayoutGrid.h"

namespace
{
RControl* FindNamed(RControl* control, const char* name)
{
  if (control->GetName() == RString::FromText(name))
    return control;
  for (int32_t i = 0; i < control->GetChildCount(); ++i)
    if (RControl* found = FindNamed(control->GetChild(i), name))
      return found;
  return nullptr;
}

class RXmlInterfaceLoaderTest : public RControlsTest
{
protected:
  // Builds the description's elements into the window; the window's client is the first.
  void Build(const std::string& text)
  {
    ASSERT_TRUE(LoadText(document, text)) << text;
    RXmlInterfaceLoader::CreateChildren(window.get(), document, nullptr);
  }
  RControl* Named(const char* name) { return FindNamed(window.get(), name); }
  void Layout()
  {
    window->UpdateMinimalSizes();
    window->UpdateLayout();
    Show();
  }
  static std::string Message(const RException& e) { return Utf8(e.GetMessage()); }

  RXmlItem document;
};

TEST_F(RXmlInterfaceLoaderTest, ADescriptionBuildsItsControlsLayoutsAndValues)
{
  Build(
      "<window>"
      "<panel id=\"form\" clientlayout=\"1\">"
      "<grid columns=\"2\">"
      "<static id=\"label\" minclientsizex=\"60\" minclientsizey=\"16\"/>"
      "<edit id=\"name\" minclientsizex=\"120\" minclientsizey=\"16\"/>"
      "<checkbox id=\"loud\" minclientsizey=\"16\" hspan=\"2\"/>"
      "<knob id=\"level\" minclientsizex=\"40\" minclientsizey=\"40\">"
      "<value type=\"Frequency\" default=\"440\"/></knob>"
      "<listbox id=\"list\" minclientsizex=\"80\" minclientsizey=\"40\"><items><item text=\"a\"/></items></listbox>"
      "</grid>"
      "<bottom><button id=\"ok\" minclientsizex=\"60\" minclientsizey=\"20\"/></bottom>"
      "</panel>"
      "</window>");
  RControl* form = Named("form");
  ASSERT_NE(form, nullptr);
  EXPECT_NE(dynamic_cast<RPanel*>(form), nullptr);
  EXPECT_EQ(window->clientControl, form);
  ASSERT_EQ(form->layouts.GetCount(), 2);
  auto* grid = dynamic_cast<RLayoutGrid*>(form->layouts[0]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetColumnCount(), 2);
  ASSERT_NE(dynamic_cast<RLayoutBottom*>(form->layouts[1]), nullptr);
  const char* gridItems[] = {"label", "name", "loud", "level", "list"};
  ASSERT_EQ(grid->GetItemCount(), 5);
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(Utf8(grid->GetItem(i)->GetName()), gridItems[i]);
  ASSERT_EQ(form->layouts[1]->GetItemCount(), 1);
  EXPECT_EQ(form->layouts[1]->GetItem(0), Named("ok"));
  // The list's items are its own data, no controls.
  RListBox bare(nullptr, "bare");
  EXPECT_EQ(Named("list")->GetChildCount(), bare.GetChildCount());

  auto* knob = dynamic_cast<RKnob*>(Named("level"));
  ASSERT_NE(knob, nullptr);
  ASSERT_NE(dynamic_cast<RValueFrequency*>(knob->GetValue()), nullptr);

  Layout();
  RControl* label = Named("label");
  RControl* name = Named("name");
  RControl* loud = Named("loud");
  RControl* ok = Named("ok");
  EXPECT_EQ(label->windowY, name->windowY);
  EXPECT_GT(name->windowX, label->windowX + label->width - 1);
  EXPECT_GT(loud->windowY, label->windowY);
  EXPECT_GE(loud->width, label->width + name->width);
  EXPECT_EQ(knob->windowX, label->windowX);
  EXPECT_GT(ok->windowY, Named("list")->windowY + Named("list")->height - 1);
  EXPECT_LE(ok->windowY + ok->height, form->windowY + form->height);
  SaveWindowPicture(window->Handle(), "dialogs-xml-window.png");
}

TEST_F(RXmlInterfaceLoaderTest, EveryElementMakesItsObjectWhateverTheCase)
{
  struct Case
  {
    const char* element;
    const std::type_info& made;
  };
  const Case cases[] = {
      {"control", typeid(RControl)},
      {"Panel", typeid(RPanel)},
      {"CONTAINER", typeid(RContainer)},
      {"static", typeid(RStatic)},
      {"multilinestatic", typeid(RStaticMultiLine)},
      {"Button", typeid(RButton)},
      {"repeaterbutton", typeid(RRepeaterButton)},
      {"checkbox", typeid(RCheckBox)},
      {"comboedit", typeid(RComboEdit)},
      {"edit", typeid(REdit)},
      {"multilineedit", typeid(RMultiLineEdit)},
      {"tabset", typeid(RTabSet)},
      {"listbox", typeid(RListBox)},
      {"treecontrol", typeid(RTreeControl)},
      {"menubar", typeid(RMenuBar)},
      {"progressbar", typeid(RProgressBar)},
      {"scrollbar", typeid(RScrollBar)},
      {"tracker", typeid(RTracker)},
      {"rotator", typeid(RRotator)},
      {"knob", typeid(RKnob)},
      {"zoomer", typeid(RZoomer)},
      {"splitter", typeid(RSplitter)},
      {"switcher", typeid(RSwitcher)},
      {"directorytree", typeid(RDirectoryTreeControl)},
      {"colorselectbutton", typeid(RColorSelectButton)},
      {"filelistbox", typeid(RFileListBox)},
      {"FileSelector", typeid(RFileSelector)},
  };
  for (const Case& c : cases)
  {
    RXmlItem item;
    ASSERT_TRUE(LoadText(item, std::string("<w><") + c.element + " id=\"made\"/></w>"));
    RControl parent(nullptr, "parent");
    RXmlInterfaceLoader::CreateChildren(&parent, item, nullptr);
    ASSERT_EQ(parent.GetChildCount(), 1) << c.element;
    RControl* made = parent.GetChild(0);
    EXPECT_EQ(typeid(*made), c.made) << c.element;
    EXPECT_EQ(made->GetName(), "made") << c.element;
    EXPECT_EQ(parent.layouts.GetCount(), 0) << c.element;
  }

  struct LayoutCase
  {
    const char* element;
    const std::type_info& made;
  };
  const LayoutCase layouts[] = {
      {"grid", typeid(RLayoutGrid)},     {"Grid", typeid(RLayoutGrid)},
      {"GRID", typeid(RLayoutGrid)},     {"top", typeid(RLayoutTop)},
      {"left", typeid(RLayoutLeft)},     {"right", typeid(RLayoutRight)},
      {"bottom", typeid(RLayoutBottom)}, {"corner", typeid(RLayoutCorner)},
      {"vertical", typeid(RLayoutVertical)}, {"horizontal", typeid(RLayoutHorizontal)},
      {"overlay", typeid(RLayoutSwitch)}, {"occupyborder", typeid(RLayoutOccupyBorder)},
  };
  for (const LayoutCase& c : layouts)
  {
    RXmlItem item;
    ASSERT_TRUE(LoadText(item, std::string("<w><") + c.element + "/></w>"));
    RControl parent(nullptr, "parent");
    RXmlInterfaceLoader::CreateChildren(&parent, item, nullptr);
    ASSERT_EQ(parent.layouts.GetCount(), 1) << c.element;
    EXPECT_EQ(typeid(*parent.layouts[0]), c.made) << c.element;
  }
}

TEST_F(RXmlInterfaceLoaderTest, AFileSelectorBrowsesAllDrivesWithBothButtonRows)
{
  RTemporaryFileTree home;  // the root row's folders are looked up, never the real ones
  RFileButtonRows::Install();
  Build("<w><fileselector id=\"files\" minclientsizex=\"300\"/></w>");
  auto* selector = dynamic_cast<RFileSelector*>(Named("files"));
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector->minClientWidth, 300);
  EXPECT_TRUE(selector->GetRootPath().IsEmpty());
  EXPECT_EQ(selector->tree->GetRoot()->GetChild(0)->name, RString("/"));
  EXPECT_TRUE(selector->tree->GetRoot()->icons);
  for (const char* name : {"create", "rename", "delete", "0", "1", "2", "3", "Drives"})
    EXPECT_NE(FindNamed(selector->tree, name), nullptr) << name;
  for (const char* name : {"rename", "delete"})
    EXPECT_NE(FindNamed(selector->list, name), nullptr) << name;
  RFileSelector::CreateFolderButtons = nullptr;
  RFileSelector::CreateFileButtons = nullptr;
}

TEST_F(RXmlInterfaceLoaderTest, ConstructionDefaultsBeforeTheAttributes)
{
  Build("<w><scrollbar id=\"bar\"/><progressbar id=\"progress\"/><grid id=\"g\"/>"
        "<occupyborder/><tracker id=\"t\"/></w>");
  auto* bar = dynamic_cast<RScrollBar*>(Named("bar"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->IsHorizontal());
  EXPECT_EQ(bar->minimum, 0);
  EXPECT_EQ(bar->maximum, 100);
  EXPECT_EQ(bar->position, 0);
  EXPECT_EQ(bar->pageSize, 10);
  auto* progress = dynamic_cast<RProgressBar*>(Named("progress"));
  ASSERT_NE(progress, nullptr);
  progress->SetPosition(25);
  EXPECT_DOUBLE_EQ(progress->GetRelativePosition(), 0.25);
  auto* grid = dynamic_cast<RLayoutGrid*>(window->layouts[0]);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetColumnCount(), 1);
  EXPECT_EQ(grid->GetRowCount(), 0);
  auto* border = dynamic_cast<RLayoutOccupyBorder*>(window->layouts[1]);
  ASSERT_NE(border, nullptr);
  EXPECT_EQ(border->left + border->top + border->right + border->bottom, 0);
  EXPECT_EQ(dynamic_cast<RTracker*>(Named("t"))->GetValue(), nullptr);
}

TEST_F(RXmlInterfaceLoaderTest, AClientControlInALayoutIsNotItsItem)
{
  Build("<w><left><button id=\"side\"/><panel id=\"main\" clientlayout=\"1\"/><button id=\"more\"/></left></w>");
  ASSERT_EQ(window->layouts.GetCount(), 1);
  RLayout* left = window->layouts[0];
  ASSERT_EQ(left->GetItemCount(), 2);
  EXPECT_EQ(left->GetItem(0), Named("side"));
  EXPECT_EQ(left->GetItem(1), Named("more"));
  EXPECT_EQ(window->clientControl, Named("main"));
  EXPECT_EQ(Named("main")->GetParent(), window.get());
}

TEST_F(RXmlInterfaceLoaderTest, ValueTypesByName)
{
  struct Case
  {
    const char* element;
    const std::type_info* made;  // none: no value
  };
  const Case cases[] = {
      {"<value type=\"int\"/>", &typeid(RValueInt)},
      {"<value type=\"INT32\"/>", &typeid(RValueInt)},
      {"<value type=\"int64\"/>", &typeid(RValueInt64)},
      {"<value type=\"Volume\"/>", &typeid(RValueVolume)},
      {"<value type=\"percents\"/>", &typeid(RValuePercents)},
      {"<value/>", nullptr},
      {"<value type=\"\"/>", nullptr},
      {"<value type=\"integer\"/>", nullptr},
  };
  for (const Case& c : cases)
  {
    RXmlItem item;
    ASSERT_TRUE(LoadText(item, c.element));
    std::unique_ptr<RValue> value(RXmlInterfaceLoader::CreateValue(item));
    if (!c.made)
    {
      EXPECT_EQ(value, nullptr) << c.element;
      continue;
    }
    ASSERT_NE(value, nullptr) << c.element;
    EXPECT_EQ(typeid(*value), *c.made) << c.element;
  }
  // A knob whose value has an unknown type has none.
  Build("<w><knob id=\"k\"><value type=\"nothing\"/></knob></w>");
  EXPECT_EQ(dynamic_cast<RKnob*>(Named("k"))->GetValue(), nullptr);
}

TEST_F(RXmlInterfaceLoaderTest, ElementsThatCannotBeBuiltReportAndKeepWhatWasMade)
{
  struct Case
  {
    const char* text;
    const char* message;
    const char* kept;  // a control made before the failure
  };
  const Case cases[] = {
      {"<w><button id=\"before\"/><occupyborder><button id=\"inside\"/></occupyborder></w>",
       "Service \"add control to occupy-space layout\" is not implemented.", "inside"},
      {"<w><corner><button id=\"c\" target=\"middle\"/></corner></w>", "Invalid target for corner layout.", "c"},
  };
  for (const Case& c : cases)
  {
    window->ClearLayouts();
    while (window->GetChildCount() > 0)
      delete window->GetChild(0);
    RXmlItem item;
    ASSERT_TRUE(LoadText(item, c.text));
    try
    {
      RXmlInterfaceLoader::CreateChildren(window.get(), item, nullptr);
      ADD_FAILURE() << c.text;
    }
    catch (const RException& e)
    {
      EXPECT_EQ(Message(e), c.message) << c.text;
    }
    EXPECT_NE(Named(c.kept), nullptr) << c.text;
  }
  // Unknown elements are skipped with what they hold.
  window->ClearLayouts();
  Build("<w><gadget id=\"g\"><button id=\"hidden\"/></gadget><button id=\"shown\"/></w>");
  EXPECT_EQ(Named("hidden"), nullptr);
  EXPECT_NE(Named("shown"), nullptr);
}
}  // namespace
