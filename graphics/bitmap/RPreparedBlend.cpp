#include "graphics/bitmap/RPreparedBlend.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <new>

#include "foundation/RProcessorExtensions.h"
#include "graphics/bitmap/RBitmap.h"

namespace
{
// Two planes: per pixel the blue and red products S x a in one word pair, the green product
// with the target weight 255 - a in the other, where a = (opacity x (S_a + 1)) >> 8. A blend
// then takes (S x a + D x (255 - a)) >> 8 per colour with one multiplication per word pair;
// the alpha's word of the green sums is left out of the result.
inline __m128i Blend4(__m128i dv, __m128i rbv, __m128i gwv)
{
  const __m128i t = _mm_srli_epi32(gwv, 16);
  const __m128i w = _mm_or_si128(t, _mm_slli_epi32(t, 16));
  const __m128i rb =
    _mm_srli_epi16(_mm_add_epi16(rbv, _mm_mullo_epi16(_mm_and_si128(dv, _mm_set1_epi32(0x00FF00FF)), w)), 8);
  const __m128i ga = _mm_add_epi16(gwv, _mm_mullo_epi16(_mm_srli_epi16(dv, 8), w));
  return _mm_or_si128(_mm_or_si128(rb, _mm_and_si128(ga, _mm_set1_epi32(0x0000FF00))),
                      _mm_and_si128(dv, _mm_set1_epi32(int32_t(0xFF000000u))));
}

inline __m128i Load4(const uint32_t* p)
{
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Rows of n >= 8 pixels, stride and sStride pixels apart in target and planes; the last eight
// of a row are read before the row is written and stored last, so the row's tail needs no
// masked store.
void BlendRowsSSE2(uint32_t* d, int64_t stride, const uint32_t* rb, const uint32_t* gw, int64_t sStride, int32_t n,
                   int32_t rows)
{
  for (int32_t y = 0; y < rows; ++y, d += stride, rb += sStride, gw += sStride)
  {
    const __m128i t0 = Load4(d + n - 8), t1 = Load4(d + n - 4);
    for (int32_t i = 0; i < n - 8; i += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), Blend4(Load4(d + i), Load4(rb + i), Load4(gw + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 8), Blend4(t0, Load4(rb + n - 8), Load4(gw + n - 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 4), Blend4(t1, Load4(rb + n - 4), Load4(gw + n - 4)));
  }
}

__attribute__((target("avx2"))) inline __m256i Load8(const uint32_t* p)
{
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

__attribute__((target("avx2"))) inline __m256i Blend8(__m256i dv, __m256i rbv, __m256i gwv)
{
  // The weight in both words of its pixel.
  const __m256i w = _mm256_shuffle_epi8(gwv, _mm256_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15, 2,
                                                              3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15));
  const __m256i rb = _mm256_srli_epi16(
    _mm256_add_epi16(rbv, _mm256_mullo_epi16(_mm256_and_si256(dv, _mm256_set1_epi32(0x00FF00FF)), w)), 8);
  const __m256i ga = _mm256_add_epi16(gwv, _mm256_mullo_epi16(_mm256_srli_epi16(dv, 8), w));
  return _mm256_or_si256(_mm256_or_si256(rb, _mm256_and_si256(ga, _mm256_set1_epi32(0x0000FF00))),
                         _mm256_and_si256(dv, _mm256_set1_epi32(int32_t(0xFF000000u))));
}

__attribute__((target("avx2"))) void BlendRowsAVX2(uint32_t* d, int64_t stride, const uint32_t* rb,
                                                   const uint32_t* gw, int64_t sStride, int32_t n, int32_t rows)
{
  for (int32_t y = 0; y < rows; ++y, d += stride, rb += sStride, gw += sStride)
  {
    const __m256i tail = Load8(d + n - 8);
    for (int32_t i = 0; i + 8 < n; i += 8)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), Blend8(Load8(d + i), Load8(rb + i), Load8(gw + i)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 8), Blend8(tail, Load8(rb + n - 8), Load8(gw + n - 8)));
  }
}
}  // namespace

void RPreparedBlend::Prepare(const RBitmap& picture, uint8_t o)
{
  Clear();
  if (!picture.IsDrawable() || picture.GetWidth() < 8)
    return;
  const size_t count = size_t(picture.GetWidth()) * size_t(picture.GetHeight());
  try
  {
    products.resize(2 * count);
  }
  catch (const std::bad_alloc&)
  {
    Clear();
    return;
  }
  width = picture.GetWidth();
  height = picture.GetHeight();
  opacity = o;
  uint32_t* rb = products.data();
  uint32_t* gw = products.data() + count;
  for (int32_t y = 0; y < height; ++y)
  {
    const RColor* row = &picture.PixelAt(0, y);
    for (int32_t x = 0; x < width; ++x)
    {
      const uint32_t a = (uint32_t(o) * (row[x].alpha + 1u)) >> 8;
      *rb++ = (row[x].blue * a) | (row[x].red * a) << 16;
      *gw++ = (row[x].green * a) | (255 - a) << 16;
    }
  }
}

void RPreparedBlend::Clear()
{
  width = height = 0;
  products.clear();
  products.shrink_to_fit();
}

bool RPreparedBlend::BlendOnto(RBitmap& target, int32_t x, int32_t y) const
{
  return BlendOnto(target, x, y, RProcessorHasAVX2() ? 0 : 1);
}

bool RPreparedBlend::BlendOnto(RBitmap& target, int32_t x, int32_t y, int32_t kernel) const
{
  if (!IsPrepared() || !target.IsDrawable())
    return false;
  // The part inside the clip, which lies inside the target's pixels.
  const RRectangle part = RPartInside(x, y, width, height, target.GetClipRectangle());
  if (RIsEmpty(part))
    return true;
  const int32_t n = part.x2 - part.x1 + 1, rows = part.y2 - part.y1 + 1;
  if (n < 8)
    return false;
  const uint32_t* rb = products.data() + ptrdiff_t(part.y1 - y) * width + (part.x1 - x);
  const uint32_t* gw = rb + size_t(width) * size_t(height);
  uint32_t* d = reinterpret_cast<uint32_t*>(&target.PixelAt(part.x1, part.y1));
  if (kernel == 0 && RProcessorHasAVX2())
    BlendRowsAVX2(d, target.GetWidth(), rb, gw, width, n, rows);
  else
    BlendRowsSSE2(d, target.GetWidth(), rb, gw, width, n, rows);
  return true;
}
