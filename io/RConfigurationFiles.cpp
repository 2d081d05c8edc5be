#include "io/RConfigurationFiles.h"

#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RTranslate.h"
#include "io/RFile.h"
#include "io/RModule.h"
#include "io/RXmlItem.h"

namespace
{
const char* const kRootName = "Configuration";

void Load(RXmlItem& item, const RString& path)
{
  try
  {
    if (path.IsEmpty() || !FileExists(path))
      item.ClearContent();
    else
      item.LoadFromFile(path);
  }
  catch (const RException&)
  {
  }
  item.name = RString(kRootName);
}

void Save(RXmlItem& item, const RString& path)
{
  item.name = RString(kRootName);
  if (path.IsEmpty())
    throw RException(Translate(RString("Could not retrieve system path.")));
  RFile::CreatePath(ExtractDirectory(path));
  item.SaveToFile(path, false, RString("utf-8"));
}
}

RString GetGlobalConfigurationPath()
{
  const RModule* module = RGetModule();
  if (!module)
    return RString();
  const RString folder = module->GetDataPath();
  return folder.IsEmpty() ? folder : CombinePath(folder, RString("GlobalConfiguration.xml"));
}

RString GetPluginConfigurationPath()
{
  return GuardedCall("GetPluginConfigurationPath", RString(), [] {
    return CombinePath(RFile::GetSystemPath(RFile::kUserData), RString("RPluginConfiguration.xml"));
  });
}

void RLoadGlobalConfiguration(RXmlItem& item)
{
  Load(item, GetGlobalConfigurationPath());
}

void RLoadPluginConfiguration(RXmlItem& item)
{
  Load(item, GetPluginConfigurationPath());
}

void RSaveGlobalConfiguration(RXmlItem& item)
{
  Save(item, GetGlobalConfigurationPath());
}

void RSavePluginConfiguration(RXmlItem& item)
{
  Save(item, GetPluginConfigurationPath());
}
