// The signal generator editor and its windows in the generated Silver style: pictures to look
// at, and the room each window gives its controls.

#include <algorithm>
#include <string>

#include "controls/ControlTestSupport.h"
#include "controls/button/RButton.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/richtext/RSTML.h"
#include "controls/menu/RMenu.h"
#include "dsp/generator/RSignalGenerator.h"
#include "graphics/font/RFont.h"
#include "graphs/AxisLabelInk.h"
#include "graphs/envelope/REnvelopeEditor.h"
#include "graphs/signalgen/RSignalGeneratorEditor.h"
#include "graphs/signalgen/RSignalGeneratorEditorAdvanced.h"
#include "graphs/signalgen/RSignalGeneratorEditorHarmonicsGenerator.h"
#include "graphs/signalgen/RSignalGeneratorViewer.h"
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

class RSignalGeneratorLooks : public RControlWindowTest, public ::testing::WithParamInterface<GeneratedStyles::Look>
{
protected:
  void SetUp() override
  {
    RControlWindowTest::SetUp();
    // A screen that holds the whole window at every scale, so that its picture shows it all.
    RWin32TestDriver::SetMonitors({{{0, 0, 2560, 1600}, {0, 0, 2560, 1560}}});
    RSTML::RegisterAsContentDocument();
    // As the editor's services do: caption strips show their titles and buttons.
    RCaptionButtonRow::Install();
    ASSERT_EQ(GeneratedStyles::Load(looks, GetParam().style, {}, GetParam().scale), "");
    looks.Init(windows);
    link.source = &target;
  }
  RSignalGeneratorEditor* Open(int32_t mode)
  {
    target.mode = mode;
    // As the window layer opens windows: the size scaled with the style.
    MakeWindow(Scaled(860), Scaled(420));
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
  int32_t Scaled(int32_t size) const { return int32_t(size * GetParam().scale + 0.5); }
  // Every shown control lies inside its parent.
  static void ExpectInsideParents(RControl* control)
  {
    for (int32_t i = 0; i < control->GetChildCount(); ++i)
    {
      RControl* child = control->GetChild(i);
      if (!child->visible || child->overlay)
        continue;
      EXPECT_GE(child->windowX, control->windowX) << Utf8(child->GetName()) << " in " << Utf8(control->GetName());
      EXPECT_GE(child->windowY, control->windowY) << Utf8(child->GetName()) << " in " << Utf8(control->GetName());
      EXPECT_LE(child->windowX + child->width, control->windowX + control->width)
          << Utf8(child->GetName()) << " in " << Utf8(control->GetName());
      EXPECT_LE(child->windowY + child->height, control->windowY + control->height)
          << Utf8(child->GetName()) << " in " << Utf8(control->GetName());
      ExpectInsideParents(child);
    }
  }
  // The picture's file name for this style and scale.
  std::string File(const char* stem) const { return std::string(stem) + "-" + GetParam().Name() + ".png"; }
  void Look(RControl* shown, const std::string& file)
  {
    // The style set on the window itself, as on the dialogs the editor opens.
    shown->SetStyle(&looks);
    GrowToMinimalSize(shown);
    shown->SetSize(shown->minWidth, shown->minHeight);
    shown->Redraw();
    Pump();
    ExpectControlsInside(shown, shown);
    SaveWindowPicture(HandleOf(shown), file.c_str());
    ExpectHeaderTitlesInside(RWin32TestDriver::ReadWindow(HandleOf(shown)), shown);
  }
  // The titles of the panels' header strips start the style's content margin inside the
  // strip's client column, as the labels' texts below them do.
  void ExpectHeaderTitlesInside(const RWin32TestDriver::Image& image, RControl* control)
  {
    for (int32_t i = 0; i < control->GetChildCount(); ++i)
    {
      RControl* child = control->GetChild(i);
      if (!child->visible || child->overlay)
        continue;
      if (child->controlType == ControlTypePanel && child->captionType != CaptionNone && !child->caption.IsEmpty())
      {
        const int32_t margin = looks.GetStdValue(StdValueXborderinrcontent);
        EXPECT_GE(GeneratedStyles::FirstTitleInk(image, child), child->windowX + child->styleClientRect.x1 + margin)
            << Utf8(child->GetName());
      }
      ExpectHeaderTitlesInside(image, child);
    }
  }

  RSilverStyle looks;
  RSignalGenerator target;
  RSignalGenerator link;
  RSignalGeneratorEditor* editor = nullptr;
};

TEST_P(RSignalGeneratorLooks, PicturesOfTheEditorInBothModes)
{
  Open(0);
  SaveWindowPicture(window->Handle(), File("graphs-signalgen-editor-shape").c_str());
  // The window keeps the scaled size, as its content fits it, and every control lies inside
  // the one that holds it.
  EXPECT_EQ(window->width, Scaled(860));
  EXPECT_EQ(window->height, Scaled(420));
  ExpectInsideParents(editor);
  // The curve keeps its room to the viewer's edges, which are the window's at the right and the
  // bottom, and that room grows with the window: 5 pixels at 100 %, 7 at 150 %.
  {
    const RWin32TestDriver::Image shown = RWin32TestDriver::ReadWindow(window->Handle());
    const RControl* viewer = editor->GetViewer();
    const int32_t x1 = viewer->windowX, y1 = viewer->windowY;
    const int32_t x2 = x1 + viewer->width - 1, y2 = y1 + viewer->height - 1;
    const uint32_t ground = shown.At(x2, y1 + viewer->height / 4);
    int32_t right = x1, bottom = y1;
    for (int32_t y = y1; y <= y2; ++y)
      for (int32_t x = x1; x <= x2; ++x)
        if (AxisLabelInk::Far(shown.At(x, y), ground))
        {
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
    const int32_t room = int32_t(5 * GetParam().scale);
    EXPECT_GE(x2 - right, room) << "right";
    EXPECT_GE(y2 - bottom, room) << "bottom";
    EXPECT_LE(x2 - right, room + 2) << "right";
    EXPECT_LE(y2 - bottom, room + 2) << "bottom";
    std::printf("%s curve room right %d bottom %d\n", GetParam().Name().c_str(), x2 - right, y2 - bottom);
  }
  // The mode buttons' words are as large as the buttons' font writes them.
  for (int32_t mode = 0; mode < 2; ++mode)
  {
    RButton* button = editor->GetModeButton(mode);
    RFont* font = looks.GetStdFont(button->font, button, 1);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(editor->GetModeMask(mode).GetWidth(), font->GetLineHeight()) << mode;
    EXPECT_EQ(editor->GetModeMask(mode).GetHeight(), font->GetTextWidth(RString(mode == 0 ? "Shape" : "Harmonics")) + 2)
        << mode;
  }
  editor->ShowShapeMenu();
  Pump();
  ASSERT_NE(editor->GetShapeMenu(), nullptr);
  editor->GetShapeMenu()->Redraw();
  Pump();
  SaveWindowPicture(HandleOf(editor->GetShapeMenu()), File("graphs-signalgen-shapemenu").c_str());
  window.reset();
  target.Count = 24;
  target.RandomizeHarmonics(1.0);
  target.AnalyseCustomSample();
  Open(1);
  SaveWindowPicture(window->Handle(), File("graphs-signalgen-editor-harmonics").c_str());
  // The lower graph's bottom label, "0 %", keeps clear of the window's bottom edge: the ink of
  // its label column, against the column's ground in each row.
  {
    const RWin32TestDriver::Image shown = RWin32TestDriver::ReadWindow(window->Handle());
    RGraphEditor* lower = editor->GetGraphEditor(1);
    const int32_t x1 = lower->windowX + lower->clientRect.x1 + 1, x2 = lower->windowX + lower->graphArea.x1 - 3;
    int32_t lowest = -1;
    for (int32_t y = lower->windowY + lower->graphArea.y2 - 20; y < shown.height; ++y)
      for (int32_t x = x1; x <= x2; ++x)
        if (AxisLabelInk::Far(shown.At(x, y), shown.At(x1, y)))
          lowest = y;
    ASSERT_GE(lowest, 0);
    // The window's frame, two pixels and the graph's own step off its frame.
    EXPECT_GE(shown.height - 1 - lowest, 1 + 2 + looks.ScaleY(2)) << "label ink to " << lowest << " of " << shown.height;
  }
}

TEST_P(RSignalGeneratorLooks, PicturesOfTheAdvancedAndHarmonicsGeneratorWindows)
{
  Open(0);
  editor->ShowAdvanced();
  Pump();
  ASSERT_NE(editor->GetAdvancedWindow(), nullptr);
  RSignalGeneratorEditorAdvanced* advanced = editor->GetAdvancedWindow();
  Look(advanced, File("graphs-signalgen-advanced"));
  // The transformation graphs' labels stand on their lines, the end ones too; the amplitude's
  // axes show -100 %, 0 % and 100 %, thinned evenly from their steps of 20. In the corner the
  // x axis' -100 % stands on its line and the left axis' one just above its line.
  const RWin32TestDriver::Image shown = RWin32TestDriver::ReadWindow(HandleOf(advanced));
  for (int32_t which : {0, 1})
  {
    auto* transform = static_cast<REnvelopeEditorControl*>(advanced->GetTransformControl(which));
    const RGraphEditor& graph = *transform->GetGraphEditor();
    const auto runs = AxisLabelInk::ExpectLabelsOnLines(shown, graph, transform->GetAxisX(), transform->GetAxisY(),
                                                        GetParam().Name() + (which == 0 ? " shape" : " amplitude"));
    EXPECT_GE(runs.below.size(), 2u) << which;
    if (which == 0)
      continue;
    ASSERT_EQ(runs.left.size(), 3u);
    ASSERT_EQ(runs.below.size(), 3u);
    const RRectangle& g = graph.graphArea;
    const double rows[] = {double(graph.windowY + g.y1), graph.windowY + (g.y1 + g.y2) / 2.0};
    for (int32_t i = 0; i < 2; ++i)
      EXPECT_NEAR(runs.left[size_t(i)].Centre(), rows[i], 2.0) << i;
    EXPECT_NEAR(runs.left[2].last, graph.windowY + g.y2, 2.0) << "-100 % left";
    const double columns[] = {double(graph.windowX + g.x1), graph.windowX + (g.x1 + g.x2) / 2.0,
                              double(graph.windowX + g.x2)};
    for (int32_t i = 0; i < 3; ++i)
      EXPECT_NEAR(runs.below[size_t(i)].Centre(), columns[i], 2.0) << i;
    // The two corner labels keep apart: the left one's ink ends above the lower one's, whose
    // top is read left of the graph area's frame.
    int32_t lowerTop = INT32_MAX;
    for (int32_t y = graph.windowY + g.y2 + 1; y < graph.windowY + graph.clientRect.y2; ++y)
      for (int32_t x = runs.below[0].first; x < graph.windowX + g.x1 - 1 && lowerTop == INT32_MAX; ++x)
        if (AxisLabelInk::Far(shown.At(x, y), shown.At(runs.below[0].first, graph.windowY + graph.clientRect.y2 - 1)))
          lowerTop = y;
    EXPECT_LT(runs.left[2].last + 2, lowerTop);
  }
  for (int32_t kind : {0, 1})
  {
    auto* harmonics = new RSignalGeneratorEditorHarmonicsGenerator(&target, editor, kind);
    harmonics->ShowModeless(window.get());
    Pump();
    Look(harmonics, File(kind == 0 ? "graphs-signalgen-harmonics" : "graphs-signalgen-harmonics-knobs"));
    delete harmonics;
  }
}

// The shape menu's waveform pictures grow with the style's scale as its texts do, and its last
// row keeps clear of the window's bottom edge.
TEST_P(RSignalGeneratorLooks, TheShapeMenuScalesItsPicturesAndKeepsItsLastRowOffTheEdge)
{
  Open(0);
  editor->ShowShapeMenu();
  Pump();
  RMenu* menu = static_cast<RMenu*>(editor->GetShapeMenu());
  ASSERT_NE(menu, nullptr);
  menu->Redraw();
  Pump();
  const RWin32TestDriver::Image shown = RWin32TestDriver::ReadWindow(HandleOf(menu));
  // The sine's picture: the run of inked columns from the left of its row, its line unbroken.
  const RRectangle sine = menu->GetItemRect(5);
  ASSERT_LT(sine.x1, sine.x2);
  const uint32_t ground = shown.At(sine.x2 - 2, (sine.y1 + sine.y2) / 2);
  const auto inked = [&](int32_t x) {
    for (int32_t y = sine.y1; y <= sine.y2; ++y)
      if (AxisLabelInk::Far(shown.At(x, y), ground))
        return true;
    return false;
  };
  int32_t first = sine.x1;
  while (first < sine.x2 && !inked(first))
    ++first;
  int32_t last = first;
  while (last + 1 < sine.x2 && inked(last + 1))
    ++last;
  EXPECT_NEAR(last - first + 1, 54 * GetParam().scale, 2) << first << ".." << last;
  // The last row's ink ends above the frame and the row's own margin.
  const RRectangle end = menu->GetItemRect(menu->GetItemCount() - 1);
  const uint32_t endGround = shown.At(end.x2 - 2, end.y1 + 1);
  int32_t bottom = -1;
  for (int32_t y = end.y1; y < shown.height; ++y)
    for (int32_t x = end.x1 + 4; x < end.x2 - 4; ++x)
      if (AxisLabelInk::Far(shown.At(x, y), endGround))
        bottom = y > menu->height - 4 ? bottom : y;
  int32_t borderX = 0, borderY = 0;
  looks.GetBorderSize(ControlTypeMenu, 0, borderX, borderY);
  EXPECT_GE(menu->height - 1 - bottom, borderY + looks.ScaleY(2)) << "ink to " << bottom << " of " << menu->height;
  menu->Close(ModalCancel);
  Pump();
}

INSTANTIATE_TEST_SUITE_P(Looks, RSignalGeneratorLooks, ::testing::ValuesIn(GeneratedStyles::Looks),
                         [](const auto& info) {
                           std::string name = info.param.Name();
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

}  // namespace
