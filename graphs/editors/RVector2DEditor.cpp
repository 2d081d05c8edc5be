/*
 * Shows a direction as a line in a circle and lets the mouse, XML attributes or saved state set
 * it. The methods work through vectorPointer, which leads to the control's own vector or to one
 * bound by the caller, who then sees edits at once. SetVector and SetFromPoint normalise what they
 * store; LoadFromXml and LoadState go through SetVector, mouse events through SetFromPoint, which
 * also notifies.
 */
#include "graphs/editors/RVector2DEditor.h"

#include <algorithm>
#include <cmath>

#include "foundation/RSynchronizationObjectGuard.h"
#include "foundation/RTranslate.h"
#include "graphics/drawer/RDrawer.h"
#include "io/RXmlItem.h"
#include "windowing/control/RStyle.h"
#include "foundation/RStringList.h"
#include "windowing/events/RSystemEvent.h"

namespace
{
// Two reals separated by the character; false unless both pieces begin with a number.
bool ReadPair(const RString& text, char16_t separator, RVector2D& pair)
{
  RStringList pieces;
  text.Split(separator, pieces);
  if (pieces.GetCount() != 2)
    return false;
  double parts[2];
  for (int32_t i = 0; i < 2; ++i)
  {
    // An optional sign, an optional point and then a digit must open each piece: -.5 passes, while
    // abc, nan and an empty piece fail instead of being converted. The pair is written once both
    // have passed.
    const RString piece = pieces[i].TrimCopy();
    int32_t start = 0;
    if (start < piece.GetLength() && (piece.At(start) == u'-' || piece.At(start) == u'+'))
      ++start;
    if (start < piece.GetLength() && piece.At(start) == u'.')
      ++start;
    if (start >= piece.GetLength() || piece.At(start) < u'0' || piece.At(start) > u'9')
      return false;
    parts[i] = RString::ToReal(piece);
  }
  pair = {parts[0], parts[1]};
  return true;
}
}  // namespace

RVector2DEditor::RVector2DEditor(RControl* parent, const RString& name, const RBinding<RVector2D>& vector)
    : RControl(parent, name)
{
  // A bound vector is used in place, an own value is copied. Neither is normalised here.
  if (!vector.IsOwn())
    vectorPointer = vector.target;
  else if (vector.defined)
    ownVector = vector.value;
  valueGiven = vector.defined;
  controlType = ControlTypeControl;
  layoutRatioX = 0;
  layoutRatioY = 0;
  SetYUp(false);
}

void RVector2DEditor::SetYUp(bool value)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  if (yUp == value)
    return;
  yUp = value;
  Invalidate();
}

RVector2D RVector2DEditor::GetVector()
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  return *vectorPointer;
}

void RVector2DEditor::SetVector(const RBinding<RVector2D>& vector)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  // A target rebinds the control, a value is written to the vector now in use, bound or not, and
  // an undefined binding goes back to ownVector.
  if (!vector.IsOwn())
  {
    if (vector.target == vectorPointer)
      return;
    vectorPointer = vector.target;
  }
  else if (vector.defined)
  {
    // A direction needs finite components: anything else keeps the vector.
    if (!vector.value.IsFinite())
      return;
    if (std::fabs(vector.value.x - vectorPointer->x) < 1e-50 && std::fabs(vector.value.y - vectorPointer->y) < 1e-50)
      return;
    *vectorPointer = vector.value;
  }
  else
  {
    if (vectorPointer == &ownVector)
      return;
    vectorPointer = &ownVector;
  }
  // Normalising writes through the pointer, so a newly bound vector changes for the caller too:
  // (3, 4) becomes (0.6, 0.8). No notify is posted.
  valueGiven = 1;
  *vectorPointer = vectorPointer->Normalize();
  Invalidate();
}

void RVector2DEditor::SetFromPoint(int32_t px, int32_t py)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  const RRectangle client = clientRect;
  // windowX and windowY move the centre into the coordinates of the event. A press 30 right of and
  // 40 below it gives (0.6, 0.8), or (0.6, -0.8) with yUp.
  const int32_t cx = (client.x1 + client.x2) / 2 + windowX;
  const int32_t cy = (client.y1 + client.y2) / 2 + windowY;
  const RVector2D d{double(px - cx), double(yUp ? cy - py : py - cy)};
  *vectorPointer = d.Normalize();
  valueGiven = 1;
  Invalidate();
  PostNotify();
}

void RVector2DEditor::LoadFromXml(RXmlItem& item)
{
  RControl::LoadFromXml(item);
  const RString key("value");
  if (!item.HasAttribute(key))
    return;
  const RString text = item.GetAttribute(key, RString());
  RVector2D pair;
  // The text 1,5;0,5 splits into three at the comma and is then tried at the semicolon. Text that
  // fits neither leaves the vector alone.
  if (ReadPair(text, u',', pair) || ReadPair(text, u';', pair))
    SetVector(RBinding<RVector2D>(pair));
}

void RVector2DEditor::GetContentSize(int32_t& w, int32_t& h)
{
  RStyle* effective = GetStyle();
  w = effective ? effective->ScaleX(64) : 64;
  h = effective ? effective->ScaleY(64) : 64;
}

void RVector2DEditor::Paint(RDrawer& drawer)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  const RColor c = drawer.GetStdColor(1);
  RColor faint = c;
  // Scales the alpha by about 120/256; the added 120 makes 255 come out as exactly 30720 >> 8 =
  // 120.
  faint.alpha = uint8_t((c.alpha * 120 + 120) >> 8);
  const RRectangle client = clientRect;
  const int32_t cx = (client.x1 + client.x2) / 2, cy = (client.y1 + client.y2) / 2;
  const int32_t r = std::min(client.x2 - client.x1 + 1, client.y2 - client.y1 + 1) / 2;
  drawer.FillCircle(cx, cy, 3, faint, ColorOpAlphablend);
  drawer.Circle(cx, cy, r, faint, ColorOpAlphablend);
  const RVector2D v = *vectorPointer;
  drawer.MoveTo(RPoint{cx, cy});
  // A unit vector ends on the circle; y is flipped as in SetFromPoint, so the line points towards
  // the mouse.
  drawer.LineTo(RPoint{int32_t(cx + r * v.x), int32_t(yUp ? cy - r * v.y : cy + r * v.y)}, c, ColorOpAlphablend);
}

void RVector2DEditor::StoreHelpInfo(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 0);
  RControl::StoreHelpInfo(item);
  item.SetAttribute(RString("controlname"), Translate(RString("Vector editor")));
  item.SetAttribute(RString("control"),
                    Translate(RString("Vector editor is a simple control used to specify a 2D vector.")));
  auto* entry = new RXmlItem;
  entry->name = RString("controlitem");
  entry->value =
      Translate(RString("<control>Click/drag using left mouse button</control> to set the vector direction."));
  item.AppendChild(entry);
}

int32_t RVector2DEditor::ProcessEvent(RSystemEvent* event)
{
  if (event->type != RSystemEvent::LeftButtonDown && event->type != RSystemEvent::MouseMove)
    return RControl::ProcessEvent(event);
  // The base takes the capture and the button state.
  RControl::ProcessEvent(event);
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  Invalidate();
  if (leftPressed)
    SetFromPoint(event->x, event->y);
  // A move without the button also counts as handled, though it leaves the vector alone.
  return 1;
}

bool RVector2DEditor::StoreState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::StoreState(item);
  item.SetAttributeDouble(RString("x"), vectorPointer->x);
  item.SetAttributeDouble(RString("y"), vectorPointer->y);
  return true;
}

void RVector2DEditor::LoadState(RXmlItem& item)
{
  RSynchronizationObjectGuard guard(TreeLock(), 1);
  RControl::LoadState(item);
  RVector2D v;
  // Both components are read before SetVector changes anything, and a missing one falls back to
  // the present value. SetVector turns non-finite numbers down.
  v.y = RString::ToReal(item.GetAttribute(RString("y"), RString::FromReal(vectorPointer->y, 6)));
  v.x = RString::ToReal(item.GetAttribute(RString("x"), RString::FromReal(vectorPointer->x, 6)));
  SetVector(RBinding<RVector2D>(v));
}
