#pragma once

#include <cstdint>
#include <cstdio>

#include "io/RStream.h"

// A stream over a file on disk, through the C library's buffered files in binary mode.
class RStdFileStream : public RStream
{
public:
  // Open flags.
  enum { kRead = 1, kReadWrite = 2, kCreate = 4 };

  RStdFileStream(const RString& path, int32_t flags);
  ~RStdFileStream() override;

  void Write(const void* data, int32_t size) override;
  int32_t Read(void* buffer, int32_t size) override;
  void Seek(int64_t offset, int32_t origin) override;
  int64_t GetPosition() override;
  void Flush() override;
  bool IsEnd() override;
  void Truncate() override;
  int64_t GetSize() override;
  bool IsOpen() override;
  virtual void Close();

  // Closes, then opens the given path (an empty path reopens the last one).
  void Open(const RString& path, int32_t flags);
  const RString& GetPath() const { return m_path; }

protected:
  // For kinds that set the handles themselves.
  RStdFileStream();
  void CheckOpen() const;
  RString WithReason(const RString& message, int error) const;
  [[noreturn]] void ThrowWriteError() const;
  [[noreturn]] void ThrowCreateError() const;
  [[noreturn]] static void ThrowSeekError();

  RString m_path;
  FILE* m_readHandle = nullptr;
  FILE* m_writeHandle = nullptr;
  // The write and create errors end with the system's reason (errno when thrown).
  bool m_tellsReason = false;

private:
  // A shared handle needs a flush or seek between reading and writing.
  enum { kNoAccess, kReading, kWriting };
  void SwitchTo(int32_t access);
  int32_t m_lastAccess = kNoAccess;
};
