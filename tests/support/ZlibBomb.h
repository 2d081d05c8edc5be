#pragma once

// A small valid zlib stream that inflates to a prefix, a long run of one byte and a suffix.
// The run is deflated once as one block after a full flush, which makes its bytes the same
// at every place, and that block is repeated; the checksum is combined from the pieces. So a
// stream that inflates to a gigabyte costs some hundred kB and no time to make.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// The same with a run of `repeats` copies of a unit text (elements, attributes) in place of
// the run of one byte.
inline std::vector<uint8_t> ZlibBomb(const std::string& prefix, const std::string& unit, int64_t repeats,
                                     const std::string& suffix)
{
  // The block holds whole units, so that repeating it repeats the unit.
  const int64_t unitsPerBlock = std::max<int64_t>(1, (int64_t(1) << 20) / int64_t(unit.size()));
  const int64_t kBlock = unitsPerBlock * int64_t(unit.size());
  const int64_t fillBytes = repeats * int64_t(unit.size());
  z_stream z{};
  deflateInit(&z, 9);
  const auto deflated = [&z](const std::string& in, int flush) {
    std::vector<uint8_t> out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    uint8_t buffer[1 << 16];
    do
    {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (z.avail_out == 0);
    return out;
  };
  const auto checksum = [](const std::string& in) {
    return adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(in.data()), static_cast<uInt>(in.size()));
  };
  std::vector<uint8_t> stream = deflated(prefix, Z_FULL_FLUSH);
  uLong adler = checksum(prefix);
  const auto append = [&](const std::vector<uint8_t>& bytes) { stream.insert(stream.end(), bytes.begin(), bytes.end()); };
  if (fillBytes >= kBlock)
  {
    std::string block;
    for (int64_t i = 0; i < unitsPerBlock; ++i)
      block += unit;
    const std::vector<uint8_t> blockBytes = deflated(block, Z_FULL_FLUSH);
    const uLong blockAdler = checksum(block);
    for (int64_t i = 0; i < fillBytes / kBlock; ++i)
    {
      append(blockBytes);
      adler = adler32_combine(adler, blockAdler, kBlock);
    }
  }
  std::string rest;
  for (int64_t i = 0; i < repeats % unitsPerBlock; ++i)
    rest += unit;
  append(deflated(rest, Z_FULL_FLUSH));
  adler = adler32_combine(adler, checksum(rest), z_off_t(rest.size()));
  append(deflated(suffix, Z_FINISH));
  adler = adler32_combine(adler, checksum(suffix), z_off_t(suffix.size()));
  deflateEnd(&z);
  // The trailer: the checksum of everything, most significant byte first.
  for (int i = 0; i < 4; ++i)
    stream[stream.size() - 4 + size_t(i)] = uint8_t(adler >> (24 - 8 * i));
  return stream;
}

inline std::vector<uint8_t> ZlibBomb(const std::string& prefix, char fill, int64_t fillBytes,
                                     const std::string& suffix)
{
  return ZlibBomb(prefix, std::string(1, fill), fillBytes, suffix);
}
