#include "graphics/bitmap/RPreparedBlend.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <new>

#include "foundation/RProcessorExtensions.h"
#include "graphics/bitmap/RBitmap.h"

namespace
{
// Each prepared pixel is the source's colour with its weight a in the alpha's byte. The plain
// rule (S x a + D x (255 - a)) >> 8 is worked out per colour in 16-bit words: blue and red in
// one pair, green in the other, whose alpha word is left out of the result.
inline __m128i Blend4(__m128i dv, __m128i pv)
{
  const __m128i even = _mm_set1_epi32(0x00FF00FF);
  const __m128i t = _mm_srli_epi32(pv, 24);
  const __m128i a = _mm_or_si128(t, _mm_slli_epi32(t, 16));
  const __m128i w = _mm_sub_epi16(_mm_set1_epi16(255), a);
  const __m128i rb = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(pv, even), a),
                                                  _mm_mullo_epi16(_mm_and_si128(dv, even), w)),
                                    8);
  const __m128i ga =
    _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(pv, 8), a), _mm_mullo_epi16(_mm_srli_epi16(dv, 8), w));
  return _mm_or_si128(_mm_or_si128(rb, _mm_and_si128(ga, _mm_set1_epi32(0x0000FF00))),
                      _mm_and_si128(dv, _mm_set1_epi32(int32_t(0xFF000000u))));
}

// Rows of n >= 8 pixels, stride and sStride pixels apart in target and picture; the last eight
// of a row are read before the row is written and stored last, so the row's tail needs no
// masked store.
void BlendRowsSSE2(uint32_t* d, int64_t stride, const uint32_t* s, int64_t sStride, int32_t n, int32_t rows)
{
  for (int32_t y = 0; y < rows; ++y, d += stride, s += sStride)
  {
    const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + n - 8));
    const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + n - 4));
    for (int32_t i = 0; i < n - 8; i += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                       Blend4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 8),
                     Blend4(t0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 8))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 4),
                     Blend4(t1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 4))));
  }
}

__attribute__((target("avx2"))) inline __m256i Blend8(__m256i dv, __m256i pv)
{
  const __m256i even = _mm256_set1_epi32(0x00FF00FF);
  // The weight in both words of its pixel.
  const __m256i a = _mm256_shuffle_epi8(
    pv, _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1, 7, -1, 7, -1, 11,
                         -1, 11, -1, 15, -1, 15, -1));
  const __m256i w = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  const __m256i rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(pv, even), a),
                                                        _mm256_mullo_epi16(_mm256_and_si256(dv, even), w)),
                                       8);
  const __m256i ga = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(pv, 8), a),
                                      _mm256_mullo_epi16(_mm256_srli_epi16(dv, 8), w));
  return _mm256_or_si256(_mm256_or_si256(rb, _mm256_and_si256(ga, _mm256_set1_epi32(0x0000FF00))),
                         _mm256_and_si256(dv, _mm256_set1_epi32(int32_t(0xFF000000u))));
}

__attribute__((target("avx2"))) void BlendRowsAVX2(uint32_t* d, int64_t stride, const uint32_t* s, int64_t sStride,
                                                   int32_t n, int32_t rows)
{
  for (int32_t y = 0; y < rows; ++y, d += stride, s += sStride)
  {
    const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + n - 8));
    for (int32_t i = 0; i + 8 < n; i += 8)
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                          Blend8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i)),
                                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 8),
                        Blend8(tail, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + n - 8))));
  }
}
}  // namespace

void RPreparedBlend::Prepare(const RBitmap& picture, uint8_t o)
{
  Clear();
  if (!picture.IsDrawable() || picture.GetWidth() < 8)
    return;
  try
  {
    pixels.resize(size_t(picture.GetWidth()) * size_t(picture.GetHeight()));
  }
  catch (const std::bad_alloc&)
  {
    Clear();
    return;
  }
  width = picture.GetWidth();
  height = picture.GetHeight();
  opacity = o;
  uint32_t* out = pixels.data();
  for (int32_t y = 0; y < height; ++y)
  {
    const RColor* row = &picture.PixelAt(0, y);
    for (int32_t x = 0; x < width; ++x)
    {
      const uint32_t a = (uint32_t(o) * (row[x].alpha + 1u)) >> 8;
      *out++ = (row[x].GetValue() & 0x00FFFFFFu) | (a << 24);
    }
  }
}

void RPreparedBlend::Clear()
{
  width = height = 0;
  pixels.clear();
  pixels.shrink_to_fit();
}

bool RPreparedBlend::BlendOnto(RBitmap& target, int32_t x, int32_t y) const
{
  return BlendOnto(target, x, y, RProcessorHasAVX2() ? 0 : 1);
}

bool RPreparedBlend::BlendOnto(RBitmap& target, int32_t x, int32_t y, int32_t kernel) const
{
  if (!IsPrepared() || !target.IsDrawable())
    return false;
  // The part inside the clip and the target's pixels.
  const RRectangle& clip = target.GetClipRectangle();
  const int64_t left = std::max<int64_t>({x, clip.x1, 0}), top = std::max<int64_t>({y, clip.y1, 0});
  const int64_t right = std::min<int64_t>({int64_t(x) + width - 1, clip.x2, target.GetWidth() - 1});
  const int64_t bottom = std::min<int64_t>({int64_t(y) + height - 1, clip.y2, target.GetHeight() - 1});
  if (left > right || top > bottom)
    return true;
  if (right - left + 1 < 8)
    return false;
  const int32_t n = int32_t(right - left + 1), rows = int32_t(bottom - top + 1);
  const uint32_t* s = pixels.data() + (top - y) * width + (left - x);
  uint32_t* d = reinterpret_cast<uint32_t*>(&target.PixelAt(int32_t(left), int32_t(top)));
  if (kernel == 0 && RProcessorHasAVX2())
    BlendRowsAVX2(d, target.GetWidth(), s, width, n, rows);
  else
    BlendRowsSSE2(d, target.GetWidth(), s, width, n, rows);
  return true;
}
