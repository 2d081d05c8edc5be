#pragma once

#include <cstdint>

#include "graphics/RColor.h"
#include "graphics/bitmap/RBitmap.h"

// The pictures of the generated textured styles, drawn by code from a palette. Accent parts
// are drawn in one reference blue that the style shifts to the hue of main colour 3 when it
// loads them; neutral parts are grey and may be tinted toward the other main colours.
namespace TexturedArt
{
// The drawing states of an item, in the order of the definition's state elements.
enum Look : int32_t
{
  Normal = 0,
  Focused,
  Hover,
  FocusedHover,
  Pressed,
  PressedHover,
  Disabled,
  LookCount
};

// How the style moves a picture toward a main colour when it loads it.
struct Tint
{
  int32_t main = -1;  // none
  int32_t amount = 0;
  int32_t colorize = 1;  // 1 takes hue and saturation, 0 the hue only
};
// Accent parts: the hue of main colour 3, saturation and value kept.
constexpr Tint AccentTint{3, 255, 0};

struct Palette
{
  bool dark;
  RColor windowTop, windowBottom, windowBorder;
  RColor captionTop, captionBottom, captionLine;
  RColor headerTop, headerBottom, headerLine;
  RColor panelTop, panelBottom, panelBorder;
  RColor field, fieldBorder, fieldHoverBorder, fieldDisabled, menu, checkBorder;
  RColor faceTop, faceBottom, faceBorder;
  RColor hoverTop, hoverBottom, hoverBorder;
  RColor pressedTop, pressedBottom, pressedBorder;
  RColor disabledTop, disabledBottom, disabledBorder;
  RColor groove, grooveBorder, track;
  RColor glyph, glyphHover, glyphDisabled;
  RColor thumbTop, thumbBottom, thumbBorder;
  RColor dialTop, dialBottom, dialBorder, dialRing;
  RColor selection, selectionBorder;
  RColor tabTop, tabBottom;
  // Tints of the neutral pictures: window and panel bodies, window caption bars, hover states.
  Tint bodyTint, captionTint, hoverTint;
};

const Palette& SilverPalette();
const Palette& DefaultPalette();

// The reference blue of accent parts and its lighter, darker and edge forms.
constexpr RColor Accent(0x1E, 0x8F, 0xE6);
constexpr RColor AccentTop(0x4D, 0xAB, 0xF2);
constexpr RColor AccentBottom(0x17, 0x7C, 0xCC);
constexpr RColor AccentEdge(0x10, 0x62, 0xA8);

// Each draws the picture of one item in a look; false when the item has no picture of its
// own for that look (the style then falls back to its normal one).
using Painter = bool (*)(const Palette& p, Look look, RBitmap& out, Tint& tint);

bool Button(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool CaptionButton(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool WindowBody(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool PanelBody(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool ControlBody(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool EditBody(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool MenuBody(const Palette& p, Look look, RBitmap& out, Tint& tint);
// Caption bars of a height: the window's, and the header of panels, lists, edits and menus.
void WindowCaption(const Palette& p, int32_t height, RBitmap& out);
void HeaderCaption(const Palette& p, int32_t height, double radius, RBitmap& out);
bool CheckBoxBack(const Palette& p, Look look, RBitmap& out, Tint& tint);
// Check and radio pictures: check 0 off, 1 on, 2 grayed.
bool CheckPicture(const Palette& p, Look look, int32_t check, bool radio, int32_t size, RBitmap& out, Tint& tint);
bool TrackerGroove(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool TrackerFill(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool ValueDisplay(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool ProgressTrough(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool ProgressFill(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool Dial(const Palette& p, Look look, int32_t size, RBitmap& out, Tint& tint);
bool DialPointer(const Palette& p, Look look, int32_t size, RBitmap& out, Tint& tint);
bool KnobFrame(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool ScrollTrack(const Palette& p, Look look, bool horizontal, RBitmap& out, Tint& tint);
bool ScrollThumb(const Palette& p, Look look, bool horizontal, RBitmap& out, Tint& tint);
bool TabBar(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool Tab(const Palette& p, Look look, bool selected, RBitmap& out, Tint& tint);
bool MenuBar(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool MenuBarEntry(const Palette& p, Look look, bool selected, RBitmap& out, Tint& tint);
bool RowSelection(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool RowMarker(const Palette& p, Look look, RBitmap& out, Tint& tint);
bool SplitterBar(const Palette& p, Look look, bool vertical, RBitmap& out, Tint& tint);

// Icons drawn for a dark background made fit for a light one: grey parts change from
// light to dark, coloured parts stay.
void DarkenGreys(RBitmap& icon);
}  // namespace TexturedArt
