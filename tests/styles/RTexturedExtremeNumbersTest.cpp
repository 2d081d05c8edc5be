// Definition numbers at the int32 limits: the textured style reads them, lays out and draws
// with them, and every sum with a coordinate or size stays inside the int32 range.

#include <cctype>
#include <functional>
#include <stdexcept>

#include "graphics/drawer/RDrawerToRBitmap.h"
#include "tests/styles/TexturedTestSupport.h"

namespace
{
using Def = TexturedDefinition;

const std::string Max = "2147483647";
const std::string Min = "-2147483648";

// A caption group whose image and captions take the attributes.
std::string CaptionGroup(const std::string& name, const std::string& image, const std::string& small,
                         const std::string& normal = "captionheight=\"14\"", const std::string& imageAttributes = "")
{
  return Def::Group(name, Def::Item("image", imageAttributes, image) +
                              Def::Item("smallcaption", "captionheight=\"10\" " + small) +
                              Def::Item("normalcaption", normal) + Def::Item("largecaption", "captionheight=\"20\""));
}

struct Case
{
  const char* name;
  std::function<void(TexturedDefinition&)> define;
  RControlType kind;
  int32_t captionType;
  // Asked of the style once the control is drawn, besides its caption size and rectangles.
  std::function<void(RTestTexturedStyle&, RStatedTestControl&)> ask;
};

void CaptionHeight(RTestTexturedStyle& style, RStatedTestControl& control)
{
  EXPECT_EQ(style.GetCaptionHeight(control.controlType, RCaptionType(2), false), INT32_MAX);
}

const Case cases[] = {
      {"gradient step up", [](Def& d) { d.Element("control") = CaptionGroup("control", "<normal color=\"204060FF\" Gradient=\"" + Max + "\"/>", ""); },
       ControlTypeControl, 0, nullptr},
      {"gradient step down", [](Def& d) { d.Element("control") = CaptionGroup("control", "<normal color=\"C0C0C0FF\" Gradient=\"" + Min + "\"/>", ""); },
       ControlTypeControl, 0, nullptr},
      {"caption image height", [](Def& d) { d.Element("control") = CaptionGroup("control", "<normal/>", "captionimageheight=\"" + Min + "\""); },
       ControlTypeControl, 1, nullptr},
      {"caption top border", [](Def& d) { d.Element("control") = CaptionGroup("control", "<normal/>", "", "captionheight=\"14\" topborder=\"" + Max + "\""); },
       ControlTypeControl, 2, CaptionHeight},
      {"border below a caption", [](Def& d) { d.Element("control") = CaptionGroup("control", "<normal/>", "", "captionheight=\"14\"", "bordery=\"" + Max + "\""); },
       ControlTypeControl, 1, nullptr},
      {"border without a caption", [](Def& d) { d.Element("control") = CaptionGroup("control", "<normal/>", "", "captionheight=\"14\"", "bordery=\"" + Max + "\""); },
       ControlTypeControl, 0, nullptr},
      {"rotator value button height", [](Def& d) { d.Element("rotator") = Def::Group("rotator", Def::Item("image") + Def::Item("selector") + Def::Item("valuebutton", "", "<normal height=\"" + Min + "\"/>")); },
       ControlTypeRotator, 0, nullptr},
      {"tracker value button width", [](Def& d) { d.Element("tracker") = Def::Group("tracker", Def::Item("image") + Def::Item("selector") + Def::Item("valuebutton", "", "<normal width=\"" + Min + "\"/>"), "enablevaluebutton=\"1\""); },
       ControlTypeTracker, 0, nullptr},
      {"knob beside an edit border", [](Def& d) {
         d.base.parts.push_back({"dial", SolidTGA(20, 10, RColor(10, 20, 30)), ""});
         d.Element("knob") = Def::Group("knob", Def::Item("image", "", "<normal><image id=\"dial\"/></normal>") + Def::Item("selector") +
                                                    Def::Item("valuebutton", "", "<normal><image id=\"dial\"/></normal>"));
         d.Element("edit") = CaptionGroup("edit", "<normal/>", "", "captionheight=\"14\"", "borderx=\"" + Max + "\"");
       },
       ControlTypeKnob, 0, nullptr},
};

class RTexturedExtremeNumbers : public ::testing::TestWithParam<Case>
{
};

const RColor Black(0, 0, 0, 255);

// A style read from a definition and a control of one kind and size, over a black bitmap of
// the control's width and the given rows.
struct StyledControl
{
  StyledControl(const TexturedDefinition& d, RControlType kind, int32_t width, int32_t height, int32_t rows)
      : target(width, rows)
  {
    read = ReadTextured(style, d);
    control.SetControlType(kind);
    control.width = width;
    control.height = height;
    target.Fill(Black);
  }
  uint32_t At(int32_t x, int32_t y) const { return target.PixelAt(x, y).GetValue(); }

  RTestTexturedStyle style;
  RStatedTestControl control;
  RBitmap target;
  std::string read;
};

TEST_P(RTexturedExtremeNumbers, DrawAndMeasureWithoutOverflow)
{
  const Case& c = GetParam();
  {
    TexturedDefinition d = Def::Complete();
    c.define(d);
    StyledControl styled(d, c.kind, 60, 40, 40);
    ASSERT_EQ(styled.read, "") << c.name;
    RTestTexturedStyle& style = styled.style;
    RStatedTestControl& control = styled.control;
    control.captionType = RCaptionType(c.captionType);
    RTexturedStyle::SetValueButtonFlag(control);
    RDrawerToRBitmap drawer(&styled.target);
    style.DrawControl(&control, drawer);
    if (c.ask)
      c.ask(style, control);
    int32_t w = -1, h = -1;
    style.GetCaptionSize(&control, w, h);
    EXPECT_EQ(w, 0) << c.name;
    EXPECT_GE(h, 0) << c.name;
    RRectangle inner, client;
    style.GetControlRectangles(&control, inner, client);
  }
}

// A drawer that counts the rectangles it is asked to fill and gives up past a bound.
class RBoundedFillDrawer : public RDrawer
{
public:
  explicit RBoundedFillDrawer(RDrawer& target) : RDrawer(&target, 0, 0) {}
  int32_t FillRectangle(const RRectangle& r, RColor color, RColorOp op) override
  {
    if (++fills > Bound)
      throw std::runtime_error("more fills than the control has rows");
    return RDrawer::FillRectangle(r, color, op);
  }
  static constexpr int64_t Bound = 100000;
  int64_t fills = 0;
};

// A gradient over a rectangle that a described border stretches far beyond the control fills
// only the rows that are shown.
TEST(RTexturedExtremeGradient, FillsOnlyTheShownRows)
{
  for (const std::string& border : {Min, std::string("-1000000")})
  {
    SCOPED_TRACE(border);
    TexturedDefinition d = Def::Complete();
    d.Element("control") =
        CaptionGroup("control", "<normal color=\"204060FF\" Gradient=\"40\" rectanglebordery=\"" + border + "\"/>", "");
    StyledControl styled(d, ControlTypeControl, 60, 40, 40);
    ASSERT_EQ(styled.read, "");
    RDrawerToRBitmap bitmapDrawer(&styled.target);
    RBoundedFillDrawer drawer(bitmapDrawer);
    EXPECT_NO_THROW(styled.style.DrawControl(&styled.control, drawer));
    EXPECT_LE(drawer.fills, 1000);
    // The shown rows carry the gradient's colours.
    EXPECT_NE(styled.At(30, 0), Black.GetValue());
  }
}

// A check box laid out with no height draws its one-pixel-high picture into nothing.
TEST(RTexturedExtremeCheckBox, NoHeightAndAOneRowPictureDrawNothing)
{
  TexturedDefinition d = Def::Complete();
  d.base.parts.push_back({"row", SolidTGA(4, 1, RColor(200, 10, 10)), ""});
  d.Element("checkbox") = "<checkbox>" + Def::Item("image") + Def::Item("on", "", "<normal><image id=\"row\"/></normal>") +
                          Def::Item("off", "", "<normal><image id=\"row\"/></normal>") + Def::Item("grayed") + "</checkbox>";
  StyledControl styled(d, ControlTypeCheckbox, 30, 0, 4);
  ASSERT_EQ(styled.read, "");
  RDrawerToRBitmap drawer(&styled.target);
  styled.style.DrawControl(&styled.control, drawer);
  EXPECT_EQ(styled.At(1, 0), Black.GetValue());
}

INSTANTIATE_TEST_SUITE_P(Numbers, RTexturedExtremeNumbers, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p)))
                               name += *p;
                           return name;
                         });
}  // namespace
