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
                      double valueMinimum, double valueMaximum, RColor colorA, RColor colorB, int32_t mode,
                      const RAudioImagePart& part)
{
  if (bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0 || !bitmap.HasPixels())
    throw RException(RString("Bitmap is not initialized."));
  if (sample.frames <= 0 || sample.channels <= 0 || last < first)
    return;
  const bool whole = part.width <= 0 || part.height <= 0;
  const int32_t pictureWidth = whole ? bitmap.GetWidth() : part.width;
  const int32_t pictureHeight = whole ? bitmap.GetHeight() : part.height;
  const int32_t partX = whole ? 0 : part.x, partY = whole ? 0 : part.y;
  const int32_t T = vertical ? pictureHeight : pictureWidth;
  const int32_t V = vertical ? pictureWidth : pictureHeight;
  const double valueSpan = valueMaximum - valueMinimum;
  if (std::fabs(valueSpan) < 1e-50)
    return;
  const double scale = V / valueSpan;
  auto place = [&](double transformed) { return int32_t((valueMaximum - transformed) * scale); };
  // Time pixel i counts from the bottom row up when vertical; the bitmap's time and value
  // pixels are the picture's less the part's place.
  const int32_t timeOffset = vertical ? partY : partX, valueOffset = vertical ? partX : partY;
  auto row = [&](int64_t i) { return int32_t((vertical ? T - 1 - i : i) - timeOffset); };
  // The time pixels of the picture that the bitmap holds.
  const int32_t timeSize = vertical ? bitmap.GetHeight() : bitmap.GetWidth();
  const int64_t shownFirst = std::max<int64_t>(0, vertical ? int64_t(T) - timeOffset - timeSize : timeOffset);
  const int64_t shownLast =
      std::min<int64_t>(int64_t(T) - 1, vertical ? int64_t(T) - 1 - timeOffset : int64_t(timeOffset) + timeSize - 1);
  const int64_t L = int64_t(last) - first + 1;
  for (int32_t c = 0; c < sample.channels; ++c)
  {
    RColor color = sample.channels == 1 ? RColor(0, 0, 0, 240) : (c % 2 == 0 ? colorB : colorA);
    color.alpha = uint8_t(int32_t(color.alpha) * 240 / 255);
    const float* data = sample.data[c] + first;
    if (L > T)
    {
      float previousMin = 0.0f, previousMax = 0.0f;
      int64_t begin = shownFirst * L / T;
      for (int64_t i = shownFirst; i <= shownLast; ++i)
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
          BlendSpan(bitmap, vertical, row(i), place(AudioImageTransform(mode, std::max(-lo, hi))) - valueOffset,
                    V - 1 - valueOffset, color);
        else
          BlendSpan(bitmap, vertical, row(i), place(AudioImageTransform(mode, hi)) - valueOffset,
                    place(AudioImageTransform(mode, lo)) - valueOffset, color);
      }
    }
    else
    {
      RDrawerToRBitmap bitmapDrawer(&bitmap);
      RDrawer drawer(&bitmapDrawer, -partX, -partY);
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
      {
        // The samples whose lines reach the held time pixels, with two pixels to spare, the
        // first continuing from its predecessor.
        const int64_t from = std::max<int64_t>(0, (shownFirst - 2) * (L - 1) / T);
        const int64_t to = std::min<int64_t>(L - 1, ((shownLast + 2) * (L - 1) + T - 1) / T);
        if (from > 0)
          drawer.MoveToF(point(double(from * T / (L - 1)), data[from]));
        for (int64_t k = from == 0 ? 0 : from + 1; k <= to; ++k)
          drawer.LineToF(point(double(k * T / (L - 1)), data[k]), color, ColorOpAlphablend);
      }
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
  bitmapArea = ShownArea(editor);
  if (RIsEmptyRectangle(bitmapArea))
  {
    bitmap->FreePixels();
    return;
  }
  bitmap->Create(bitmapArea.x2 - bitmapArea.x1 + 1, bitmapArea.y2 - bitmapArea.y1 + 1, true);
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
  const RAudioImagePart part{g.x2 - g.x1 + 1, g.y2 - g.y1 + 1, bitmapArea.x1 - g.x1, bitmapArea.y1 - g.y1};
  RenderAudioImage(*source, *bitmap, vertical, first, last, valueStart, valueEnd, a, b, valueMode, part);
  // A picture of the same size keeps its drawing copy: the renderer drops it for the new pixels.
  RStyle* style = editor.GetStyle();
  if (RRenderer_RBitmap* renderer = style ? style->GetDrawerProvider(&editor) : nullptr)
    renderer->UpdateBitmap(*bitmap);
  else
    bitmap->ReleaseAlphaSysBitmap();
}

RRectangle RAudioImageGraph::ShownArea(const RGraphEditor& editor)
{
  const RRectangle& g = editor.graphArea;
  return RIsEmptyRectangle(editor.visibleRect) ? g : RIntersectRectangles(g, editor.visibleRect);
}

void RAudioImageGraph::Paint(RGraphEditor& editor, RDrawer& drawer)
{
  if (!source)
    return;
  const RRectangle area = ShownArea(editor);
  if (RIsEmptyRectangle(area))
    return;
  if (bitmap->GetWidth() != area.x2 - area.x1 + 1 || bitmap->GetHeight() != area.y2 - area.y1 + 1 ||
      !bitmap->HasPixels() || bitmapArea.x1 != area.x1 || bitmapArea.y1 != area.y1)
    Rebuild(editor);
  if (bitmap->GetWidth() > 0 && bitmap->HasPixels())
    drawer.StretchBlt(bitmapArea, *bitmap, {0, 0, bitmap->GetWidth() - 1, bitmap->GetHeight() - 1}, blitAlpha,
                      ColorOpAlphablend);
}
