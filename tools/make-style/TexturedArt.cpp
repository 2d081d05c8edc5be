/*
 * Paints the parts of controls for a palette and a look, as small pictures with a tint value
 * beside each. The functions choose colours from the palette, draw on a StyleCanvas, mostly
 * through Bevel, and resolve it into out. The boolean result tells whether the look has a picture
 * of its own; where it is false, out and tint may or may not have been written, so callers must go
 * by the result. Some functions set tint for certain looks only, so it needs a value before the
 * call. The two palettes are built once and shared.
 */
#include "tools/make-style/TexturedArt.h"

#include <algorithm>

#include "tools/make-style/StyleCanvas.h"

namespace TexturedArt
{
namespace
{
// Splits a number written as 0xRRGGBB: 0xEFF0F2 gives red 0xEF, green 0xF0 and blue 0xF2. The
// casts drop the higher bits.
constexpr RColor C(uint32_t rgb, uint8_t alpha = 255)
{
  return RColor(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), alpha);
}

constexpr RColor White(0xFF, 0xFF, 0xFF);
constexpr RColor Clear(0, 0, 0, 0);

// Replaces the alpha and does not scale the old one. The colour comes in by value, so the palette
// entry is not changed.
RColor WithAlpha(RColor c, uint8_t alpha)
{
  c.alpha = alpha;
  return c;
}

// The order of the members matters, as FaceOf fills them by position.
struct Face
{
  RColor top, bottom, border;
};

// The raised face of buttons and tabs in a look.
Face FaceOf(const Palette& p, Look look)
{
  // Focused falls into the default and gets the normal face, because focus is shown by the frame
  // around it. FocusedHover likewise shares the hover face.
  switch (look)
  {
  case Hover:
  case FocusedHover: return {p.hoverTop, p.hoverBottom, p.hoverBorder};
  case Pressed:
  case PressedHover: return {p.pressedTop, p.pressedBottom, p.pressedBorder};
  case Disabled: return {p.disabledTop, p.disabledBottom, p.disabledBorder};
  default: return {p.faceTop, p.faceBottom, p.faceBorder};
  }
}

// The mean of each channel, rounded down. It equals the colour halfway down a gradient from a to
// b.
RColor Mix(RColor a, RColor b)
{
  return RColor(uint8_t((a.red + b.red) / 2), uint8_t((a.green + b.green) / 2), uint8_t((a.blue + b.blue) / 2),
                uint8_t((a.alpha + b.alpha) / 2));
}

// One colour over the middle rows of a bar 12 high inside its 1-pixel border, so that taller
// bars repeat them without bands.
void FlatMiddle(StyleCanvas& c, double width, RColor color)
{
  // Leaves columns 0 and width - 1 alone, so the side borders painted before it survive. It has to
  // come after the Bevel that it flattens.
  c.Rect(1, 4, width - 1, 8, color);
}

// Only the two focus looks count; a pressed look says nothing about focus.
bool IsFocused(Look look)
{
  return look == Focused || look == FocusedHover;
}

// The tint of a neutral picture in a look: hover states lean toward their own main colour.
Tint NeutralTint(const Palette& p, Look look)
{
  // Pressed without hover gets the plain Tint{}, unlike PressedHover.
  return look == Hover || look == FocusedHover || look == PressedHover ? p.hoverTint : Tint{};
}

RColor GlyphOf(const Palette& p, Look look)
{
  // Disabled is tested first. Of the rest, only Normal and Focused use the quiet glyph; the hover
  // and pressed looks share the stronger one.
  if (look == Disabled)
    return p.glyphDisabled;
  return look == Normal || look == Focused ? p.glyph : p.glyphHover;
}

// A frame with a focus ring of the accent: the accent edge, then a softer accent line inside.
void FocusFrame(StyleCanvas& c, double x1, double y1, double x2, double y2, double r, RColor top, RColor bottom)
{
  // The bevel leaves one pixel of edge and fills the inside with accent. The face then starts 2
  // pixels in, so one pixel of that accent stays visible. Each step takes 1 off the radius to keep
  // the corners parallel.
  c.Bevel(x1, y1, x2, y2, r, 1, AccentEdge, AccentTop, AccentTop);
  c.GradientRoundRect(x1 + 2, y1 + 2, x2 - 2, y2 - 2, std::max(0.0, r - 2), top, bottom);
}

void Arrow(StyleCanvas& c, double cx, double cy, double dx, double dy, double size, RColor color)
{
  const double px = -dy, py = dx;
  c.Polygon({{cx + dx * size * 0.55, cy + dy * size * 0.55},
             {cx - dx * size * 0.45 + px * size * 0.8, cy - dy * size * 0.45 + py * size * 0.8},
             {cx - dx * size * 0.45 - px * size * 0.8, cy - dy * size * 0.45 - py * size * 0.8}},
            color);
}
}  // namespace

// The light palette. It is built on the first call and kept for the rest of the program, so the
// reference stays valid and may be stored.
const Palette& SilverPalette()
{
  static const Palette p = [] {
    Palette s{};
    // Controls what a change of colours alone cannot express; Button, for instance, adds its white
    // inner edge only when this is false.
    s.dark = false;
    s.windowTop = C(0xEFF0F2);
    s.windowBottom = C(0xDEE0E3);
    s.windowBorder = C(0x8C96A2);
    s.captionTop = C(0xF9FAFB);
    s.captionBottom = C(0xD3D9E0);
    s.captionLine = C(0xA6AFBA);
    s.headerTop = C(0xF7F7F8);
    s.headerBottom = C(0xE5E7EA);
    s.headerLine = C(0xC3C9D1);
    s.panelTop = C(0xE9EAEC);
    s.panelBottom = C(0xE4E6E8);
    s.panelBorder = C(0xB8BFC8);
    s.field = C(0xFFFFFF);
    s.fieldBorder = C(0xA5AEB9);
    s.fieldHoverBorder = C(0x7C8794);
    s.fieldDisabled = C(0xF2F3F5);
    s.menu = C(0xFCFCFC);
    s.checkBorder = C(0x8E98A4);
    s.faceTop = C(0xF8F9FA);
    s.faceBottom = C(0xDCE0E5);
    s.faceBorder = C(0x9AA3AE);
    s.hoverTop = C(0xFFFFFF);
    s.hoverBottom = C(0xF0F3F6);
    s.hoverBorder = C(0x7A8592);
    s.pressedTop = C(0xCDD3DA);
    s.pressedBottom = C(0xDEE2E7);
    s.pressedBorder = C(0x737E8B);
    s.disabledTop = C(0xF2F3F5);
    s.disabledBottom = C(0xEBEDF0);
    s.disabledBorder = C(0xC7CCD3);
    s.groove = C(0xC8CED6);
    s.grooveBorder = C(0x98A1AC);
    s.track = C(0xE6E9ED);
    s.glyph = C(0x4B5563);
    s.glyphHover = C(0x262E39);
    s.glyphDisabled = C(0xAAB1BB);
    s.thumbTop = C(0xF8F9FA);
    s.thumbBottom = C(0xD6DBE1);
    s.thumbBorder = C(0x939CA8);
    s.dialTop = C(0xFBFCFD);
    s.dialBottom = C(0xBFC6CF);
    s.dialBorder = C(0x7B8591);
    s.dialRing = C(0xE1E5EA);
    s.selection = C(0xCFE6FA);
    s.selectionBorder = C(0x86BFEF);
    s.tabTop = C(0xE9ECEF);
    s.tabBottom = C(0xDADEE3);
    s.bodyTint = {0, 56, 1};
    s.captionTint = {1, 48, 1};
    s.hoverTint = {2, 56, 1};
    return s;
  }();
  return p;
}

// The dark palette, with the same lifetime as the silver one. A new colour in Palette has to be
// set in both functions, or it keeps its initial value in one of them.
const Palette& DefaultPalette()
{
  static const Palette p = [] {
    Palette s{};
    s.dark = true;
    s.windowTop = C(0x3D3D3D);
    s.windowBottom = C(0x343434);
    s.windowBorder = C(0x1C1C1C);
    s.captionTop = C(0x4C4C4C);
    s.captionBottom = C(0x3B3B3B);
    s.captionLine = C(0x232323);
    s.headerTop = C(0x474747);
    s.headerBottom = C(0x3E3E3E);
    s.headerLine = C(0x292929);
    s.panelTop = C(0x393939);
    s.panelBottom = C(0x363636);
    s.panelBorder = C(0x262626);
    s.field = C(0x282828);
    s.fieldBorder = C(0x1B1B1B);
    s.fieldHoverBorder = C(0x5C5C5C);
    s.fieldDisabled = C(0x303030);
    s.menu = C(0x2E2E2E);
    s.checkBorder = C(0x767676);
    s.faceTop = C(0x5A5A5A);
    s.faceBottom = C(0x484848);
    s.faceBorder = C(0x1E1E1E);
    s.hoverTop = C(0x686868);
    s.hoverBottom = C(0x545454);
    s.hoverBorder = C(0x181818);
    s.pressedTop = C(0x383838);
    s.pressedBottom = C(0x444444);
    s.pressedBorder = C(0x151515);
    s.disabledTop = C(0x434343);
    s.disabledBottom = C(0x3E3E3E);
    s.disabledBorder = C(0x2B2B2B);
    s.groove = C(0x232323);
    s.grooveBorder = C(0x161616);
    s.track = C(0x2D2D2D);
    s.glyph = C(0xC8C8C8);
    s.glyphHover = C(0xF0F0F0);
    s.glyphDisabled = C(0x707070);
    s.thumbTop = C(0x626262);
    s.thumbBottom = C(0x505050);
    s.thumbBorder = C(0x1E1E1E);
    s.dialTop = C(0x6A6A6A);
    s.dialBottom = C(0x3A3A3A);
    s.dialBorder = C(0x141414);
    s.dialRing = C(0x505050);
    s.selection = C(0x2D4B66);
    s.selectionBorder = C(0x3D6D97);
    s.tabTop = C(0x424242);
    s.tabBottom = C(0x393939);
    // The body, caption and hover tints are not assigned in this palette and keep what s{} gave
    // them.
    return s;
  }();
  return p;
}

// Each look is drawn, and both out and tint are filled even for PressedHover, where the result is
// false. The white line under the top edge lies in row 1, or in row 2 when focused, below the two
// rows of the focus frame.
bool Button(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  StyleCanvas c(24, 24);
  // For a focused button this is the normal or the hover face; its border colour goes unused, as
  // FocusFrame draws the accent instead.
  const Face f = FaceOf(p, look);
  if (IsFocused(look))
  {
    FocusFrame(c, 0, 0, 24, 24, 4, f.top, f.bottom);
    tint = AccentTint;
  }
  else
  {
    c.Bevel(0, 0, 24, 24, 4, 1, f.border, f.top, f.bottom);
    tint = NeutralTint(p, look);
  }
  // A light inner edge at the top of raised faces.
  if (look != Pressed && look != PressedHover && look != Disabled && !p.dark)
    c.Rect(4, IsFocused(look) ? 2 : 1, 20, IsFocused(look) ? 3 : 2, White);
  c.Resolve(out);
  return look != PressedHover;
}

bool CaptionButton(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  StyleCanvas c(18, 18);
  // The disabled face of other buttons is the bar's own colour; the disabled alpha dims this
  // one, from the lighter face on a dark bar.
  const Face f = FaceOf(p, look == Disabled ? (p.dark ? Hover : Normal) : look);
  // Uses the real look, not the one substituted for the disabled face above.
  tint = NeutralTint(p, look);
  switch (look)
  {
  case Normal:
  case Focused:
  case Disabled:
    // Lighter than under the mouse, but a face of its own: a button that shows only text
    // must still read as a button on the bar.
    c.Bevel(0, 0, 18, 18, 3, 1, WithAlpha(f.border, 200), WithAlpha(f.top, 150), WithAlpha(f.bottom, 150));
    // The translucent face replaces the border colour under it, so the middle has alpha 150 and
    // the rim 200, without the two adding up.
    break;
  default: c.Bevel(0, 0, 18, 18, 3, 1, f.border, f.top, f.bottom); break;
  }
  c.Resolve(out);
  // The two focus looks and PressedHover report false although out has been drawn for them.
  return look == Normal || look == Hover || look == Pressed || look == Disabled;
}

// Only the normal look has a picture; for the others the early return leaves out and tint as they
// were. The corners are square, with radius 0.
bool WindowBody(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  if (look != Normal)
    return false;
  StyleCanvas c(32, 32);
  c.Bevel(0, 0, 32, 32, 0, 1, p.windowBorder, p.windowTop, p.windowBottom);
  c.Resolve(out);
  tint = p.bodyTint;
  return true;
}

// The disabled panel differs from the normal one only in its border.
bool PanelBody(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Disabled)
    return false;
  StyleCanvas c(32, 32);
  c.Bevel(0, 0, 32, 32, 4, 1, look == Disabled ? p.disabledBorder : p.panelBorder, p.panelTop, p.panelBottom);
  c.Resolve(out);
  tint = p.bodyTint;
  return true;
}

// Sets tint only when focused; otherwise the caller's value stays. Looks without a case return
// before Resolve, so out is not touched for them.
bool ControlBody(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  StyleCanvas c(16, 16);
  switch (look)
  {
  case Normal: c.Bevel(0, 0, 16, 16, 2, 1, p.fieldBorder, p.field, p.field); break;
  case Focused:
    c.Bevel(0, 0, 16, 16, 2, 1, AccentEdge, p.field, p.field);
    // Goes with the accent border, the only part of this picture that is not a neutral colour.
    tint = AccentTint;
    break;
  case Disabled: c.Bevel(0, 0, 16, 16, 2, 1, p.disabledBorder, p.fieldDisabled, p.fieldDisabled); break;
  default: return false;
  }
  c.Resolve(out);
  return true;
}

// Like ControlBody, but with hover looks and a two-pixel focus ring. The shadow line lies in row
// 1, which belongs to the ring when focused, so it is left out there.
bool EditBody(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  StyleCanvas c(16, 16);
  switch (look)
  {
  case Normal: c.Bevel(0, 0, 16, 16, 3, 1, p.fieldBorder, p.field, p.field); break;
  case Hover: c.Bevel(0, 0, 16, 16, 3, 1, p.fieldHoverBorder, p.field, p.field); break;
  case Focused:
  case FocusedHover:
    // Both colours are the field colour, so the text area stays flat inside the ring.
    FocusFrame(c, 0, 0, 16, 16, 3, p.field, p.field);
    tint = AccentTint;
    break;
  case Disabled: c.Bevel(0, 0, 16, 16, 3, 1, p.disabledBorder, p.fieldDisabled, p.fieldDisabled); break;
  default: return false;
  }
  // A faint inner shadow under the top edge.
  if (look != Focused && look != FocusedHover)
    c.Rect(3, 1, 13, 2, p.dark ? C(0x202020) : C(0xEDEFF2));
  c.Resolve(out);
  return true;
}

// One flat colour with the panel's border, for the normal look only.
bool MenuBody(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  if (look != Normal)
    return false;
  StyleCanvas c(16, 16);
  c.Bevel(0, 0, 16, 16, 3, 1, p.panelBorder, p.menu, p.menu);
  c.Resolve(out);
  tint = p.bodyTint;
  return true;
}

// height is in pixels and comes from the caller; the width is fixed at 16. The steps must keep
// their order, since each one paints over part of the one before.
void WindowCaption(const Palette& p, int32_t height, RBitmap& out)
{
  StyleCanvas c(16, height);
  c.Rect(0, 0, 16, height, p.windowBorder);
  // Stays 1 pixel inside, which leaves the window border visible at the left, the right and the
  // top.
  c.GradientRoundRect(1, 1, 15, height - 1, 0, p.captionTop, p.captionBottom);
  // Covers the bottom row between the side borders with the dividing line.
  c.Rect(1, height - 1, 15, height, p.captionLine);
  c.Resolve(out);
}

// radius applies to the outer shape; the inner one uses 1 less so that the border keeps its width
// around the corners.
void HeaderCaption(const Palette& p, int32_t height, double radius, RBitmap& out)
{
  StyleCanvas c(24, height);
  // Round at the top only: the shape runs past the bottom edge.
  c.GradientRoundRect(0, 0, 24, height + radius + 1, radius, p.panelBorder, p.panelBorder);
  // The shading also runs past the bottom, so the last rows do not quite reach headerBottom. With
  // height 24 and radius 4 it spans 1 to 28, and at y 22.5 it is about 0.8 of the way.
  c.GradientRoundRect(1, 1, 23, height + radius, std::max(0.0, radius - 1), p.headerTop, p.headerBottom);
  c.Rect(1, height - 1, 23, height, p.headerLine);
  c.Resolve(out);
}

// A faint wash with alpha 22 of 255, for the hover looks only. It uses white on a dark palette and
// the accent on a light one, so that it shows on either.
bool CheckBoxBack(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  if (look != Hover && look != FocusedHover)
    return false;
  StyleCanvas c(12, 12);
  c.GradientRoundRect(0, 0, 12, 12, 3, WithAlpha(p.dark ? White : Accent, 22), WithAlpha(p.dark ? White : Accent, 22));
  c.Resolve(out);
  tint = AccentTint;
  return true;
}

// check is 1 for on and 2 for the mixed state; other values draw an empty box. All measures derive
// from size, so one function serves each resolution.
bool CheckPicture(const Palette& p, Look look, int32_t check, bool radio, int32_t size, RBitmap& out, Tint& tint)
{
  if (look == PressedHover || look == FocusedHover)
    return false;
  StyleCanvas c(size, size);
  // m keeps the shape half a pixel off the edge. For a radio button r is half of the remaining
  // side, which makes a circle: size 16 gives a side of 15 and r 7.5. A check box of that size
  // gets r 3.2.
  const double s = size, m = 0.5, r = radio ? s / 2 - m : s * 0.2;
  const bool on = check == 1;
  const bool disabled = look == Disabled;
  const RColor mark = disabled ? p.glyphDisabled : White;
  tint = AccentTint;
  // A disabled box that is on takes the other branch, so it has a neutral face and only the mark
  // tells that it is on.
  if (on && !disabled)
  {
    const RColor top = look == Hover ? AccentTop : look == Pressed ? AccentBottom : Accent;
    // Pressed shifts both ends of the gradient one step darker than the other looks use.
    c.Bevel(m, m, s - m, s - m, r, 1, AccentEdge, top, look == Pressed ? AccentEdge : AccentBottom);
  }
  else
  {
    // Disabled is tested first, so it wins over the other looks. Pressed without a mark keeps the
    // ordinary border and shows in the fill instead.
    const RColor border = disabled ? p.disabledBorder
                          : look == Hover ? p.fieldHoverBorder
                          : look == Focused ? AccentEdge
                                            : p.checkBorder;
    const RColor fill = disabled ? p.fieldDisabled : look == Pressed ? p.pressedBottom : p.field;
    // Focus also widens the border from 1 to 1.5, so it does not rely on colour alone.
    c.Bevel(m, m, s - m, s - m, r, look == Focused ? 1.5 : 1, border, fill, fill);
  }
  if (on)
  {
    // The mark goes on last, over the face. At size 16 the tick runs through about (4.2, 8.3),
    // (6.9, 11) and (12, 5.3) with a width near 2.
    if (radio)
      c.Disc(s / 2, s / 2, s * 0.19, mark);
    else
      c.PolyLine({{s * 0.26, s * 0.52}, {s * 0.43, s * 0.69}, {s * 0.75, s * 0.33}}, s * 0.13, mark);
  }
  else if (check == 2)
  {
    // The mixed mark sits on the neutral face, where white would not stand out on a light field,
    // so it takes the accent.
    const RColor dash = disabled ? p.glyphDisabled : Accent;
    if (radio)
      c.Disc(s / 2, s / 2, s * 0.17, dash);
    else
      c.GradientRoundRect(s * 0.27, s * 0.43, s * 0.73, s * 0.57, s * 0.05, dash, dash);
  }
  c.Resolve(out);
  return true;
}

// The groove is 6 high in the middle of a 24 by 24 tile. TrackerFill uses the same rectangle and
// radius, so the filled part lies exactly over the groove; change them together.
bool TrackerGroove(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Hover && look != Disabled)
    return false;
  StyleCanvas c(24, 24);
  const RColor border = look == Hover ? p.fieldHoverBorder : look == Disabled ? p.disabledBorder : p.grooveBorder;
  // Flat inside, so that taller tracks repeat the middle rows without bands.
  const RColor inside = look == Disabled ? p.disabledBottom : p.groove;
  c.Bevel(1, 9, 23, 15, 3, 1, border, inside, inside);
  c.Resolve(out);
  tint = NeutralTint(p, look);
  return true;
}

// Takes Pressed as well, which TrackerGroove turns down. The inside is a single colour here too.
bool TrackerFill(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Hover && look != Pressed && look != Disabled)
    return false;
  StyleCanvas c(24, 24);
  if (look == Disabled)
    c.Bevel(1, 9, 23, 15, 3, 1, p.disabledBorder, p.glyphDisabled, p.glyphDisabled);
  else
  {
    const RColor inside = look == Hover ? AccentTop : look == Pressed ? AccentBottom : Accent;
    c.Bevel(1, 9, 23, 15, 3, 1, AccentEdge, inside, inside);
  }
  c.Resolve(out);
  tint = AccentTint;
  return true;
}

// The box leaves 3 clear columns at the left and 2 clear rows above and below. tint is written
// only for the focused look.
bool ValueDisplay(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Focused && look != Disabled)
    return false;
  StyleCanvas c(44, 24);
  if (look == Focused)
  {
    c.Bevel(3, 2, 44, 22, 3, 1, AccentEdge, p.field, p.field);
    tint = AccentTint;
  }
  else
    c.Bevel(3, 2, 44, 22, 3, 1, look == Disabled ? p.disabledBorder : p.fieldBorder,
            look == Disabled ? p.fieldDisabled : p.field, look == Disabled ? p.fieldDisabled : p.field);
  c.Resolve(out);
  return true;
}

// The gradient survives only near the top and bottom edges; rows 4 to 7 are flattened.
bool ProgressTrough(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Disabled)
    return false;
  StyleCanvas c(24, 12);
  c.Bevel(0, 0, 24, 12, 4, 1, look == Disabled ? p.disabledBorder : p.grooveBorder, p.groove, p.track);
  // The mean of both ends is the gradient's own colour at the middle, y 6, so the flat band fits
  // between the shaded rows.
  FlatMiddle(c, 24, Mix(p.groove, p.track));
  c.Resolve(out);
  tint = Tint{};
  return true;
}

// Has the same size, radius and border width as ProgressTrough, so that it covers the trough
// exactly.
bool ProgressFill(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Disabled)
    return false;
  StyleCanvas c(24, 12);
  if (look == Disabled)
    c.Bevel(0, 0, 24, 12, 4, 1, p.disabledBorder, p.glyphDisabled, p.glyphDisabled);
  else
  {
    // Light text on a dark palette needs a deeper fill than dark text on a light one.
    const RColor top = p.dark ? C(0x1F64AD) : AccentTop, bottom = p.dark ? C(0x145599) : AccentBottom;
    c.Bevel(0, 0, 24, 12, 4, 1, AccentEdge, top, bottom);
    FlatMiddle(c, 24, Mix(top, bottom));
    // The highlight ends at y 3, above the flattened rows that start at 4.
    c.Rect(4, 1.5, 20, 3, WithAlpha(p.dark ? C(0x3A80C8) : C(0x7CC3F7), 255));
  }
  c.Resolve(out);
  tint = AccentTint;
  return true;
}

// Layers are painted from back to front at any size given. The two circles made with
// GradientRoundRect rely on a radius of half their side.
bool Dial(const Palette& p, Look look, int32_t size, RBitmap& out, Tint& tint)
{
  if (look == FocusedHover || look == PressedHover)
    return false;
  StyleCanvas c(size, size);
  const double s = size, h = s / 2;
  const bool disabled = look == Disabled;
  // A soft shadow, the rim, the brushed face and a ring that lights up with the state.
  c.Disc(h, h + 0.8, h - 0.4, WithAlpha(C(0x000000), p.dark ? 120 : 50));
  // The rim starts 1 pixel in and the face 2 pixels in, so one pixel of rim stays visible.
  c.GradientRoundRect(1, 1, s - 1, s - 1, h - 1, disabled ? p.disabledBorder : p.dialBorder,
                      disabled ? p.disabledBorder : p.dialBorder);
  c.GradientRoundRect(2, 2, s - 2, s - 2, h - 2, disabled ? p.disabledTop : p.dialTop,
                      disabled ? p.disabledBottom : p.dialBottom);
  // This colour ignores the disabled state; the call that draws the ring replaces it in that case.
  const RColor ring = look == Pressed || look == Focused ? Accent
                     : look == Hover                     ? (p.dark ? p.glyphDisabled : p.hoverBorder)
                                                         : p.dialRing;
  // The stroke grows with the dial but never gets thinner than 1 pixel: size 48 gives 2, and sizes
  // up to 24 give 1.
  c.Ring(h, h, h * 0.62, std::max(1.0, s / 24), disabled ? p.disabledBorder : ring);
  c.Resolve(out);
  // Follows the ring: the accent tint applies exactly when the ring is drawn in the accent colour.
  tint = look == Pressed || look == Focused ? AccentTint : Tint{};
  return true;
}

// A dot that fills its whole canvas, with an edge 1 pixel wide. The size has to be above 2 for the
// inner disc to show.
bool DialPointer(const Palette& p, Look look, int32_t size, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Disabled)
    return false;
  StyleCanvas c(size, size);
  const double h = size / 2.0;
  c.Disc(h, h, h, look == Disabled ? p.disabledBorder : AccentEdge);
  c.Disc(h, h, h - 1, look == Disabled ? p.glyphDisabled : AccentTop);
  c.Resolve(out);
  tint = AccentTint;
  return true;
}

// Focused is accepted but looks the same as Normal, since the value box carries the focus.
bool KnobFrame(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Focused && look != Disabled)
    return false;
  // The frame of the whole knob; the style draws the dial and the value box (which shows
  // the focus) inside it.
  StyleCanvas c(88, 36);
  c.Bevel(0, 0, 88, 36, 6, 1, look == Disabled ? p.disabledBorder : p.panelBorder, p.headerTop, p.headerBottom);
  tint = Tint{};
  c.Resolve(out);
  return true;
}

// One picture holds the track and both arrows: 48 long and 14 thick, with the arrows centred 7
// from each end.
bool ScrollTrack(const Palette& p, Look look, bool horizontal, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Hover && look != Pressed && look != Disabled)
    return false;
  const int32_t w = horizontal ? 48 : 14, h = horizontal ? 14 : 48;
  StyleCanvas c(w, h);
  c.Bevel(0, 0, w, h, 4, 1, look == Disabled ? p.disabledBorder : p.headerLine, p.track, p.track);
  const RColor glyph = GlyphOf(p, look);
  if (horizontal)
  {
    // Size 4.2 makes the arrow's base about 6.7 wide, which leaves a margin within the 14 pixels
    // of thickness.
    Arrow(c, 7, 7, -1, 0, 4.2, glyph);
    Arrow(c, w - 7, 7, 1, 0, 4.2, glyph);
  }
  else
  {
    Arrow(c, 7, 7, 0, -1, 4.2, glyph);
    Arrow(c, 7, h - 7, 0, 1, 4.2, glyph);
  }
  c.Resolve(out);
  tint = NeutralTint(p, look);
  return true;
}

// As thick as the track's picture, 14, but with 2 clear pixels on each long side. The visible part
// is therefore 10 thick, and the radius 5 makes its ends fully round.
bool ScrollThumb(const Palette& p, Look look, bool horizontal, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Hover && look != Pressed && look != Disabled)
    return false;
  const int32_t w = horizontal ? 24 : 14, h = horizontal ? 14 : 24;
  StyleCanvas c(w, h);
  const double x1 = horizontal ? 0 : 2, y1 = horizontal ? 2 : 0, x2 = horizontal ? w : w - 2.0,
               y2 = horizontal ? h - 2.0 : h;
  if (look == Pressed)
  {
    c.Bevel(x1, y1, x2, y2, 5, 1, AccentEdge, AccentTop, Accent);
    // Set for Pressed here and for Normal and Hover further down; the disabled look leaves tint as
    // the caller passed it.
    tint = AccentTint;
  }
  else if (look == Disabled)
    c.Bevel(x1, y1, x2, y2, 5, 1, p.disabledBorder, p.disabledTop, p.disabledBottom);
  else
  {
    const bool hover = look == Hover;
    c.Bevel(x1, y1, x2, y2, 5, 1, hover ? p.hoverBorder : p.thumbBorder, hover ? p.hoverTop : p.thumbTop,
            hover ? p.hoverBottom : p.thumbBottom);
    tint = NeutralTint(p, look);
  }
  c.Resolve(out);
  return true;
}

// Transparent except for the bottom row, which continues the line that unselected tabs draw at the
// same height.
bool TabBar(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  if (look != Normal)
    return false;
  StyleCanvas c(16, 28);
  c.Rect(0, 27, 16, 28, p.panelBorder);
  c.Resolve(out);
  tint = Tint{};
  return true;
}

// The shapes run down to 33 on a canvas 28 high, so their lower corners are clipped away and the
// sides stay straight to the bottom.
bool Tab(const Palette& p, Look look, bool selected, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Hover && look != Disabled)
    return false;
  StyleCanvas c(24, 28);
  const bool disabled = look == Disabled;
  if (selected)
  {
    c.GradientRoundRect(0, 0, 24, 33, 4, p.panelBorder, p.panelBorder);
    // Uses panelTop for both ends and draws no line at the bottom, so a selected tab opens into
    // the panel below it.
    c.GradientRoundRect(1, 1, 23, 33, 3, p.panelTop, p.panelTop);
    // The accent stripe takes rows 1 to 3, inside the border; a disabled tab goes without it.
    if (!disabled)
      c.GradientRoundRect(1, 1, 23, 4, 2, AccentTop, Accent);
    tint = AccentTint;
  }
  else
  {
    const bool hover = look == Hover;
    // Unselected tabs start 3 pixels lower and are 1 pixel narrower on each side, which lets the
    // selected one stand out.
    c.GradientRoundRect(1, 3, 23, 33, 4, p.panelBorder, p.panelBorder);
    c.GradientRoundRect(2, 4, 22, 33, 3, hover ? p.hoverTop : p.tabTop, hover ? p.hoverBottom : p.tabBottom);
    // Drawn last, so that the line crosses the tab's face and joins the one in TabBar.
    c.Rect(0, 27, 24, 28, p.panelBorder);
    tint = NeutralTint(p, look);
  }
  c.Resolve(out);
  return true;
}

// The shading ends at row 25, where the dividing line takes over.
bool MenuBar(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  if (look != Normal)
    return false;
  StyleCanvas c(16, 26);
  c.GradientRoundRect(0, 0, 16, 25, 0, p.headerTop, p.headerBottom);
  c.Rect(0, 25, 16, 26, p.headerLine);
  c.Resolve(out);
  tint = p.bodyTint;
  return true;
}

// Selection wins over hover. An entry that is neither, or that is disabled, returns false without
// writing out or tint, so nothing is drawn behind its text.
bool MenuBarEntry(const Palette& p, Look look, bool selected, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Hover && look != Disabled)
    return false;
  StyleCanvas c(16, 22);
  if (selected && look != Disabled)
  {
    c.Bevel(0, 1, 16, 21, 3, 1, p.selectionBorder, p.selection, p.selection);
    tint = AccentTint;
  }
  else if (look == Hover)
  {
    // The weaker border, with alpha 90, keeps hover less prominent than selection.
    c.Bevel(0, 1, 16, 21, 3, 1, WithAlpha(p.hoverBorder, 90), p.hoverTop, p.hoverBottom);
    tint = p.hoverTint;
  }
  else
    return false;
  c.Resolve(out);
  return true;
}

// The disabled selection falls back to the grey disabled face, though the tint stays the same.
bool RowSelection(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Disabled)
    return false;
  StyleCanvas c(16, 16);
  if (look == Disabled)
    c.Bevel(0, 0, 16, 16, 2, 1, p.disabledBorder, p.disabledTop, p.disabledBottom);
  else
    c.Bevel(0, 0, 16, 16, 2, 1, p.selectionBorder, p.selection, p.selection);
  c.Resolve(out);
  tint = AccentTint;
  return true;
}

bool RowMarker(const Palette& p, Look look, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Disabled)
    return false;
  StyleCanvas c(16, 16);
  // The middle of the stroke is half a pixel inside the edge, so a width of 1 fills exactly the
  // outermost pixels. The inside stays clear.
  c.RoundRectOutline(0.5, 0.5, 15.5, 15.5, 2, 1, look == Disabled ? p.disabledBorder : Accent);
  c.Resolve(out);
  tint = AccentTint;
  return true;
}

// The tile is 6 across but the visible line only 2, centred, with clear space on both sides.
bool SplitterBar(const Palette& p, Look look, bool vertical, RBitmap& out, Tint& tint)
{
  if (look != Normal && look != Hover && look != Pressed)
    return false;
  const int32_t w = vertical ? 6 : 32, h = vertical ? 32 : 6;
  StyleCanvas c(w, h);
  // The line gains weight with the state: alpha 150 of the panel border at rest, alpha 110 of the
  // accent under the mouse, full accent when pressed.
  const RColor color = look == Pressed ? Accent : look == Hover ? WithAlpha(Accent, 110) : WithAlpha(p.panelBorder, 150);
  if (vertical)
    c.Rect(2, 0, 4, h, color);
  else
    c.Rect(0, 2, w, 4, color);
  c.Resolve(out);
  tint = AccentTint;
  return true;
}

// Changes the icon in place and keeps its alpha. The mapping is not its own inverse, so it must
// run once per icon: 232 becomes 46, but 46 becomes 216.
void DarkenGreys(RBitmap& icon)
{
  for (int32_t y = 0; y < icon.GetHeight(); ++y)
    for (int32_t x = 0; x < icon.GetWidth(); ++x)
    {
      RColor& c = icon.PixelAt(x, y);
      const int32_t high = std::max({c.red, c.green, c.blue}), low = std::min({c.red, c.green, c.blue});
      // Colours are told from greys by the spread of their channels. Ink (0xDD, 0xE2, 0xE9) has a
      // spread of 12 and is flipped; Accent has 179 and stays.
      if (high - low > 40)
        continue;
      // Light ink becomes dark slate, dark cut-outs become light.
      const auto flip = [](uint8_t v) { return uint8_t(std::clamp(0x2E + (0xE8 - int32_t(v)) * 0xB0 / 0xC0, 0, 255)); };
      // For example, 221 becomes 46 + 10 = 56 and 42 becomes 46 + 174 = 220. The clamp is needed
      // at the dark end, where 0 would give 258. Transparent black pixels turn white but stay
      // invisible, as their alpha remains 0.
      c.red = flip(c.red);
      c.green = flip(c.green);
      c.blue = flip(c.blue);
    }
}
}  // namespace TexturedArt
