#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "styles/textured/RTexturedStyle.h"
#include "tests/styles/StyleTestSupport.h"

// A textured style whose styles folder a test chooses.
class RTestTexturedStyle : public RTexturedStyle
{
public:
  void SetStylesFolder(const RString& folder) { stylesFolder = folder; }
};

// State alpha factors whose products tell the five test states apart: disabled 0.5,
// focused 0.8, highlighted 2, clicked 0.25.
inline const char* const DistinctStateFactors =
    "disabledalpha=\"0.5\" focusedalpha=\"0.8\" highlightedalpha=\"2\" clickedalpha=\"0.25\"";

// A control whose draw state the test sets.
class RStatedTestControl : public RControl
{
public:
  explicit RStatedTestControl(const char* name = "c") : RControl(nullptr, RString(name)) {}
  uint8_t GetDrawState() override { return drawState; }
  uint8_t drawState = 1;
};

// An uncompressed 32-bit TGA whose pixel (x, y), counted from the top, is colorAt(x, y).
inline ContainerBytes PatternTGA(int32_t width, int32_t height, const std::function<RColor(int32_t, int32_t)>& colorAt)
{
  ContainerBytes out = SolidTGA(width, height, RColor());
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
    {
      const RColor c = colorAt(x, y);
      const size_t at = 18 + (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4;
      out[at] = c.blue;
      out[at + 1] = c.green;
      out[at + 2] = c.red;
      out[at + 3] = c.alpha;
    }
  return out;
}

// The textured part of a definition: its root elements in reading order, each as XML text
// that a test may replace or drop, over the base part of DefinitionBuilder::Minimal.
struct TexturedDefinition
{
  std::vector<std::pair<std::string, std::string>> elements;
  DefinitionBuilder base = DefinitionBuilder::Minimal();

  static std::string Item(const std::string& name, const std::string& attributes = "",
                          const std::string& inner = "<normal/>")
  {
    return "<" + name + (attributes.empty() ? "" : " " + attributes) + ">" + inner + "</" + name + ">";
  }
  // An element holding the inner XML, built by appending.
  static std::string Group(const std::string& name, const std::string& inner, const std::string& attributes = "")
  {
    std::string out = "<";
    out += name;
    if (!attributes.empty())
      out += " " + attributes;
    out += ">";
    out += inner;
    out += "</" + name + ">";
    return out;
  }
  // The "menu" element also holds the menu's selection items.
  static std::string CaptionGroup(const std::string& name)
  {
    return "<" + name + ">" + Item("image") + Item("smallcaption", "captionheight=\"10\"") +
           Item("normalcaption", "captionheight=\"14\" topborder=\"2\"") +
           Item("largecaption", "captionheight=\"20\"") +
           (name == "menu" ? Item("selector") + Item("selecteditem") : std::string()) + "</" + name + ">";
  }

  static TexturedDefinition Complete()
  {
    TexturedDefinition d;
    for (const char* name : {"window", "panel", "control", "edit", "menu"})
      d.elements.push_back({name, CaptionGroup(name)});
    for (const char* name : {"button", "captionbutton"})
      d.elements.push_back({name, Group(name, Item("image"))});
    d.elements.push_back({"checkbox", "<checkbox>" + Item("image") + Item("on") + Item("off") + Item("grayed") +
                                          "</checkbox>"});
    for (const char* name : {"tracker", "progressbar"})
      d.elements.push_back({name, Group(name, Item("image") + Item("selector"))});
    for (const char* name : {"rotator", "knob"})
      d.elements.push_back({name, Group(name, Item("image") + Item("selector") + Item("valuebutton"))});
    for (const char* name : {"hscrollbar", "vscrollbar"})
      d.elements.push_back({name, Group(name, Item("image") + Item("locator"), "arrowsize=\"12\"")});
    for (const char* name : {"tabset", "menubar"})
      d.elements.push_back({name, Group(name, Item("image") + Item("item") + Item("selecteditem"))});
    d.elements.push_back({"controlcheckbox", "<controlcheckbox iconon=\"on\" iconoff=\"off\" icongrayed=\"gray\"/>"});
    d.elements.push_back({"listcontrol", "<listcontrol>" + Item("selector") + Item("selecteditem") + "</listcontrol>"});
    d.elements.push_back({"treecontrol", "<treecontrol/>"});
    d.elements.push_back({"splitter", "<splitter>" + Item("vimage") + Item("himage") + "</splitter>"});
    return d;
  }

  // Adds attributes to the base part's colours element, such as the state alpha factors
  // ("disabledalpha", "focusedalpha", "highlightedalpha", "clickedalpha").
  void AddColorAttributes(const std::string& attributes)
  {
    const std::string end = "blue=\"0000FFFF\"/>";
    base.children.replace(base.children.find(end), end.size(), "blue=\"0000FFFF\" " + attributes + "/>");
  }

  std::string& Element(const std::string& key)
  {
    for (auto& e : elements)
      if (e.first == key)
        return e.second;
    ADD_FAILURE() << key;
    static std::string none;
    return none;
  }
  void Remove(const std::string& key)
  {
    for (size_t i = 0; i < elements.size(); ++i)
      if (elements[i].first == key)
        elements.erase(elements.begin() + long(i));
  }

  ContainerBytes Build() const
  {
    DefinitionBuilder b = base;
    for (const auto& e : elements)
      b.children += e.second;
    return b.Build();
  }
};

// Loads the definition and reads both parts; the first message of a failure, else "".
inline std::string ReadTextured(RTestTexturedStyle& style, const TexturedDefinition& definition)
{
  return Outcome([&] {
    LoadBytes(style, definition.Build());
    style.ReadDefinition();
    style.ReadTexturedDefinition();
  });
}
