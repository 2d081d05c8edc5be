#pragma once

#include <cstdint>

#include "foundation/RObject.h"
#include "foundation/RString.h"

// The framework's byte stream. Kinds override what they offer; the rest throws
// "Service \"...\" is not implemented." (code 1). A short read is no error.
// A stream holds no lock: one thread uses it at a time.
class RStream : public RObject
{
public:
  // Seek origins.
  enum { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };
  // ReadLine results.
  enum { kLineComplete = 0, kLineBufferFull = 1, kLineAtEnd = 2 };

  ~RStream() override;

  virtual RStream* GetSubstream();
  virtual void Write(const void* data, int32_t size);
  virtual void WriteZeros(int32_t count);
  virtual int32_t Read(void* buffer, int32_t size);
  virtual int32_t ReadLine(char* buffer, int32_t capacity);
  virtual void WriteString(const RString& text);
  virtual void WriteLine(const RString& text);
  virtual void Seek(int64_t offset, int32_t origin);
  virtual int64_t GetPosition();
  virtual void Flush();
  virtual bool IsEnd();
  virtual void Truncate();
  virtual int64_t GetSize();
  virtual bool IsOpen();

  void CopyTo(RStream& target);
  bool TryLoadLine(RString& text);
  RString LoadLine();
  RString ReadAllText(bool fromStart);
  RString ReadAsHexText(bool fromStart);
  // Writes the bytes a hexadecimal text stands for, one Write per byte.
  void WriteHexText(const RString& hexText);

  [[noreturn]] static void ThrowReadError();
  // Refusal of an operation a kind does not offer (code 1).
  [[noreturn]] static void ThrowNotImplemented(const char* service);
  // "Invalid seek origin." (code 2).
  [[noreturn]] static void ThrowInvalidOrigin();
};
