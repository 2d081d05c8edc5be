#pragma once
// A temporary folder tree for the file browser's suites, with HOME and the XDG folders moved
// into it so that nothing touches the real home. Removed again at the end.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "io/RFile.h"

class RTemporaryFileTree
{
public:
  RTemporaryFileTree()
  {
    char pattern[] = "/tmp/kelvane-files-XXXXXX";
    root = mkdtemp(pattern);
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_DOCUMENTS_DIR"})
    {
      const char* old = std::getenv(name);
      saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
      const std::string place = root + "/home";
      std::filesystem::create_directories(place);
      setenv(name, place.c_str(), 1);
    }
    base = root + "/tree";
    std::filesystem::create_directories(base);
  }
  ~RTemporaryFileTree()
  {
    for (auto& [name, value] : saved)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    std::error_code ignored;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(root, ignored);
  }
  // Writes a file below the tree, making its folders.
  std::string File(const std::string& relative, const std::string& text = "x") const
  {
    const std::string path = base + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string Folder(const std::string& relative) const
  {
    const std::string path = base + "/" + relative;
    std::filesystem::create_directories(path);
    return path;
  }
  RString Base() const { return RString::FromText(base.c_str()); }
  RString Path(const std::string& relative) const { return RString::FromText((base + "/" + relative).c_str()); }
  // Every entry below the tree with its size, to show that nothing changed.
  std::map<std::string, uintmax_t> Snapshot() const
  {
    std::map<std::string, uintmax_t> entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(base))
      entries[e.path().string()] = e.is_regular_file() ? e.file_size() : 0;
    return entries;
  }

  std::string root;
  std::string base;

private:
  std::map<std::string, std::optional<std::string>> saved;
};
