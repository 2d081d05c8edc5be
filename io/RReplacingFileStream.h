#pragma once

#include <string>

#include "io/RStdFileStream.h"

// Writes a new version of a file beside it (the path + ".tmp") and puts it in the file's
// place on Close, only once all of it is on disk. A Close that fails, or a stream destroyed
// without Close, removes the new file and leaves the old one exactly as it was. Messages name
// the file's own path. A write-protected file is never replaced. [one thread at a time]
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

  void Open(const RString& path, int32_t flags) = delete;

private:
  void Discard();

  std::string m_temporaryName;
  std::string m_targetName;
};
