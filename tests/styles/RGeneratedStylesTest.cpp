// The generated textured styles "Default" and "Silver (standard sliders)": loaded through the
// style choice from the build folder, complete, and drawn with the state colours, unscaled
// corners, main-colour tints and disabled alphas they promise. Writes a contact sheet of
// every control kind in every draw state for each style into the build folder.

#include <filesystem>

#include "tests/styles/GeneratedStylesSupport.h"
#include "tests/support/GoldenImage.h"

namespace
{
using namespace GeneratedStyles;
namespace fs = std::filesystem;

// The two ends of every channel: DisabledControlsAreTranslucent draws over both and subtracts, so
// the full span of 255 between them turns into a direct reading of transparency.
const RColor Black(0, 0, 0), White(255, 255, 255);

// Filling the whole bitmap gives each blended pixel a known ground; the probes below compare exact
// values and could not do so over undefined pixels.
RBitmap Canvas(int32_t width, int32_t height, RColor background)
{
  RBitmap b(width, height);
  b.Fill(background);
  return b;
}

// One control alone on a background, in a state.
RBitmap DrawAlone(ValuedStyle& style, RControlType kind, int32_t width, int32_t height, uint8_t state,
                  RColor background = White)
{
  // The background stays visible wherever the style draws with alpha, so a probe on a translucent
  // control reads the blend of both colours, not the style's colour alone.
  RBitmap b = Canvas(width, height, background);
  DrawKind(style, b, kind, width, height, state, 0, 0);
  return b;
}

// Every kind the style draws, at a size that shows it, with the item pictures its control
// would add.
struct SheetRow
{
  const char* label;
  RControlType kind;
  // Size in pixels of one drawing. ContactSheet derives the row height from it, but the column
  // width is fixed: a picture wider than 170 - 8 = 162 would run into the next state's column.
  int32_t width, height;
  RCaptionType caption;
};
// The order here is the order of the rows from top to bottom. ContactSheet measures the table
// before it draws, so a new entry makes the sheet taller without any other change.
const SheetRow SheetRows[] = {
    {"window", ControlTypeWindow, 150, 80, CaptionNormal},  {"panel", ControlTypePanel, 150, 70, CaptionSmall},
    {"control", ControlTypeControl, 150, 50, CaptionNone},  {"button", ControlTypeButton, 88, 28, CaptionNone},
    {"caption button", ControlTypeCaptionbutton, 18, 18, CaptionNone},
    {"check box", ControlTypeCheckbox, 120, 20, CaptionNone}, {"tracker", ControlTypeTracker, 150, 24, CaptionNone},
    {"rotator", ControlTypeRotator, 48, 48, CaptionNone},   {"knob", ControlTypeKnob, 88, 36, CaptionNone},
    {"h scroll bar", ControlTypeHscrollbar, 150, 14, CaptionNone},
    {"v scroll bar", ControlTypeVscrollbar, 14, 90, CaptionNone}, {"edit", ControlTypeEdit, 150, 26, CaptionNone},
    {"switcher", ControlTypeSwitcher, 150, 26, CaptionNone}, {"progress bar", ControlTypeProgressbar, 150, 12, CaptionNone},
    {"list box", ControlTypeListbox, 150, 80, CaptionNone}, {"tree", ControlTypeTreecontrol, 150, 60, CaptionNone},
    {"tab set", ControlTypeTabset, 150, 28, CaptionNone},    {"menu", ControlTypeMenu, 150, 70, CaptionNone},
    {"menu bar", ControlTypeMenubar, 150, 26, CaptionNone},
};

// The pictures that list boxes, menus, tab sets, menu bars, trees and splitters ask for while
// painting their items.
void DrawItems(ValuedStyle& style, RBitmap& target, const SheetRow& row, uint8_t state, int32_t x, int32_t y)
{
  StatedControl owner;
  owner.SetControlType(row.kind);
  StatedDrawer drawer(&target);
  // Rectangles here include their last pixel, hence the - 1 on both sides.
  drawer.SetClipRectangle({0, 0, target.GetWidth() - 1, target.GetHeight() - 1});
  drawer.SetState(state);
  // The cell starts at the control's corner on the sheet, so the item rectangles below are
  // relative to the control and stay the same in every column and row.
  RDrawer cell(&drawer, x, y, row.width, row.height);
  switch (row.kind)
  {
  case ControlTypeListbox:
  case ControlTypeMenu:
    // Rows: plain, selected, selected and current, disabled and selected.
    for (int32_t i = 0; i < 4; ++i)
    {
      // Bit 4 stands for enabled and bit 8 for selected. The four rows get 4, 12, 12 and 8; rows 1
      // and 2 share their flags and differ only in the last argument of DrawItemSelection, which
      // marks the current row.
      const uint8_t flags = i == 0 ? 4 : i == 3 ? 8 : 8 | 4;
      // Rows repeat every 18 pixels and include both edges, so they touch without overlapping: row
      // 0 covers y 3 to 20, row 1 covers 21 to 38.
      const RRectangle r{3, 3 + i * 18, row.width - 4, 3 + i * 18 + 17};
      style.DrawItemSelection(&owner, cell, r, flags, i == 2 ? 1 : 0);
      // Four rows over i % 3 give the box values 0, 1, 2 and 0 again, so each of the three values
      // appears at least once. Menus get no boxes.
      if (row.kind == ControlTypeListbox)
        style.DrawItemCheckBox(&owner, cell, uint8_t(i % 3), {6, r.y1 + 2, 19, r.y1 + 15});
    }
    break;
  case ControlTypeTabset:
    // Tabs begin every 48 pixels, at x 2, 50 and 98, and the last ends at 144, inside the 150 of
    // the sheet row. The middle one is selected, so it shows an unselected neighbour on both
    // sides.
    for (int32_t i = 0; i < 3; ++i)
      style.DrawTab(&owner, cell, {2 + i * 48, 0, 2 + i * 48 + 46, row.height - 1}, i == 1 ? 1 : 0);
    break;
  case ControlTypeMenubar:
    // The last two arguments run through 1 and 1, 0 and 1, 0 and 0, so the three entries show
    // three different combinations side by side.
    for (int32_t i = 0; i < 3; ++i)
      style.DrawMenuBarItem(&owner, cell, {4 + i * 44, 2, 4 + i * 44 + 40, row.height - 3}, i == 0 ? 1 : 0,
                            i == 2 ? 0 : 1);
    break;
  case ControlTypePanel:
    // At the sheet's panel size of 150 x 70 this bar covers x 72 to 77, and the one below it ends
    // at x 67, so neither paints over the other. Only the second bar follows bit 8 of the state.
    style.DrawSplitterBar(&owner, cell, {row.width / 2 - 3, 22, row.width / 2 + 2, row.height - 4}, 2, 0);
    style.DrawSplitterBar(&owner, cell, {6, row.height - 12, row.width / 2 - 8, row.height - 7}, 1, state & 8 ? 1 : 0);
    break;
  case ControlTypeTreecontrol:
    // The line comes first because both boxes, centred on (12, 10) and (12, 36), lie on it; drawn
    // later, the line would cross them.
    style.DrawTreeLines(&owner, cell, 12, 8, 12, 40);
    style.DrawTreeExpandBox(&owner, cell, {6, 4, 18, 16}, 12, 10, 0);
    style.DrawTreeExpandBox(&owner, cell, {6, 30, 18, 42}, 12, 36, 1);
    break;
  default: break;
  }
}

RBitmap ContactSheet(ValuedStyle& style)
{
  // The sheet is a grid: a label column, then one column of CellWidth for each entry of States.
  // The bitmap needs its size before anything is drawn, so the rows are walked once to add up the
  // height and again to paint them.
  constexpr int32_t LabelWidth = 120, CellWidth = 170, Header = 26, Gap = 14;
  int32_t height = Header;
  // At least 20 pixels go to a row so that its 18 pixel label fits beside a low control: the 12
  // pixel progress bar takes 20 + 14 = 34. The step at the end of the drawing loop must use the
  // same formula, or the last rows miss the sheet's end.
  for (const SheetRow& row : SheetRows)
    height += std::max(row.height, 20) + Gap;
  const int32_t width = LabelWidth + CellWidth * int32_t(std::size(States));
  RBitmap sheet = Canvas(width, height, White);
  // The sheet is itself a window of the style.
  DrawKind(style, sheet, ControlTypeWindow, width, height, 1, 0, 0);
  RFont* font = style.GetStdFont(StdFontNormal, nullptr, 1);
  const RColor text = style.GetStdColor(StdColorText, nullptr, 1);
  // One index picks both the heading from StateNames and the state from States, so the two arrays
  // must keep the same order and length.
  for (size_t column = 0; column < std::size(States); ++column)
    sheet.DrawText({LabelWidth + int32_t(column) * CellWidth + 8, 6, LabelWidth + int32_t(column + 1) * CellWidth, 24},
                   RString(StateNames[column]), font, 0, text, ColorOpAlphablend);
  int32_t top = Header;
  for (const SheetRow& row : SheetRows)
  {
    sheet.DrawText({10, top, LabelWidth - 4, top + 18}, RString(row.label), font, 0, text, ColorOpAlphablend);
    for (size_t column = 0; column < std::size(States); ++column)
    {
      // The same 8 pixel inset as the headings, which keeps each picture's left edge under its
      // state's name: column 1 starts at 120 + 170 + 8 = 298.
      const int32_t x = LabelWidth + int32_t(column) * CellWidth + 8;
      DrawKind(style, sheet, row.kind, row.width, row.height, States[column], x, top, row.caption);
      // Items go on after the body of their control; the other way round the body would cover
      // them.
      DrawItems(style, sheet, row, States[column], x, top);
    }
    top += std::max(row.height, 20) + Gap;
  }
  return sheet;
}

std::string SheetPath(const char* name)
{
  // parent_path drops the last component only, so the sheets land beside the style folder and not
  // among the styles. A trailing separator on Folder would count as that component and leave them
  // inside it.
  return (fs::path(Folder).parent_path() / (std::string("textured-contact-sheet-") + name + ".png")).string();
}

// A style under two names: the one the style choice is asked for, and a short one that is used to
// build file names for the contact sheet and the reference pictures.
struct StyleCase
{
  const char* name;
  const char* file;
};
const StyleCase Styles[] = {{Silver, "Silver"}, {Default, "Default"}};

TEST(RGeneratedStylesTest, ContactSheetOfEveryKindInEveryState)
{
  for (const StyleCase& s : Styles)
  {
    ValuedStyle style;
    // A failed load ends the whole test, because everything after it draws with the loaded style;
    // the remaining styles are then not tried.
    ASSERT_EQ(Load(style, s.name), "") << s.name;
    const RBitmap sheet = ContactSheet(style);
    sheet.SavePNGFile(RString::FromText(SheetPath(s.file).c_str()));
    EXPECT_TRUE(fs::exists(SheetPath(s.file))) << s.name;
  }
}

TEST(RGeneratedStylesTest, BothStylesLoadThroughTheStyleChoiceAndKeepTheConfiguration)
{
  struct Case
  {
    // What the configuration asks for, against what the style must report and write back
    // afterwards. The two differ when the name is in another letter case or belongs to no style.
    std::string asked;
    std::vector<std::string> colors;
    std::string chosen;
    // All four main colours, also for a case that asks for none: the style's own colours are then
    // written out.
    std::vector<std::string> stored;
  };
  const std::vector<std::string> silver(std::begin(SilverColors), std::end(SilverColors));
  // The second case shows that names match without regard to letter case and come back in the
  // style's own spelling. The last shows an unknown name falling back to Default while the colour
  // asked for main colour 3, FF0000FF, survives the fallback.
  const Case cases[] = {
      {Silver, silver, Silver, silver},
      {"silver (STANDARD sliders)", {}, Silver, silver},
      {"", {}, Default, {"808080FF", "5A5A5AFF", "A0A0A0FF", "4A90D9FF"}},
      {"Gone", {"", "", "", "FF0000FF"}, Default, {"808080FF", "5A5A5AFF", "A0A0A0FF", "FF0000FF"}},
  };
  for (const Case& c : cases)
  {
    ValuedStyle style;
    ASSERT_EQ(Load(style, c.asked, c.colors), "") << c.asked;
    EXPECT_EQ(Narrow(style.GetStyleChoice()), c.chosen) << c.asked;
    RXmlItem stored;
    style.StoreConfiguration(stored);
    // The stored name is the style really in use and not the one asked for, so after the fallback
    // from "Gone" the configuration names Default.
    EXPECT_EQ(Narrow(stored.GetAttribute(RString("Style"), RString())), c.chosen);
    for (int32_t i = 0; i < 4; ++i)
      EXPECT_EQ(Narrow(stored.GetAttribute(RString("maincolor") + RString::FromInteger(i), RString())), c.stored[size_t(i)])
          << c.asked << " " << i;
  }
}

// The pictures' bound holds the shipped styles at every size the configuration window
// offers (80 % to 200 %), resized pictures and fonts included, with room to spare.
TEST(RGeneratedStylesTest, BothStylesLoadAtEveryOfferedSize)
{
  // 3.0 lies beyond the largest size offered and stands for the room to spare. A failed size does
  // not stop the loop, so one run reports every size that fails.
  for (const char* name : {Default, Silver})
    for (const double scale : {0.8, 1.25, 2.0, 3.0})
    {
      ValuedStyle style;
      EXPECT_EQ(Load(style, name, {}, scale), "") << name << " " << scale;
      // Compared exactly on purpose: 0.8 has no exact binary form, so this holds only if the
      // factor is carried as the same double, without rounding, clamping or a detour through
      // float.
      EXPECT_EQ(style.GetResizeY(), scale);
    }
}

// Items that must show a picture in their normal state, and those that show one only once
// the state changes.
TEST(RGeneratedStylesTest, EveryItemGroupAndCaptionRecordIsComplete)
{
  using RTextured::StateIndex;
  for (const StyleCase& s : Styles)
  {
    ValuedStyle st;
    ASSERT_EQ(Load(st, s.name), "") << s.name;
    struct Expect
    {
      const char* name;
      // Points into st, so the table has to be built anew for each style, after loading and within
      // the lifetime of st.
      const RTexturedStyle::Item* item;
      std::vector<StateIndex> pictured;  // states with a picture of their own
    };
    using enum RTextured::StateIndex;
    // A state missing from a list is not checked either way. The check box's own image lists only
    // Highlighted: its Normal state must still be defined, as for every item, but may come without
    // a picture.
    const std::vector<Expect> items = {
        {"window", &st.window.image, {Normal}},
        {"panel", &st.panel.image, {Normal, Disabled}},
        {"control", &st.control.image, {Normal, Focused, Disabled}},
        {"edit", &st.edit.image, {Normal, Focused, Highlighted, Disabled}},
        {"menu", &st.menu.image, {Normal}},
        {"button", &st.button.image, {Normal, Focused, Highlighted, FocusedHighlighted, Clicked, Disabled}},
        {"caption button", &st.captionButton.image, {Normal, Highlighted, Clicked, Disabled}},
        {"check box", &st.checkBox.image, {Highlighted}},
        {"check on", &st.checkBox.on, {Normal, Focused, Highlighted, Clicked, Disabled}},
        {"check off", &st.checkBox.off, {Normal, Focused, Highlighted, Clicked, Disabled}},
        {"check grayed", &st.checkBox.grayed, {Normal, Focused, Highlighted, Clicked, Disabled}},
        {"radio on", &st.radioButton.on, {Normal, Focused, Highlighted, Clicked, Disabled}},
        {"radio off", &st.radioButton.off, {Normal, Highlighted, Disabled}},
        {"tracker", &st.tracker.image, {Normal, Highlighted, Disabled}},
        {"tracker selector", &st.tracker.selector, {Normal, Highlighted, Clicked, Disabled}},
        {"tracker value", &st.tracker.valueButton, {Normal, Focused, Disabled}},
        {"progress", &st.progressBar.image, {Normal, Disabled}},
        {"progress selector", &st.progressBar.selector, {Normal, Disabled}},
        {"rotator", &st.rotator.image, {Normal, Focused, Highlighted, Clicked, Disabled}},
        {"rotator pointer", &st.rotator.selector, {Normal, Disabled}},
        {"knob", &st.knob.image, {Normal, Focused, Highlighted, Clicked, Disabled}},
        {"knob pointer", &st.knob.selector, {Normal, Disabled}},
        {"knob frame", &st.knob.valueButton, {Normal, Focused, Disabled}},
        {"h scroll bar", &st.horizontalScrollBar.image, {Normal, Highlighted, Clicked, Disabled}},
        {"h thumb", &st.horizontalScrollBar.locator, {Normal, Highlighted, Clicked, Disabled}},
        {"v scroll bar", &st.verticalScrollBar.image, {Normal, Highlighted, Clicked, Disabled}},
        {"v thumb", &st.verticalScrollBar.locator, {Normal, Highlighted, Clicked, Disabled}},
        {"tab bar", &st.tabSet.image, {Normal}},
        {"tab", &st.tabSet.item, {Normal, Highlighted, Disabled}},
        {"selected tab", &st.tabSet.selectedItem, {Normal, Disabled}},
        {"menu bar", &st.menuBar.image, {Normal}},
        {"menu bar entry", &st.menuBar.item, {Highlighted}},
        {"selected entry", &st.menuBar.selectedItem, {Normal}},
        {"list selection", &st.listSelection.selectedItem, {Normal, Disabled}},
        {"list marker", &st.listSelection.selector, {Normal, Disabled}},
        {"menu selection", &st.menuSelection.selectedItem, {Normal, Disabled}},
        {"menu marker", &st.menuSelection.selector, {Normal, Disabled}},
        {"vertical splitter", &st.splitterVertical, {Normal, Highlighted, Clicked}},
        {"horizontal splitter", &st.splitterHorizontal, {Normal, Highlighted, Clicked}},
    };
    for (const Expect& e : items)
    {
      EXPECT_TRUE(e.item->states[Normal].defined) << s.name << " " << e.name;
      for (const StateIndex i : e.pictured)
      {
        EXPECT_TRUE(e.item->states[i].defined) << s.name << " " << e.name << " " << int32_t(i);
        // Being defined is not enough, as a defined state can have an empty list of images; the
        // states listed for an item need both.
        EXPECT_FALSE(e.item->states[i].images.empty()) << s.name << " " << e.name << " " << int32_t(i);
      }
    }
    // Every caption record has a bar at its own height.
    for (const RTexturedStyle::CaptionItem* group : {&st.window, &st.panel, &st.control, &st.edit, &st.menu})
      for (int32_t type = 1; type <= 3; ++type)
      {
        const RTexturedStyle::Caption* caption = group->GetCaption(type);
        // These two checks must stop the test: the lines after them dereference the caption and
        // call front(), which is undefined on an empty list.
        ASSERT_NE(caption, nullptr);
        ASSERT_FALSE(caption->item.states[Normal].images.empty()) << s.name << " " << type;
        EXPECT_EQ(caption->item.states[Normal].images.front()->bitmap.GetHeight(), caption->captionHeight);
        EXPECT_GT(caption->captionHeight, 12);
      }
    EXPECT_GT(st.checkBoxIcons.on.GetWidth(), 0);
    EXPECT_EQ(st.tracker.enableValueButton, 1);
  }
}
// The colour of a pixel in a state: accent pictures take the hue of main colour 3, neutral
// ones stay grey.
TEST(RGeneratedStylesTest, StateColours)
{
  struct Probe
  {
    RControlType kind;
    int32_t width, height, x, y;
    uint8_t state;
    // True asks for a hue within 4 of main colour 3 and a saturation above 100, false for a
    // saturation below 48. The wide gap between the limits means that a half tinted pixel passes
    // as neither.
    bool accent;
  };
  // The points are chosen in pairs. On a button x 0 is the edge and x 44 the middle, so focus must
  // colour the edge and leave the face grey. On the tracker and progress bar x 30 is on the accent
  // part, x 90 and x 100 are past it; a disabled tracker loses the accent at x 30 too.
  const Probe probes[] = {
      {ControlTypeButton, 88, 28, 0, 14, 1, false},      {ControlTypeButton, 88, 28, 0, 14, 1 | 2, true},
      {ControlTypeButton, 88, 28, 44, 14, 1 | 2, false}, {ControlTypeButton, 88, 28, 0, 14, 1 | 8, false},
      {ControlTypeEdit, 150, 26, 0, 13, 1, false},       {ControlTypeEdit, 150, 26, 0, 13, 1 | 2, true},
      {ControlTypeTracker, 150, 24, 30, 12, 1, true},    {ControlTypeTracker, 150, 24, 30, 12, 1 | 8, true},
      {ControlTypeTracker, 150, 24, 90, 12, 1, false},   {ControlTypeTracker, 150, 24, 30, 12, 0, false},
      {ControlTypeProgressbar, 150, 12, 30, 6, 1, true}, {ControlTypeProgressbar, 150, 12, 100, 6, 1, false},
      {ControlTypeHscrollbar, 150, 14, 50, 7, 1, false}, {ControlTypeHscrollbar, 150, 14, 50, 7, 1 | 8, true},
  };
  // Pairs of states: the first draws the pixel brighter (by its largest channel) than the second.
  struct Order
  {
    RControlType kind;
    int32_t width, height, x, y;
    uint8_t brighter, dimmer;
  };
  // The two button entries chain up: highlighted is brighter than normal, and normal brighter than
  // pressed.
  const Order orders[] = {
      {ControlTypeButton, 88, 28, 44, 14, 1 | 4, 1},     {ControlTypeButton, 88, 28, 44, 14, 1, 1 | 8},
      {ControlTypeHscrollbar, 150, 14, 50, 7, 1 | 4, 1}, {ControlTypeTracker, 150, 24, 30, 12, 1 | 4, 1 | 8},
  };
  for (const StyleCase& s : Styles)
  {
    ValuedStyle style;
    ASSERT_EQ(Load(style, s.name), "");
    // Read from the loaded style rather than written as a constant, so the probes hold for each
    // style's own accent.
    const int32_t accentHue = Hue(style.GetMainColor(3));
    for (const Probe& p : probes)
    {
      const RColor c = Pixel(DrawAlone(style, p.kind, p.width, p.height, p.state), p.x, p.y);
      if (p.accent)
      {
        EXPECT_LE(HueDistance(Hue(c), accentHue), 4) << s.name << " kind " << p.kind << " state " << int32_t(p.state);
        EXPECT_GT(Saturation(c), 100) << s.name << " kind " << p.kind << " state " << int32_t(p.state);
      }
      else
        EXPECT_LT(Saturation(c), 48) << s.name << " kind " << p.kind << " state " << int32_t(p.state);
    }
    // The margin demands a visible step and not a rounding difference: against a dimmer value of
    // 196 the brighter one must reach 201, since 200 still fails.
    for (const Order& o : orders)
      EXPECT_GT(Value(Pixel(DrawAlone(style, o.kind, o.width, o.height, o.brighter), o.x, o.y)),
                Value(Pixel(DrawAlone(style, o.kind, o.width, o.height, o.dimmer), o.x, o.y)) + 4)
          << s.name << " kind " << o.kind << " states " << int32_t(o.brighter) << " " << int32_t(o.dimmer);
  }
}

// Corners keep their pixels at every size: each corner block equals the one the picture
// shows at its own size, where it is copied 1:1.
TEST(RGeneratedStylesTest, NineSliceCornersAreNotScaled)
{
  struct Case
  {
    RControlType kind;
    // The size at which the picture is copied unscaled, and the block compared in each corner. Two
    // blocks have to fit into the natural size on both axes, as 6 + 6 in 24 does for the button.
    int32_t naturalWidth, naturalHeight, cornerWidth, cornerHeight;
    std::vector<std::pair<int32_t, int32_t>> sizes;
  };
  // The sizes stretch both axes, one axis, or hardly at all: the panel at 33 is a single pixel
  // wider than its natural 32. Scroll bar blocks are long in the direction of the bar, to take in
  // its rounded ends.
  const Case cases[] = {
      {ControlTypeButton, 24, 24, 6, 6, {{88, 28}, {40, 40}, {200, 60}}},
      {ControlTypeEdit, 16, 16, 5, 5, {{150, 26}, {60, 40}}},
      {ControlTypePanel, 32, 32, 6, 6, {{150, 90}, {33, 200}}},
      {ControlTypeHscrollbar, 48, 14, 14, 4, {{150, 14}, {90, 20}}},
      {ControlTypeVscrollbar, 14, 48, 4, 14, {{14, 150}, {20, 90}}},
  };
  for (const StyleCase& s : Styles)
  {
    ValuedStyle style;
    ASSERT_EQ(Load(style, s.name), "");
    // Scroll bars without a thumb, which would cover the short bar's ends.
    style.thumbFirst = 1;
    // A first pixel after the last makes the range empty. Both values are set before the first
    // drawing, as the natural picture and the resized ones must agree about the thumb.
    style.thumbLast = 0;
    for (const Case& c : cases)
      for (const uint8_t state : States)
      {
        // Drawn in the same state and on the same white as the resized picture, so translucent
        // corners blend alike and can be compared for equality.
        const RBitmap natural = DrawAlone(style, c.kind, c.naturalWidth, c.naturalHeight, state);
        for (const auto& [w, h] : c.sizes)
        {
          const RBitmap drawn = DrawAlone(style, c.kind, w, h, state);
          for (int32_t y = 0; y < c.cornerHeight; ++y)
            for (int32_t x = 0; x < c.cornerWidth; ++x)
              for (const auto& [dx, dy] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
              {
                // Maps a position in the block to one of the four corners, measured from the far
                // edge where dx or dy is 1. For a button 88 wide and x = 2 on the right, the
                // natural pixel is 24 - 6 + 2 = 20 and the drawn one 88 - 6 + 2 = 84.
                const int32_t nx = dx ? c.naturalWidth - c.cornerWidth + x : x;
                const int32_t ny = dy ? c.naturalHeight - c.cornerHeight + y : y;
                const int32_t tx = dx ? w - c.cornerWidth + x : x, ty = dy ? h - c.cornerHeight + y : y;
                // Stops at the first wrong pixel; a scaled corner could otherwise report up to 6 x
                // 6 x 4 = 144 failures for one button size and state.
                ASSERT_EQ(Pixel(drawn, tx, ty), Pixel(natural, nx, ny))
                    << s.name << " kind " << c.kind << " " << w << "x" << h << " state " << int32_t(state) << " at "
                    << tx << "," << ty;
              }
        }
      }
  }
}

// Main colour 3 carries the accent; Silver's bodies lean toward main colour 0; neutral
// pixels do not follow the accent.
TEST(RGeneratedStylesTest, PicturesAreTintedTowardTheMainColours)
{
  const char* accents[] = {"E03C3CFF", "3CC850FF", "12A3F1FF", "A040E0FF"};
  for (const StyleCase& s : Styles)
  {
    ValuedStyle plain;
    ASSERT_EQ(Load(plain, s.name), "");
    // The middle of an enabled button under the style's own colours, kept as the reference that
    // every accent below has to reproduce.
    const RColor neutral = Pixel(DrawAlone(plain, ControlTypeButton, 88, 28, 1), 44, 14);
    for (const char* accent : accents)
    {
      ValuedStyle style;
      ASSERT_EQ(Load(style, s.name, {"", "", "", accent}), "");
      // Taken from the requested text and not from the loaded style, so an accent that was lost
      // while loading shows up as a wrong hue.
      const int32_t hue = Hue(HexTextToColor(RString(accent)));
      for (const auto& [kind, w, h, x, y, state] :
           {std::tuple{ControlTypeTracker, 150, 24, 30, 12, uint8_t(1)},
            std::tuple{ControlTypeProgressbar, 150, 12, 30, 6, uint8_t(1)},
            std::tuple{ControlTypeButton, 88, 28, 0, 14, uint8_t(3)}, std::tuple{ControlTypeEdit, 150, 26, 0, 13, uint8_t(3)}})
        EXPECT_LE(HueDistance(Hue(Pixel(DrawAlone(style, kind, w, h, state), x, y)), hue), 4)
            << s.name << " " << accent << " kind " << kind;
      // Equality without tolerance: an accent that leaks into the face by a single level fails
      // here.
      EXPECT_EQ(Pixel(DrawAlone(style, ControlTypeButton, 88, 28, 1), 44, 14), neutral) << s.name << " " << accent;
    }
  }
  // Silver's window body follows main colour 0 (a little); the neutral Default's does not.
  const char* orange = "E08020FF";
  for (const auto& [name, follows] : {std::pair{Silver, true}, std::pair{Default, false}})
  {
    // Two instances of the same style that differ only in the requested main colour 0, so any
    // change of the body pixel comes from that colour.
    ValuedStyle standard, tinted;
    ASSERT_EQ(Load(standard, name), "");
    ASSERT_EQ(Load(tinted, name, {orange}), "");
    const RColor before = Pixel(DrawAlone(standard, ControlTypeWindow, 100, 80, 1), 50, 60);
    const RColor after = Pixel(DrawAlone(tinted, ControlTypeWindow, 100, 80, 1), 50, 60);
    if (follows)
    {
      // The limit is 8 here and 4 for the accents because the body is only lightly tinted: in a
      // nearly grey colour, rounding one channel by one level turns the hue much further.
      EXPECT_LE(HueDistance(Hue(after), Hue(HexTextToColor(RString(orange)))), 8) << name;
      // Keeps the hue check meaningful, since a grey body has no hue to compare.
      EXPECT_GT(Saturation(after), 8);
    }
    else
      EXPECT_EQ(after, before) << name;
  }
}

// Disabled controls are drawn at the item's disabled alpha: over black and over white a body
// pixel differs by what shows through; enabled ones are opaque.
TEST(RGeneratedStylesTest, DisabledControlsAreTranslucent)
{
  struct Probe
  {
    RControlType kind;
    int32_t width, height, x, y;
  };
  const Probe probes[] = {{ControlTypeButton, 88, 28, 44, 14},      {ControlTypeEdit, 150, 26, 75, 13},
                          {ControlTypeTracker, 150, 24, 90, 12},    {ControlTypeTracker, 150, 24, 127, 12},
                          {ControlTypeProgressbar, 150, 12, 100, 6}, {ControlTypeHscrollbar, 150, 14, 100, 7}};
  for (const StyleCase& s : Styles)
  {
    ValuedStyle style;
    ASSERT_EQ(Load(style, s.name), "");
    for (const Probe& p : probes)
      for (const uint8_t state : States)
      {
        const RColor onBlack = Pixel(DrawAlone(style, p.kind, p.width, p.height, state, Black), p.x, p.y);
        const RColor onWhite = Pixel(DrawAlone(style, p.kind, p.width, p.height, state, White), p.x, p.y);
        // The control's own colour cancels out in the difference, leaving 255 minus its alpha.
        // Green serves for all channels, as black and white are equally far apart in each.
        const int32_t through = onWhite.green - onBlack.green;
        // Bit 1 means enabled. An opaque pixel hides the background, and 2 levels are left for
        // rounding. The tolerance of 8 in the disabled case accepts 97 to 113, which is an alpha
        // of 142 to 158.
        if (state & 1)
          EXPECT_LE(through, 2) << s.name << " kind " << p.kind << " state " << int32_t(state);
        else
          // Alpha 150: 255 x 105 / 255 of the background shows.
          EXPECT_NEAR(through, 105, 8) << s.name << " kind " << p.kind;
      }
  }
}

// A caption button that shows only text stands out from the caption bar it sits on, enabled
// or disabled.
TEST(RGeneratedStylesTest, CaptionButtonsHaveAFaceOnTheBar)
{
  for (const StyleCase& s : Styles)
  {
    ValuedStyle style;
    ASSERT_EQ(Load(style, s.name), "");
    for (size_t column = 0; column < std::size(States); ++column)
    {
      if (States[column] & 8)
        continue;  // held down: the pressed face, for a moment
      // Each state gets a fresh window, so no button is blended over the one drawn before it.
      RBitmap b = Canvas(150, 80, White);
      DrawKind(style, b, ControlTypeWindow, 150, 80, 1, 0, 0, CaptionNormal);
      const RColor bar = Pixel(b, 60, 11);
      DrawKind(style, b, ControlTypeCaptionbutton, 18, 18, States[column], 120, 2);
      // The button covers x 120 to 137 and y 2 to 19, so this is its middle. The bar was read in
      // the same row, 11, so that shading from top to bottom of the bar cannot pass for a
      // difference of the face.
      const RColor face = Pixel(b, 129, 11);
      // The largest difference of the three channels counts, so a face that stands out in hue
      // alone is accepted as well.
      const int32_t difference = std::max({std::abs(face.red - bar.red), std::abs(face.green - bar.green),
                                           std::abs(face.blue - bar.blue)});
      EXPECT_GE(difference, 8) << s.name << " " << StateNames[column];
    }
  }
}

// A few controls in every state on the style's window against the reference pictures in
// tests/data/styles.
TEST(RGeneratedStylesTest, ReferencePictures)
{
  struct Reference
  {
    RControlType kind;
    int32_t width, height;
    // Last part of the reference's file name, after the style's short name: Silver and Button give
    // TexturedSilverButton.pam.
    const char* file;
  };
  const Reference references[] = {{ControlTypeButton, 40, 24, "Button"},
                                  {ControlTypeTracker, 70, 24, "Tracker"},
                                  {ControlTypeProgressbar, 56, 12, "ProgressBar"}};
  constexpr int32_t Gap = 4;
  for (const StyleCase& s : Styles)
  {
    ValuedStyle style;
    ASSERT_EQ(Load(style, s.name), "");
    for (const Reference& r : references)
    {
      // Half the gap goes on either side of a control: button cells are 44 wide, and column 2
      // starts at 2 x 44 + 2 = 90. Changing Gap, a size or the number of states changes the
      // picture's dimensions, so the reference pictures must be made again.
      const int32_t cell = r.width + Gap;
      RBitmap picture = Canvas(cell * int32_t(std::size(States)), r.height + 2 * Gap, White);
      // The window has to be there before the controls, because disabled ones let it show through
      // and the references contain that blend.
      DrawKind(style, picture, ControlTypeWindow, picture.GetWidth(), picture.GetHeight(), 1, 0, 0);
      for (size_t column = 0; column < std::size(States); ++column)
        DrawKind(style, picture, r.kind, r.width, r.height, States[column], int32_t(column) * cell + Gap / 2, Gap);
      // The pixels are copied row by row without padding. Both factors are widened before they are
      // multiplied, so the product is not computed in 32 bit signed arithmetic.
      std::vector<uint32_t> pixels(size_t(picture.GetWidth()) * size_t(picture.GetHeight()));
      for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = picture.GetPixels()[i].GetValue();
      EXPECT_TRUE(MatchesGoldenImage(std::string(KELVANE_TEST_DATA) + "/styles/Textured" + s.file + r.file + ".pam",
                                     picture.GetWidth(), picture.GetHeight(), pixels, 3))
          << s.name << " " << r.file;
    }
  }
}
}  // namespace
