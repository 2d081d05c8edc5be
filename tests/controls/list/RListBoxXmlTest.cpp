// List boxes read their items from XML: content, check, check box, enabled and mark per item,
// then the current index among the items read; bad numbers give defined states.

#include <string>
#include <vector>

#include "controls/RControlsTestSupport.h"
#include "controls/list/RListBox.h"

namespace {

// Parses short XML texts into elements, loads a new list box from each and compares its items and
// current index with a table.
class RListBoxXml : public RControlsTest
{
};

TEST_F(RListBoxXml, ItemsAndTheCurrentIndexComeFromTheElement)
{
  struct Case
  {
    const char* xml;
    // In the state byte the low two bits hold the check, 0x04 means enabled, 0x08 selected and
    // 0x20 a check box. The second case gives 0x2A: check 6 ends as 2, "enabled" 0 leaves out
    // 0x04, and "selected" -3 counts as on because it is not zero.
    std::vector<uint8_t> states;
    std::vector<const char*> texts;
    int32_t current;
  };
  const Case cases[] = {
      {"<listbox selected=\"2\"><item text=\"a\"/><item text=\"b\"/><item text=\"c\" hascheckbox=\"0\"/></listbox>",
       {0x24, 0x24, 0x04},
       {"a", "b", "c"},
       2},
      {"<listbox selected=\"7\"><item text=\"x\" check=\"6\" enabled=\"0\" selected=\"-3\"/></listbox>",
       {0x2A},
       {"x"},
       0},
      {"<listbox selected=\"abc\"><item check=\"1\" hascheckbox=\"2\"/><ITEM text=\"y\" enabled=\"x\"/></listbox>",
       {0x25, 0x20},
       {"", "y"},
       0},
  };
  for (const Case& c : cases)
  {
    auto* list = new RListBox(window.get(), "list");
    RXmlItem element;
    Parse(element, c.xml);
    list->LoadFromXml(element);
    // The states table also sets the expected count, and texts must be as long, since one index
    // reads both.
    ASSERT_EQ(list->GetItemCount(), int32_t(c.states.size())) << c.xml;
    for (int32_t i = 0; i < list->GetItemCount(); ++i)
    {
      EXPECT_EQ(list->GetItem(i)->state, c.states[size_t(i)]) << c.xml << " " << i;
      EXPECT_EQ(list->GetItem(i)->GetId(), RString(c.texts[size_t(i)])) << c.xml << " " << i;
      EXPECT_EQ(list->GetItem(i)->GetContent()->alignment, AlignLeftCenter) << c.xml;
    }
    EXPECT_EQ(list->GetCurrent(), c.current) << c.xml;
    delete list;
  }
}

}  // namespace
