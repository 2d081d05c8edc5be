#include "io/RConfigurationFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RFormatter.h"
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

bool IsReadable(const RString& path)
{
  try
  {
    RXmlItem probe;
    probe.LoadFromFile(path);
    return true;
  }
  catch (const RException&)
  {
    return false;
  }
}

// A file that cannot be read is kept beside it under a name no file has yet ("<name>.damaged",
// then "<name>.damaged-2" and on), the same file under a second name, and one line on stderr
// says where. Where it cannot be kept, the save is refused and the file left as it is.
void KeepDamaged(const RString& path)
{
  const RSharedBuffer system = RFile::ToSystemPath(path);
  const std::string name(reinterpret_cast<const char*>(system.GetData()));
  // Only a file is kept; the save refuses a folder in its place on its own.
  struct stat status;
  if (::stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || IsReadable(path))
    return;
  for (int32_t number = 1; number <= 1000; ++number)
  {
    std::string kept = name;
    kept.append(".damaged");
    if (number > 1)
      kept.append("-").append(std::to_string(number));
    // A second name for the file the path names (through a link, too); a file system without
    // such names moves it aside instead. Neither replaces a file of that name.
    if (::linkat(AT_FDCWD, name.c_str(), AT_FDCWD, kept.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
        (errno == EEXIST ||
         ::renameat2(AT_FDCWD, name.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) != 0))
    {
      if (errno == EEXIST)
        continue;
      break;
    }
    const RString line = RFormatter(Translate(RString(
                                      "The configuration file \"{0}\" could not be read; it is kept as \"{1}\" "
                                      "and replaced by a new one.")))
                           .ArgString(path)
                           .ArgString(RFile::FromSystemPath(kept.c_str()))
                           .GetResult() +
                         RString("\n");
    std::fputs(reinterpret_cast<const char*>(line.ToUTF8(true).GetData()), stderr);
    return;
  }
  throw RException(RFormatter(Translate(RString("The configuration file \"{0}\" could not be read and could not be "
                                                "kept aside; it is left unchanged.")))
                     .ArgString(path)
                     .GetResult());
}

void Save(RXmlItem& item, const RString& path)
{
  item.name = RString(kRootName);
  if (path.IsEmpty())
    throw RException(Translate(RString("Could not retrieve system path.")));
  RFile::CreatePath(ExtractDirectory(path));
  KeepDamaged(path);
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
