/*
 * Opens font faces through FreeType, renders their glyphs into alpha masks with a bounded cache,
 * and keeps a sorted list of the system's fonts. A font is used in order: load a face, add missing
 * styles, set a size, then ask for glyphs. Changing the face, style or size empties the cache,
 * which ends the life of glyphs handed out before. The font list is filled on the first lookup and
 * searched by name. All fonts share one FreeType library, whose creation and end are guarded by a
 * lock.
 */
#include "graphics/font/RFont.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <mutex>

#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RFormatter.h"
#include "foundation/RSort.h"
#include "foundation/RStringList.h"
#include "foundation/RTranslate.h"
#include "graphics/RFileContents.h"
#include "graphics/font/RAlphaMask.h"
#include "io/RFile.h"

namespace
{
// The system font list: owned descriptors in Compare order.
struct RFontList
{
  RList<RFontDescriptor*> entries;
  bool scanned = false;

  void Clear()
  {
    for (RFontDescriptor* d : entries)
      delete d;
    entries.Clear();
    scanned = false;
  }
  ~RFontList() { Clear(); }
};

RFontList& FontList()
{
  static RFontList list;
  return list;
}

// A glyph image may span this many times the pixel size, plus a margin for the smallest
// sizes, on each side. Larger ones come only from damaged faces and count as failed glyphs.
constexpr int64_t MaxGlyphEms = 8;
constexpr int64_t GlyphMarginPixels = 64;

// At 16 pixels per em the limit is 8 * 16 + 64 = 192 pixels a side.
int64_t MaxGlyphSide(FT_Face face)
{
  const FT_Size_Metrics& m = face->size->metrics;
  return MaxGlyphEms * std::max(m.x_ppem, m.y_ppem) + GlyphMarginPixels;
}

// The glyph of a code rendered into the slot as FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT gives
// it, except that an outline too large for the bound is refused before it is rendered.
bool LoadGlyphImage(FT_Face face, uint16_t code)
{
  if (FT_Load_Char(face, code, FT_LOAD_FORCE_AUTOHINT) != 0)
    return false;
  const FT_GlyphSlot slot = face->glyph;
  const int64_t limit = MaxGlyphSide(face);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
  {
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    // Outline boxes are in 1/64 pixel, so the upper edge is rounded up and the lower one down: -10
    // to 130 covers 3 - (-1) = 4 columns.
    const int64_t columns = ((int64_t(box.xMax) + 63) >> 6) - (int64_t(box.xMin) >> 6);
    const int64_t rows = ((int64_t(box.yMax) + 63) >> 6) - (int64_t(box.yMin) >> 6);
    if (columns > limit || rows > limit)
      return false;
  }
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return false;
  // Glyphs that arrive as bitmaps skip the outline test, so the finished image is measured too.
  return int64_t(slot->bitmap.width) <= limit && int64_t(slot->bitmap.rows) <= limit;
}

std::mutex libraryLock;
FT_Library library = nullptr;

// Paths of the font folders: the system one, then the user's.
void CollectFontFiles(RStringList& files)
{
  RStringList folders;
  folders.Add(RFile::GetSystemPath(RFile::kFonts));
  if (const char* home = std::getenv("HOME"); home && *home)
  {
    const RString base = RString::FromText(home);
    folders.Add(base + RString("/.local/share/fonts"));
    folders.Add(base + RString("/.fonts"));
  }
  for (const RString& folder : folders)
    RFile::GetFileList(false, true, RString(), folder, true, files, nullptr, nullptr);
}

// A zero-terminated file-system form of a path.
RSharedBuffer NativePath(const RString& path)
{
  return path.ToUTF8(true);
}

[[noreturn]] void ThrowSizeError()
{
  throw RException(Translate("Unable to accept required font size."));
}

// 26.6 or pixel size arguments, truncated toward zero and kept in FreeType's range.
FT_F26Dot6 ToFixed(double points)
{
  // FreeType takes sizes in 1/64 point, so 12.5 becomes 800. The negated comparison below also
  // turns NaN into 0.
  const double v = points * 64.0;
  if (!(v >= 0.0))
    return 0;
  return v > 2147483647.0 ? FT_F26Dot6(2147483647) : FT_F26Dot6(v);
}

FT_UInt ToPixels(double negated)
{
  // A height of -24 becomes 24 pixels, while a positive size or NaN gives 0. FreeType takes a zero
  // side from the other one.
  const double v = -negated;
  if (!(v >= 0.0))
    return 0;
  return v > 65535.0 ? FT_UInt(65535) : FT_UInt(v);
}
}  // namespace

// RFontDescriptor ----------------------------------------------------------------------

RFontDescriptor::~RFontDescriptor() = default;

void RFontDescriptor::SetFromFace(FT_Face face)
{
  name = RString::FromText(face->family_name ? face->family_name : "");
  if (face->style_name && face->style_name[0])
  {
    // Only the exact names are left out: "Light" and "Bold Italic" both become part of the name.
    const RString style = RString::FromText(face->style_name);
    if (RString::CompareNoCase(style, RString("regular")) != 0 &&
        RString::CompareNoCase(style, RString("italic")) != 0 && RString::CompareNoCase(style, RString("bold")) != 0)
      name = name + RString(" ") + style;
  }
  styleFlags = uint8_t(((face->style_flags & FT_STYLE_FLAG_ITALIC) ? StyleItalic : 0) |
                       ((face->style_flags & FT_STYLE_FLAG_BOLD) ? StyleBold : 0));
}

int32_t RFontDescriptor::Compare(const RFontDescriptor& other) const
{
  const int32_t byName = RString::CompareNoCase(name, other.name);
  if (byName != 0)
    return byName;
  // Regular gives 0, bold or italic 1 and both 2, so bold and italic alone compare equal. Searches
  // may rely on regular coming first, but not on the order of those two.
  return (int32_t(IsBold()) - int32_t(other.IsBold())) + (int32_t(IsItalic()) - int32_t(other.IsItalic()));
}

// RFont ----------------------------------------------------------------------------------

RFont::Glyph::~Glyph()
{
  delete mask;
}

RFont::~RFont()
{
  Release();
}

// Every Glyph pointer from GetGlyph is invalid after this.
void RFont::ClearGlyphCache()
{
  for (RList<CacheEntry>& bucket : cache)
  {
    for (const CacheEntry& e : bucket)
      delete e.glyph;
    bucket.Clear();
  }
  cachedCount = 0;
  cachedBytes = 0;
}

void RFont::Release()
{
  ClearGlyphCache();
  if (face)
  {
    // The face goes before the memory, because FreeType reads a memory face from that buffer for
    // as long as the face is open.
    FT_Done_Face(face);
    face = nullptr;
  }
  delete[] memoryCopy;
  memoryCopy = nullptr;
  memorySize = 0;
}

FT_Library RFont::GetLibrary()
{
  std::lock_guard<std::mutex> guard(libraryLock);
  if (!library && FT_Init_FreeType(&library) != 0)
  {
    library = nullptr;
    throw RException(Translate("Could not initialize the font library."));
  }
  return library;
}

// Ending the library also ends the faces opened from it, so fonts have to be released before this
// call. A later GetLibrary starts a new library, and a later lookup scans again.
void RFont::ReleaseLibrary()
{
  FontList().Clear();
  std::lock_guard<std::mutex> guard(libraryLock);
  if (library)
  {
    FT_Done_FreeType(library);
    library = nullptr;
  }
}

// Turns a FreeType error into an exception and drops the memory copy, leaving the font without a
// face. Both loaders call it before they store the opened face.
void RFont::OpenFace(FT_Error error)
{
  if (error == 0)
    return;
  face = nullptr;
  delete[] memoryCopy;
  memoryCopy = nullptr;
  memorySize = 0;
  const char* reason = error == FT_Err_Unknown_File_Format ? "Unknown font file format." : "Invalid font file format.";
  RThrowInvalidContents(reason);
}

void RFont::LoadFromFile(const RFontDescriptor& descriptor)
{
  Release();
  const RString filePath = descriptor.GetPath();
  const RSharedBuffer native = NativePath(filePath);
  FT_Face opened = nullptr;
  const FT_Error error = FT_New_Face(GetLibrary(), reinterpret_cast<const char*>(native.GetData()), 0, &opened);
  OpenFace(error);
  face = opened;
  SetFromFace(face);
  path = filePath;
  // The metrics belong to a size, so they stay zero until SetSize runs on the new face.
  ascent = descent = lineHeight = 0;
}

void RFont::LoadFromMemory(const void* data, int32_t size)
{
  Release();
  if (size < 0)
    size = 0;
  // The extra byte keeps the block from being empty for a size of 0. The data is read only after
  // Release, so it must not be this font's own copy.
  memoryCopy = new uint8_t[size_t(size) + 1];
  if (size > 0)
    std::memcpy(memoryCopy, data, size_t(size));
  memorySize = size;
  FT_Face opened = nullptr;
  const FT_Error error = FT_New_Memory_Face(GetLibrary(), memoryCopy, size, 0, &opened);
  OpenFace(error);
  face = opened;
  SetFromFace(face);
  ascent = descent = lineHeight = 0;
}

bool RFont::LoadSameFace(const RFont& other)
{
  // Tested before the path, which may still name a file loaded earlier.
  if (other.memoryCopy)
  {
    // The data may be this font's own: copy it before the release.
    const std::vector<uint8_t> data(other.memoryCopy, other.memoryCopy + other.memorySize);
    LoadFromMemory(data.data(), int32_t(data.size()));
    return true;
  }
  if (other.path.IsEmpty())
    return false;
  LoadFromFile(other);
  return true;
}

void RFont::LoadSystemFont(const RString& family, bool bold, bool italic, bool acceptAnotherStyle)
{
  // The lookup comes first, so a family that is not found throws while the current face is still
  // open.
  RFontDescriptor* descriptor = FindSystemFont(family, bold, italic, acceptAnotherStyle);
  LoadFromFile(*descriptor);
  SetStyle(bold, italic);
}

// Only adds styles: false does not take one away, and a style the face already has is not made up
// again. The flags record what was added, so repeating the call changes nothing but the cache.
void RFont::SetStyle(bool bold, bool italic)
{
  ClearGlyphCache();
  FT_Matrix matrix{0x10000, 0, 0, 0x10000};
  if (italic && !IsItalic())
  {
    styleFlags |= StyleItalic;
    // Matrix values are 16.16 fixed point. 0x4000 is a slant of 0.25, which moves a point 16
    // pixels up by 4 to the right; 0x14000 for bold widens the glyph by 1.25.
    matrix.xy = 0x4000;
    if (bold && !IsBold())
    {
      styleFlags |= StyleBold;
      matrix.xx = 0x14000;
    }
  }
  else if (bold && !IsBold())
  {
    styleFlags |= StyleBold;
    matrix.xx = 0x14000;
  }
  else
    return;
  if (face)
    FT_Set_Transform(face, &matrix, nullptr);
}

void RFont::SetSize(double height, double width)
{
  ClearGlyphCache();
  if (!face)
    ThrowSizeError();
  FT_Error error;
  // Pixel sizes are used as soon as one of the two is negative. A resolution of 0 means 72 dpi to
  // FreeType, so a point equals a pixel there.
  if (height >= 0.0 && width >= 0.0)
    error = FT_Set_Char_Size(face, ToFixed(width), ToFixed(height), 0, 0);
  else
    error = FT_Set_Pixel_Sizes(face, ToPixels(width), ToPixels(height));
  if (error != 0 || !face->size || face->size->metrics.height <= 0)
    ThrowSizeError();
  const FT_Size_Metrics& m = face->size->metrics;
  ascent = int32_t(m.ascender / 64);
  // FreeType's descender is negative below the baseline, so -256 gives a descent of 4.
  descent = -int32_t(m.descender / 64);
  const int32_t scaled = int32_t(m.height / 64);
  // Keeps a line at least as high as its two parts: 15 + 4 = 19 wins over a scaled height of 18.
  lineHeight = scaled > ascent + descent ? scaled : ascent + descent;
  // Kept as passed, sign included, so that RFittedFont can compare and scale them.
  requestedHeight = height;
  requestedWidth = width;
}

void RFont::RenderGlyph(uint16_t code, Glyph& glyph)
{
  // The glyph is emptied first, so a failed load or an exception leaves it blank with no advance.
  delete glyph.mask;
  glyph.mask = nullptr;
  glyph.advanceX = glyph.advanceY = glyph.left = glyph.top = 0;
  if (face && LoadGlyphImage(face, code))
  {
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int32_t w = int32_t(bitmap.width);
    const int32_t r = int32_t(bitmap.rows);
    const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (w > 0 && r > 0 && bitmap.buffer && (grey || mono))
    {
      RAlphaMask* mask = new RAlphaMask;
      uint8_t* expanded = nullptr;
      try
      {
        mask->Create(w, r);
        if (mono)
          expanded = new uint8_t[size_t(w)];
        // Rows run downward from the top row whatever the sign of the pitch.
        const uint8_t* top = bitmap.pitch < 0 ? bitmap.buffer - int64_t(r - 1) * bitmap.pitch : bitmap.buffer;
        for (int32_t y = 0; y < r; ++y)
        {
          // With three rows and a pitch of -4, top is buffer + 8 and the lines start at offsets 8,
          // 4 and 0.
          const uint8_t* line = top + int64_t(y) * bitmap.pitch;
          if (mono)
          {
            // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
            for (int32_t x = 0; x < w; ++x)
              expanded[x] = (line[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
            line = expanded;
          }
          mask->SetValues(0, y, line, w);
        }
        // Built before GetGlyph asks for the held bytes, so the runs count toward the cache limit.
        mask->BuildRuns();
      }
      catch (...)
      {
        delete[] expanded;
        delete mask;
        throw;
      }
      delete[] expanded;
      // Handed over only when complete; until then the catch block above deletes it.
      glyph.mask = mask;
    }
    glyph.advanceX = int32_t(slot->advance.x / 64);
    glyph.advanceY = int32_t(slot->advance.y / 64);
    glyph.left = slot->bitmap_left;
    // Turns FreeType's distance above the baseline into one below the line top: an ascent of 15
    // and a bitmap top of 12 give 3.
    glyph.top = ascent - slot->bitmap_top;
  }
  glyph.rendered = 1;
}

RFont::Glyph* RFont::GetGlyph(uint16_t code)
{
  // The low six bits choose the bucket, so codes 65 and 129 share bucket 1. Each bucket is sorted
  // by code, and the search leaves lo at the code or at the place to insert it.
  RList<CacheEntry>& bucket = cache[code & (BucketCount - 1)];
  int32_t lo = 0;
  int32_t hi = bucket.GetCount();
  const CacheEntry* entries = bucket.GetData();
  while (lo < hi)
  {
    const int32_t mid = (lo + hi) >> 1;
    if (entries[mid].code < code)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < bucket.GetCount() && entries[lo].code == code && entries[lo].glyph)
    return entries[lo].glyph;
  Glyph* glyph = new Glyph;
  int64_t bytes = 0;
  try
  {
    RenderGlyph(code, *glyph);
    bytes = int64_t(sizeof(Glyph) + sizeof(CacheEntry)) + (glyph->mask ? glyph->mask->GetHeldBytes() : 0);
    // The count test lets a glyph that alone exceeds the limit into an empty cache. Clearing also
    // empties this bucket, so the insert position goes back to 0.
    if (cachedBytes + bytes > MaxCachedGlyphBytes && cachedCount > 0)
    {
      ClearGlyphCache();
      lo = 0;
    }
    bucket.Insert(lo, CacheEntry{code, glyph});
  }
  catch (...)
  {
    delete glyph;
    throw;
  }
  // Counted only after the insert has succeeded, so an exception leaves the totals matching the
  // buckets.
  ++cachedCount;
  cachedBytes += bytes;
  return glyph;
}

// The system font list -----------------------------------------------------------------

const RList<RFontDescriptor*>& RFont::GetSystemFonts()
{
  // Does not scan by itself; the list is empty until EnsureSystemFontsScanned or ReScanSystemFonts
  // has run.
  return FontList().entries;
}

void RFont::EnsureSystemFontsScanned()
{
  RFontList& list = FontList();
  if (!list.scanned)
  {
    // Set before the scan, so a scan that fails is not repeated by each later lookup.
    list.scanned = true;
    ReScanSystemFonts();
  }
}

void RFont::ReScanSystemFonts()
{
  GuardedStep("RFont::ReScanSystemFonts", [] {
    RStringList files;
    CollectFontFiles(files);
    FT_Library lib = GetLibrary();
    RList<RFontDescriptor*>& entries = FontList().entries;
    for (const RString& file : files)
    {
      const RSharedBuffer native = NativePath(file);
      FT_Face face = nullptr;
      // Opens the face at index 0 of each file, and files that FreeType rejects are left out of
      // the list.
      if (FT_New_Face(lib, reinterpret_cast<const char*>(native.GetData()), 0, &face) != 0)
        continue;
      RFontDescriptor* descriptor = new RFontDescriptor;
      descriptor->SetPath(file);
      descriptor->SetFromFace(face);
      FT_Done_Face(face);
      entries.Add(descriptor);
    }
    // FindSystemFont's binary search depends on this order.
    if (entries.GetCount() > 1)
      RQuickSort(entries.GetData(), 0, entries.GetCount() - 1,
                 [](const RFontDescriptor* a, const RFontDescriptor* b) { return a->Compare(*b); });
  });
}

RFontDescriptor* RFont::FindSystemFont(const RString& family, bool bold, bool italic, bool acceptAnotherStyle)
{
  EnsureSystemFontsScanned();
  const RList<RFontDescriptor*>& entries = FontList().entries;
  int32_t lo = 0;
  int32_t hi = entries.GetCount() - 1;
  int32_t found = -1;
  while (lo <= hi)
  {
    const int32_t mid = (lo + hi) >> 1;
    const int32_t c = RString::CompareNoCase(entries[mid]->GetName(), family);
    if (c == 0)
    {
      // Any entry of the family may be hit first, so the steps below go back to the start of its
      // group and then test each style in it.
      found = mid;
      break;
    }
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  if (found < 0)
    throw RException(RFormatter(Translate("Font {0} was not found in the system.")).ArgString(family).GetResult());
  auto sameName = [&](int32_t i) { return RString::CompareNoCase(entries[i]->GetName(), family) == 0; };
  int32_t first = found;
  while (first > 0 && sameName(first - 1))
    --first;
  for (int32_t i = first; i < entries.GetCount() && sameName(i); ++i)
  {
    if (entries[i]->IsBold() == bold && entries[i]->IsItalic() == italic)
      return entries[i];
  }
  // The first of the group is a regular face if the family has one, since Compare sorts it to the
  // front.
  if (acceptAnotherStyle)
    return entries[first];
  throw RException(
    RFormatter(Translate("Font {0} was not found in the system with correct styles.")).ArgString(family).GetResult());
}
