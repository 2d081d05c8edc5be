// The audio image: value transforms, columns and lines of the rendered waveform, channel
// colours, zoomed renders inside the graph editor, and the unusable bitmap.

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/RAudioSample.h"
#include "foundation/RException.h"
#include "graphs/GraphTestSupport.h"
#include "graphs/RAudioImageGraph.h"
#include "graphs/RGraphEditor.h"
#include "controls/scroll/RZoomer.h"

namespace {

// The value-axis rows where the column at x has ink: a channel well below the white ground.
std::vector<int32_t> InkRows(const RBitmap& bitmap, int32_t x)
{
  std::vector<int32_t> rows;
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y)
    if (std::min({bitmap.PixelAt(x, y).red, bitmap.PixelAt(x, y).green, bitmap.PixelAt(x, y).blue}) < 180)
      rows.push_back(y);
  return rows;
}

TEST(RAudioImages, TransformsMapLevelsOntoTheValueAxis)
{
  struct Case
  {
    int32_t mode;
    double value, expected;
  };
  const Case cases[] = {
      {AudioImageIdentity, -0.5, -0.5}, {AudioImageAbsolute, -0.5, 0.5},    {AudioImageSquared, -0.5, 0.25},
      {AudioImageDecibels90, 0.001, 1.0 / 3.0}, {AudioImageDecibels90, 1e-5, 0.0},
      {AudioImageDecibels120, 0.001, 0.5},    {AudioImageDecibels120, 5e-7, 0.0}, {AudioImageDecibels120, -1.0, 1.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(AudioImageTransform(c.mode, c.value), c.expected, 1e-9) << c.mode << " " << c.value;
}

TEST(RAudioImages, ColumnsSpanEachPixelsMinimumAndMaximum)
{
  RAudioSample sample;
  sample.Allocate(1, 1000);
  // A square wave: 0.5 and -0.5 in alternate halves of every ten samples.
  for (int32_t i = 0; i < 1000; ++i)
    sample.data[0][i] = (i / 5) % 2 == 0 ? 0.5f : -0.5f;
  RBitmap bitmap;
  bitmap.Create(100, 101);
  bitmap.Fill(RColor::FromValue(0x00FFFFFF));
  RenderAudioImage(sample, bitmap, false, 0, 999, -1.0, 1.0, RColor(255, 0, 0), RColor(0, 0, 255), 0);
  // Each column covers ten samples, so 0.5 (row 25) to -0.5 (row 75) in translucent black.
  const std::vector<int32_t> rows = InkRows(bitmap, 50);
  ASSERT_FALSE(rows.empty());
  EXPECT_NEAR(rows.front(), 25, 1);
  EXPECT_NEAR(rows.back(), 75, 1);
  EXPECT_LT(bitmap.PixelAt(50, 50).red, 40);

  // In magnitude modes a column that crosses zero runs from the larger magnitude to the end.
  bitmap.Fill(RColor::FromValue(0x00FFFFFF));
  RenderAudioImage(sample, bitmap, false, 0, 999, 0.0, 1.0, RColor(255, 0, 0), RColor(0, 0, 255), AudioImageAbsolute);
  const std::vector<int32_t> magnitude = InkRows(bitmap, 50);
  ASSERT_FALSE(magnitude.empty());
  EXPECT_NEAR(magnitude.front(), 50, 1);
  EXPECT_NEAR(magnitude.back(), 100, 1);

  // An empty value window draws nothing.
  bitmap.Fill(RColor::FromValue(0x00FFFFFF));
  RenderAudioImage(sample, bitmap, false, 0, 999, 0.5, 0.5, RColor(255, 0, 0), RColor(0, 0, 255), 0);
  EXPECT_TRUE(InkRows(bitmap, 50).empty());
  // Without width the bitmap is refused.
  RBitmap empty;
  EXPECT_THROW(RenderAudioImage(sample, empty, false, 0, 999, -1.0, 1.0, RColor(), RColor(), 0), RException);
}

TEST(RAudioImages, FewSamplesDrawConnectedLinesInChannelColours)
{
  RAudioSample sample;
  sample.Allocate(2, 11);
  for (int32_t i = 0; i < 11; ++i)
  {
    sample.data[0][i] = i % 2 == 0 ? 0.8f : -0.8f;
    sample.data[1][i] = 0.0f;
  }
  RBitmap bitmap;
  bitmap.Create(200, 101);
  bitmap.Fill(RColor::FromValue(0x00FFFFFF));
  RenderAudioImage(sample, bitmap, false, 0, 10, -1.0, 1.0, RColor(255, 0, 0), RColor(0, 0, 255), 0);
  // Channel 0 in colour B zigzags through every column between its peaks; channel 1 (colour A)
  // lies along the middle.
  int32_t inked = 0;
  for (int32_t x = 2; x < 198; ++x)
    inked += !InkRows(bitmap, x).empty();
  EXPECT_EQ(inked, 196);
  const RColor middle = bitmap.PixelAt(150, 50);
  EXPECT_GT(middle.red, middle.blue);
  const RColor peak = bitmap.PixelAt(40, 10);
  EXPECT_GT(peak.blue, peak.red);
}

struct PartCase
{
  bool vertical;
  int32_t frames;
};

// A share of a long picture rendered alone looks as that share of the whole picture: its
// columns (or lines) stand where they stand there, up to the softening near its edges.
TEST(RAudioImages, APartRendersAsItsShareOfTheWholePicture)
{
  const PartCase cases[] = {{false, 48000}, {false, 300}, {true, 48000}, {true, 300}};
  constexpr int32_t Length = 1200, Across = 100, Start = 500, Share = 200;
  for (const PartCase& c : cases)
  {
    RAudioSample sample;
    sample.Allocate(2, c.frames);
    for (int32_t i = 0; i < c.frames; ++i)
    {
      sample.data[0][i] = float(0.9 * std::sin(i * 0.05) * std::sin(i * 0.0007));
      sample.data[1][i] = float(0.4 * std::cos(i * 0.11));
    }
    const int32_t width = c.vertical ? Across : Length, height = c.vertical ? Length : Across;
    RBitmap whole, part;
    whole.Create(width, height);
    whole.Fill(RColor::FromValue(0x00FFFFFF));
    RenderAudioImage(sample, whole, c.vertical, 0, c.frames - 1, -1.0, 1.0, RColor(255, 0, 0), RColor(0, 0, 255), 0);
    part.Create(c.vertical ? Across : Share, c.vertical ? Share : Across);
    part.Fill(RColor::FromValue(0x00FFFFFF));
    const RAudioImagePart share{width, height, c.vertical ? 0 : Start, c.vertical ? Start : 0};
    RenderAudioImage(sample, part, c.vertical, 0, c.frames - 1, -1.0, 1.0, RColor(255, 0, 0), RColor(0, 0, 255), 0,
                     share);
    int32_t inked = 0, differing = 0;
    for (int32_t y = 4; y < part.GetHeight() - 4; ++y)
      for (int32_t x = 4; x < part.GetWidth() - 4; ++x)
      {
        const RColor a = part.PixelAt(x, y), b = whole.PixelAt(x + share.x, y + share.y);
        inked += a.red < 180 || a.blue < 180;
        differing += std::abs(a.red - b.red) > 2 || std::abs(a.green - b.green) > 2 || std::abs(a.blue - b.blue) > 2;
      }
    EXPECT_GT(inked, 200) << c.vertical << " " << c.frames;
    EXPECT_EQ(differing, 0) << c.vertical << " " << c.frames;
  }
}

class RAudioImageEditors : public RGraphWindowTest
{
protected:
  // A shown window with an editor of the width 240 pixels high, showing the sample.
  RGraphEditor* ShowGraph(int32_t width, RAudioSample& sample, RAudioImageGraph& graph)
  {
    MakeWindow(340, 300);
    auto* editor = new RGraphEditor(window.get(), "graph");
    editor->SetPosition(10, 10);
    editor->SetSize(width, 240);
    graph.SetSource(&sample, RAudioImageBitmapChoice());
    editor->AddGraph(&graph, false);
    Show();
    editor->Invalidate();
    Pump();
    return editor;
  }
};

// An editor far wider than its window renders the shown part of its graph area only.
TEST_F(RAudioImageEditors, AnEditorWiderThanItsWindowRendersTheShownPartOnly)
{
  RAudioSample sample;
  sample.Allocate(1, 480000);
  for (int32_t i = 0; i < 480000; ++i)
    sample.data[0][i] = i % 2 ? 0.9f : -0.9f;
  RAudioImageGraph graph;
  RGraphEditor* editor = ShowGraph(40000, sample, graph);
  const RRectangle& g = editor->graphArea;
  const RRectangle& area = graph.GetBitmapArea();
  ASSERT_GT(g.x2 - g.x1, 30000);
  EXPECT_EQ(area.x1, g.x1);
  EXPECT_EQ(area.y1, g.y1);
  EXPECT_EQ(area.y2, g.y2);
  EXPECT_EQ(area.x2, editor->visibleRect.x2);
  EXPECT_LT(graph.GetBitmap()->GetWidth(), window->GetDisplayWidth());
  EXPECT_EQ(graph.GetBitmap()->GetWidth(), area.x2 - area.x1 + 1);
  // The loud sample inks every shown column.
  const int32_t w = graph.GetBitmap()->GetWidth();
  for (int32_t x = 2; x < w - 2; x += 13)
    EXPECT_GT(InkRows(*graph.GetBitmap(), x).size(), 50u) << x;
  SaveWindowPicture(window->Handle(), "graphs-audio-image-wide.png");
}

TEST_F(RAudioImageEditors, ZoomRendersOnlyTheVisibleStretch)
{
  RAudioSample sample;
  sample.Allocate(1, 48000);
  // Silence in the first half, full scale in the second.
  for (int32_t i = 0; i < 48000; ++i)
    sample.data[0][i] = i < 24000 ? 0.0f : (i % 2 ? 0.9f : -0.9f);
  RAudioImageGraph graph;
  RGraphEditor* editor = ShowGraph(300, sample, graph);
  const RRectangle& g = editor->graphArea;
  ASSERT_EQ(graph.GetBitmap()->GetWidth(), g.x2 - g.x1 + 1);
  const int32_t w = graph.GetBitmap()->GetWidth();
  EXPECT_LT(InkRows(*graph.GetBitmap(), w / 4).size(), 4u);
  EXPECT_GT(InkRows(*graph.GetBitmap(), 3 * w / 4).size(), 50u);
  SaveWindowPicture(window->Handle(), "graphs-audio-image.png");
  // Zoomed into the first half the picture is silent everywhere.
  editor->GetZoomerX()->SetRange(0.0, 1.0, 0.0, 0.45, false);
  editor->UpdateZoom();
  Pump();
  for (int32_t x = 2; x < w - 2; x += 17)
    EXPECT_LT(InkRows(*graph.GetBitmap(), x).size(), 4u) << x;
}

TEST_F(RAudioImageEditors, AZoomedPictureOnScreenIsTheOneRenderedForThatZoom)
{
  RAudioSample sample;
  sample.Allocate(1, 48000);
  for (int32_t i = 0; i < 48000; ++i)
    sample.data[0][i] = i < 24000 ? 0.0f : (i % 2 ? 0.9f : -0.9f);
  // Two windows alike; the first is zoomed after it was painted, the second before.
  auto build = [&](RTestWindow& host, RAudioImageGraph& graph) {
    auto* editor = new RGraphEditor(&host, "graph");
    editor->SetPosition(10, 10);
    editor->SetSize(300, 240);
    graph.SetSource(&sample, RAudioImageBitmapChoice());
    editor->AddGraph(&graph, false);
    return editor;
  };
  MakeWindow(340, 300);
  RAudioImageGraph first, second;
  RGraphEditor* zoomedLate = build(*window, first);
  Show();
  zoomedLate->Invalidate();
  Pump();
  auto zoom = [](RGraphEditor* editor) {
    editor->GetZoomerX()->SetRange(0.0, 1.0, 0.45, 0.75, false);
    editor->UpdateZoom();
  };
  zoom(zoomedLate);
  Pump();
  RTestWindow other(WindowX, WindowY, 340, 300);
  RGraphEditor* zoomedEarly = build(other, second);
  zoom(zoomedEarly);
  other.ShowWindow();
  Pump();
  zoomedEarly->Invalidate();
  Pump();
  const RWin32TestDriver::Image late = RWin32TestDriver::ReadWindow(window->Handle());
  const RWin32TestDriver::Image early = RWin32TestDriver::ReadWindow(other.Handle());
  SaveWindowPicture(window->Handle(), "graphs-audio-image-zoomed.png");
  int32_t differing = 0;
  for (int32_t y = zoomedLate->windowY; y < zoomedLate->windowY + 240; ++y)
    for (int32_t x = zoomedLate->windowX; x < zoomedLate->windowX + 300; ++x)
      differing += late.At(x, y) != early.At(x, y);
  EXPECT_EQ(differing, 0);
  // The stretch shown holds the start of the loud half.
  const RRectangle& g = zoomedLate->graphArea;
  const int32_t w = g.x2 - g.x1 + 1;
  EXPECT_LT(InkRows(*first.GetBitmap(), w / 10).size(), 4u);
  EXPECT_GT(InkRows(*first.GetBitmap(), 9 * w / 10).size(), 50u);
}

}  // namespace
