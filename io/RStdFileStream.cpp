#include "io/RStdFileStream.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/RException.h"
#include "foundation/RMemory.h"
#include "io/RStreamMessage.h"

namespace
{
RSharedBuffer SystemPath(const RString& path)
{
  return path.ToUTF8(true);
}
}

RStdFileStream::RStdFileStream() = default;

RString RStdFileStream::WithReason(const RString& message, int error) const
{
  if (!m_tellsReason || error == 0)
    return message;
  errno = error;
  return message + RString(" ") + GetLastErrorText();
}

void RStdFileStream::ThrowWriteError() const
{
  const int error = errno;
  throw RException(
    RString(), WithReason(StreamMessage("Error writing to file \"{0}\". Probably disk full.", m_path), error),
    RException::DataError);
}

void RStdFileStream::ThrowCreateError() const
{
  const int error = errno;
  throw RException(
    RString(),
    WithReason(StreamMessage("File \"{0}\" could not be created. Make sure there is no write-protected file already "
                             "existing.",
                             m_path),
               error),
    RException::OpenError);
}

void RStdFileStream::ThrowSeekError()
{
  throw RException(RString(), StreamMessage("Could not perform file seek."), RException::DataError);
}

RStdFileStream::RStdFileStream(const RString& path, int32_t flags)
{
  Open(path, flags);
}

RStdFileStream::~RStdFileStream()
{
  try
  {
    Close();
  }
  catch (const RException&)
  {
    // A destructor cannot report the lost bytes; an explicit Close does.
  }
}

void RStdFileStream::Close()
{
  std::FILE* readHandle = m_readHandle;
  std::FILE* writeHandle = m_writeHandle;
  m_readHandle = nullptr;
  m_writeHandle = nullptr;
  bool failed = false;
  if (readHandle)
    failed = std::fclose(readHandle) != 0;
  if (writeHandle && writeHandle != readHandle)
    failed = std::fclose(writeHandle) != 0 || failed;
  if (failed)
    ThrowWriteError();
}

void RStdFileStream::Open(const RString& path, int32_t flags)
{
  Close();
  if (!path.IsEmpty())
    m_path = path;
  const char* mode = nullptr;
  if (flags & kReadWrite)
    mode = (flags & kCreate) ? "w+b" : "r+b";
  else if (flags & kRead)
    mode = "rb";
  if (!m_path.IsEmpty() && mode)
  {
    const RSharedBuffer name = SystemPath(m_path);
    const char* systemName = reinterpret_cast<const char*>(name.GetData());
    // A file made anew replaces the old one: one that cannot be removed (or a folder in
    // its place) is not overwritten behind the caller's back.
    const bool removed = !(flags & kReadWrite && flags & kCreate) || ::unlink(systemName) == 0 || errno == ENOENT;
    FILE* file = removed ? std::fopen(systemName, mode) : nullptr;
    if (file)
    {
      m_readHandle = file;
      m_writeHandle = file;
      m_lastAccess = kNoAccess;
      return;
    }
  }
  if (flags & kCreate)
    ThrowCreateError();
  throw RException(RString(), StreamMessage("File \"{0}\" could not be open. Make sure it exists.", m_path),
                   RException::OpenError);
}

void RStdFileStream::CheckOpen() const
{
  if (!m_readHandle && !m_writeHandle)
    throw RException(RString(), StreamMessage("File stream is not initialized."), RException::NotInitialized);
}

void RStdFileStream::SwitchTo(int32_t access)
{
  if (m_readHandle == m_writeHandle && m_lastAccess != access && m_lastAccess != kNoAccess &&
      fseeko(m_readHandle, 0, SEEK_CUR) != 0)
    ThrowSeekError();
  m_lastAccess = access;
}

void RStdFileStream::Write(const void* data, int32_t size)
{
  CheckOpen();
  if (size <= 0)
    return;
  SwitchTo(kWriting);
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  while (size > 0)
  {
    const size_t written = std::fwrite(bytes, 1, static_cast<size_t>(size), m_writeHandle);
    if (written == 0)
      ThrowWriteError();
    bytes += written;
    size -= static_cast<int32_t>(written);
  }
}

int32_t RStdFileStream::Read(void* buffer, int32_t size)
{
  CheckOpen();
  if (size <= 0)
    return 0;
  SwitchTo(kReading);
  const size_t count = std::fread(buffer, 1, static_cast<size_t>(size), m_readHandle);
  if (count != static_cast<size_t>(size) && !std::feof(m_readHandle) && std::ferror(m_readHandle))
    throw RException(RString(), StreamMessage("Error reading from file \"{0}\".", m_path), RException::DataError);
  return static_cast<int32_t>(count);
}

void RStdFileStream::Seek(int64_t offset, int32_t origin)
{
  CheckOpen();
  int whence;
  switch (origin)
  {
  case kFromStart: whence = SEEK_SET; break;
  case kFromCurrent: whence = SEEK_CUR; break;
  case kFromEnd: whence = SEEK_END; break;
  default: ThrowInvalidOrigin();
  }
  if (fseeko(m_readHandle, static_cast<off_t>(offset), whence) != 0)
    ThrowSeekError();
}

int64_t RStdFileStream::GetPosition()
{
  CheckOpen();
  const off_t position = ftello(m_readHandle);
  if (position < 0)
    ThrowSeekError();
  return position;
}

void RStdFileStream::Flush()
{
  CheckOpen();
  if (std::fflush(m_writeHandle) != 0)
    ThrowWriteError();
}

// Against the file's current size: bytes written since opening count. The size comes from
// the file itself, so the read buffer survives.
bool RStdFileStream::IsEnd()
{
  const int64_t position = GetPosition();
  // Buffered writes count; a read buffer is not flushed (that would drop it).
  if (m_writeHandle && (m_writeHandle != m_readHandle || m_lastAccess == kWriting) && std::fflush(m_writeHandle) != 0)
    ThrowWriteError();
  struct stat status;
  if (::fstat(fileno(m_readHandle), &status) != 0 || !S_ISREG(status.st_mode))
    return position >= GetSize();
  return position >= status.st_size;
}

void RStdFileStream::Truncate()
{
  CheckOpen();
  const int64_t position = GetPosition();
  if (std::fflush(m_writeHandle) != 0 || ftruncate(fileno(m_writeHandle), static_cast<off_t>(position)) != 0)
    ThrowWriteError();
}

int64_t RStdFileStream::GetSize()
{
  CheckOpen();
  const off_t position = ftello(m_readHandle);
  if (position < 0 || fseeko(m_readHandle, 0, SEEK_END) != 0)
    ThrowSeekError();
  const off_t size = ftello(m_readHandle);
  if (fseeko(m_readHandle, position, SEEK_SET) != 0 || size < 0)
    ThrowSeekError();
  return size;
}

bool RStdFileStream::IsOpen()
{
  return m_readHandle || m_writeHandle;
}
