#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "foundation/RList.h"
#include "foundation/RObject.h"
#include "foundation/RString.h"

class RAlphaMask;

// One font face as the system font list knows it. [GUI thread]
class RFontDescriptor : public RObject
{
public:
  enum { StyleItalic = 1, StyleBold = 2 };

  RFontDescriptor() = default;
  RFontDescriptor(const RFontDescriptor&) = delete;
  RFontDescriptor& operator=(const RFontDescriptor&) = delete;
  ~RFontDescriptor() override;

  // Family name, with the style name appended unless it is plainly regular, italic or bold.
  virtual void SetFromFace(FT_Face face);

  RString GetName() const { return name; }
  RString GetFamilyName() const { return name; }
  // Names without regard to case, then regular before bold and italic.
  int32_t Compare(const RFontDescriptor& other) const;

  const RString& GetPath() const { return path; }
  void SetPath(const RString& filePath) { path = filePath; }
  uint8_t GetStyleFlags() const { return styleFlags; }
  bool IsItalic() const { return (styleFlags & StyleItalic) != 0; }
  bool IsBold() const { return (styleFlags & StyleBold) != 0; }

protected:
  RString path;
  RString name;
  uint8_t styleFlags = 0;
};

// A FreeType face at one size with a cache of rendered glyphs (alpha masks). Bold and
// italic that the face lacks are made up with a transform. [GUI thread]
class RFont : public RFontDescriptor
{
public:
  struct Glyph
  {
    uint8_t rendered = 0;
    int32_t advanceX = 0;
    int32_t advanceY = 0;
    int32_t left = 0;  // image offset right of the pen
    int32_t top = 0;   // image top below the line top
    RAlphaMask* mask = nullptr;  // owned; null for a blank or a failed glyph

    Glyph() = default;
    Glyph(const Glyph&) = delete;
    Glyph& operator=(const Glyph&) = delete;
    ~Glyph();
  };

  static constexpr int32_t BucketCount = 64;

  RFont() = default;
  ~RFont() override;

  virtual void ClearGlyphCache();
  virtual void Release();
  virtual void LoadSystemFont(const RString& family, bool bold, bool italic, bool acceptAnotherStyle);
  virtual void LoadFromFile(const RFontDescriptor& descriptor);
  // The font keeps a copy of the data.
  virtual void LoadFromMemory(const void* data, int32_t size);
  // The face of the other font, from its file or from a copy of its data; false when the
  // other font has neither.
  bool LoadSameFace(const RFont& other);
  virtual void SetStyle(bool bold, bool italic);
  // Sizes >= 0 are points; negative ones are pixel sizes given negated.
  virtual void SetSize(double height, double width);
  // A glyph that FreeType cannot load, or whose image would span more than 8 em of the pixel
  // size (a damaged face), comes back empty with no advance.
  virtual void RenderGlyph(uint16_t code, Glyph& glyph);
  // The cached glyph of the code, rendered on first use; never null. A glyph that would take
  // the cache past MaxCachedGlyphBytes empties it first, so a glyph stays valid only until
  // the next call for another code.
  virtual Glyph* GetGlyph(uint16_t code);
  // What the rendered glyphs of one font may hold together: some thousand glyphs of text
  // sizes, a dozen of the largest a style may ask for.
  static constexpr int64_t MaxCachedGlyphBytes = int64_t(4) << 20;

  // The list entry of the family in the style; not owned by the caller.
  static RFontDescriptor* FindSystemFont(const RString& family, bool bold, bool italic, bool acceptAnotherStyle);
  // Appends every face of the system font folders to the list and sorts it.
  static void ReScanSystemFonts();
  // Scans once per process.
  static void EnsureSystemFontsScanned();
  static const RList<RFontDescriptor*>& GetSystemFonts();

  // The process-wide FreeType library, started on first use. [any thread]
  static FT_Library GetLibrary();
  // Empties the font list and ends the library; for the module object's end.
  static void ReleaseLibrary();

  // Measuring for text fields; every character counts its advance plus the letter spacing.
  int32_t GetCharWidth(char16_t character);
  int32_t GetTextWidth(const RString& text, int32_t start = 0, int32_t count = RString::WholeText);
  // How many characters from the start fit into the width: a line feed ends the walk, other
  // control characters but tab take no width.
  int32_t GetFitLength(const RString& text, int32_t start, int32_t width, int32_t& usedWidth);
  // How many characters from the start make one word-wrapped line (at least one of a
  // non-empty text); a line feed that ends the line belongs to it.
  int32_t GetWrapLength(const RString& text, int32_t start, int32_t width, int32_t& usedWidth);

  FT_Face GetFace() const { return face; }
  int32_t GetAscent() const { return ascent; }
  int32_t GetDescent() const { return descent; }
  int32_t GetLineHeight() const { return lineHeight; }
  int32_t GetSpaceBetweenChars() const { return spaceBetweenChars; }
  void SetSpaceBetweenChars(int32_t space) { spaceBetweenChars = space; }
  double GetRequestedHeight() const { return requestedHeight; }
  double GetRequestedWidth() const { return requestedWidth; }
  int32_t GetCachedGlyphCount() const { return cachedCount; }
  int64_t GetCachedGlyphBytes() const { return cachedBytes; }

  struct CacheEntry
  {
    uint16_t code;
    Glyph* glyph;
  };
  const RList<CacheEntry>& GetBucket(int32_t index) const { return cache[index]; }

private:
  void OpenFace(FT_Error error);

  FT_Face face = nullptr;
  uint8_t* memoryCopy = nullptr;
  int32_t memorySize = 0;
  double requestedHeight = 0.0;
  double requestedWidth = 0.0;
  RList<CacheEntry> cache[BucketCount];
  int32_t cachedCount = 0;
  int64_t cachedBytes = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t lineHeight = 0;
  int32_t spaceBetweenChars = 0;
};
