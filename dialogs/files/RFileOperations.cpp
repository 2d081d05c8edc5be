#include "dialogs/files/RFileOperations.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RMemory.h"
#include "foundation/RTranslate.h"
#include "io/RFile.h"

namespace
{
// Deeper trees are refused rather than walked with one open folder per level.
constexpr int32_t MaxDepth = 256;

// The message with its names filled and, when errno is set, the system's reason.
[[noreturn]] void Fail(const char* format, const std::string& first, const std::string* second = nullptr)
{
  const int error = errno;
  RFormatter formatter(Translate(RString(format)));
  formatter.ArgString(RFile::FromSystemPath(first.c_str()));
  if (second)
    formatter.ArgString(RFile::FromSystemPath(second->c_str()));
  RString message = formatter.GetResult();
  if (error != 0)
  {
    errno = error;
    const RString reason = GetLastErrorText();
    if (!reason.IsEmpty())
      message = message + RString(" ") + reason;
  }
  throw RException(message, RException::General);
}

std::string SystemName(const RString& path)
{
  const RSharedBuffer name = RFile::ToSystemPath(path);
  return std::string(reinterpret_cast<const char*>(name.GetData()));
}

// An absolute path without trailing separators ("/" stays); empty when path is not absolute.
std::string Absolute(const RString& path)
{
  std::string name = SystemName(path);
  if (name.empty() || name[0] != '/')
    return std::string();
  while (name.size() > 1 && name.back() == '/')
    name.pop_back();
  return name;
}

std::string FolderOf(const std::string& path)
{
  const size_t slash = path.rfind('/');
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
  return path.substr(path.rfind('/') + 1);
}

std::string Join(const std::string& folder, const std::string& name)
{
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The path with every folder above it resolved; the last name itself is not followed.
bool Canonical(const std::string& path, std::string& resolved)
{
  if (path == "/")
  {
    resolved = path;
    return true;
  }
  char buffer[PATH_MAX];
  if (!::realpath(FolderOf(path).c_str(), buffer))
    return false;
  const std::string name = NameOf(path);
  if (name == "." || name == "..")
    return false;
  resolved = Join(buffer, name);
  return true;
}

bool Resolved(const std::string& path, std::string& resolved)
{
  char buffer[PATH_MAX];
  if (path.empty() || !::realpath(path.c_str(), buffer))
    return false;
  resolved = buffer;
  return true;
}

std::vector<std::string> ProtectedFolders()
{
  static const char* const system[] = {
    "/",      "/bin", "/boot", "/dev",  "/etc",  "/home", "/lib",  "/lib32", "/lib64", "/libx32", "/lost+found",
    "/media", "/mnt", "/opt",  "/proc", "/root", "/run",  "/sbin", "/snap",  "/srv",   "/sys",    "/tmp",
    "/usr",   "/var"};
  std::vector<std::string> folders;
  auto add = [&](const std::string& path) {
    std::string resolved;
    folders.push_back(path);
    if (Resolved(path, resolved) && resolved != path)
      folders.push_back(resolved);
  };
  for (const char* folder : system)
    add(folder);
  if (const char* home = std::getenv("HOME"); home && home[0] == '/')
    add(home);
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir && user->pw_dir[0] == '/')
    add(user->pw_dir);
  for (int32_t kind = 0; kind <= RFile::kTemp; ++kind)
  {
    try
    {
      const std::string folder = Absolute(RFile::GetSystemPath(kind));
      if (!folder.empty())
        add(folder);
    }
    catch (const RException&)
    {
    }
  }
  return folders;
}

// The folder is a protected one or holds one.
bool Protects(const std::string& canonical)
{
  if (canonical == "/")
    return true;
  for (const std::string& folder : ProtectedFolders())
    if (folder == canonical || folder.compare(0, canonical.size() + 1, canonical + "/") == 0)
      return true;
  return false;
}

// Whether the entry of the folder (open as fd) is the root of a mount: by statx where the
// file system tells, else by a device other than the folder's.
bool MountRootAt(int fd, const char* name, dev_t folderDevice)
{
  struct statx info{};
  if (::statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS, &info) == 0 &&
      (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
    return (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  struct stat s;
  return ::fstatat(fd, name, &s, AT_SYMLINK_NOFOLLOW) == 0 && s.st_dev != folderDevice;
}

class FolderFd
{
public:
  explicit FolderFd(int value) : fd(value) {}
  ~FolderFd()
  {
    if (fd >= 0)
      ::close(fd);
  }
  FolderFd(const FolderFd&) = delete;
  FolderFd& operator=(const FolderFd&) = delete;
  int fd;
};

int OpenFolderAt(int fd, const char* name)
{
  return ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

[[noreturn]] void ThrowInvalidName(const RString& typed)
{
  throw RException(RFormatter(Translate(RString("Invalid file name \"{0}\"."))).ArgString(RFile::ShownName(typed)).GetResult(),
                   RException::General);
}

// The names in the open folder, without "." and "..".
bool ListNames(int fd, std::vector<std::string>& names)
{
  const int copy = ::dup(fd);
  if (copy < 0)
    return false;
  DIR* dir = ::fdopendir(copy);
  if (!dir)
  {
    ::close(copy);
    return false;
  }
  // The copy shares the position of the folder's earlier readings.
  ::rewinddir(dir);
  errno = 0;
  while (const dirent* entry = ::readdir(dir))
  {
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
    errno = 0;
  }
  const int error = errno;
  ::closedir(dir);
  errno = error;
  return error == 0;
}

// Checks the whole tree before anything goes: every folder readable, on the device, not a
// mount root, within the depth.
void CheckTree(int fd, const std::string& path, dev_t device, int32_t depth)
{
  std::vector<std::string> names;
  if (depth > MaxDepth)
  {
    errno = ELOOP;
    Fail("Could not remove directory \"{0}\".", path);
  }
  if (!ListNames(fd, names))
    Fail("Could not remove directory \"{0}\".", path);
  for (const std::string& name : names)
  {
    const std::string full = Join(path, name);
    struct stat s;
    if (::fstatat(fd, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0)
      Fail("Could not remove directory \"{0}\".", full);
    if (!S_ISDIR(s.st_mode))
      continue;
    if (s.st_dev != device || MountRootAt(fd, name.c_str(), device))
    {
      errno = EXDEV;
      Fail("Could not remove directory \"{0}\".", full);
    }
    FolderFd child(OpenFolderAt(fd, name.c_str()));
    if (child.fd < 0)
      Fail("Could not remove directory \"{0}\".", full);
    CheckTree(child.fd, full, device, depth + 1);
  }
}

void RemoveTree(int fd, const std::string& path, dev_t device)
{
  std::vector<std::string> names;
  if (!ListNames(fd, names))
    Fail("Could not remove directory \"{0}\".", path);
  for (const std::string& name : names)
  {
    const std::string full = Join(path, name);
    struct stat s;
    if (::fstatat(fd, name.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0)
      Fail("Could not delete file \"{0}\".", full);
    if (!S_ISDIR(s.st_mode))
    {
      if (::unlinkat(fd, name.c_str(), 0) != 0)
        Fail("Could not delete file \"{0}\".", full);
      continue;
    }
    {
      FolderFd child(OpenFolderAt(fd, name.c_str()));
      struct stat opened;
      if (child.fd < 0 || ::fstat(child.fd, &opened) != 0)
        Fail("Could not remove directory \"{0}\".", full);
      // Something was mounted or swapped in since the check: stop there.
      if (opened.st_dev != device || opened.st_ino != s.st_ino)
      {
        errno = EXDEV;
        Fail("Could not remove directory \"{0}\".", full);
      }
      RemoveTree(child.fd, full, device);
    }
    if (::unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0)
      Fail("Could not remove directory \"{0}\".", full);
  }
}

// The path of an operation: absolute, never the empty one.
std::string Entry(const RString& path, const char* format)
{
  const std::string name = Absolute(path);
  if (name.empty())
  {
    errno = ENOENT;
    Fail(format, SystemName(path));
  }
  return name;
}
}  // namespace

RString RFileOperations::CheckTypedName(const RString& typed)
{
  int32_t first = 0;
  int32_t last = typed.GetLength() - 1;
  while (first <= last && typed.At(first) <= 32)
    ++first;
  while (last >= first && typed.At(last) <= 32)
    --last;
  const RString name = typed.Mid(first, last - first + 1);
  bool valid = !name.IsEmpty() && name != RString(".") && name != RString("..");
  for (int32_t i = 0; valid && i < name.GetLength(); ++i)
  {
    const char16_t c = name.At(i);
    valid = c != u'/' && c != u'\\' && c >= 32 && c != 127;
  }
  if (!valid)
    ThrowInvalidName(typed);
  return name;
}

RString RFileOperations::CheckTypedPath(const RString& typed)
{
  RStringList parts;
  typed.Split(u'/', parts);
  RString path;
  for (int32_t i = 0; i < parts.GetCount(); ++i)
  {
    RString part;
    try
    {
      part = CheckTypedName(parts[i]);
    }
    catch (const RException&)
    {
      ThrowInvalidName(typed);
    }
    path = i == 0 ? part : path + RString("/") + part;
  }
  if (path.IsEmpty())
    ThrowInvalidName(typed);
  return path;
}

RString RFileOperations::CreateFolder(const RString& folder, const RString& typed)
{
  const RString name = CheckTypedName(typed);
  const std::string parent = Entry(folder, "Could not create path \"{0}\".");
  const std::string path = Join(parent, SystemName(name));
  struct stat s;
  errno = 0;
  // A link given as the folder is not followed: the new folder would land elsewhere.
  if (::lstat(parent.c_str(), &s) != 0 || !S_ISDIR(s.st_mode))
  {
    if (errno == 0)
      errno = ENOTDIR;
    Fail("Could not create path \"{0}\".", path);
  }
  if (::mkdir(path.c_str(), 0777) != 0)
    Fail("Could not create path \"{0}\".", path);
  return RFile::FromSystemPath(path.c_str());
}

RString RFileOperations::Rename(const RString& path, const RString& typed)
{
  const RString name = CheckTypedName(typed);
  const char* format = "Could not rename file \"{0}\" to \"{1}\".";
  const std::string from = Entry(path, format);
  const std::string to = Join(FolderOf(from), SystemName(name));
  if (from == "/")
  {
    errno = EPERM;
    Fail(format, from, &to);
  }
  if (to == from)
    return RFile::FromSystemPath(from.c_str());
  std::string canonical;
  struct stat s;
  if (!Canonical(from, canonical) || ::lstat(from.c_str(), &s) != 0)
    Fail(format, from, &to);
  if (S_ISDIR(s.st_mode) && (Protects(canonical) || IsMountPoint(RFile::FromSystemPath(from.c_str()))))
  {
    errno = EPERM;
    Fail(format, from, &to);
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return RFile::FromSystemPath(to.c_str());
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
    Fail(format, from, &to);
  RenameByLink(RFile::FromSystemPath(from.c_str()), RFile::FromSystemPath(to.c_str()));
  return RFile::FromSystemPath(to.c_str());
}

void RFileOperations::RenameByLink(const RString& source, const RString& target)
{
  const char* format = "Could not rename file \"{0}\" to \"{1}\".";
  const std::string from = Entry(source, format);
  const std::string to = Entry(target, format);
  struct stat s;
  if (::lstat(from.c_str(), &s) != 0)
    Fail(format, from, &to);
  if (S_ISDIR(s.st_mode))
  {
    errno = EISDIR;
    Fail(format, from, &to);
  }
  // The link fails on an existing target; the old name goes only once the new one stands.
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0)
    Fail(format, from, &to);
  if (::unlink(from.c_str()) != 0)
  {
    const int error = errno;
    ::unlink(to.c_str());
    errno = error;
    Fail(format, from, &to);
  }
}

void RFileOperations::DeleteFile(const RString& path)
{
  const char* format = "Could not delete file \"{0}\".";
  const std::string name = Entry(path, format);
  struct stat s;
  if (::lstat(name.c_str(), &s) != 0)
    Fail(format, name);
  if (S_ISDIR(s.st_mode))
  {
    errno = EISDIR;
    Fail(format, name);
  }
  if (::unlink(name.c_str()) != 0)
    Fail(format, name);
}

void RFileOperations::DeleteFolderTree(const RString& path)
{
  const char* format = "Could not remove directory \"{0}\".";
  const std::string name = Entry(path, format);
  std::string canonical;
  if (!Canonical(name, canonical))
    Fail(format, name);
  if (canonical == "/")
  {
    errno = EPERM;
    Fail(format, name);
  }
  FolderFd parent(::open(FolderOf(canonical).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat parentInfo;
  struct stat s;
  const std::string last = NameOf(canonical);
  if (parent.fd < 0 || ::fstat(parent.fd, &parentInfo) != 0 ||
      ::fstatat(parent.fd, last.c_str(), &s, AT_SYMLINK_NOFOLLOW) != 0)
    Fail(format, name);
  // A link (to a folder or not) and a file go alone; nothing behind a link is touched.
  if (!S_ISDIR(s.st_mode))
  {
    if (::unlinkat(parent.fd, last.c_str(), 0) != 0)
      Fail("Could not delete file \"{0}\".", name);
    return;
  }
  if (Protects(canonical) || s.st_dev != parentInfo.st_dev || MountRootAt(parent.fd, last.c_str(), parentInfo.st_dev))
  {
    errno = EPERM;
    Fail(format, name);
  }
  {
    FolderFd folder(OpenFolderAt(parent.fd, last.c_str()));
    struct stat opened;
    if (folder.fd < 0 || ::fstat(folder.fd, &opened) != 0)
      Fail(format, name);
    if (opened.st_ino != s.st_ino || opened.st_dev != s.st_dev)
    {
      errno = EXDEV;
      Fail(format, name);
    }
    CheckTree(folder.fd, name, s.st_dev, 0);
    RemoveTree(folder.fd, name, s.st_dev);
  }
  if (::unlinkat(parent.fd, last.c_str(), AT_REMOVEDIR) != 0)
    Fail(format, name);
}

bool RFileOperations::IsProtectedFolder(const RString& path)
{
  const std::string name = Absolute(path);
  std::string canonical;
  return name.empty() || !Canonical(name, canonical) || Protects(canonical);
}

bool RFileOperations::IsMountPoint(const RString& path)
{
  const std::string name = Absolute(path);
  if (name.empty())
    return false;
  if (name == "/")
    return true;
  FolderFd parent(::open(FolderOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat parentInfo;
  if (parent.fd < 0 || ::fstat(parent.fd, &parentInfo) != 0)
    return false;
  return MountRootAt(parent.fd, NameOf(name).c_str(), parentInfo.st_dev);
}
