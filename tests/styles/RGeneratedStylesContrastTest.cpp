// The text colours of the generated textured styles against what each is drawn on: every
// pair reaches the contrast ratio of WCAG 2 (4.5:1, 3:1 for disabled controls), measured from
// the pixels the style draws under the text.

#include <algorithm>
#include <functional>
#include <string>

#include "tests/styles/GeneratedStylesSupport.h"

namespace
{
using namespace GeneratedStyles;

// The colour as it lands on an opaque pixel.
RColor Over(RColor top, RColor under)
{
  const auto mix = [&](uint8_t t, uint8_t u) { return uint8_t((t * top.alpha + u * (255 - top.alpha) + 127) / 255); };
  return RColor(mix(top.red, under.red), mix(top.green, under.green), mix(top.blue, under.blue));
}

// What text stands on: a picture of the style and the part of it that the text covers.
struct Backdrop
{
  const RBitmap* picture;
  RRectangle under;
};

// What the style draws for one control of a kind in a state, and the control it drew for.
struct Drawn
{
  StatedControl control;
  RBitmap picture;
};

constexpr int32_t Width = 160, Height = 40;

// The control over the body of its window, as the control tree paints it; the record's
// control stands for it in the colour queries.
void Draw(ValuedStyle& style, Drawn& d, RControlType kind, uint8_t state, RCaptionType caption = CaptionNone)
{
  RTexturedStyle::SetValueButtonFlag(d.control);
  d.control.SetControlType(kind);
  d.control.captionType = caption;
  d.control.width = Width;
  d.control.height = Height;
  d.control.drawState = state;
  d.picture.Create(Width, Height);
  d.picture.Fill(RColor(255, 255, 255));
  if (kind != ControlTypeWindow)
    DrawKind(style, d.picture, ControlTypeWindow, Width, Height, 1, 0, 0);
  DrawKind(style, d.picture, kind, Width, Height, state, 0, 0, caption);
}

// The middle rows of a rectangle, where a line of text stands, clear of its rounded ends.
RRectangle TextBand(RRectangle r)
{
  const int32_t middle = (r.y1 + r.y2) / 2, inset = std::min(12, (r.x2 - r.x1) / 4);
  return {r.x1 + inset, std::max(r.y1, middle - 4), r.x2 - inset, std::min(r.y2, middle + 4)};
}

// The lowest contrast of a text colour over the pixels it covers.
double LowestContrast(RColor text, const Backdrop& b)
{
  double lowest = 1e9;
  for (int32_t y = b.under.y1; y <= b.under.y2; ++y)
    for (int32_t x = b.under.x1; x <= b.under.x2; ++x)
    {
      const RColor ground = Pixel(*b.picture, x, y);
      lowest = std::min(lowest, ContrastRatio(Over(text, ground), ground));
    }
  return lowest;
}

enum Colours
{
  TextOnly,
  TextAndSignals,
};

struct Pair
{
  const char* name;
  RControlType kind;
  uint8_t state;
  Colours colours;
  // Draws the backdrop; returns the text colours' control through the drawn record.
  std::function<Backdrop(ValuedStyle&, Drawn&)> backdrop;
};

Backdrop Body(ValuedStyle& style, Drawn& d, RControlType kind, uint8_t state)
{
  Draw(style, d, kind, state);
  RRectangle inner, client;
  style.GetControlRectangles(&d.control, inner, client);
  return {&d.picture, TextBand(client)};
}

std::function<Backdrop(ValuedStyle&, Drawn&)> BodyOf(RControlType kind, uint8_t state)
{
  return [=](ValuedStyle& style, Drawn& d) { return Body(style, d, kind, state); };
}

// An item picture of the style over the control's body, and the text band of its rectangle.
template <class Paint>
std::function<Backdrop(ValuedStyle&, Drawn&)> ItemOver(RControlType kind, RRectangle item, Paint paint)
{
  return [=](ValuedStyle& style, Drawn& d) {
    Draw(style, d, kind, 1);
    StatedDrawer drawer(&d.picture);
    drawer.SetClipRectangle({0, 0, Width - 1, Height - 1});
    RDrawer cell(&drawer, 0, 0, Width, Height);
    paint(style, d.control, cell, item);
    return Backdrop{&d.picture, TextBand(item)};
  };
}

// A row of a list or menu drawn selected over the control's body.
std::function<Backdrop(ValuedStyle&, Drawn&)> SelectedRow(RControlType kind)
{
  return ItemOver(kind, {4, 10, Width - 5, 31}, [](ValuedStyle& style, RControl& c, RDrawer& cell, RRectangle r) {
    style.DrawItemSelection(&c, cell, r, 8 | 4, 1);
  });
}

std::function<Backdrop(ValuedStyle&, Drawn&)> TabOf(bool selected)
{
  return ItemOver(ControlTypeTabset, {10, 2, 90, Height - 1},
                  [selected](ValuedStyle& style, RControl& c, RDrawer& cell, RRectangle r) {
                    style.DrawTab(&c, cell, r, selected ? 1 : 0);
                  });
}

// The progress bar's percentage over its fill (full) and over its trough (empty).
std::function<Backdrop(ValuedStyle&, Drawn&)> ProgressAt(double fraction)
{
  return [=](ValuedStyle& style, Drawn& d) {
    style.progress = fraction;
    Draw(style, d, ControlTypeProgressbar, 1);
    return Backdrop{&d.picture, TextBand({4, 0, Width - 5, Height - 1})};
  };
}

// The caption's title over its bar.
std::function<Backdrop(ValuedStyle&, Drawn&)> CaptionOf(RControlType kind)
{
  return [=](ValuedStyle& style, Drawn& d) {
    Draw(style, d, kind, 1, CaptionNormal);
    const int32_t bar = style.GetCaptionHeight(kind, CaptionNormal, false);
    return Backdrop{&d.picture, TextBand({0, 0, Width - 1, bar - 1})};
  };
}

// A flat switch that is on: the text colour, nearly opaque, fills it over the window, and its
// word is drawn in the inverted text colour.
Backdrop FlatSwitchOn(ValuedStyle& style, Drawn& d)
{
  Drawn window;
  Draw(style, window, ControlTypeWindow, 1);
  d.control.SetControlType(ControlTypeNobackground);
  RColor fill = style.GetStdColor(StdColorText, &d.control, 1 | 8);
  fill.alpha = uint8_t(((fill.alpha + 1) * 230) >> 8);
  d.picture.Create(Width, Height);
  for (int32_t y = 0; y < Height; ++y)
    for (int32_t x = 0; x < Width; ++x)
      d.picture.GetPixels()[size_t(y) * Width + size_t(x)] = Over(fill, Pixel(window.picture, x, y));
  d.control.invertedBackground = true;
  d.control.drawState = 1 | 8;
  return {&d.picture, TextBand({0, 0, Width - 1, Height - 1})};
}

const uint8_t Enabled = 1, Focused = 1 | 2, Hover = 1 | 4, Pressed = 1 | 8, Disabled = 0;

const Pair Pairs[] = {
    {"window", ControlTypeWindow, Enabled, TextAndSignals, BodyOf(ControlTypeWindow, Enabled)},
    {"panel", ControlTypePanel, Enabled, TextAndSignals, BodyOf(ControlTypePanel, Enabled)},
    {"control", ControlTypeControl, Enabled, TextAndSignals, BodyOf(ControlTypeControl, Enabled)},
    {"edit", ControlTypeEdit, Enabled, TextAndSignals, BodyOf(ControlTypeEdit, Enabled)},
    {"edit disabled", ControlTypeEdit, Disabled, TextOnly, BodyOf(ControlTypeEdit, Disabled)},
    {"list box", ControlTypeListbox, Enabled, TextAndSignals, BodyOf(ControlTypeListbox, Enabled)},
    {"list row selected", ControlTypeListbox, Enabled, TextOnly, SelectedRow(ControlTypeListbox)},
    {"menu", ControlTypeMenu, Enabled, TextOnly, BodyOf(ControlTypeMenu, Enabled)},
    {"menu row selected", ControlTypeMenu, Enabled, TextOnly, SelectedRow(ControlTypeMenu)},
    {"button", ControlTypeButton, Enabled, TextOnly, BodyOf(ControlTypeButton, Enabled)},
    {"button focused", ControlTypeButton, Focused, TextOnly, BodyOf(ControlTypeButton, Focused)},
    {"button highlighted", ControlTypeButton, Hover, TextOnly, BodyOf(ControlTypeButton, Hover)},
    {"button pressed", ControlTypeButton, Pressed, TextOnly, BodyOf(ControlTypeButton, Pressed)},
    {"button disabled", ControlTypeButton, Disabled, TextOnly, BodyOf(ControlTypeButton, Disabled)},
    {"switcher", ControlTypeSwitcher, Enabled, TextOnly, BodyOf(ControlTypeSwitcher, Enabled)},
    {"tab", ControlTypeTabset, Enabled, TextOnly, TabOf(false)},
    {"tab selected", ControlTypeTabset, Enabled, TextOnly, TabOf(true)},
    {"progress fill", ControlTypeProgressbar, Enabled, TextOnly, ProgressAt(1.0)},
    {"progress trough", ControlTypeProgressbar, Enabled, TextOnly, ProgressAt(0.0)},
    {"flat switch on", ControlTypeNobackground, Pressed, TextOnly, FlatSwitchOn},
};

const RStdColor Signals[] = {StdColorText, StdColorRed, StdColorGreen, StdColorBlue};
const char* const SignalNames[] = {"text", "red", "green", "blue"};

void ExpectReadable(const std::string& what, double contrast, double required)
{
  EXPECT_GE(contrast, required) << what << ": " << contrast << ":1";
}
}  // namespace

TEST(RGeneratedStylesContrastTest, EveryTextColourStandsOffWhatItIsDrawnOn)
{
  for (const char* name : {Silver, Default})
  {
    ValuedStyle style;
    ASSERT_EQ(Load(style, name), "") << name;
    for (const Pair& pair : Pairs)
    {
      Drawn d;
      const Backdrop backdrop = pair.backdrop(style, d);
      if (pair.kind != ControlTypeNobackground)
        d.control.drawState = pair.state;
      const double required = pair.state == Disabled ? 3.0 : 4.5;
      const int32_t colours = pair.colours == TextAndSignals ? 4 : 1;
      for (int32_t i = 0; i < colours; ++i)
        ExpectReadable(std::string(name) + ", " + SignalNames[i] + " on " + pair.name,
                       LowestContrast(style.GetStdColor(Signals[i], &d.control, d.control.drawState), backdrop),
                       required);
    }
  }
}

TEST(RGeneratedStylesContrastTest, CaptionTitlesStandOffTheirBars)
{
  for (const char* name : {Silver, Default})
  {
    ValuedStyle style;
    ASSERT_EQ(Load(style, name), "") << name;
    const std::pair<const char*, RControlType> captioned[] = {{"window", ControlTypeWindow},
                                                             {"panel", ControlTypePanel},
                                                             {"control", ControlTypeControl},
                                                             {"edit", ControlTypeEdit},
                                                             {"menu", ControlTypeMenu}};
    for (const auto& [what, kind] : captioned)
    {
      Drawn d;
      const Backdrop backdrop = CaptionOf(kind)(style, d);
      const RTexturedStyle::CaptionItem& group = kind == ControlTypeWindow  ? style.window
                                                 : kind == ControlTypePanel ? style.panel
                                                 : kind == ControlTypeEdit  ? style.edit
                                                 : kind == ControlTypeMenu  ? style.menu
                                                                            : style.control;
      ExpectReadable(std::string(name) + ", title of " + what, LowestContrast(group.captions[1].textColor, backdrop),
                     4.5);
    }
  }
}
