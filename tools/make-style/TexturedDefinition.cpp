/*
 * Builds the control descriptions of a textured style as a tree of XML elements and collects the
 * pictures those elements refer to. Add writes the theme's colours into the root, then uses a
 * Builder to run the TexturedArt painters look by look and to hang the results under one group per
 * control. Elements and pictures are tied together only by id strings, so an id written into an
 * element must also be registered in the picture list. The ids do not contain the theme, so each
 * theme needs a picture list of its own.
 */
#include "tools/make-style/TexturedDefinition.h"

#include <functional>
#include <stdexcept>

#include "io/RXmlItem.h"

using namespace TexturedArt;

namespace TexturedDefinition
{
namespace
{
using Attributes = std::vector<std::pair<const char*, std::string>>;
using Paint = std::function<bool(Look, RBitmap&, Tint&)>;

// Indexed by Look, so the order must follow that enum. Each name serves both as the state's
// element name and as the suffix of its picture id; a missing entry would be a null pointer and
// break the string building in Item.
const char* const StateNames[LookCount] = {"normal", "focused", "hl", "focusedhl", "clicked", "clickedhl", "disabled"};

// Exact comparison that decides whether two pictures may share an id. It stops at the first
// differing pixel, and two bitmaps without pixels but of equal size count as the same.
bool SamePixels(const RBitmap& a, const RBitmap& b)
{
  // The sizes must match before the loop, because it reads both bitmaps with the coordinates of
  // the first.
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight())
    return false;
  for (int32_t y = 0; y < a.GetHeight(); ++y)
    for (int32_t x = 0; x < a.GetWidth(); ++x)
      if (!(a.PixelAt(x, y) == b.PixelAt(x, y)))
        return false;
  return true;
}

// Writes elements and registers their pictures in one step, so that the two stay in agreement. It
// holds only references: the theme, its palette and the picture list must outlive it.
class Builder
{
public:
  // The palette pointer is dereferenced here, so a theme must have one.
  Builder(const Theme& theme, Pictures& pictures) : theme(theme), p(*theme.palette), pictures(pictures) {}

  // Creates an element under the parent and returns it so that children can be added. The parent
  // takes it into its tree and nothing here deletes it. Attribute keys are plain pointers, which
  // is why callers pass literals.
  RXmlItem* Element(RXmlItem* parent, const char* name, const Attributes& attributes = {})
  {
    RXmlItem* element = new RXmlItem;
    element->name = RString(name);
    for (const auto& [key, value] : attributes)
      element->SetAttribute(RString(key), RString::FromText(value.c_str()));
    parent->AppendChild(element);
    return element;
  }

  // An item element with one state per look the painter draws; identical pictures of one
  // item share a resource.
  RXmlItem* Item(RXmlItem* parent, const char* name, const std::string& id, const Paint& paint,
                 const Attributes& attributes = {})
  {
    RXmlItem* item = Element(parent, name, attributes);
    struct Drawn
    {
      RBitmap bitmap;
      Tint tint;
      std::string id;
    };
    std::vector<Drawn> drawn;
    for (int32_t look = 0; look < LookCount; ++look)
    {
      // A fresh record for each look, so a painter that leaves the tint alone gets the default of
      // no tint and not that of the look before.
      Drawn d;
      if (!paint(Look(look), d.bitmap, d.tint))
      {
        // An item that shows nothing until the state changes.
        if (look == Normal)
          Element(item, StateNames[look]);
        continue;
      }
      d.id = id + "." + StateNames[look];
      // Needs no break: earlier records with equal pixels already carry the same id. If normal,
      // focused and hl of "button" look alike, all three end up with "button.normal".
      for (const Drawn& earlier : drawn)
        if (SamePixels(earlier.bitmap, d.bitmap))
          d.id = earlier.id;
      // The id still has its own state name only when no earlier picture matched, so a shared
      // picture is registered once, under the first look that drew it.
      if (d.id == id + "." + StateNames[look])
        Register(d.id, d.bitmap);
      // The tint belongs to the state and not to the picture, so two states can share pixels and
      // still be coloured differently.
      Attributes tint;
      if (d.tint.main >= 0)
      {
        tint.push_back({TintName(d.tint.main), std::to_string(d.tint.amount)});
        tint.push_back({"colorizewithsaturation", std::to_string(d.tint.colorize)});
      }
      // The inner call makes the state element with its tint, the outer one puts the image
      // reference inside it.
      Element(Element(item, StateNames[look], tint), "image", {{"id", d.id}});
      drawn.push_back(std::move(d));
    }
    return item;
  }

  // A caption record whose bar is one picture at its own height.
  void Caption(RXmlItem* group, const char* name, const std::string& id, const RBitmap& bar, const Attributes& more,
               const Tint& tint)
  {
    // The height attribute below is read from the same bitmap, so the record and its picture
    // cannot disagree.
    Register(id, bar);
    Attributes a = {{"captionheight", std::to_string(bar.GetHeight())},
                    {"captiontextcolor", theme.captionText},
                    {"hcorner", "4"}};
    a.insert(a.end(), more.begin(), more.end());
    RXmlItem* caption = Element(group, name, a);
    Attributes t;
    if (tint.main >= 0)
      t = {{TintName(tint.main), std::to_string(tint.amount)}, {"colorizewithsaturation", std::to_string(tint.colorize)}};
    // Captions have a normal state only; looks play no part here.
    Element(Element(caption, "normal", t), "image", {{"id", id}});
  }

  // The body item and the three caption records of a caption item group.
  RXmlItem* CaptionGroup(RXmlItem* root, const char* name, Painter body, const Attributes& bodyAttributes,
                         bool window)
  {
    // Returns the group so that a caller can add further items to it, as the menu does with its
    // selectors.
    RXmlItem* group = Element(root, name);
    Item(group, "image", std::string(name) + ".image", Bind(body), bodyAttributes);
    // These arrays run in parallel: entry i of each belongs to the same caption size, so the small
    // window caption is 18 high with the font "small", the small header 16 high.
    const char* names[] = {"smallcaption", "normalcaption", "largecaption"};
    const int32_t windowHeights[] = {18, 22, 28}, headerHeights[] = {16, 20, 26};
    const char* fonts[] = {"small", "bold", "large1"};
    for (int32_t i = 0; i < 3; ++i)
    {
      RBitmap bar;
      std::string id;
      if (window)
      {
        WindowCaption(p, windowHeights[i], bar);
        id = "windowcaption" + std::to_string(windowHeights[i]);
      }
      else
      {
        // Converted to a string because comparing two char pointers would compare addresses, not
        // text.
        const double radius = std::string(name) == "panel" ? 4 : 2;
        HeaderCaption(p, headerHeights[i], radius, bar);
        // The radius is part of the id because panels have bars of the same height with other
        // corners: "header16r4" for the panel, "header16r2" for control, edit and menu. The cast
        // drops fractions, so radii that differ only after the point would collide.
        id = "header" + std::to_string(headerHeights[i]) + "r" + std::to_string(int32_t(radius));
      }
      Attributes captionAttributes = {
          {"captionfont", fonts[i]}, {"centertext", window ? "1" : "0"}, {"captiontextoffset", "0"}};
      // A header's title and buttons keep the margin of the content below them; a window's
      // buttons stay off its frame.
      for (const auto& [key, value] : bodyAttributes)
        if (std::string(key) == "borderx")
        {
          // A window with borderx 1 gets a margin of 2, a panel with borderx 3 keeps 3. The value
          // must be a number, or stoi throws; without a borderx attribute no margins are written.
          const std::string margin = window ? std::to_string(std::stoi(value) + 1) : value;
          captionAttributes.push_back({"contentleftborder", margin});
          captionAttributes.push_back({"contentrightborder", margin});
        }
      Caption(group, names[i], id, bar, captionAttributes, window ? p.captionTint : Tint{});
    }
    return group;
  }

  // Fixes the palette so that a plain painter fits the Paint signature. The lambda captures the
  // palette's address and not the Builder, so it depends only on the palette staying alive.
  Paint Bind(Painter painter) const
  {
    const Palette* palette = &p;
    return [palette, painter](Look look, RBitmap& out, Tint& tint) { return painter(*palette, look, out, tint); };
  }

  // Adds a picture under an id that must stand for one set of pixels.
  void Register(const std::string& id, const RBitmap& bitmap)
  {
    for (const auto& [known, picture] : pictures)
      if (known == id)
      {
        // Registering the same picture again is normal, since control, edit and menu each bring
        // the same header bars. Different pixels under a known id would silently show the wrong
        // picture in one place, so that stops the run.
        if (!SamePixels(picture, bitmap))
          throw std::runtime_error("two pictures named " + id);
        return;
      }
    pictures.push_back({id, bitmap});
  }

  // Accepts 0 to 3 only. Callers test for a negative value, which means no tint, before they ask
  // for a name.
  static const char* TintName(int32_t main)
  {
    static const char* const names[] = {"changecolortomain0", "changecolortomain1", "changecolortomain2",
                                        "changecolortomain3"};
    return names[main];
  }

  const Theme& theme;
  const Palette& p;
  Pictures& pictures;
};

// Writes the main colours as maincolor0 to maincolor3 and the icon colour on the root itself, the
// others on its "colors" child.
void SetColors(RXmlItem& root, const Theme& theme)
{
  for (int32_t i = 0; i < 4; ++i)
    root.SetAttribute(RString("maincolor") + RString::FromInteger(i), RString(theme.mainColors[i]));
  root.SetAttribute(RString("iconcolor"), RString(theme.iconColor));
  // The child is looked up and not created, so the root must already contain it when Add is
  // called.
  RXmlItem* colors = root.GetRequiredSubItem(RString("colors"));
  colors->SetAttribute(RString("text"), RString(theme.text));
  colors->SetAttribute(RString("shape"), RString(theme.shape));
  colors->SetAttribute(RString("highlight"), RString(theme.highlight));
  colors->SetAttribute(RString("light"), RString(theme.light));
  colors->SetAttribute(RString("dark"), RString(theme.dark));
  colors->SetAttribute(RString("red"), RString(theme.red));
  colors->SetAttribute(RString("green"), RString(theme.green));
  colors->SetAttribute(RString("blue"), RString(theme.blue));
  colors->SetAttribute(RString("disabledalpha"), RString(theme.disabledAlpha));
}
}  // namespace

const Theme& Silver()
{
  // Built on the first call and kept until the program ends, so the reference stays valid. The
  // values are matched to the members of Theme by position; a change of their order there must be
  // repeated in both themes.
  static const Theme theme{"Silver (standard sliders)", &SilverPalette(),
                           {"5072877C", "407392FF", "81B7E7DC", "12A3F1FF"},
                           "3A4350FF", "22272EFF", "5F6976FF", "12A3F1FF", "FFFFFFFF", "A6AFBAFF", "22272EFF",
                           "8A939EC0", "FFFFFFFF", "D24A4EFF", "22834FFF", "3E7CCDFF", "0.600000"};
  return theme;
}

const Theme& Default()
{
  static const Theme theme{"Default", &DefaultPalette(),
                           {"808080FF", "5A5A5AFF", "A0A0A0FF", "4A90D9FF"},
                           "D0D0D0FF", "E6E6E6FF", "A0A0A0FF", "4A90D9FF", "5A5A5AFF", "1C1C1CFF", "E6E6E6FF",
                           "8C8C8CC0", "2A2A2AFF", "FF8787FF", "34C77BFF", "72B0FFFF", "0.500000"};
  return theme;
}

// Appends to the root and the list without clearing either. Running it for a second theme with the
// same list would throw as soon as a picture differs under the same id.
void Add(RXmlItem& root, const Theme& theme, Pictures& pictures)
{
  SetColors(root, theme);
  Builder b(theme, pictures);
  RXmlItem* r = &root;
  const Palette& p = *theme.palette;
  const std::string disabled = "150";

  b.CaptionGroup(r, "window", WindowBody, {{"hcorner", "2"}, {"vcorner", "2"}, {"borderx", "1"}, {"bordery", "1"}},
                 true);
  b.CaptionGroup(r, "panel", PanelBody, {{"hcorner", "6"}, {"vcorner", "6"}, {"borderx", "3"}, {"bordery", "3"}},
                 false);
  b.CaptionGroup(r, "control", ControlBody, {{"hcorner", "4"}, {"vcorner", "4"}, {"borderx", "1"}, {"bordery", "1"}},
                 false);
  b.CaptionGroup(r, "edit", EditBody,
                 {{"hcorner", "5"}, {"vcorner", "5"}, {"borderx", "6"}, {"bordery", "2"}, {"Disabledalpha", disabled}},
                 false);
  // The group is kept here because the menu also needs the two row items below.
  RXmlItem* menu =
      b.CaptionGroup(r, "menu", MenuBody, {{"hcorner", "5"}, {"vcorner", "5"}, {"borderx", "2"}, {"bordery", "3"}},
                     false);
  b.Item(menu, "selector", "menu.selector", b.Bind(RowMarker), {{"hcorner", "4"}, {"vcorner", "4"}});
  b.Item(menu, "selecteditem", "menu.selecteditem", b.Bind(RowSelection), {{"hcorner", "4"}, {"vcorner", "4"}});

  const Attributes buttonFace = {{"hcorner", "6"}, {"vcorner", "6"}, {"borderx", "6"}, {"bordery", "3"},
                                 {"Disabledalpha", disabled}};
  b.Item(b.Element(r, "button", {{"contentmovex", "0"}, {"contentmovey", "1"}}), "image", "button", b.Bind(Button),
         buttonFace);
  b.Item(b.Element(r, "captionbutton", {{"contentmovex", "0"}, {"contentmovey", "1"}}), "image", "captionbutton",
         b.Bind(CaptionButton), {{"hcorner", "5"}, {"vcorner", "5"}, {"Disabledalpha", disabled}});

  // The name prefix keeps the ids of the two kinds apart. Item looks for equal pictures only
  // within one item, so the background that both kinds share is registered once for each.
  for (const bool radio : {false, true})
  {
    const std::string name = radio ? "radiobutton" : "checkbox";
    RXmlItem* group = b.Element(r, radio ? "radiobutton" : "checkbox");
    b.Item(group, "image", name + ".image", b.Bind(CheckBoxBack),
           {{"hcorner", "5"}, {"vcorner", "5"}, {"Disabledalpha", disabled}});
    const char* names[] = {"off", "on", "grayed"};
    // The check value picks the element name and the picture together. The order 1, 0, 2 only sets
    // the order in which "on", "off" and "grayed" are written.
    for (int32_t check : {1, 0, 2})
      b.Item(group, names[check], name + "." + names[check],
             [&p, check, radio](Look look, RBitmap& out, Tint& tint) {
               return CheckPicture(p, look, check, radio, 16, out, tint);
             },
             {{"Disabledalpha", disabled}});
  }

  RXmlItem* tracker = b.Element(r, "tracker", {{"selectoroverlay", "1"}, {"bordersize", "4"}, {"enablevaluebutton", "1"}});
  // Bars are tiled, not stretched: their middle rows and columns are uniform, and a tiled
  // selector shows the same pixels under any clip.
  const Attributes groove = {{"hcorner", "6"}, {"vcorner", "11"}, {"fill", "Pattern"}, {"hfill", "Pattern"},
                             {"vfill", "Pattern"}, {"Disabledalpha", disabled}};
  b.Item(tracker, "image", "tracker.image", b.Bind(TrackerGroove), groove);
  // Uses the same corners and tiling as the groove it is paired with; the trough and fill of the
  // progress bar below share theirs in the same way.
  b.Item(tracker, "selector", "tracker.selector", b.Bind(TrackerFill), groove);
  b.Item(tracker, "valuebutton", "tracker.valuebutton", b.Bind(ValueDisplay),
         {{"hcorner", "6"}, {"vcorner", "5"}, {"Disabledalpha", disabled}});

  RXmlItem* progress = b.Element(r, "progressbar", {{"selectoroverlay", "1"}, {"bordersize", "1"}, {"enablevaluebutton", "0"}});
  const Attributes trough = {{"hcorner", "5"}, {"vcorner", "4"}, {"fill", "Pattern"}, {"hfill", "Pattern"},
                             {"vfill", "Pattern"}, {"Disabledalpha", disabled}};
  b.Item(progress, "image", "progressbar.image", b.Bind(ProgressTrough), trough);
  b.Item(progress, "selector", "progressbar.selector", b.Bind(ProgressFill), trough);

  RXmlItem* rotator = b.Element(r, "rotator", {{"baseangle", "0.785398"}, {"selectorratio", "0.640000"}});
  b.Item(rotator, "image", "rotator.image",
         [&p](Look look, RBitmap& out, Tint& tint) { return Dial(p, look, 48, out, tint); },
         {{"Disabledalpha", disabled}});
  b.Item(rotator, "selector", "rotator.selector",
         [&p](Look look, RBitmap& out, Tint& tint) { return DialPointer(p, look, 7, out, tint); },
         {{"Disabledalpha", disabled}});

  RXmlItem* knob = b.Element(r, "knob", {{"baseangle", "0.785398"}, {"selectorratio", "0.600000"}});
  // The style places the dial and the value box inside the knob's frame.
  b.Item(knob, "image", "knob.image",
         [&p](Look look, RBitmap& out, Tint& tint) { return Dial(p, look, 36, out, tint); },
         {{"borderx", "21"}, {"bordery", "2"}, {"contentoffsetx", "17"}, {"Disabledalpha", disabled}});
  b.Item(knob, "selector", "knob.selector",
         [&p](Look look, RBitmap& out, Tint& tint) { return DialPointer(p, look, 6, out, tint); },
         {{"Disabledalpha", disabled}});
  b.Item(knob, "valuebutton", "knob.valuebutton", b.Bind(KnobFrame),
         {{"hcorner", "8"}, {"vcorner", "8"}, {"Disabledalpha", disabled}});

  for (const bool horizontal : {true, false})
  {
    const std::string name = horizontal ? "hscrollbar" : "vscrollbar";
    RXmlItem* bar = b.Element(r, horizontal ? "hscrollbar" : "vscrollbar", {{"arrowsize", "14"}});
    // The corner names swap with the direction: the horizontal bar gets hcorner 14 and vcorner 4,
    // the vertical one vcorner 14 and hcorner 4, so the larger value lies along the bar.
    b.Item(bar, "image", name + ".image",
           [&p, horizontal](Look look, RBitmap& out, Tint& tint) { return ScrollTrack(p, look, horizontal, out, tint); },
           {{horizontal ? "hcorner" : "vcorner", "14"}, {horizontal ? "vcorner" : "hcorner", "4"},
            {"Disabledalpha", disabled}});
    b.Item(bar, "locator", name + ".locator",
           [&p, horizontal](Look look, RBitmap& out, Tint& tint) { return ScrollThumb(p, look, horizontal, out, tint); },
           {{horizontal ? "hcorner" : "vcorner", "7"}, {"Disabledalpha", disabled}});
  }

  RXmlItem* tabs = b.Element(r, "tabset");
  b.Item(tabs, "image", "tabset.image", b.Bind(TabBar), {{"vcorner", "2"}});
  b.Item(tabs, "item", "tabset.item",
         [&p](Look look, RBitmap& out, Tint& tint) { return Tab(p, look, false, out, tint); },
         {{"hcorner", "6"}, {"vcorner", "6"}, {"Disabledalpha", disabled}});
  b.Item(tabs, "selecteditem", "tabset.selecteditem",
         [&p](Look look, RBitmap& out, Tint& tint) { return Tab(p, look, true, out, tint); },
         {{"hcorner", "6"}, {"vcorner", "6"}, {"Disabledalpha", disabled}});

  RXmlItem* menuBar = b.Element(r, "menubar");
  b.Item(menuBar, "image", "menubar.image", b.Bind(MenuBar), {{"vcorner", "2"}});
  b.Item(menuBar, "item", "menubar.item",
         [&p](Look look, RBitmap& out, Tint& tint) { return MenuBarEntry(p, look, false, out, tint); },
         {{"hcorner", "4"}, {"vcorner", "4"}, {"Disabledalpha", disabled}});
  b.Item(menuBar, "selecteditem", "menubar.selecteditem",
         [&p](Look look, RBitmap& out, Tint& tint) { return MenuBarEntry(p, look, true, out, tint); },
         {{"hcorner", "4"}, {"vcorner", "4"}, {"Disabledalpha", disabled}});

  {
    // These check marks are drawn at 14 instead of 16 and only in the normal look. They are
    // registered by hand because the element names them in attributes and has no state children;
    // the tint is therefore not written out.
    RBitmap on, off, grayed;
    Tint t;
    CheckPicture(p, Normal, 1, false, 14, on, t);
    CheckPicture(p, Normal, 0, false, 14, off, t);
    CheckPicture(p, Normal, 2, false, 14, grayed, t);
    b.Register("itemcheck.on", on);
    b.Register("itemcheck.off", off);
    b.Register("itemcheck.grayed", grayed);
    b.Element(r, "controlcheckbox",
              {{"iconon", "itemcheck.on"}, {"iconoff", "itemcheck.off"}, {"icongrayed", "itemcheck.grayed"},
               {"alpha", "255"}});
  }

  RXmlItem* list = b.Element(r, "listcontrol");
  // Same painters as the menu's rows but with ids of their own, so the list can change its look
  // without touching the menu.
  b.Item(list, "selector", "list.selector", b.Bind(RowMarker), {{"hcorner", "4"}, {"vcorner", "4"}});
  b.Item(list, "selecteditem", "list.selecteditem", b.Bind(RowSelection), {{"hcorner", "4"}, {"vcorner", "4"}});

  b.Element(r, "treecontrol", {{"linecolor", theme.treeLine}, {"fillcolor", theme.treeFill}, {"parentcrossoffset", "3"}});

  RXmlItem* splitter = b.Element(r, "splitter");
  b.Item(splitter, "vimage", "splitter.vimage",
         [&p](Look look, RBitmap& out, Tint& tint) { return SplitterBar(p, look, true, out, tint); });
  b.Item(splitter, "himage", "splitter.himage",
         [&p](Look look, RBitmap& out, Tint& tint) { return SplitterBar(p, look, false, out, tint); });
}
}  // namespace TexturedDefinition
