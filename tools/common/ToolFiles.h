#pragma once

// What the command-line tools check about the files they read and write before they write
// anything: every input is a regular file, no output lands on an input, on another output or
// through a link, and each named file's folder can take it. The output folder they make is
// taken back when a run fails and leaves it empty.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Whether two paths name one file: the same real path (through links and "..") or, for hard
// links, the same file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// An input as a tool reads it: an existing regular file (through links), not a folder, FIFO or
// device, which would fail or block the reading. False with "cannot read PATH: why" in error;
// kind says what the file should be ("an audio file").
bool CheckInputFile(const std::string& path, std::string& error, const char* kind = "an audio file");

// One file a run will write.
struct PlannedOutput
{
  std::string path;
  std::string what;  // "the aligned copy", "the screenshot" ...
  // True for a path the user named: its folder must exist. False for one the tool makes up in
  // its output folder. Either way an entry that is not a regular file (a link, dangling or not,
  // a folder, a FIFO) is not written through.
  bool named = false;
  std::string advice;  // said after the refusal of a path that lands on an input; may be empty
};

// Checks the outputs against the inputs and each other; false with the first fault in error. A
// named file may go into the output folder, which the run makes later when it is missing.
bool CheckOutputs(const std::vector<PlannedOutput>& outputs, const std::vector<std::string>& inputs,
                  std::string& error, const std::string& outputFolder = std::string());

// The output folder of a run: made when missing, with the folders missing above it. The
// destructor removes the folders it made, deepest first, while they are empty: a run that
// fails before it writes leaves none behind.
class OutputFolder
{
public:
  OutputFolder() = default;
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // Makes the folder and checks that it is one and can be written into; false with the reason.
  bool Make(const std::string& folder, std::string& error);

private:
  std::vector<std::filesystem::path> made;  // the folders made, outermost first
};

// A file written whole beside the one it replaces and put in its place only once complete
// (flushed to the disk, then renamed over it): a failed write, on a full disk for one, leaves
// an older file of that name as it was and no part of the new one. The new file takes the
// permissions of a file created afresh (the process's umask).
class WholeFileWriter
{
public:
  explicit WholeFileWriter(std::string destination);
  ~WholeFileWriter();  // removes the new file unless it was put in place
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // Makes the new file, empty, beside the destination; false with the reason in error.
  bool Open(std::string& error);
  // The new file while it is written: its path, its descriptor, or a stdio stream onto it.
  const std::string& TemporaryPath() const { return temporary; }
  int Descriptor() const { return descriptor; }
  FILE* Stream();
  // Flushes the new file to the disk and renames it over the destination; false with
  // "cannot write DESTINATION: why" in error, the destination then untouched.
  bool Commit(std::string& error);

private:
  std::string destination;
  std::string temporary;
  int descriptor = -1;
  FILE* stream = nullptr;
  bool committed = false;
};
