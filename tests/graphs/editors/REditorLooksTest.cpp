// The colour and vector editors in the generated Silver style: a picture to look at.

#include "controls/ControlTestSupport.h"
#include "graphs/editors/RColorEditor.h"
#include "graphs/editors/RColorEditorField.h"
#include "graphs/editors/RVector2DEditor.h"
#include "styles/GeneratedStylesSupport.h"
#include "windowing/layout/RLayout.h"

namespace {

class REditorLooks : public RControlWindowTest
{
};

// The Silver style with the trackers' own positions.
class RSilverStyle : public GeneratedStyles::ValuedStyle
{
protected:
  void GetTrackerRange(RControl* control, double& low, double& high) override
  {
    RTexturedStyle::GetTrackerRange(control, low, high);
  }
};

TEST_F(REditorLooks, SilverPictureOfTheColourAndVectorEditors)
{
  RSilverStyle looks;
  ASSERT_EQ(GeneratedStyles::Load(looks, GeneratedStyles::Silver), "");
  looks.Init(windows);
  MakeWindow(820, 520);
  window->SetStyle(&looks);
  window->SetCaption("Editors", CaptionNormal);
  auto* vector = new RVector2DEditor(window.get(), "direction", RBinding<RVector2D>(RVector2D{0.6, -0.8}));
  vector->minClientWidth = 96;
  vector->minClientHeight = 96;
  (new RLayoutRight(window.get()))->AddControl(vector);
  auto* editor = new RColorEditor(window.get(), "colour");
  editor->SetColor(RBinding<RColor>(RColor(40, 120, 200, 255)), true);
  window->SetClientControl(editor);
  Show();
  window->Redraw();
  Pump();
  SaveWindowPicture(window->Handle(), "graphs-editors-silver.png");
  // The field shows the colour's hue: its top-right corner is the pure hue.
  RColor corner(0, 0, 0, 255);
  corner.SetFromHSV(editor->GetComponent(RColorEditor::Hue), 255, 255);
  RColorEditorField* field = editor->GetField();
  const uint32_t p = RWin32TestDriver::ReadWindowPixel(window->Handle(), field->windowX + 255, field->windowY);
  EXPECT_EQ(p | 0xFF000000u, Bgra(corner));
  window.reset();
}

}  // namespace
