#include "windowing/control/RControl.h"

#include <algorithm>

#include "foundation/REnumerations.h"
#include "foundation/RSynchronizationObjectGuard.h"
#include "io/RXmlItem.h"
#include "windowing/control/RXmlInterfaceRegistry.h"
#include "windowing/layout/RLayout.h"

namespace
{
// The three forms of reading an attribute; an absent one leaves the target unchanged.
class AttributeReader
{
public:
  explicit AttributeReader(RXmlItem& source) : item(source) {}

  bool Text(const char* name, RString& text)
  {
    if (!item.HasAttribute(name))
      return false;
    text = item.GetAttribute(name, RString());
    return true;
  }

  // Decimal digits after an optional '-', held within [minimum, maximum] (the int32 bounds
  // unless given).
  bool Integer(const char* name, int32_t& value, int64_t minimum = INT32_MIN, int64_t maximum = INT32_MAX)
  {
    RString text;
    if (!Text(name, text))
      return false;
    value = int32_t(std::clamp<int64_t>(RString::ToInteger(text, 10), minimum, maximum));
    return true;
  }

  // The lowest bit of an integer.
  bool Flag(const char* name, bool& flag)
  {
    RString text;
    if (!Text(name, text))
      return false;
    flag = (RString::ToInteger(text, 10) & 1) != 0;
    return true;
  }

  int32_t IntegerOr(const char* name, const char* fallback) const
  {
    return ToInt32(item.GetAttribute(name, RString(fallback)));
  }

private:
  static int32_t ToInt32(const RString& text) { return RClampToInt32(RString::ToInteger(text, 10)); }

  RXmlItem& item;
};
}  // namespace

// The attributes go in a fixed order: "caption" sets the caption type that a later
// "captiontype" overrides, and "collapsed" comes before the layout attributes. The tree lock is
// held over the attributes so that other threads see no half-read geometry; it is released
// before the child elements are built.
void RControl::LoadFromXml(RXmlItem& item)
{
  AttributeReader read(item);
  {
    RSynchronizationObjectGuard guard(TreeLock(), 1);
    name = item.GetAttribute("id", name);
    bool flag = false;
    RString text;
    if (read.Flag("visible", flag))
      SetVisible(flag);
    if (read.Text("controltype", text))
      SetControlType(ParseControlType(text));
    if (read.Flag("enabled", flag))
      SetEnabled(flag);
    read.Flag("tabstop", tabStop);
    if (read.Text("font", text))
      SetFont(ParseStdFont(text));
    read.Integer("posx", x, -RControlGeometryLimit, RControlGeometryLimit);
    read.Integer("posy", y, -RControlGeometryLimit, RControlGeometryLimit);
    read.Integer("sizex", width, 0, RControlGeometryLimit);
    read.Integer("sizey", height, 0, RControlGeometryLimit);
    read.Integer("minclientsizex", minClientWidth, 0, RControlGeometryLimit);
    read.Integer("minclientsizey", minClientHeight, 0, RControlGeometryLimit);
    read.Flag("autodetectminimalsize", autoMinimalSize);
    read.Flag("overlaycontrol", overlay);
    read.Flag("adaptsize", adaptSize);
    read.Flag("plastic", plastic);
    read.Flag("plasticadaptsize", plasticAdaptSize);
    read.Flag("collapsable", collapsable);
    if (read.Flag("collapsed", flag))
      SetCollapsed(flag);
    read.Integer("layoutratiox", layoutRatioX);
    read.Integer("layoutratioy", layoutRatioY);
    read.Integer("layoutborderx", layoutBorderX, -RControlGeometryLimit, RControlGeometryLimit);
    read.Integer("layoutbordery", layoutBorderY, -RControlGeometryLimit, RControlGeometryLimit);
    if (read.IntegerOr("clientlayout", "0") != 0 && parent)
      parent->SetClientControl(this);
    if (read.Text("layoutplacement", text))
      layoutPlacement = uint8_t(ParseAlignment(text));
    read.Flag("layoutsaveratio", layoutSaveRatio);
    if (read.Text("caption", text))
      SetCaption(text, CaptionNormal);
    if (read.Text("captiontype", text))
      SetCaptionType(ParseCaptionType(text));
    // The help button flag is only ever added here.
    if (read.IntegerOr("showhelp", "1") != 0)
      SetCaptionFlags(uint8_t(captionFlags | 0x08));
    if (read.Text("help", text))
      SetHelp(text);
    read.Flag("useparenthelp", useParentHelp);
    read.Flag("closeonescape", closeOnEscape);
    read.Flag("movetoscreencenter", moveToScreenCenter);
    read.Flag("autosavestate", autoSaveState);
    read.Flag("savewindowpos", saveWindowPos);
    read.Flag("savewindowsize", saveWindowSize);
    read.Flag("enablesavestate", enableSaveState);
    read.Flag("savesubcontrolstate", saveSubControlState);
  }
  // A handler may add or remove elements after the one it builds; the count is read each time.
  for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
  {
    RXmlItem* child = item.GetSubItem(i);
    if (RXmlInterfaceHandler handler = RXmlInterfaceRegistry::Find(child->GetName()))
      handler(this, *child, nullptr);
  }
}
