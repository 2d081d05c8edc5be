// The signal generator editor and its windows in the generated Silver style: pictures to look
// at, and the room each window gives its controls.

#include "controls/ControlTestSupport.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/richtext/RSTML.h"
#include "controls/menu/RMenu.h"
#include "dsp/generator/RSignalGenerator.h"
#include "graphs/signalgen/RSignalGeneratorEditor.h"
#include "graphs/signalgen/RSignalGeneratorEditorAdvanced.h"
#include "graphs/signalgen/RSignalGeneratorEditorHarmonicsGenerator.h"
#include "styles/GeneratedStylesSupport.h"

namespace
{
class RSilverStyle : public GeneratedStyles::ValuedStyle
{
protected:
  void GetTrackerRange(RControl* control, double& low, double& high) override
  {
    RTexturedStyle::GetTrackerRange(control, low, high);
  }
};

class RSignalGeneratorLooks : public RControlWindowTest
{
protected:
  void SetUp() override
  {
    RControlWindowTest::SetUp();
    RSTML::RegisterAsContentDocument();
    ASSERT_EQ(GeneratedStyles::Load(looks, GeneratedStyles::Silver), "");
    looks.Init(windows);
    link.source = &target;
  }
  RSignalGeneratorEditor* Open(int32_t mode)
  {
    target.mode = mode;
    MakeWindow(860, 420);
    window->SetStyle(&looks);
    window->SetCaption("Signal generator", CaptionNormal);
    editor = new RSignalGeneratorEditor(window.get(), RString("signal"), &link, 0, 1);
    window->SetClientControl(editor);
    GrowToMinimalSize(window.get());
    Show();
    window->Redraw();
    Pump();
    return editor;
  }
  void Look(RControl* shown, const char* file)
  {
    GrowToMinimalSize(shown);
    shown->SetSize(shown->minWidth, shown->minHeight);
    shown->Redraw();
    Pump();
    ExpectControlsInside(shown, shown);
    SaveWindowPicture(HandleOf(shown), file);
  }

  RSilverStyle looks;
  RSignalGenerator target;
  RSignalGenerator link;
  RSignalGeneratorEditor* editor = nullptr;
};

TEST_F(RSignalGeneratorLooks, SilverPicturesOfTheEditorInBothModes)
{
  Open(0);
  SaveWindowPicture(window->Handle(), "graphs-signalgen-editor-shape.png");
  editor->ShowShapeMenu();
  Pump();
  ASSERT_NE(editor->GetShapeMenu(), nullptr);
  editor->GetShapeMenu()->Redraw();
  Pump();
  SaveWindowPicture(HandleOf(editor->GetShapeMenu()), "graphs-signalgen-shapemenu-silver.png");
  window.reset();
  target.Count = 24;
  target.RandomizeHarmonics(1.0);
  target.AnalyseCustomSample();
  Open(1);
  SaveWindowPicture(window->Handle(), "graphs-signalgen-editor-harmonics.png");
}

TEST_F(RSignalGeneratorLooks, SilverPicturesOfTheAdvancedAndHarmonicsGeneratorWindows)
{
  Open(0);
  editor->ShowAdvanced();
  Pump();
  ASSERT_NE(editor->GetAdvancedWindow(), nullptr);
  Look(editor->GetAdvancedWindow(), "graphs-signalgen-advanced.png");
  for (int32_t kind : {0, 1})
  {
    auto* harmonics = new RSignalGeneratorEditorHarmonicsGenerator(&target, editor, kind);
    harmonics->ShowModeless(window.get());
    Pump();
    Look(harmonics, kind == 0 ? "graphs-signalgen-harmonics.png" : "graphs-signalgen-harmonics-knobs.png");
    delete harmonics;
  }
}

}  // namespace
