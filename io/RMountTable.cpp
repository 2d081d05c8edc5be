#include "io/RMountTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "io/RFile.h"

namespace {

// File systems of the kernel and of memory, images mounted for programs, and layers of
// containers: nothing a user browses as a drive.
bool IsBrowsedType(std::string_view type)
{
  static const char* const skipped[] = {
      "proc",       "sysfs",      "devtmpfs",  "devpts",     "tmpfs",       "ramfs",         "cgroup",
      "cgroup2",    "securityfs", "debugfs",   "tracefs",    "configfs",    "fusectl",       "mqueue",
      "hugetlbfs",  "pstore",     "bpf",       "binfmt_misc", "autofs",     "efivarfs",      "rpc_pipefs",
      "nsfs",       "selinuxfs",  "squashfs",  "overlay",    "nfsd",        "fuse.gvfsd-fuse", "fuse.portal",
      "fuse.lxcfs", "fuse.snapfuse", "devfs",  "sockfs",     "pipefs",      "zonefs",        "ubifs"};
  if (type.empty())
    return false;
  for (const char* s : skipped)
    if (type == s)
      return false;
  return true;
}

// Folders of the system whose mounts serve programs; removable media under /run/media stay.
bool IsBrowsedPlace(const std::string& path)
{
  auto under = [&](std::string_view folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
  };
  if (under("/run"))
    return under("/run/media");
  return !under("/proc") && !under("/sys") && !under("/dev") && !under("/snap") && !under("/var/lib/docker") &&
         !under("/var/lib/containers") && !under("/var/snap");
}

// The table's form of a name: octal escapes (\040 for a space) for space, tab, newline and
// backslash. False for a broken escape or a NUL.
bool DecodeField(std::string_view field, std::string& out)
{
  out.clear();
  for (size_t i = 0; i < field.size(); ++i)
  {
    const char c = field[i];
    if (c == '\0')
      return false;
    if (c != '\\')
    {
      out.push_back(c);
      continue;
    }
    if (i + 3 >= field.size())
      return false;
    int value = 0;
    for (size_t k = 1; k <= 3; ++k)
    {
      const char d = field[i + k];
      if (d < '0' || d > '7')
        return false;
      value = value * 8 + (d - '0');
    }
    if (value == 0 || value > 255)
      return false;
    out.push_back(static_cast<char>(value));
    i += 3;
  }
  return true;
}

// An absolute, normal path: no empty, "." or ".." parts, no trailing separator and no NUL.
bool IsNormalPath(const std::string& path)
{
  if (path.size() < 2 || path.size() > 4096 || path[0] != '/' || path.back() == '/' ||
      path.find('\0') != std::string::npos)
    return false;
  size_t start = 1;
  while (start <= path.size())
  {
    size_t end = path.find('/', start);
    if (end == std::string::npos)
      end = path.size();
    const std::string_view part(path.data() + start, end - start);
    if (part.empty() || part == "." || part == "..")
      return false;
    start = end + 1;
  }
  return true;
}

std::vector<std::string_view> Fields(std::string_view line)
{
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size() && fields.size() < 4)
  {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t')
      ++i;
    if (i > start)
      fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

}  // namespace

void ParseMountTable(const char* text, size_t size, RStringList& mountPoints)
{
  if (!text)
    return;
  const std::string_view table(text, std::min(size, MountTableLimit));
  std::vector<std::string> found;
  size_t start = 0;
  std::string path;
  while (start < table.size() && int32_t(found.size()) < MountPointLimit)
  {
    size_t end = table.find('\n', start);
    if (end == std::string_view::npos)
      end = table.size();
    const std::vector<std::string_view> fields = Fields(table.substr(start, end - start));
    start = end + 1;
    if (fields.size() < 3 || !IsBrowsedType(fields[2]) || !DecodeField(fields[1], path) || !IsNormalPath(path) ||
        !IsBrowsedPlace(path))
      continue;
    if (std::find(found.begin(), found.end(), path) == found.end())
      found.push_back(path);
  }
  std::sort(found.begin(), found.end());
  for (const std::string& point : found)
    mountPoints.Add(RFile::FromSystemPath(point.c_str()));  // any bytes come back as themselves
}

void ListMountedDrives(RStringList& drives)
{
  drives.Add(RString("/"));
  const int fd = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  std::string table;
  char buffer[16384];
  while (table.size() < MountTableLimit)
  {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0)
      break;
    table.append(buffer, size_t(n));
  }
  ::close(fd);
  ParseMountTable(table.data(), table.size(), drives);
}
