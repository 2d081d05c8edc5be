/*
 * Finds a folder's own font and picture in two small optional files. The loading functions share
 * one bounded reader and hand its bytes to the parsing functions, which check sizes again because
 * they can also be called directly. Failures, library exceptions included, end as -1 or false, so
 * callers simply fall back to what they had.
 */
#include "controls/tree/RFolderSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "foundation/REnumerations.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/bitmap/RImageFiles.h"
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
    // Writing left the position at the end; the parser has to start at the first byte.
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

namespace {

// The bytes of a regular file of the folder, when it has one of at most limit bytes.
// Non-blocking so that a pipe put there cannot stall the window; links are not followed.
bool ReadFolderFile(const RString& folder, const char* fileName, int32_t limit, std::vector<char>& bytes)
{
  // The drive list's root has an empty path and so no folder to look in.
  if (folder.IsEmpty())
    return false;
  const RSharedBuffer name = RFile::ToSystemPath(CombinePath(folder, RString(fileName)));
  const int fd = ::open(reinterpret_cast<const char*>(name.GetData()), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat info{};
  // The check is made on the open descriptor, so it describes the very file that is read even if
  // the name is replaced meanwhile.
  const bool fits = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= limit;
  size_t got = 0;
  if (fits)
  {
    bytes.resize(size_t(info.st_size));
    // One read may return fewer bytes than asked. The loop ends at the stated size, at the end of
    // the file or on an error; a file that shrank gives a shorter buffer, and growth is ignored.
    while (got < bytes.size())
    {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n <= 0)
        break;
      got += size_t(n);
    }
    bytes.resize(got);
  }
  ::close(fd);
  return fits && got > 0;
}

uint32_t BigEndian32(const unsigned char* p)
{
  // The bytes 0, 0, 1, 0 give 256. The casts come first so that a high top byte is not shifted
  // into the sign of an int.
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

int32_t LoadFolderFont(const RString& folder)
{
  std::vector<char> bytes;
  if (!ReadFolderFile(folder, ".dirsettings", FolderSettingsLimit, bytes))
    return -1;
  return ParseFolderFont(bytes.data(), int32_t(bytes.size()));
}

bool ParseFolderPicture(const char* bytes, int32_t size, RBitmap& picture)
{
  // A TGA header is 18 bytes, so this also covers the reads up to byte 15 below.
  if (!bytes || size <= 18 || size > FolderPictureLimit)
    return false;
  const auto* u = reinterpret_cast<const unsigned char*>(bytes);
  static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const bool png = std::memcmp(u, pngSignature, 8) == 0;
  // The size a side from the header, before any pixel storage is made.
  uint32_t width = 0, height = 0;
  if (png)
  {
    // After the 8 signature bytes come a chunk's length and type, 4 bytes each, so width starts at
    // 16 and height ends at 23.
    if (size < 24)
      return false;
    width = BigEndian32(u + 16);
    height = BigEndian32(u + 20);
  }
  else
  {
    // TGA has no leading signature, so whatever is not PNG is read as one. Its sides are
    // little-endian: bytes 0, 1 give 256.
    width = uint32_t(u[12]) | uint32_t(u[13]) << 8;
    height = uint32_t(u[14]) | uint32_t(u[15]) << 8;
  }
  // Unsigned comparison: a huge side counts as too large, not as negative.
  if (width == 0 || height == 0 || width > uint32_t(FolderPictureSideLimit) || height > uint32_t(FolderPictureSideLimit))
    return false;
  try
  {
    RMemoryStream stream;
    stream.Write(bytes, size);
    stream.Seek(0, 0);
    RBitmap loaded;
    if (png)
      RImageFiles::LoadPNG(loaded, stream);
    else
      RImageFiles::LoadTGA(loaded, stream, false);
    if (loaded.GetWidth() <= 0 || loaded.GetHeight() <= 0)
      return false;
    // The caller's bitmap is first touched here, so earlier failures leave it as it was. Both
    // sides become 16, whatever the proportions: 64 by 32 also ends square.
    picture.StretchFrom(loaded, FolderPictureSize, FolderPictureSize);
    return picture.GetWidth() == FolderPictureSize;
  }
  catch (const RException&)
  {
    return false;
  }
}

bool LoadFolderPicture(const RString& folder, RBitmap& picture)
{
  std::vector<char> bytes;
  return ReadFolderFile(folder, ".directoryicon", FolderPictureLimit, bytes) &&
         ParseFolderPicture(bytes.data(), int32_t(bytes.size()), picture);
}
