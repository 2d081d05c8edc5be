#include "support/TempFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempFolder::TempFolder(const char* prefix)
{
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  if (!mkdtemp(buffer.data()))
    throw std::runtime_error("mkdtemp failed");
  path = buffer.data();
}

TempFolder::~TempFolder()
{
  std::error_code error;
  std::filesystem::remove_all(path, error);
}

std::string TempFolder::WriteFile(const std::string& name, const Bytes& bytes) const
{
  const std::string file = Path(name);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return file;
}

Bytes ReadFileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, Bytes> FolderContents(const std::string& folder)
{
  std::map<std::string, Bytes> files;
  for (const std::filesystem::directory_entry& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && !entry.is_symlink())
      files[std::filesystem::relative(entry.path(), folder).string()] = ReadFileBytes(entry.path().string());
  return files;
}
