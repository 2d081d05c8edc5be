#include "io/RReplacingFileStream.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/crypto/RSystemRandom.h"

std::string RFollowFileLinks(std::string name)
{
  for (int32_t hops = 0; hops < 40; ++hops)
  {
    struct stat status;
    if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
      return name;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(name.c_str(), target.data(), target.size());
    if (length <= 0 || size_t(length) >= target.size())
      return name;
    target.resize(size_t(length));
    const size_t slash = name.rfind('/');
    if (target[0] != '/' && slash != std::string::npos)
      target.insert(0, name, 0, slash + 1);
    name = target;
  }
  errno = ELOOP;
  return std::string();
}

namespace
{
// A name beside the target that no file is likely to have: the target's name (shortened to
// leave room), a random part and ".tmp".
std::string TemporaryName(const std::string& target)
{
  static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  constexpr size_t kRandomLength = 10;
  constexpr size_t kSuffixLength = 1 + kRandomLength + 4;
  const size_t slash = target.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t kept = std::min<size_t>(target.size() - nameStart, NAME_MAX - kSuffixLength);
  std::string name = target.substr(0, nameStart + kept);
  uint8_t random[kRandomLength];
  RFillSystemRandom(random, sizeof random);
  name.push_back('.');
  for (const uint8_t byte : random)
    name.push_back(letters[byte % (sizeof letters - 1)]);
  name.append(".tmp");
  return name;
}
}  // namespace

RReplacingFileStream::RReplacingFileStream(const RString& path)
{
  m_path = path;
  m_tellsReason = true;
  if (path.IsEmpty())
  {
    errno = ENOENT;
    ThrowCreateError();
  }
  const RSharedBuffer target = path.ToUTF8(true);
  m_targetName = RFollowFileLinks(reinterpret_cast<const char*>(target.GetData()));
  if (m_targetName.empty())
    ThrowCreateError();
  // Not even a user whom the system would let replaces a write-protected file.
  struct stat old;
  const bool exists = ::stat(m_targetName.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode))
  {
    errno = EISDIR;
    ThrowCreateError();
  }
  if (exists && ::access(m_targetName.c_str(), W_OK) != 0)
    ThrowCreateError();
  if (exists && (old.st_mode & 0222) == 0)
  {
    errno = EACCES;
    ThrowCreateError();
  }
  int handle = -1;
  for (int32_t attempt = 0; handle < 0 && attempt < 100; ++attempt)
  {
    m_temporaryName = TemporaryName(m_targetName);
    handle = ::open(m_temporaryName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle < 0 && errno != EEXIST)
      break;
  }
  if (handle < 0)
    ThrowCreateError();
  if (exists)
    ::fchmod(handle, old.st_mode & 07777);  // the new file keeps the old one's permissions
  FILE* file = ::fdopen(handle, "w+b");
  if (!file)
  {
    const int error = errno;
    ::close(handle);
    ::unlink(m_temporaryName.c_str());
    errno = error;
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
  const int error = errno;
  std::fclose(file);
  ::unlink(m_temporaryName.c_str());
  errno = error;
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
    const int error = errno;
    ::unlink(m_temporaryName.c_str());
    errno = error;
    ThrowWriteError();
  }
  if (std::rename(m_temporaryName.c_str(), m_targetName.c_str()) != 0)
  {
    const int error = errno;
    ::unlink(m_temporaryName.c_str());
    errno = error;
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
