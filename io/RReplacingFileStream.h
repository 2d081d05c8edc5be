#pragma once

#include <string>

#include "io/RStdFileStream.h"

// The file a system path names: symbolic links are followed, a relative one from its own
// folder; a link to nothing names the file it would make. Empty, with errno set, when the links
// do not end.
std::string RFollowFileLinks(std::string name);

// Writes a new version of a file beside it and puts it in the file's place on Close, only once
// all of it is on disk. The new file has a name no other file has (the file's name, a random
// part and ".tmp", made exclusively), so no other file is touched and two saves of one file at
// once each replace it whole. A path that is a symbolic link is followed: the new file goes
// beside the file the link names and replaces it there, and the link stays. A Close that
// fails, or a stream destroyed without Close, removes the new file and leaves the old one
// exactly as it was. Messages name the file's own path and end with the system's reason. A
// write-protected file or a folder is never replaced. [one thread at a time]
class RReplacingFileStream : public RStdFileStream
{
public:
  explicit RReplacingFileStream(const RString& path);
  ~RReplacingFileStream() override;

  // Flushes the new file and has the system put it on disk, so that what is left for Close is
  // quick; a failure throws and removes the new file, as Close would.
  void Sync();
  // Syncs the new file and closes it, then renames it over the old one.
  void Close() override;
  // Writes any length, in pieces the stream takes.
  void WriteAll(const void* data, int64_t size);
  // The new file's system path until Close, for a writer that can only write a file by its
  // name: what it writes there is put in place by Close.
  const std::string& GetTemporarySystemPath() const { return m_temporaryName; }

  void Open(const RString& path, int32_t flags) = delete;

private:
  void Discard();

  std::string m_temporaryName;
  std::string m_targetName;
};
