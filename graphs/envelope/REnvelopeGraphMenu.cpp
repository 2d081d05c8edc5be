/*
 * Builds and runs the context menu that edits a list of envelope points and the envelope's own
 * drawing and grid settings. Build creates the controls that suit the list, ExecuteMenu shows them
 * modally, and the controls' events come back through OnCheckNotify, OnButton and OnSelectorNotify
 * to the handler for each setting. Point handlers change the listed points under the graph's
 * envelopeLock, release it and then call PostNotify. Inserting and clearing wait until the menu
 * has closed. The editor can vanish during a modal call, so editorAlive is asked after each one
 * before the graph, envelope or editor is used again.
 */
#include "graphs/envelope/REnvelopeGraphMenu.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>

#include "controls/button/RButton.h"
#include "controls/button/RButtonWithInfo.h"
#include "controls/menu/RMenu.h"
#include "controls/panel/RSelector.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "foundation/REventProcessor.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RFormatter.h"
#include "foundation/RRandom.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RTranslate.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "graphs/RGraphEditor.h"
#include "graphs/editors/RStepSequencerEditor.h"
#include "windowing/control/RPanel.h"
#include "windowing/layout/RLayout.h"

namespace
{
RString T(const char* text)
{
  return Translate(RString(text));
}

// The curve of a two-point envelope from (0, 0) to (1, 1) of a type and curvature.
struct RUnitSegment
{
  RUnitSegment(int32_t type, double c, double cx = 0.0)
  {
    // Type and curvature are set on the first point because a segment takes its shape from the
    // point it starts at.
    REnvelopePoint first(0.0, 0.0, c);
    first.type = type;
    first.cx = cx;
    envelope.AddPoint(first);
    envelope.AddPoint(REnvelopePoint(1.0, 1.0));
    // Has to follow both AddPoint calls: operator() asks the computer alone, which knows just the
    // items built here.
    computer.EnvelopeBuildItems(envelope);
  }
  double operator()(double u) { return computer.GetValue(u); }
  REnvelope envelope;
  REnvelopeComputer computer;
};
}  // namespace

REnvelopeGraphMenu::REnvelopeGraphMenu(RGraphEditor* editor, REnvelopeGraph* graph, RPoint2D mouse,
                                       REnvelopePointRefs& points, bool insertAllowed)
    : RWindowMenu(RString("EnvelopeGraphMenu")),
      editor(editor),
      editorAlive(editor),
      graph(graph),
      envelope(graph->envelope),
      points(points),
      mouse(mouse)
{
  GuardedStep("REnvelopeGraphMenu::REnvelopeGraphMenu", [&] { Build(insertAllowed); });
}

REnvelopeGraphMenu::~REnvelopeGraphMenu() = default;

RCheckBox* REnvelopeGraphMenu::AddCheck(RControl* parent, const char* name, const char* title, const char* description,
                                        bool on)
{
  auto* box = new RCheckBoxWithInfo(parent, T(name), T(title), T(description),
                                    RBinding<int8_t>(on ? CheckBoxOn : CheckBoxOff));
  // Every check box reports to one handler, which tells them apart by address, so a new one also
  // needs a branch in OnCheckNotify.
  box->OnNotify.AddHandler(this, &REnvelopeGraphMenu::OnCheckNotify);
  // One row each: the controls stack from the top.
  (new RLayoutTop(parent))->AddControl(box);
  return box;
}

RButton* REnvelopeGraphMenu::AddButton(RControl* parent, const char* name, const char* title, const char* description,
                                       int32_t icon)
{
  auto* button = new RButtonWithInfo(parent, T(name), T(title), T(description), icon);
  button->OnButtonClick.AddHandler(this, &REnvelopeGraphMenu::OnButton);
  (new RLayoutTop(parent))->AddControl(button);
  return button;
}

// Creates the controls from top to bottom. Those that do not apply are not created, so handlers
// must allow for a missing snap box.
void REnvelopeGraphMenu::Build(bool insertAllowed)
{
  const int32_t listed = int32_t(points.size());
  for (const REnvelopePoint* p : points)
    lockedCount += (p->flags & REnvelopePoint::FlagLocked) ? 1 : 0;
  // The comparison with the full count comes first, so the only point of a one-point envelope is
  // captioned as all points.
  if (listed == envelope->GetPointCount())
    SetCaption(T("Properties of all points"), CaptionNormal);
  else if (listed == 1)
    SetCaption(T("Point properties"), CaptionNormal);
  else
    SetCaption(RFormatter(T("Properties of {0} points")).ArgInteger(listed).GetResult(), CaptionNormal);

  drawingMode = AddCheck(this, "DrawingMode", "Drawing mode",
                         "Drawing mode hides smoothing and curvatures and lets you draw the shape.",
                         envelope->DrawingMode != 0);
  // Ticked when the locked points number as many as the listed ones; a partly locked list shows it
  // unticked.
  locked = AddCheck(this, "Locked", "Locked", "Locked points cannot be moved or changed.",
                    lockedCount == listed);

  const char* snapHelp = "In snap to grid mode most operations are moved to the nearest grid.";
  auto addSnap = [&](int32_t axis) {
    RCheckBox* box = AddCheck(this, axis == 0 ? "SnaptogridX" : "SnaptogridY",
                              axis == 0 ? "Snap to grid X" : "Snap to grid Y", snapHelp,
                              (axis == 0 ? envelope->SnapToGridX : envelope->SnapToGridY) != 0);
    // The grid button sits inside the check box's own row, at its right. Its address goes into
    // gridButtons, by which OnButton learns the axis.
    auto* menuButton = new RButton(box, RString("Menu"), RSharedContentData(StdIconProcess, 0));
    menuButton->OnButtonClick.AddHandler(this, &REnvelopeGraphMenu::OnButton);
    (new RLayoutRight(box))->AddControl(menuButton);
    gridButtons[axis] = menuButton;
    return box;
  };
  // Snapping is offered for an axis only if the editor has a grid there; otherwise snapX or snapY
  // stays unset, and OnGlobalChange tests for that.
  if (!editor->gridX.empty())
    snapX = addSnap(0);
  if (!editor->gridY.empty())
    snapY = addSnap(1);

  if (insertAllowed)
  {
    insert = AddButton(this, "Insert", "Insert point", "Creates a point at mouse position.", StdIconPencil);
    // At the maximum count the button is shown but disabled, the same limit InsertPoint checks.
    insert->SetEnabled(graph->BelowMaximumPointCount());
  }
  stepSequencer = AddButton(this, "StepSequencer", "Step sequencer",
                            "Generates the envelope from step sequencer.", StdIconProcess);
  // What follows reads points.front(), which an empty list does not have.
  if (listed == 0)
  {
    new RLayoutOccupyBorder(this, 0, 2, 0, 0);
    return;
  }

  // Distribution leaves the first and last point in place, so with two there would be nothing to
  // move.
  if (listed > 2)
    distribute = AddButton(this, "Distribute", "Distribute points", "Makes all points equally spaced.",
                           StdIconProcess);
  randomize = AddButton(this, "Randomize", "Randomize", "Modifies Y coordinates slightly.", StdIconProcess);
  clearPoints = AddButton(this, "Clear", "Clear points", "Deletes all points.", StdIconDelete);
  clearPoints->SetEnabled(envelope->GetPointCount() > graph->minimumPointCount);

  // The controls below show the first point's settings on behalf of the whole list. Changing one
  // writes the new value to all listed points, whatever they held before.
  const REnvelopePoint& first = *points.front();
  auto* curvature = new RPanel(this, T("Curvature"), true);
  curvature->SetCaption(T("Curvature"), CaptionNormal);
  (new RLayoutTop(this))->AddControl(curvature);
  // The menu takes its style from the editor only when shown: the editor's colour is the
  // one the pictures will be seen in.
  BuildTypeIcons(icons, editor->GetColor(1));
  typeSelector = new RSelector(curvature, T("Value"), nullptr, false);
  for (int32_t type = 0; type < EnvelopePointTypeCount; ++type)
  {
    RSharedContentData choice(EnvelopePointTypeName(type), 9);
    // The choice is given a bare pointer; the bitmaps stay owned by icons.
    choice.Edit().SetImage(icons[type].get());
    // The name under its picture keeps the twelve choices narrow.
    choice.Edit().iconPlacement = RContentData::IconAbove;
    typeSelector->AddChoice(choice);
  }
  // A type outside the known range would select no valid choice, so it is shown as the nearest
  // one. The point itself keeps its value.
  typeSelector->SetSelected(RBinding<int32_t>(std::clamp(first.type, 0, EnvelopePointTypeCount - 1)), false);
  typeSelector->OnNotify.AddHandler(this, &REnvelopeGraphMenu::OnSelectorNotify);
  (new RLayoutTop(curvature))->AddControl(typeSelector);
  clearCurvature = AddButton(curvature, "Clear", "Clear curvature",
                             "Makes the curvature default value, thus straight line.", StdIconDelete);

  auto* smoothing = new RPanel(this, T("Smoothing"), true);
  smoothing->SetCaption(T("Smoothing"), CaptionNormal);
  (new RLayoutTop(this))->AddControl(smoothing);
  lockSides = AddCheck(smoothing, "LockSides", "Lock sides",
                       "If enabled smoothing factor will be equal on both sides.",
                       (first.flags & REnvelopePoint::FlagSymmetricSmoothing) != 0);
  proportional = AddCheck(smoothing, "Proportional", "Proportional",
                          "If enabled the smoothing area size will be defined by the smaller side.",
                          (first.flags & REnvelopePoint::FlagSymmetricRange) != 0);
  fasterSmoothing = AddCheck(smoothing, "FasterSmoothness", "Faster smoothing",
                             "Enables slightly faster algorithm, which can however often cause unnecessary curving.",
                             first.smoothingType == 1);
  clearSmoothing = AddButton(smoothing, "Clear", "Clear smoothing",
                             "Makes the smoothing length zero, thus disabled.", StdIconDelete);
}

void REnvelopeGraphMenu::BuildTypeIcons(std::unique_ptr<RBitmap> (&icons)[EnvelopePointTypeCount], RColor colour)
{
  // Map the unit square into the 48-pixel picture with a margin of 3: 0 and 1 become columns 3 and
  // 45. Rows are turned over, since bitmaps count downwards: value 0 is row 45 and value 1 is row
  // 3.
  auto column = [](double u) { return float(3 + 42 * u); };
  auto row = [](double f) { return float(45 - 42 * f); };
  for (int32_t type = 0; type < EnvelopePointTypeCount; ++type)
  {
    auto icon = std::make_unique<RBitmap>(48, 48);
    icon->Fill(RColor(0, 0, 0, 0));
    RDrawerToRBitmap drawer(icon.get());
    auto lineTo = [&](float x, float y) { drawer.LineToF(RPointF{x, y}, colour, ColorOpOverlay); };
    drawer.MoveToF(RPointF{3, 45});
    if (type == 7)
    {
      // Four treads at heights 0, 1/3, 2/3 and 1. The first runs along row 45 to column 13.5 and
      // then rises to row 31; the last has no riser.
      for (int32_t k = 1; k <= 4; ++k)
      {
        lineTo(column(k / 4.0), row((k - 1) / 3.0));
        if (k < 4)
          lineTo(column(k / 4.0), row(k / 3.0));
      }
      lineTo(45, 3);
    }
    else if (type == 8)
    {
      for (int32_t k = 0; k < 4; ++k)
      {
        // Here top is the level the quarter is drawn at and bottom the one it comes from, so they
        // change places at each k. The first quarter rises from row 45 to 3 and the second falls
        // from 3 to 45.
        const float top = row(k % 2 == 0 ? 1.0 : 0.0), bottom = row(k % 2 == 0 ? 0.0 : 1.0);
        lineTo(column(k / 4.0), bottom);
        lineTo(column(k / 4.0), top);
        lineTo(column((k + 1) / 4.0), top);
      }
      lineTo(45, 45);
      lineTo(45, 3);
    }
    else
    {
      // Types with a segment are sampled from the real envelope computer, so their pictures follow
      // its curve. The others use a formula and leave this null.
      std::unique_ptr<RUnitSegment> segment;
      switch (type)
      {
      case 2: segment = std::make_unique<RUnitSegment>(2, 0.9); break;
      case 3: segment = std::make_unique<RUnitSegment>(3, -0.6, 1.0); break;
      case 4: segment = std::make_unique<RUnitSegment>(4, 0.9); break;
      case 9:
      case 10:
      case 11: segment = std::make_unique<RUnitSegment>(type, 0.2); break;
      default: break;
      }
      auto f = [&](double u) -> double {
        if (segment)
          return (*segment)(u);
        if (type == 0)
          return u * u;
        if (type == 1)
          return u * u * u * u;
        // Reached by types 5 and 6. The cubic runs from 0 to 1 like the other formulas and passes
        // 0.375 halfway.
        return 3 * u * u * u - 4 * u * u + 2 * u;
      };
      double middle = 0.0;
      // One sample for each pixel column between the margins, 4 to 44; the end at column 45 is
      // drawn after the loop. Step 21 is u = 0.5, whose height is kept for the dot at column 24.
      for (int32_t k = 1; k <= 41; ++k)
      {
        const double v = f(k / 42.0);
        if (k == 21)
          middle = v;
        lineTo(float(3 + k), row(v));
      }
      lineTo(45, 3);
      if (type == 0 || type == 1 || type == 2 || type == 4)
        drawer.FillCircle(24, int32_t(std::lround(row(middle))), 2, colour, ColorOpOverlay);
      if (type == 3)
        drawer.FillCircle(45, 37, 2, colour, ColorOpOverlay);
    }
    icons[type] = std::move(icon);
  }
}

// Shows the menu at the mouse and returns once it has closed. Insertion and clearing are carried
// out here from the result, after the menu's own event handling is over.
void REnvelopeGraphMenu::ExecuteMenu()
{
  GuardedStep("REnvelopeGraphMenu::ExecuteMenu", [&] {
    GrowToMinimalSize(this);
    SetScreenPosition(GetScreenMousePosition());
    const int32_t result = ShowModal(editor);
    // The editor may have been destroyed while the menu was up, and nothing it led to may be used
    // then.
    if (editorAlive.IsGone())
      return;
    if (result == ResultInsert)
      graph->InsertPoint(*editor, mouse.x, mouse.y, 0);
    else if (result == ResultClear)
    {
      {
        RSynchronizerGuard guard(graph->envelopeLock);
        for (REnvelopePoint* p : points)
        {
          // A point fixed in either axis survives the clearing.
          if (p->flags & (REnvelopePoint::FlagFixedX | REnvelopePoint::FlagFixedY))
            continue;
          int32_t index = -1;
          // The index is searched anew for each point, as every removal shifts those behind it.
          for (int32_t i = 0; i < envelope->GetPointCount() && index < 0; ++i)
            if (&envelope->GetPoint(i) == p)
              index = i;
          envelope->points.RemoveAt(index);
        }
      }
      PostNotify();
    }
  });
}

// Announces a change of the points to both listeners' events and redraws. The events are posted to
// the global processor, and the handlers here call this after their guard on envelopeLock has
// ended.
void REnvelopeGraphMenu::PostNotify()
{
  graph->EnvelopeChanged.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, graph});
  graph->EnvelopeEdited.Post(&REventProcessor::Global(), ROnNotifyParams{nullptr, this});
  editor->Invalidate();
}

int32_t REnvelopeGraphMenu::OnCheckNotify(ROnNotifyParams* params)
{
  const REventTarget* sender = params->sender;
  // A snap box that was not created is null, so without the test for a sender a null one would
  // match it.
  if (sender == drawingMode || (sender && (sender == snapX || sender == snapY)))
    OnGlobalChange();
  else if (sender == locked)
    OnLockChange();
  else if (sender == lockSides)
    OnLockSidesChange();
  else if (sender == proportional)
    OnProportionalChange();
  else if (sender == fasterSmoothing)
    OnSmoothnessCheckChange();
  return 0;
}

int32_t REnvelopeGraphMenu::OnButton(ROnClickParams* params)
{
  const RControl* sender = params->sender;
  if (sender == insert)
    Close(ResultInsert);
  else if (sender == clearPoints)
    Close(ResultClear);
  else if (sender == stepSequencer)
    OnStepSequencer();
  else if (sender == distribute)
    OnDistribute();
  else if (sender == randomize)
    OnRandomize();
  else if (sender == clearCurvature)
    OnClearCurvature();
  else if (sender == clearSmoothing)
    OnClearSmoothing();
  else if (sender == gridButtons[0])
    OnGridMenu(0);
  else if (sender == gridButtons[1])
    OnGridMenu(1);
  return 0;
}

int32_t REnvelopeGraphMenu::OnSelectorNotify(ROnNotifyParams*)
{
  OnCurvatureChange();
  return 0;
}

// These settings belong to the envelope and not to the listed points, so it redraws without
// calling PostNotify.
void REnvelopeGraphMenu::OnGlobalChange()
{
  GuardedStep("REnvelopeGraphMenu::OnGlobalChange", [&] {
    envelope->DrawingMode = drawingMode->GetState() == CheckBoxOn ? 1 : 0;
    if (snapX)
      envelope->SnapToGridX = snapX->GetState() == CheckBoxOn ? 1 : 0;
    if (snapY)
      envelope->SnapToGridY = snapY->GetState() == CheckBoxOn ? 1 : 0;
    editor->Invalidate();
  });
}

// Sets or clears one flag in all listed points and leaves their other flags alone: clearing 4 from
// 5 leaves 1. It takes envelopeLock itself. The casts bring the promoted int back to the width of
// flags.
void REnvelopeGraphMenu::SetPointFlag(uint8_t flag, bool on)
{
  RSynchronizerGuard guard(graph->envelopeLock);
  for (REnvelopePoint* p : points)
    p->flags = on ? uint8_t(p->flags | flag) : uint8_t(p->flags & ~flag);
}

void REnvelopeGraphMenu::OnLockChange()
{
  GuardedStep("REnvelopeGraphMenu::OnLockChange", [&] {
    // Gives all listed points the state of the check box, so a partly locked list becomes uniform
    // with one click.
    SetPointFlag(REnvelopePoint::FlagLocked, locked->GetState() == CheckBoxOn);
    PostNotify();
  });
}

void REnvelopeGraphMenu::OnLockSidesChange()
{
  GuardedStep("REnvelopeGraphMenu::OnLockSidesChange", [&] {
    SetPointFlag(REnvelopePoint::FlagSymmetricSmoothing, lockSides->GetState() == CheckBoxOn);
    PostNotify();
  });
}

void REnvelopeGraphMenu::OnProportionalChange()
{
  GuardedStep("REnvelopeGraphMenu::OnProportionalChange", [&] {
    SetPointFlag(REnvelopePoint::FlagSymmetricRange, proportional->GetState() == CheckBoxOn);
    PostNotify();
  });
}

void REnvelopeGraphMenu::OnSmoothnessCheckChange()
{
  GuardedStep("REnvelopeGraphMenu::OnSmoothnessCheckChange", [&] {
    {
      RSynchronizerGuard guard(graph->envelopeLock);
      for (REnvelopePoint* p : points)
        p->smoothingType = fasterSmoothing->GetState() == CheckBoxOn ? 1 : 0;
    }
    PostNotify();
  });
}

void REnvelopeGraphMenu::OnCurvatureChange()
{
  GuardedStep("REnvelopeGraphMenu::OnCurvatureChange", [&] {
    {
      RSynchronizerGuard guard(graph->envelopeLock);
      // The choices were added in the order of the type numbers, so the selected index is itself
      // the type.
      const int32_t type = typeSelector->GetSelected();
      for (REnvelopePoint* p : points)
        p->type = type;
    }
    PostNotify();
  });
}

void REnvelopeGraphMenu::OnClearCurvature()
{
  GuardedStep("REnvelopeGraphMenu::OnClearCurvature", [&] {
    {
      RSynchronizerGuard guard(graph->envelopeLock);
      // Both components are cleared, so that no rest of the other axis shows up when the type is
      // changed later.
      for (REnvelopePoint* p : points)
        p->cx = p->c = 0.0;
    }
    PostNotify();
  });
}

void REnvelopeGraphMenu::OnClearSmoothing()
{
  GuardedStep("REnvelopeGraphMenu::OnClearSmoothing", [&] {
    {
      RSynchronizerGuard guard(graph->envelopeLock);
      for (REnvelopePoint* p : points)
        p->SmoothX1 = p->SmoothX2 = 0.0;
    }
    PostNotify();
  });
}

// Spaces the inner points evenly between the first and last, which keep their X. Five points from
// 0 to 1 end up at 0, 0.25, 0.5, 0.75 and 1. The list must be in order of X, or points would
// change places along the curve.
void REnvelopeGraphMenu::Distribute(REnvelopePointRefs& list)
{
  const size_t n = list.size();
  // With fewer than two points there is no distance to divide, and n - 1 would be zero for a
  // single one.
  if (n < 2)
    return;
  const double a = list.front()->x, b = list.back()->x;
  for (size_t i = 1; i + 1 < n; ++i)
    list[i]->x = a + (b - a) / double(n - 1) * double(i);
}

void REnvelopeGraphMenu::OnDistribute()
{
  GuardedStep("REnvelopeGraphMenu::OnDistribute", [&] {
    {
      RSynchronizerGuard guard(graph->envelopeLock);
      Distribute(points);
    }
    PostNotify();
  });
}

// [GUI thread] RRandom steps its shared state atomically, so other threads drawing from it
// meanwhile race with nothing.
void REnvelopeGraphMenu::Randomize(REnvelope& target, REnvelopePointRefs& list)
{
  const double range = target.MaxY - target.MinY;
  // The shift is centred on a draw of 16383, which moves nothing; a draw of 0 lowers the point by
  // almost a tenth of the range, about 0.2 where the range is 2.
  for (REnvelopePoint* p : list)
    p->y += range * 0.1 * (RRandom::Next() - 16383) / 16384.0;
  // Runs after all shifts, since a point near the border may have left the envelope's range.
  target.Normalize();
}

void REnvelopeGraphMenu::OnRandomize()
{
  GuardedStep("REnvelopeGraphMenu::OnRandomize", [&] {
    {
      RSynchronizerGuard guard(graph->envelopeLock);
      Randomize(*envelope, points);
    }
    PostNotify();
  });
}

void REnvelopeGraphMenu::OnStepSequencer()
{
  GuardedStep("REnvelopeGraphMenu::OnStepSequencer", [&] {
    // A negative count marks a graph whose sequencer has not been used yet: it starts with 8 steps
    // at the base value. Later calls find the values of the last session.
    if (graph->stepCount < 0)
    {
      graph->stepCount = 8;
      std::fill(std::begin(graph->stepValues), std::end(graph->stepValues), float(graph->baseValue));
    }
    // The sequencer edits copies: the graph may go while it runs. They go back when it stays.
    int32_t stepCount = graph->stepCount;
    float stepValues[std::extent_v<decltype(REnvelopeGraph::stepValues)>];
    std::copy(std::begin(graph->stepValues), std::end(graph->stepValues), stepValues);
    // The editor works through pointers to the two local copies, which therefore have to be
    // declared before it and outlive it.
    RStepSequencerEditor steps(RString("EnvelopeStepSequencerEditor"), T("Step sequencer"), &stepCount, stepValues,
                               nullptr);
    steps.graph.valueMinimum = envelope->MinY;
    steps.graph.valueMaximum = envelope->MaxY;
    steps.graph.baseValue = graph->baseValue;
    const int32_t result = steps.ShowModal(this);
    if (editorAlive.IsGone())
      return;
    // Copied back whatever the result, so a dismissed sequencer still keeps its steps for next
    // time. The envelope is rebuilt only on result 1.
    graph->stepCount = stepCount;
    std::copy(std::begin(stepValues), std::end(stepValues), graph->stepValues);
    if (result != 1)
      return;
    {
      RSynchronizerGuard guard(graph->envelopeLock);
      envelope->DeleteAllPoints();
      const int32_t count = graph->stepCount;
      for (int32_t k = 0; k < count; ++k)
      {
        // Each step puts a point at its left edge: four steps from 0 to 1 give 0, 0.25, 0.5 and
        // 0.75, with none at the maximum. With a count of 0 the loop does not run, so nothing is
        // divided by it.
        REnvelopePoint p(envelope->MinX + double(k) / count * (envelope->MaxX - envelope->MinX), graph->stepValues[k]);
        p.type = 7;
        envelope->AddPoint(p);
      }
    }
    // The listed points are gone with the old envelope.
    points.clear();
    PostNotify();
    // The remaining controls were built for the deleted points, so the menu closes as well.
    Close(1);
  });
}

void REnvelopeGraphMenu::OnGridMenu(int32_t axis)
{
  GuardedStep("REnvelopeGraphMenu::OnGridMenu", [&] {
    // A reference into the envelope: after the modal menu it may be written only once the editor
    // is known to be alive.
    int32_t& units = axis == 0 ? envelope->OverrideUnitsX : envelope->OverrideUnitsY;
    RMenu menu(this, RString("GridMenu"));
    // Ticks the entry that equals the current override, or Disable when that is 0.
    auto icon = [&](int32_t id) { return (units == id) ? StdIconCheckboxon : StdIconCheckboxoff; };
    menu.AddItem(T("Disable"), 0, icon(0));
    for (int32_t id = 3; id <= 16; ++id)
      menu.AddItem(RString::FromInteger(id), id, icon(id));
    menu.ShowModal(this);
    if (editorAlive.IsGone())
      return;
    // Closing the menu without a choice leaves the override as it was.
    if (const RMenuItem* chosen = menu.GetChosen())
    {
      // Entries carry their own value as identifier, 3 to 16; anything lower, as with Disable, is
      // stored as 0.
      units = chosen->identifier < 3 ? 0 : chosen->identifier;
      // The new override has to reach the editor's grid before the redraw, or the old grid would
      // be drawn once more.
      graph->ApplyGridOverrides(*editor);
      editor->Invalidate();
    }
  });
}
