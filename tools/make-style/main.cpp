// Writes the built-in style definition: the definition XML of the repository, the icons,
// bitmaps and cursors drawn by code as TGA images and the DejaVu Sans faces as font data,
// in one resource container, with the fonts' licence text beside them ("fontlicence"). With
// a fifth argument it also writes a contact sheet of every picture at 100% and 200% as a PNG
// image; with a sixth it writes the textured styles "Default.rrf" and "Silver (standard
// sliders).rrf" into that folder: the same base part in their own colours, plus every
// textured item with its pictures drawn by code.
//
//   make-style <definition.xml> <fonts folder> <font licence> <output.rrf> [contact-sheet.png [styles folder]]

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/REnumerations.h"
#include "foundation/RException.h"
#include "graphics/font/RFont.h"
#include "graphics/bitmap/RBitmap.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "tools/make-style/StyleArt.h"
#include "tools/make-style/TexturedDefinition.h"

namespace
{
using Bytes = std::vector<uint8_t>;

// Any unit of 128 or above turns into a single question mark, so the message sent to stderr is
// plain ASCII whatever the text holds.
std::string Narrow(const RString& text)
{
  std::string out;
  for (int32_t i = 0; i < text.GetLength(); ++i)
    out.push_back(char(text.At(i) < 128 ? text.At(i) : u'?'));
  return out;
}

// The conversion goes through c_str(), so a text ends at its first NUL character. Paths and
// picture ids take this way into RString.
RString Text(const std::string& text)
{
  return RString::FromText(text.c_str());
}

// Low byte first, whatever the host's byte order: 0x1234 gives 34 12. Bits above the lowest 16 are
// dropped, so a picture side passed in here must stay below 65536.
void Put16(Bytes& out, uint32_t v)
{
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

// The low half goes first, so 0x12345678 is stored as 78 56 34 12.
void Put32(Bytes& out, uint32_t v)
{
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Uncompressed 32-bit true-colour TGA, rows from the bottom up.
Bytes EncodeTGA(const RBitmap& bitmap)
{
  // These twelve bytes, the two sizes and the two single bytes after them form the 18-byte TGA
  // header. A 16 x 16 picture therefore takes 18 + 16 * 16 * 4 = 1042 bytes.
  Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(out, uint32_t(bitmap.GetWidth()));
  Put16(out, uint32_t(bitmap.GetHeight()));
  out.push_back(32);
  // The descriptor byte announces 8 alpha bits and leaves the origin bits clear, which places the
  // first stored row at the bottom. The loop below has to run upward for that reason; changing one
  // without the other turns the picture upside down.
  out.push_back(8);
  for (int32_t y = bitmap.GetHeight() - 1; y >= 0; --y)
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x)
    {
      const RColor c = bitmap.PixelAt(x, y);
      // TGA stores the channels of a 32-bit pixel as blue, green, red, alpha.
      out.insert(out.end(), {c.blue, c.green, c.red, c.alpha});
    }
  return out;
}

// Binary mode keeps font data free of newline translation. An empty file gives an empty vector,
// and a file that cannot be opened throws with its path.
Bytes ReadFile(const std::string& path)
{
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    throw std::runtime_error("cannot open " + path);
  Bytes out;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    out.insert(out.end(), buffer, buffer + n);
  std::fclose(file);
  return out;
}

// The bytes go to a ".part" file beside the target, which takes the final name only once it is
// complete. A failed write thus leaves an earlier output as it was.
void WriteFile(const std::string& path, const Bytes& bytes)
{
  const std::string partial = path + ".part";
  FILE* file = std::fopen(partial.c_str(), "wb");
  // The result of fclose counts as well, because buffered bytes may reach the disk only there and
  // a full disk can show up that late.
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0)
    throw std::runtime_error("cannot write " + path);
  if (std::rename(partial.c_str(), path.c_str()) != 0)
    throw std::runtime_error("cannot write " + path);
}

// Builds one container from two halves that must agree: the index entries under the root's
// "resources" item and the byte block they point into. Load the root first, then create the
// writer, add every resource and call Finish with that same root. The writer keeps a bare pointer
// into the root, so the root must outlive it.
class ContainerWriter
{
public:
  explicit ContainerWriter(RXmlItem& root) : resources(root.GetOrAddSubItem(RString("resources")))
  {
    // Entries that came with the loaded definition would describe bytes this writer does not hold.
    resources->DeleteSubItems();
  }

  // Ids are not checked for duplicates. The entry is returned so that the caller can attach
  // further attributes, as the cursors do with their hot spots; this must happen before Finish
  // saves the index.
  RXmlItem& Add(const RString& id, const Bytes& bytes)
  {
    RXmlItem* entry = new RXmlItem;
    entry->name = RString("resource");
    entry->SetAttribute(RString("id"), id);
    // The offset is the block's size before these bytes are appended, so it has to be taken before
    // the insert. After a first resource of 100 bytes at offset 0, the second one gets offset 100.
    entry->SetAttributeInt(RString("offset"), int32_t(data.size()));
    entry->SetAttributeInt(RString("size"), int32_t(bytes.size()));
    resources->AppendChild(entry);
    data.insert(data.end(), bytes.begin(), bytes.end());
    return *entry;
  }

  // The index is saved first because its length belongs in the 12-byte header in front of it.
  // Offsets count from the start of the data block: with an index of 500 bytes, a resource at
  // offset 100 begins at file position 12 + 500 + 100 = 612.
  Bytes Finish(const RXmlItem& root) const
  {
    RMemoryStream index;
    root.SaveToStream(index, false, RString("utf-8"));
    Bytes out;
    Put32(out, 0);
    Put32(out, uint32_t(index.GetSize()));
    Put32(out, uint32_t(data.size()));
    out.insert(out.end(), index.GetData(), index.GetData() + index.GetSize());
    out.insert(out.end(), data.begin(), data.end());
    return out;
  }

private:
  RXmlItem* resources;
  Bytes data;
};

// Pictures laid out on a sheet in the style's own dark panel colour.
class ContactSheet
{
public:
  ContactSheet(int32_t width, int32_t height)
  {
    sheet.Create(width, height);
    sheet.Fill(RColor(0x2A, 0x2F, 0x38));
  }

  // Blends by the picture's alpha and leaves the sheet's own alpha alone. Red 200 at alpha 128
  // over red 42 gives (200 * 128 + 42 * 127) / 255 = 121.
  void Place(const RBitmap& picture, int32_t left, int32_t top)
  {
    for (int32_t y = 0; y < picture.GetHeight(); ++y)
      for (int32_t x = 0; x < picture.GetWidth(); ++x)
      {
        const int32_t tx = left + x, ty = top + y;
        // Clipping works per pixel, so a picture may hang over any edge of the sheet.
        if (tx < 0 || ty < 0 || tx >= sheet.GetWidth() || ty >= sheet.GetHeight())
          continue;
        const RColor s = picture.PixelAt(x, y);
        RColor& d = sheet.PixelAt(tx, ty);
        d.red = uint8_t((s.red * s.alpha + d.red * (255 - s.alpha)) / 255);
        d.green = uint8_t((s.green * s.alpha + d.green * (255 - s.alpha)) / 255);
        d.blue = uint8_t((s.blue * s.alpha + d.blue * (255 - s.alpha)) / 255);
      }
  }

  void Mark(int32_t x, int32_t y, RColor color)
  {
    if (x >= 0 && y >= 0 && x < sheet.GetWidth() && y < sheet.GetHeight())
      sheet.PixelAt(x, y) = color;
  }

  // One row of pictures at the scale, cells of the given pitch; returns the next top.
  int32_t Row(const std::vector<const RBitmap*>& pictures, int32_t left0, int32_t top, double scale, int32_t pitch,
              int32_t columns)
  {
    // Starting at top makes an empty list return top + 12, the plain gap between rows.
    int32_t bottom = top;
    for (size_t i = 0; i < pictures.size(); ++i)
    {
      // The scaling is done on a copy, since main draws the same pictures again at the other
      // scale.
      RBitmap copy(*pictures[i]);
      if (scale != 1.0)
        copy.Resize(int32_t(copy.GetWidth() * scale), int32_t(copy.GetHeight() * scale));
      // Pictures wrap after the given number of columns, and pitch is the step in both directions.
      // With 27 columns, index 28 lands in column 1 of the second line.
      const int32_t left = left0 + int32_t(i % size_t(columns)) * pitch;
      const int32_t y = top + int32_t(i / size_t(columns)) * pitch;
      Place(copy, left, y);
      bottom = std::max(bottom, y + pitch);
    }
    return bottom + 12;
  }

  RBitmap sheet;
};
// Keeps the drawn pictures after they are encoded, because the contact sheet points into these
// arrays. The object must live until the sheet is finished.
struct BasePictures
{
  RBitmap icons[StdIconCount];
  RBitmap bitmaps[StdBitmapCount];
  RBitmap cursors[StdCursorCount];
};

// The icons, bitmaps, cursors and fonts of a definition; icons made fit for a light
// background when asked.
void AddBaseResources(ContainerWriter& writer, BasePictures& pictures, const std::string& fonts,
                      const std::string& licence, bool lightBackground)
{
  for (int32_t i = 0; i < StdIconCount; ++i)
  {
    StyleArt::DrawIcon(i, pictures.icons[i]);
    // Darkening comes before encoding, so the stored resource and the kept picture are the same.
    if (lightBackground)
      TexturedArt::DarkenGreys(pictures.icons[i]);
    writer.Add(RString("icon") + StdIconName(RStdIcon(i)), EncodeTGA(pictures.icons[i]));
  }
  for (int32_t i = 0; i < StdBitmapCount; ++i)
  {
    StyleArt::DrawBitmap(i, pictures.bitmaps[i]);
    writer.Add(RString("bitmap") + StdBitmapName(RStdBitmap(i)), EncodeTGA(pictures.bitmaps[i]));
  }
  for (int32_t i = 0; i < StdCursorCount; ++i)
  {
    StyleArt::DrawCursor(i, pictures.cursors[i]);
    RXmlItem& entry = writer.Add(RString("cursor") + StdCursorName(RStdCursor(i)), EncodeTGA(pictures.cursors[i]));
    const StyleArt::HotSpot hot = StyleArt::CursorHotSpot(i);
    entry.SetAttributeInt(RString("hotx"), hot.x);
    entry.SetAttributeInt(RString("hoty"), hot.y);
  }
  writer.Add(RString("fontregular"), ReadFile(fonts + "/DejaVuSans.ttf"));
  writer.Add(RString("fontbold"), ReadFile(fonts + "/DejaVuSans-Bold.ttf"));
  writer.Add(RString("fontoblique"), ReadFile(fonts + "/DejaVuSans-Oblique.ttf"));
  writer.Add(RString("fontlicence"), ReadFile(licence));
}

// A textured style: the base definition in the theme's colours with the textured items.
void WriteTexturedStyle(const TexturedDefinition::Theme& theme, const std::string& baseXml, const std::string& fonts,
                        const std::string& licence, const std::string& folder)
{
  // The definition is loaded afresh for every style, because both the writer and
  // TexturedDefinition::Add change the tree.
  RXmlItem root;
  root.LoadFromFile(Text(baseXml));
  ContainerWriter writer(root);
  BasePictures base;
  AddBaseResources(writer, base, fonts, licence, !theme.palette->dark);
  TexturedDefinition::Pictures pictures;
  // The items must be in the tree before Finish saves it as the index, and this call also fills
  // the picture list that the loop below stores.
  TexturedDefinition::Add(root, theme, pictures);
  for (const auto& [id, picture] : pictures)
    writer.Add(Text(id), EncodeTGA(picture));
  WriteFile(folder + "/" + theme.name + ".rrf", writer.Finish(root));
}
}  // namespace

int main(int argc, char** argv)
{
  // Exit code 2 means wrong usage, 1 a failure while working and 0 success.
  if (argc < 5)
  {
    std::fprintf(stderr, "usage: make-style <definition.xml> <fonts folder> <font licence> <output.rrf> [sheet.png [styles folder]]\n");
    return 2;
  }
  try
  {
    RXmlItem root;
    root.LoadFromFile(Text(argv[1]));
    ContainerWriter writer(root);

    BasePictures base;
    AddBaseResources(writer, base, argv[2], argv[3], false);
    const RBitmap(&icons)[StdIconCount] = base.icons;
    const RBitmap(&bitmaps)[StdBitmapCount] = base.bitmaps;
    const RBitmap(&cursors)[StdCursorCount] = base.cursors;
    const std::string fonts = argv[2];
    // The main container is written before the optional outputs, so a failure in the sheet or the
    // textured styles leaves it in place.
    WriteFile(argv[4], writer.Finish(root));

    if (argc > 5)
    {
      // The width, 732, is the left margin of 12 plus 18 columns of 40 pixels, the row of doubled
      // icons.
      ContactSheet sheet(12 + 18 * 40, 540);
      std::vector<const RBitmap*> iconList, bitmapList, cursorList;
      for (const RBitmap& b : icons)
        iconList.push_back(&b);
      for (const RBitmap& b : bitmaps)
        bitmapList.push_back(&b);
      for (const RBitmap& b : cursors)
        cursorList.push_back(&b);
      int32_t top = 12;
      top = sheet.Row(iconList, 12, top, 1.0, 24, 27);
      top = sheet.Row(iconList, 12, top, 2.0, 40, 18);
      const int32_t bitmapTop = top;
      // Both scales stand side by side: five columns of 40 from 12 end at 212, and the doubled
      // ones start at 240. The returned tops are ignored, and the next row starts below one line
      // of the taller cells, which holds for up to five bitmaps.
      sheet.Row(bitmapList, 12, top, 1.0, 40, 5);
      sheet.Row(bitmapList, 240, bitmapTop, 2.0, 72, 5);
      top = bitmapTop + 72 + 12;
      const int32_t cursorTop = top;
      top = sheet.Row(cursorList, 12, top, 1.0, 40, 14);
      for (int32_t i = 0; i < StdCursorCount; ++i)
      {
        const StyleArt::HotSpot hot = StyleArt::CursorHotSpot(i);
        // This repeats the cell positions of the unscaled cursor row: left margin 12, pitch 40,
        // first line. A change to that Row call must be made here too.
        sheet.Mark(12 + i * 40 + hot.x, cursorTop + hot.y, RColor(255, 0, 0));
      }
      top = sheet.Row(cursorList, 12, top, 2.0, 72, 10);
      // Text in the style's fonts at 100%: regular, bold, oblique, small, large.
      struct Sample
      {
        const Bytes* face;
        double height;
      };
      // The samples hold pointers to these vectors, so the font data stays alive through the whole
      // loop.
      const Bytes regular = ReadFile(fonts + "/DejaVuSans.ttf");
      const Bytes bold = ReadFile(fonts + "/DejaVuSans-Bold.ttf");
      const Bytes oblique = ReadFile(fonts + "/DejaVuSans-Oblique.ttf");
      int32_t left = 12;
      for (const Sample& sample : {Sample{&regular, 13}, Sample{&bold, 13}, Sample{&oblique, 13},
                                   Sample{&regular, 11}, Sample{&regular, 20}})
      {
        RFont font;
        font.LoadFromMemory(sample.face->data(), int32_t(sample.face->size()));
        font.SetSize(sample.height, 0);
        sheet.sheet.DrawText(RRectangle{left, top, left + 139, top + 30}, RString("Gain 12.5 dB"), &font, 0,
                             RColor(0xE8, 0xEB, 0xF0), ColorOpAlphablend);
        left += 140;
      }
      sheet.sheet.SavePNGFile(Text(argv[5]));
    }
    if (argc > 6)
      for (const TexturedDefinition::Theme* theme : {&TexturedDefinition::Default(), &TexturedDefinition::Silver()})
        WriteTexturedStyle(*theme, argv[1], argv[2], argv[3], argv[6]);
  }
  catch (const RException& e)
  {
    // This message is an RString and has to be narrowed before it can be printed.
    std::fprintf(stderr, "make-style: %s\n", Narrow(e.GetMessage()).c_str());
    return 1;
  }
  catch (const std::exception& e)
  {
    std::fprintf(stderr, "make-style: %s\n", e.what());
    return 1;
  }
  return 0;
}
