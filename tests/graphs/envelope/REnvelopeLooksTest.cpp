// The envelope editor in the generated Silver style: a picture to look at.

#include "controls/CaptionedWindowTest.h"
#include "controls/caption/RCaptionButtonRow.h"
#include "graphs/AxisLabelInk.h"
#include "graphs/RGraphEditor.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "dialogs/richtext/RSTML.h"
#include "graphs/envelope/REnvelopeEditor.h"
#include "graphs/envelope/REnvelopeGraphMenu.h"
#include "styles/GeneratedStylesSupport.h"

namespace
{

// Caption bars carry their titles and buttons, as in the editor.
using REnvelopeLooks = RCaptionedWindowTest;

// Draws an envelope of six points, saves the picture, then reads single pixels back from the
// window to check two details by colour. The positions come from the graph's own value-to-pixel
// functions, so they follow the layout.
TEST_F(REnvelopeLooks, SilverPictureOfTheEnvelopeEditor)
{
  GeneratedStyles::ValuedStyle looks;
  ASSERT_EQ(GeneratedStyles::Load(looks, GeneratedStyles::Silver), "");
  looks.Init(windows);
  MakeWindow(520, 380);
  window->SetStyle(&looks);
  window->SetCaption("Envelope", CaptionNormal);
  REnvelope envelope;
  // The two arguments are the levels at the ends: the curve starts at 0.0 and finishes at 0.1,
  // which is the height the end handle is looked for below.
  envelope.AddEndPoints(0.0, 0.1);
  const double xs[] = {0.15, 0.35, 0.55, 0.75};
  const double ys[] = {0.9, 0.55, 0.7, 0.3};
  for (int32_t i = 0; i < 4; ++i)
  {
    // The rounds vary one thing each: round 0 is the selected point, round 1 passes 0.5 as third
    // argument, round 2 is smoothed by 0.6, and round 3 has type 7 with its own c.
    REnvelopePoint p(xs[i], ys[i], i == 1 ? 0.5 : 0.0);
    p.type = i == 3 ? 7 : 1;
    p.c = i == 3 ? 0.35 : p.c;
    p.SmoothX1 = p.SmoothX2 = i == 2 ? 0.6 : 0.0;
    if (i == 0)
      p.flags |= REnvelopePoint::FlagSelected;
    // Index 1 + i keeps the points in order of x: the start point stays at 0 and the end point is
    // pushed back each round. The list gets a heap copy because p ends with the round.
    envelope.points.Insert(1 + i, new REnvelopePoint(p));
  }
  auto* control = new REnvelopeEditorControl(window.get(), RString("Envelope"), &envelope);
  window->SetClientControl(control);
  Show();
  window->Redraw();
  Pump();
  SaveWindowPicture(window->Handle(), "graphs-envelope-editor.png");
  // The selected point is green.
  REnvelopeGraph& graph = control->GetGraph();
  RGraphEditor* editor = control->GetGraphEditor();
  // The graph's pixels count from the editor control, so the control's place in the window is
  // added. The values 0.15 and 0.9 are those of the point inserted in round 0.
  const uint32_t p = RWin32TestDriver::ReadWindowPixel(window->Handle(),
                                                      editor->windowX + RoundHalfUp(graph.ToPixelX(0.15)),
                                                      editor->windowY + RoundHalfUp(graph.ToPixelY(0.9)));
  // The middle byte must be nearly full and the one above it nearly empty; the lowest byte is left
  // unchecked.
  EXPECT_GE((p >> 8) & 0xFF, 0xF0u);
  EXPECT_LE((p >> 16) & 0xFF, 0x10u);
  // The last point's handle is whole at the plot's right edge: its right end cap stands in the
  // margin right of the plot, as its left one stands left of the point.
  const RWin32TestDriver::Image shown = RWin32TestDriver::ReadWindow(window->Handle());
  const int32_t px = editor->windowX + RoundHalfUp(graph.ToPixelX(1.0));
  const int32_t py = editor->windowY + RoundHalfUp(graph.ToPixelY(0.1));
  // The reference colour is taken outside the scanned strip, which covers columns 4 to 12 on the
  // row 3 above the point.
  const uint32_t ground = shown.At(px + 14, py - 6);
  int32_t capColumns = 0;
  for (int32_t x = px + 4; x <= px + 12; ++x)
    capColumns += AxisLabelInk::Far(shown.At(x, py - 3), ground) ? 1 : 0;
  // Two of the nine scanned columns are enough, so the cap may move a little without failing the
  // test.
  EXPECT_GE(capColumns, 2) << "at " << px << "," << py;
  // The window belongs to the fixture but points at the style and the envelope, which are locals
  // here, so it has to go before they do.
  window.reset();
}

TEST_F(REnvelopeLooks, SilverPictureOfTheEnvelopeMenu)
{
  RSTML::RegisterAsContentDocument();
  GeneratedStyles::ValuedStyle looks;
  ASSERT_EQ(GeneratedStyles::Load(looks, GeneratedStyles::Silver), "");
  looks.Init(windows);
  MakeWindow(520, 380);
  window->SetStyle(&looks);
  REnvelope envelope;
  envelope.AddEndPoints(0.0, 1.0);
  auto* control = new REnvelopeEditorControl(window.get(), RString("Envelope"), &envelope);
  window->SetClientControl(control);
  Show();
  window->Redraw();
  Pump();
  // These point into the envelope itself. Indexes 0 and 1 exist because AddEndPoints made both
  // ends.
  REnvelopePointRefs points{&envelope.GetPoint(0), &envelope.GetPoint(1)};
  REnvelopeGraphMenu menu(control->GetGraphEditor(), &control->GetGraph(), RPoint2D{50, 50}, points, true);
  menu.SetStyle(&looks);
  GrowToMinimalSize(&menu);
  menu.SetScreenPosition(RPoint2D{0, 0});
  menu.ShowModeless(window.get());
  Pump();
  menu.Redraw();
  Pump();
  // The menu has a window handle of its own, so the picture and the coordinates read below are
  // relative to the menu, not to the editor's window.
  const HWND shown = RWindowSystemMSWindows::GetDescriptor(&menu)->hwnd;
  SaveWindowPicture(shown, "graphs-envelope-menu-silver.png");
  EXPECT_LT(menu.width, 1100);
  // Every section's header bar shows its title: dark text on the light bar.
  const RWin32TestDriver::Image picture = RWin32TestDriver::ReadWindow(shown);
  int32_t headers = 0;
  // The menu itself is included because it may carry a caption too; only its direct children are
  // added, nothing deeper.
  std::vector<RControl*> sections{&menu};
  for (int32_t i = 0; i < menu.GetChildCount(); ++i)
    sections.push_back(menu.GetChild(i));
  for (RControl* section : sections)
  {
    if (section->captionType == CaptionNone || !section->visible)
      continue;
    ++headers;
    const int32_t height = looks.GetCaptionHeight(section->controlType, section->captionType, false);
    int32_t ink = 0;
    // Only the left half of the bar is scanned, so whatever stands in the right half cannot pass
    // for the title.
    for (int32_t y = section->windowY; y < section->windowY + height; ++y)
      for (int32_t x = section->windowX; x < section->windowX + section->width / 2; ++x)
      {
        const uint32_t p = picture.pixels[size_t(y) * picture.width + x];
        // The sum of the three colour bytes is compared with 330 and the result adds 0 or 1. A
        // grey of 64 gives 192 and counts as ink; a grey of 192 gives 576 and does not.
        ink += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 110;
      }
    EXPECT_GT(ink, 20) << headers;
  }
  // An exact count keeps the loop from passing merely because sections were skipped.
  EXPECT_EQ(headers, 3);
  menu.CloseWindow();
  Pump();
  window.reset();
}

}  // namespace
