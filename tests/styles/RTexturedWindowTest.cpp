// The textured style in a window on the window server: controls painted through the control
// tree in the draw state that focus and enabling give them.

#include "tests/styles/TexturedTestSupport.h"
#include "tests/windowing/RWindowTestSupport.h"

namespace
{
using Def = TexturedDefinition;
using Driver = RWin32TestDriver;

const RColor White(255, 255, 255), Grey(128, 128, 128), Purple(150, 40, 160), Green(30, 160, 60);

// Grey normal, purple focused, disabled at alpha 100.
std::string Stated(const std::string& name)
{
  return "<" + name + " Disabledalpha=\"100\"><normal><image id=\"grey\"/></normal><focused><image "
         "id=\"purple\"/></focused></" + name + ">";
}
std::string Plain(const std::string& name, const std::string& image)
{
  return "<" + name + "><normal><image id=\"" + image + "\"/></normal></" + name + ">";
}

class RotaryStyle : public RTestTexturedStyle
{
protected:
  double GetRotaryValue(RControl*) override { return 0.5; }
};

// A window at (100, 100), 220 x 140, on a white body, with a check box 60 x 16 and a
// rotator 50 x 50 at 0.5.
class RTexturedWindow : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    TexturedDefinition d = Def::Complete();
    d.base.rootAttributes += " checkboxiconsize=\"15\"";
    for (const auto& [id, color] :
         {std::pair{"grey", Grey}, std::pair{"purple", Purple}, std::pair{"green", Green}, std::pair{"white", White}})
      d.base.parts.push_back({id, SolidTGA(9, 9, color), ""});
    d.Element("window") = "<window>" + Plain("image", "white") + Def::Item("smallcaption", "captionheight=\"10\"") +
                          Def::Item("normalcaption", "captionheight=\"14\"") +
                          Def::Item("largecaption", "captionheight=\"20\"") + "</window>";
    d.Element("checkbox") = "<checkbox>" + Stated("image") + Plain("on", "green") + Plain("off", "white") +
                            Plain("grayed", "white") + "</checkbox>";
    d.Element("rotator") = "<rotator>" + Stated("image") + Plain("selector", "green") + "</rotator>";
    LoadBytes(style, d.Build());
    style.Init(windows);
    window = std::make_unique<RTestWindow>(100, 100, 220, 140);
    window->SetStyle(&style);
    checkBox = Add(ControlTypeCheckbox, 10, 10, 60, 16);
    rotator = Add(ControlTypeRotator, 100, 10, 50, 50);
    window->ShowWindow();
    Pump();
  }
  void TearDown() override
  {
    window.reset();
    RWindowSystemTest::TearDown();
  }
  RControl* Add(RControlType kind, int32_t px, int32_t py, int32_t w, int32_t h)
  {
    RControl* c = new RControl(window.get(), RString("c"));
    c->SetControlType(kind);
    c->x = px;
    c->y = py;
    c->width = w;
    c->height = h;
    c->hotTracking = true;
    return c;
  }
  RColor Pixel(RControl* c, int32_t x, int32_t y)
  {
    const uint32_t p = Driver::ReadWindowPixel(window->Handle(), c->windowX + x, c->windowY + y);
    return RColor(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
  }
  static bool Near(RColor a, RColor b)
  {
    return std::abs(a.red - b.red) <= 6 && std::abs(a.green - b.green) <= 6 && std::abs(a.blue - b.blue) <= 6;
  }
  static RColor Disabled(RColor c)
  {
    const auto mix = [](int32_t t) { return uint8_t((t * 101 + 255 * 155) >> 8); };
    return RColor(mix(c.red), mix(c.green), mix(c.blue));
  }

  RotaryStyle style;
  std::unique_ptr<RTestWindow> window;
  RControl* checkBox = nullptr;
  RControl* rotator = nullptr;
};

TEST_F(RTexturedWindow, ControlsShowTheirFocusAndEnabledStates)
{
  // The box right of its picture, and the rotator's dial below its pointer.
  const auto look = [&](const char* when, RColor box, RColor dial) {
    EXPECT_TRUE(Near(Pixel(checkBox, 40, 8), box)) << when;
    EXPECT_TRUE(Near(Pixel(checkBox, 7, 7), White)) << when;
    EXPECT_TRUE(Near(Pixel(rotator, 25, 40), dial)) << when;
  };
  // The first control of the tab ring took the focus when the window was shown.
  look("shown", Purple, Grey);
  EXPECT_TRUE(Near(Pixel(rotator, 25, 12), Green)) << "the pointer stands above the centre at 0.5";
  SaveWindowPicture(window->Handle(), "textured-window-shown.png");

  rotator->SetFocus();
  Pump();
  look("rotator focused", Grey, Purple);

  checkBox->SetEnabled(false);
  rotator->SetEnabled(false);
  Pump();
  look("disabled", Disabled(Grey), Disabled(Grey));
  SaveWindowPicture(window->Handle(), "textured-window-disabled.png");
}
}  // namespace
