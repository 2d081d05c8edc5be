// The toolkit's layers are connected by one call once the window system stands.

#include "controls/button/RColorButton.h"
#include "controls/edit/REdit.h"
#include "controls/value/RControlValue.h"
#include "editor/RUserInterfaceServices.h"
#include "windowing/RWindowTestSupport.h"
#include "windowing/control/RXmlInterfaceRegistry.h"

namespace {

using RUserInterfaceServices = RWindowSystemTest;

TEST_F(RUserInterfaceServices, EveryHookOfTheLowerLayersIsSet)
{
  RInstallUserInterfaceServices();
  EXPECT_NE(windows->askQuestion, nullptr);
  EXPECT_NE(windows->showHelpWindow, nullptr);
  EXPECT_NE(RControlValue::popupHooks.openTextEntry, nullptr);
  EXPECT_NE(RControlValue::popupHooks.openStepMenu, nullptr);
  EXPECT_NE(RControlValue::popupHooks.chosenMenuItem, nullptr);
  EXPECT_NE(REdit::errorPresenter, nullptr);
  EXPECT_NE(RColorSelectButton::openEditor, nullptr);
  // Windows can be built from XML, controls of every layer included.
  for (const char* element : {"grid", "Panel", "knob", "grapheditor", "coloreditor", "vector2deditor"})
    EXPECT_NE(RXmlInterfaceRegistry::Find(RString(element)), nullptr) << element;
  // Content takes rich text.
  RSharedContentData rich;
  EXPECT_NO_THROW(rich.Edit().SetRichText(RString("<b>bold</b>")));
}

}  // namespace
