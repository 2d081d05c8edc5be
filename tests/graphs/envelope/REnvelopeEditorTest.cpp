// The envelope editor window and control, and the envelope preset hooks.

#include <cmath>
#include <memory>
#include <string>

#include "controls/button/RButton.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphs/envelope/REnvelopeEditor.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "io/RXmlItem.h"
#include "tests/graphs/envelope/EnvelopeTestSupport.h"
#include "values/RSharedContentData.h"
#include "values/RStoreContext.h"

namespace
{

// Checks the envelope editor as a modal window and as a plain control, then the graph's preset
// storing, loading and icons without an editor. In the modal test a queued script step runs while
// ShowModal blocks, and it edits through driver input. The editor works in place on the envelope
// it was given, so results are compared with a copy taken beforehand. InEditor turns graph values
// into the screen points which that input needs, so the window must be laid out first.
class REnvelopeEditors : public REnvelopeGraphWindowTest
{
protected:
  // Screen point of a value in the editor window's graph.
  static RPoint2D InEditor(REnvelopeEditor& editor, double x, double y)
  {
    // Three offsets add up to the screen point: the window's corner, the graph editor's place in
    // the window and the pixel of the value in the graph.
    RECT r{};
    GetWindowRect(HandleOf(&editor), &r);
    RGraphEditor* g = editor.GetGraphEditor();
    REnvelopeGraph& graph = editor.GetGraph();
    return {r.left + g->windowX + RoundHalfUp(graph.ToPixelX(x)), r.top + g->windowY + RoundHalfUp(graph.ToPixelY(y))};
  }
  static void DragIn(RControl* dialog, RPoint2D from, RPoint2D to)
  {
    Driver::AdvanceClock(2000);
    Driver::PressButton(Driver::Left, from.x, from.y);
    // The press is handled before the pointer moves, so the drag begins on what lies under from
    // and not further along the way.
    dialog->ProcessPendingMessages();
    Driver::MoveMouse((from.x + to.x) / 2, (from.y + to.y) / 2);
    Driver::MoveMouse(to.x, to.y);
    Driver::ReleaseButton(Driver::Left, to.x, to.y);
    dialog->ProcessPendingMessages();
  }
};

// Compares exactly, without a tolerance, as a cancelled edit must give back the very same values.
// The counts are compared before the loop, which can then index both envelopes by the same i.
bool SameEnvelope(const REnvelope& a, const REnvelope& b)
{
  if (a.MinX != b.MinX || a.MaxX != b.MaxX || a.MinY != b.MinY || a.MaxY != b.MaxY || a.DrawingMode != b.DrawingMode ||
      a.SnapToGridX != b.SnapToGridX || a.SnapToGridY != b.SnapToGridY || a.OverrideUnitsX != b.OverrideUnitsX ||
      a.OverrideUnitsY != b.OverrideUnitsY || a.GetPointCount() != b.GetPointCount())
    return false;
  for (int32_t i = 0; i < a.GetPointCount(); ++i)
  {
    const REnvelopePoint& p = a.GetPoint(i);
    const REnvelopePoint& q = b.GetPoint(i);
    if (p.x != q.x || p.y != q.y || p.c != q.c || p.cx != q.cx || p.flags != q.flags || p.type != q.type ||
        p.SmoothX1 != q.SmoothX1 || p.SmoothX2 != q.SmoothX2 || p.smoothingType != q.smoothingType)
      return false;
  }
  return true;
}

TEST_F(REnvelopeEditors, CancelGivesBackTheEnvelopeItWasOpenedWithAndOkKeepsTheEdits)
{
  for (const char* button : {"cancelbutton", "okbutton"})
  {
    SCOPED_TRACE(button);
    REnvelope edited = ThreePoints();
    // The range reaches down to -1 so that the drag target at -0.5 lies inside the graph.
    edited.MinY = -1.0;
    edited.SnapToGridY = 1;
    // Copied before the editor gets the pointer, since edits go straight into edited.
    const REnvelope original = edited;
    REnvelopeEditor editor(RString("EnvelopeEditor"), RString("Envelope"), &edited);
    REventRecorder seen;
    editor.OnNotify.AddHandler(&seen, &REventRecorder::OnNotify);
    GrowToMinimalSize(&editor);
    bool sawEdit = false;
    // Start only hands over the step; it runs inside ShowModal below, and a failed ASSERT there
    // leaves the lambda, not the test.
    script.Start(window.get(), {[&](RControl* d) {
                   ASSERT_EQ(d, &editor);
                   editor.Redraw();
                   d->ProcessPendingMessages();
                   DragIn(d, InEditor(editor, 0.5, 0.6), InEditor(editor, 0.6, -0.5));
                   // Changed past the editor, so that Cancel has to bring back settings and ranges
                   // as well as points.
                   edited.DrawingMode = 1;
                   edited.MaxX = 3.0;
                   // Snapped to the nearest grid line below -0.5.
                   sawEdit = std::fabs(edited.GetPoint(1).y + 0.5) < 0.1;
                   // Delivers the queued notifications while the window is still open and the
                   // recorder attached.
                   REventProcessor::Global().DispatchEvents();
                   RDialogScript::ClickNamed(d, button);
                 }});
    const int32_t result = editor.ShowModal(window.get());
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(sawEdit);
    // The owner heard of the edit through the window's notify event.
    EXPECT_FALSE(seen.notifies.empty());
    if (std::string(button) == "cancelbutton")
    {
      EXPECT_EQ(result, 2);
      EXPECT_TRUE(SameEnvelope(edited, original));
    }
    else
    {
      EXPECT_EQ(result, 1);
      EXPECT_FALSE(SameEnvelope(edited, original));
      EXPECT_EQ(edited.DrawingMode, 1);
    }
  }
}

TEST_F(REnvelopeEditors, AControlWithoutAnEnvelopeIsDisabledAndShowsItsOwn)
{
  REnvelope given = ThreePoints();
  auto* with = new REnvelopeEditorControl(window.get(), RString("With"), &given);
  auto* without = new REnvelopeEditorControl(window.get(), RString("Without"), nullptr);
  EXPECT_TRUE(with->enabled);
  EXPECT_FALSE(without->enabled);
  EXPECT_EQ(with->GetGraph().GetEnvelope(), &given);
  ASSERT_NE(without->GetGraph().GetEnvelope(), nullptr);
  EXPECT_EQ(without->GetGraph().GetEnvelope()->GetPointCount(), 0);
  EXPECT_NE(with->GetGraphEditor()->renderers[RGraphEditor::AxisX], nullptr);
  // Without a given envelope the graph still has an empty one of its own, but no renderer is set
  // up for the axis.
  EXPECT_EQ(without->GetGraphEditor()->renderers[RGraphEditor::AxisX], nullptr);
  EXPECT_EQ(Utf8(with->GetGraphEditor()->GetName()), "Graph");
  delete with;
  delete without;
}

TEST_F(REnvelopeEditors, WideStoredRangesGiveABoundedNumberOfAxisLabels)
{
  // The largest bound spans 2e300, still a finite double, so a label step that fails to grow with
  // the range would show up as a flood of labels.
  for (const double bound : {1e6, 1e7, 1e8, 1e300})
  {
    REnvelope wide;
    wide.MinX = wide.MinY = -bound;
    wide.MaxX = wide.MaxY = bound;
    wide.AddPoint(REnvelopePoint(-bound, 0.0));
    wide.AddPoint(REnvelopePoint(bound, 0.0));
    auto* control = new REnvelopeEditorControl(window.get(), RString("Wide"), &wide);
    control->SetPosition(0, 0);
    control->SetSize(380, 280);
    window->UpdateLayout();
    control->Redraw();
    Pump();
    EXPECT_GE(control->GetAxisX().labels.GetCount(), 2) << bound;
    EXPECT_LE(control->GetAxisX().labels.GetCount(), RAxisRendererList::MaximumLabels) << bound;
    if (bound == 1e6)
      SaveWindowPicture(window->Handle(), "graphs-envelope-wide-range.png");
    delete control;
  }
}

TEST(REnvelopePresets, StoreAndLoadCarryThePointsAndTheRangesOnlyOneWay)
{
  REnvelopeGraph source;
  *source.GetEnvelope() = ThreePoints();
  source.GetEnvelope()->MaxX = 2.0;
  RXmlItem item;
  EXPECT_TRUE(source.StorePreset(item, 0, nullptr, false));
  EXPECT_EQ(Utf8(item.GetAttribute(RString("maxx"), RString())), "2");
  EXPECT_EQ(Utf8(item.GetAttribute(RString("miny"), RString())), "0");

  REnvelopeGraph target;
  RNotifyCounter changes;
  target.EnvelopeChanged.AddHandler(&changes, &RNotifyCounter::OnNotify);
  EXPECT_TRUE(target.LoadPreset(item, nullptr));
  REventProcessor::Global().DispatchEvents();
  // Three loaded points make one change event, which is counted only once it has been dispatched.
  EXPECT_EQ(changes.count, 1);
  ASSERT_EQ(target.GetEnvelope()->GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(target.GetEnvelope()->GetPoint(1).y, 0.6);
  // The ranges are not read back.
  EXPECT_DOUBLE_EQ(target.GetEnvelope()->MaxX, 1.0);
}

TEST_F(REnvelopeEditors, PresetIconsAreMadeOnlyForPresetsOfTheSameRanges)
{
  REnvelopeGraph owner;
  REnvelope flat;
  flat.AddEndPoints(0.5, 0.5);
  RXmlItem sameRanges, otherRanges;
  *owner.GetEnvelope() = flat;
  owner.StorePreset(sameRanges, 0, nullptr, false);
  owner.GetEnvelope()->MaxX = 2.0;
  owner.StorePreset(otherRanges, 0, nullptr, false);
  // Back to the range of sameRanges, so that one stored preset matches the owner and the other
  // does not. Without points of its own the owner cannot be the source of the drawn curve.
  owner.GetEnvelope()->MaxX = 1.0;
  owner.GetEnvelope()->DeleteAllPoints();

  RSharedContentData content(RString("name"), 0);
  EXPECT_FALSE(owner.CreatePresetIcon(otherRanges, content, window.get()));
  EXPECT_EQ(content->iconValue, 0u);
  ASSERT_TRUE(owner.CreatePresetIcon(sameRanges, content, window.get()));
  // The shared content carries the bitmap's address as a plain number.
  auto* icon = reinterpret_cast<RBitmap*>(content->iconValue);
  ASSERT_NE(icon, nullptr);
  ASSERT_EQ(icon->GetWidth(), 48);
  ASSERT_EQ(icon->GetHeight(), 48);
  // The flat curve runs at row 23 over the columns 1 to 46.
  const RColor* px = icon->GetPixels();
  // Pixels lie row by row, 48 to a row: column 1 of row 23 is index 23 * 48 + 1 = 1105.
  for (int32_t x = 1; x <= 46; ++x)
    EXPECT_GT(px[23 * 48 + x].alpha, 0) << x;
  EXPECT_EQ(px[23 * 48 + 47].alpha, 0);
  EXPECT_EQ(px[10 * 48 + 20].alpha, 0);
  // The owner's own envelope is untouched.
  EXPECT_EQ(owner.GetEnvelope()->GetPointCount(), 0);
}

}  // namespace
