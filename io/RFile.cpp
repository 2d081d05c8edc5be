#include "io/RFile.h"
#include "io/RMountTable.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/RChar.h"
#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RFormatter.h"
#include "foundation/RMemory.h"
#include "foundation/RTranslate.h"
#include "foundation/RUtf8.h"

namespace
{
constexpr const char* kMakerFolder = "Ostrevo";

constexpr const char* kPathKindNames[] = {
  "data",    "userdata",      "user",         "documents",
  "userdocuments", "programfiles", "components", "startmenu",
  "userstartmenu", "startmenuprograms", "userstartmenuprograms", "desktop",
  "userdesktop", "system", "fonts", "temp",
};

// The message with its placeholders filled and, when the failed call left an error, the
// system's text for it.
RString FileMessage(const char* format, const RString& first, const RString* second = nullptr)
{
  const int error = errno;
  RFormatter formatter(Translate(RString(format)));
  formatter.ArgString(first);
  if (second)
    formatter.ArgString(*second);
  RString message = formatter.GetResult();
  if (error != 0)
  {
    errno = error;
    const RString text = GetLastErrorText();
    if (!text.IsEmpty())
      message = message + RString(" ") + text;
  }
  return message;
}

[[noreturn]] void ThrowFileError(const char* format, const RString& first, const RString* second = nullptr)
{
  throw RException(FileMessage(format, first, second), RException::General);
}

std::string SystemName(const RString& path)
{
  const RSharedBuffer name = RFile::ToSystemPath(path);
  return std::string(reinterpret_cast<const char*>(name.GetData()));
}

bool EndsWithSlash(const RString& text)
{
  return !text.IsEmpty() && text.At(text.GetLength() - 1) == u'/';
}

bool StartsWithParent(const RString& text)
{
  const int32_t n = text.GetLength();
  return n >= 2 && text.At(0) == u'.' && text.At(1) == u'.' && (n == 2 || text.At(2) == u'/');
}

// Last '\', or the last '/' when there is no '\'.
int32_t LastSeparator(const RString& path)
{
  const int32_t backslash = path.FindReverse(u'\\');
  return backslash >= 0 ? backslash : path.FindReverse(u'/');
}

// An environment folder only counts when it is an absolute path.
RString EnvironmentFolder(const char* variable)
{
  const char* value = std::getenv(variable);
  if (!value || value[0] != '/')
    return RString();
  return GetAbsolutePath(RFile::FromSystemPath(value));
}

RString HomeFolder()
{
  const RString home = EnvironmentFolder("HOME");
  if (home.IsEmpty())
    throw RException(FileMessage("Could not retrieve system path.", RString()), RException::General);
  return home;
}

// $XDG_DATA_HOME, else ~/.local/share.
RString UserDataFolder()
{
  const RString data = EnvironmentFolder("XDG_DATA_HOME");
  return data.IsEmpty() ? CombinePath(HomeFolder(), ".local/share") : data;
}

// A user folder as xdg-user-dirs names it (XDG_DOCUMENTS_DIR, XDG_DESKTOP_DIR): the
// environment first, then user-dirs.dirs in the configuration folder, then ~/fallback.
RString UserDirectory(const char* key, const char* fallback)
{
  const RString fromEnvironment = EnvironmentFolder(key);
  if (!fromEnvironment.IsEmpty())
    return fromEnvironment;
  const RString home = HomeFolder();
  RString config = EnvironmentFolder("XDG_CONFIG_HOME");
  if (config.IsEmpty())
    config = CombinePath(home, ".config");
  const std::string file = SystemName(CombinePath(config, "user-dirs.dirs"));
  if (FILE* f = std::fopen(file.c_str(), "r"))
  {
    std::string prefix(key);
    prefix.append("=\"");
    const std::string homeText = SystemName(home);
    char line[1024];
    std::string found;
    while (std::fgets(line, sizeof line, f))
    {
      std::string text(line);
      if (text.compare(0, prefix.size(), prefix) != 0)
        continue;
      const size_t end = text.find('"', prefix.size());
      if (end == std::string::npos)
        continue;
      std::string value = text.substr(prefix.size(), end - prefix.size());
      if (value.compare(0, 5, "$HOME") == 0)
      {
        std::string expanded(homeText);
        expanded.append(value, 5, std::string::npos);
        value.swap(expanded);
      }
      if (!value.empty() && value[0] == '/')
        found = value;
    }
    std::fclose(f);
    if (!found.empty())
      return GetAbsolutePath(RFile::FromSystemPath(found.c_str()));
  }
  return CombinePath(home, fallback);
}

// The first entry of $XDG_DATA_DIRS, else /usr/local/share.
RString SharedDataFolder()
{
  const char* value = std::getenv("XDG_DATA_DIRS");
  if (value && value[0] == '/')
  {
    std::string first(value);
    first = first.substr(0, first.find(':'));
    return GetAbsolutePath(RFile::FromSystemPath(first.c_str()));
  }
  return RString("/usr/local/share");
}

struct Stat
{
  bool exists = false;
  bool folder = false;
  bool link = false;
};

Stat LinkStat(const RString& path)
{
  struct stat s;
  Stat result;
  if (::lstat(SystemName(path).c_str(), &s) == 0)
  {
    result.exists = true;
    result.link = S_ISLNK(s.st_mode);
    result.folder = S_ISDIR(s.st_mode);
  }
  return result;
}

// PATH search as execvp does it; empty when nothing executable is found.
// A relative name as the child sees it from its working folder (empty: this process's).
std::string FromFolder(const std::string& folder, const std::string& name)
{
  if (folder.empty() || name.empty() || name[0] == '/')
    return name;
  return folder + "/" + name;
}

// The program file for a name, as found from the child's working folder.
std::string FindProgram(const std::string& file, const std::string& folder = std::string())
{
  if (file.empty())
    return std::string();
  auto executable = [](const std::string& candidate) {
    struct stat s;
    return ::stat(candidate.c_str(), &s) == 0 && S_ISREG(s.st_mode) && ::access(candidate.c_str(), X_OK) == 0;
  };
  if (file.find('/') != std::string::npos)
  {
    const std::string candidate = FromFolder(folder, file);
    return executable(candidate) ? candidate : std::string();
  }
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size())
  {
    size_t end = folders.find(':', start);
    if (end == std::string::npos)
      end = folders.size();
    std::string candidate = FromFolder(folder, end > start ? folders.substr(start, end - start) : std::string(1, '.'));
    candidate.append("/").append(file);
    if (executable(candidate))
      return candidate;
    start = end + 1;
  }
  return std::string();
}

void CloseBoth(int fds[2])
{
  ::close(fds[0]);
  ::close(fds[1]);
}

int ReadFully(int fd, void* buffer, size_t size)
{
  size_t done = 0;
  while (done < size)
  {
    const ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, size - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      break;
    done += size_t(n);
  }
  return int(done);
}

int WaitExit(pid_t pid)
{
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR)
      return -1;
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Starts program with argv directly (no shell). With wait, the exit code; without, the
// process id of a child that is not ours to reap (started through an intermediate that
// ends at once). -1 when the program could not be started; errno tells why.
// Starts the program in the folder (empty: this process's); only the child changes folder,
// so the other threads' relative paths keep their meaning.
int64_t Spawn(const std::string& program, std::vector<std::string>& arguments, const std::string& folder, bool wait)
{
  std::vector<char*> argv;
  for (std::string& a : arguments)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  int failure[2];
  if (::pipe2(failure, O_CLOEXEC) != 0)
    return -1;
  int started[2] = {-1, -1};
  if (!wait && ::pipe2(started, O_CLOEXEC) != 0)
  {
    CloseBoth(failure);
    return -1;
  }
  const pid_t child = ::fork();
  if (child < 0)
  {
    const int error = errno;
    CloseBoth(failure);
    if (!wait)
      CloseBoth(started);
    errno = error;
    return -1;
  }
  if (child == 0)
  {
    // Only async-signal-safe calls from here on.
    if (!wait)
    {
      const pid_t grandchild = ::fork();
      if (grandchild != 0)
      {
        (void)!::write(started[1], &grandchild, sizeof grandchild);
        ::_exit(0);
      }
    }
    if (folder.empty() || ::chdir(folder.c_str()) == 0)
      ::execv(program.c_str(), argv.data());
    const int error = errno;
    (void)!::write(failure[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(failure[1]);
  pid_t pid = child;
  if (!wait)
  {
    ::close(started[1]);
    pid_t grandchild = -1;
    if (ReadFully(started[0], &grandchild, sizeof grandchild) != sizeof grandchild)
      grandchild = -1;
    ::close(started[0]);
    WaitExit(child);
    pid = grandchild;
  }
  int error = 0;
  const bool failed = pid < 0 || ReadFully(failure[0], &error, sizeof error) == sizeof error;
  ::close(failure[0]);
  if (failed)
  {
    if (wait)
      WaitExit(child);
    errno = pid < 0 ? EAGAIN : error;
    return -1;
  }
  return wait ? WaitExit(child) : int64_t(pid);
}

// The desktop's opener with one argument; -1 when it cannot be started.
int64_t OpenWithDesktop(const std::string& target, const std::string& folder, bool wait)
{
  const std::string opener = FindProgram("xdg-open", folder);
  if (opener.empty())
  {
    errno = ENOENT;
    return -1;
  }
  std::vector<std::string> arguments{opener, target};
  const int64_t result = Spawn(opener, arguments, folder, wait);
  if (result < 0)
    return -1;
  return wait ? result : 0;
}

bool HasScheme(const RString& address, const char* scheme)
{
  const RString prefix(scheme);
  return RString::CompareNoCase(address, 0, prefix, 0, prefix.GetLength()) == 0;
}


void DeleteEntry(const RString& path, void*, bool isFolder)
{
  if (isFolder)
    RFile::RemoveDirectory(path);
  else
    RFile::Delete(path);
}
}  // namespace

RString EncodeQueryText(const RString& text)
{
  const RSharedBuffer bytes = text.ToUTF8(false);
  std::string out;
  for (int32_t i = 0; i < bytes.GetSize(); ++i)
  {
    const uint8_t c = bytes.GetData()[i];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~')
      out += char(c);
    else
    {
      out += '%';
      out += RChar::HexDigit(c >> 4);
      out += RChar::HexDigit(c);
    }
  }
  return RString::FromText(out.c_str());
}

// ---- path text ----

RString GetAbsolutePath(const RString& path)
{
  if (path.IsEmpty())
    return RString();
  RString result = path;
  const char16_t first = path.At(0);
  const bool drive = path.GetLength() >= 2 && path.At(1) == u':';
  if (first != u'/' && first != u'\\' && !drive)
  {
    const RString current = GetCurrentDirectoryPath();
    result = EndsWithSlash(current) ? current + path : current + RString("/") + path;
  }
  result.ReplaceChar(u'\\', RString("/"));
  if (result.GetLength() > 1 && EndsWithSlash(result))
    result.Remove(result.GetLength() - 1, 1);
  return result;
}

RString GetCurrentDirectoryPath()
{
  std::vector<char> buffer(4096);
  while (!::getcwd(buffer.data(), buffer.size()))
  {
    if (errno != ERANGE || buffer.size() > (1u << 20))
      return RString();
    buffer.resize(buffer.size() * 2);
  }
  // Already absolute: only a trailing '/' is dropped ('\' is a name character here).
  RString result = RFile::FromSystemPath(buffer.data());
  if (result.GetLength() > 1 && EndsWithSlash(result))
    result.Remove(result.GetLength() - 1, 1);
  return result;
}

RString CombinePath(const RString& folder, const RString& relative)
{
  if (folder.IsEmpty())
    return relative;
  if (relative.IsEmpty())
    return folder;
  RString f = folder;
  RString r = relative;
  if (!EndsWithSlash(f))
    f.AppendText("/");
  if (r.At(0) == u'/')
    r.Remove(0, 1);
  while (f.GetLength() > 1 && StartsWithParent(r))
  {
    const int32_t n = f.GetLength();
    if (n >= 3 && f.At(n - 3) == u'.' && f.At(n - 2) == u'.' && (n == 3 || f.At(n - 4) == u'/'))
      break;
    r.Remove(0, r.GetLength() == 2 ? 2 : 3);
    const int32_t cut = f.FindReverse(u'/', n - 2);
    f = cut >= 0 ? f.Mid(0, cut + 1) : RString();
  }
  return f + r;
}

RString ExtractDirectory(const RString& path)
{
  const int32_t s = LastSeparator(path);
  if (s < 0)
    return RString();
  if (s == 0 && path.At(0) == u'/')
    return RString("/");  // the root keeps its one separator
  return path.Mid(0, s);
}

RString ExtractFileName(const RString& path)
{
  const int32_t s = LastSeparator(path);
  return s < 0 ? path : path.Mid(s + 1, RString::WholeText);
}

RString ExtractExtension(const RString& path)
{
  const RString name = ExtractFileName(path);
  const int32_t d = name.FindReverse(u'.');
  return d < 0 ? RString() : name.Mid(d + 1, RString::WholeText);
}

RString RemoveExtension(const RString& path)
{
  const RString name = ExtractFileName(path);
  const int32_t d = name.FindReverse(u'.');
  return d < 0 ? name : name.Mid(0, d);
}

RString RFile::RemoveExtension(const RString& path)
{
  const RString extension = ExtractExtension(path);
  if (extension.IsEmpty())
    return path;
  return path.Mid(0, path.GetLength() - extension.GetLength() - 1);
}

RString AddExtension(const RString& name, const RString& extension)
{
  return name + RString(".") + extension;
}

RString SetExtension(const RString& path, const RString& extension)
{
  int32_t s = LastSeparator(path);
  if (s < 0)
    s = 0;
  const int32_t d = path.FindReverse(u'.');
  if (d >= 0 && d >= s)
    return path.Mid(0, d + 1) + extension;
  return path + RString(".") + extension;
}

RString ResolveRelativePath(const RString& file, const RString& relative)
{
  return CombinePath(ExtractDirectory(file), relative);
}

RString GetRelativePath(const RString& path, const RString& base)
{
  if (RString::CompareNoCase(path, base) == 0)
    return RString();
  RStringList pathParts;
  RStringList baseParts;
  path.Split(u'/', pathParts);
  base.Split(u'/', baseParts);
  const int32_t limit = std::min(pathParts.GetCount(), baseParts.GetCount());
  int32_t common = 0;
  while (common < limit && RString::CompareNoCase(pathParts[common], baseParts[common]) == 0)
    ++common;
  if (common == 0)
    return path;
  RString result;
  for (int32_t i = common; i < baseParts.GetCount(); ++i)
    result = CombinePath(result, RString(".."));
  for (int32_t i = common; i < pathParts.GetCount(); ++i)
    result = CombinePath(result, pathParts[i]);
  return result;
}

// ---- conversions ----

// File names are bytes: a byte that is no part of well-formed UTF-8 becomes the lone low
// surrogate U+DC00 + byte and goes back to that byte, so every name survives the round trip
// and never maps onto another file's.
namespace
{
constexpr char16_t EscapedByteBase = 0xDC00;

bool IsEscapedByte(char16_t unit) { return unit >= EscapedByteBase + 0x80 && unit <= EscapedByteBase + 0xFF; }

// The length of the well-formed UTF-8 sequence at bytes[0], 0 when there is none.
int32_t WellFormedLength(const uint8_t* bytes, size_t left)
{
  const uint8_t lead = bytes[0];
  if (lead < 0x80)
    return 1;
  int32_t length = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
  {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;  // no encoded surrogates
  }
  else if (lead >= 0xF0 && lead <= 0xF4)
  {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  }
  if (length == 0 || left < size_t(length) || bytes[1] < low || bytes[1] > high)
    return 0;
  for (int32_t i = 2; i < length; ++i)
    if ((bytes[i] & 0xC0) != 0x80)
      return 0;
  return length;
}
}  // namespace

RSharedBuffer RFile::ToSystemPath(const RString& path)
{
  RSharedBuffer result;
  result->Allocate(Utf8EncodedCapacity(path.GetLength()) + 1);
  uint8_t* bytes = result->data;
  int32_t size = 0;
  RUtf8Encoder encoder;
  for (int32_t i = 0; i < path.GetLength(); ++i)
  {
    const char16_t unit = path.At(i);
    if (IsEscapedByte(unit) && encoder.pending == 0)
      bytes[size++] = uint8_t(unit - EscapedByteBase);
    else
      size += encoder.Put(unit, bytes + size);
  }
  bytes[size++] = 0;
  result->Resize(size);
  return result;
}

RString RFile::FromSystemPath(const char* name)
{
  if (!name)
    return RString();
  const auto* bytes = reinterpret_cast<const uint8_t*>(name);
  const size_t size = std::strlen(name);
  RString result;
  char16_t* out = result.GetBuffer(int32_t(size));
  int32_t count = 0;
  for (size_t i = 0; i < size;)
  {
    const int32_t length = WellFormedLength(bytes + i, size - i);
    if (length == 0)
    {
      out[count++] = char16_t(EscapedByteBase + bytes[i]);
      ++i;
      continue;
    }
    static constexpr uint8_t leadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    uint32_t cp = bytes[i] & leadBits[length];
    for (int32_t k = 1; k < length; ++k)
      cp = cp << 6 | (bytes[i + size_t(k)] & 0x3Fu);
    if (cp > 0xFFFF)
    {
      out[count++] = char16_t(0xD800 + ((cp - 0x10000) >> 10));
      out[count++] = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    else
      out[count++] = char16_t(cp);
    i += size_t(length);
  }
  result.SetLength(count);
  return result;
}

RString RFile::ShownName(const RString& name)
{
  const int32_t length = name.GetLength();
  RString shown;
  char16_t* out = shown.GetBuffer(length * 4);
  int32_t count = 0;
  for (int32_t i = 0; i < length; ++i)
  {
    const char16_t c = name.At(i);
    if (IsEscapedByte(c))
      out[count++] = u'\uFFFD';
    else if (c < 32 || c == 127)
    {
      static const char hex[] = "0123456789abcdef";
      out[count++] = u'\\';
      if (c == u'\n' || c == u'\r' || c == u'\t')
        out[count++] = c == u'\n' ? u'n' : c == u'\r' ? u'r' : u't';
      else
      {
        out[count++] = u'x';
        out[count++] = char16_t(hex[c >> 4]);
        out[count++] = char16_t(hex[c & 15]);
      }
    }
    else
      out[count++] = c;
  }
  shown.SetLength(count);
  return shown;
}

// ---- system folders ----
//
// Linux equivalents of the folder kinds:
//   0 data                  first $XDG_DATA_DIRS entry (/usr/local/share) + "/Ostrevo"
//   1 userdata              $XDG_DATA_HOME (~/.local/share) + "/Ostrevo"
//   2 user                  $HOME
//   3 documents             no shared documents folder: as kind 4
//   4 userdocuments         XDG_DOCUMENTS_DIR (environment, user-dirs.dirs, ~/Documents)
//   5 programfiles          /opt
//   6 components            /usr/lib
//   7 startmenu, 9 startmenuprograms          /usr/share/applications
//   8 userstartmenu, 10 userstartmenuprograms $XDG_DATA_HOME/applications
//   11 desktop, 12 userdesktop                XDG_DESKTOP_DIR (environment, user-dirs.dirs, ~/Desktop)
//   13 system               /usr
//   14 fonts                /usr/share/fonts
//   15 temp                 $TMPDIR, else /tmp
// Nothing is created here.

const char* RFile::GetPathKindName(int32_t kind)
{
  return kind >= 0 && kind <= kTemp ? kPathKindNames[kind] : nullptr;
}

RString RFile::GetSystemPath(int32_t kind)
{
  switch (kind)
  {
  case kData:
    return CombinePath(SharedDataFolder(), kMakerFolder);
  case kUserData:
    return CombinePath(UserDataFolder(), kMakerFolder);
  case kUser:
    return HomeFolder();
  case kDocuments:
  case kUserDocuments:
    return UserDirectory("XDG_DOCUMENTS_DIR", "Documents");
  case kProgramFiles:
    return RString("/opt");
  case kComponents:
    return RString("/usr/lib");
  case kStartMenu:
  case kStartMenuPrograms:
    return RString("/usr/share/applications");
  case kUserStartMenu:
  case kUserStartMenuPrograms:
    return CombinePath(UserDataFolder(), "applications");
  case kDesktop:
  case kUserDesktop:
    return UserDirectory("XDG_DESKTOP_DIR", "Desktop");
  case kSystem:
    return RString("/usr");
  case kFonts:
    return RString("/usr/share/fonts");
  case kTemp:
  {
    const RString temp = EnvironmentFolder("TMPDIR");
    return temp.IsEmpty() ? RString("/tmp") : temp;
  }
  default:
    errno = 0;
    throw RException(FileMessage("Could not retrieve system path.", RString()), RException::General);
  }
}

// ---- existence ----

// The empty path names nothing: never the current folder.
bool FileExists(const RString& path)
{
  if (path.IsEmpty())
    return false;
  struct stat s;
  return ::stat(SystemName(path).c_str(), &s) == 0;
}

bool RFile::DirectoryExists(const RString& path)
{
  if (path.IsEmpty())
    return false;
  if (path.GetLength() == 2 && path.At(1) == u':')
    return true;
  struct stat s;
  return ::stat(SystemName(path).c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

bool RFile::DirectoryAccessible(const RString& path)
{
  if (path.IsEmpty())
    return false;
  // No volumes to ask: a folder that exists can be reached.
  struct stat s;
  return ::stat(SystemName(path).c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

void RFile::GetDrives(RStringList& list)
{
  ListMountedDrives(list);
}

// ---- listing ----

bool RFileFilterAccepts(const RFileFilterList& filter, const RString& extension)
{
  for (const RFileFilter* f : filter)
  {
    const int32_t n = f->extensions.GetCount();
    if (n == 0)
      return true;
    if (f->extensions.BinarySearch(0, n - 1, extension) >= 0)
      return true;
  }
  return false;
}

RDirectoryLister::RDirectoryLister(const RString& path, bool folders, bool files, const RFileFilterList* filter)
  : m_path(path), m_folders(folders), m_files(files), m_filter(filter)
{
  if (!path.IsEmpty())
  {
    errno = 0;
    if (!RFile::DirectoryAccessible(path))
      ThrowFileError("Could not access path \"{0}\" to get file list.", path);
    m_search = ::opendir(SystemName(path).c_str());  // a folder that cannot be read lists as empty
  }
  else if (folders)
  {
    RFile::GetDrives(m_drives);
    m_nextDrive = 0;
  }
}

RDirectoryLister::~RDirectoryLister()
{
  Close();
}

void RDirectoryLister::Close()
{
  if (m_search)
  {
    ::closedir(static_cast<DIR*>(m_search));
    m_search = nullptr;
  }
}

bool RDirectoryLister::Next(RDirectoryEntry& entry)
{
  if (m_nextDrive >= 0)
  {
    if (m_nextDrive >= m_drives.GetCount())
      return false;
    entry.name = m_drives[m_nextDrive++];
    entry.isFolder = true;
    return true;
  }
  while (m_search)
  {
    const dirent* d = ::readdir(static_cast<DIR*>(m_search));
    if (!d)
    {
      Close();
      return false;
    }
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0)
      continue;
    RDirectoryEntry found;
    found.name = RFile::FromSystemPath(d->d_name);
    // A link counts as what it points to, but never as a folder to walk into (see WalkTree).
    bool folder = d->d_type == DT_DIR;
    bool link = d->d_type == DT_LNK;
    if (d->d_type == DT_UNKNOWN || link)
    {
      struct stat s;
      const std::string full = SystemName(CombinePath(m_path, found.name));
      folder = ::stat(full.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
      if (d->d_type == DT_UNKNOWN)
        link = ::lstat(full.c_str(), &s) == 0 && S_ISLNK(s.st_mode);
    }
    found.isFolder = folder;
    found.isLink = link;
    if (Accepts(found))
    {
      entry = found;
      return true;
    }
  }
  return false;
}

bool RDirectoryLister::Accepts(const RDirectoryEntry& entry) const
{
  if (entry.isFolder)
    return m_folders;
  if (!m_files)
    return false;
  if (!m_filter)
    return true;
  return RFileFilterAccepts(*m_filter, ExtractExtension(entry.name));
}

void RFile::GetFileList(bool folders, bool files, const RString& relativeTo, const RString& path, bool recursive,
                        RStringList& list, const RFileFilterList* filter, RFileListProgress* progress)
{
  const RString absolute = GetAbsolutePath(path);
  const RString prefix = relativeTo.IsEmpty() ? absolute : GetRelativePath(absolute, GetAbsolutePath(relativeTo));
  // The empty path lists the drives, never the current folder.
  if (absolute.IsEmpty() || DirectoryExists(absolute))
  {
    WalkFolder(folders, files, absolute, prefix, recursive, list, filter, progress);
    if (!recursive)
      list.Sort();
  }
  else if (FileExists(absolute) && files)
  {
    if (!filter || RFileFilterAccepts(*filter, ExtractExtension(absolute)))
      list.Add(prefix);
  }
}

void RFile::WalkFolder(bool folders, bool files, const RString& path, const RString& prefix, bool recursive,
                       RStringList& list, const RFileFilterList* filter, RFileListProgress* progress)
{
  if (progress && !progress->EnterFolder(path))
    return;
  RDirectoryLister lister(path, folders || recursive, files, filter);
  RDirectoryEntry entry;
  while (lister.Next(entry))
  {
    const RString name = CombinePath(prefix, entry.name);
    if (entry.isFolder)
    {
      if (folders)
        list.Add(name);
      // Links to folders are listed but not entered, so a walk never leaves the tree.
      if (recursive && !LinkStat(CombinePath(path, entry.name)).link)
        WalkFolder(folders, files, CombinePath(path, entry.name), name, recursive, list, filter, progress);
    }
    else
      list.Add(name);
  }
}

void RFile::WalkTree(const RString& path, WalkFunction function, void* user, bool keepRoot)
{
  const Stat root = LinkStat(path);
  if (!root.folder || root.link)
  {
    // Plain files and links (also links to folders) are reported once, never entered.
    function(path, user, false);
    return;
  }
  {
    RDirectoryLister lister(path, true, true, nullptr);
    RDirectoryEntry entry;
    while (lister.Next(entry))
    {
      const RString full = CombinePath(path, entry.name);
      if (entry.isFolder && !LinkStat(full).link)
        WalkTree(full, function, user, false);
      else
        function(full, user, false);
    }
  }
  if (!keepRoot)
    function(path, user, true);
}

// ---- changes ----

void RFile::CreateDirectory(const RString& path)
{
  if (DirectoryExists(path))
    return;
  if (::mkdir(SystemName(path).c_str(), 0777) != 0)
    ThrowFileError("Could not create path \"{0}\".", path);
}

void RFile::CreatePath(const RString& path)
{
  if (DirectoryExists(path))
    return;
  for (int32_t i = 0; i < path.GetLength(); ++i)
  {
    if (path.At(i) != u'/')
      continue;
    const RString prefix = path.Mid(0, i);
    if (!prefix.IsEmpty())
      CreateDirectory(prefix);
  }
  CreateDirectory(path);
  errno = 0;
  if (!DirectoryExists(path))
    ThrowFileError("Could not create path \"{0}\".", path);
}

void RFile::Rename(const RString& from, const RString& to)
{
  if (RString::Compare(from, to) == 0)
    return;
  // An existing target is not replaced, unless it is the source itself under another
  // spelling (a change of case on a case-insensitive file system).
  const std::string source = SystemName(from);
  const std::string target = SystemName(to);
  struct stat s;
  struct stat t;
  if (::lstat(target.c_str(), &t) == 0 &&
      (::lstat(source.c_str(), &s) != 0 || s.st_dev != t.st_dev || s.st_ino != t.st_ino))
  {
    errno = EEXIST;
    ThrowFileError("Could not rename file \"{0}\" to \"{1}\".", from, &to);
  }
  if (std::rename(source.c_str(), target.c_str()) != 0)
    ThrowFileError("Could not rename file \"{0}\" to \"{1}\".", from, &to);
}

void RFile::Delete(const RString& path)
{
  const std::string name = SystemName(path);
  struct stat s;
  if (::lstat(name.c_str(), &s) == 0 && S_ISDIR(s.st_mode))
  {
    errno = EISDIR;
    ThrowFileError("Could not delete file \"{0}\".", path);
  }
  if (::unlink(name.c_str()) != 0)
    ThrowFileError("Could not delete file \"{0}\".", path);
}

void RFile::RemoveDirectory(const RString& path)
{
  if (::rmdir(SystemName(path).c_str()) != 0)
    ThrowFileError("Could not remove directory \"{0}\".", path);
}

void RFile::DeleteDirectoryTree(const RString& path, bool keepRoot)
{
  WalkTree(path, &DeleteEntry, nullptr, keepRoot);
}

// ---- starting programs ----

int32_t RFile::Execute(const RString& file, const RStringList* arguments, const RString& workingFolder, bool wait)
{
  // Absolute, so that names found from it stay right once the child stands in it.
  const std::string folder = workingFolder.IsEmpty() ? std::string() : SystemName(GetAbsolutePath(workingFolder));
  if (!folder.empty() && !DirectoryExists(workingFolder))
  {
    errno = ENOENT;
    ThrowFileError("Could not execute file \"{0}\".", file);
  }
  const std::string name = SystemName(file);
  const std::string program = FindProgram(name, folder);
  if (!program.empty())
  {
    std::vector<std::string> argv{name};
    if (arguments)
      for (const RString& a : *arguments)
        argv.push_back(SystemName(a));
    const int64_t result = Spawn(program, argv, folder, wait);
    if (result >= 0)
      return int32_t(result);
  }
  // Documents and addresses go to the desktop's opener, which takes the one target.
  const int64_t opened = OpenWithDesktop(name, folder, wait);
  if (opened < 0)
    ThrowFileError("Could not execute file \"{0}\".", file);
  return int32_t(opened);
}

void RFile::ExecuteWWW(const RString& address)
{
  GuardedStep("RFile::ExecuteWWW", [&] {
    if (address.IsEmpty())
      return;
    RString target = address;
    if (target.Find(u':') < 0)
      target = RString("http://") + target;
    if (!HasScheme(target, "http://") && !HasScheme(target, "https://") && !HasScheme(target, "mailto:"))
      return;
    OpenWithDesktop(SystemName(target), std::string(), false);
  });
}

void RFile::ExecuteMail(const RString& address, const RString& subject)
{
  RString text = RString("mailto:") + address;
  if (!subject.IsEmpty())
    text = text + RString("?subject=") + EncodeQueryText(subject);
  if (OpenWithDesktop(SystemName(text), std::string(), false) < 0)
    ThrowFileError("Could not execute file \"{0}\".", text);
}
