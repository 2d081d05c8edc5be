#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A fresh folder "<prefix>-XXXXXX" under the system's temporary folder, removed with its files.
class TempFolder
{
public:
  explicit TempFolder(const char* prefix = "kelvane-audio");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Path(const std::string& name) const { return path + "/" + name; }
  std::string WriteFile(const std::string& name, const Bytes& bytes) const;
  const std::string& GetPath() const { return path; }

private:
  std::string path;
};

Bytes ReadFileBytes(const std::string& path);

// Every regular file below a folder, by its path relative to the folder, with its bytes; links,
// FIFOs and other entries are not read.
std::map<std::string, Bytes> FolderContents(const std::string& folder);
