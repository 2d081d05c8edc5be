// Textured images: adjustment while reading, state and alpha choice, the nine-part cut and
// the fills, checked on the pixels drawn.

#include <cstdlib>
#include <string>

#include "graphics/drawer/RDrawerToRBitmap.h"
#include "tests/styles/TexturedTestSupport.h"

namespace
{
using namespace RTextured;
using Def = TexturedDefinition;

constexpr RColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);
// The software stretch brings opaque sources out up to five steps short (250 for 255).
constexpr int32_t kStretchTolerance = 6;
constexpr RColor kGrey(128, 128, 128), kWhite(255, 255, 255), kBlack(0, 0, 0);

// Pixels lie row by row without padding. There is no bounds check, so x and y must be inside the
// bitmap.
RColor At(const RBitmap& b, int32_t x, int32_t y)
{
  return b.GetPixels()[size_t(y) * size_t(b.GetWidth()) + size_t(x)];
}

// The tolerance holds for each channel on its own, alpha included, so a pixel may be off by that
// much in all four at once.
bool Near(RColor a, RColor b, int32_t tolerance)
{
  return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
         std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

// Equal within the drawer's blend rounding of one step.
::testing::AssertionResult Same(RColor a, RColor b, int32_t tolerance = 1)
{
  // An AssertionResult instead of a bool lets a failed EXPECT_TRUE print both colours as hex text.
  if (Near(a, b, tolerance))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Narrow(ColorToHexText(a)) << " vs " << Narrow(ColorToHexText(b));
}

// 9 x 9 with 3 x 3 corners red, green (top right), blue (bottom left), yellow; grey edges;
// white centre.
RColor NineColor(int32_t x, int32_t y)
{
  // Columns and rows 3 to 5 are the middle. Corners must be tested before edges, since a corner
  // pixel such as (0, 0) counts as left and top too and would otherwise come out grey.
  const bool left = x < 3, right = x > 5, top = y < 3, bottom = y > 5;
  if (top && left)
    return kRed;
  if (top && right)
    return kGreen;
  if (bottom && left)
    return kBlue;
  if (bottom && right)
    return kYellow;
  return left || right || top || bottom ? kGrey : kWhite;
}

// Takes a plain function pointer, so a lambda passed here cannot capture anything.
void Paint(RBitmap& b, RColor (*colorAt)(int32_t, int32_t))
{
  for (int32_t y = 0; y < b.GetHeight(); ++y)
    for (int32_t x = 0; x < b.GetWidth(); ++x)
      b.GetPixels()[size_t(y) * size_t(b.GetWidth()) + size_t(x)] = colorAt(x, y);
}

RBitmap Canvas(int32_t w, int32_t h, RColor color)
{
  RBitmap b(w, h);
  b.Fill(color);
  return b;
}

TEST(RTexturedImageTest, NineSliceCopiesCornersUnscaledAndStretchesTheRest)
{
  RBitmap source(9, 9);
  Paint(source, NineColor);
  RBitmap target = Canvas(40, 30, kBlack);
  RDrawerToRBitmap drawer(&target);
  // Rectangles include their last column and row: {0, 0, 39, 29} is 40 x 30 pixels and {0, 0, 8,
  // 8} the whole 9 x 9 source.
  DrawBitmapSliced(drawer, {0, 0, 39, 29}, source, {0, 0, 8, 8}, 3, 3, BitmapFillStretch, BitmapFillStretch,
                   BitmapFillStretch, 255, ColorOpAlphablend);
  // Written to the working directory for viewing; no check depends on it.
  target.SavePNGFile(RString("textured-nine-slice.png"));
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x)
    {
      // The right corners start at 40 - 3 = 37 and the lower ones at 30 - 3 = 27. They are held to
      // one step, not to the stretch tolerance, because corners are copied and not scaled.
      EXPECT_TRUE(Same(At(target, x, y), kRed));
      EXPECT_TRUE(Same(At(target, 37 + x, y), kGreen));
      EXPECT_TRUE(Same(At(target, x, 27 + y), kBlue));
      EXPECT_TRUE(Same(At(target, 37 + x, 27 + y), kYellow));
    }
  // Columns 3 and 36 are the first and last between the corners, so these points catch a cut that
  // is off by one.
  EXPECT_TRUE(Same(At(target, 3, 0), kGrey, kStretchTolerance));
  EXPECT_TRUE(Same(At(target, 36, 29), kGrey, kStretchTolerance));
  EXPECT_TRUE(Same(At(target, 0, 3), kGrey, kStretchTolerance));
  EXPECT_TRUE(Same(At(target, 39, 26), kGrey, kStretchTolerance));
  EXPECT_TRUE(Same(At(target, 20, 15), kWhite, kStretchTolerance));
  EXPECT_TRUE(Same(At(target, 4, 4), kWhite, kStretchTolerance));
}

TEST(RTexturedImageTest, TargetOfSourceSizeIsOnePlainCopy)
{
  RBitmap source(9, 9);
  Paint(source, NineColor);
  RBitmap target = Canvas(20, 20, kBlack);
  RDrawerToRBitmap drawer(&target);
  // A fill mode that cannot be drawn plays no part in a 1:1 copy.
  DrawBitmapSliced(drawer, {5, 6, 13, 14}, source, {0, 0, 8, 8}, 3, 3, 4, 4, 4, 255, ColorOpAlphablend);
  for (int32_t y = 0; y < 9; ++y)
    for (int32_t x = 0; x < 9; ++x)
      ASSERT_TRUE(Same(At(target, 5 + x, 6 + y), NineColor(x, y))) << x << "," << y;
  EXPECT_TRUE(Same(At(target, 4, 6), kBlack));
}

TEST(RTexturedImageTest, PatternRepeatsAndUndrawableModeThrows)
{
  RBitmap source(4, 1);
  Paint(source, [](int32_t x, int32_t) { return RColor(uint8_t(60 * x), 0, 0); });
  RBitmap target = Canvas(12, 2, kWhite);
  RDrawerToRBitmap drawer(&target);
  // With cuts of 0 there are no corners or edges, and the whole 4 x 1 source is the middle. It
  // repeats 12 / 4 = 3 times across and once more in the second row, which is the row checked.
  DrawBitmapSliced(drawer, {0, 0, 11, 1}, source, {0, 0, 3, 0}, 0, 0, BitmapFillPattern, 0, 0, 255,
                   ColorOpAlphablend);
  for (int32_t x = 0; x < 12; ++x)
    EXPECT_TRUE(Same(At(target, x, 1), RColor(uint8_t(60 * (x % 4)), 0, 0))) << x;
  EXPECT_EQ(Outcome([&] {
              DrawBitmapFill(drawer, {0, 0, 11, 1}, source, {0, 0, 3, 0}, 4, 255, ColorOpAlphablend);
            }),
            "Invalid bitmap layout flags specified for processing.");
  // The same undrawable mode raises nothing for a bitmap without pixels: an empty source must
  // return before the mode is looked at.
  RBitmap empty;
  EXPECT_EQ(Outcome([&] { DrawBitmapFill(drawer, {0, 0, 11, 1}, empty, {0, 0, 3, 0}, 4, 255, ColorOpAlphablend); }),
            "");
}

TEST(RTexturedImageTest, StateChoiceAndAlphaChoiceFollowTheBits)
{
  Item item;
  item.states[Highlighted].defined = 1;
  item.states[Focused].defined = 1;
  // Each alpha gets its own value, so the number SelectAlpha returns reveals which index it chose.
  for (int32_t i = 0; i < StateCount; ++i)
    item.alphas[i] = uint8_t(10 + i);
  struct Case
  {
    uint8_t drawState;
    StateIndex state;
    StateIndex alpha;
  };
  // Bit 1 gates the others: without it, 2 | 4 still counts as disabled. The picture falls back to
  // a defined state, while the alpha follows the bits whether or not that state is defined. So 1 |
  // 4 | 8 draws the Highlighted picture with the ClickedHighlighted alpha, and 1 | 2 | 4 prefers
  // Focused to Highlighted.
  const Case cases[] = {
      {0, Normal, Disabled},                                   // no disabled state: normal, disabled alpha
      {1, Normal, Normal},
      {1 | 4 | 8, Highlighted, ClickedHighlighted},            // clicked not defined
      {1 | 8, Normal, Clicked},
      {1 | 2 | 4, Focused, FocusedHighlighted},
      {1 | 2, Focused, Focused},
      {1 | 4, Highlighted, Highlighted},
      {2 | 4, Normal, Disabled},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(Item::SelectStateIndex(item, c.drawState), c.state) << int(c.drawState);
    EXPECT_EQ(item.SelectAlpha(c.drawState), 10 + c.alpha) << int(c.drawState);
  }
  item.states[Disabled].defined = 1;
  EXPECT_EQ(Item::SelectStateIndex(item, 0), Disabled);
}

TEST(RTexturedImageTest, DisabledAlphaScalesTheImage)
{
  Item item;
  auto image = std::make_unique<Image>();
  image->bitmap.Create(4, 4);
  image->bitmap.Fill(kRed);
  item.states[Normal].images.push_back(std::move(image));
  item.states[Normal].defined = 1;
  // Only the alpha differs between the two draws, as no disabled picture is defined. Red at 127
  // over white leaves 255 - 127 = 128 in green and blue, while red stays at 255.
  item.alphas[Disabled] = 127;
  RBitmap target = Canvas(8, 8, kWhite);
  RDrawerToRBitmap drawer(&target);
  item.Draw(drawer, {0, 0, 7, 7}, 1);
  EXPECT_TRUE(Same(At(target, 3, 3), kRed, kStretchTolerance));
  // The canvas must be white again, or the half transparent red would blend over the opaque red of
  // the first draw.
  target.Fill(kWhite);
  item.Draw(drawer, {0, 0, 7, 7}, 0);
  const RColor half = At(target, 3, 3);
  EXPECT_NEAR(half.red, 255, kStretchTolerance);
  EXPECT_NEAR(half.green, 128, 2);
  EXPECT_NEAR(half.blue, 128, 2);
}

TEST(RTexturedImageTest, FirstFittingImageIsDrawnThenFillAndOutline)
{
  State state;
  // The order of the images decides. At 12 x 12 both fit and the first, green, wins; at 6 x 6 only
  // the blue one with minimum 4 fits; at 3 x 3 neither does. With blue first, green would not be
  // drawn at any of these sizes.
  for (auto [minimal, color] : {std::pair{10, kGreen}, std::pair{4, kBlue}})
  {
    auto image = std::make_unique<Image>();
    image->minimalWidth = image->minimalHeight = minimal;
    image->bitmap.Create(2, 2);
    image->bitmap.Fill(color);
    state.images.push_back(std::move(image));
  }
  state.outlineColor = kRed;
  state.fillBorderX = 1;
  RBitmap target = Canvas(12, 12, kWhite);
  RDrawerToRBitmap drawer(&target);
  state.Draw(drawer, {0, 0, 11, 11}, 255);
  EXPECT_TRUE(Same(At(target, 5, 5), kGreen, kStretchTolerance));
  EXPECT_TRUE(Same(At(target, 1, 5), kRed));  // outline inset by one column
  EXPECT_TRUE(Same(At(target, 0, 5), kGreen, kStretchTolerance));
  target.Fill(kWhite);
  state.Draw(drawer, {0, 0, 5, 5}, 255);
  EXPECT_TRUE(Same(At(target, 3, 3), kBlue, kStretchTolerance));
  target.Fill(kWhite);
  state.Draw(drawer, {0, 0, 2, 2}, 255);  // no image fits: only the outline
  EXPECT_TRUE(Same(At(target, 0, 1), kWhite));
  EXPECT_TRUE(Same(At(target, 1, 1), kRed));
}

TEST(RTexturedImageTest, GradientFillTurnsTowardDarkerOrLighterMiddle)
{
  struct Case
  {
    RColor fill;
    RColor middle;
  };
  // The untouched gradient step is 16. It moves the brightest channel from 200 to 184 and scales
  // the others alike, 100 x 0.92 = 92 and 50 x 0.92 = 46, so the hue stays. Black cannot get
  // darker and turns lighter, to 16.
  for (const Case& c : {Case{RColor(200, 100, 50), RColor(184, 92, 46)}, Case{kBlack, RColor(16, 16, 16)}})
  {
    State state;
    state.fillColor = c.fill;
    RBitmap target = Canvas(3, 41, kWhite);
    RDrawerToRBitmap drawer(&target);
    state.Draw(drawer, {0, 0, 2, 40}, 255);
    EXPECT_TRUE(Same(At(target, 1, 0), c.fill, kStretchTolerance));
    EXPECT_TRUE(Same(At(target, 1, 20), c.middle, kStretchTolerance));
    state.gradientStep = 0;
    state.Draw(drawer, {0, 0, 2, 40}, 255);
    EXPECT_TRUE(Same(At(target, 1, 20), c.fill));
  }
}

// The gradient's edge rows carry the fill colour and its centre row the middle colour, to the
// step, opaque: no blend takes a step off either end.
TEST(RTexturedImageTest, GradientEndsAreTheFillAndTheMiddleColourExactly)
{
  struct Case
  {
    int32_t height;
    int32_t middleRow;
  };
  // The middle row is (height - 1) / 2 rounded down: 40 / 2 = 20, and 11 / 2 gives 5 for the even
  // height.
  for (const Case& c : {Case{41, 20}, Case{12, 5}})
  {
    SCOPED_TRACE(c.height);
    State state;
    state.fillColor = RColor(200, 100, 50);
    RBitmap target = Canvas(3, c.height, kWhite);
    RDrawerToRBitmap drawer(&target);
    state.Draw(drawer, {0, 0, 2, c.height - 1}, 255);
    EXPECT_EQ(At(target, 1, 0), RColor(200, 100, 50));
    EXPECT_EQ(At(target, 1, c.height - 1), RColor(200, 100, 50));
    EXPECT_EQ(At(target, 1, c.middleRow), RColor(184, 92, 46));
  }
}

TEST(RTexturedImageTest, ReadingTintsImagesAndStateColoursTowardMainColours)
{
  TexturedDefinition d = Def::Complete();
  // The leading space keeps this attribute apart from those already in the string.
  d.base.rootAttributes += " maincolor1=\"FF0000FF\"";
  d.base.parts.push_back({"grey", SolidTGA(4, 4, kGrey), ""});
  d.base.parts.push_back({"blue", SolidTGA(4, 4, RColor(0, 0, 200)), ""});
  // The strength of 255 on the outer image element reaches the state's colours and the pictures
  // inside it, unless a picture sets its own, as the third does with 0. Fill and outline hold blue
  // 0xC8 = 200 and 0x64 = 100, which come back as the same amounts of red.
  d.Element("button") =
      "<button><image changecolortomain1=\"255\"><normal color=\"0000C8FF\" rectanglecolor=\"000064FF\">"
      "<image id=\"grey\"/><image id=\"blue\" colorizewithsaturation=\"0\"/><image id=\"grey\" changecolortomain1=\"0\"/>"
      "</normal></image></button>";
  RTestTexturedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  const State& normal = style.button.image.states[Normal];
  ASSERT_EQ(normal.images.size(), 3u);
  EXPECT_TRUE(Near(normal.images[0]->bitmap.GetPixels()[0], RColor(128, 0, 0), 3));
  EXPECT_TRUE(Near(normal.images[1]->bitmap.GetPixels()[0], RColor(200, 0, 0), 3));
  // The first and third pictures come from the same part, so tinting one must not touch the pixels
  // of the other.
  EXPECT_EQ(normal.images[2]->bitmap.GetPixels()[0], kGrey);  // no adjustment asked
  EXPECT_TRUE(Near(normal.fillColor, RColor(200, 0, 0), 3));
  EXPECT_TRUE(Near(normal.outlineColor, RColor(100, 0, 0), 3));
}

TEST(RTexturedImageTest, ContrastAndSaturationRunOnlyWhenAsked)
{
  TexturedDefinition d = Def::Complete();
  d.base.parts.push_back({"pale", SolidTGA(2, 2, RColor(200, 100, 100)), ""});
  d.Element("button") =
      "<button><image><normal><image id=\"pale\" changecontrast=\"0\"/><image id=\"pale\" multiplysaturation=\"0\"/>"
      "<image id=\"pale\" changesaturation=\"0.9\"/></normal></image></button>";
  RTestTexturedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  const State& normal = style.button.image.states[Normal];
  // A contrast factor of 0 pulls every channel to the middle value 127, whatever the source
  // colour.
  EXPECT_TRUE(Near(normal.images[0]->bitmap.GetPixels()[0], RColor(127, 127, 127), 1));
  const RColor grey = normal.images[1]->bitmap.GetPixels()[0];
  // Only equal channels are asked for, so the test does not fix how the grey's brightness is
  // worked out.
  EXPECT_EQ(grey.red, grey.green);
  EXPECT_EQ(grey.green, grey.blue);
  EXPECT_EQ(normal.images[2]->bitmap.GetPixels()[0], RColor(200, 100, 100));  // addend 0
}

TEST(RTexturedImageTest, MinimalSizeByLastImageOrByCorners)
{
  State state;
  state.width = 7;
  state.height = 8;
  int32_t w = 0, h = 0;
  state.GetMinimalSize(w, h);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 8);
  // Once there are pictures, the state's own 7 x 8 no longer counts. By default the last bitmap
  // gives the size, 6 x 4; by corners it is the largest minimum on each axis, 11 from the first
  // image and 9 from the second.
  for (auto [mw, mh, bw] : {std::tuple{11, 3, 20}, std::tuple{5, 9, 6}})
  {
    auto image = std::make_unique<Image>();
    image->minimalWidth = mw;
    image->minimalHeight = mh;
    image->bitmap.Create(bw, 4);
    state.images.push_back(std::move(image));
  }
  state.GetMinimalSize(w, h);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 4);
  state.minimalSizeByCorners = 1;
  state.GetMinimalSize(w, h);
  EXPECT_EQ(w, 11);
  EXPECT_EQ(h, 9);
  // The image size differs from the minimal size: 20 is the width of the first bitmap, not of the
  // last.
  state.GetImageSize(w, h);
  EXPECT_EQ(w, 20);
}

TEST(RTexturedImageTest, FitSizeKeepingAspect)
{
  struct Case
  {
    int32_t w, h, boxW, boxH, outW, outH;
  };
  // The smaller of the two ratios wins, and it may enlarge: 100 x 50 shrinks by 0.4 to 40 x 20,
  // and 10 x 20 grows by 2 to 20 x 40. A zero in the box or the source width leaves the size as it
  // was, since no ratio can be formed.
  for (const Case& c : {Case{100, 50, 40, 40, 40, 20}, Case{10, 20, 40, 40, 20, 40}, Case{10, 20, 0, 40, 10, 20},
                        Case{0, 20, 40, 40, 0, 20}})
  {
    int32_t w = c.w, h = c.h;
    FitSizeKeepingAspect(w, h, c.boxW, c.boxH);
    EXPECT_EQ(w, c.outW);
    EXPECT_EQ(h, c.outH);
  }
}
}  // namespace

namespace
{
TEST(RTexturedImageTest, NaturalHeightCutsTheRectangleAndKeepsTheClip)
{
  State state;
  // A height of 4 cuts the rectangle, which starts at row 2, to rows 2 to 5, so row 6 stays white
  // although the rectangle runs to 9.
  state.height = 4;
  state.fillColor = RColor(255, 0, 0);
  state.gradientStep = 0;
  RBitmap target = Canvas(10, 10, kWhite);
  RDrawerToRBitmap drawer(&target);
  // A clip set beforehand lets the last checks see that the call hands it back and does not leave
  // its own behind.
  drawer.SetClipRectangle({0, 0, 9, 9});
  state.DrawAtNaturalHeight(drawer, {1, 2, 8, 9}, 255);
  EXPECT_TRUE(Same(At(target, 4, 2), kRed));
  EXPECT_TRUE(Same(At(target, 4, 5), kRed));
  EXPECT_TRUE(Same(At(target, 4, 6), kWhite));
  EXPECT_TRUE(Same(At(target, 0, 3), kWhite));
  const RRectangle clip = drawer.GetClipRectangle();
  EXPECT_EQ(clip.x2, 9);
  EXPECT_EQ(clip.y2, 9);
}

TEST(RTexturedImageTest, FittedDrawingPlacesTheWholeImageAndFillsFlat)
{
  State state;
  auto image = std::make_unique<Image>();
  image->bitmap.Create(2, 2);
  image->bitmap.Fill(kBlue);
  state.images.push_back(std::move(image));
  RBitmap target = Canvas(10, 6, kWhite);
  RDrawerToRBitmap drawer(&target);
  // The square picture keeps its shape in the 10 x 6 area, so the far corner (9, 5) stays white
  // instead of being covered by a stretch.
  state.DrawFitted(drawer, {0, 0, 9, 5}, 0x01 | 0x08, 255);  // left, top
  EXPECT_TRUE(Same(At(target, 0, 0), kBlue, kStretchTolerance));
  EXPECT_TRUE(Same(At(target, 9, 5), kWhite));
  // Without pictures only the fill is left to draw. Equal colours at the edge row 0 and near the
  // middle in row 3 show that it is flat; a gradient would be darker in row 3.
  state.images.clear();
  state.fillColor = RColor(200, 100, 50);  // gradient step 16 stays unused when fitted
  state.DrawFitted(drawer, {0, 0, 9, 5}, 0, 255);
  EXPECT_TRUE(Same(At(target, 5, 3), RColor(200, 100, 50)));
  EXPECT_TRUE(Same(At(target, 5, 0), RColor(200, 100, 50)));
}
}  // namespace
