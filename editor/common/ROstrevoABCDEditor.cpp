/*
 * Blends the plug-in's first four preset slots by a handle dragged over a pad whose corners stand
 * for A to D. OnPresetMorph stores the live settings in the current slot and runs the window
 * modally. The window's constructor loads each slot through the plug-in and keeps the parameter
 * values it yields. From then on a press or drag on the pad changes positionX and positionY, and
 * ApplyMorph turns them into parameter values and reports those to the host. Any modal result but
 * 1 loads the settings saved at opening again.
 */
#include "editor/common/ROstrevoABCDEditor.h"

#include <algorithm>
#include <cmath>

#include "controls/panel/RSelector.h"
#include "dialogs/message/RMessageDialogWindow.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RFormatter.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RTranslate.h"
#include "graphics/drawer/RDrawer.h"
#include "windowing/control/RControlWatch.h"
#include "windowing/layout/RLayout.h"

namespace
{
// Drawer text flags: centred lines, a vertically centred block, one line.
constexpr uint32_t CentredText = 1 | 8 | 16;
// Half the handle's 16 pixels, so a handle at position 0 touches the pad's edge and its centre has
// width - 16 pixels of travel.
constexpr int32_t Inset = 8;
// The handle's corner of each slot A to D.
constexpr double CornerX[4] = {0.0, 1.0, 0.0, 1.0};
constexpr double CornerY[4] = {0.0, 0.0, 1.0, 1.0};

// The + 1 lets an opaque colour come out at exactly factor: 255 with 80 gives 256 * 80 / 256 = 80.
// factor has to stay below 256, since 256 would wrap an opaque alpha to 0.
RColor ScaledAlpha(RColor color, int32_t factor)
{
  color.alpha = uint8_t((color.alpha + 1) * factor / 256);
  return color;
}

double Clamp01(double value)
{
  return std::clamp(value, 0.0, 1.0);
}
}  // namespace

ROstrevoAudioEffectPlugin::ABCDEditor::Pad::Pad(ABCDEditor& owner) : RControl(&owner, RString("Pad")), editor(owner)
{
  controlType = ControlTypeNobackground;
}

// Both ends belong to the rectangle: a width of 116 gives x from 8 to 107, and x2 - x1 + 1 is 100,
// the same travel as width - 16.
RRectangle ROstrevoAudioEffectPlugin::ABCDEditor::Pad::GetPadRectangle() const
{
  return RRectangle{Inset, Inset, width - 1 - Inset, height - 1 - Inset};
}

RRectangle ROstrevoAudioEffectPlugin::ABCDEditor::Pad::GetHandleRectangle() const
{
  // The position scales the left edge, not the centre: with a width of 116, 0.5 gives left 50 and
  // a centre at 58.
  const int32_t left = int32_t((width - 16) * editor.positionX);
  const int32_t top = int32_t((height - 16) * editor.positionY);
  return RRectangle{left, top, left + 16, top + 16};
}

void ROstrevoAudioEffectPlugin::ABCDEditor::Pad::Paint(RDrawer& drawer)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const int32_t right = width - 1;
  const int32_t bottom = height - 1;
  const int32_t cx = right / 2;
  const int32_t cy = bottom / 2;
  const RColor lines = drawer.GetStdColor(7);
  const RColor faint = ScaledAlpha(lines, 80);
  const RPoint ends[4][2] = {{{0, 0}, {right, bottom}},
                             {{0, bottom}, {right, 0}},
                             {{cx, 0}, {cx, bottom}},
                             {{0, cy}, {right, cy}}};
  for (const auto& line : ends)
  {
    drawer.MoveTo(line[0]);
    drawer.LineTo(line[1], faint, ColorOpAlphablend);
  }
  drawer.FillCircle(cx, cy, 3, lines, ColorOpAlphablend);
  const char* const letters[4] = {"A", "B", "C", "D"};
  // Same layout as CornerX and CornerY: odd slots go right, slots 2 and 3 go to the bottom. So k =
  // 2, C, lands bottom left.
  for (int32_t k = 0; k < 4; ++k)
  {
    const int32_t left = k % 2 == 0 ? 0 : right - 15;
    const int32_t top = k < 2 ? 0 : bottom - 15;
    const RRectangle square{left, top, left + 15, top + 15};
    drawer.FillRectangle(square, lines, ColorOpAlphablend);
    drawer.AlignedTextOut(drawer.GetStdFont(StdFontNormal), square, RString(letters[k]), CentredText,
                          RColor(0, 0, 0, 255), ColorOpAlphablend);
  }
  const RColor handle = drawer.GetStdColor(1);
  const RRectangle h = GetHandleRectangle();
  const int32_t hx = h.x1 + Inset;
  const int32_t hy = h.y1 + Inset;
  drawer.FillCircle(hx, hy, 8, ScaledAlpha(handle, 60), ColorOpAlphablend);
  drawer.Circle(hx, hy, 8, handle, ColorOpAlphablend);
  drawer.FillCircle(hx, hy, 2, handle, ColorOpAlphablend);
}

int32_t ROstrevoAudioEffectPlugin::ABCDEditor::Pad::ProcessEvent(RSystemEvent* event)
{
  const int32_t px = event->x - windowX;
  const int32_t py = event->y - windowY;
  const int32_t spanX = width - 16;
  const int32_t spanY = height - 16;
  switch (event->type)
  {
  case RSystemEvent::LeftButtonDown:
  case RSystemEvent::LeftDoubleClick:  // a quick second press grabs as well
  {
    // A pad no larger than the handle has no travel, and the divisions below need both spans above
    // zero.
    if (px < 0 || py < 0 || px >= width || py >= height || spanX <= 0 || spanY <= 0)
      break;
    RControl::ProcessEvent(event);  // the capture
    const RRectangle h = GetHandleRectangle();
    // A press beside the handle first centres it under the pointer: at width 116, px 58 gives (58
    // - 8) / 100 = 0.5. The edges count as inside, as they do in GetCursorAt.
    if (px < h.x1 || px > h.x2 || py < h.y1 || py > h.y2)
    {
      editor.positionX = Clamp01(double(px - Inset) / spanX);
      editor.positionY = Clamp01(double(py - Inset) / spanY);
      Invalidate();
      editor.ApplyMorph();
    }
    // The pointer's distance from the handle's centre is kept for the drag, so a handle grabbed
    // off centre does not jump. With the centre at 58, a press at 61 stores 3.
    grabOffsetX = px - (Inset + int32_t(spanX * editor.positionX));
    grabOffsetY = py - (Inset + int32_t(spanY * editor.positionY));
    dragging = true;
    return 1;
  }
  case RSystemEvent::MouseMove:
  {
    if (!dragging)
      break;
    const RRectangle inner = GetPadRectangle();
    // Undoes the grab offset before scaling: at width 116 with an offset of 3, a pointer at 71
    // gives (71 - 3 - 8) / 100 = 0.6. Clamping holds the handle at the edge when the pointer
    // leaves the pad.
    editor.positionX = Clamp01(double(px - grabOffsetX - inner.x1) / (inner.x2 - inner.x1 + 1));
    editor.positionY = Clamp01(double(py - grabOffsetY - inner.y1) / (inner.y2 - inner.y1 + 1));
    Invalidate();
    editor.ApplyMorph();
    return 1;
  }
  case RSystemEvent::LeftButtonUp:
    if (!dragging)
      break;
    RControl::ProcessEvent(event);
    dragging = false;
    return 1;
  default:
    break;
  }
  return RControl::ProcessEvent(event);
}

RStdCursor ROstrevoAudioEffectPlugin::ABCDEditor::Pad::GetCursorAt(int32_t x, int32_t y, RCursor*& cursor)
{
  // Checked first, because during a drag the pointer can be away from the handle once the position
  // is clamped.
  if (dragging)
    return StdCursorHollow;
  const RRectangle h = GetHandleRectangle();
  if (x >= h.x1 && x <= h.x2 && y >= h.y1 && y <= h.y2)
    return StdCursorMove;
  return RControl::GetCursorAt(x, y, cursor);
}

ROstrevoAudioEffectPlugin::ABCDEditor::ABCDEditor(RControl* owner, ROstrevoAudioEffectPlugin& owned)
    : RWindow(RString("ABCDEditor")), plugin(owned)
{
  InitWindow(owner, Translate(RString("ABCD morphing")), false, RPoint2D{0, 0}, RPoint2D{1, 1});
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  dialogButtons.CreateOkCancel(this, true);
  pad = new Pad(*this);
  SetClientControl(pad);
  // Opens with the handle on the current slot's corner, where that slot has the full weight. For
  // another slot, such as E, the position keeps its initial value.
  if (plugin.currentSlot >= 0 && plugin.currentSlot < 4)
  {
    positionX = CornerX[plugin.currentSlot];
    positionY = CornerY[plugin.currentSlot];
  }
  savedSettings.name = RString("Settings");
  // The slots are replaced by a state the host loads on its own thread, under the editor lock;
  // they are read, and the parameters with them, under it too.
  RSynchronizerGuard slotsGuard(plugin.editorLock);
  // Must come before the loop below, which overwrites the live parameters with each slot in turn.
  // The same item serves a cancelled window later.
  RStoreContext storing{true, &savedSettings};
  plugin.StoreSettings(&storing);
  const int32_t count = plugin.totalParameterCount;
  values.assign(size_t(4) * size_t(count > 0 ? count : 0), 0.0);
  for (int32_t k = 0; k < 4; ++k)
  {
    RXmlItem slot;
    slot = plugin.slots[k];
    RStoreContext loading{false, &slot};
    plugin.StoreSettings(&loading);
    // The four slot values of one parameter lie side by side: slot C of parameter 5 is values[4 *
    // 5 + 2].
    for (int32_t i = 0; i < count; ++i)
      values[size_t(4 * i + k)] = plugin.GetParameter(i);
  }
  // Puts the live settings back after the slots were read. A copy is handed to the loading, so
  // savedSettings itself stays out of it.
  RXmlItem again;
  again = savedSettings;
  RStoreContext restoring{false, &again};
  plugin.StoreSettings(&restoring);
  // ApplyMorph adds each parameter at most once and clear keeps the capacity, so its push_back
  // does not allocate while the processing lock is held.
  changed.reserve(size_t(count > 0 ? count : 0));
  minClientWidth = 300;
  minClientHeight = 300;
}

ROstrevoAudioEffectPlugin::ABCDEditor::~ABCDEditor() = default;

void ROstrevoAudioEffectPlugin::ABCDEditor::ApplyMorph()
{
  const double x = positionX;
  const double y = positionY;
  changed.clear();
  {
    // An audio block sees the old or the whole new set of one step.
    RSynchronizerGuard processing(plugin.processingLock);
    const int32_t count = int32_t(values.size() / 4);
    for (int32_t i = 0; i < count; ++i)
    {
      const double* v = &values[size_t(4 * i)];
      // Bilinear blend with weights that add up to 1. With v = {0, 1, 0, 1}, x = 0.25 and y = 0.5
      // the left side gives 0, the right side 1, and mixed is 0.25.
      const double mixed = (1 - x) * ((1 - y) * v[0] + y * v[2]) + x * ((1 - y) * v[1] + y * v[3]);
      // A parameter that is already at its blended value is neither set nor reported to the host.
      if (std::fabs(mixed - plugin.GetParameter(i)) > 0.00001)
      {
        plugin.SetParameter(i, mixed, 1);
        changed.push_back(i);
      }
    }
    plugin.interpolationRestart = true;
    plugin.OnParametersChanged();
  }
  // The host hears the values once the lock is free: it may wait for its audio thread.
  const int32_t reported = plugin.GetParameterCount();
  // values covers totalParameterCount parameters, but the host is told only of those below
  // GetParameterCount.
  for (int32_t i : changed)
    if (i < reported)
      plugin.SendParameterToHost(i, plugin.GetParameter(i));
  if (auto* control = dynamic_cast<RControl*>(plugin.editor))
    control->Redraw();
}

// "Morph" -----------------------------------------------------------------------------------

void ROstrevoAudioEffectPlugin::OnPresetMorph()
{
  GuardedStep("OnPresetMorph", [&] {
    auto* owner = dynamic_cast<RControl*>(editor);
    {
      // A state loading on the host's thread replaces the slots under the editor lock.
      RSynchronizerGuard slotsGuard(editorLock);
      // Done before the window is built, since its constructor reads the slots: the current slot's
      // corner then stands for the settings as they are now.
      RXmlItem& current = slots[currentSlot];
      current.ClearContent();
      RStoreContext storing{true, &current};
      StoreSettings(&storing);
    }
    ABCDEditor* morph = nullptr;
    try
    {
      morph = new ABCDEditor(owner, *this);
      // The editor may close while the window runs: then nothing more is asked over it. The
      // host may remove the instance too: then nothing of it is touched again.
      const RControlWatch ownerAlive(owner);
      const RLifetime::Watch pluginAlive(lifetime);
      const int32_t result = morph->ShowModal(owner);
      if (pluginAlive.IsGone())
      {
        delete morph;
        return;
      }
      if (result == 1)
      {
        // Only slots A to D are corners of the pad, so the question is skipped for E. A yes moves
        // the selection to slot 4, E, and leaves the four slots as they are.
        if (currentSlot <= 3 && !ownerAlive.IsGone())
        {
          const RString letter(char16_t(u'A' + currentSlot));
          const RString question =
              RFormatter(Translate(RString(
                  "Preset {0} is currently selected, which means that the changes you have made using ABCD morphing "
                  "will replace it. ABCD morphing uses presets A,B,C and D, so next time you use it you would be "
                  "morphing different presets, because you are going to change one of them.<p><p><b>Would you like "
                  "to select preset E, so that the ABCD settings will be preseved?")))
                  .ArgString(letter)
                  .GetResult();
          RSharedContentData message;
          message.Edit().SetRichText(question);
          if (AskQuestion(message, owner, true) && !pluginAlive.IsGone())
          {
            currentSlot = 4;
            selectedSlot = 4;
            if (presetSelector != nullptr && !ownerAlive.IsGone())
              presetSelector->Invalidate();
          }
        }
      }
      else
      {
        RXmlItem saved;
        saved = morph->savedSettings;
        RStoreContext loading{false, &saved};
        StoreSettings(&loading);
      }
    }
    catch (...)
    {
      // morph is still null if the constructor threw, and deleting null does nothing.
      delete morph;
      throw;
    }
    delete morph;
  });
}
