// The content control: measuring, replacing and painting its content under its locks.

#include <atomic>
#include <thread>

#include "RWindowTestSupport.h"
#include "foundation/RException.h"
#include "graphics/font/RFont.h"
#include "windowing/control/RControlContent.h"

namespace {

class FontFile : public RFontDescriptor
{
public:
  // The tests need this font at this path. It is monospaced, so the longest word is also the
  // widest.
  FontFile() { SetPath(RString::FromText("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")); }
};

class RCountingContent : public RControlContent
{
public:
  RCountingContent(RControl* parent, const RSharedContentData& shown) : RControlContent(parent, "content", shown)
  {
    // The painting test counts each pixel that differs from the window's colour as text, so the
    // control must not fill an area of its own.
    controlType = ControlTypeNobackground;
  }
  void OnContentChanged(RSharedContentData* member) override
  {
    ++changes;
    // The handler must be given the control's own member, not the temporary handed to SetContent.
    EXPECT_EQ(member, GetContentMember());
  }
  int32_t changes = 0;
};

class RContentControls : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    font.LoadFromFile(FontFile());
    font.SetSize(-16, -16);
    // The style keeps only a pointer. The font is a member of the fixture, so it outlives the
    // window, which TearDown destroys first.
    style->font = &font;
    window = std::make_unique<RTestWindow>(100, 100, 300, 200);
  }
  void TearDown() override
  {
    window.reset();
    RWindowSystemTest::TearDown();
  }
  RCountingContent* Make(const char* text)
  {
    // The window is the parent, and the tests do not delete the control themselves.
    auto* control = new RCountingContent(window.get(), RSharedContentData(RString::FromText(text), 0));
    control->SetPosition(10, 10);
    control->SetSize(200, 60);
    return control;
  }
  // The width of the text in the test font, unwrapped.
  int32_t TextWidth(const char* text)
  {
    // Measured from a fresh content object rather than through a control, so the result is
    // independent of the control code under test.
    RSharedContentData measured(RString::FromText(text), 0);
    RDrawerUsingStyle<RDrawerToRBitmap, RControl, RStyle> drawer(window.get(), style);
    int32_t w = 0;
    int32_t h = 0;
    measured.GetSize(drawer, w, h);
    return w;
  }

  RFont font;
  std::unique_ptr<RTestWindow> window;
};

TEST_F(RContentControls, PlasticContentMeasuresItsWidestWordAtItsNaturalHeight)
{
  RCountingContent* control = Make("wide words");
  int32_t w = 0;
  int32_t h = 0;
  control->GetContentSize(w, h);
  EXPECT_EQ(w, TextWidth("wide words"));
  EXPECT_EQ(h, font.GetLineHeight());

  control->plastic = true;
  control->GetContentSize(w, h);
  // A plastic control reports the least width that breaks no word: "words" with five characters
  // beats "wide" with four. The height stays that of one line, although text this narrow would
  // wrap.
  EXPECT_EQ(w, TextWidth("words"));
  EXPECT_EQ(h, font.GetLineHeight());
}

TEST_F(RContentControls, PlasticSizeTradesWidthForHeight)
{
  RCountingContent* control = Make("one two three four");
  const int32_t line = font.GetLineHeight();
  // The flag selects what is computed: false takes a width and returns a height, true takes a
  // height and returns a width.
  EXPECT_EQ(control->ComputePlasticSize(false, TextWidth("one two three four")), line);
  // At the width of "three" no two words fit side by side ("one two" needs seven characters, five
  // are there), so the text takes at least three lines.
  EXPECT_GE(control->ComputePlasticSize(false, TextWidth("three")), 3 * line);
  const int32_t narrow = control->ComputePlasticSize(true, 2 * line);
  EXPECT_LT(narrow, TextWidth("one two three four"));
  // Feeding the computed width back must give a height within the two lines it was computed for.
  EXPECT_LE(control->ComputePlasticSize(false, narrow), 2 * line);
}

TEST_F(RContentControls, APlainControlCannotComputeAPlasticSize)
{
  // This control lives on the stack and is gone before TearDown destroys its parent window.
  RControl plain(window.get(), "plain");
  try
  {
    plain.ComputePlasticSize(true, 20);
    FAIL() << "no exception";
  }
  catch (const RException& e)
  {
    EXPECT_EQ(e.GetCode(), 1);
    EXPECT_EQ(e.GetMessage(), RString("Service \"compute plastic control size\" is not implemented."));
  }
}

TEST_F(RContentControls, ReplacingContentNotifiesOnceAndKeepsEarlierHandles)
{
  RCountingContent* control = Make("before");
  window->ShowWindow();
  Pump();
  // Taken before the replacement: a handle must go on showing the old text, so SetContent may not
  // write into content that others share.
  const RSharedContentData earlier = control->GetContent();
  control->SetContent(RSharedContentData(RString("after"), 0));
  EXPECT_EQ(control->changes, 1);
  EXPECT_EQ(earlier.GetText(), RString("before"));
  EXPECT_EQ(control->GetContent().GetText(), RString("after"));
  RECT dirty{};
  // The Pump above has painted the window, so an update area found here comes from SetContent
  // alone. The next Pump must clear it.
  ASSERT_TRUE(GetUpdateRect(window->Handle(), &dirty, FALSE));
  Pump();
  EXPECT_FALSE(GetUpdateRect(window->Handle(), &dirty, FALSE));
}

TEST_F(RContentControls, TheTextIsPaintedInsideTheControl)
{
  RCountingContent* control = Make("Hello");
  window->ShowWindow();
  Pump();
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(window->Handle());
  const uint32_t background = Bgra(RTestStyle::ColorFor(ControlTypeWindow, 0));
  int32_t textPixels = 0;
  int32_t outside = 0;
  const int32_t left = control->windowX;
  const int32_t top = control->windowY;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
    {
      // The top byte is forced to opaque so that only the colour counts. The caption rows are
      // skipped because they hold pixels of their own.
      if ((image.At(x, y) | 0xFF000000u) == background || y < RTestStyle::CaptionHeight)
        continue;
      const bool inside = x >= left && x < left + 200 && y >= top && y < top + 60;
      (inside ? textPixels : outside) += 1;
    }
  EXPECT_GT(textPixels, 20);
  EXPECT_EQ(outside, 0);
  SaveWindowPicture(window->Handle(), "content-control.png");
}

// Content replaced from a worker while the GUI thread measures and paints: one lock order.
TEST_F(RContentControls, ContentChangesFromAnotherThreadKeepTheLockOrder)
{
  // The counter in the control is a plain integer that the worker raises; it is read only after
  // join, which makes its last value visible here.
  RCountingContent* control = Make("0");
  window->ShowWindow();
  Pump();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (int32_t i = 0; i < 200; ++i)
      control->SetContent(RSharedContentData(RString::FromInteger(i), 0));
    done = true;
  });
  while (!done)
  {
    // Measuring and painting run against SetContent until the worker is finished. If the two
    // threads took the locks in opposite orders, this loop could hang instead of failing.
    int32_t w = 0;
    int32_t h = 0;
    control->GetContentSize(w, h);
    control->RepaintNow();
  }
  worker.join();
  // The loop ends at 199, and 200 replacements must give 200 notifications, with none merged or
  // lost.
  EXPECT_EQ(control->GetContent().GetText(), RString("199"));
  EXPECT_EQ(control->changes, 200);
}

}  // namespace
