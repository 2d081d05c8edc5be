// Scroll bars, a scroller and a caption row in the generated textured styles, driven through the
// window server: the style's own arrow size decides the arrows, and a picture is written.

#include <memory>
#include <string>

#include "controls/ControlTestSupport.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "controls/scroll/RContainer.h"
#include "controls/scroll/RScrollBar.h"
#include "controls/scroll/RScroller.h"
#include "styles/GeneratedStylesSupport.h"
#include "windowing/control/RCaptionButton.h"
#include "windowing/control/RPanel.h"

namespace {

using Driver = RWin32TestDriver;

// The generated style; the scroll bars give their thumbs themselves.
class RScrollLooksStyle : public GeneratedStyles::ValuedStyle
{
protected:
  void UpdateScrollBarThumb(RControl* control, int32_t arrowSize, int32_t locatorHeight, int32_t& first,
                            int32_t& last) override
  {
    RTexturedStyle::UpdateScrollBarThumb(control, arrowSize, locatorHeight, first, last);
  }
};

class RTexturedScrollBars : public RControlWindowTest
{
protected:
  void SetUp() override
  {
    RControlWindowTest::SetUp();
    RCaptionButtonRow::Install();
  }
  void TearDown() override
  {
    RControlWindowTest::TearDown();
    RTexturedStyle::SetCaptionRow(nullptr);
  }
};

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

}  // namespace
