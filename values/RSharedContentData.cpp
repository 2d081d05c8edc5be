/*
 * Lets many handles share one display content through a counted block: copying a handle adds a
 * reference, the last one to let go deletes the block, and changes pass through Edit, which first
 * gives the handle a block of its own when others share it. Constructors fill their fresh block
 * directly, since no other handle can see it yet. DrawFitting tries smaller fonts and shorter
 * texts on a copy of the handle, so the stored content stays as it was.
 */
#include "values/RSharedContentData.h"

#include <algorithm>
#include <atomic>

#include "foundation/RFormatter.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawer.h"

struct RSharedContentData::Block
{
  Block() = default;
  explicit Block(const RContentData& content) : content(content) {}

  // Starts at 1 for the handle that makes the block, which therefore adds no reference itself.
  std::atomic<int32_t> references{1};
  RContentData content;
};

RSharedContentData::RSharedContentData() : block(new Block)
{
}

RSharedContentData::RSharedContentData(const RString& text, int32_t textFlags) : block(new Block)
{
  block->content.SetText(text);
  block->content.textFlags = static_cast<uint8_t>(textFlags);
}

RSharedContentData::RSharedContentData(const RFormatter& text, int32_t textFlags)
  : RSharedContentData(text.GetResult(), textFlags)
{
}

RSharedContentData::RSharedContentData(const char* text, int32_t textFlags)
  : RSharedContentData(RString::FromText(text), textFlags)
{
}

RSharedContentData::RSharedContentData(const RString& text, RStdIcon icon, int32_t placement) : block(new Block)
{
  block->content.SetText(text);
  block->content.SetStdIcon(icon);
  block->content.iconPlacement = placement;
}

RSharedContentData::RSharedContentData(const RString& text, RStdBitmap bitmap, int32_t placement)
  : block(new Block)
{
  block->content.SetText(text);
  block->content.SetStdBitmap(bitmap);
  block->content.iconPlacement = placement;
}

RSharedContentData::RSharedContentData(RRichTextDocument* document) : block(new Block)
{
  block->content.SetSTML(document);
}

RSharedContentData::RSharedContentData(RStdIcon icon, int32_t iconFlags) : block(new Block)
{
  block->content.SetStdIcon(icon);
  block->content.iconFlags = static_cast<uint8_t>(iconFlags);
}

RSharedContentData::RSharedContentData(RBaseBitmap* image, int32_t iconFlags) : block(new Block)
{
  block->content.SetImage(image);
  block->content.iconFlags = static_cast<uint8_t>(iconFlags);
}

RSharedContentData::RSharedContentData(RAlphaMask* mask, int32_t tint, int32_t iconFlags) : block(new Block)
{
  block->content.SetAlphaMask(mask, tint);
  block->content.iconFlags = static_cast<uint8_t>(iconFlags);
}

RSharedContentData::RSharedContentData(RStdBitmap bitmap, int32_t iconFlags) : block(new Block)
{
  block->content.SetStdBitmap(bitmap);
  block->content.iconFlags = static_cast<uint8_t>(iconFlags);
}

RSharedContentData::RSharedContentData(const RSharedContentData& other) : block(other.block)
{
  // Relaxed is enough: the other handle holds a reference already, so the block cannot vanish
  // while this one is added.
  block->references.fetch_add(1, std::memory_order_relaxed);
}

RSharedContentData& RSharedContentData::operator=(const RSharedContentData& other)
{
  // Handles on the same block, self-assignment included, leave the count alone.
  if (block != other.block)
  {
    other.block->references.fetch_add(1, std::memory_order_relaxed);
    Release(block);
    block = other.block;
  }
  return *this;
}

RSharedContentData::~RSharedContentData()
{
  Release(block);
}

void RSharedContentData::Release(Block* released)
{
  // fetch_sub returns the count before the decrement, so 1 marks the last handle. Acquire-release
  // makes what other threads did with the block before letting go visible to the thread that
  // deletes it.
  if (released->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete released;
}

const RContentData& RSharedContentData::Get() const
{
  return block->content;
}

RContentData& RSharedContentData::Edit()
{
  // A count of 1 means this handle alone, and a new reference can only come from a handle.
  // Otherwise the copy is built before the release, so an exception while copying leaves the
  // handle on its old block. Use the returned reference at once: after this handle is copied, a
  // write through it would show in the copy too.
  if (block->references.load(std::memory_order_acquire) != 1)
  {
    Block* copy = new Block(block->content);
    Release(block);
    block = copy;
  }
  return block->content;
}

RString RSharedContentData::GetText() const
{
  const RContentData& content = block->content;
  return content.textCallback ? content.textCallback(*this) : content.text;
}

RBaseBitmap* RSharedContentData::GetIcon(RDrawer& drawer) const
{
  const RContentData& content = block->content;
  switch (content.iconKind)
  {
    case RContentData::IconImage:
    case RContentData::IconAlphaMask:
      return reinterpret_cast<RBaseBitmap*>(content.iconValue);
    case RContentData::IconStdIcon:
      return drawer.GetStdIcon(int32_t(content.iconValue));
    case RContentData::IconStdBitmap:
      return drawer.GetStdBitmap(int32_t(content.iconValue));
    case RContentData::IconCallback:
      return content.iconValue ? reinterpret_cast<RContentData::IconFunction>(content.iconValue)(*this) : nullptr;
    default:
      return nullptr;
  }
}

int32_t RSharedContentData::GetTextFlags() const
{
  return block->content.textFlags;
}

bool RSharedContentData::HasText() const
{
  return (block->content.flags & RContentData::HasText) != 0;
}

void RSharedContentData::SetText(const RString& text)
{
  Edit().SetText(text);
}

void RSharedContentData::SetTextFlags(int32_t textFlags)
{
  Edit().textFlags = static_cast<uint8_t>(textFlags);
}

void RSharedContentData::LoadFromXml(RXmlItem& item)
{
  Edit().LoadFromXml(item);
}

int32_t RSharedContentData::GetReferenceCount() const
{
  // A snapshot: other threads may change the count right after it is read.
  return block->references.load(std::memory_order_relaxed);
}

namespace
{
// A shorter form of a value text: without the aside in parentheses at its end ("90° (25.0%)"
// gives "90°"), else the number of a number and a unit ("-32 samples" gives "-32"); empty for
// any other text, such as an interval "20 .. 80".
RString ShorterValueText(const RString& text)
{
  const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  const int32_t length = text.GetLength();
  // In "90° (25.0%)" the parenthesis stands at index 4 and the space at 3, so the first 3
  // characters stay. An index above 1 ensures that something is left before the space.
  const int32_t aside = text.FindReverse(u'(');
  if (length > 0 && text.GetChar(length - 1) == u')' && aside > 1 && text.GetChar(aside - 1) == u' ')
    return text.Mid(0, aside - 1);
  const int32_t space = text.Find(u' ');
  if (space <= 0)
    return RString();
  // A digit after the first space means more than a unit follows: the 8 in "20 .. 80" refuses the
  // text.
  for (int32_t i = space + 1; i < length; ++i)
    if (digit(text.GetChar(i)))
      return RString();
  const char16_t first = text.GetChar(0);
  // A one-character word gets a blank as its second character, so a lone sign is refused while
  // "-32", ".5" and "-.5" pass.
  const char16_t second = space > 1 ? text.GetChar(1) : u' ';
  const bool sign = first == u'-' || first == u'+' || first == u'.' || first == u'\u2212';
  if (!digit(first) && !(sign && (digit(second) || second == u'.')))
    return RString();
  return text.Mid(0, space);
}
}  // namespace

void RSharedContentData::DrawFitting(RDrawer& drawer, const RRectangle& rectangle) const
{
  const int64_t width = RRectangleWidth(rectangle);
  const int64_t height = RRectangleHeight(rectangle);
  RSharedContentData shown = *this;
  int32_t w = 0;
  int32_t h = 0;
  // Drawing lets the borders give way, down to a small margin at the sides.
  const auto [bx, by] = Get().GetBorders(drawer);
  // Borders of 10 at the sides yield 2 * (10 - 4) = 12 pixels and keep 4 on each side; borders of
  // 3 yield nothing. Above and below, the whole border may go.
  const int64_t yieldingX = 2 * (int64_t(bx) - std::min(bx, 4));
  const int64_t yieldingY = 2 * int64_t(by);
  // Leaves the size of the form measured last in w and h, which the loop condition and the
  // centring below read.
  const auto fits = [&] {
    shown.GetSize(drawer, w, h);
    return w - yieldingX <= width && h - yieldingY <= height;
  };
  const auto takeSmallFont = [&] { shown.Edit().font = StdFontSmall; };
  constexpr uint16_t notPlainText = RContentData::HasIcon | RContentData::HasObject | RContentData::HasRichText;
  if (!fits())
  {
    takeSmallFont();
    bool fitting = fits();
    // A value still too wide sheds its aside, then its unit, each form in either font.
    const bool plainText = HasText() && (Get().flags & notPlainText) == 0;
    // Runs only for excess width, since a shorter text does not cure excess height. "-32 samples
    // (25%)" goes to "-32 samples", then to "-32", which has no space left and ends the loop. If
    // nothing fits, the last form tried is drawn in the small font.
    for (RString shorter = plainText ? ShorterValueText(GetText()) : RString();
         !fitting && w - yieldingX > width && !shorter.IsEmpty(); shorter = ShorterValueText(shorter))
    {
      // Starting again from the original brings back its own font, which the previous attempt had
      // replaced.
      shown = *this;
      shown.SetText(shorter);
      fitting = fits();
      if (!fitting)
      {
        takeSmallFont();
        fitting = fits();
      }
    }
  }
  // A line still higher than the rectangle is centred on it, so that its glyphs show and
  // the clip cuts only the space above and below them.
  RRectangle r = rectangle;
  // With y1 = 10, a height of 12 and h = 18, top becomes 10 - 3 = 7 and y2 becomes 24, so 3 pixels
  // stick out on either side of 10..21.
  if (h > height)
  {
    const int64_t top = int64_t(rectangle.y1) - (int64_t(h) - height) / 2;
    r.y1 = RClampToInt32(top);
    r.y2 = RClampToInt32(top + h - 1);
  }
  RClipGuard clip(drawer, rectangle, true);
  shown.Draw(drawer, r);
}
