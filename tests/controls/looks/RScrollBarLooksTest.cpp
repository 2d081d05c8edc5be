// Scroll bars, a scroller and a caption row in the generated textured styles, driven through the
// window server: the style's own arrow size decides the arrows, and a picture is written.

#include <cmath>
#include <memory>
#include <string>

#include "controls/CaptionedWindowTest.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "controls/scroll/RContainer.h"
#include "controls/scroll/RScrollBar.h"
#include "controls/scroll/RScroller.h"
#include "styles/GeneratedStylesSupport.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RPanel.h"

namespace {

using Driver = RWin32TestDriver;

// The generated style; real scroll bars give their thumbs themselves.
using RScrollLooksStyle = GeneratedStyles::ValuedStyle;

using RTexturedScrollBars = RCaptionedWindowTest;

TEST_F(RTexturedScrollBars, ArrowsAreTheStylesAndThePictureShowsEveryState)
{
  for (const char* name : {GeneratedStyles::Default, GeneratedStyles::Silver})
  {
    RScrollLooksStyle looks;
    ASSERT_EQ(GeneratedStyles::Load(looks, name), "") << name;
    looks.Init(windows);
    const int32_t arrow = looks.horizontalScrollBar.arrowSize;
    ASSERT_GT(arrow, 2) << name;
    MakeWindow(360, 280);
    window->SetStyle(&looks);
    window->SetHelp("Scroll bars");
    window->SetCaption("Scroll bars", CaptionNormal);
    uint8_t bypass = 1;
    window->AddCaptionButton(new RCaptionButton(RString("Bypass"), RSharedContentData(RString("Bypass"), 0), true,
                                                RBinding<uint8_t>::Bind(&bypass)));
    struct Bar
    {
      int32_t orientation, x, y, w, h, position, page;
    };
    // Start, middle, end, and a disabled bar whose page holds the range.
    const Bar bars[] = {{1, 10, 10, 200, 16, 0, 10},   {1, 10, 34, 200, 16, 45, 10}, {1, 10, 58, 200, 16, 90, 10},
                        {1, 10, 82, 200, 16, 0, 200},  {2, 220, 10, 16, 150, 30, 30}, {2, 244, 10, 16, 150, 0, 1}};
    std::vector<RScrollBar*> made;
    for (const Bar& b : bars)
    {
      auto* bar = new RScrollBar(window.get(), "", b.orientation, 0, 99, 0, 10, 1);
      bar->SetPosition(b.x, b.y);
      bar->SetSize(b.w, b.h);
      bar->SetRange(0, 99, b.position, b.page, false);
      made.push_back(bar);
    }
    auto* scroller = new RScroller(window.get(), "scroller", 3, ControlTypePanel);
    scroller->SetPosition(10, 110);
    scroller->SetSize(200, 130);
    auto* inside = new RPanel(scroller->GetContainer(), "inside", true);
    inside->SetPosition(0, 0);
    inside->SetSize(400, 300);
    inside->SetCaption("Content", CaptionSmall);
    Show();
    scroller->Invalidate();
    Pump();

    // A press just inside the style's arrow steps back; one just past it pages.
    RScrollBar* middle = made[1];
    struct Case
    {
      int32_t p;
      int32_t position;
    };
    const Case cases[] = {{arrow - 1, 43}, {arrow + 1, 25}};
    Driver::SetVirtualClock(0);
    for (const Case& c : cases)
    {
      middle->SetPosition(45, false);
      Pump();
      POINT at{middle->windowX + c.p, middle->windowY + 8};
      ClientToScreen(window->Handle(), &at);
      Driver::AdvanceClock(1000);
      Driver::Click(Driver::Left, at.x, at.y);
      Pump();
      EXPECT_EQ(middle->position, c.position) << name << " " << c.p;
    }
    middle->SetPosition(45, false);
    // The thumb lies where the bar's numbers put it, and the scroller's bars span its content.
    Pump();
    EXPECT_LT(made[0]->thumbFirst, made[1]->thumbFirst);
    EXPECT_LT(made[1]->thumbLast, made[2]->thumbLast);
    EXPECT_EQ(made[2]->thumbLast, 200 - arrow);
    EXPECT_EQ(scroller->GetHorizontalBar()->maximum, 400);
    Driver::UseRealClock();
    SaveWindowPicture(window->Handle(), (std::string("controls-scroll-") + name + ".png").c_str());
    window.reset();
  }
}

// The ink of the glyph that the track shows in its first arrowLength pixels: how far each
// pixel away from the bar's edges stands from the track's own colour, added up. It grows with
// the square of the glyph's size.
double ArrowInk(const RWin32TestDriver::Image& shown, const RScrollBar& bar, bool horizontal, int32_t arrowLength)
{
  const auto at = [&](int32_t along, int32_t across) {
    const int32_t x = bar.windowX + (horizontal ? along : across), y = bar.windowY + (horizontal ? across : along);
    const uint32_t p = shown.pixels[size_t(y) * shown.width + x];
    return 0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF);
  };
  const int32_t thickness = horizontal ? bar.height : bar.width;
  const double track = at(arrowLength / 2, thickness / 2 - thickness / 3);
  double ink = 0;
  for (int32_t along = 0; along < arrowLength; ++along)
    for (int32_t across = thickness / 4; across < thickness - thickness / 4; ++across)
      ink += std::max(std::abs(at(along, across) - track) - 10.0, 0.0) / 255.0;
  return ink;
}

TEST_F(RTexturedScrollBars, ArrowsGrowWithTheStylesScale)
{
  for (const char* name : {GeneratedStyles::Default, GeneratedStyles::Silver})
    for (const bool horizontal : {false, true})
    {
      double ink[2] = {};
      int32_t arrowSizes[2] = {};
      const double scales[2] = {1.0, 1.5};
      for (int32_t i = 0; i < 2; ++i)
      {
        RScrollLooksStyle looks;
        ASSERT_EQ(GeneratedStyles::Load(looks, name, {}, scales[i]), "") << name;
        looks.Init(windows);
        MakeWindow(400, 400);
        window->SetStyle(&looks);
        auto* bar = new RScrollBar(window.get(), "", horizontal ? 1 : 2, 0, 99, 0, 10, 1);
        // The bar's own default size across, as the style gives it.
        const int32_t thickness = horizontal ? bar->height : bar->width;
        bar->SetPosition(10, 10);
        bar->SetSize(horizontal ? 300 : thickness, horizontal ? thickness : 300);
        bar->SetRange(0, 99, 45, 10, false);
        Show();
        const RTexturedStyle::ScrollBarItem& group = horizontal ? looks.horizontalScrollBar : looks.verticalScrollBar;
        arrowSizes[i] = group.arrowSize;
        ink[i] = ArrowInk(Driver::ReadWindow(window->Handle()), *bar, horizontal, group.arrowSize);
        window.reset();
      }
      ASSERT_GT(ink[0], 2.0) << name << " " << horizontal;
      // The glyph is half as large again, across and along.
      EXPECT_NEAR(std::sqrt(ink[1] / ink[0]), 1.5, 0.15) << name << " " << horizontal << ": " << ink[0] << " and "
                                                         << ink[1];
      EXPECT_EQ(arrowSizes[1], arrowSizes[0] * 3 / 2) << name;
    }
}

// The caption bar is as tall as the caption at every scale, and its buttons stand inside it,
// off the window's frame.
TEST_F(RTexturedScrollBars, CaptionButtonsStandInsideTheirBarAtEveryScale)
{
  for (const char* name : {GeneratedStyles::Default, GeneratedStyles::Silver})
    for (const double scale : {1.0, 1.5})
    {
      RScrollLooksStyle looks;
      ASSERT_EQ(GeneratedStyles::Load(looks, name, {}, scale), "") << name;
      looks.Init(windows);
      MakeWindow(420, 200);
      window->SetStyle(&looks);
      window->SetHelp("Caption");
      window->SetCaption("Caption", CaptionNormal);
      window->SetCaptionFlags(0x01 | 0x08);
      uint8_t bypass = 1;
      window->AddCaptionButton(new RCaptionButton(RString("Bypass"), RSharedContentData(RString("Bypass"), 0), true,
                                                  RBinding<uint8_t>::Bind(&bypass)));
      Show();
      const std::string where = std::string(name) + " " + std::to_string(scale);
      const int32_t bar = looks.GetCaptionHeight(ControlTypeWindow, CaptionNormal, false);
      RControl* row = nullptr;
      for (int32_t i = 0; i < window->GetChildCount(); ++i)
        if (window->GetChild(i)->GetName() == RString("CaptionPanel"))
          row = window->GetChild(i);
      ASSERT_NE(row, nullptr) << where;
      int32_t buttons = 0;
      for (int32_t i = 0; i < row->GetChildCount(); ++i)
      {
        RControl* button = row->GetChild(i);
        if (!button->visible)
          continue;
        ++buttons;
        EXPECT_GE(button->windowY, 0) << where;
        EXPECT_LE(button->windowY + button->height, bar) << where;
        EXPECT_LE(button->windowX + button->width, window->width - 2) << where;
      }
      EXPECT_EQ(buttons, 3) << where;
      // The bar's picture reaches the caption's last row: the row above the body differs from
      // the body below it.
      const int32_t x = 20;
      EXPECT_NE(Pixel(x, bar - 2) & 0xFFFFFFu, Pixel(x, bar + 6) & 0xFFFFFFu) << where;
      if (scale != 1.0)
        SaveWindowPicture(window->Handle(), (std::string("controls-caption-") + name + "-150.png").c_str());
      window.reset();
    }
}

}  // namespace
