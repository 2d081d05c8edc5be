// The textured style's definition: root elements, defaults flowing down, kind sizes and the
// refusals of bad definitions.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/RExceptionReporter.h"
#include "support/HeldMemory.h"
#include "support/ProcessorTime.h"
#include "tests/styles/TexturedTestSupport.h"

namespace
{
using Def = TexturedDefinition;

// Feeds small XML definitions to the textured style and checks the fields it reads or the exact
// message it refuses them with. A test starts from a complete definition, replaces single elements
// and reads the result, where an empty string means success. Reading twice into one style shows
// what survives from the earlier read. This list is shared state: it grows through Record while
// that is set as the exception observer, so a test that uses it has to clear it first and remove
// the observer afterwards.
std::vector<std::string> reports;
void Record(const RString& text)
{
  reports.push_back(Narrow(text));
}

// The two pictures differ in both directions, 8 x 6 and 16 x 12, so a size read back from a state
// or a control kind tells which of them was used.
TexturedDefinition WithImage()
{
  TexturedDefinition d = Def::Complete();
  d.base.parts.push_back({"img", SolidTGA(8, 6, RColor(10, 20, 30)), ""});
  d.base.parts.push_back({"big", SolidTGA(16, 12, RColor(10, 20, 30)), ""});
  return d;
}

TEST(RTexturedStyleTest, CompleteDefinitionReadsEveryGroup)
{
  RTestTexturedStyle style;
  ASSERT_EQ(ReadTextured(style, Def::Complete()), "");
  // The complete definition gives the button only its normal state. The loop below makes sure that
  // the others stay marked as undefined instead of being filled in as copies.
  EXPECT_EQ(style.button.image.states[RTextured::Normal].defined, 1);
  for (int32_t i = RTextured::Focused; i < RTextured::StateCount; ++i)
    EXPECT_EQ(style.button.image.states[i].defined, 0) << i;
  EXPECT_EQ(style.horizontalScrollBar.arrowSize, 12);
  EXPECT_EQ(style.treeLineColor, HexTextToColor(RString("000000A0")));
  EXPECT_EQ(style.treeFillColor, HexTextToColor(RString("C0C0C0C0")));
  EXPECT_EQ(style.treeParentCrossOffset, 3);
  EXPECT_DOUBLE_EQ(style.rotator.baseAngle, 0.785398);
  EXPECT_DOUBLE_EQ(style.rotator.selectorRatio, 0.5);
  RStyleInfo info;
  style.GetInfo(info);
  EXPECT_EQ(Narrow(info.name), "RTexturedStyle");
  EXPECT_EQ(Narrow(info.description), "Universal textured style using XML definition");
  EXPECT_EQ(info.second, 1);
  EXPECT_EQ(Narrow(style.GetDefaultStyleChoice()), "Default");
}

TEST(RTexturedStyleTest, MissingRequiredElementNamesIt)
{
  // A fresh definition and style are made for each key, so one missing element cannot hide another
  // and the message has to name exactly the one removed.
  for (const char* key : {"window", "panel", "edit", "button", "checkbox", "tracker", "progressbar", "hscrollbar",
                          "tabset", "menubar", "controlcheckbox", "listcontrol", "treecontrol", "splitter"})
  {
    TexturedDefinition d = Def::Complete();
    d.Remove(key);
    RTestTexturedStyle style;
    EXPECT_EQ(ReadTextured(style, d), "Could not find required subitem (" + std::string(key) + ").") << key;
  }
  TexturedDefinition d = Def::Complete();
  // Here the group and both of its items are present and only the attribute is absent, so the
  // message speaks of an attribute and not of a subitem.
  d.Element("vscrollbar") = "<vscrollbar>" + Def::Item("image") + Def::Item("locator") + "</vscrollbar>";
  RTestTexturedStyle style;
  EXPECT_EQ(ReadTextured(style, d), "Could not find required attribute (arrowsize).");
}

TEST(RTexturedStyleTest, DefaultsFlowFromItemToStateToImage)
{
  TexturedDefinition d = WithImage();
  // Values are set at three levels on purpose. The item gives corner 3, the highlighted state adds
  // vertical corner 2 and width 20, and its image replaces the horizontal corner with 5. The
  // nearest level that gives a value wins, and the rest comes from above.
  d.Element("button") =
      "<button contentmovex=\"1\" contentmovey=\"2\"><image hcorner=\"3\" alpha=\"300\" normalalpha=\"300\""
      " Gradient=\"0\" color=\"102030FF\" op=\"Add\"><normal><image id=\"img\"/></normal>"
      "<hl Gradient=\"4\" vcorner=\"2\" minw=\"20\" color=\"\"><image id=\"img\" hcorner=\"5\"/></hl></image></button>";
  RTestTexturedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  const RTextured::Item& item = style.button.image;
  const RTextured::State& normal = item.states[RTextured::Normal];
  const RTextured::State& hl = item.states[RTextured::Highlighted];
  EXPECT_EQ(style.button.contentMoveX, 1);
  EXPECT_EQ(style.button.contentMoveY, 2);
  // An alpha is kept in one byte, so 300 wraps to 300 - 256 = 44, both in the item's list of
  // alphas and in the state.
  EXPECT_EQ(item.alphas[RTextured::Normal], 44);
  EXPECT_EQ(normal.alpha, 44);
  EXPECT_EQ(normal.op, ColorOpAdd);
  EXPECT_EQ(normal.gradientStep, 16);  // the item's "Gradient" changes no state
  EXPECT_EQ(hl.gradientStep, 4);
  EXPECT_EQ(hl.fillColor, RColor(0x10, 0x20, 0x30));  // empty inherits
  EXPECT_EQ(normal.width, 8);
  EXPECT_EQ(normal.height, 6);
  ASSERT_EQ(normal.images.size(), 1u);
  EXPECT_EQ(normal.images[0]->horizontalCorner, 3);
  EXPECT_EQ(normal.images[0]->minimalWidth, 7);  // raised past twice the corner
  // The same rule with no vertical corner gives 2 * 0 + 1 = 1.
  EXPECT_EQ(normal.images[0]->minimalHeight, 1);
  ASSERT_EQ(hl.images.size(), 1u);
  EXPECT_EQ(hl.images[0]->horizontalCorner, 5);
  EXPECT_EQ(hl.images[0]->verticalCorner, 2);
  // The inherited 20 is already above 2 * 5 + 1 = 11 and stays. The height below has no such value
  // and is raised to 2 * 2 + 1 = 5.
  EXPECT_EQ(hl.images[0]->minimalWidth, 20);
  EXPECT_EQ(hl.images[0]->minimalHeight, 5);
}

// A bad name has to fail while loading, not at the first drawing. The fill cases search for part
// of the message only, while the operation case compares all of it, including the rejected name in
// brackets.
TEST(RTexturedStyleTest, FillModeThatCannotBeDrawnIsRefusedWhenLoading)
{
  for (const char* attribute : {"fill=\"None\"", "hfill=\"None\"", "vfill=\"Diagonal\""})
  {
    TexturedDefinition d = WithImage();
    d.Element("button") = "<button>" + Def::Item("image", attribute) + "</button>";
    RTestTexturedStyle style;
    EXPECT_NE(ReadTextured(style, d).find("Invalid RBitmapFill identifier to parse"), std::string::npos) << attribute;
  }
  TexturedDefinition d = WithImage();
  d.Element("button") = "<button>" + Def::Item("image", "op=\"Blend\"") + "</button>";
  RTestTexturedStyle style;
  EXPECT_EQ(ReadTextured(style, d), "Invalid RColorOp identifier to parse (Blend).");
}

TEST(RTexturedStyleTest, StateWithBadImageIsNotLeftHalfRead)
{
  TexturedDefinition d = WithImage();
  d.Element("button") = "<button>" + Def::Item("image", "", "<normal><image id=\"img\"/></normal>") + "</button>";
  RTestTexturedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  // The second read gives a new width and a good first image before it reaches the image without
  // an id. If the state were filled in place, it would be left with width 3 or the 16 wide
  // picture. The checks want the 8 wide image and width of the first read, so a state changes as a
  // whole or not at all.
  d.Element("button") =
      "<button>" + Def::Item("image", "", "<normal width=\"3\"><image id=\"big\"/><image/></normal>") + "</button>";
  EXPECT_EQ(ReadTextured(style, d), "Could not find required attribute (id).");
  const RTextured::State& normal = style.button.image.states[RTextured::Normal];
  ASSERT_EQ(normal.images.size(), 1u);
  EXPECT_EQ(normal.images[0]->bitmap.GetWidth(), 8);
  EXPECT_EQ(normal.width, 8);
}

TEST(RTexturedStyleTest, RadioButtonIsDeepCopyOfCheckBoxWhenAbsent)
{
  TexturedDefinition d = WithImage();
  // Only the check box gets a picture here. The radio button's image can therefore only have come
  // from the check box.
  d.Element("checkbox") = "<checkbox>" + Def::Item("image", "", "<normal><image id=\"img\"/></normal>") +
                          Def::Item("on") + Def::Item("off") + Def::Item("grayed") + "</checkbox>";
  RTestTexturedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  RTextured::State& check = style.checkBox.image.states[RTextured::Normal];
  const RTextured::State& radio = style.radioButton.image.states[RTextured::Normal];
  ASSERT_EQ(radio.images.size(), 1u);
  EXPECT_NE(radio.images[0].get(), check.images[0].get());
  // Painting over the check box's bitmap and then dropping its images would show in the radio
  // button if the two shared an image. Its first pixel must keep the colour the picture was loaded
  // with.
  check.images[0]->bitmap.Fill(RColor(1, 1, 1));
  check.images.clear();
  EXPECT_EQ(radio.images[0]->bitmap.GetPixels()[0], RColor(10, 20, 30));
}

TEST(RTexturedStyleTest, BrokenRotaryGroupIsReportedAndLeftEmpty)
{
  reports.clear();
  SetSystemExceptionObserver(Record);
  TexturedDefinition d = WithImage();
  // The image of this group is good and only the selector's is broken. The group is still dropped
  // as a whole: its image list stays empty and the angle of 1 is not taken over.
  d.Element("rotator") = "<rotator baseangle=\"1\">" +
                         Def::Item("image", "", "<normal><image id=\"img\"/></normal>") +
                         Def::Item("selector", "", "<normal><image/></normal>") + "</rotator>";
  RTestTexturedStyle style;
  EXPECT_EQ(ReadTextured(style, d), "");
  // The observer is removed before the first ASSERT, because a failing ASSERT leaves the test at
  // once and Record would stay set for the tests that follow.
  SetSystemExceptionObserver(nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "Load rotator: Could not find required attribute (id).");
  EXPECT_TRUE(style.rotator.image.states[RTextured::Normal].images.empty());
  EXPECT_DOUBLE_EQ(style.rotator.baseAngle, 0.785398);
  EXPECT_EQ(style.verticalScrollBar.arrowSize, 12);  // reading went on
}

TEST(RTexturedStyleTest, KindSizesRaisedByImagesAndKnobSetFromValueButton)
{
  TexturedDefinition d = WithImage();
  d.base.rootAttributes += " ResizeY=\"1.5\"";
  d.Element("button") = "<button>" + Def::Item("image", "", "<normal><image id=\"big\"/></normal>") + "</button>";
  d.Element("knob") = "<knob>" + Def::Item("valuebutton", "", "<normal><image id=\"img\"/></normal>") + "</knob>";
  RTestTexturedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  int32_t w = 0, h = 0;
  style.GetKindMinimalSize(ControlTypeButton, w, h);
  EXPECT_EQ(w, 20);  // the base part's 20 stays
  // The button takes the picture's height of 12 as it is; with ResizeY it would be 18. The knob
  // below does scale: its 8 x 6 picture gives a height of 6 * 1.5 = 9, for the default and the
  // minimal size alike.
  EXPECT_EQ(h, 12);
  style.GetKindDefaultSize(ControlTypeKnob, w, h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 9);
  style.GetKindMinimalSize(ControlTypeKnob, w, h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 9);
}

TEST(RTexturedStyleTest, CaptionHeightsScaleAndServeTheirKinds)
{
  TexturedDefinition d = Def::Complete();
  d.base.rootAttributes += " ResizeY=\"1.5\"";
  d.Element("panel") = "<panel>" + Def::Item("image", "borderx=\"4\" bordery=\"5\"") +
                       Def::Item("smallcaption", "captionheight=\"10\"") +
                       Def::Item("normalcaption", "captionheight=\"14\" topborder=\"2\" captionimageheight=\"6\"") +
                       Def::Item("largecaption", "captionheight=\"20\"") + "</panel>";
  RTestTexturedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  // Caption heights are multiplied by ResizeY: 10 * 1.5 = 15. Without a captionimageheight the
  // image height equals the caption height; where one is given it is scaled too, 6 * 1.5 = 9.
  EXPECT_EQ(style.panel.captions[0].captionHeight, 15);
  EXPECT_EQ(style.panel.captions[0].captionImageHeight, 15);
  EXPECT_EQ(style.panel.captions[1].captionImageHeight, 9);
  EXPECT_EQ(style.panel.captions[1].centreText, 1);
  EXPECT_EQ(style.panel.captions[1].textColor, RColor(255, 255, 255, 255));
  // The caption itself is 14 * 1.5 = 21. With false as the last argument the top border of 2 is
  // added unscaled, which makes 23; with true it is left out.
  EXPECT_EQ(style.GetCaptionHeight(ControlTypePanel, CaptionNormal, false), 23);
  EXPECT_EQ(style.GetCaptionHeight(ControlTypePanel, CaptionNormal, true), 21);
  // A list box is served from the panel's captions, while a button has none and gets 0.
  EXPECT_EQ(style.GetCaptionHeight(ControlTypeListbox, CaptionSmall, true), 15);
  EXPECT_EQ(style.GetCaptionHeight(ControlTypeButton, CaptionSmall, true), 0);
  EXPECT_EQ(style.GetCaptionHeight(ControlTypePanel, CaptionNone, true), 0);
  int32_t x = 0, y = 0;
  style.GetBorderSize(ControlTypePanel, 0, x, y);
  // Border sizes are not scaled: 5 stays 5 although ResizeY is 1.5. A static control has no border
  // from the panel.
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 5);
  style.GetBorderSize(ControlTypeStatic, 0, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST(RTexturedStyleTest, RepeatedReadDropsStatesTheNewDefinitionLeavesOut)
{
  TexturedDefinition d = WithImage();
  d.Element("button") = "<button>" + Def::Item("image", "", "<normal/><hl><image id=\"img\"/></hl>") + "</button>";
  RTestTexturedStyle style;
  ASSERT_EQ(ReadTextured(style, d), "");
  EXPECT_EQ(style.button.image.states[RTextured::Highlighted].defined, 1);
  // The second definition has no highlighted state. Both the mark and the images of the earlier
  // read must go, or the button would go on showing a picture its definition no longer has.
  d.Element("button") = "<button>" + Def::Item("image") + "</button>";
  ASSERT_EQ(ReadTextured(style, d), "");
  EXPECT_EQ(style.button.image.states[RTextured::Highlighted].defined, 0);
  EXPECT_TRUE(style.button.image.states[RTextured::Highlighted].images.empty());
}

TEST(RTexturedStyleTest, ResizedCaptionPicturesAreChargedToThePixelBound)
{
  // Caption pictures that fit the bound as loaded; at ten times the size they do not.
  struct Case
  {
    int32_t side;
    int32_t captions;
    const char* factor;
    const char* outcome;
  };
  // In pixels after resizing, the first case is one picture of 16000 x 16000, or 256 million. The
  // second is three of 11500 x 11500, about 397 million together. The last is three of 1000 x
  // 1000, 3 million, and is accepted.
  const Case cases[] = {
    {1600, 1, "10", "Invalid file contents. The pictures of the style are too large."},
    {1150, 3, "10", "Invalid file contents. The pictures of the style are too large."},
    {500, 3, "2", ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.side);
    TexturedDefinition d = Def::Complete();
    d.base.rootAttributes += std::string(" ResizeX=\"") + c.factor + "\" ResizeY=\"" + c.factor + "\"";
    d.base.parts.push_back({"bar", SolidTGA(c.side, c.side, RColor(10, 20, 30)), "", true});
    const std::string picture = "<normal><image id=\"bar\"/></normal>";
    const char* const names[] = {"smallcaption", "normalcaption", "largecaption"};
    std::string panel = "<panel>" + Def::Item("image");
    // Captions beyond the count get an empty normal state, so the cases differ in the number of
    // pictures and not in the shape of the panel.
    for (int32_t i = 0; i < 3; ++i)
      panel += Def::Item(names[i], "captionheight=\"10\"", i < c.captions ? picture : "<normal/>");
    d.Element("panel") = panel + "</panel>";
    const ContainerBytes bytes = d.Build();
    // The file stays under 1 MiB even where the resized pictures would be huge, so its size gives
    // no hint of the cost of loading it.
    EXPECT_LT(bytes.size(), size_t(1) << 20);
    RTestTexturedStyle style;
    LoadBytes(style, bytes);
    // The base part is read before the measuring starts, and the textured part relies on it.
    // Memory and time below then belong to the textured part alone.
    style.ReadDefinition();
    const HeldMemory held;
    const auto started = ProcessorTime();
    EXPECT_EQ(Outcome([&] { style.ReadTexturedDefinition(); }), c.outcome);
    const double seconds = std::chrono::duration<double>(ProcessorTime() - started).count();
    // A refusal has to come before the large pictures are made. Even at one byte a pixel, 256
    // million pixels would be far above the 64 MiB allowed here.
    EXPECT_LT(held.Bytes(), int64_t(64) << 20);
    EXPECT_LT(seconds, 1.0);
    std::printf("%d captions of %d x %d at %s: %zu bytes, held %.1f MB, %.2f s\n", c.captions, c.side, c.side,
                c.factor, bytes.size(), double(held.Bytes()) / (1 << 20), seconds);
    if (*c.outcome == 0)
    {
      EXPECT_EQ(style.panel.captions[0].item.states[RTextured::Normal].width, 2 * c.side);
    }
  }
}
}  // namespace

namespace
{
// Init replaces the separate calls for the base and the textured part used elsewhere. The arrow
// size shows that the textured part was read, and the drawer provider must exist afterwards even
// though Init was given a null pointer.
TEST(RTexturedStyleTest, InitReadsBothPartsAndMakesTheRenderer)
{
  RTestTexturedStyle style;
  LoadBytes(style, Def::Complete().Build());
  ASSERT_EQ(Outcome([&] { style.Init(nullptr); }), "");
  EXPECT_NE(style.GetDrawerProvider(nullptr), nullptr);
  EXPECT_EQ(style.horizontalScrollBar.arrowSize, 12);
  EXPECT_EQ(style.GetCaptionHeight(ControlTypeWindow, CaptionNormal, false), 16);
}
}  // namespace
