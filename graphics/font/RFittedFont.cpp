/*
 * Finds a smaller size of a font in which a text or a line fits, and keeps the sized fonts for
 * later calls. For and ForHeight differ only in the test they hand to Fit, which tries the sizes
 * downward and gets each one from Sized. The returned fonts belong to this object, except when the
 * caller's own font comes back.
 */
#include "graphics/font/RFittedFont.h"

#include "foundation/RException.h"
#include "graphics/font/RFont.h"

// Defined here, where RFont is a complete type, because the entries' unique_ptr needs that to
// delete it.
RFittedFont::RFittedFont() = default;
RFittedFont::~RFittedFont() = default;
RFittedFont::Entry::Entry() = default;
RFittedFont::Entry::Entry(Entry&&) noexcept = default;
RFittedFont::Entry& RFittedFont::Entry::operator=(Entry&&) noexcept = default;
RFittedFont::Entry::~Entry() = default;

RFont* RFittedFont::For(RFont* font, const RString& text, int32_t width)
{
  return Fit(font, [&](RFont* sized) { return sized->GetTextWidth(text) <= width; });
}

RFont* RFittedFont::ForHeight(RFont* font, int32_t height)
{
  return Fit(font, [&](RFont* sized) { return sized->GetLineHeight() <= height; });
}

RFont* RFittedFont::Fit(RFont* font, const std::function<bool(RFont*)>& fits)
{
  if (!font || fits(font))
    return font;
  RFont* smallest = font;
  // Runs through 9, 8, 7 and 6 tenths, so a 20 point font is tried at 18, 16, 14 and 12.
  for (int32_t tenths = 9; tenths >= int32_t(MinimumFactor * 10.0 + 0.5); --tenths)
  {
    RFont* sized = Sized(font, tenths);
    if (!sized)
      break;
    smallest = sized;
    if (fits(sized))
      break;
  }
  return smallest;
}

RFont* RFittedFont::Sized(RFont* font, int32_t tenths)
{
  for (Entry& entry : entries)
    if (entry.source == font && entry.tenths == tenths)
    {
      // The key is only an address, so the name and size tell whether the font there has changed
      // since. A stale entry loses its source here and is erased before the next one is added.
      if (entry.name == font->GetName() && entry.height == font->GetRequestedHeight() &&
          entry.width == font->GetRequestedWidth())
        return entry.font.get();
      entry.font.reset();
      entry.source = nullptr;
    }
  Entry made;
  made.source = font;
  made.name = font->GetName();
  made.height = font->GetRequestedHeight();
  made.width = font->GetRequestedWidth();
  made.tenths = tenths;
  made.font = std::make_unique<RFont>();
  try
  {
    if (!made.font->LoadSameFace(*font))
      return nullptr;
    made.font->SetStyle(font->IsBold(), font->IsItalic());
    made.font->SetSize(made.height * tenths / 10.0, made.width * tenths / 10.0);
    made.font->SetSpaceBetweenChars(font->GetSpaceBetweenChars());
  }
  catch (const RException&)
  {
    return nullptr;
  }
  std::erase_if(entries, [](const Entry& entry) { return entry.source == nullptr; });
  entries.push_back(std::move(made));
  // The vector may move its entries as it grows, but the fonts stay where they are on the heap.
  return entries.back().font.get();
}
