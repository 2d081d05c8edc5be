// The shape menu of the signal generator editor: its entries and pictures, choosing a shape
// with the mouse, and the two preset entries.

#include <cstdlib>

#include "controls/menu/RMenu.h"
#include "controls/value/RControlValue.h"
#include "foundation/RUnitTexts.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphs/signalgen/RSignalGeneratorViewer.h"
#include "graphs/signalgen/SignalGeneratorTestSupport.h"
#include "styles/GeneratedStylesSupport.h"

namespace
{
class RSignalShapeMenus : public RSignalGeneratorTest
{
protected:
  void TearDown() override
  {
    RSignalGeneratorEditor::hooks = RSignalGeneratorEditorHooks();
    RSignalGeneratorTest::TearDown();
  }
  RMenu* OpenMenu()
  {
    ClickOn(editor->GetViewer(), 0.5, 0.5, Driver::Right);
    RMenu* menu = editor->GetShapeMenu();
    EXPECT_NE(menu, nullptr);
    if (menu)
    {
      EXPECT_TRUE(menu->IsWindowVisible());
    }
    return menu;
  }
  void Choose(RMenu* menu, int32_t index)
  {
    const RRectangle r = menu->GetItemRect(index);
    ASSERT_LE(r.x1, r.x2) << index;
    RECT w{};
    GetWindowRect(HandleOf(menu), &w);
    Driver::AdvanceClock(600);
    Driver::Click(Driver::Left, w.left + (r.x1 + r.x2) / 2, w.top + (r.y1 + r.y2) / 2);
    Pump();
  }
  static inline int32_t presetWindows = 0;
  static inline int32_t randomPresets = 0;
};

TEST_F(RSignalShapeMenus, HoldsTheShapesWithPicturesThenThePresetEntries)
{
  Open();
  RMenu* menu = OpenMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetItemCount(), 20);
  for (int32_t k = 0; k < 16; ++k)
  {
    RMenuItem* item = menu->GetItem(k);
    EXPECT_EQ(item->identifier, k);
    EXPECT_EQ(item->content->text, SignalGeneratorShapeName(k)) << k;
    EXPECT_EQ(item->content->iconValue, reinterpret_cast<uintptr_t>(editor->GetShapePicture(k))) << k;
  }
  for (int32_t k = 16; k < 18; ++k)
    EXPECT_FALSE(menu->GetItem(k)->state & RListBoxItemBase::Enabled) << k;
  EXPECT_EQ(menu->GetItem(18)->identifier, 100);
  EXPECT_EQ(menu->GetItem(19)->identifier, 101);
  EXPECT_GE(menu->GetColumnCount(), 2);
  SaveWindowPicture(HandleOf(menu), "graphs-signalgen-shapemenu.png");
}

TEST_F(RSignalShapeMenus, PicturesTakeTheLineColourOfTheStyleTheMenuShowsIn)
{
  for (const char* name : {GeneratedStyles::Silver, GeneratedStyles::Default})
  {
    GeneratedStyles::ValuedStyle looks;
    ASSERT_EQ(GeneratedStyles::Load(looks, name), "") << name;
    looks.Init(windows);
    window->SetStyle(&looks);
    Open();
    RMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetStyle(), &looks) << name;
    // The first shape rests on zero between its peaks: its middle row is mostly line.
    const RColor shape = looks.GetStdColor(1, editor, 0);
    const RBitmap* picture = editor->GetShapePicture(0);
    ASSERT_NE(picture, nullptr);
    int32_t line = 0;
    for (int32_t x = 0; x < picture->GetWidth(); ++x)
    {
      const RColor c = picture->GetColorAt(x, 12);
      line += c.alpha > 128 && std::abs(c.red - shape.red) < 24 && std::abs(c.green - shape.green) < 24 &&
              std::abs(c.blue - shape.blue) < 24;
    }
    EXPECT_GT(line, picture->GetWidth() / 3) << name;
    window->SetClientControl(nullptr);
    delete editor;
    editor = nullptr;
    window->SetStyle(nullptr);
  }
}

TEST_F(RSignalShapeMenus, ChoosingAShapeMakesThePositionThatWholeShape)
{
  target.shapePosition = 5.4;
  Open();
  const RBitmap* pictures[16] = {};
  for (int32_t pass = 0; pass < 2; ++pass)
  {
    RMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    // The pictures are drawn once and kept for every later menu.
    for (int32_t k = 0; k < 16; ++k)
    {
      if (pass == 0)
        pictures[k] = editor->GetShapePicture(k);
      EXPECT_EQ(editor->GetShapePicture(k), pictures[k]);
    }
    const int32_t shape = pass == 0 ? 12 : 3;
    Choose(menu, shape);
    EXPECT_EQ(target.shapePosition, double(shape));
    EXPECT_EQ(dynamic_cast<RControlValue*>(editor->GetRow(0))->GetValue()->GetValueText(),
              SignalGeneratorShapeName(shape));
    for (int32_t i = 0; i < SignalTableSize; i += 331)
      EXPECT_NEAR(target.table[i], SignalGeneratorShapeTable(shape)[i], 1e-4) << i;
  }
}

TEST_F(RSignalShapeMenus, APictureSpansTheShapeFromTopToBottomAroundTheMiddleRow)
{
  Open();
  OpenMenu();
  // The rectangle: +1 for the first half (line on row 0, bar down to the middle), -1 after.
  const RBitmap* rectangle = editor->GetShapePicture(11);
  ASSERT_NE(rectangle, nullptr);
  EXPECT_EQ(rectangle->GetWidth(), 54);
  EXPECT_EQ(rectangle->GetHeight(), 25);
  EXPECT_NE(rectangle->PixelAt(10, 0).alpha, 0);
  EXPECT_NE(rectangle->PixelAt(10, 8).alpha, 0);
  EXPECT_EQ(rectangle->PixelAt(10, 20).alpha, 0);
  EXPECT_NE(rectangle->PixelAt(40, 24).alpha, 0);
  EXPECT_EQ(rectangle->PixelAt(40, 4).alpha, 0);
  // The triangle starts at 0: the middle row.
  const RBitmap* triangle = editor->GetShapePicture(1);
  EXPECT_NE(triangle->PixelAt(0, 12).alpha, 0);
  EXPECT_EQ(triangle->PixelAt(0, 2).alpha, 0);
  EXPECT_EQ(triangle->PixelAt(0, 22).alpha, 0);
}

TEST_F(RSignalShapeMenus, ThePresetEntriesReachThePresetFamily)
{
  RSignalGeneratorEditor::hooks.showPresetWindow = [](RSignalGeneratorEditor&) { ++presetWindows; };
  RSignalGeneratorEditor::hooks.loadRandomPreset = [](RSignalGeneratorEditor&) { ++randomPresets; };
  presetWindows = randomPresets = 0;
  Open();
  const double shape = target.shapePosition;
  Choose(OpenMenu(), 18);
  EXPECT_EQ(presetWindows, 1);
  Choose(OpenMenu(), 19);
  EXPECT_EQ(randomPresets, 1);
  EXPECT_EQ(target.shapePosition, shape);
  // Without hooks the entries do nothing.
  RSignalGeneratorEditor::hooks = RSignalGeneratorEditorHooks();
  Choose(OpenMenu(), 19);
  EXPECT_EQ(randomPresets, 1);
}

}  // namespace
