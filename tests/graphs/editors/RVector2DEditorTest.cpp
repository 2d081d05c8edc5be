// The vector editor: clicks and drags point the vector, XML and saved state, the drawing.

#include <cmath>

#include "controls/RControlsTestSupport.h"
#include "graphs/editors/RVector2DEditor.h"
#include "io/RXmlItem.h"

namespace {

class RVector2DEditors : public RControlsTest
{
protected:
  RVector2DEditor* MakeEditor(RVector2D* bound = nullptr)
  {
    auto* editor = Place(new RVector2DEditor(window.get(), "direction",
                                             bound ? RBinding<RVector2D>::Bind(bound) : RBinding<RVector2D>()),
                         20, 20, 101, 101);
    editor->OnNotify.AddHandler(&recorder, &REventRecorder::OnNotify);
    return editor;
  }
  static constexpr int32_t Centre = 50;
};

TEST_F(RVector2DEditors, ClicksAndDragsPointFromTheCentre)
{
  struct Case
  {
    bool yUp;
    int32_t x, y;
    RVector2D expected;
  };
  const Case cases[] = {
      {false, Centre + 30, Centre, {1, 0}},
      {false, Centre, Centre + 40, {0, 1}},
      {true, Centre, Centre + 40, {0, -1}},
      {false, Centre - 30, Centre - 40, {-0.6, -0.8}},
      {true, Centre + 30, Centre - 40, {0.6, 0.8}},
      // The centre itself leaves (0, 0) and still notifies.
      {false, Centre, Centre, {0, 0}},
  };
  RVector2D outside{1, 0};
  auto* editor = MakeEditor(&outside);
  Show();
  for (const Case& c : cases)
  {
    editor->SetYUp(c.yUp);
    recorder.notifies.clear();
    ClickAt(editor, c.x, c.y);
    EXPECT_NEAR(outside.x, c.expected.x, 1e-12) << c.x << "," << c.y;
    EXPECT_NEAR(outside.y, c.expected.y, 1e-12) << c.x << "," << c.y;
    EXPECT_EQ(recorder.notifies.size(), 1u);
  }
  // A drag follows the pointer, also outside the circle; a move without the button does not.
  editor->SetYUp(false);
  Press(editor, Centre + 10, Centre);
  Driver::MoveMouse(ScreenX(editor, Centre), ScreenY(editor, Centre + 150));
  Pump();
  EXPECT_NEAR(outside.y, 1.0, 1e-12);
  Release(editor, Centre, Centre + 150);
  Driver::MoveMouse(ScreenX(editor, Centre + 20), ScreenY(editor, Centre));
  Pump();
  EXPECT_NEAR(outside.y, 1.0, 1e-12);
}

TEST_F(RVector2DEditors, ValuesFromXmlAndStateAreNormalised)
{
  struct Case
  {
    const char* value;
    RVector2D expected;
  };
  const Case cases[] = {{"3,4", {0.6, 0.8}}, {"3;4", {0.6, 0.8}}, {"-1,0", {-1, 0}}, {" 0 ; -2 ", {0, -1}},
                        // Not two numbers: the vector stays.
                        {"north", {0, -1}}, {"1,2,3", {0, -1}},
                        // Huge components still give the direction.
                        {"1e308,1e308", {std::sqrt(0.5), std::sqrt(0.5)}}, {"-1e308;1e-308", {-1, 0}},
                        // Numbers that are not finite keep the vector.
                        {"1e999,1", {-1, 0}}, {"-1e999,0", {-1, 0}}};
  auto* editor = MakeEditor();
  for (const Case& c : cases)
  {
    RXmlItem item;
    item.SetAttribute(RString("value"), RString::FromText(c.value));
    editor->LoadFromXml(item);
    EXPECT_NEAR(editor->GetVector().x, c.expected.x, 1e-12) << c.value;
    EXPECT_NEAR(editor->GetVector().y, c.expected.y, 1e-12) << c.value;
  }
  // Saved state round-trips; an item without "x" and "y" keeps the vector.
  editor->SetVector(RBinding<RVector2D>(RVector2D{1, 1}));
  RXmlItem state;
  EXPECT_TRUE(editor->StoreState(state));
  editor->SetVector(RBinding<RVector2D>(RVector2D{-1, 0}));
  editor->LoadState(state);
  EXPECT_NEAR(editor->GetVector().x, std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(editor->GetVector().y, std::sqrt(0.5), 1e-9);
  for (const auto& [x, y] : {std::pair{"nan", "0"}, std::pair{"1", "inf"}, std::pair{"-inf", "nan"}})
  {
    RXmlItem hostile;
    hostile.SetAttribute(RString("x"), RString(x));
    hostile.SetAttribute(RString("y"), RString(y));
    editor->LoadState(hostile);
    EXPECT_NEAR(editor->GetVector().x, std::sqrt(0.5), 1e-9) << x << " " << y;
    EXPECT_NEAR(editor->GetVector().y, std::sqrt(0.5), 1e-9) << x << " " << y;
  }
  RXmlItem empty;
  editor->LoadState(empty);
  EXPECT_NEAR(editor->GetVector().x, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(std::hypot(editor->GetVector().x, editor->GetVector().y), 1.0, 1e-12);
  // A bound vector is written by value and released by an empty binding.
  RVector2D outside{0, 5};
  editor->SetVector(RBinding<RVector2D>::Bind(&outside));
  editor->SetVector(RBinding<RVector2D>(RVector2D{0, 3}));
  EXPECT_EQ(outside.y, 1.0);
  editor->SetVector(RBinding<RVector2D>());
  EXPECT_NEAR(editor->GetVector().x, std::sqrt(0.5), 1e-6);
  EXPECT_TRUE(recorder.notifies.empty());
  RXmlItem help;
  editor->StoreHelpInfo(help);
  EXPECT_EQ(help.GetAttribute(RString("controlname"), RString()), RString("Vector editor"));
  ASSERT_NE(help.FindSubItem(RString("controlitem")), nullptr);
}

TEST_F(RVector2DEditors, DrawsTheCircleAndTheDirection)
{
  auto* editor = MakeEditor();
  editor->SetVector(RBinding<RVector2D>(RVector2D{1, 0}));
  Show();
  const uint32_t background = Pixel(editor, 10, 90);
  // White blended at full alpha.
  const uint32_t line = Bgra(RColor(254, 254, 254));
  // The line runs right from the centre to the rim; the rim is faint, the line full.
  EXPECT_EQ(Pixel(editor, Centre + 25, Centre), line);
  EXPECT_EQ(Pixel(editor, Centre, Centre + 25), background);
  EXPECT_NE(Pixel(editor, Centre, Centre + 50), background);
  ClickAt(editor, Centre, Centre + 40);
  EXPECT_EQ(Pixel(editor, Centre, Centre + 25), line);
  EXPECT_EQ(Pixel(editor, Centre + 25, Centre), Pixel(editor, 10, 90));
  SaveWindowPicture(window->Handle(), "graphs-vector2d.png");
}

}  // namespace
