#pragma once

// A host-side IBStream over bytes in memory; reads past the end give fewer bytes, seeks are
// clamped to the data.

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/vst3/Vst3Base.h"

template <class Byte>
class Vst3MemoryStream : public RVst3Object<Steinberg::IBStream>
{
public:
  using int32 = Steinberg::int32;
  using int64 = Steinberg::int64;
  using tresult = Steinberg::tresult;

  Vst3MemoryStream() = default;
  explicit Vst3MemoryStream(std::vector<Byte> bytes) : data(std::move(bytes)) {}

  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override
  {
    const int64 left = std::max<int64>(static_cast<int64>(data.size()) - position, 0);
    const auto count = static_cast<int32>(std::clamp<int64>(numBytes, 0, left));
    if (count > 0)
      std::memcpy(buffer, data.data() + position, static_cast<size_t>(count));
    position += count;
    if (numBytesRead != nullptr)
      *numBytesRead = count;
    return Steinberg::kResultOk;
  }
  tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override
  {
    if (numBytes < 0)
      return Steinberg::kInvalidArgument;
    if (data.size() < static_cast<size_t>(position + numBytes))
      data.resize(static_cast<size_t>(position + numBytes));
    std::memcpy(data.data() + position, buffer, static_cast<size_t>(numBytes));
    position += numBytes;
    if (numBytesWritten != nullptr)
      *numBytesWritten = numBytes;
    return Steinberg::kResultOk;
  }
  tresult seek(int64 pos, int32 mode, int64* result) override
  {
    using Steinberg::IBStream;
    const int64 base = mode == IBStream::kIBSeekSet   ? 0
                       : mode == IBStream::kIBSeekCur ? position
                                                      : static_cast<int64>(data.size());
    position = std::clamp<int64>(base + pos, 0, static_cast<int64>(data.size()));
    if (result != nullptr)
      *result = position;
    return Steinberg::kResultOk;
  }
  tresult tell(int64* pos) override
  {
    if (pos != nullptr)
      *pos = position;
    return Steinberg::kResultOk;
  }

  std::vector<Byte> data;
  int64 position = 0;
};
