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
// A shape item's id is its shape number, so SignalShapeCount must not exceed 100, or a shape would
// be taken for one of these two commands.
constexpr int32_t PresetsItem = 100;
constexpr int32_t RandomPresetItem = 101;
}  // namespace

namespace
{
// The style the shape menu shows in: the menu takes the editor's only when it shows, so until
// then the editor's is the one it will show in.
RStyle* MenuStyle(RControl* menu, RControl* editor)
{
  // The menu window's style comes first, then the editor's, then the default one. The result can
  // still be null; callers then use the unscaled size and white.
  RStyle* effective = menu && menu->window->style ? menu->window->style : editor->GetStyle();
  if (!effective && RWindows::Get())
    effective = RWindows::Get()->GetDefaultStyle();
  return effective;
}

// The picture's size at the style's scale.
RPoint2D PictureSize(RStyle* style)
{
  return style ? RPoint2D{style->ScaleX(PictureWidth), style->ScaleY(PictureHeight)} : RPoint2D{PictureWidth, PictureHeight};
}
}  // namespace

// Draws the shape's table as vertical bars from a centre line with the curve on top, then replaces
// the stored picture. Menu items are given a raw pointer to that picture, so a menu built on the
// old one must be gone before this runs.
void RSignalGeneratorEditor::DrawShapePicture(int32_t shape)
{
  RStyle* effective = MenuStyle(shapeMenu, this);
  const RPoint2D size = PictureSize(effective);
  // At 54 x 25 the middle is row 12: a table value of 1 gives h = 12 and row 0, a value of -1
  // gives row 24.
  const int32_t width = size.x, middle = (size.y - 1) / 2;
  auto picture = std::make_unique<RBitmap>(width, size.y, true);
  const RColor c = effective ? effective->GetStdColor(1, this, 0) : RColor(255, 255, 255);
  const RColor bar(uint8_t(255 - c.red), uint8_t(255 - c.green), uint8_t(255 - c.blue), c.alpha);
  const RColor line(c.red, c.green, c.blue, 255);
  picture->Fill(RColor(c.red, c.green, c.blue, 0));
  RDrawerToRBitmap drawer(picture.get());
  const float* table = SignalGeneratorShapeTable(shape);
  RList<RPointF> points;
  for (int32_t i = 0; i < width; ++i)
  {
    // Column i samples the table at i / width of the period, so column 27 of 54 reads the entry
    // half way. The product is 64-bit to keep it from overflowing.
    const float v = table[(int64_t(i) * SignalTableSize) / width];
    const float h = v * float(middle);
    points.Add(RPointF{double(i), middle - h});
    // Truncation keeps the bar from reaching past the curve: h = 3.6 puts the curve at 8.4 and the
    // bar's end at row 9.
    const int32_t top = middle - int32_t(std::trunc(h));
    drawer.FillRectangle(RRectangle{i, std::min(top, middle), i, std::max(top, middle)}, bar, ColorOpOverlay);
  }
  DrawPolyLineF(drawer, points, line, ColorOpOverlay);
  shapePictures[shape] = std::move(picture);
}

void RSignalGeneratorEditor::ShowShapeMenu()
{
  auto* menu = new RMenu(nullptr, RString("SignalTypeMenu"));
  // The old menu goes before any picture is redrawn, because its items were built on those
  // pictures.
  if (ownsShapeMenu)
    delete shapeMenu;
  // Set before the loop, since DrawShapePicture takes its scale from shapeMenu and must arrive at
  // the same size as the check below.
  shapeMenu = menu;
  ownsShapeMenu = true;
  menu->SetColumnCount(2);
  // Pictures drawn at another scale are drawn again at the menu's.
  const RPoint2D size = PictureSize(MenuStyle(menu, this));
  for (int32_t shape = 0; shape < SignalShapeCount; ++shape)
  {
    if (!shapePictures[shape] || shapePictures[shape]->GetWidth() != size.x ||
        shapePictures[shape]->GetHeight() != size.y)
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
  // The menu is only read here. ShowShapeMenu deletes it when it builds the next one, so it
  // outlives its own close event.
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
      // The guard covers the new shape and the recomputed table together, and its scope ends
      // before the notification is posted.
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
