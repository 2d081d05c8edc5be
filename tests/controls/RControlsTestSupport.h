#pragma once
// A test window with a font for the standard controls, input at control positions and
// a recorder of the events the controls post.

#include <cstring>
#include <vector>

#include "controls/ControlTestSupport.h"
#include "graphics/font/RFont.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"

// Counts what reaches its handlers.
struct REventRecorder : REventTarget
{
  int32_t OnClick(ROnClickParams* params)
  {
    clicks.push_back(params->sender);
    return 0;
  }
  int32_t OnNotify(ROnNotifyParams* params)
  {
    notifies.push_back(params->sender);
    return 0;
  }
  std::vector<RControl*> clicks;
  std::vector<REventTarget*> notifies;
};

class RControlsTest : public RControlWindowTest
{
  struct FontFile : RFontDescriptor
  {
    FontFile() { SetPath(RString::FromText("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")); }
  };

protected:
  using Driver = RWin32TestDriver;

  void SetUp() override
  {
    RControlWindowTest::SetUp();
    font.LoadFromFile(FontFile());
    font.SetSize(-13, -13);
    style->font = &font;
    MakeWindow(400, 300);
  }
  // Places the control in the window's client area (below the caption).
  template <class C>
  C* Place(C* control, int32_t x, int32_t y, int32_t w, int32_t h)
  {
    control->SetPosition(x, y);
    control->SetSize(w, h);
    return control;
  }
  // Screen position of a point of the control.
  static int32_t ScreenX(RControl* control, int32_t x) { return WindowX + control->windowX + x; }
  static int32_t ScreenY(RControl* control, int32_t y) { return WindowY + control->windowY + y; }
  void Press(RControl* control, int32_t x = 5, int32_t y = 5)
  {
    Driver::PressButton(Driver::Left, ScreenX(control, x), ScreenY(control, y));
    Pump();
  }
  void Release(RControl* control, int32_t x = 5, int32_t y = 5)
  {
    Driver::ReleaseButton(Driver::Left, ScreenX(control, x), ScreenY(control, y));
    Pump();
  }
  void ClickAt(RControl* control, int32_t x = 5, int32_t y = 5)
  {
    Press(control, x, y);
    Release(control, x, y);
  }
  void Key(int32_t vk, bool down)
  {
    down ? Driver::KeyDown(vk) : Driver::KeyUp(vk);
    Pump();
  }
  // An element from its text.
  static void Parse(RXmlItem& item, const char* text)
  {
    RMemoryStream stream;
    stream.Write(text, int32_t(std::strlen(text)));
    stream.Seek(0, 0);
    ASSERT_TRUE(item.LoadFromStream(stream)) << text;
  }
  uint32_t Pixel(RControl* control, int32_t x, int32_t y)
  {
    return Driver::ReadWindowPixel(window->Handle(), control->windowX + x, control->windowY + y) | 0xFF000000u;
  }

  RFont font;
  REventRecorder recorder;
};
