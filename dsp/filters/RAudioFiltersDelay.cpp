#include "dsp/filters/RAudioFiltersDelay.h"

#include "dsp/vector/RVectorLibrary.h"

#include <algorithm>

void StretchLinear(float* v, int32_t a, int32_t b)
{
  if (b < 2 || a == b)
    return;
  const double r = double(a - 1) / double(b - 1);
  auto at = [&](int32_t i) {
    const double p = r * i;
    const int32_t k = int32_t(p);
    const double f = p - k;
    return float((1.0 - f) * v[k] + f * v[k + 1]);
  };
  if (a > b)
  {
    for (int32_t i = 1; i <= b - 2; ++i)
      v[i] = at(i);
    v[b - 1] = v[a - 1];
  }
  else
  {
    if (a == 0)
      return;
    if (a == 1)
    {
      RVectorLibrary::Fill(v[0], v + 1, b - 1);
      return;
    }
    v[b - 1] = v[a - 1];
    for (int32_t i = b - 2; i >= 1; --i)
      v[i] = at(i);
  }
}

namespace RAudioFilters {

namespace {

constexpr int32_t kReleaseLength = 1250000;

} // namespace

Delay<float>::Delay() : length(0), position(0)
{
}

Delay<float>::~Delay()
{
  buffer.Clear();
  length = 0;
  position = 0;
}

void Delay<float>::Reserve(int32_t n)
{
  if (n <= reserved)
    return;
  if (buffer.GetCount() < n)
    buffer.AppendFilled(n - buffer.GetCount(), 0.0f);
  reserved = n;
}

void Delay<float>::Unwrap()
{
  if (position == 0)
    return;
  const int32_t needed = length + position;
  if (needed > buffer.GetCapacity())
  {
    // No room behind the ring for its start: rotated where it lies.
    float* v = buffer.GetData();
    std::rotate(v, v + position, v + length);
    position = 0;
    return;
  }
  // Within the storage: the start copied behind the ring, then the whole moved down.
  if (buffer.GetCount() < needed)
    buffer.AppendFilled(needed - buffer.GetCount(), 0.0f);
  float* v = buffer.GetData();
  RVectorLibrary::Copy(v, v + length, position);
  RVectorLibrary::Move(v + position, v, length);
  position = 0;
}

bool Delay<float>::Resize(int32_t n)
{
  Unwrap();
  if (n > length)
  {
    if (buffer.GetCount() < n)
      buffer.AppendFilled(n - buffer.GetCount(), 0.0f);
    StretchLinear(buffer.GetData(), length, n);
  }
  else
  {
    StretchLinear(buffer.GetData(), length, n);
    // Long lines give storage back, down to the room reserved.
    const int32_t kept = std::max(n, reserved);
    if (n >= kReleaseLength)
    {
      if (buffer.GetCount() < kept)
        buffer.AppendFilled(kept - buffer.GetCount(), 0.0f);
      else
        buffer.SetCount(kept);
    }
  }
  length = n;
  return true;
}

void Delay<float>::ReadRing(float* output, int32_t count) const
{
  const float* v = buffer.GetData();
  const int32_t first = std::min(count, length - position);
  RVectorLibrary::Copy(v + position, output, first);
  RVectorLibrary::Copy(v, output + first, count - first);
}

void Delay<float>::Peek(float* output, int32_t count) const
{
  count = std::min(count, length);
  if (count > 0)
    ReadRing(output, count);
}

void Delay<float>::Write(const float* input, int32_t count)
{
  count = std::min(count, length);
  if (count <= 0)
    return;
  float* v = buffer.GetData();
  const int32_t first = std::min(count, length - position);
  RVectorLibrary::Copy(input, v + position, first);
  RVectorLibrary::Copy(input + first, v, count - first);
  position = (position + count) % length;
}

Delay<float>::Pieces Delay<float>::GetDelayed(const float* input, int32_t count) const
{
  const float* v = buffer.GetData();
  const int32_t held = std::min(count, length);
  const int32_t toEnd = std::min(held, length - position);
  return Pieces{{v + position, v, input}, {toEnd, held - toEnd, count - held}};
}

void Delay<float>::TakeIn(const float* input, int32_t count)
{
  if (count < length)
  {
    Write(input, count);
    return;
  }
  // The oldest of the last length samples lands where a sample-by-sample ring would have it.
  position = int32_t((int64_t(position) + count) % length);
  Write(input + count - length, length);
}

void Delay<float>::Process(const float* input, float* output, int32_t count)
{
  if (count <= 0)
    return;
  // Without a length the line holds nothing yet: silence.
  if (length <= 0)
  {
    RVectorLibrary::Zero(output, count);
    return;
  }
  if (input == output)
  {
    ProcessInPlace(output, count);
    return;
  }
  if (length > 15 || length >= count)
  {
    const Pieces pieces = GetDelayed(input, count);
    for (int32_t k = 0, done = 0; k < 3; done += pieces.counts[k++])
      RVectorLibrary::Copy(pieces.values[k], output + done, pieces.counts[k]);
    TakeIn(input, count);
    return;
  }
  float* v = buffer.GetData();
  for (int32_t i = 0; i < count; ++i)
  {
    const float held = v[position];
    v[position] = input[i];
    if (++position == length)
      position = 0;
    output[i] = held;
  }
}

void Delay<float>::ProcessInPlace(float* values, int32_t count)
{
  if (count <= 0)
    return;
  if (length <= 0)
  {
    RVectorLibrary::Zero(values, count);
    return;
  }
  int32_t chunk = 0;
  if (count >= 128 && length >= 128)
    chunk = 128;
  else if (count >= 16 && length >= 16)
    chunk = 16;
  if (chunk == 0)
  {
    float* v = buffer.GetData();
    for (int32_t i = 0; i < count; ++i)
    {
      const float held = v[position];
      v[position] = values[i];
      if (++position == length)
        position = 0;
      values[i] = held;
    }
    return;
  }
  float held[128];
  while (count > 0)
  {
    const int32_t c = std::min(count, chunk);
    ReadRing(held, c);
    Write(values, c);
    RVectorLibrary::Copy(held, values, c);
    values += c;
    count -= c;
  }
}

} // namespace RAudioFilters
