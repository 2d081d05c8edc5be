#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "io/RStream.h"
#include "support/RStringPrint.h"

using Bytes = std::vector<uint8_t>;

inline Bytes ToBytes(const char* text)
{
  return Bytes(text, text + std::strlen(text));
}

inline Bytes ToBytes(const RSharedBuffer& buffer)
{
  return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

// size bytes counting from start in steps of step (wrapping at 256).
inline Bytes Pattern(size_t size, uint8_t step, uint8_t start)
{
  Bytes data(size);
  for (size_t i = 0; i < size; ++i)
    data[i] = static_cast<uint8_t>(i * step + start);
  return data;
}

// Writes the bytes into the stream and goes back to its start.
inline void Fill(RMemoryStream& stream, const Bytes& bytes)
{
  stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.Seek(0, RStream::kFromStart);
}

inline void Fill(RMemoryStream& stream, const char* text)
{
  Fill(stream, ToBytes(text));
}

// The valid bytes of a memory stream.
inline Bytes Contents(RMemoryStream& stream)
{
  const uint8_t* data = stream.GetData();
  return Bytes(data, data + stream.GetSize());
}

// A stream over fixed bytes that only offers Read and Write (so the generic bodies run),
// records every call and can be told to deliver at most a few bytes per Read.
class ScriptStream : public RStream
{
public:
  explicit ScriptStream(Bytes input = {}, int32_t maxRead = 1 << 30) : input(std::move(input)), maxRead(maxRead) {}

  void Write(const void* data, int32_t size) override
  {
    writes.push_back(size);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    output.insert(output.end(), bytes, bytes + size);
  }

  int32_t Read(void* buffer, int32_t size) override
  {
    reads.push_back(size);
    int32_t n = static_cast<int32_t>(input.size() - position);
    if (n > size)
      n = size;
    if (n > maxRead)
      n = maxRead;
    if (n > 0)
      std::memcpy(buffer, input.data() + position, static_cast<size_t>(n));
    position += static_cast<size_t>(n);
    readResults.push_back(n);
    return n;
  }

  Bytes input;
  size_t position = 0;
  int32_t maxRead;
  Bytes output;
  std::vector<int32_t> writes;
  std::vector<int32_t> reads;
  std::vector<int32_t> readResults;
};

// Runs body and checks that it throws an RException with this message and code.
template <class Body>
void ExpectRException(Body body, const std::string& message, int32_t code)
{
  try
  {
    body();
    ADD_FAILURE() << "no exception, expected \"" << message << "\"";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(Narrow(e.GetMessage()), message);
    EXPECT_EQ(e.GetCode(), code);
  }
}
