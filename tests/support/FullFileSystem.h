#pragma once

#include <cstdint>
#include <string>

#include "support/TempFolder.h"

// A small file system (tmpfs) mounted over a fresh temporary folder, in a mount namespace of
// the calling thread's own: nothing outside sees it, and it goes with the process. Mounting
// needs the right to (root); where it is missing IsMounted is false and Reason says why.
class FullFileSystem
{
public:
  explicit FullFileSystem(int32_t kilobytes = 64);
  ~FullFileSystem();
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  bool IsMounted() const { return mounted; }
  const std::string& Reason() const { return reason; }
  std::string Path(const std::string& name) const { return folder.Path(name); }
  // Takes all the space left with a file of its own; Release frees it again.
  void Fill();
  void Release();

private:
  TempFolder folder{"kelvane-fullfs"};
  bool mounted = false;
  std::string reason;
};

// An existing folder made read-only in the calling thread's own mount namespace (a read-only
// bind mount over itself), so that nothing can be made, replaced or removed in it, not even by
// root. Where mounting is not allowed IsMounted is false and Reason says why.
class ReadOnlyFolder
{
public:
  explicit ReadOnlyFolder(const std::string& folder);
  ~ReadOnlyFolder();
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool IsMounted() const { return mounted; }
  const std::string& Reason() const { return reason; }

private:
  std::string folder;
  bool mounted = false;
  std::string reason;
};
