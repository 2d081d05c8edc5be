#include "plugin/host/RPluginSettingsChunk.h"

#include "foundation/RExceptionReporter.h"
#include "foundation/RLock.h"
#include "io/RXmlItem.h"
#include "plugin/model/RAudioPlugin.h"

void RPluginSettingsChunk::Save(RAudioPlugin& plugin, RStream& stream)
{
  RXmlItem settings;
  settings.name = RString("settings");
  {
    // The settings are copied into the document under the editor lock, which every change of
    // the settings as a whole holds and no block needs; the values a block may change are
    // read under the processing lock within, so a block waits for that short copy at most and
    // never goes silent for a save. The document is written with no lock held.
    RLockGuard guard(plugin.editorLock);
    RStoreContext context{true, &settings};
    plugin.Store(context);
  }
  settings.SaveCompressed(stream, RString("utf-8"));
}

void RPluginSettingsChunk::Load(RAudioPlugin& plugin, RStream& stream, const char* traceName)
{
  RXmlItem settings;
  settings.LoadFromZlibOrPlainStream(stream, MaxDocumentBytes, MaxTreeBytes);
  // Only a settings document is loaded; anything else would reset every value to its default.
  if (RString::CompareNoCase(settings.name, RString("settings")) != 0)
    return;
  RXmlItem previous;
  previous.name = RString("settings");
  RStoreContext save{true, &previous};
  plugin.Store(save);
  try
  {
    RStoreContext load{false, &settings};
    plugin.Store(load);
  }
  catch (...)
  {
    RStoreContext restore{false, &previous};
    GuardedStep(traceName, [&] { plugin.Store(restore); });
    throw;
  }
}
