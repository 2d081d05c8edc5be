#include <gtest/gtest.h>

#include <vector>

#include "graphics/raster/RBitmapKernels.h"

namespace
{
// Straight transcription of the per-operation table, one channel at a time.
RColor Reference(RColorOp op, RColor d, RColor s, int32_t a)
{
  auto clamp = [](int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
  auto mix = [&](int32_t x, int32_t dc) { return (x * a + dc * (255 - a)) >> 8; };
  RColor out = d;
  const uint8_t* sc[3] = {&s.blue, &s.green, &s.red};
  const uint8_t* dc[3] = {&d.blue, &d.green, &d.red};
  uint8_t* oc[3] = {&out.blue, &out.green, &out.red};
  if (op == ColorOpCopy || (op == ColorOpOverlay && d.alpha == 0))
  {
    out = s;
    out.alpha = uint8_t(a);
    return out;
  }
  if (op == ColorOpLighten || op == ColorOpDarken)
  {
    const int32_t mS = std::max({s.red, s.green, s.blue});
    const int32_t mD = std::max({d.red, d.green, d.blue});
    const int32_t V = op == ColorOpLighten ? std::min(255, mD + (((mS + 1) * a) >> 8))
                                           : std::max(0, mD - (((256 - mS) * a) >> 8));
    for (int c = 0; c < 3; ++c)
      *oc[c] = uint8_t(mD == 0 ? V : *dc[c] * V / mD);
    return out;
  }
  RColor h = d;
  if (op == ColorOpColor)
  {
    int32_t sh, ss, sv, dh, ds, dv;
    s.GetHSV(sh, ss, sv);
    d.GetHSV(dh, ds, dv);
    h.SetFromHSV(sh, ds, dv);
  }
  const uint8_t* hc[3] = {&h.blue, &h.green, &h.red};
  for (int c = 0; c < 3; ++c)
  {
    const int32_t S = *sc[c], D = *dc[c];
    int32_t v = D;
    switch (op)
    {
      case ColorOpAlphablend: v = mix(S, D); break;
      case ColorOpModulate: v = mix(((D + 1) * S) >> 8, D); break;
      case ColorOpOverlay: v = mix(S, D); break;
      case ColorOpColor: v = mix(*hc[c], D); break;
      case ColorOpInvert: v = mix(255 - D, D); break;
      case ColorOpAdd: v = std::min(255, D + (((S + 1) * a) >> 8)); break;
      case ColorOpSubtract: v = std::max(0, D - (((S + 1) * a) >> 8)); break;
      case ColorOpDifference: v = mix(std::max(0, S - D), D); break;
      case ColorOpIncContrast: v = mix(clamp(127 + (4335 - 16 * S) * (D - 127) / 255), D); break;
      case ColorOpDecContrast: v = mix(clamp(127 + S * (D - 127) / 255), D); break;
      case ColorOpLightenByContrast:
      {
        const int32_t t = ((S + 1) * a) >> 8;
        v = t == 255 ? 255 : std::min(255, D * 255 / (255 - t));
        break;
      }
      case ColorOpDarkenByContrast:
      {
        const int32_t t = ((256 - S) * a) >> 8;
        v = t == 255 ? 0 : clamp((D - t) * 255 / (255 - t));
        break;
      }
      case ColorOpAddAndOverflow: v = (D + S) % 256; break;
      default: break;
    }
    *oc[c] = uint8_t(v);
  }
  if (op == ColorOpOverlay)
    out.alpha = uint8_t(std::min(255, d.alpha + a));
  return out;
}

const RColor Samples[] = {
  RColor(0, 0, 0, 0),       RColor(255, 255, 255, 255), RColor(255, 0, 0, 128),  RColor(200, 100, 0, 255),
  RColor(0, 10, 255, 1),    RColor(127, 127, 127, 200), RColor(250, 3, 90, 100), RColor(1, 254, 60, 254),
  RColor(80, 80, 200, 0),   RColor(16, 32, 48, 64),
};
const uint8_t Levels[] = {0, 1, 100, 128, 200, 254, 255};

const RColorOp AllOps[] = {
  ColorOpAlphablend,  ColorOpModulate,   ColorOpCopy,        ColorOpOverlay,           ColorOpColor,
  ColorOpInvert,      ColorOpAdd,        ColorOpSubtract,    ColorOpLighten,           ColorOpDarken,
  ColorOpDifference,  ColorOpIncContrast, ColorOpDecContrast, ColorOpLightenByContrast, ColorOpDarkenByContrast,
  ColorOpAddAndOverflow,
};

// Every operation, both forms, driven through the real kernels (one switch per call), so
// the fast paths of the blit and the fill are checked as well.
class ColorOpForms : public ::testing::TestWithParam<RColorOp>
{
};

TEST_P(ColorOpForms, SourceFormMatchesArithmeticThroughBlit)
{
  const RColorOp op = GetParam();
  const int32_t n = int32_t(std::size(Samples));
  RBitmap source(n, 1), target(n, n);
  for (uint8_t opacity : Levels)
  {
    for (int32_t i = 0; i < n; ++i)
    {
      source.PixelAt(i, 0) = Samples[i];
      for (int32_t j = 0; j < n; ++j)
        target.PixelAt(i, j) = Samples[j];
    }
    for (int32_t j = 0; j < n; ++j)
      RDispatchColorOp(op, [&]<RColorOp Op>() {
        target.BlitArea(RRectangle{0, j, n - 1, j}, source, 0, 0, RSourcePixelOp<Op>{opacity});
      });
    for (int32_t i = 0; i < n; ++i)
      for (int32_t j = 0; j < n; ++j)
      {
        const RColor s = Samples[i];
        const RColor expected = Reference(op, Samples[j], s, (opacity * (s.alpha + 1)) >> 8);
        ASSERT_EQ(target.PixelAt(i, j).GetValue(), expected.GetValue())
          << "op " << op << " opacity " << int(opacity) << " s " << i << " d " << j;
      }
  }
}

TEST_P(ColorOpForms, ColourFormMatchesArithmeticPerCoverage)
{
  const RColorOp op = GetParam();
  const int32_t n = int32_t(std::size(Samples));
  for (const RColor c : Samples)
  {
    RBitmap target(n, int32_t(std::size(Levels)));
    for (int32_t j = 0; j < target.GetHeight(); ++j)
      for (int32_t i = 0; i < n; ++i)
        target.PixelAt(i, j) = Samples[i];
    for (int32_t j = 0; j < target.GetHeight(); ++j)
      RDispatchColorOp(op, [&]<RColorOp Op>() {
        const RColorPixelOp<Op> pixel{c};
        for (int32_t i = 0; i < n; ++i)
          pixel.Apply(target, i, j, Levels[j]);
      });
    for (int32_t j = 0; j < target.GetHeight(); ++j)
      for (int32_t i = 0; i < n; ++i)
        ASSERT_EQ(target.PixelAt(i, j).GetValue(),
                  Reference(op, Samples[i], c, ((c.alpha + 1) * Levels[j]) >> 8).GetValue())
          << "op " << op << " coverage " << int(Levels[j]);
    // The fill kernel at coverage 255 gives the same pixels as row 255 above.
    RBitmap filled(n, 1);
    for (int32_t i = 0; i < n; ++i)
      filled.PixelAt(i, 0) = Samples[i];
    RDispatchColorOp(op, [&]<RColorOp Op>() { filled.FillArea(RRectangle{0, 0, n - 1, 0}, RColorPixelOp<Op>{c}); });
    for (int32_t i = 0; i < n; ++i)
      ASSERT_EQ(filled.PixelAt(i, 0).GetValue(), Reference(op, Samples[i], c, c.alpha).GetValue()) << "op " << op;
  }
}

INSTANTIATE_TEST_SUITE_P(AllOperations, ColorOpForms, ::testing::ValuesIn(AllOps));

struct Case
{
  RColorOp op;
  RColor destination;
  RColor incoming;
  int32_t level;      // opacity (source form) or coverage (colour form)
  bool colourForm;
  RColor expected;
};

// The documented cases, computed by hand.
const Case DocumentedCases[] = {
  {ColorOpAlphablend, RColor(255, 255, 255, 255), RColor(255, 0, 0, 128), 255, true, RColor(254, 126, 126, 255)},
  {ColorOpAlphablend, RColor(0, 0, 0, 255), RColor(255, 255, 255, 255), 255, false, RColor(254, 254, 254, 255)},
  {ColorOpAlphablend, RColor(255, 1, 0, 9), RColor(0, 0, 0, 255), 0, true, RColor(254, 0, 0, 9)},
  {ColorOpAdd, RColor(250, 0, 0, 255), RColor(10, 0, 0, 255), 255, false, RColor(255, 0, 0, 255)},
  {ColorOpAddAndOverflow, RColor(250, 0x90, 0, 255), RColor(10, 0x80, 0, 0), 0, false, RColor(4, 0x10, 0, 255)},
  {ColorOpDifference, RColor(100, 0, 0, 255), RColor(150, 0, 0, 255), 255, false, RColor(49, 0, 0, 255)},
  {ColorOpDifference, RColor(150, 0, 0, 255), RColor(100, 0, 0, 255), 255, false, RColor(0, 0, 0, 255)},
  {ColorOpDecContrast, RColor(10, 200, 255, 255), RColor(0, 0, 0, 255), 255, false, RColor(126, 126, 126, 255)},
  {ColorOpLightenByContrast, RColor(10, 200, 0, 3), RColor(255, 255, 255, 255), 255, false, RColor(255, 255, 255, 3)},
  {ColorOpDarkenByContrast, RColor(10, 200, 255, 3), RColor(0, 0, 0, 255), 255, false, RColor(0, 0, 0, 3)},
  {ColorOpLighten, RColor(200, 100, 0, 255), RColor(50, 0, 0, 255), 255, false, RColor(250, 125, 0, 255)},
  {ColorOpLighten, RColor(0, 0, 0, 255), RColor(99, 0, 0, 255), 255, false, RColor(99, 99, 99, 255)},
  {ColorOpOverlay, RColor(1, 2, 3, 100), RColor(9, 9, 9, 200), 255, true, RColor(7, 7, 7, 255)},
  {ColorOpOverlay, RColor(1, 2, 3, 0), RColor(9, 8, 7, 200), 255, true, RColor(9, 8, 7, 200)},
  {ColorOpCopy, RColor(1, 2, 3, 255), RColor(9, 8, 7, 255), 128, true, RColor(9, 8, 7, 128)},
  {ColorOpCopy, RColor(1, 2, 3, 255), RColor(9, 8, 7, 0), 255, false, RColor(9, 8, 7, 0)},
  {ColorOpColor, RColor(200, 100, 100, 255), RColor(128, 128, 128, 255), 255, false, RColor(199, 99, 99, 255)},
  {ColorOpIncContrast, RColor(200, 10, 127, 255), RColor(255, 255, 255, 255), 255, false, RColor(199, 9, 126, 255)},
};

TEST(ColorOp, DocumentedCases)
{
  for (const Case& c : DocumentedCases)
  {
    RBitmap target(1, 1);
    target.PixelAt(0, 0) = c.destination;
    RDispatchColorOp(c.op, [&]<RColorOp Op>() {
      if (c.colourForm)
        RColorPixelOp<Op>{c.incoming}.Apply(target, 0, 0, uint8_t(c.level));
      else
        RSourcePixelOp<Op>{uint8_t(c.level)}.Apply(target, 0, 0, c.incoming, target, 0.0f, 0.0f);
    });
    const RColor got = target.PixelAt(0, 0);
    EXPECT_EQ(got.GetValue(), c.expected.GetValue())
      << "op " << c.op << " got " << int(got.red) << "," << int(got.green) << "," << int(got.blue) << ","
      << int(got.alpha);
  }
}

TEST(ColorOp, NoneAndOutOfRangeDrawNothing)
{
  for (RColorOp op : {ColorOpNone, RColorOp(17), RColorOp(-1), RColorOp(1000)})
  {
    RBitmap source(2, 2), target(2, 2);
    source.Fill(RColor(1, 2, 3, 255));
    target.Fill(RColor(9, 9, 9, 9));
    int calls = 0;
    RDispatchColorOp(op, [&]<RColorOp Op>() { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(target.PixelAt(1, 1).GetValue(), RColor(9, 9, 9, 9).GetValue());
  }
}

TEST(ColorOp, CheckerAlternatesAndBlendsByOwnAlpha)
{
  RBitmap target(2, 1);
  target.Fill(RColor(100, 100, 100, 7));
  const RCheckerPixelOp checker{RColor(255, 0, 0, 255), RColor(0, 0, 255, 0)};
  checker.Apply(target, 0, 0);
  checker.Apply(target, 1, 0);
  EXPECT_EQ(target.PixelAt(0, 0).GetValue(), RColor(254, 0, 0, 7).GetValue());
  EXPECT_EQ(target.PixelAt(1, 0).GetValue(), RColor(99, 99, 99, 7).GetValue());
}
}  // namespace
