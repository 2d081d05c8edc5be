#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dialogs/richtext/RSTMLObject.h"
#include "foundation/RString.h"

// A styled piece of a paragraph: text, or an inline object with the text " ".
struct RSTMLRun
{
  RSTMLRun() = default;
  RSTMLRun(const RSTMLRun& other);
  RSTMLRun& operator=(const RSTMLRun&) = delete;

  std::unique_ptr<RSTMLObject> object;
  RString text;
  int32_t font = -1;   // standard font index; -1 the context's font
  int32_t color = -1;  // standard colour index; -1 the context's colour
  uint8_t alpha = 255;
  uint8_t inverse = 0;
};

// Text of styled runs, broken into lines at white space and aligned left, centred, right or
// justified. [GUI thread]
class RSTMLParagraph : public RSTMLItem
{
public:
  enum Alignment : uint8_t
  {
    AlignLeft = 0,
    AlignCenter = 1,
    AlignRight = 2,
    AlignJustify = 3
  };
  static constexpr uint8_t SingleLine = 16;

  RSTMLParagraph() = default;
  RSTMLParagraph(const RSTMLParagraph& other);

  RSTMLItem* Clone() const override { return new RSTMLParagraph(*this); }
  int32_t Layout(RSTMLContext& context, int32_t width, int32_t height) override;
  int32_t Measure(RSTMLContext& context, int32_t width, int32_t& usedWidth) override;
  int32_t GetMinimumWidth(RSTMLContext& context) override;
  int32_t GetLineHeight(RSTMLContext& context) override;
  void Paint(RSTMLContext& context, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool inverted) override;
  bool CanWrap() override { return (flags & SingleLine) == 0; }

  uint8_t GetAlignment() const { return flags & 3; }
  bool IsSingleLine() const { return (flags & SingleLine) != 0; }

  std::vector<std::unique_ptr<RSTMLRun>> runs;
  uint8_t flags = 0;  // bits 0-1 the alignment, SingleLine
};
