#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/RException.h"
#include "io/RMemoryStream.h"
#include "styles/base/RBaseStyle.h"
#include "windowing/control/RControl.h"
#include "tests/io/ResourceTestSupport.h"
#include "tests/support/GraphicsTestSupport.h"

// A base style with fixed frames: borders (2, 3) around the inner rectangle and (1, 1)
// around the client area, captions 10 + type high (4 less with a thin frame).
class RTestBaseStyle : public RBaseStyle
{
public:
  RStyleInfo& GetInfo(RStyleInfo& info) override
  {
    info.name = RString("RTestBaseStyle");
    info.notice = RString(Notice);
    return info;
  }
  int32_t GetCaptionHeight(int32_t, RCaptionType type, bool thin) override { return 10 + type - (thin ? 4 : 0); }
  void GetBorderSize(int32_t kind, int32_t which, int32_t& x, int32_t& y) override
  {
    if (kind >= ControlTypeCount)
      return;
    x = which == 0 ? 2 : 1;
    y = which == 0 ? 3 : 1;
  }
  void DrawControl(RControl*, RDrawer&) override {}
  void ApplyPressedOffset(RControl*, RRectangle&) override {}
  double TrackerPositionToValue(RControl*, int32_t) override { return 0; }
  RRectangle GetTrackerValueButtonRectangle(RControl*) override { return REmptyRectangle(); }
  int32_t ProcessScrollBarMouse(RControl*, RSystemEvent*) override { return 0; }
  int32_t GetScrollBarCursor(RControl*, int32_t, int32_t, int32_t) override { return 0; }
  void DrawItemCheckBox(RControl*, RDrawer&, uint8_t, RRectangle) override {}
  void DrawItemSelection(RControl*, RDrawer&, RRectangle, uint8_t, uint8_t) override {}
  void DrawTreeExpandBox(RControl*, RDrawer&, RRectangle, int32_t, int32_t, uint8_t) override {}
  void DrawTreeLines(RControl*, RDrawer&, int32_t, int32_t, int32_t, int32_t) override {}
  void DrawTab(RControl*, RDrawer&, RRectangle, uint8_t) override {}
  void DrawMenuBarItem(RControl*, RDrawer&, RRectangle, uint8_t, uint8_t) override {}
  void DrawSplitterBar(RControl*, RDrawer&, RRectangle, int32_t, uint8_t) override {}
};

inline ContainerBytes ReadFileBytes(const std::string& path)
{
  ContainerBytes out;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return out;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    out.insert(out.end(), buffer, buffer + n);
  std::fclose(file);
  return out;
}

// An uncompressed 32-bit TGA of one colour, rows from the bottom.
inline ContainerBytes SolidTGA(int32_t width, int32_t height, RColor color)
{
  ContainerBytes out(18 + size_t(width) * size_t(height) * 4);
  out[2] = 2;
  out[12] = uint8_t(width);
  out[13] = uint8_t(width >> 8);
  out[14] = uint8_t(height);
  out[15] = uint8_t(height >> 8);
  out[16] = 32;
  out[17] = 8;
  for (size_t i = 18; i + 3 < out.size(); i += 4)
  {
    out[i] = color.blue;
    out[i + 1] = color.green;
    out[i + 2] = color.red;
    out[i + 3] = color.alpha;
  }
  return out;
}

inline const ContainerBytes& RegularFontBytes()
{
  static const ContainerBytes bytes = ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  return bytes;
}

// A definition container built from parts: the root's attributes and children as XML text
// and named resources; each resource element may carry extra attributes.
struct DefinitionBuilder
{
  struct Part
  {
    std::string id;
    ContainerBytes bytes;
    std::string extra;
    bool compressed = false;
  };

  std::string rootAttributes = "iconcolor=\"DDE2E9FF\"";
  std::string children =
      "<defaultcontrolsizes x=\"20\"/><minimalcontrolsizes/>"
      "<fonts><normal id=\"font\"/><bold id=\"font\" bold=\"1\"/><italic id=\"font\" italic=\"1\"/>"
      "<small id=\"font\" height=\"10\"/><large1 id=\"font\"/><large2 id=\"font\"/><large3 id=\"font\"/></fonts>"
      "<colors text=\"FFFFFFFF\" shape=\"808080FF\" highlight=\"4C9AFFFF\" light=\"404040FF\" dark=\"101010FF\""
      " red=\"FF0000FF\" green=\"00FF00FF\" blue=\"0000FFFF\"/>";
  std::vector<Part> parts;

  // Every cursor as a 2 x 2 image and the font data under "font".
  static DefinitionBuilder Minimal()
  {
    DefinitionBuilder b;
    for (int32_t i = 0; i < StdCursorCount; ++i)
      b.parts.push_back({"cursor" + Narrow(StdCursorName(RStdCursor(i))), SolidTGA(2, 2, RColor(1, 2, 3)), ""});
    b.parts.push_back({"font", RegularFontBytes(), ""});
    return b;
  }

  Part* Find(const std::string& id)
  {
    for (Part& p : parts)
      if (p.id == id)
        return &p;
    return nullptr;
  }

  void Remove(const std::string& id)
  {
    for (size_t i = 0; i < parts.size(); ++i)
      if (parts[i].id == id)
        parts.erase(parts.begin() + long(i));
  }

  ContainerBytes Build() const
  {
    std::string index = "<rstyle " + rootAttributes + ">" + children + "<resources>";
    ContainerBytes data;
    for (const Part& p : parts)
    {
      const ContainerBytes stored = p.compressed ? Deflate(std::string(p.bytes.begin(), p.bytes.end())) : p.bytes;
      index += "<resource id=\"" + p.id + "\" offset=\"" + std::to_string(data.size()) + "\" size=\"" +
               std::to_string(stored.size()) + "\"" + (p.compressed ? " compressed=\"1\"" : "") + " " + p.extra +
               "/>";
      data.insert(data.end(), stored.begin(), stored.end());
    }
    index += "</resources></rstyle>";
    return MakeContainer(index, data, false);
  }
};

inline void LoadBytes(RBaseStyle& style, const ContainerBytes& bytes)
{
  RMemoryStream stream;
  FillStream(stream, bytes);
  style.LoadDefinition(stream);
}
