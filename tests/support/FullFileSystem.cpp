#include "support/FullFileSystem.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace
{
const char FillerName[] = ".filler";

// The calling thread's own mount namespace, made once, whose mounts never reach the parent's.
bool OwnMountNamespace(std::string& reason)
{
  thread_local int state = 0;  // 0 not tried, 1 made, -1 refused
  thread_local std::string refusal;
  if (state == 0)
  {
    if (::unshare(CLONE_NEWNS) != 0)
      refusal = std::string("unshare: ") + std::strerror(errno);
    else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      refusal = std::string("private mounts: ") + std::strerror(errno);
    state = refusal.empty() ? 1 : -1;
  }
  reason = refusal;
  return state == 1;
}
}  // namespace

FullFileSystem::FullFileSystem(int32_t kilobytes)
{
  if (!OwnMountNamespace(reason))
    return;
  const std::string options = "size=" + std::to_string(kilobytes) + "k,mode=0755";
  if (::mount("tmpfs", folder.GetPath().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
    reason = std::string("mount: ") + std::strerror(errno);
  else
    mounted = true;
}

FullFileSystem::~FullFileSystem()
{
  if (mounted)
    ::umount2(folder.GetPath().c_str(), MNT_DETACH);
}

void FullFileSystem::Fill()
{
  const int handle = ::open(Path(FillerName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (handle < 0)
    return;
  const std::vector<char> block(4096, 'f');
  for (size_t size = block.size(); size > 0; size /= 2)
    while (::write(handle, block.data(), size) == ssize_t(size))
    {
    }
  ::close(handle);
}

void FullFileSystem::Release()
{
  ::unlink(Path(FillerName).c_str());
}

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder) : folder(folder)
{
  if (!OwnMountNamespace(reason))
    return;
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
  {
    reason = std::string("bind mount: ") + std::strerror(errno);
    return;
  }
  if (::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
  {
    reason = std::string("read-only remount: ") + std::strerror(errno);
    ::umount2(folder.c_str(), MNT_DETACH);
    return;
  }
  mounted = true;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
  if (mounted)
    ::umount2(folder.c_str(), MNT_DETACH);
}
