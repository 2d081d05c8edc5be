#include "foundation/RException.h"

RException::RException(const RString& source, const RString& message, int32_t code)
  : source(source), message(message), code(code)
{
}

RException::RException(const RString& message, int32_t code) : message(message), code(code)
{
}

RException::RException(const RException& other)
  : source(other.source), message(other.message), code(other.code)
{
}

RException& RException::operator=(const RException& other)
{
  source = other.source;
  message = other.message;
  code = other.code;
  return *this;
}

RException::~RException() = default;
