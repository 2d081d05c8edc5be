#include "io/RReplacingFileStream.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RReplacingFileStream::RReplacingFileStream(const RString& path)
{
  m_path = path;
  const RSharedBuffer target = path.ToUTF8(true);
  m_targetName.assign(reinterpret_cast<const char*>(target.GetData()));
  m_temporaryName = m_targetName + ".tmp";
  // Not even a user whom the system would let replaces a write-protected file.
  struct stat old;
  const bool exists = ::stat(m_targetName.c_str(), &old) == 0;
  if (path.IsEmpty() || (exists && (::access(m_targetName.c_str(), W_OK) != 0 || (old.st_mode & 0222) == 0)))
    ThrowCreateError();
  // A leftover of an earlier save goes first; a folder of that name stays and refuses.
  ::unlink(m_temporaryName.c_str());
  const int handle = ::open(m_temporaryName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (handle < 0)
    ThrowCreateError();
  if (exists)
    ::fchmod(handle, old.st_mode & 07777);  // the new file keeps the old one's permissions
  FILE* file = ::fdopen(handle, "w+b");
  if (!file)
  {
    ::close(handle);
    ::unlink(m_temporaryName.c_str());
    ThrowCreateError();
  }
  m_readHandle = file;
  m_writeHandle = file;
}

RReplacingFileStream::~RReplacingFileStream()
{
  Discard();
}

void RReplacingFileStream::Discard()
{
  FILE* file = m_writeHandle;
  m_readHandle = nullptr;
  m_writeHandle = nullptr;
  if (!file)
    return;
  std::fclose(file);
  ::unlink(m_temporaryName.c_str());
}

void RReplacingFileStream::Sync()
{
  FILE* file = m_writeHandle;
  if (!file)
    return;
  if (std::fflush(file) != 0 || std::ferror(file) || ::fsync(fileno(file)) != 0)
  {
    Discard();
    ThrowWriteError();
  }
}

void RReplacingFileStream::Close()
{
  FILE* file = m_writeHandle;
  if (!file)
    return;
  Sync();
  m_readHandle = nullptr;
  m_writeHandle = nullptr;
  if (std::fclose(file) != 0)
  {
    ::unlink(m_temporaryName.c_str());
    ThrowWriteError();
  }
  if (std::rename(m_temporaryName.c_str(), m_targetName.c_str()) != 0)
  {
    ::unlink(m_temporaryName.c_str());
    ThrowCreateError();
  }
}

void RReplacingFileStream::WriteAll(const void* data, int64_t size)
{
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  while (size > 0)
  {
    const int32_t piece = int32_t(std::min<int64_t>(size, 1 << 30));
    Write(bytes, piece);
    bytes += piece;
    size -= piece;
  }
}
