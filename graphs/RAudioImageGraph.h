#pragma once

#include <cstdint>

#include "graphics/bitmap/RBitmap.h"
#include "graphs/RGraph.h"

class RAudioSample;

// Value transforms of the audio image: identity, magnitude, square, and decibels over 90 or
// 120 dB mapped to 0..1.
enum RAudioImageMode : int32_t
{
  AudioImageIdentity = 0,
  AudioImageAbsolute = 1,
  AudioImageSquared = 2,
  AudioImageDecibels90 = 3,
  AudioImageDecibels120 = 4
};
double AudioImageTransform(int32_t mode, double value);

// The part of a larger picture that a bitmap holds: the picture's size and where the bitmap's
// top left pixel stands in it. A picture of no size is the bitmap itself.
struct RAudioImagePart
{
  int32_t width = 0;
  int32_t height = 0;
  int32_t x = 0;
  int32_t y = 0;
};

// Renders samples first..last of the sample as a waveform into the bitmap: min/max columns
// when there are more samples than pixels, else an anti-aliased polyline, then softened. With a
// part, only the bitmap's share of the larger picture is rendered, its columns as in the whole
// picture, the first one's gap closing from the share's start.
// Throws RException "Bitmap is not initialized." for a bitmap without width or height.
void RenderAudioImage(const RAudioSample& sample, RBitmap& bitmap, bool vertical, int32_t first, int32_t last,
                      double valueMinimum, double valueMaximum, RColor colorA, RColor colorB, int32_t mode,
                      const RAudioImagePart& part = RAudioImagePart());

// Where the audio image is rendered: an outside bitmap, a copy of one, or the own bitmap.
struct RAudioImageBitmapChoice
{
  RBitmap temporary;
  RBitmap* bitmap = nullptr;
  bool copy = false;
};

// A sample shown as a waveform picture, rendered for the editor's zoom and size and blitted
// translucently; only the part of the graph area that the window shows is rendered. [GUI thread]
class RAudioImageGraph : public RGraph
{
public:
  static constexpr uint32_t FlagVertical = 16;

  RAudioImageGraph() = default;
  void Paint(RGraphEditor& editor, RDrawer& drawer) override;
  void UpdateTransform(RGraphEditor& editor) override { Rebuild(editor); }
  void SetSource(RAudioSample* sample, RAudioImageBitmapChoice choice);
  void Rebuild(RGraphEditor& editor);
  RBitmap* GetBitmap() const { return bitmap; }
  // The part of the graph area that the bitmap shows.
  const RRectangle& GetBitmapArea() const { return bitmapArea; }

  RAudioSample* source = nullptr;
  RBitmap ownBitmap;
  RBitmap* bitmap = &ownBitmap;
  bool outsideBitmap = false;
  uint8_t blitAlpha = 200;
  int32_t valueMode = AudioImageIdentity;

private:
  // The graph area within the editor's visible part, the whole area when it has none.
  static RRectangle ShownArea(const RGraphEditor& editor);

  RRectangle bitmapArea{0, 0, -1, -1};
};
