#include "tools/common/ToolFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
namespace fs = std::filesystem;

// What a file that is not a regular one is, for a message.
std::string KindOf(const fs::file_status& status)
{
  switch (status.type())
  {
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::symlink:
      return "a link";
    case fs::file_type::fifo:
      return "a FIFO (named pipe)";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::block:
    case fs::file_type::character:
      return "a device";
    default:
      return "not a regular file";
  }
}

// The folder a path's file goes into: "." for a bare name.
fs::path FolderOf(const fs::path& path)
{
  const fs::path folder = path.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// Whether a named file's folder exists and can be written into; false with the reason.
bool CheckFolderOf(const PlannedOutput& output, std::string& error)
{
  const fs::path folder = FolderOf(output.path);
  const std::string prefix = "cannot write " + output.what + " " + output.path + ": ";
  std::error_code code;
  const fs::file_status status = fs::status(folder, code);
  if (code || !fs::exists(status))
  {
    error = prefix + "the folder " + folder.string() + " does not exist";
    return false;
  }
  if (!fs::is_directory(status))
  {
    error = prefix + folder.string() + " is not a folder";
    return false;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0)
  {
    error = prefix + "the folder " + folder.string() + " cannot be written into: " + std::strerror(errno);
    return false;
  }
  return true;
}
}  // namespace

bool SameFile(const fs::path& a, const fs::path& b)
{
  std::error_code code;
  const fs::path realA = fs::weakly_canonical(fs::absolute(a, code), code);
  const fs::path realB = fs::weakly_canonical(fs::absolute(b, code), code);
  if (!code && realA == realB)
    return true;
  return fs::equivalent(a, b, code) && !code;
}

bool CheckInputFile(const std::string& path, std::string& error)
{
  const std::string prefix = "cannot read " + path + ": ";
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  if (code)
  {
    error = prefix + code.message();
    return false;
  }
  if (fs::is_directory(status))
  {
    error = prefix + "it is a folder, not an audio file";
    return false;
  }
  if (!fs::is_regular_file(status))
  {
    error = prefix + "it is " + KindOf(status) + ", not a regular file";
    return false;
  }
  const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0)
  {
    error = prefix + std::strerror(errno);
    return false;
  }
  close(file);
  return true;
}

bool CheckOutputs(const std::vector<PlannedOutput>& outputs, const std::vector<std::string>& inputs,
                  std::string& error, const std::string& outputFolder)
{
  for (size_t i = 0; i < outputs.size(); ++i)
  {
    const PlannedOutput& output = outputs[i];
    for (const std::string& input : inputs)
      if (SameFile(output.path, input))
      {
        error = output.what + " " + output.path + " would be written over the input " + input +
                (output.advice.empty() ? std::string() : "; " + output.advice);
        return false;
      }
    for (size_t j = 0; j < i; ++j)
      if (SameFile(output.path, outputs[j].path))
      {
        error = "two files to write would be one: " + outputs[j].what + " " + outputs[j].path + " and " +
                output.what + " " + output.path;
        return false;
      }
    std::error_code code;
    // A named path is followed to the file it names; an entry in the output folder is not.
    const fs::file_status status = output.named ? fs::status(output.path, code) : fs::symlink_status(output.path, code);
    if (fs::exists(status) && !fs::is_regular_file(status))
    {
      error = output.named ? "cannot write " + output.what + " " + output.path + ": it is " + KindOf(status)
                           : "the output folder holds " + KindOf(status) + " " + output.path + " where " + output.what +
                                 " would go; it is not written through: remove it or choose another output folder";
      return false;
    }
    const bool intoOutputFolder = !outputFolder.empty() && SameFile(FolderOf(output.path), outputFolder);
    if (output.named && !intoOutputFolder && !CheckFolderOf(output, error))
      return false;
  }
  return true;
}

bool OutputFolder::Make(const std::string& folder, std::string& error)
{
  std::error_code code;
  fs::path path = fs::absolute(folder, code);
  if (path.filename().empty())
    path = path.parent_path();
  std::vector<fs::path> missing;
  for (fs::path at = path; !at.empty() && !fs::exists(fs::symlink_status(at, code)); at = at.parent_path())
  {
    missing.insert(missing.begin(), at);
    if (at == at.root_path())
      break;
  }
  fs::create_directories(folder, code);
  // Whatever was missing and is there now was made here, also when a deeper one failed.
  made = std::move(missing);
  if (code)
  {
    error = "cannot make the output folder " + folder + ": " + code.message();
    return false;
  }
  if (!fs::is_directory(folder, code))
  {
    error = "the output folder " + folder + " is not a folder";
    return false;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0)
  {
    error = "cannot write into the output folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

OutputFolder::~OutputFolder()
{
  for (auto at = made.rbegin(); at != made.rend(); ++at)
  {
    std::error_code code;
    if (!fs::is_directory(fs::symlink_status(*at, code)) || !fs::is_empty(*at, code) || code)
      return;
    fs::remove(*at, code);
  }
}
