#pragma once

#include <cstdint>
#include <vector>

#include "dialogs/window/RDialogButtons.h"
#include "editor/common/ROstrevoAudioEffectPlugin.h"
#include "io/RXmlItem.h"

// ABCD morphing: a handle on a square pad whose corners stand for the preset slots A (top
// left), B (top right), C (bottom left) and D (bottom right); every parameter follows the
// bilinear mix of its four values at the handle's position while it moves. The window keeps
// the settings it was opened with, so that a caller can undo the morph. [GUI thread]
class ROstrevoAudioEffectPlugin::ABCDEditor : public RWindow
{
public:
  // The pad fills the window above its buttons; it paints and takes the mouse.
  class Pad : public RControl
  {
  public:
    Pad(ABCDEditor& editor);
    void Paint(RDrawer& drawer) override;
    int32_t ProcessEvent(RSystemEvent* event) override;
    RStdCursor GetCursorAt(int32_t x, int32_t y, RCursor*& cursor) override;

    // In the pad's coordinates: its area inset by 8 pixels, and the handle's 17 x 17 square.
    RRectangle GetPadRectangle() const;
    RRectangle GetHandleRectangle() const;

    ABCDEditor& editor;
    bool dragging = false;
    int32_t grabOffsetX = 0;
    int32_t grabOffsetY = 0;
  };

  // Reads the four slots' parameter values by loading each in turn, then puts the settings
  // of the moment back; the handle starts on the current slot's corner (the centre for E
  // to H).
  ABCDEditor(RControl* owner, ROstrevoAudioEffectPlugin& plugin);
  ~ABCDEditor() override;

  // The mix at the handle's position goes to the parameters under the processing lock;
  // those that moved by more than 0.00001 are then reported to the host, outside the lock.
  void ApplyMorph();

  ROstrevoAudioEffectPlugin& plugin;
  RDialogButtons dialogButtons;
  Pad* pad = nullptr;
  // Four values per parameter: A, B, C and D of parameter i at 4i to 4i + 3.
  std::vector<double> values;
  RXmlItem savedSettings;
  double positionX = 0.5;
  double positionY = 0.5;

private:
  std::vector<int32_t> changed;
};
