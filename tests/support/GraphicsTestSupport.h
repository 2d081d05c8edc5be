#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/RException.h"
#include "foundation/RString.h"
#include "graphics/bitmap/RBitmap.h"
#include "io/RMemoryStream.h"

// ASCII form of a text, for comparing messages.
inline std::string Narrow(const RString& text)
{
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i)
    out.push_back(char(text.At(i)));
  return out;
}

// Runs the call and gives the RException's message ("" when it succeeded).
template <class F>
std::string Outcome(F&& f)
{
  try
  {
    f();
  }
  catch (const RException& e)
  {
    return Narrow(e.GetMessage());
  }
  return "";
}

// A rewound memory stream holding the bytes.
inline void FillStream(RMemoryStream& stream, const std::vector<uint8_t>& bytes)
{
  if (!bytes.empty())
    stream.Write(bytes.data(), int32_t(bytes.size()));
  stream.Seek(0, RStream::kFromStart);
}

// Every byte a stream holds, from its start.
inline std::vector<uint8_t> StreamBytes(RMemoryStream& stream)
{
  const auto size = size_t(stream.GetSize());
  std::vector<uint8_t> bytes(size);
  std::memcpy(bytes.data(), stream.GetData(), size);
  return bytes;
}

// The 32-bit pixels of a bitmap, or the palette then the index bytes of an indexed one.
inline std::vector<uint32_t> BitmapContents(const RBitmap& bitmap)
{
  std::vector<uint32_t> out;
  if (!bitmap.HasPixels())
    return out;
  const int64_t count = int64_t(bitmap.GetWidth()) * bitmap.GetHeight();
  if (bitmap.IsIndexed())
  {
    for (int32_t i = 0; i < 256; ++i)
      out.push_back(bitmap.GetPalette()[i].GetValue());
    for (int64_t i = 0; i < count; ++i)
      out.push_back(bitmap.GetIndices()[i]);
    return out;
  }
  for (int64_t i = 0; i < count; ++i)
    out.push_back(bitmap.GetPixels()[i].GetValue());
  return out;
}
