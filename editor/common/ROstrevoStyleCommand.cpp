/*
 * Runs the style configuration for a plug-in's editor, stores the result in a file and then
 * reports the editor's size. The steps run in sequence inside one guarded call, so an exception in
 * one skips those after it: if the file cannot be saved, the host is not told a size.
 */
#include "editor/common/ROstrevoStyleCommand.h"

#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "io/RFile.h"
#include "io/RModule.h"
#include "io/RXmlItem.h"
#include "windowing/control/RControlWatch.h"
#include "windowing/win32/RWindows.h"

namespace
{
// The size the host's window should have: the expanded one while the editor is collapsed.
RAudioPluginEditorSize SizeForHost(const RControl& editor)
{
  // Width and height are chosen separately: collapsed with a stored width of 800 and a stored
  // height of 0, the result is 800 by the display height.
  return RAudioPluginEditorSize{editor.collapsed && editor.width > 0 ? editor.width : editor.GetDisplayWidth(),
                                editor.collapsed && editor.height > 0 ? editor.height : editor.GetDisplayHeight()};
}
}  // namespace

RString StyleConfigurationPath()
{
  RModule* module = RGetModule();
  if (module == nullptr)
    return RString();
  return CombinePath(module->GetDataPath(), RString(StyleConfigurationFileName));
}

void OnEditStyle(ROstrevoAudioEffectPlugin& plugin)
{
  GuardedStep("RSpecialEventTarget::OnEditStyle", [&] {
    RWindows* windows = RWindows::Get();
    RStyle* style = windows != nullptr ? windows->GetDefaultStyle() : nullptr;
    if (style == nullptr)
      return;
    // Null when the plug-in has no editor or it is no RControl; the style is still configured and
    // saved then, and only the size step is left out.
    auto* editor = dynamic_cast<RControl*>(plugin.editor);
    // The host may close the editor while the configuration window runs.
    const RControlWatch editorAlive(editor);
    style->Configure(editor);
    RXmlItem configuration;
    configuration.name = RString("StyleConfiguration");
    style->StoreConfiguration(configuration);
    const RString path = StyleConfigurationPath();
    if (path.IsEmpty())
      throw RException(RString("No data folder for the style configuration."));
    configuration.SaveToFile(path, true, RString("utf-8"));
    if (editor != nullptr && !editorAlive.IsGone())
    {
      const RAudioPluginEditorSize size = SizeForHost(*editor);
      plugin.ChangeEditorSize(&size);
    }
  });
}
