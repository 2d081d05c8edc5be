#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/RString.h"

class RFont;

// Smaller sizes of a font's own face for texts that must fit a width, made on demand and
// kept. [GUI thread]
class RFittedFont
{
public:
  // The smallest share of the font's size that a text is shrunk to.
  static constexpr double MinimumFactor = 0.6;

  RFittedFont();
  ~RFittedFont();
  RFittedFont(const RFittedFont&) = delete;
  RFittedFont& operator=(const RFittedFont&) = delete;

  // The font itself when the text fits the width in it, or when it has no face to open again;
  // else the largest smaller size, in steps of a tenth down to the minimum share, in which the
  // text fits, or the smallest of them.
  RFont* For(RFont* font, const RString& text, int32_t width);
  // The same for a line that must fit a height: the font itself when its line height fits.
  RFont* ForHeight(RFont* font, int32_t height);

private:
  struct Entry
  {
    RFont* source = nullptr;
    RString name;
    double height = 0.0;
    double width = 0.0;
    int32_t tenths = 10;
    std::unique_ptr<RFont> font;
    Entry();
    Entry(Entry&&) noexcept;
    Entry& operator=(Entry&&) noexcept;
    ~Entry();
  };
  RFont* Sized(RFont* font, int32_t tenths);
  RFont* Fit(RFont* font, const std::function<bool(RFont*)>& fits);

  std::vector<Entry> entries;
};
