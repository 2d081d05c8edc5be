#pragma once

#include "foundation/RException.h"
#include "io/REncoding.h"

// The bytes before the first 0 (all of them when there is none), each made a unit by map.
template <class Map>
RString DecodeBytesToZero(const RSharedBuffer& bytes, Map map)
{
  const uint8_t* data = bytes.GetData();
  int32_t n = 0;
  while (n < bytes.GetSize() && data[n] != 0)
    ++n;
  RString text;
  if (n == 0)
    return text;
  char16_t* out = text.GetBuffer(n);
  for (int32_t i = 0; i < n; ++i)
    out[i] = map(data[i]);
  text.SetLength(n);
  return text;
}

// Line reading shared by the codecs. produce(source, units) decodes the next piece of
// input into units (room for 3) and returns their count, or -1 for an end of text;
// finish(units) gives what is left over when the data ends.
template <class Produce, class Finish>
bool GatherLine(REncoding::ByteSource& source, RString& line, Produce produce, Finish finish)
{
  line.Clear();
  char16_t block[64];
  int32_t gathered = 0;
  try
  {
    for (;;)
    {
      char16_t units[3];
      const int32_t count = produce(source, units);
      if (count < 0)
        break;
      for (int32_t i = 0; i < count; ++i)
      {
        const char16_t unit = units[i];
        if (unit == 0 || unit == u'\n')
        {
          line.AppendChars(block, gathered);
          return true;
        }
        if (unit == u'\r')
          continue;
        if (gathered == 64)
        {
          line.AppendChars(block, gathered);
          gathered = 0;
        }
        block[gathered++] = unit;
      }
    }
  }
  catch (const RException&)
  {
    // The end of the data ends the line; a failing stream is an error, not an end.
    if (!source.exhausted)
      throw;
    char16_t units[3];
    const int32_t rest = finish(units);
    for (int32_t i = 0; i < rest; ++i)
    {
      if (gathered == 64)
      {
        line.AppendChars(block, gathered);
        gathered = 0;
      }
      block[gathered++] = units[i];
    }
    line.AppendChars(block, gathered);
    return !line.IsEmpty();
  }
  line.AppendChars(block, gathered);
  return true;
}

template <class Produce>
bool GatherLine(REncoding::ByteSource& source, RString& line, Produce produce)
{
  return GatherLine(source, line, produce, [](char16_t*) { return 0; });
}
