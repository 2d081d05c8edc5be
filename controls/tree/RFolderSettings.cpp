#include "controls/tree/RFolderSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "foundation/REnumerations.h"
#include "foundation/RException.h"
#include "io/RFile.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"

int32_t ParseFolderFont(const char* bytes, int32_t size)
{
  if (!bytes || size <= 0 || size > FolderSettingsLimit)
    return -1;
  try
  {
    RMemoryStream stream;
    stream.Write(bytes, size);
    stream.Seek(0, 0);
    RXmlItem document;
    if (!document.LoadFromStream(stream))
      return -1;
    const RString font("font");
    if (!document.HasAttribute(font))
      return -1;
    return int32_t(ParseStdFont(document.GetAttribute(font, RString())));
  }
  catch (const RException&)
  {
    return -1;
  }
}

int32_t LoadFolderFont(const RString& folder)
{
  if (folder.IsEmpty())
    return -1;
  const RSharedBuffer name = RFile::ToSystemPath(CombinePath(folder, RString(".dirsettings")));
  // Non-blocking so that a pipe put there cannot stall the window; links are not followed.
  const int fd = ::open(reinterpret_cast<const char*>(name.GetData()), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return -1;
  int32_t font = -1;
  struct stat info{};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= FolderSettingsLimit)
  {
    std::vector<char> bytes(size_t(info.st_size));
    size_t got = 0;
    while (got < bytes.size())
    {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n <= 0)
        break;
      got += size_t(n);
    }
    font = ParseFolderFont(bytes.data(), int32_t(got));
  }
  ::close(fd);
  return font;
}
