// The shape menu of the signal generator editor and the pictures of its shapes.

#include <cmath>

#include "controls/menu/RMenu.h"
#include "controls/menu/RMenuItem.h"
#include "dsp/generator/RSignalGenerator.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "graphs/RGraph.h"
#include "graphs/signalgen/RSignalGeneratorEditor.h"
#include "windowing/control/RStyle.h"
#include "windowing/win32/RWindows.h"

namespace
{
constexpr int32_t PictureWidth = 54;
constexpr int32_t PictureHeight = 25;
constexpr int32_t PresetsItem = 100;
constexpr int32_t RandomPresetItem = 101;
}  // namespace

void RSignalGeneratorEditor::DrawShapePicture(int32_t shape)
{
  auto picture = std::make_unique<RBitmap>(PictureWidth, PictureHeight, true);
  // The menu takes the editor's style only when it shows: until then the editor's is the one
  // it will show in.
  RStyle* effective = shapeMenu && shapeMenu->window->style ? shapeMenu->window->style : GetStyle();
  if (!effective && RWindows::Get())
    effective = RWindows::Get()->GetDefaultStyle();
  const RColor c = effective ? effective->GetStdColor(1, this, 0) : RColor(255, 255, 255);
  const RColor bar(uint8_t(255 - c.red), uint8_t(255 - c.green), uint8_t(255 - c.blue), c.alpha);
  const RColor line(c.red, c.green, c.blue, 255);
  picture->Fill(RColor(c.red, c.green, c.blue, 0));
  RDrawerToRBitmap drawer(picture.get());
  const float* table = SignalGeneratorShapeTable(shape);
  RList<RPointF> points;
  for (int32_t i = 0; i < PictureWidth; ++i)
  {
    const float v = table[(i * SignalTableSize) / PictureWidth];
    const float h = v * 12.0f;
    points.Add(RPointF{double(i), 12.0 - h});
    const int32_t top = 12 - int32_t(std::trunc(h));
    drawer.FillRectangle(RRectangle{i, std::min(top, 12), i, std::max(top, 12)}, bar, ColorOpOverlay);
  }
  DrawPolyLineF(drawer, points, line, ColorOpOverlay);
  shapePictures[shape] = std::move(picture);
}

void RSignalGeneratorEditor::ShowShapeMenu()
{
  auto* menu = new RMenu(nullptr, RString("SignalTypeMenu"));
  if (ownsShapeMenu)
    delete shapeMenu;
  shapeMenu = menu;
  ownsShapeMenu = true;
  menu->SetColumnCount(2);
  for (int32_t shape = 0; shape < SignalShapeCount; ++shape)
  {
    if (!shapePictures[shape])
      DrawShapePicture(shape);
    menu->AddItem(new RMenuItem(SignalGeneratorShapeName(shape), shapePictures[shape].get(), shape));
  }
  menu->AddSeparator();
  menu->AddSeparator();
  menu->AddItem(new RMenuItem(Translate(RString("Presets")), Translate(RString("Shows preset manager window.")),
                              StdIconProcess, PresetsItem));
  menu->AddItem(new RMenuItem(Translate(RString("Randomize")),
                              Translate(RString("Generates random settings using presets.")), StdIconProcess,
                              RandomPresetItem));
  menu->OnClose.AddHandler(this, &RSignalGeneratorEditor::OnShapeMenuClosed);
  menu->ShowModeless(this);
}

int32_t RSignalGeneratorEditor::OnShapeMenuClosed(ROnNotifyParams*)
{
  if (shapeMenu)
    OnShapeMenu(shapeMenu->GetChosenId());
  return 0;
}

void RSignalGeneratorEditor::OnShapeMenu(int32_t identifier)
{
  if (identifier < 0)
    return;
  if (identifier < PresetsItem)
  {
    {
      RSynchronizationObjectGuard guard(TreeLock(), 1);
      *shapeValue.binding.target = identifier;
      edited->shapePosition = identifier;
      rows[0]->Invalidate();
      edited->SignalGeneratorCompute();
      Invalidate();
    }
    PostNotify();
    return;
  }
  if (identifier == PresetsItem && hooks.showPresetWindow)
    hooks.showPresetWindow(*this);
  if (identifier == RandomPresetItem && hooks.loadRandomPreset)
    hooks.loadRandomPreset(*this);
}
