#pragma once
// The graphs suites: the controls' test window with a real font in the test style, so that
// labels and hint texts have sizes.

#include "controls/ControlTestSupport.h"
#include "graphics/font/RFont.h"

class RGraphWindowTest : public RControlWindowTest
{
protected:
  struct FontFile : RFontDescriptor
  {
    FontFile() { SetPath(RString::FromText("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")); }
  };
  void SetUp() override
  {
    RControlWindowTest::SetUp();
    font.LoadFromFile(FontFile());
    font.SetSize(-11, -11);
    style->font = &font;
  }
  void TearDown() override
  {
    RControlWindowTest::TearDown();
  }
  RFont font;
};
