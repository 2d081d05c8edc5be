#include "styles/base/RBaseStyle.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/RException.h"
#include "graphics/RFileContents.h"
#include "graphics/bitmap/RImageFiles.h"
#include "io/RFile.h"
#include "io/RModule.h"
#include "io/RStdFileStream.h"
#include "io/RXmlItem.h"
#include "io/RZLibStream.h"
#include "windowing/control/RControl.h"

namespace
{
const char* const kDefinitionFileName = "rstyle.rrf";

int32_t ReadInteger(const RXmlItem& item, const RString& name, int32_t fallback)
{
  return int32_t(RString::ToInteger(item.GetAttribute(name, RString::FromInteger(fallback))));
}

double ReadReal(const RXmlItem& item, const RString& name, double fallback)
{
  return RString::ToReal(item.GetAttribute(name, RString::FromReal(fallback, 6)));
}

int32_t Truncate(double value)
{
  const double t = std::trunc(value);
  if (!(t > -2147483648.0))
    return INT32_MIN;
  if (t > 2147483647.0)
    return INT32_MAX;
  return int32_t(t);
}

// Resize factors from a definition or a user's configuration stay within 0.1 to 10, so that
// a damaged value can neither ask for pictures of gigabytes nor turn sizes negative.
double BoundedFactor(double value)
{
  if (!(value >= 0.1))
    return 0.1;
  return value > 10.0 ? 10.0 : value;
}

// What a style holds once its glyphs are rendered stays within what one load may take (64 MB):
// the pictures at 4 bytes a pixel and every standard font's glyph cache at its bound.
static_assert(RBaseStyle::MaxDefinitionPixels * 4 + StdFontCount * RFont::MaxCachedGlyphBytes <= (int64_t(64) << 20));

// A font size read from the definition, held to what a control can show.
float BoundedFontSize(float value)
{
  if (!(value > 0.0f))
    return 0.0f;
  return std::min(value, RBaseStyle::MaxFontSize);
}

bool SameName(const RString& a, const char* b)
{
  return RString::CompareNoCase(a, RString(b)) == 0;
}

bool ValidKind(int32_t kind)
{
  return kind >= 0 && kind < ControlTypeCount;
}

RString MainColorName(int32_t index)
{
  return RString("maincolor") + RString::FromInteger(index);
}

bool systemFontsScanned = false;  // [GUI thread]
}  // namespace

RBaseStyle::RBaseStyle() = default;

RBaseStyle::~RBaseStyle()
{
  delete resources;
}

RResourceContainer& RBaseStyle::GetResources()
{
  if (!resources)
    throw RException(RString(), RString("Style resources have not been loaded."), 0);
  return *resources;
}

void RBaseStyle::LoadDefinition(RStream& stream)
{
  auto* loaded = new RResourceContainer;
  try
  {
    loaded->LoadFromStream(stream);
  }
  catch (...)
  {
    delete loaded;
    throw;
  }
  delete resources;
  resources = loaded;
}

void RBaseStyle::SaveDefinition(RStream& stream)
{
  GetResources().Save(stream);
}

void RBaseStyle::LoadDefaultDefinition(RModule* module)
{
  RString folder;
  if (module)
  {
    try
    {
      RResource& resource = module->resources.GetResource(RString("rstyle"));
      LoadDefinition(resource.OpenContent());
      return;
    }
    catch (const RException&)
    {
    }
    folder = ExtractDirectory(module->path);
  }
  if (!folder.IsEmpty())
  {
    const RString path = CombinePath(folder, RString(kDefinitionFileName));
    if (FileExists(path))
    {
      RStdFileStream file(path, RStdFileStream::kRead);
      LoadDefinition(file);
      return;
    }
  }
  throw RException(RString("No style definition has been found."));
}

void RBaseStyle::LoadConfiguration(RXmlItem& configuration)
{
  RXmlItem& root = GetResources().GetIndex();
  for (int32_t i = 0; i < 4; ++i)
  {
    const RString name = MainColorName(i);
    if (configuration.HasAttribute(name))
      root.SetAttribute(name, configuration.GetAttribute(name, RString()));
  }
  root.SetAttributeDouble(RString("ResizeX"), ReadReal(configuration, RString("ResizeX"), 1.0));
  root.SetAttributeDouble(RString("ResizeY"), ReadReal(configuration, RString("ResizeY"), 1.0));
}

void RBaseStyle::StoreConfiguration(RXmlItem& configuration)
{
  RXmlItem& root = GetResources().GetIndex();
  for (int32_t i = 0; i < 4; ++i)
  {
    const RString name = MainColorName(i);
    configuration.SetAttribute(name, root.GetRequiredAttribute(name));
  }
  configuration.SetAttributeDouble(RString("ResizeX"), resizeX);
  configuration.SetAttributeDouble(RString("ResizeY"), resizeY);
}

void RBaseStyle::Init(RWindows* value)
{
  RStyle::Init(value);
  if (!resources)
    LoadDefaultDefinition(RGetModule());
  ReadDefinition();
}

bool RBaseStyle::Configure(RControl* owner)
{
  return configureBase != nullptr && configureBase(*this, owner);
}

void RBaseStyle::ReadDefinition()
{
  RXmlItem& root = GetResources().GetIndex();
  pixelRoom = MaxDefinitionPixels;
  for (int32_t i = 0; i < 4; ++i)
    mainColors[i] = HexTextToColor(root.GetAttribute(MainColorName(i), RString("FFFFFFFF")));
  iconColor = HexTextToColor(root.GetRequiredAttribute(RString("iconcolor")));
  resizeX = BoundedFactor(ReadReal(root, RString("ResizeX"), 1.0));
  resizeY = BoundedFactor(ReadReal(root, RString("ResizeY"), 1.0));

  RXmlItem* defaults = root.GetRequiredSubItem(RString("defaultcontrolsizes"));
  RXmlItem* minimals = root.GetRequiredSubItem(RString("minimalcontrolsizes"));
  for (int32_t k = 0; k < ControlTypePanel; ++k)
    defaultSizes[k] = minimalSizes[k] = Size();
  const int32_t dx = ReadInteger(*defaults, RString("x"), 12);
  const int32_t dy = ReadInteger(*defaults, RString("y"), 12);
  const int32_t mx = ReadInteger(*minimals, RString("x"), 12);
  const int32_t my = ReadInteger(*minimals, RString("y"), 12);
  for (int32_t k = ControlTypePanel; k < ControlTypeCount; ++k)
  {
    const RString name = ControlTypeName(RControlType(k));
    const RString nameX = name + RString("x");
    const RString nameY = name + RString("y");
    Size& minimal = minimalSizes[k];
    minimal.width = ReadInteger(*minimals, nameX, dx);
    minimal.height = ReadInteger(*minimals, nameY, dy);
    Size& standard = defaultSizes[k];
    standard.width = Truncate(ReadInteger(*defaults, nameX, std::max(minimal.width, mx)) * resizeX);
    standard.height = Truncate(ReadInteger(*defaults, nameY, std::max(minimal.height, my)) * resizeY);
  }

  for (int32_t i = 0; i < StdValueCount; ++i)
    values[i] = ReadInteger(root, StdValueName(RStdValue(i)), 0);
  Size& checkDefault = defaultSizes[ControlTypeCheckbox];
  Size& checkMinimal = minimalSizes[ControlTypeCheckbox];
  const int32_t box = values[StdValueCheckboxiconsize];
  checkDefault.width = std::max(checkDefault.width, box);
  checkMinimal.width = std::max(checkMinimal.width, box);
  checkDefault.height = std::max(checkDefault.height, 0);
  checkMinimal.height = std::max(checkMinimal.height, 0);
  // Check boxes grow with the texts beside them; the tree scales its own box sizes.
  for (RStdValue v : {StdValueVsplittersize, StdValueXspaceinrcontent, StdValueXborderinrcontent,
                      StdValueWindowbordersizex, StdValueMaxstdiconsizex, StdValueMaxstdbitmapsizex,
                      StdValueListboxitemcheckboxsize, StdValueCheckboxiconsize})
    values[v] = ScaleX(values[v]);
  for (RStdValue v : {StdValueDefaultlistboxitemheight, StdValueDefaulttreeitemheight, StdValueHsplittersize,
                      StdValueMaxstdiconsizey, StdValueMaxstdbitmapsizey})
    values[v] = ScaleY(values[v]);

  const bool invertIcons = ReadInteger(root, RString("inverticons"), 0) != 0;
  for (int32_t i = 0; i < StdIconCount; ++i)
  {
    LoadBitmap(icons[i], RString("icon") + StdIconName(RStdIcon(i)), true);
    if (invertIcons)
      icons[i].InvertColors();
  }
  const bool invertBitmaps = ReadInteger(root, RString("invertbitmaps"), 0) != 0;
  for (int32_t i = 0; i < StdBitmapCount; ++i)
  {
    LoadBitmap(bitmaps[i], RString("bitmap") + StdBitmapName(RStdBitmap(i)), true);
    if (invertBitmaps)
      bitmaps[i].InvertColors();
  }

  RXmlItem* fontItems = root.GetRequiredSubItem(RString("fonts"));
  for (int32_t i = 0; i < StdFontCount; ++i)
    ReadFont(*fontItems, i);
  for (int32_t i = 0; i < StdCursorCount; ++i)
    ReadCursor(i);

  RXmlItem* colorItem = root.GetOrAddSubItem(RString("colors"));
  for (int32_t i = 0; i < StdColorCount; ++i)
    colors[i] = HexTextToColor(colorItem->GetRequiredAttribute(StdColorName(RStdColor(i))));
  disabledFactor = float(ReadReal(*colorItem, RString("disabledalpha"), 1.0));
  focusedFactor = float(ReadReal(*colorItem, RString("focusedalpha"), 1.0));
  highlightedFactor = float(ReadReal(*colorItem, RString("highlightedalpha"), 1.0));
  clickedFactor = float(ReadReal(*colorItem, RString("clickedalpha"), 1.0));

  RXmlItem* rendering = root.GetOrAddSubItem(RString("contentrendering"));
  for (int32_t k = 0; k < ControlTypeCount; ++k)
  {
    RXmlItem* kind = rendering->GetOrAddSubItem(ControlTypeName(RControlType(k)));
    contentRendering[k].invert = int8_t(ReadInteger(*kind, RString("invert"), -1));
    contentRendering[k].shadowAlpha = uint8_t(ReadInteger(*kind, RString("textshadowalpha"), 100));
  }
}

void RBaseStyle::ReadFont(RXmlItem& fontItems, int32_t index)
{
  float s = 1.0f;
  RXmlItem* element = nullptr;
  if (index == StdFontLarge4 && !fontItems.FindSubItem(RString("large4")))
  {
    s = 3.0f;
    element = fontItems.GetRequiredSubItem(RString("large3"));
  }
  else
    element = fontItems.GetRequiredSubItem(StdFontName(RStdFont(index)));
  const float heightValue = float(ReadReal(*element, RString("height"), 12.0 * s));
  const float widthValue = float(ReadReal(*element, RString("width"), 0.0));
  float h = float(heightValue * s * resizeY);
  float w = float(widthValue * s * resizeX);
  RFont& font = fonts[index];
  bool taken = false;
  for (RXmlItem* face : element->GetSubItems())
  {
    if (!SameName(face->GetName(), "face"))
      continue;
    const RString family = face->GetAttribute(RString("name"), RString());
    if (family.IsEmpty())
      continue;
    if (!systemFontsScanned)
    {
      systemFontsScanned = true;
      RFont::ReScanSystemFonts();
    }
    try
    {
      font.LoadSystemFont(family, ReadInteger(*face, RString("bold"), 0) != 0,
                          ReadInteger(*face, RString("italic"), 0) != 0, false);
    }
    catch (const RException&)
    {
      continue;
    }
    h = float(ReadReal(*face, RString("height"), heightValue) * s * resizeY);
    w = float(ReadReal(*face, RString("width"), widthValue) * s * resizeX);
    taken = true;
    break;
  }
  if (!taken)
  {
    const RString id = element->GetRequiredAttribute(RString("id"));
    RMemoryStream& data = GetResources().GetResource(id).GetMemoryStream();
    font.LoadFromMemory(data.GetData(), int32_t(data.GetSize()));
    font.SetStyle(ReadInteger(*element, RString("bold"), 0) != 0, ReadInteger(*element, RString("italic"), 0) != 0);
  }
  h = BoundedFontSize(h);
  w = BoundedFontSize(w);
  while (h >= 1.0f || w >= 1.0f)
  {
    try
    {
      font.SetSize(h, w);
      break;
    }
    catch (const RException&)
    {
      h = h * 0.9f;
      if (h < 1.0f)
        break;
    }
  }
  font.SetSpaceBetweenChars(ReadInteger(*element, RString("spacebetweenchars"), 0));
}

void RBaseStyle::ReadCursor(int32_t index)
{
  RResource& resource = GetResources().GetResource(RString("cursor") + StdCursorName(RStdCursor(index)));
  const RXmlItem* entry = resource.GetElement();
  auto* bitmap = new RBitmap;
  try
  {
    RImageFiles::LoadTGAResource(*bitmap, resource, false, pixelRoom);
    SpendPixels(int64_t(bitmap->GetWidth()) * bitmap->GetHeight());
  }
  catch (...)
  {
    delete bitmap;
    throw;
  }
  RCursor& cursor = cursors[index];
  cursor.Clear();
  cursor.bitmap = bitmap;
  cursor.hotspotX = int16_t(ReadInteger(*entry, RString("hotx"), 0));
  cursor.hotspotY = int16_t(ReadInteger(*entry, RString("hoty"), 0));
  cursor.alphaThreshold = uint8_t(ReadInteger(*entry, RString("minalpha"), 50));
  cursor.tags.Add(CursorValueTag, ROwnedPointer(reinterpret_cast<RObject*>(intptr_t(index)), 1));
}

void RBaseStyle::LoadBitmap(RBitmap& bitmap, const RString& id, bool scale)
{
  RResourceContainer& container = GetResources();
  if (container.HasResource(id))
    RImageFiles::LoadTGAResource(bitmap, container.GetResource(id), false, pixelRoom);
  else
  {
    bitmap.Create(1, 1, true);
    bitmap.Fill(RColor());
  }
  SpendPixels(int64_t(bitmap.GetWidth()) * bitmap.GetHeight());
  if (!scale)
    return;
  const double lo = std::min(resizeX, resizeY);
  const double hi = std::max(resizeX, resizeY);
  if (lo < 1.0 || hi + 1e-50 >= 1.5)
  {
    const int32_t width = std::max(Truncate(bitmap.GetWidth() * resizeX), 1);
    const int32_t height = std::max(Truncate(bitmap.GetHeight() * resizeY), 1);
    SpendPixels(int64_t(width) * height);
    bitmap.Resize(width, height);
  }
}

void RBaseStyle::SpendPixels(int64_t pixels)
{
  if (pixels > pixelRoom)
  {
    pixelRoom = 0;
    RThrowInvalidContents("The pictures of the style are too large.");
  }
  pixelRoom -= pixels;
}

RBitmap* RBaseStyle::GetStdIcon(int32_t icon, RControl*, uint8_t)
{
  return &icons[icon];
}

RBitmap* RBaseStyle::GetStdBitmap(int32_t bitmap, RControl*, uint8_t)
{
  return &bitmaps[bitmap];
}

RFont* RBaseStyle::GetStdFont(int32_t font, RControl*, uint8_t)
{
  return &fonts[font];
}

RCursor* RBaseStyle::GetStdCursor(int32_t cursor, RControl*, uint8_t)
{
  return &cursors[cursor];
}

float RBaseStyle::GetStateFactor(int32_t bit) const
{
  switch (bit)
  {
  case RDrawStateEnabled:
    return disabledFactor;
  case RDrawStateFocused:
    return focusedFactor;
  case RDrawStateHighlighted:
    return highlightedFactor;
  case RDrawStateClicked:
    return clickedFactor;
  default:
    return 1.0f;
  }
}

RColor RBaseStyle::GetStdColor(int32_t color, RControl* control, uint8_t state)
{
  RColor r = colors[color];
  if (!control)
    return r;
  float f = 1.0f;
  if (!(state & RDrawStateEnabled))
    f = disabledFactor;
  if (state & RDrawStateFocused)
    f *= focusedFactor;
  if (state & RDrawStateHighlighted)
    f *= highlightedFactor;
  if (state & RDrawStateClicked)
    f *= clickedFactor;
  const float alpha = float(r.alpha) * f;
  r.alpha = alpha >= 255.0f ? 255 : alpha > 0.0f ? uint8_t(alpha) : 0;
  const bool inverted = control->contentInverted != control->invertedBackground;
  int32_t h, sat, v;
  r.GetHSV(h, sat, v);
  if (color <= StdColorDark)
  {
    if (inverted)
      r.SetFromHSV(h, sat, 255 - v);
  }
  else
  {
    const RColor text = colors[StdColorText];
    int32_t m = std::max({int32_t(text.red), int32_t(text.green), int32_t(text.blue)});
    if (inverted)
      m = 255 - m;
    r.SetFromHSV(h, sat, (2 * v) / 3 + m / 3);
  }
  return r;
}

int32_t RBaseStyle::GetStdValue(int32_t value)
{
  return values[value];
}

uint8_t RBaseStyle::GetAlpha(RControl* control)
{
  return ValidKind(control->controlType) ? contentRendering[control->controlType].shadowAlpha : 255;
}

void RBaseStyle::GetFrameBorders(RControl* control, int32_t which, int32_t& x, int32_t& y)
{
  if (control->windowBorder)
  {
    x = values[StdValueWindowbordersizex];
    y = values[StdValueWindowbordersizey];
    return;
  }
  x = y = 0;
  GetBorderSize(control->controlType, which, x, y);
}

void RBaseStyle::AdjustClientRectangle(RControl* control, RRectangle& rectangle)
{
  if (control->captionType != CaptionNone)
    rectangle.y1 = GetCaptionHeight(control->controlType, control->captionType, control->windowBorder);
}

int32_t RBaseStyle::AddFrame(RControl* control, bool vertical, int32_t size)
{
  int32_t bx, by;
  GetFrameBorders(control, 0, bx, by);
  return RClampToInt32(int64_t(size) + 2 * int64_t(vertical ? by : bx));
}

int32_t RBaseStyle::SubtractFrame(RControl* control, bool vertical, int32_t size)
{
  int32_t bx, by;
  GetFrameBorders(control, 0, bx, by);
  return RClampToInt32(int64_t(size) - 2 * int64_t(vertical ? by : bx));
}

void RBaseStyle::GetControlRectangles(RControl* control, RRectangle& inner, RRectangle& client)
{
  const int32_t w = control->GetDisplayWidth();
  const int32_t h = control->GetDisplayHeight();
  int32_t bx, by;
  GetFrameBorders(control, 0, bx, by);
  inner = RClampedRectangle(bx, by, int64_t(w) - 1 - bx, int64_t(h) - 1 - by);
  AdjustClientRectangle(control, inner);
  GetFrameBorders(control, 1, bx, by);
  client = RClampedRectangle(bx, by, int64_t(w) - 1 - bx, int64_t(h) - 1 - by);
  AdjustClientRectangle(control, client);
}

bool RBaseStyle::HitTest(RControl* control, int32_t x, int32_t y)
{
  return x >= control->windowX && x <= int64_t(control->windowX) + control->width - 1 && y >= control->windowY &&
         y <= int64_t(control->windowY) + control->height - 1;
}

bool RBaseStyle::IsInCaption(RControl* control, int32_t, int32_t y)
{
  if (control->captionType != CaptionNone)
    return y < GetCaptionHeight(control->controlType, control->captionType, false);
  int32_t bx = 0, by = 0;
  GetBorderSize(control->controlType, 1, bx, by);
  return y < by;
}

void RBaseStyle::GetKindDefaultSize(int32_t kind, int32_t& width, int32_t& height) const
{
  width = height = 0;
  if (!ValidKind(kind))
    return;
  width = std::max(defaultSizes[kind].width, minimalSizes[kind].width);
  height = std::max(defaultSizes[kind].height, minimalSizes[kind].height);
}

void RBaseStyle::GetKindMinimalSize(int32_t kind, int32_t& width, int32_t& height) const
{
  width = height = 0;
  if (!ValidKind(kind))
    return;
  width = minimalSizes[kind].width;
  height = minimalSizes[kind].height;
}

void RBaseStyle::GetMinimalClientSize(RControl* control, int32_t& width, int32_t& height)
{
  width = height = 0;
  if (!ValidKind(control->controlType))
    return;
  int32_t bx, by;
  GetFrameBorders(control, 0, bx, by);
  width = minimalSizes[control->controlType].width - 2 * bx;
  height = minimalSizes[control->controlType].height - 2 * by;
}

void RBaseStyle::GetDefaultSize(RControl* control, int32_t& width, int32_t& height)
{
  GetKindDefaultSize(control->controlType, width, height);
}

void RBaseStyle::GetCaptionSize(RControl* control, int32_t& width, int32_t& height)
{
  width = 0;
  if (control->captionType != CaptionNone)
  {
    height = GetCaptionHeight(control->controlType, control->captionType, control->windowBorder);
    return;
  }
  int32_t bx = 0, by = 0;
  GetBorderSize(control->controlType, 1, bx, by);
  height = 2 * by;
}

RButton* RBaseStyle::GetSpecialCaptionButton(RControl*, RCaptionButton*)
{
  return nullptr;
}

int32_t RBaseStyle::ScaleX(int32_t value)
{
  return Truncate(value * resizeX);
}

int32_t RBaseStyle::ScaleY(int32_t value)
{
  return Truncate(value * resizeY);
}

void RBaseStyle::GetFrameSize(RControl* control, int32_t clientWidth, int32_t clientHeight, int32_t& width,
                              int32_t& height, int32_t which)
{
  int32_t bx, by;
  GetFrameBorders(control, which, bx, by);
  width = RClampToInt32(int64_t(clientWidth) + 2 * int64_t(bx));
  if (control->captionType != CaptionNone)
    height = RClampToInt32(int64_t(clientHeight) +
                           GetCaptionHeight(control->controlType, control->captionType, control->windowBorder) + by);
  else
    height = RClampToInt32(int64_t(clientHeight) + 2 * int64_t(by));
}

void RBaseStyle::InitControl(RControl* control)
{
  bool inverted = false;
  for (RControl* c = control; c; c = c->GetParent())
  {
    if (!ValidKind(c->controlType))
      continue;
    const int8_t setting = contentRendering[c->controlType].invert;
    if (setting == 0 || setting == 1)
    {
      inverted = setting == 1;
      break;
    }
  }
  control->contentInverted = inverted;
}

int32_t RBaseStyle::PreprocessControlEvent(RControl*, RSystemEvent*)
{
  return 0;
}

void RBaseStyle::ReleaseControl(RControl*)
{
}
