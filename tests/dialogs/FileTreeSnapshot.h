/*
 * Walks a folder depth first, adding entries to one map shared by the whole recursion, so
 * readdir's order has no effect on a comparison.
 */
#pragma once
// Everything below a folder, to compare a tree before and after an operation: per relative
// path its mode and its bytes or link target.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "support/TempFolder.h"

using FileTreeSnapshot = std::map<std::string, std::string>;

inline void TakeFileTree(const std::string& folder, const std::string& prefix, FileTreeSnapshot& snapshot)
{
  DIR* dir = ::opendir(folder.c_str());
  // A subfolder that cannot be opened adds no entries, but its own record, made by the caller,
  // still holds its mode.
  if (!dir)
    return;
  while (const dirent* entry = ::readdir(dir))
  {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    const std::string full = folder + "/" + name;
    struct stat s;
    // lstat describes a link itself, so a link to a folder is recorded, not entered, and cannot
    // loop the walk.
    if (::lstat(full.c_str(), &s) != 0)
      continue;
    std::string& record = snapshot[prefix + name];
    record = std::to_string(s.st_mode);
    record += ':';
    if (S_ISLNK(s.st_mode))
    {
      char target[4096];
      const ssize_t n = ::readlink(full.c_str(), target, sizeof target);
      // readlink writes no terminator, so its count sets the length; a failure, -1, appends
      // nothing.
      record.append(target, size_t(n > 0 ? n : 0));
    }
    else if (S_ISDIR(s.st_mode))
      TakeFileTree(full, prefix + name + "/", snapshot);
    else
    {
      const Bytes bytes = ReadFileBytes(full);
      record.append(bytes.begin(), bytes.end());
    }
  }
  ::closedir(dir);
}

inline FileTreeSnapshot TakeFileTree(const std::string& folder)
{
  FileTreeSnapshot snapshot;
  TakeFileTree(folder, "", snapshot);
  return snapshot;
}
