// The toolkit's layers are connected by one call once the window system stands.

#include "controls/button/RColorButton.h"
#include "controls/edit/REdit.h"
#include "controls/value/RControlValue.h"
#include "editor/RUserInterfaceServices.h"
#include "windowing/RWindowTestSupport.h"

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
  // Content takes rich text.
  RSharedContentData rich;
  EXPECT_NO_THROW(rich.Edit().SetRichText(RString("<b>bold</b>")));
}

}  // namespace
