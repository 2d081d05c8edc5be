// The graph layer's controls built from XML elements, inside layouts like any other.

#include <typeinfo>

#include "dialogs/xml/RXmlInterfaceLoader.h"
#include "graphs/RGraphEditor.h"
#include "graphs/RGraphXmlElements.h"
#include "graphs/editors/RColorEditor.h"
#include "graphs/editors/RVector2DEditor.h"
#include "io/RXmlItem.h"
#include "tests/io/XmlTestSupport.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/layout/RLayout.h"

namespace
{
using RGraphXmlElements = RWindowSystemTest;

TEST_F(RGraphXmlElements, EachElementMakesItsEditorInItsLayout)
{
  RegisterGraphXmlElements();
  RXmlItem description;
  ASSERT_TRUE(LoadText(description, "<w><left><GraphEditor id=\"graph\"/><coloreditor id=\"colour\"/>"
                                    "<vector2deditor id=\"vector\"/></left></w>"));
  RTestWindow window(0, 0, 320, 240);
  RXmlInterfaceLoader::CreateChildren(&window, description, nullptr);
  const std::type_info* made[] = {&typeid(RGraphEditor), &typeid(RColorEditor), &typeid(RVector2DEditor)};
  const char* names[] = {"graph", "colour", "vector"};
  ASSERT_EQ(window.layouts.GetCount(), 1);
  RLayout* left = window.layouts[0];
  ASSERT_EQ(left->GetItemCount(), 3);
  for (int32_t i = 0; i < 3; ++i)
  {
    RControl* control = left->GetItem(i);
    EXPECT_EQ(typeid(*control), *made[i]) << names[i];
    EXPECT_EQ(control->GetName(), RString(names[i])) << names[i];
  }
}
}  // namespace
