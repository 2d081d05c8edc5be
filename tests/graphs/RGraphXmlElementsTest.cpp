// The graph layer's controls built from XML elements, inside layouts like any other.

#include <typeinfo>

#include "dialogs/xml/RXmlInterfaceLoader.h"
#include "graphs/RGraphEditor.h"
#include "graphs/RGraphXmlElements.h"
#include "graphs/editors/RColorEditor.h"
#include "graphs/editors/RVector2DEditor.h"
#include "graphs/signalgen/RSignalGeneratorEditor.h"
#include "dsp/generator/RSignalGenerator.h"
#include "foundation/RException.h"
#include "io/RXmlItem.h"
#include "tests/io/XmlTestSupport.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/layout/RLayout.h"

namespace
{
using RGraphXmlElements = RWindowSystemTest;

// Loads small XML texts, lets the interface loader create their controls in a test window, and
// inspects what ends up in the window's first layout. The elements must be registered before the
// loader runs. One test checks class, order and name of three editors, the other how the type
// attribute sets a generator's shape or makes the load fail.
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
    // Compares the exact dynamic class, so a class derived from the expected editor would fail
    // too.
    EXPECT_EQ(typeid(*control), *made[i]) << names[i];
    EXPECT_EQ(control->GetName(), RString(names[i])) << names[i];
  }
}

TEST_F(RGraphXmlElements, ASignalGeneratorEditorTakesItsShapeFromTheTypeAttribute)
{
  RegisterGraphXmlElements();
  struct Case
  {
    const char* type;
    double shape;  // -1: the load fails
  };
  // For example, "saw" must give shape position 12, while "Square" must make the loader throw.
  // Expected positions are not negative, which leaves -1 free as the marker.
  const Case cases[] = {{"saw", 12.0}, {"Sine 4-ROOT", 10.0}, {"", -1.0}, {"Square", -1.0}};
  for (const Case& c : cases)
  {
    RXmlItem description;
    const std::string text = std::string("<w><left><signalgeneratoreditor id=\"signal\" type=\"") + c.type +
                             "\"/></left></w>";
    // Parsing must succeed even in the failing cases, so that the exception expected below can
    // only come from creating the controls.
    ASSERT_TRUE(LoadText(description, text.c_str()));
    RTestWindow window(0, 0, 320, 240);
    if (c.shape < 0)
    {
      EXPECT_THROW(RXmlInterfaceLoader::CreateChildren(&window, description, nullptr), RException) << c.type;
      continue;
    }
    RXmlInterfaceLoader::CreateChildren(&window, description, nullptr);
    ASSERT_EQ(window.layouts.GetCount(), 1);
    // The cast gives null for a control of another class, and the assertion then stops the test
    // before the pointer is used.
    auto* editor = dynamic_cast<RSignalGeneratorEditor*>(window.layouts[0]->GetItem(0));
    ASSERT_NE(editor, nullptr) << c.type;
    EXPECT_EQ(editor->GetName(), RString("signal"));
    // A generator of its own, the shape from the attribute.
    EXPECT_EQ(editor->GetGenerator()->source, editor->GetGenerator());
    EXPECT_EQ(editor->GetGenerator()->shapePosition, c.shape) << c.type;
  }
}
}  // namespace
