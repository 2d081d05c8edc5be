#pragma once

#include "io/RStdFileStream.h"

// The file stream interface on the process's standard input and output.
class RConsoleStream : public RStdFileStream
{
public:
  RConsoleStream();
  ~RConsoleStream() override;

  void Write(const void* data, int32_t size) override;
  int32_t Read(void* buffer, int32_t size) override;
  int32_t ReadLine(char* buffer, int32_t capacity) override;
  void WriteString(const RString& text) override;
  void WriteLine(const RString& text) override;
};
