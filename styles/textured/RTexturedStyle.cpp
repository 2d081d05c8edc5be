/*
 * Reads a style's XML definition into one record per kind of control, then draws controls,
 * measures them and places the mouse from those records. Reading runs from groups to items, states
 * and images, and attributes on an outer element serve as defaults for the inner ones. Pictures
 * are tinted with the main colours while they load, and caption bars and scroll bars are also
 * scaled then, so colours and scale must be set before Init. The same reading fills the per-kind
 * tables of sizes and borders. Drawing enters through DrawControl, which picks a record by the
 * control's kind and hands it the draw-state bits.
 */
#include "styles/textured/RTexturedStyle.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "graphics/drawer/RDrawerToRBitmap.h"
#include "windowing/control/RControlRenderer.h"
#include "io/RXmlItem.h"
#include "styles/base/RStyleChoice.h"
#include "windowing/control/RButtonFamilyInterfaces.h"
#include "windowing/control/RControl.h"
#include "windowing/control/RScrollBarInterface.h"
#include "windowing/control/RValueControlInterface.h"

namespace
{
using RTextured::ImageSettings;
using RTextured::StateSettings;
using RTextured::TruncateToInt32;

// Element names in the order of StateIndex, so that LoadItem can use one index for both the name
// and the state. A changed order would load pictures into the wrong state.
const char* const kStateNames[RTextured::StateCount] = {"normal",   "focused",   "hl",      "focusedhl",
                                                        "clicked",  "clickedhl", "disabled"};
// The same order as kStateNames. These attributes stand on the item element and fill Item::alphas;
// the "alpha" attribute of a state is a separate number.
const char* const kAlphaNames[RTextured::StateCount] = {"normalalpha",  "Focusedalpha",   "HLalpha",
                                                        "FocusedHLalpha", "Clickedalpha", "ClickedHLalpha",
                                                        "Disabledalpha"};

// Tells an absent attribute from an empty one. Integer and Real fall back only when the attribute
// is absent, whereas Color, Operation and Fill also fall back on empty text. The cast is there
// because HasAttribute is called on a non-const item.
bool Present(const RXmlItem& e, const char* name)
{
  return const_cast<RXmlItem&>(e).HasAttribute(RString(name));
}

RString Text(const RXmlItem& e, const char* name)
{
  return e.GetAttribute(RString(name), RString());
}

// A present attribute goes to the parser whatever its text is, so the fallback does not cover text
// that is empty or not a number.
int32_t Integer(const RXmlItem& e, const char* name, int32_t fallback)
{
  return Present(e, name) ? int32_t(RString::ToInteger(Text(e, name))) : fallback;
}

double Real(const RXmlItem& e, const char* name, double fallback)
{
  return Present(e, name) ? RString::ToReal(Text(e, name)) : fallback;
}

int32_t RequiredInteger(const RXmlItem& e, const char* name)
{
  return int32_t(RString::ToInteger(e.GetRequiredAttribute(RString(name))));
}

// Colour, colour-operation and fill-mode attributes that are absent or empty inherit.
RColor Color(const RXmlItem& e, const char* name, RColor fallback)
{
  const RString text = Text(e, name);
  return text.IsEmpty() ? fallback : HexTextToColor(text);
}

int32_t Operation(const RXmlItem& e, const char* name, int32_t fallback)
{
  const RString text = Text(e, name);
  return text.IsEmpty() ? fallback : int32_t(ParseColorOp(text));
}

// Only drawable fill modes parse, so a definition naming another is refused while it loads.
uint8_t Fill(const RXmlItem& e, const char* name, uint8_t fallback)
{
  const RString text = Text(e, name);
  return text.IsEmpty() ? fallback : uint8_t(ParseBitmapFill(text));
}

RXmlItem& Required(const RXmlItem& e, const char* name)
{
  return *e.GetRequiredSubItem(RString(name));
}

// The fallback for each attribute is the value already in s, so the caller must fill s with the
// outer defaults first. With hcorner 4 on the item and none on the image, the image keeps 4; an
// image that says 6 changes it for itself alone.
void ReadImageAttributes(ImageSettings& s, const RXmlItem& e)
{
  s.minimalWidth = Integer(e, "minw", s.minimalWidth);
  s.minimalHeight = Integer(e, "minh", s.minimalHeight);
  s.horizontalCorner = Integer(e, "hcorner", s.horizontalCorner);
  s.verticalCorner = Integer(e, "vcorner", s.verticalCorner);
  s.horizontalFill = Fill(e, "hfill", s.horizontalFill);
  s.verticalFill = Fill(e, "vfill", s.verticalFill);
  s.fill = Fill(e, "fill", s.fill);
  static const char* const amounts[4] = {"changecolortomain0", "changecolortomain1", "changecolortomain2",
                                         "changecolortomain3"};
  // An amount is kept in one byte, so it ranges from 0 to 255. 0 means no tint, and 256 would wrap
  // round to it.
  for (int32_t i = 0; i < 4; ++i)
    s.colorToMain[i] = uint8_t(Integer(e, amounts[i], s.colorToMain[i]));
  s.colorize = uint8_t(Integer(e, "colorizewithsaturation", s.colorize));
}

// Seeds from s in the same way as ReadImageAttributes, except for the gradient step, whose
// fallback is a parameter. LoadState passes 16 for it, so a "Gradient" on the item element does
// not flow down to the states.
void ReadStateAttributes(StateSettings& s, const RXmlItem& e, int32_t gradientDefault)
{
  s.width = Integer(e, "width", s.width);
  s.height = Integer(e, "height", s.height);
  s.minimalSizeByCorners = uint8_t(Integer(e, "minimalsizebycorners", s.minimalSizeByCorners));
  s.cornerRadius = Integer(e, "cornersize", s.cornerRadius);
  s.op = Operation(e, "op", s.op);
  s.alpha = uint8_t(Integer(e, "alpha", s.alpha));
  s.fillColor = Color(e, "color", s.fillColor);
  s.outlineColor = Color(e, "rectanglecolor", s.outlineColor);
  s.fillBorderX = Integer(e, "rectangleborderx", s.fillBorderX);
  s.fillBorderY = Integer(e, "rectanglebordery", s.fillBorderY);
  s.gradientStep = Integer(e, "Gradient", gradientDefault);
}

// A colour moved toward a tint of alpha t: with colorize the tint's hue and saturation at
// the colour's value, else the tint's hue at the colour's saturation and value.
RColor MoveTowardTint(RColor c, RColor tint, int32_t t, bool colorize)
{
  int32_t th, ts, tv;
  tint.GetHSV(th, ts, tv);
  RColor x = c;
  // In HSV the value of a colour is its largest channel, so this branch needs no conversion of c.
  if (colorize)
    x.SetFromHSV(th, ts, std::max({int32_t(c.red), int32_t(c.green), int32_t(c.blue)}));
  else
  {
    int32_t ch, cs, cv;
    c.GetHSV(ch, cs, cv);
    x.SetFromHSV(th, cs, cv);
  }
  // The weights t and 255 - t add up to 255 while the shift divides by 256, so a result never
  // leaves the byte range but may land one lower: a tint channel of 200 at t 255 gives 51000 >> 8
  // = 199. The alpha of c is left as it was.
  c.red = uint8_t((x.red * t + c.red * (255 - t)) >> 8);
  c.green = uint8_t((x.green * t + c.green * (255 - t)) >> 8);
  c.blue = uint8_t((x.blue * t + c.blue * (255 - t)) >> 8);
  return c;
}

// Used for a state that the definition leaves out, so that images from an earlier reading into the
// same item do not stay. The numeric settings keep their old values; defined = 0 is what marks the
// state as absent.
void ClearState(RTextured::State& state)
{
  state.images.clear();
  state.defined = 0;
}
}  // namespace

// The caption types count from 1, in the order in which LoadCaptionItem fills the array: type 2
// reads captions[1], the "normalcaption" element. Other types give null, which callers take to
// mean that the control has no caption.
const RTexturedStyle::Caption* RTexturedStyle::CaptionItem::GetCaption(int32_t type) const
{
  return type >= CaptionSmall && type <= CaptionLarge ? &captions[type - 1] : nullptr;
}

// A thin frame leaves out the top border. captionHeight already contains resizeY, while topBorder
// is the plain number of the definition. The sum is made in 64 bits and clamped because both
// numbers come from the definition.
int32_t RTexturedStyle::CaptionItem::GetCaptionHeight(int32_t type, bool thin) const
{
  const Caption* caption = GetCaption(type);
  if (!caption)
    return 0;
  return thin ? caption->captionHeight : RClampToInt32(int64_t(caption->topBorder) + caption->captionHeight);
}

RTexturedStyle::RTexturedStyle() = default;

RTexturedStyle::~RTexturedStyle() = default;

RStyleInfo& RTexturedStyle::GetInfo(RStyleInfo& info)
{
  info.first = 0;
  info.second = 1;
  info.name = RString("RTexturedStyle");
  info.description = RString("Universal textured style using XML definition");
  info.notice = RString(Notice);
  return info;
}

// A folder set on this object goes before the shared one of RStyleChoice.
RString RTexturedStyle::GetStylesFolder()
{
  return stylesFolder.IsEmpty() ? RStyleChoice::TexturedStylesFolder() : stylesFolder;
}

// The chosen name stays in styleChoice, which StoreConfiguration writes back under the same
// attribute.
void RTexturedStyle::LoadConfiguration(RXmlItem& configuration)
{
  styleChoice = configuration.GetAttribute(RString("Style"), RString());
  if (styleChoice.IsEmpty())
    styleChoice = defaultStyleChoice;
  RStyleChoice::LoadChosenDefinition(*this, configuration, GetStylesFolder(), styleChoice);
}

void RTexturedStyle::StoreConfiguration(RXmlItem& configuration)
{
  RBaseStyle::StoreConfiguration(configuration);
  configuration.SetAttribute(RString("Style"), styleChoice);
}

void RTexturedStyle::Init(RWindows* value)
{
  RBaseStyle::Init(value);
  // A renderer that was set beforehand is kept and is not given the windows object here; only one
  // made in this place is.
  if (!renderer)
  {
    SetRenderer(new RRenderer_RBitmap);
    renderer->SetWindows(value);
  }
  ReadTexturedDefinition();
}

// Without a configureTextured hook nothing is shown and the result is false.
bool RTexturedStyle::Configure(RControl* owner)
{
  return configureTextured != nullptr && configureTextured(*this, owner);
}

// Each group is loaded before its sizes are raised, because RaiseKindSizes reads the normal state
// that loading has just filled. Groups that another step copies from or measures must come before
// that step.
void RTexturedStyle::ReadTexturedDefinition()
{
  const RXmlItem& root = GetResources().GetIndex();
  // Set before the first item loads, so that each reading starts with the full allowance whatever
  // an earlier one used up.
  pixelRoom = MaxDefinitionPixels;
  LoadCaptionItem(window, Required(root, "window"));
  LoadCaptionItem(panel, Required(root, "panel"));
  RaiseKindSizes(panel.image, ControlTypePanel);
  LoadCaptionItem(control, Required(root, "control"));
  RaiseKindSizes(control.image, ControlTypeControl);
  LoadCaptionItem(edit, Required(root, "edit"));
  RaiseKindSizes(edit.image, ControlTypeEdit);
  LoadCaptionItem(menu, Required(root, "menu"));
  RaiseKindSizes(menu.image, ControlTypeMenu);
  LoadButtonItem(button, Required(root, "button"));
  RaiseKindSizes(button.image, ControlTypeButton);
  LoadButtonItem(captionButton, Required(root, "captionbutton"));
  RaiseKindSizes(captionButton.image, ControlTypeCaptionbutton);
  LoadCheckItems(checkBox, Required(root, "checkbox"));
  // A definition without radio buttons shares the check box pictures. The copy needs checkBox to
  // be loaded already.
  if (RXmlItem* radio = root.FindSubItem(RString("radiobutton")))
    LoadCheckItems(radioButton, *radio);
  else
    radioButton = checkBox;
  LoadValueItem(tracker, Required(root, "tracker"));
  tracker.valueButtonScale = resizeX;
  RaiseKindSizes(tracker.image, ControlTypeTracker);
  LoadValueItem(progressBar, Required(root, "progressbar"));
  RaiseKindSizes(progressBar.image, ControlTypeProgressbar);
  LoadOptionalRotary(rotator, root, "rotator", "Load rotator");
  // The knob takes its size from the normal image of its value button, and only when the whole
  // group loaded. The size is assigned and not raised: an image of 60 by 20 with resizeY 1.5 gives
  // 60 by 30, the width staying unscaled.
  if (LoadOptionalRotary(knob, root, "knob", "Load knob"))
  {
    int32_t w = 0, h = 0;
    knob.valueButton.states[RTextured::Normal].GetImageSize(w, h);
    defaultSizes[ControlTypeKnob] = minimalSizes[ControlTypeKnob] = Size{w, TruncateToInt32(h * resizeY)};
  }
  // LoadScrollBarItem scales the track, so the sizes raised on the next line are already those of
  // the scaled style.
  LoadScrollBarItem(horizontalScrollBar, Required(root, "hscrollbar"), true);
  RaiseKindSizes(horizontalScrollBar.image, ControlTypeHscrollbar);
  LoadScrollBarItem(verticalScrollBar, Required(root, "vscrollbar"), false);
  RaiseKindSizes(verticalScrollBar.image, ControlTypeVscrollbar);
  LoadTabItem(tabSet, Required(root, "tabset"));
  RaiseKindSizes(tabSet.image, ControlTypeTabset);
  // Raises the same kind a second time, so that a tab set is at least as large as its background
  // and as one of its tabs, whichever is larger on each side.
  RaiseKindSizes(tabSet.item, ControlTypeTabset);
  LoadTabItem(menuBar, Required(root, "menubar"));
  RaiseKindSizes(menuBar.image, ControlTypeMenubar);
  RaiseKindSizes(menuBar.item, ControlTypeMenubar);

  // These icons are the ones DrawItemCheckBox paints; they are apart from the pictures of the
  // check box control loaded above.
  const RXmlItem& icons = Required(root, "controlcheckbox");
  LoadBitmap(checkBoxIcons.on, icons.GetRequiredAttribute(RString("iconon")), false);
  LoadBitmap(checkBoxIcons.off, icons.GetRequiredAttribute(RString("iconoff")), false);
  LoadBitmap(checkBoxIcons.grayed, icons.GetRequiredAttribute(RString("icongrayed")), false);
  checkBoxIconAlpha = uint8_t(Integer(icons, "alpha", 255));

  LoadSelectionItems(listSelection, Required(root, "listcontrol"));
  // The "menu" element serves twice: earlier for the frame and captions of the menu, here for the
  // pictures of its selected and current rows.
  LoadSelectionItems(menuSelection, Required(root, "menu"));
  const RXmlItem& tree = Required(root, "treecontrol");
  treeLineColor = Color(tree, "linecolor", HexTextToColor(RString("000000A0")));
  treeFillColor = Color(tree, "fillcolor", HexTextToColor(RString("C0C0C0C0")));
  treeParentCrossOffset = Integer(tree, "parentcrossoffset", 3);
  const RXmlItem& splitter = Required(root, "splitter");
  LoadItem(splitterVertical, Required(splitter, "vimage"));
  LoadItem(splitterHorizontal, Required(splitter, "himage"));
  // Must come last, as it copies borders out of the loaded items and lays out the knob at the
  // default size set above.
  FillKindMetrics();
}

// A broken rotator or knob must not keep the rest of the style from loading, so a failure is
// reported and then treated like an absent element: the result is false and the caller goes on.
// With no element at all, the group is left untouched.
bool RTexturedStyle::LoadOptionalRotary(RotaryItem& group, const RXmlItem& root, const char* name,
                                        const char* traceName)
{
  RXmlItem* element = root.FindSubItem(RString(name));
  if (!element)
    return false;
  try
  {
    LoadRotaryItem(group, *element);
    return true;
  }
  catch (const RException& e)
  {
    ReportSystemException(RString(traceName) + RString(": ") + e.GetMessage());
  }
  catch (abi::__forced_unwind&)
  {
    // A forced unwind is how the C++ runtime carries thread cancellation through the stack. It has
    // to go on, since swallowing it in the catch-all below would end the process.
    throw;
  }
  catch (...)
  {
    ReportUnknownException(traceName);
  }
  // A reading that failed half way may have filled some of the items, so the whole group goes back
  // to its empty form.
  group = RotaryItem();
  return false;
}

// Only the normal state is required; the others are optional and are cleared when absent.
// Attributes on the item element become the defaults for the states and, through them, for the
// images.
void RTexturedStyle::LoadItem(Item& item, const RXmlItem& element)
{
  ItemDefaults defaults;
  ReadImageAttributes(defaults.image, element);
  ReadStateAttributes(defaults.state, element, defaults.state.gradientStep);
  LoadState(item.states[RTextured::Normal], Required(element, kStateNames[RTextured::Normal]), defaults);
  item.alphas[RTextured::Normal] = uint8_t(Integer(element, kAlphaNames[RTextured::Normal], 255));
  for (int32_t i = RTextured::Focused; i < RTextured::StateCount; ++i)
  {
    if (RXmlItem* child = element.FindSubItem(RString(kStateNames[i])))
      LoadState(item.states[i], *child, defaults);
    else
      ClearState(item.states[i]);
    // Read even when the state itself is absent: SelectAlphaIndex goes by the draw-state bits
    // alone, so this alpha can apply while another state's pictures are shown.
    item.alphas[i] = uint8_t(Integer(element, kAlphaNames[i], 255));
  }
  item.borderX = Integer(element, "borderx", 0);
  item.borderY = Integer(element, "bordery", 0);
  item.contentOffsetX = Integer(element, "contentoffsetx", 0);
  item.contentOffsetY = Integer(element, "contentoffsety", 0);
}

// The defaults come by value, so what this state's element changes in them reaches its own images
// and not the next state of the item.
void RTexturedStyle::LoadState(State& state, const RXmlItem& element, ItemDefaults defaults)
{
  StateSettings settings = defaults.state;
  ReadStateAttributes(settings, element, 16);
  ReadImageAttributes(defaults.image, element);
  RTextured::ImageList images;
  // Children are told apart by name without regard to case, and those that are not images are
  // passed over.
  for (RXmlItem* child : element.GetSubItems())
  {
    if (RString::CompareNoCase(child->GetName(), RString("image")) != 0)
      continue;
    auto image = std::make_unique<Image>();
    LoadImage(*image, *child, defaults.image);
    // The order of the definition is kept because ChooseImage takes the first image that fits;
    // sorting or reversing the list would change which picture is drawn.
    images.push_back(std::move(image));
  }
  // The state changes only once every image has been read.
  static_cast<StateSettings&>(state) = settings;
  state.images = std::move(images);
  if (!state.images.empty())
  {
    // With images, the size of the first bitmap replaces the "width" and "height" attributes,
    // which therefore count only for a state made of fill and outline alone.
    state.width = state.images.front()->bitmap.GetWidth();
    state.height = state.images.front()->bitmap.GetHeight();
  }
  state.defined = 1;
  // The flat colours follow the main colours as the pictures do. The amounts used are those of the
  // item and state elements; an amount given on a single image does not touch them. Several
  // amounts are applied one after another, each on the result of the one before.
  for (int32_t i = 0; i < 4; ++i)
  {
    const uint8_t amount = defaults.image.colorToMain[i];
    if (amount == 0)
      continue;
    const RColor main = mainColors[i];
    // Joins the main colour's alpha with the amount into one weight. Alpha 255 keeps the amount,
    // as 256 * 100 >> 8 = 100, and alpha 127 halves it, as 128 * 100 >> 8 = 50.
    const int32_t t = ((main.alpha + 1) * amount) >> 8;
    const bool colorize = defaults.image.colorize != 0;
    state.fillColor = MoveTowardTint(state.fillColor, main, t, colorize);
    state.outlineColor = MoveTowardTint(state.outlineColor, main, t, colorize);
  }
}

// The passes over the bitmap run in a fixed order: contrast and brightness, then saturation, then
// the tints. Each works on the pixels the one before left, so changing the order would change the
// picture.
void RTexturedStyle::LoadImage(Image& image, const RXmlItem& element, const ImageSettings& defaults)
{
  static_cast<ImageSettings&>(image) = defaults;
  ReadImageAttributes(image, element);
  // Corner guard, computed wide so that huge corners cannot overflow.
  if (int64_t(image.minimalWidth) <= 2 * int64_t(image.horizontalCorner))
    image.minimalWidth = int32_t(std::min<int64_t>(2 * int64_t(image.horizontalCorner) + 1, INT32_MAX));
  // A vertical corner of 5 raises a minimal height of 10 or less to 11, which leaves one row
  // between the corners. Without corners the least height is 1.
  if (int64_t(image.minimalHeight) <= 2 * int64_t(image.verticalCorner))
    image.minimalHeight = int32_t(std::min<int64_t>(2 * int64_t(image.verticalCorner) + 1, INT32_MAX));
  LoadBitmap(image.bitmap, element.GetRequiredAttribute(RString("id")), false);
  bool changed = false;
  const float contrast = float(Real(element, "changecontrast", 1.0));
  const float brightness = float(Real(element, "changebrightness", 0.0));
  // Neutral settings skip the pass, so the pixels stay as they were loaded. Floats near 1 lie much
  // further apart than 1e-20, so for contrast this amounts to a test for exactly 1.
  if (std::fabs(contrast - 1.0f) >= 1e-20f || std::fabs(brightness) >= 1e-20f)
  {
    // Both factors are passed as whole numbers with 255 standing for 1.0: a contrast of 1.2 goes
    // in as 306 and a brightness of 0.1 as 25.
    image.bitmap.AdjustContrastBrightness(TruncateToInt32(255.0 * contrast), TruncateToInt32(255.0 * brightness));
    changed = true;
  }
  const float saturation = float(Real(element, "changesaturation", 0.0));
  const float factor = float(Real(element, "multiplysaturation", 1.0));
  if (std::fabs(saturation) >= 1e-20f || std::fabs(factor - 1.0f) >= 1e-20f)
  {
    // Unlike brightness, the added saturation is not multiplied by 255, only cut to a whole
    // number. The factor goes in as it is.
    image.bitmap.AdjustSaturation(TruncateToInt32(saturation), factor);
    changed = true;
  }
  for (int32_t i = 0; i < 4; ++i)
  {
    const uint8_t amount = image.colorToMain[i];
    if (amount == 0)
      continue;
    const RColor main = mainColors[i];
    // The alpha of the tint carries the strength, by the same formula as the weight t in
    // LoadState, so fills and pictures of one state move by matching amounts.
    const RColor tint(main.red, main.green, main.blue, uint8_t(((main.alpha + 1) * amount) >> 8));
    if (image.colorize != 0)
      image.bitmap.ColorizeHueSaturation(tint);
    else
      image.bitmap.ColorizeHue(tint);
    changed = true;
  }
  // Done once after the last pass, and only when some pass has run.
  if (changed)
    RDrawerToRBitmap::UpdateBitmap(image.bitmap);
}

void RTexturedStyle::LoadCaption(Caption& caption, const RXmlItem& element)
{
  LoadItem(caption.item, element);
  // The bar is drawn at its own height, which grows as the caption height does.
  ScaleToStyle(caption.item);
  caption.textColor = Color(element, "captiontextcolor", RColor(255, 255, 255, 255));
  caption.textOp = Operation(element, "captiontextop", ColorOpAlphablend);
  const RString font = Text(element, "captionfont");
  caption.font = font.IsEmpty() ? StdFontNormal : int32_t(ParseStdFont(font));
  // Heights of the caption grow with resizeY, and the fraction is dropped: 21 at 1.5 gives 31. The
  // borders and the text offset below are taken unscaled.
  caption.captionHeight = TruncateToInt32(RequiredInteger(element, "captionheight") * resizeY);
  caption.topBorder = Integer(element, "topborder", 0);
  // A height of its own is scaled here, but the fallback is captionHeight, which has been scaled
  // already and must not be scaled twice. This line therefore has to follow the one that sets
  // captionHeight.
  caption.captionImageHeight = Present(element, "captionimageheight")
                                   ? TruncateToInt32(Integer(element, "captionimageheight", 0) * resizeY)
                                   : caption.captionHeight;
  caption.contentTopBorder = Integer(element, "contenttopborder", 0);
  caption.contentBottomBorder = Integer(element, "contentbottomborder", 0);
  caption.contentLeftBorder = Integer(element, "contentleftborder", 0);
  caption.contentRightBorder = Integer(element, "contentrightborder", 0);
  caption.textOffset = Integer(element, "captiontextoffset", 0);
  caption.backgroundUnderCaption = Integer(element, "backgroundundercaption", 0);
  caption.centreText = Integer(element, "centertext", 1);
}

void RTexturedStyle::LoadCaptionItem(CaptionItem& group, const RXmlItem& element)
{
  LoadItem(group.image, Required(element, "image"));
  LoadCaption(group.captions[0], Required(element, "smallcaption"));
  LoadCaption(group.captions[1], Required(element, "normalcaption"));
  LoadCaption(group.captions[2], Required(element, "largecaption"));
}

void RTexturedStyle::LoadButtonItem(ButtonItem& group, const RXmlItem& element)
{
  LoadItem(group.image, Required(element, "image"));
  group.contentMoveX = Integer(element, "contentmovex", 0);
  group.contentMoveY = Integer(element, "contentmovey", 0);
}

void RTexturedStyle::LoadCheckItems(CheckItems& group, const RXmlItem& element)
{
  LoadItem(group.image, Required(element, "image"));
  LoadItem(group.on, Required(element, "on"));
  LoadItem(group.off, Required(element, "off"));
  LoadItem(group.grayed, Required(element, "grayed"));
}

void RTexturedStyle::LoadValueItem(ValueItem& group, const RXmlItem& element)
{
  LoadItem(group.image, Required(element, "image"));
  LoadItem(group.selector, Required(element, "selector"));
  group.selectorOverlay = Integer(element, "selectoroverlay", 0);
  group.borderSize = Integer(element, "bordersize", 0);
  group.enableValueButton = Integer(element, "enablevaluebutton", 0);
  // A definition that turns the value button off may leave out its element. Drawing and measuring
  // test enableValueButton before they use the item, so it can stay unfilled.
  if (group.enableValueButton == 0)
    return;
  LoadItem(group.valueButton, Required(element, "valuebutton"));
  RTextured::ImageList& images = group.valueButton.states[RTextured::Normal].images;
  if (!images.empty())
    images.front()->minimalWidth = TruncateToInt32(images.front()->minimalWidth * resizeX);
}

// The three pictures are optional, and a part that is missing keeps what the group held before the
// call.
void RTexturedStyle::LoadRotaryItem(RotaryItem& group, const RXmlItem& element)
{
  if (RXmlItem* image = element.FindSubItem(RString("image")))
    LoadItem(group.image, *image);
  if (RXmlItem* selector = element.FindSubItem(RString("selector")))
    LoadItem(group.selector, *selector);
  if (RXmlItem* valueButton = element.FindSubItem(RString("valuebutton")))
    LoadItem(group.valueButton, *valueButton);
  group.baseAngle = Real(element, "baseangle", 0.785398);
  group.selectorRatio = Real(element, "selectorratio", 0.5);
}

void RTexturedStyle::ScaleToStyle(Item& item)
{
  // An unscaled style leaves here, so its items cost nothing from the pixel allowance.
  if (resizeX == 1.0 && resizeY == 1.0)
    return;
  // The count is handed over before Scale makes the larger pictures. Keep this order, so that the
  // cost is known before the memory is taken.
  SpendPixels(item.ScaledPixels(resizeX, resizeY));
  item.Scale(resizeX, resizeY);
}

void RTexturedStyle::LoadScrollBarItem(ScrollBarItem& group, const RXmlItem& element, bool horizontal)
{
  LoadItem(group.image, Required(element, "image"));
  LoadItem(group.locator, Required(element, "locator"));
  // The arrows are drawn in the track's corners, which are copied 1:1: the track, the thumb and
  // the arrows' length grow with the style.
  ScaleToStyle(group.image);
  ScaleToStyle(group.locator);
  // The arrows lie along the bar, so their length follows the scale of that direction: resizeX for
  // a horizontal bar, resizeY for a vertical one.
  group.arrowSize = TruncateToInt32(RequiredInteger(element, "arrowsize") * (horizontal ? resizeX : resizeY));
  // Read after the scaling, because Scale changes the size of the state too.
  group.locatorHeight = group.locator.states[RTextured::Normal].height;
}

void RTexturedStyle::LoadTabItem(TabItem& group, const RXmlItem& element)
{
  LoadItem(group.image, Required(element, "image"));
  LoadItem(group.item, Required(element, "item"));
  LoadItem(group.selectedItem, Required(element, "selecteditem"));
}

void RTexturedStyle::LoadSelectionItems(SelectionItems& group, const RXmlItem& element)
{
  LoadItem(group.selector, Required(element, "selector"));
  LoadItem(group.selectedItem, Required(element, "selecteditem"));
}

// Sizes only grow here: with 20 by 10 stored and an item of 16 by 14, the result is 20 by 14.
// Several items can therefore raise one kind in any order. kind is used as an index unchecked and
// must be a valid control type.
void RTexturedStyle::RaiseKindSizes(const Item& item, int32_t kind)
{
  int32_t w = 0, h = 0;
  item.states[RTextured::Normal].GetMinimalSize(w, h);
  Size& standard = defaultSizes[kind];
  Size& minimal = minimalSizes[kind];
  standard = Size{std::max(standard.width, w), std::max(standard.height, h)};
  minimal = Size{std::max(minimal.width, w), std::max(minimal.height, h)};
}

// Copies the numbers out of the items, so it has to run again whenever items are reloaded. Kinds
// that share pictures share metrics: list boxes and trees use those of the plain control,
// switchers those of the edit. A kind without an item gets a default KindMetrics.
void RTexturedStyle::FillKindMetrics()
{
  const Item* items[ControlTypeCount] = {};
  items[ControlTypeWindow] = &window.image;
  items[ControlTypePanel] = &panel.image;
  items[ControlTypeControl] = items[ControlTypeListbox] = items[ControlTypeTreecontrol] = &control.image;
  items[ControlTypeButton] = &button.image;
  items[ControlTypeCaptionbutton] = &captionButton.image;
  items[ControlTypeCheckbox] = &checkBox.image;
  items[ControlTypeTracker] = &tracker.image;
  items[ControlTypeRotator] = &rotator.image;
  items[ControlTypeKnob] = &knob.image;
  items[ControlTypeHscrollbar] = &horizontalScrollBar.image;
  items[ControlTypeVscrollbar] = &verticalScrollBar.image;
  items[ControlTypeEdit] = items[ControlTypeSwitcher] = &edit.image;
  items[ControlTypeProgressbar] = &progressBar.image;
  items[ControlTypeTabset] = &tabSet.image;
  items[ControlTypeMenu] = &menu.image;
  items[ControlTypeMenubar] = &menuBar.image;
  for (int32_t k = 0; k < ControlTypeCount; ++k)
    kindMetrics[k] = items[k] ? KindMetrics{items[k]->borderX, items[k]->borderY, items[k]->contentOffsetX,
                                            items[k]->contentOffsetY}
                              : KindMetrics();
  if (HasKnobPictures())
  {
    // The knob's frame around its texts: the dial and the box's edge on the left, the box's
    // edge on the right (the larger of the two on both sides, as the frame is even).
    const Size standard = defaultSizes[ControlTypeKnob];
    const KnobParts parts = GetKnobParts(standard.width, standard.height);
    KindMetrics& m = kindMetrics[ControlTypeKnob];
    // text.x1 counts the columns left of the text, and width - 1 - text.x2 those right of it. At a
    // width of 100 with text from column 40 to 95 these are 40 and 4, so the border is 40.
    m.borderX = RClampToInt32(std::max<int64_t>(parts.text.x1, int64_t(standard.width) - 1 - parts.text.x2));
    m.borderY = RClampToInt32(std::max<int64_t>(parts.text.y1, int64_t(standard.height) - 1 - parts.text.y2));
    // GetControlRectangles returns the knob's text rectangle without adding offsets, so the table
    // holds none either.
    m.contentOffsetX = m.contentOffsetY = 0;
  }
}

// Null means that the kind has no captions. DrawControl also uses that answer to choose its path,
// so a kind added here is drawn by DrawCaptionItem and no longer reaches the switch there. The
// pairing of kinds with groups matches the one in FillKindMetrics.
const RTexturedStyle::CaptionItem* RTexturedStyle::GetCaptionGroup(int32_t kind) const
{
  switch (kind)
  {
    case ControlTypeWindow:
      return &window;
    case ControlTypePanel:
      return &panel;
    case ControlTypeControl:
    case ControlTypeListbox:
    case ControlTypeTreecontrol:
      return &control;
    case ControlTypeEdit:
    case ControlTypeSwitcher:
      return &edit;
    case ControlTypeMenu:
      return &menu;
    default:
      return nullptr;
  }
}

const RTexturedStyle::Caption* RTexturedStyle::GetKindCaption(int32_t kind, int32_t captionType) const
{
  const CaptionItem* group = GetCaptionGroup(kind);
  return group ? group->GetCaption(captionType) : nullptr;
}

int32_t RTexturedStyle::GetCaptionHeight(int32_t kind, RCaptionType type, bool thinFrame)
{
  const CaptionItem* group = GetCaptionGroup(kind);
  return group ? group->GetCaptionHeight(type, thinFrame) : 0;
}

void RTexturedStyle::DrawCaptionItem(const CaptionItem& group, RControl* target, RDrawer& drawer,
                                     const RRectangle& r, uint8_t drawState)
{
  const Caption* caption = group.GetCaption(target->captionType);
  // Without a caption the frame picture fills the whole rectangle, and no caption content is
  // drawn.
  if (!caption)
  {
    group.image.Draw(drawer, r, drawState);
    return;
  }
  const int32_t c = caption->captionImageHeight;
  const RTextured::Item& bar = caption->item;
  // Corners are inclusive, so an image height of 30 covers rows 0 to 29. The height is counted
  // from row 0 and not from r.y1, which agrees with DrawControl, whose rectangle starts at 0.
  const RRectangle strip{r.x1, r.y1, r.x2, RClampToInt32(int64_t(c) - 1)};
  // When set, the frame picture starts at row c, below the strip. Otherwise it fills the whole
  // rectangle, and the bar has to be drawn second or the frame would cover it.
  if (caption->backgroundUnderCaption != 0)
  {
    bar.SelectState(drawState).DrawAtNaturalHeight(drawer, strip, bar.SelectAlpha(drawState));
    group.image.Draw(drawer, {r.x1, c, r.x2, r.y2}, drawState);
  }
  else
  {
    group.image.Draw(drawer, r, drawState);
    bar.SelectState(drawState).DrawAtNaturalHeight(drawer, strip, bar.SelectAlpha(drawState));
  }
  DrawCaptionContent(target, drawer);
}

void RTexturedStyle::GetBorderSize(int32_t kind, int32_t, int32_t& x, int32_t& y)
{
  // An unknown kind leaves x and y as the caller set them, so a caller should start them at 0, as
  // GetCaptionSize does.
  if (kind < 0 || kind >= ControlTypeCount)
    return;
  x = kindMetrics[kind].borderX;
  y = kindMetrics[kind].borderY;
}

const RTexturedStyle::ButtonItem* RTexturedStyle::GetButtonGroup(int32_t kind) const
{
  if (kind == ControlTypeButton)
    return &button;
  return kind == ControlTypeCaptionbutton ? &captionButton : nullptr;
}

// Moves the content of a button, not its face: DrawButtonFace draws over the full control whether
// or not it is pressed. Other kinds of control, and buttons that are not clicked, leave the
// rectangle unchanged.
void RTexturedStyle::ApplyPressedOffset(RControl* control, RRectangle& rectangle)
{
  const ButtonItem* group = GetButtonGroup(control->controlType);
  if (!group || !(control->GetDrawState() & RTextured::StateClicked))
    return;
  rectangle = RTextured::MoveClamped(rectangle, group->contentMoveX, group->contentMoveY);
}

void RTexturedStyle::DrawButtonFace(RControl* control, RDrawer& drawer)
{
  const ButtonItem* group = GetButtonGroup(control->controlType);
  if (!group)
    return;
  const RRectangle full{0, 0, control->GetDisplayWidth() - 1, control->GetDisplayHeight() - 1};
  group->image.Draw(drawer, full, control->GetDrawState());
}

// The tag holds no data, as its presence is the flag. The test keeps a second call from adding it
// again.
void RTexturedStyle::SetValueButtonFlag(RControl& control)
{
  if (!HasValueButtonFlag(control))
    control.tags.Add(ValueButtonTag, ROwnedPointer(nullptr, 0));
}

bool RTexturedStyle::HasValueButtonFlag(const RControl& control)
{
  // Find gives an index, so 0 is a hit as well.
  return control.tags.Find(ValueButtonTag) >= 0;
}

namespace
{
// The style's value button widened for the tracker's texts, as long as the track keeps its
// share beside it in the width.
int32_t WidenedValueButton(int32_t own, RControl* control, int64_t width)
{
  // A control that is no value control wants 0, which leaves the style's own width in force.
  auto* value = dynamic_cast<RValueControlInterface*>(control);
  const int32_t wanted = value ? value->GetValueBoxWidth() : 0;
  if (own <= 0 || wanted <= own)
    return own;
  // Widening stops at the width divided by 1.3 but never goes below the style's own width. With
  // own 40, wanted 110 and a width of 120, the limit is 92 and the button gets 92.
  return std::max(own, std::min(wanted, TruncateToInt32(double(width) / 1.3)));
}
}  // namespace

int32_t RTexturedStyle::GetValueButtonWidth(RControl* control) const
{
  return GetValueButtonWidth(control, control->GetDisplayWidth());
}

// 0 stands for no value button. A width needs all three: a tracker, a definition that enables the
// button, and the flag on the control. The width to measure against is a parameter so that
// GetFrameSize can ask before the control has its final size.
int32_t RTexturedStyle::GetValueButtonWidth(RControl* control, int64_t width) const
{
  if (control->controlType != ControlTypeTracker || tracker.enableValueButton == 0 || !HasValueButtonFlag(*control))
    return 0;
  return WidenedValueButton(tracker.GetValueButtonWidth(), control, width);
}

int32_t RTexturedStyle::ValueItem::GetValueButtonWidth() const
{
  int32_t w = 0, h = 0;
  valueButton.states[RTextured::Normal].GetMinimalSize(w, h);
  return valueButtonScale == 1.0 ? w : TruncateToInt32(double(w) * valueButtonScale);
}

// The button is laid out only when the tracker is at least 1.3 times as wide, so a button of 60
// needs 78 pixels. ValueItem::Draw tests with the same factor; the two must stay alike, or the
// texts and the mouse would count on a button that is not drawn.
bool RTexturedStyle::LaysOutValueButton(RControl* control) const
{
  const int32_t vbw = GetValueButtonWidth(control);
  return vbw > 0 && double(control->GetDisplayWidth()) >= 1.3 * double(vbw);
}

// The button takes the right end over the full height: a tracker 200 wide with a button of 60
// gives columns 140 to 199. The empty rectangle is the answer when there is no button or no room
// for it.
RRectangle RTexturedStyle::GetTrackerValueButtonRectangle(RControl* control)
{
  if (!LaysOutValueButton(control))
    return REmptyRectangle();
  const int32_t w = control->GetDisplayWidth();
  return RRectangle{std::max(w - GetValueButtonWidth(control), 0), 0, w - 1, control->GetDisplayHeight() - 1};
}

// Gives the position as a share of the track between its borders. With a width of 200, a button of
// 60 and a border of 5, the span is 139 and the length 129, so x = 5 gives 0 and x = 134 gives 1.
// Positions outside the borders give values below 0 or above 1; they are not held here.
double RTexturedStyle::TrackerPositionToValue(RControl* control, int32_t x)
{
  const int32_t w = control->GetDisplayWidth();
  const int32_t span = LaysOutValueButton(control) ? w - GetValueButtonWidth(control) - 1 : w;
  const int32_t b = tracker.borderSize;
  // A track with no room between its borders: every position is its start.
  const double length = double(span) - 2.0 * double(b);
  if (length <= 0)
    return 0.0;
  return (double(x) - double(b)) / length;
}

// Asks for the button with a width of 2^40, because the real width is what is being worked out. At
// that width the limit in WidenedValueButton is held at INT32_MAX and cannot cut the wanted width.
void RTexturedStyle::GetFrameSize(RControl* control, int32_t clientWidth, int32_t clientHeight, int32_t& width,
                                  int32_t& height, int32_t which)
{
  RBaseStyle::GetFrameSize(control, clientWidth, clientHeight, width, height, which);
  // The frame holds the whole value button the texts want.
  if (const int32_t button = GetValueButtonWidth(control, int64_t(1) << 40); button > 0)
    width = RClampToInt32(int64_t(width) + button);
}

void RTexturedStyle::GetControlRectangles(RControl* control, RRectangle& inner, RRectangle& client)
{
  // Texts of a tracker go into its value button, those of a rotator over the whole face, and those
  // of a knob into its value box; other kinds use the base layout. Except for the knob, which
  // returns early, both rectangles are then moved by the content offset of the kind.
  const int32_t kind = control->controlType;
  bool done = false;
  if (kind == ControlTypeTracker && GetValueButtonWidth(control) > 0)
  {
    const RRectangle r = GetTrackerValueButtonRectangle(control);
    // An empty rectangle means that the button found no room, and then the base layout is used.
    if (r.x2 >= r.x1 && r.y2 >= r.y1)
    {
      inner = client = r;
      done = true;
    }
  }
  else if (kind == ControlTypeRotator)
  {
    inner = client = RRectangle{0, 0, control->GetDisplayWidth() - 1, control->GetDisplayHeight() - 1};
    done = true;
  }
  else if (kind == ControlTypeKnob && HasKnobPictures())
  {
    // The texts stand inside the value box.
    inner = client = GetKnobParts(control->GetDisplayWidth(), control->GetDisplayHeight()).text;
    return;
  }
  if (!done)
    RBaseStyle::GetControlRectangles(control, inner, client);
  if (kind < 0 || kind >= ControlTypeCount)
    return;
  const KindMetrics& m = kindMetrics[kind];
  inner = RTextured::MoveClamped(inner, m.contentOffsetX, m.contentOffsetY);
  client = RTextured::MoveClamped(client, m.contentOffsetX, m.contentOffsetY);
}

// The width is always 0. With a caption the height is its height plus one border, so 24 and 3 give
// 27; without one it is the border twice, here 6.
void RTexturedStyle::GetCaptionSize(RControl* control, int32_t& width, int32_t& height)
{
  width = 0;
  int32_t bx = 0, by = 0;
  GetBorderSize(control->controlType, 1, bx, by);
  const Caption* caption = GetKindCaption(control->controlType, control->captionType);
  height = RClampToInt32(caption ? int64_t(caption->captionHeight) + by : 2 * int64_t(by));
}

namespace
{
// Corners are inclusive, so a rectangle with x1 equal to x2 is still one column wide.
bool NotEmpty(const RRectangle& r)
{
  return r.x2 >= r.x1 && r.y2 >= r.y1;
}
}  // namespace

// low and high are shares of the track's length. Track and selector are both drawn over the same
// full track rectangle and only the clip is moved, so their pictures neither shift nor stretch as
// the value changes.
void RTexturedStyle::ValueItem::Draw(RDrawer& drawer, RControl* control, double low, double high,
                                     const RRectangle& r, uint8_t drawState) const
{
  // The clip is replaced for each part drawn below. Each part is cut to this rectangle, so that
  // nothing appears outside what the caller allowed, and it has to be put back at the end.
  const RRectangle keep = drawer.GetClipRectangle();
  int32_t end = r.x2;
  if (enableValueButton != 0 && HasValueButtonFlag(*control))
  {
    // The button's width is a definition number, of any sign.
    const int32_t vbw = WidenedValueButton(GetValueButtonWidth(), control, RRectangleWidth(r));
    if (double(RRectangleWidth(r)) >= double(vbw) * 1.3)
    {
      valueButton.Draw(drawer, {RClampToInt32(int64_t(r.x2) - vbw), r.y1, r.x2, r.y2}, drawState);
      // The track ends one column before the button, so a half-transparent button does not show
      // the track behind it.
      end = RClampToInt32(int64_t(r.x2) - vbw - 1);
    }
  }
  // Wide sums, so that borders of any size cannot overflow.
  const int64_t length = int64_t(end) - 2 * int64_t(borderSize) - r.x1;
  // Turns the shares into columns. For r from 0 to 199, no button and a border of 5, the length is
  // 189: low 0.25 gives 47 + 5 = 52 and high 0.5 gives 94 + 5 = 99. Columns are counted from 0,
  // where DrawControl's rectangle starts.
  const int64_t a = int64_t(TruncateToInt32(low * double(length))) + borderSize;
  const int64_t c = int64_t(TruncateToInt32(high * double(length))) + borderSize;
  const RRectangle track{r.x1, r.y1, end, r.y2};
  const int32_t top = std::max(r.y1, keep.y1), bottom = std::min(r.y2, keep.y2);
  if (selectorOverlay != 0)
    image.Draw(drawer, track, drawState);
  else
  {
    // The track outside the selection only, so a half-transparent selector shows no track.
    if (a > keep.x1)
      if (const RRectangle left{std::max(r.x1, keep.x1), top, int32_t(std::min<int64_t>(a - 1, keep.x2)), bottom};
          NotEmpty(left))
      {
        drawer.SetClipRectangle(left);
        image.Draw(drawer, track, drawState);
      }
    // The test also keeps c + 1 within keep.x2, so the conversion back to 32 bits loses nothing.
    // The left part above relies on a > keep.x1 in the same way.
    if (c < keep.x2)
      if (const RRectangle right{int32_t(std::max<int64_t>(c + 1, keep.x1)), top, std::min(end, keep.x2), bottom};
          NotEmpty(right))
      {
        drawer.SetClipRectangle(right);
        image.Draw(drawer, track, drawState);
      }
  }
  // Columns a and c both belong to the selection, so low equal to high still shows one column of
  // the selector when the clip lets it through.
  if (const RRectangle slice{int32_t(std::max<int64_t>(a, keep.x1)), top, int32_t(std::min<int64_t>(c, keep.x2)),
                             bottom};
      NotEmpty(slice))
  {
    drawer.SetClipRectangle(slice);
    selector.Draw(drawer, track, drawState);
  }
  drawer.SetClipRectangle(keep);
}

// Both ends are 0 for a control without the value interface and for one that reports no drawn
// range.
void RTexturedStyle::GetTrackerRange(RControl* control, double& low, double& high)
{
  auto* tracker = dynamic_cast<RValueControlInterface*>(control);
  if (!tracker || !tracker->GetDrawnRange(low, high))
    low = high = 0.0;
}

double RTexturedStyle::GetProgressPosition(RControl* control)
{
  auto* bar = dynamic_cast<RProgressBarInterface*>(control);
  return bar ? bar->GetRelativePosition() : 0.0;
}

void RTexturedStyle::UpdateScrollBarThumb(RControl* control, int32_t arrowSize, int32_t locatorHeight, int32_t& first,
                                          int32_t& last)
{
  // An empty extent, with last before first, is the answer for a control that is no scroll bar;
  // DrawScrollBar then leaves out the thumb.
  first = 0;
  last = -1;
  if (auto* bar = dynamic_cast<RScrollBarInterface*>(control))
  {
    // The extent is brought up to date with the style's sizes before it is read; in the other
    // order the thumb would be drawn where it last was.
    bar->UpdateThumbExtent(arrowSize, locatorHeight);
    bar->GetThumbExtent(first, last);
  }
}

void RTexturedStyle::DrawResizeGrip(RControl* target, RDrawer& drawer)
{
  if (!target->resizableX && !target->resizableY)
    return;
  RColor color = drawer.GetStdColor(StdColorShape);
  // Lowers the alpha to 180/256 of itself, so an opaque colour gets 256 * 180 >> 8 = 180.
  color.alpha = uint8_t(((int32_t(color.alpha) + 1) * 180) >> 8);
  const int32_t x2 = target->GetDisplayWidth() - 1, y2 = target->GetDisplayHeight() - 1;
  RPointList points;
  // A triangle with its right angle two pixels in from the lower right corner of the control and
  // legs of four pixels.
  points.Add(RPoint(x2 - 6, y2 - 2));
  points.Add(RPoint(x2 - 2, y2 - 2));
  points.Add(RPoint(x2 - 2, y2 - 6));
  drawer.FillPolygon(points, color, ColorOpAlphablend);
}

const RTexturedStyle::ScrollBarItem& RTexturedStyle::GetScrollBarGroup(int32_t kind) const
{
  return kind == ControlTypeHscrollbar ? horizontalScrollBar : verticalScrollBar;
}

// The bar gets the same arrow size that DrawScrollBar lays the thumb out with, so clicks and the
// cursor agree with the picture. A control that is no scroll bar answers 0.
int32_t RTexturedStyle::ProcessScrollBarMouse(RControl* scrollBar, RSystemEvent* event)
{
  auto* bar = dynamic_cast<RScrollBarInterface*>(scrollBar);
  return bar ? bar->ProcessMouse(GetScrollBarGroup(scrollBar->controlType).arrowSize, event) : 0;
}

int32_t RTexturedStyle::GetScrollBarCursor(RControl* scrollBar, int32_t x, int32_t y, int32_t)
{
  auto* bar = dynamic_cast<RScrollBarInterface*>(scrollBar);
  return bar ? bar->GetCursorKind(GetScrollBarGroup(scrollBar->controlType).arrowSize, x, y) : StdCursorArrow;
}

void RTexturedStyle::DrawScrollBar(RControl* target, RDrawer& drawer)
{
  const bool horizontal = target->controlType == ControlTypeHscrollbar;
  const ScrollBarItem& group = GetScrollBarGroup(target->controlType);
  const int32_t w = target->GetDisplayWidth(), h = target->GetDisplayHeight();
  const uint8_t s = target->GetDrawState();
  group.image.Draw(drawer, {0, 0, w - 1, h - 1}, s);
  int32_t first = 0, last = -1;
  // The track is already painted here with the arrows in its corners, so the thumb is the only
  // part still to come.
  UpdateScrollBarThumb(target, group.arrowSize, group.locatorHeight, first, last);
  if (last < first)
    return;
  // A disabled bar whose thumb fills the whole track has nothing to scroll: it shows no thumb.
  const int64_t length = horizontal ? w : h;
  if (!(s & RDrawStateEnabled) && first <= group.arrowSize && last >= length - group.arrowSize)
    return;
  group.locator.Draw(drawer, horizontal ? RRectangle{first, 0, last, h - 1} : RRectangle{0, first, w - 1, last}, s);
}

void RTexturedStyle::DrawControl(RControl* target, RDrawer& drawer)
{
  const int32_t kind = target->controlType;
  if (kind == ControlTypeEmpty || kind == ControlTypeNobackground)
    return;
  const uint8_t s = target->GetDrawState();
  const RRectangle full{0, 0, target->GetDisplayWidth() - 1, target->GetDisplayHeight() - 1};
  // Kinds with captions are finished here, which is why they have no case in the switch below. The
  // grip of a window comes after the frame and caption, so they cannot cover it.
  if (const CaptionItem* group = GetCaptionGroup(kind))
  {
    DrawCaptionItem(*group, target, drawer, full, s);
    if (kind == ControlTypeWindow)
      DrawResizeGrip(target, drawer);
    return;
  }
  switch (kind)
  {
  case ControlTypeButton:
  case ControlTypeCaptionbutton:
    DrawButtonFace(target, drawer);
    break;
  case ControlTypeCheckbox:
    DrawCheckBox(target, drawer);
    break;
  case ControlTypeRotator:
    DrawRotator(target, drawer);
    break;
  case ControlTypeKnob:
    DrawKnob(target, drawer);
    break;
  case ControlTypeTracker:
  {
    double low = 0, high = 0;
    GetTrackerRange(target, low, high);
    tracker.Draw(drawer, target, low, high, full, s);
    break;
  }
  case ControlTypeProgressbar:
    // A progress bar is drawn as a selection that starts at 0, by the same code as the tracker.
    progressBar.Draw(drawer, target, 0.0, GetProgressPosition(target), full, s);
    break;
  case ControlTypeHscrollbar:
  case ControlTypeVscrollbar:
    DrawScrollBar(target, drawer);
    break;
  case ControlTypeTabset:
    tabSet.image.Draw(drawer, full, s);
    break;
  case ControlTypeMenubar:
    menuBar.image.Draw(drawer, full, s);
    break;
  default:
    break;
  }
}

void RTexturedStyle::DrawItemSelection(RControl* target, RDrawer& drawer, RRectangle r, uint8_t itemFlags,
                                       uint8_t isCurrent)
{
  uint8_t s = drawer.GetState();
  // Rows flag enabled with 4 and selected with 8.
  if (!(itemFlags & 4))
    s = uint8_t(s & ~RTextured::StateEnabled);
  // Rows of a menu have pictures of their own; rows of other controls share those of the list.
  const SelectionItems& pair = target->controlType == ControlTypeMenu ? menuSelection : listSelection;
  // The selected picture goes first and the selector over it, so a row that is both selected and
  // current shows both.
  if (itemFlags & 8)
    pair.selectedItem.Draw(drawer, r, s);
  if (isCurrent != 0)
    pair.selector.Draw(drawer, r, s);
}

void RTexturedStyle::DrawTab(RControl*, RDrawer& drawer, RRectangle r, uint8_t selected)
{
  (selected != 0 ? tabSet.selectedItem : tabSet.item).Draw(drawer, r, drawer.GetState());
}

void RTexturedStyle::DrawMenuBarItem(RControl*, RDrawer& drawer, RRectangle r, uint8_t selected, uint8_t enabled)
{
  // The state belongs to the whole bar, so an entry that is disabled on its own has the enabled
  // bit taken out here. An enabled entry in a disabled bar stays disabled.
  uint8_t s = drawer.GetState();
  if (enabled == 0)
    s = uint8_t(s & ~RTextured::StateEnabled);
  (selected != 0 ? menuBar.selectedItem : menuBar.item).Draw(drawer, r, s);
}

// Direction 2 takes the pictures of "vimage"; other values take those of "himage".
void RTexturedStyle::DrawSplitterBar(RControl*, RDrawer& drawer, RRectangle r, int32_t direction, uint8_t pressed)
{
  // A bar being dragged looks clicked wherever the mouse is.
  uint8_t s = drawer.GetState();
  s = pressed != 0 ? uint8_t(s | RTextured::StateClicked) : uint8_t(s & ~RTextured::StateClicked);
  (direction == 2 ? splitterVertical : splitterHorizontal).Draw(drawer, r, s);
}

double RTexturedStyle::GetStateAlphaFactor(uint8_t drawState) const
{
  // The factor stored for the enabled bit is the one for a disabled control, so it counts when the
  // bit is missing; the other three count when their bit is set. The factors multiply: disabled
  // 0.5 and clicked 0.8 together give 0.4.
  double f = (drawState & RDrawStateEnabled) ? 1.0 : double(GetStateFactor(RDrawStateEnabled));
  for (const RDrawState bit : {RDrawStateFocused, RDrawStateHighlighted, RDrawStateClicked})
    if (drawState & bit)
      f *= double(GetStateFactor(bit));
  return f;
}

void RTexturedStyle::DrawItemCheckBox(RControl*, RDrawer& drawer, uint8_t checkState, RRectangle r)
{
  // Only the two low bits tell the check state: 0 is off, 2 is grayed, and both 1 and 3 are on. A
  // value of 6 therefore shows the grayed icon.
  const uint8_t k = checkState & 3;
  const RBitmap& icon = k == 0 ? checkBoxIcons.off : k == 2 ? checkBoxIcons.grayed : checkBoxIcons.on;
  // The whole icon is stretched over r, so r sets the size at which it is shown.
  drawer.StretchBlt(r, icon, {0, 0, icon.GetWidth() - 1, icon.GetHeight() - 1},
                    ApplyStateAlpha(checkBoxIconAlpha, drawer.GetState()), ColorOpAlphablend);
}
