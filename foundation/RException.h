#pragma once

#include <cstdint>

#include "foundation/RString.h"

// The framework's one exception type; thrown by value, caught by reference.
// The framework's own throws leave the source empty. [any thread; not shared between threads]
class RException
{
public:
  // Error codes: 256 x area + detail.
  static constexpr int32_t General = 0;
  static constexpr int32_t NotImplemented = 1;
  static constexpr int32_t InvalidArgument = 2;
  static constexpr int32_t DataError = 256;
  static constexpr int32_t OpenError = 257;
  static constexpr int32_t NotInitialized = 258;
  static constexpr int32_t NetworkError = 512;
  static constexpr int32_t HttpError = 513;
  static constexpr int32_t GraphicsError = 768;

  RException(const RString& source, const RString& message, int32_t code = General);
  // Empty source, as the framework's own throws use it.
  explicit RException(const RString& message, int32_t code = General);
  RException(const RException& other);
  RException& operator=(const RException& other);
  virtual ~RException();

  const RString& GetSource() const { return source; }
  const RString& GetMessage() const { return message; }
  int32_t GetCode() const { return code; }

private:
  RString source;
  RString message;
  int32_t code;
};
