/*
 * Runs ten installers one after another on the caller's thread. No result is looked at, and an
 * exception from one of them leaves the later ones unrun, so a new installer's place in the list
 * matters.
 */
#include "editor/RUserInterfaceServices.h"

#include "controls/caption/RCaptionButtonRow.h"
#include "controls/menu/RMenu.h"
#include "dialogs/RDialogHooks.h"
#include "dialogs/xml/RXmlInterfaceLoader.h"
#include "editor/style/RBaseStyleConfiguration.h"
#include "graphs/RGraphXmlElements.h"
#include "graphs/editors/RColorEditor.h"
#include "presets/REditorPresetManagers.h"
#include "presets/RPluginGroupPresets.h"
#include "presets/RPluginPresetManagers.h"

void RInstallUserInterfaceServices()
{
  RCaptionButtonRow::Install();
  RMenu::InstallValueMenuHooks();
  InstallDialogHooks();
  InstallColorSelectEditor();
  InstallEditorPresets();
  RInstallGroupPresets();
  InstallStyleConfigurationWindows();
  RInstallPresetNameQuestion();
  RXmlInterfaceLoader::Fill();
  RegisterGraphXmlElements();
}
