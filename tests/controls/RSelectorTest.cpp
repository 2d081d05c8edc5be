// The selector: choices from a value's steps, chosen by click and keys, bound to an outside
// index, saved and drawn.

#include "ValueControlTestSupport.h"
#include "controls/panel/RSelector.h"
#include "foundation/RStringList.h"
#include "values/RValueList.h"

namespace {

using Driver = RWin32TestDriver;
using TextList = RValueList<RString, const RStringList&, int>;

class RSelectorWindow : public RValueControlWindow
{
protected:
  void SetUp() override
  {
    RValueControlWindow::SetUp();
    for (const char* t : {"Low", "Mid", "High"})
      texts.Add(RString(t));
    selector = new RSelector(window.get(), "selector", new TextList(RBinding<int>(1), texts, 3), true);
    Place(selector, 150, 30);
    selector->SetFocus();
    Pump();
    CountNotifications(selector);
  }
  void ClickAt(int32_t x)
  {
    Driver::AdvanceClock(1000);
    Driver::Click(Driver::Left, ScreenX(selector, x), ScreenY(selector, 15));
    Pump();
  }
  void Press(int32_t vk)
  {
    Driver::KeyDown(vk);
    Driver::KeyUp(vk);
    Pump();
  }

  RStringList texts;
  RSelector* selector = nullptr;
};

TEST_F(RSelectorWindow, ClicksAndKeysChooseAndTheValueFollows)
{
  EXPECT_EQ(selector->GetChoiceCount(), 3);
  EXPECT_EQ(selector->GetSelected(), 1);
  const struct
  {
    const char* name;
    bool click;
    int32_t at;  // x of a click or the key
    int32_t selected;
    int32_t notifications;
  } steps[] = {
      {"ClickTheLast", true, 120, 2, 1},  {"ClickItAgain", true, 149, 2, 1}, {"RightAtTheEnd", false, VK_RIGHT, 2, 1},
      {"LeftTwice", false, VK_LEFT, 1, 2}, {"", false, VK_LEFT, 0, 3},         {"LeftAtTheStart", false, VK_LEFT, 0, 3},
      {"ClickTheMiddle", true, 50, 1, 4},
  };
  for (const auto& s : steps)
  {
    SCOPED_TRACE(s.name);
    if (s.click)
      ClickAt(s.at);
    else
      Press(s.at);
    EXPECT_EQ(selector->GetSelected(), s.selected);
    EXPECT_EQ(selector->GetValue()->GetStepIndex(), s.selected);
    EXPECT_EQ(Notified(), s.notifications);
  }
  RCursor* cursor = nullptr;
  EXPECT_EQ(selector->GetCursorAt(0, 0, cursor), StdCursorLink);
}

TEST_F(RSelectorWindow, ChoicesShareTheLengthWithTheRemainderAtTheEnd)
{
  for (const bool vertical : {false, true})
  {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    selector->vertical = vertical;
    selector->SetSize(vertical ? 30 : 10, vertical ? 10 : 30);
    selector->UpdateRectangles();
    const int32_t lengths[] = {3, 3, 4};
    int32_t at = 0;
    for (int32_t i = 0; i < 3; ++i)
    {
      const RRectangle r = selector->GetChoiceRectangle(i);
      const int32_t start = vertical ? r.y1 : r.x1;
      const int32_t end = vertical ? r.y2 : r.x2;
      EXPECT_EQ(start, at);
      EXPECT_EQ(end - start + 1, lengths[i]);
      // Across the axis every choice spans the control.
      EXPECT_EQ(vertical ? r.x2 : r.y2, 29);
      EXPECT_EQ(vertical ? selector->GetChoiceAt(5, end) : selector->GetChoiceAt(end, 5), i);
      at += lengths[i];
    }
    EXPECT_EQ(selector->GetChoiceRectangle(3).x2, -1);
    EXPECT_EQ(selector->GetChoiceRectangle(-1).x2, -1);
    EXPECT_EQ(vertical ? selector->GetChoiceAt(5, 10) : selector->GetChoiceAt(10, 5), -1);
  }
}

TEST_F(RSelectorWindow, ABoundIndexIsClampedAndSetsTheValue)
{
  int32_t outside = 7;
  selector->SetSelected(RBinding<int32_t>::Bind(&outside), true);
  EXPECT_EQ(outside, 2);
  EXPECT_EQ(selector->GetValue()->GetStepIndex(), 2);
  ClickAt(10);
  EXPECT_EQ(outside, 0);
  // Back to the own index, which kept its value.
  selector->SetSelected(RBinding<int32_t>(), false);
  EXPECT_EQ(selector->GetSelected(), 1);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(Notified(), 2);
}

TEST_F(RSelectorWindow, TheSelectionRoundTripsAndLoadsClamped)
{
  ClickAt(120);
  RXmlItem saved;
  EXPECT_TRUE(selector->StoreState(saved));
  EXPECT_EQ(saved.GetAttribute(RString("selected"), RString()), RString("2"));
  const struct
  {
    const char* selected;
    int32_t expected;
  } loads[] = {{"0", 0}, {"9", 2}, {"-4", 0}, {nullptr, 0}, {"1", 1}};
  for (const auto& l : loads)
  {
    RXmlItem item;
    if (l.selected)
      item.SetAttribute(RString("selected"), RString(l.selected));
    selector->LoadState(item);
    EXPECT_EQ(selector->GetSelected(), l.expected) << (l.selected ? l.selected : "none");
    EXPECT_EQ(selector->GetValue()->GetStepIndex(), l.expected);
  }
  EXPECT_EQ(Notified(), 1);
}

TEST_F(RSelectorWindow, NoValueEmptiesTheChoicesAndKeepsTheIndex)
{
  ClickAt(120);
  selector->SetValue(nullptr);
  EXPECT_EQ(selector->GetChoiceCount(), 0);
  EXPECT_EQ(selector->GetSelected(), 2);
  int32_t w = 0;
  int32_t h = 0;
  selector->GetContentSize(w, h);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 2);
  selector->vertical = true;
  selector->GetContentSize(w, h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 0);
}

TEST_F(RSelectorWindow, TheSelectedChoiceIsFilled)
{
  RFont font;
  font.LoadFromFile(RTestFontFile());
  font.SetSize(-12, -12);
  style->font = &font;
  ClickAt(120);
  Driver::MoveMouse(ScreenX(selector, 10), ScreenY(selector, 15));
  Pump();
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(window->Handle());
  const int32_t y = selector->windowY + 2;
  const uint32_t chosen = image.At(selector->windowX + 140, y);
  const uint32_t hovered = image.At(selector->windowX + 2, y);
  const uint32_t plain = image.At(selector->windowX + 60, y);
  EXPECT_NE(chosen, plain);
  EXPECT_NE(hovered, plain);
  EXPECT_NE(chosen, hovered);
  SaveWindowPicture(window->Handle(), "selector.png");
  style->font = nullptr;
}

TEST_F(RSelectorWindow, TheGradientLookShadesTheSelectedChoiceAcrossItsHeight)
{
  selector->gradientSelection = true;
  ClickAt(120);
  const RWin32TestDriver::Image image = RWin32TestDriver::ReadWindow(window->Handle());
  const int32_t x = selector->windowX + 104;
  const uint32_t edge = image.At(x, selector->windowY);
  const uint32_t middle = image.At(x, selector->windowY + 15);
  EXPECT_NE(edge, middle);
  // The other choices are not shaded.
  EXPECT_EQ(image.At(selector->windowX + 4, selector->windowY), image.At(selector->windowX + 4, selector->windowY + 15));
}

}  // namespace
