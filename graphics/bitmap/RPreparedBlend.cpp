#include "graphics/bitmap/RPreparedBlend.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <new>

#include "foundation/RProcessorExtensions.h"
#include "graphics/bitmap/RBitmap.h"

namespace
{
// A group of eight pixels: the blue and red products, then the green products each with the
// target weight 255 - a in the alpha's word; words in pixel order, two per pixel.
constexpr int64_t GroupWords = 32;

void PrepareGroup(const RColor* s, int32_t opacity, uint16_t* group)
{
  for (int32_t k = 0; k < 8; ++k)
  {
    const int32_t a = (opacity * (s[k].alpha + 1)) >> 8;
    group[2 * k] = uint16_t(s[k].blue * a);
    group[2 * k + 1] = uint16_t(s[k].red * a);
    group[16 + 2 * k] = uint16_t(s[k].green * a);
    group[16 + 2 * k + 1] = uint16_t(255 - a);
  }
}

// The weight of each pixel is spread over both its words; the alpha's word of the green sums
// is left out of the result.
inline __m128i Blend4(__m128i dv, const uint16_t* g)
{
  const __m128i green = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + 16));
  const __m128i t = _mm_srli_epi32(green, 16);
  const __m128i w = _mm_or_si128(t, _mm_slli_epi32(t, 16));
  const __m128i rb = _mm_srli_epi16(
    _mm_add_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(g)),
                  _mm_mullo_epi16(_mm_and_si128(dv, _mm_set1_epi32(0x00FF00FF)), w)),
    8);
  const __m128i ga = _mm_add_epi16(green, _mm_mullo_epi16(_mm_srli_epi16(dv, 8), w));
  return _mm_or_si128(_mm_or_si128(rb, _mm_and_si128(ga, _mm_set1_epi32(0x0000FF00))),
                      _mm_and_si128(dv, _mm_set1_epi32(int32_t(0xFF000000u))));
}

// Eight pixels of a group, four at a time.
inline void BlendGroupSSE2(uint32_t* d, __m128i d0, __m128i d1, const uint16_t* g)
{
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), Blend4(d0, g));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4), Blend4(d1, g + 8));
}

void BlendRowsSSE2(uint32_t* d, int64_t stride, const uint16_t* words, int64_t rowWords, int32_t n, int32_t rows)
{
  const int32_t full = n / 8;
  for (int32_t y = 0; y < rows; ++y, d += stride, words += rowWords)
  {
    // The last group overlaps the one before it: its target pixels are read first.
    const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + n - 8));
    const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + n - 4));
    for (int32_t g = 0; g < full; ++g)
      BlendGroupSSE2(d + 8 * g, _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 8 * g)),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 8 * g + 4)), words + GroupWords * g);
    if (n % 8 != 0)
      BlendGroupSSE2(d + n - 8, t0, t1, words + GroupWords * full);
  }
}

__attribute__((target("avx2"))) inline __m256i Blend8(__m256i dv, const uint16_t* g)
{
  const __m256i green = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(g + 16));
  const __m256i t = _mm256_srli_epi32(green, 16);
  const __m256i w = _mm256_or_si256(t, _mm256_slli_epi32(t, 16));
  const __m256i rb = _mm256_srli_epi16(
    _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(g)),
                     _mm256_mullo_epi16(_mm256_and_si256(dv, _mm256_set1_epi32(0x00FF00FF)), w)),
    8);
  const __m256i ga = _mm256_add_epi16(green, _mm256_mullo_epi16(_mm256_srli_epi16(dv, 8), w));
  return _mm256_or_si256(_mm256_or_si256(rb, _mm256_and_si256(ga, _mm256_set1_epi32(0x0000FF00))),
                         _mm256_and_si256(dv, _mm256_set1_epi32(int32_t(0xFF000000u))));
}

__attribute__((target("avx2"))) void BlendRowsAVX2(uint32_t* d, int64_t stride, const uint16_t* words,
                                                   int64_t rowWords, int32_t n, int32_t rows)
{
  const int32_t full = n / 8;
  for (int32_t y = 0; y < rows; ++y, d += stride, words += rowWords)
  {
    const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + n - 8));
    for (int32_t g = 0; g < full; ++g)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 8 * g),
                          Blend8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 8 * g)),
                                 words + GroupWords * g));
    if (n % 8 != 0)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 8), Blend8(tail, words + GroupWords * full));
  }
}
}  // namespace

void RPreparedBlend::Prepare(const RBitmap& picture, uint8_t o)
{
  Clear();
  if (!picture.IsDrawable() || picture.GetWidth() < 8)
    return;
  width = picture.GetWidth();
  height = picture.GetHeight();
  opacity = o;
  const int32_t groups = (width + 7) / 8;
  rowWords = GroupWords * groups;
  try
  {
    words.resize(size_t(rowWords) * size_t(height));
  }
  catch (const std::bad_alloc&)
  {
    Clear();
    return;
  }
  for (int32_t y = 0; y < height; ++y)
  {
    const RColor* row = &picture.PixelAt(0, y);
    uint16_t* out = words.data() + rowWords * y;
    for (int32_t g = 0; g < groups; ++g)
      PrepareGroup(row + std::min(8 * g, width - 8), o, out + GroupWords * g);
  }
}

void RPreparedBlend::Clear()
{
  width = height = 0;
  rowWords = 0;
  words.clear();
  words.shrink_to_fit();
}

bool RPreparedBlend::BlendOnto(RBitmap& target, int32_t x, int32_t y) const
{
  return BlendOnto(target, x, y, RProcessorHasAVX2() ? 0 : 1);
}

bool RPreparedBlend::BlendOnto(RBitmap& target, int32_t x, int32_t y, int32_t kernel) const
{
  if (!IsPrepared() || !target.IsDrawable())
    return false;
  const RRectangle& clip = target.GetClipRectangle();
  const int64_t x2 = int64_t(x) + width - 1, y2 = int64_t(y) + height - 1;
  if (x < 0 || y < 0 || x2 >= target.GetWidth() || y2 >= target.GetHeight() || x < clip.x1 || y < clip.y1 ||
      x2 > clip.x2 || y2 > clip.y2)
    return false;
  uint32_t* d = reinterpret_cast<uint32_t*>(&target.PixelAt(x, y));
  if (kernel == 0 && RProcessorHasAVX2())
    BlendRowsAVX2(d, target.GetWidth(), words.data(), rowWords, width, height);
  else
    BlendRowsSSE2(d, target.GetWidth(), words.data(), rowWords, width, height);
  return true;
}
