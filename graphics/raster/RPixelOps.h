#pragma once

#include <cstdint>

#include "foundation/REnumerations.h"
#include "graphics/RColor.h"
#include "graphics/bitmap/RBitmap.h"

// Per-pixel arithmetic of the colour operations on one target pixel d, with the incoming
// colour s and the effective alpha a (0..255). Integer arithmetic only.
template <RColorOp Op>
struct RPixelRule;

namespace RPixelMath
{
inline uint8_t Blend(int32_t v, int32_t d, int32_t a)
{
  return uint8_t((v * a + d * (255 - a)) >> 8);
}
inline int32_t Clamp(int32_t v)
{
  return v < 0 ? 0 : (v > 255 ? 255 : v);
}
inline int32_t Max3(int32_t a, int32_t b, int32_t c)
{
  const int32_t m = a > b ? a : b;
  return m > c ? m : c;
}
// Lighten and Darken: scale the channels so that the brightest becomes v.
inline void ScaleToValue(RColor& d, int32_t md, int32_t v)
{
  if (md == 0)
  {
    d.blue = d.green = d.red = uint8_t(v);
    return;
  }
  d.blue = uint8_t(d.blue * v / md);
  d.green = uint8_t(d.green * v / md);
  d.red = uint8_t(d.red * v / md);
}
}  // namespace RPixelMath

// Channel-wise operations share one shape: each of blue, green, red from (s, d, a).
#define R_CHANNEL_RULE(OP, EXPR)                                  \
  template <>                                                     \
  struct RPixelRule<OP>                                           \
  {                                                               \
    static uint8_t Channel(int32_t s, int32_t d, int32_t a)       \
    {                                                             \
      (void)s, (void)a;                                           \
      return uint8_t(EXPR);                                       \
    }                                                             \
    static void Combine(RColor& d, RColor s, int32_t a)           \
    {                                                             \
      d.blue = Channel(s.blue, d.blue, a);                        \
      d.green = Channel(s.green, d.green, a);                     \
      d.red = Channel(s.red, d.red, a);                           \
    }                                                             \
  };

R_CHANNEL_RULE(ColorOpAlphablend, RPixelMath::Blend(s, d, a))
R_CHANNEL_RULE(ColorOpModulate, RPixelMath::Blend(((d + 1) * s) >> 8, d, a))
R_CHANNEL_RULE(ColorOpInvert, RPixelMath::Blend(255 - d, d, a))
R_CHANNEL_RULE(ColorOpAdd, (d + (((s + 1) * a) >> 8)) > 255 ? 255 : d + (((s + 1) * a) >> 8))
R_CHANNEL_RULE(ColorOpSubtract, (d - (((s + 1) * a) >> 8)) < 0 ? 0 : d - (((s + 1) * a) >> 8))
R_CHANNEL_RULE(ColorOpDifference, RPixelMath::Blend(s > d ? s - d : 0, d, a))
R_CHANNEL_RULE(ColorOpIncContrast, RPixelMath::Blend(RPixelMath::Clamp(127 + (4335 - 16 * s) * (d - 127) / 255), d, a))
R_CHANNEL_RULE(ColorOpDecContrast, RPixelMath::Blend(RPixelMath::Clamp(127 + s * (d - 127) / 255), d, a))
R_CHANNEL_RULE(ColorOpLightenByContrast,
               (((s + 1) * a) >> 8) == 255 ? 255
                                           : (d * 255 / (255 - (((s + 1) * a) >> 8)) > 255
                                                ? 255
                                                : d * 255 / (255 - (((s + 1) * a) >> 8))))
R_CHANNEL_RULE(ColorOpDarkenByContrast,
               (((256 - s) * a) >> 8) == 255
                 ? 0
                 : RPixelMath::Clamp((d - (((256 - s) * a) >> 8)) * 255 / (255 - (((256 - s) * a) >> 8))))
R_CHANNEL_RULE(ColorOpAddAndOverflow, (d + s) & 255)

#undef R_CHANNEL_RULE

template <>
struct RPixelRule<ColorOpCopy>
{
  static void Combine(RColor& d, RColor s, int32_t a)
  {
    s.alpha = uint8_t(a);
    d = s;
  }
};

template <>
struct RPixelRule<ColorOpOverlay>
{
  static void Combine(RColor& d, RColor s, int32_t a)
  {
    if (d.alpha == 0)
    {
      s.alpha = uint8_t(a);
      d = s;
      return;
    }
    d.blue = RPixelMath::Blend(s.blue, d.blue, a);
    d.green = RPixelMath::Blend(s.green, d.green, a);
    d.red = RPixelMath::Blend(s.red, d.red, a);
    const int32_t alpha = d.alpha + a;
    d.alpha = uint8_t(alpha > 255 ? 255 : alpha);
  }
};

template <>
struct RPixelRule<ColorOpColor>
{
  static void Combine(RColor& d, RColor s, int32_t a)
  {
    int32_t sh, ss, sv, dh, ds, dv;
    s.GetHSV(sh, ss, sv);
    d.GetHSV(dh, ds, dv);
    RColor n = d;
    n.SetFromHSV(sh, ds, dv);
    d.blue = RPixelMath::Blend(n.blue, d.blue, a);
    d.green = RPixelMath::Blend(n.green, d.green, a);
    d.red = RPixelMath::Blend(n.red, d.red, a);
  }
};

template <>
struct RPixelRule<ColorOpLighten>
{
  static void Combine(RColor& d, RColor s, int32_t a)
  {
    const int32_t ms = RPixelMath::Max3(s.red, s.green, s.blue);
    const int32_t md = RPixelMath::Max3(d.red, d.green, d.blue);
    const int32_t v = md + (((ms + 1) * a) >> 8);
    RPixelMath::ScaleToValue(d, md, v > 255 ? 255 : v);
  }
};

template <>
struct RPixelRule<ColorOpDarken>
{
  static void Combine(RColor& d, RColor s, int32_t a)
  {
    const int32_t ms = RPixelMath::Max3(s.red, s.green, s.blue);
    const int32_t md = RPixelMath::Max3(d.red, d.green, d.blue);
    const int32_t v = md - (((256 - ms) * a) >> 8);
    RPixelMath::ScaleToValue(d, md, v < 0 ? 0 : v);
  }
};

// Source form: a pixel of another bitmap at an opacity; a = (o x (S_a + 1)) >> 8.
template <RColorOp Op>
struct RSourcePixelOp
{
  static constexpr RColorOp Operation = Op;
  uint8_t opacity = 255;

  void Mix(RColor& d, RColor s) const
  {
    RPixelRule<Op>::Combine(d, s, (int32_t(opacity) * (s.alpha + 1)) >> 8);
  }
  // The source bitmap and position are passed by every kernel and read by no operation.
  void Apply(RBitmap& target, int32_t x, int32_t y, RColor source, const RBitmap&, float, float) const
  {
    Mix(target.PixelAt(x, y), source);
  }
};

// Colour form: one fixed colour at a coverage; a = ((C_a + 1) x k) >> 8.
template <RColorOp Op>
struct RColorPixelOp
{
  static constexpr RColorOp Operation = Op;
  RColor color;

  void Mix(RColor& d, uint8_t coverage) const
  {
    RPixelRule<Op>::Combine(d, color, ((color.alpha + 1) * int32_t(coverage)) >> 8);
  }
  void Apply(RBitmap& target, int32_t x, int32_t y, uint8_t coverage) const { Mix(target.PixelAt(x, y), coverage); }
};

// Two-colour dotted pattern: colour 0 where x + y is even, colour 1 where it is odd,
// blended by the colour's own alpha.
struct RCheckerPixelOp
{
  RColor color0;
  RColor color1;

  void Apply(RBitmap& target, int32_t x, int32_t y) const
  {
    const RColor k = ((x + y) & 1) ? color1 : color0;
    RColor& d = target.PixelAt(x, y);
    const int32_t b = k.alpha;
    d.blue = uint8_t((k.blue * b + d.blue * (255 - b)) >> 8);
    d.green = uint8_t((k.green * b + d.green * (255 - b)) >> 8);
    d.red = uint8_t((k.red * b + d.red * (255 - b)) >> 8);
  }
};

// Calls body.template operator()<Op>() for the operations 1..16; 0 and others do nothing.
template <class Body>
void RDispatchColorOp(RColorOp op, Body&& body)
{
  switch (op)
  {
    case ColorOpAlphablend: body.template operator()<ColorOpAlphablend>(); break;
    case ColorOpModulate: body.template operator()<ColorOpModulate>(); break;
    case ColorOpCopy: body.template operator()<ColorOpCopy>(); break;
    case ColorOpOverlay: body.template operator()<ColorOpOverlay>(); break;
    case ColorOpColor: body.template operator()<ColorOpColor>(); break;
    case ColorOpInvert: body.template operator()<ColorOpInvert>(); break;
    case ColorOpAdd: body.template operator()<ColorOpAdd>(); break;
    case ColorOpSubtract: body.template operator()<ColorOpSubtract>(); break;
    case ColorOpLighten: body.template operator()<ColorOpLighten>(); break;
    case ColorOpDarken: body.template operator()<ColorOpDarken>(); break;
    case ColorOpDifference: body.template operator()<ColorOpDifference>(); break;
    case ColorOpIncContrast: body.template operator()<ColorOpIncContrast>(); break;
    case ColorOpDecContrast: body.template operator()<ColorOpDecContrast>(); break;
    case ColorOpLightenByContrast: body.template operator()<ColorOpLightenByContrast>(); break;
    case ColorOpDarkenByContrast: body.template operator()<ColorOpDarkenByContrast>(); break;
    case ColorOpAddAndOverflow: body.template operator()<ColorOpAddAndOverflow>(); break;
    default: break;
  }
}
