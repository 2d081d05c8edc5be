#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "io/RBuiltInResources.h"

using ContainerBytes = std::vector<uint8_t>;

inline void PutWord(ContainerBytes& out, uint32_t value)
{
  for (int i = 0; i < 4; ++i)
    out.push_back(uint8_t(value >> (8 * i)));
}

inline ContainerBytes Deflate(const std::string& text)
{
  uLongf size = compressBound(uLong(text.size()));
  ContainerBytes out(size);
  compress2(out.data(), &size, reinterpret_cast<const Bytef*>(text.data()), uLong(text.size()), 9);
  out.resize(size);
  return out;
}

// A container in the file format: header, index part (plain or zlib data), data area.
inline ContainerBytes MakeContainer(const std::string& index, const ContainerBytes& data, bool compressIndex)
{
  const ContainerBytes indexBytes = compressIndex ? Deflate(index) : ContainerBytes(index.begin(), index.end());
  ContainerBytes out;
  PutWord(out, 0);
  PutWord(out, uint32_t(indexBytes.size()));
  PutWord(out, uint32_t(data.size()));
  out.insert(out.end(), indexBytes.begin(), indexBytes.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

inline ContainerBytes BuiltInImage()
{
  const RResourceImage image = RGetEmbeddedResourceImage();
  return ContainerBytes(image.data, image.data + image.size);
}
