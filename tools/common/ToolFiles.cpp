/*
 * Checks the paths of a run, makes its output folder and writes a file under a temporary name
 * until it is complete. The checks stop at the first fault and put a message naming the path in
 * error. CheckOutputs compares paths through SameFile and creates nothing, so it can run before
 * OutputFolder::Make. A WholeFileWriter needs Open first, then writing through its stream or
 * descriptor, then Commit; its destructor cleans up after a run that stops in between.
 */
#include "tools/common/ToolFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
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
    // Reached only from CheckOutputs, which looks at the entry itself; CheckInputFile follows
    // links and sees their target.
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
  // "out.wav" has an empty parent path, which names no folder to the system calls; "/out.wav"
  // gives "/".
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
  // Creating an entry in a folder takes the search permission (X_OK) as well as the write
  // permission.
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
  // weakly_canonical resolves the part of a path that exists and keeps the rest, so an output not
  // yet written can be compared: "./new.wav" and "new.wav" come out equal.
  const fs::path realA = fs::weakly_canonical(fs::absolute(a, code), code);
  const fs::path realB = fs::weakly_canonical(fs::absolute(b, code), code);
  if (!code && realA == realB)
    return true;
  // Hard links have different real paths but share one file, which only this comparison finds. A
  // path that does not exist matches nothing here.
  return fs::equivalent(a, b, code) && !code;
}

bool CheckInputFile(const std::string& path, std::string& error, const char* kind)
{
  const std::string prefix = "cannot read " + path + ": ";
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  // A missing file sets code too, so its message is the system's own.
  if (code)
  {
    error = prefix + code.message();
    return false;
  }
  if (fs::is_directory(status))
  {
    error = prefix + "it is a folder, not " + kind;
    return false;
  }
  if (!fs::is_regular_file(status))
  {
    error = prefix + "it is " + KindOf(status) + ", not a regular file";
    return false;
  }
  // Opening shows whether the file can really be read, which its status does not. O_NONBLOCK keeps
  // the call from waiting for a writer should a FIFO have taken the path since the status was
  // read.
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
    // Looking only at earlier outputs tests each pair once: output 2 is compared with 0 and 1, and
    // never with itself.
    for (size_t j = 0; j < i; ++j)
      if (SameFile(output.path, outputs[j].path))
      {
        error = "two files to write would be one: " + outputs[j].what + " " + outputs[j].path + " and " +
                output.what + " " + output.path;
        return false;
      }
    std::error_code code;
    // Neither a named path nor an entry in the output folder is written through a link.
    const fs::file_status status = fs::symlink_status(output.path, code);
    // The status is the entry's own, so a dangling link counts as existing and is refused. A path
    // with nothing there passes, and so does a regular file, which will be replaced.
    if (fs::exists(status) && !fs::is_regular_file(status))
    {
      error = output.named ? "cannot write " + output.what + " " + output.path + ": it is " + KindOf(status) +
                                 (fs::is_symlink(status) ? "; it is not written through: remove it or name another file"
                                                         : std::string())
                           : "the output folder holds " + KindOf(status) + " " + output.path + " where " + output.what +
                                 " would go; it is not written through: remove it or choose another output folder";
      return false;
    }
    // The output folder may not exist yet, so CheckFolderOf would refuse a file meant for it; Make
    // tests that folder later.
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
  // "/a/out/" has an empty last part and its parent is "/a/out": without this step the same folder
  // would be listed twice.
  if (path.filename().empty())
    path = path.parent_path();
  std::vector<fs::path> missing;
  // Walks up to the first entry that exists. For "/a/b/c" with only "/a" there, missing becomes
  // "/a/b", "/a/b/c". A dangling link counts as existing, so it is not taken for a folder to be
  // made.
  for (fs::path at = path; !at.empty() && !fs::exists(fs::symlink_status(at, code)); at = at.parent_path())
  {
    missing.insert(missing.begin(), at);
    // The parent of the root is the root itself, so the walk would not end without this.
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
  // Goes from the deepest folder up, since a folder can be empty only once the one inside it is
  // gone. This runs after a successful run too, where the files written keep their folders.
  for (auto at = made.rbegin(); at != made.rend(); ++at)
  {
    std::error_code code;
    if (!fs::is_directory(fs::symlink_status(*at, code)) || !fs::is_empty(*at, code) || code)
      return;
    fs::remove(*at, code);
  }
}

WholeFileWriter::WholeFileWriter(std::string destination) : destination(std::move(destination)) {}

WholeFileWriter::~WholeFileWriter()
{
  // fclose also closes the descriptor under the stream, so only one of the two may be called.
  if (stream != nullptr)
    std::fclose(stream);
  else if (descriptor >= 0)
    close(descriptor);
  if (!committed && !temporary.empty())
    unlink(temporary.c_str());
}

bool WholeFileWriter::Open(std::string& error)
{
  const fs::path path(destination);
  std::string name(1, '.');
  name += path.filename().string();
  name += ".part-";
  // The temporary file shares the destination's folder, and so its file system, which rename
  // needs. For "out.wav", process 1234 and counter 0 the path is "./.out.wav.part-1234-0".
  const std::string stem = (FolderOf(path) / name).string();
  static std::atomic<uint32_t> counter{0};
  for (int32_t attempt = 0; attempt < 100; ++attempt)
  {
    char suffix[48];
    std::snprintf(suffix, sizeof(suffix), "%ld-%u", static_cast<long>(getpid()), counter.fetch_add(1));
    temporary = stem;
    temporary += suffix;
    // O_EXCL refuses a name already taken, even by a link, so no other file is opened or emptied;
    // the loop then tries the next counter value.
    descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0)
      return true;
    if (errno != EEXIST)
      break;
  }
  error = "cannot write " + destination + ": " + std::strerror(errno);
  // With the path cleared, the destructor does not delete a file that this writer did not create.
  temporary.clear();
  return false;
}

FILE* WholeFileWriter::Stream()
{
  // The stream takes over the descriptor and is kept, so later calls return the same one. If
  // fdopen fails, the descriptor is still the writer's to close.
  if (stream == nullptr && descriptor >= 0)
    stream = fdopen(descriptor, "wb");
  return stream;
}

bool WholeFileWriter::Commit(std::string& error)
{
  bool written = descriptor >= 0;
  // Buffered bytes must reach the descriptor before fsync can put them on the disk, and both come
  // before the rename, so the destination's name never moves to a file still incomplete.
  if (stream != nullptr)
    written = std::fflush(stream) == 0 && std::ferror(stream) == 0 && written;
  written = written && fsync(descriptor) == 0;
  // Closing can change errno, so the reason of a failed write is saved first.
  const int failure = errno;
  const bool closed = stream != nullptr ? std::fclose(stream) == 0 : close(descriptor) == 0;
  // Both are reset even after a failure, so the destructor does not close them again.
  stream = nullptr;
  descriptor = -1;
  if (!written || !closed)
  {
    error = "cannot write " + destination + ": " + std::strerror(written ? errno : failure);
    return false;
  }
  // rename replaces an older file in one step. If it fails, committed stays false and the
  // destructor deletes the temporary file.
  if (rename(temporary.c_str(), destination.c_str()) != 0)
  {
    error = "cannot write " + destination + ": " + std::strerror(errno);
    return false;
  }
  committed = true;
  return true;
}
