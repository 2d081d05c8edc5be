// The colour editor in the generated styles at both scales: pictures to look at, sliders
// with room for their track beside the value, and the hex field inside the window.

#include <algorithm>
#include <string>

#include "controls/ControlTestSupport.h"
#include "controls/edit/REdit.h"
#include "controls/value/RTracker.h"
#include "dialogs/DialogTestSupport.h"
#include "graphics/font/RFont.h"
#include "graphs/editors/RColorEditor.h"
#include "graphs/editors/RColorEditorField.h"
#include "styles/GeneratedStylesSupport.h"

namespace
{
class RColorEditorLooks : public RControlWindowTest, public ::testing::WithParamInterface<GeneratedStyles::Look>
{
protected:
  void SetUp() override
  {
    RControlWindowTest::SetUp();
    ASSERT_EQ(GeneratedStyles::Load(looks, GetParam().style, {}, GetParam().scale), "");
    looks.Init(windows);
  }
  GeneratedStyles::ValuedStyle looks;
};

TEST_P(RColorEditorLooks, SlidersKeepTheirTrackAndTheHexFieldStaysInside)
{
  MakeWindow(200, 200);
  window->SetStyle(&looks);
  window->SetCaption("Colour", CaptionNormal);
  auto* editor = new RColorEditor(window.get(), RString("colour"));
  window->SetClientControl(editor);
  editor->SetColor(RBinding<RColor>(RColor(0, 128, 255, 255)), true);
  GrowToMinimalSize(window.get());
  Show();
  window->Redraw();
  Pump();
  SaveWindowPicture(window->Handle(), ("graphs-coloreditor-" + GetParam().Name() + ".png").c_str());

  // Each slider's track, left of its value button, has the 64 pixels (scaled) the editor asks for.
  const int32_t track = looks.ScaleX(64);
  for (int32_t i = 0; i < RColorEditor::ComponentCount; ++i)
  {
    RTracker* tracker = editor->GetTracker(i);
    const RRectangle button = looks.GetTrackerValueButtonRectangle(tracker);
    const int32_t room = button.x2 >= button.x1 ? button.x1 : tracker->width;
    EXPECT_GE(room, track) << i;
  }
  // Red at 0 and blue at 255 look different along most of their tracks.
  RTracker* red = editor->GetTracker(RColorEditor::Red);
  RTracker* blue = editor->GetTracker(RColorEditor::Blue);
  ASSERT_EQ(red->width, blue->width);
  int32_t differing = 0;
  for (int32_t x = 0; x < track; ++x)
    differing += Pixel(red->windowX + x, red->windowY + red->height / 2) !=
                 Pixel(blue->windowX + x, blue->windowY + blue->height / 2);
  EXPECT_GE(differing, track / 2);

  // The hue strip, fully saturated in every row, is drawn at the style's scale: its
  // saturated run across the field's middle row and down its middle column.
  RControl* field = editor->GetField();
  const auto saturated = [&](int32_t x, int32_t y) {
    const uint32_t p = Pixel(field->windowX + x, field->windowY + y);
    return GeneratedStyles::Saturation(RColor(uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255)) > 200;
  };
  const int32_t stripMiddle = looks.ScaleX(RColorEditorField::StripOffset + RColorEditorField::StripWidth / 2);
  const int32_t middleRow = looks.ScaleY(128);
  int32_t across = 0, down = 0;
  for (int32_t x = looks.ScaleX(RColorEditorField::FieldSize + 4); x < field->width; ++x)
    across += saturated(x, middleRow);
  for (int32_t y = 0; y < field->height; ++y)
    down += saturated(stripMiddle, y);
  EXPECT_NEAR(across, looks.ScaleX(RColorEditorField::StripWidth), 1);
  EXPECT_NEAR(down, looks.ScaleY(RColorEditorField::FieldSize), 1);

  // The field, the boxes and the hex field keep a margin from the editor's edges.
  const int32_t margin = looks.ScaleX(4) - 1;
  EXPECT_GE(field->windowX - editor->windowX, margin);
  EXPECT_GE(editor->windowY + editor->height - (field->windowY + field->height), margin);
  for (RControl* right : {static_cast<RControl*>(editor->GetTracker(RColorEditor::Red)),
                          static_cast<RControl*>(editor->GetHexEdit())})
    EXPECT_GE(editor->windowX + editor->width - (right->windowX + right->width), margin);

  // The hex field lies inside the window and is wide enough for its eight digits.
  REdit* hex = editor->GetHexEdit();
  EXPECT_LE(hex->windowX + hex->width, window->width) << hex->windowX << " + " << hex->width;
  RFont* font = looks.GetStdFont(hex->font, hex, 1);
  ASSERT_NE(font, nullptr);
  EXPECT_GE(hex->clientRect.x2 - hex->clientRect.x1 + 1, font->GetTextWidth(RString("FFFFFFFF")));
}

INSTANTIATE_TEST_SUITE_P(Looks, RColorEditorLooks, ::testing::ValuesIn(GeneratedStyles::Looks),
                         [](const auto& info) {
                           std::string name = info.param.Name();
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

}  // namespace
