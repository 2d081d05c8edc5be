#include "graphs/RAudioImageGraph.h"

#include <algorithm>
#include <cmath>

#include "dsp/RAudioSample.h"
#include "dsp/vector/RVectorSSE.h"
#include "foundation/RException.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "graphs/RGraphEditor.h"
#include "windowing/control/RControlRenderer.h"
#include "windowing/control/RStyle.h"

double AudioImageTransform(int32_t mode, double v)
{
  switch (mode)
  {
  case AudioImageAbsolute:
    return std::fabs(v);
  case AudioImageSquared:
    return v * v;
  case AudioImageDecibels90:
    return std::fabs(v) < 3.16227766e-5 ? 0.0 : 20.0 * std::log10(std::fabs(v)) / 90.0 + 1.0;
  case AudioImageDecibels120:
    return std::fabs(v) < 1e-6 ? 0.0 : 20.0 * std::log10(std::fabs(v)) / 120.0 + 1.0;
  default:
    return v;
  }
}

namespace {

// Blends a run of pixels across the value axis at one time pixel.
void BlendSpan(RBitmap& bitmap, bool vertical, int32_t time, int32_t from, int32_t to, RColor color)
{
  if (from > to)
    std::swap(from, to);
  const int32_t valueLength = vertical ? bitmap.GetWidth() : bitmap.GetHeight();
  from = std::max(from, 0);
  to = std::min(to, valueLength - 1);
  const int32_t a = color.alpha, keep = 255 - a;
  for (int32_t v = from; v <= to; ++v)
  {
    RColor& p = vertical ? bitmap.PixelAt(v, time) : bitmap.PixelAt(time, v);
    p.red = uint8_t((p.red * keep + color.red * a) / 255);
    p.green = uint8_t((p.green * keep + color.green * a) / 255);
    p.blue = uint8_t((p.blue * keep + color.blue * a) / 255);
    p.alpha = uint8_t(a + p.alpha * keep / 255);
  }
}

}  // namespace

void RenderAudioImage(const RAudioSample& sample, RBitmap& bitmap, bool vertical, int32_t first, int32_t last,
                      double valueMinimum, double valueMaximum, RColor colorA, RColor colorB, int32_t mode)
{
  if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0 || !bitmap.HasPixels())
    throw RException(RString("Bitmap is not initialized."));
  if (sample.frames <= 0 || sample.channels <= 0 || last < first)
    return;
  const int32_t T = vertical ? bitmap.GetHeight() : bitmap.GetWidth();
  const int32_t V = vertical ? bitmap.GetWidth() : bitmap.GetHeight();
  const double valueSpan = valueMaximum - valueMinimum;
  if (std::fabs(valueSpan) < 1e-50)
    return;
  const double scale = V / valueSpan;
  auto place = [&](double transformed) { return int32_t((valueMaximum - transformed) * scale); };
  // Time pixel i counts from the bottom row up when vertical.
  auto row = [&](int32_t i) { return vertical ? T - 1 - i : i; };
  const int64_t L = int64_t(last) - first + 1;
  for (int32_t c = 0; c < sample.channels; ++c)
  {
    RColor color = sample.channels == 1 ? RColor(0, 0, 0, 240) : (c % 2 == 0 ? colorB : colorA);
    color.alpha = uint8_t(int32_t(color.alpha) * 240 / 255);
    const float* data = sample.data[c] + first;
    if (L > T)
    {
      float previousMin = 0.0f, previousMax = 0.0f;
      int64_t begin = 0;
      for (int32_t i = 0; i < T; ++i)
      {
        const int64_t end = (int64_t(i) + 1) * L / T;
        float lo = 0.0f, hi = 0.0f;
        const int64_t n = end - begin;
        if (n >= 4)
          VectorMinMax(data + begin, int32_t(n), &lo, &hi);
        else if (n > 0)
        {
          lo = hi = data[begin];
          for (int64_t k = begin + 1; k < end; ++k)
          {
            lo = std::min(lo, data[k]);
            hi = std::max(hi, data[k]);
          }
        }
        else
          lo = hi = data[std::min<int64_t>(begin, L - 1)];
        begin = end;
        lo = std::max(lo, -1.0f);
        hi = std::min(hi, 1.0f);
        // No gaps between neighbouring columns.
        if (lo > previousMax)
          lo = previousMax;
        if (hi < previousMin)
          hi = previousMin;
        previousMin = lo;
        previousMax = hi;
        if (mode != AudioImageIdentity && lo < 0.0f && hi > 0.0f)
          BlendSpan(bitmap, vertical, row(i), place(AudioImageTransform(mode, std::max(-lo, hi))), V - 1, color);
        else
          BlendSpan(bitmap, vertical, row(i), place(AudioImageTransform(mode, hi)),
                    place(AudioImageTransform(mode, lo)), color);
      }
    }
    else
    {
      RDrawerToRBitmap drawer(&bitmap);
      auto point = [&](double t, double v) {
        const double value = std::clamp(double(place(AudioImageTransform(mode, v))), 0.0, double(V - 1));
        return vertical ? RPointF(value, T - 1 - t) : RPointF(t, value);
      };
      // The pen starts at the middle of the value axis at the first time pixel.
      drawer.MoveToF(vertical ? RPointF(V / 2.0, T - 1) : RPointF(0.0, V / 2.0));
      if (L == 1)
      {
        drawer.MoveToF(point(0.0, data[0]));
        drawer.LineToF(point(T - 1, data[0]), color, ColorOpAlphablend);
      }
      else
        for (int64_t k = 0; k < L; ++k)
          drawer.LineToF(point(double(k * T / (L - 1)), data[k]), color, ColorOpAlphablend);
    }
  }
  bitmap.SoftenInterior(0.2);
}

void RAudioImageGraph::SetSource(RAudioSample* sample, RAudioImageBitmapChoice choice)
{
  source = sample;
  if (choice.bitmap)
  {
    bitmap = choice.bitmap;
    outsideBitmap = true;
  }
  else if (choice.copy)
  {
    bitmap->Assign(choice.temporary);
    outsideBitmap = true;
  }
  else
  {
    bitmap = &ownBitmap;
    outsideBitmap = false;
  }
  bitmap->FreePixels();
}

void RAudioImageGraph::Rebuild(RGraphEditor& editor)
{
  RSynchronizationObjectGuard guard(editor.TreeLock(), 1);
  if (!source || !editor.HasGraphArea())
  {
    bitmap->FreePixels();
    return;
  }
  const RRectangle& g = editor.graphArea;
  bitmap->Create(g.x2 - g.x1 + 1, g.y2 - g.y1 + 1, true);
  bitmap->Fill(RColor::FromValue(0x00FFFFFF));
  RColor a = editor.GetColor(5), b = editor.GetColor(7);
  a.alpha = b.alpha = 255;
  const int32_t n = source->frames;
  const bool vertical = HasFlags(FlagVertical);
  const double timeStart = vertical ? editor.visibleYStart : editor.visibleXStart;
  const double timeEnd = vertical ? editor.visibleYEnd : editor.visibleXEnd;
  double valueStart = vertical ? editor.visibleXStart : editor.visibleYStart;
  double valueEnd = vertical ? editor.visibleXEnd : editor.visibleYEnd;
  if (valueMode == AudioImageIdentity)
  {
    valueStart = 2.0 * valueStart - 1.0;
    valueEnd = 2.0 * valueEnd - 1.0;
  }
  const int32_t first = std::clamp(int32_t(n * timeStart), 0, std::max(0, n - 1));
  const int32_t last = std::clamp(int32_t(n * timeEnd), 0, std::max(0, n - 1));
  RenderAudioImage(*source, *bitmap, vertical, first, last, valueStart, valueEnd, a, b, valueMode);
  // A picture of the same size keeps its drawing copy: the renderer drops it for the new pixels.
  RStyle* style = editor.GetStyle();
  if (RRenderer_RBitmap* renderer = style ? style->GetDrawerProvider(&editor) : nullptr)
    renderer->UpdateBitmap(*bitmap);
  else
    bitmap->ReleaseAlphaSysBitmap();
}

void RAudioImageGraph::Paint(RGraphEditor& editor, RDrawer& drawer)
{
  if (!source)
    return;
  const RRectangle& g = editor.graphArea;
  if (bitmap->GetWidth() != g.x2 - g.x1 + 1 || bitmap->GetHeight() != g.y2 - g.y1 + 1 || !bitmap->HasPixels())
    Rebuild(editor);
  if (bitmap->GetWidth() > 0 && bitmap->HasPixels())
    drawer.StretchBlt(g, *bitmap, {0, 0, bitmap->GetWidth() - 1, bitmap->GetHeight() - 1}, blitAlpha,
                      ColorOpAlphablend);
}
