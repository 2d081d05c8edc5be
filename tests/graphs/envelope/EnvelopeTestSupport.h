#pragma once
// The envelope suites: an envelope graph in a graph editor of a shown window, input at value
// positions, and a counter of the graph's change events.

#include <cmath>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/richtext/RSTML.h"
#include "graphs/RGraphEditor.h"
#include "graphs/axis/RAxisRenderer.h"
#include "graphs/envelope/REnvelopeGraph.h"

constexpr int32_t VkShift = 0x10;
constexpr int32_t VkControl = 0x11;
constexpr int32_t VkDelete = 0x2E;

// Three points (0.1, 0.2), (0.5, 0.6), (0.9, 0.2) of type 1 over the unit ranges.
inline REnvelope ThreePoints()
{
  REnvelope e;
  e.AddPoint(REnvelopePoint(0.1, 0.2));
  e.AddPoint(REnvelopePoint(0.5, 0.6));
  e.AddPoint(REnvelopePoint(0.9, 0.2));
  return e;
}

class REnvelopeGraphWindowTest : public RDialogTest
{
protected:
  void SetUp() override
  {
    RDialogTest::SetUp();
    RSTML::RegisterAsContentDocument();
    window->SetSize(420, 340);
  }
  void TearDown() override
  {
    Close();
    RDialogTest::TearDown();
  }
  // A fresh editor and graph over a copy of the envelope, painted once.
  void Open(const REnvelope& start)
  {
    Close();
    envelope = start;
    graph = std::make_unique<REnvelopeGraph>();
    graph->SetEnvelope(&envelope, false);
    graph->EnvelopeChanged.AddHandler(&changes, &RNotifyCounter::OnNotify);
    editor = Place(new RGraphEditor(window.get(), "graph"), 10, 10, 380, 280);
    editor->AddGraph(graph.get(), true);
    editor->renderers[RGraphEditor::AxisX] = &percents;
    editor->renderers[RGraphEditor::AxisYLeft] = &percents;
    window->UpdateLayout();
    editor->Redraw();
    Pump();
  }
  void Close()
  {
    if (editor)
    {
      editor->graphs.Clear();
      editor->renderers[RGraphEditor::AxisX] = editor->renderers[RGraphEditor::AxisYLeft] = nullptr;
      editor->overrideRenderers[RGraphEditor::AxisX] = editor->overrideRenderers[RGraphEditor::AxisYLeft] = nullptr;
      editor->paintLock = nullptr;
      delete editor;
      editor = nullptr;
    }
    graph.reset();
  }
  RPoint2D At(int32_t px, int32_t py) const { return {WindowX + editor->windowX + px, WindowY + editor->windowY + py}; }
  RPoint2D AtValue(double x, double y) const
  {
    return At(RoundHalfUp(graph->ToPixelX(x)), RoundHalfUp(graph->ToPixelY(y)));
  }
  // Each drag comes well after the last press, so it never makes a double click.
  void Drag(RPoint2D from, RPoint2D to, int32_t steps = 4)
  {
    Driver::AdvanceClock(2000);
    Driver::PressButton(Driver::Left, from.x, from.y);
    Pump();
    for (int32_t k = 1; k <= steps; ++k)
    {
      Driver::MoveMouse(from.x + (to.x - from.x) * k / steps, from.y + (to.y - from.y) * k / steps);
      Pump();
    }
    Driver::ReleaseButton(Driver::Left, to.x, to.y);
    Pump();
  }
  // A horizontal stroke with a button held, moving step pixels at a time.
  void Stroke(Driver::Button button, RPoint2D from, RPoint2D to, int32_t step)
  {
    Driver::AdvanceClock(2000);
    Driver::PressButton(button, from.x, from.y);
    Pump();
    for (int32_t x = from.x + step; x <= to.x; x += step)
    {
      Driver::MoveMouse(x, from.y);
      Pump();
    }
    Driver::ReleaseButton(button, to.x, to.y);
    Pump();
  }
  void DoubleClick(RPoint2D p)
  {
    Driver::AdvanceClock(2000);
    Driver::Click(Driver::Left, p.x, p.y);
    Driver::AdvanceClock(10);
    Driver::Click(Driver::Left, p.x, p.y);
    Pump();
  }
  void Key(int32_t vk)
  {
    Driver::KeyDown(vk);
    Driver::KeyUp(vk);
    Pump();
  }

  REnvelope envelope;
  std::unique_ptr<REnvelopeGraph> graph;
  RGraphEditor* editor = nullptr;
  RNotifyCounter changes;
  RAxisRendererPercents percents{0, 100, 20};
};
