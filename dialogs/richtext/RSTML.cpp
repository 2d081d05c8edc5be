/*
 * Turns markup into a tree of paragraphs, table rows, cells and objects. SetText resets the
 * parsing state and runs the tokenizer; tags arrive in OnElement and go on to Handle, text arrives
 * in OnText. Two pointers steer the building: container takes new items and is null inside a row
 * but outside its cells, and paragraph takes text and is null until something needs one. Style
 * tags change stacks whose top entries are copied into each new run. A name that Handle does not
 * know is looked up among the tagsets, whose recorded tags go through Handle again within fixed
 * limits.
 */
#include "dialogs/richtext/RSTML.h"

#include <algorithm>

#include "foundation/REnumerations.h"
#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/drawer/RDrawer.h"

// The STML parser: tags push and pop styles, start paragraphs, rows, cells and objects;
// tagsets record tags and replay them under their name. [GUI thread]

namespace
{
// Lengths read from markup are kept to this many pixels (or percent), so that sums of them fit.
constexpr int32_t MaximumLength = 100000;

bool Is(const RString& name, const char* tag)
{
  return RString::CompareNoCase(name, RString(tag)) == 0;
}

int32_t Decimal(const RString& text)
{
  // The number is limited before it is narrowed, so 5000000000 becomes 2147483647 instead of
  // wrapping to an unrelated value.
  return int32_t(std::clamp<int64_t>(RString::ToInteger(text, 10), INT32_MIN, INT32_MAX));
}
}  // namespace

// The attributes of one tag as its handler reads them. A replayed tag brings the numbers read
// from its values before, so each value is read once however often the tag replays.
class RSTMLTagAttributes
{
public:
  // Keeps a reference to the list, so the object must not outlive it. When values is given, it
  // holds one entry for each attribute, at the same index.
  explicit RSTMLTagAttributes(const RAttributeList& list, RSTMLReadValue* values = nullptr)
    : list(list), values(values)
  {
  }

  const RAttributeList& GetList() const { return list; }
  int32_t GetCount() const { return list.GetCount(); }
  const RString& GetName(int32_t index) const { return list[index]->name; }
  const RString& GetValue(int32_t index) const { return list[index]->value; }

  // The first attribute of the name, or -1.
  int32_t IndexOf(const char* name) const
  {
    // Where a tag repeats an attribute, the first one counts.
    for (int32_t i = 0; i < list.GetCount(); ++i)
      if (Is(list[i]->name, name))
        return i;
    return -1;
  }
  const RString* Find(const char* name) const
  {
    const int32_t i = IndexOf(name);
    return i < 0 ? nullptr : &list[i]->value;
  }

  int32_t DecimalAt(int32_t index) const
  {
    return Read(index, RSTMLReadValue::DecimalRead, &RSTMLReadValue::decimal,
                [](const RString& text) { return ::Decimal(text); });
  }
  // The hexadecimal number and how many digits it has.
  uint64_t HexadecimalAt(int32_t index, int32_t& digits) const
  {
    // A tag read for the first time has no stored values; the scratch entry then takes their place
    // and the number is parsed on each call. The shared Read does not fit here because two fields
    // are filled at once.
    RSTMLReadValue scratch;
    RSTMLReadValue& value = values ? values[index] : scratch;
    if ((value.read & RSTMLReadValue::HexadecimalRead) == 0)
    {
      value.hexadecimal = uint64_t(RString::ToInteger(GetValue(index), 16, &value.hexadecimalDigits));
      value.read |= RSTMLReadValue::HexadecimalRead;
    }
    digits = value.hexadecimalDigits;
    return value.hexadecimal;
  }
  double RealAt(int32_t index) const
  {
    return Read(index, RSTMLReadValue::RealRead, &RSTMLReadValue::real,
                [](const RString& text) { return RString::ToReal(text); });
  }
  bool HasPercentAt(int32_t index) const
  {
    return Read(index, RSTMLReadValue::PercentRead, &RSTMLReadValue::percent,
                [](const RString& text) { return text.Find(u'%') >= 0; });
  }

  int32_t Decimal(const char* name, int32_t fallback) const
  {
    const int32_t i = IndexOf(name);
    return i < 0 ? fallback : DecimalAt(i);
  }
  int32_t Length(const char* name, int32_t fallback) const
  {
    // The fallback passes through the same limits as a written value; a negative length becomes 0.
    return std::clamp(Decimal(name, fallback), 0, MaximumLength);
  }
  uint8_t HexByte(const char* name, uint8_t fallback) const
  {
    const int32_t i = IndexOf(name);
    int32_t digits = 0;
    // Only the low eight bits are kept, so "1FF" gives 255.
    return i < 0 ? fallback : uint8_t(HexadecimalAt(i, digits));
  }
  // Eight hexadecimal digits red, green, blue, alpha; six give alpha 255.
  RColor Color(const char* name, RColor fallback) const
  {
    const int32_t i = IndexOf(name);
    if (i < 0)
      return fallback;
    int32_t digits = 0;
    const uint64_t value = HexadecimalAt(i, digits);
    // The number of digits decides, not the size of the value, so leading zeros matter: "0000FF"
    // is opaque blue and "0000FF80" is blue with alpha 128.
    if (digits <= 6)
      return RColor(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), 255);
    return RColor(uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value));
  }
  double Real(const char* name, double fallback) const
  {
    const int32_t i = IndexOf(name);
    return i < 0 ? fallback : RealAt(i);
  }
  RSTMLSize SizeAt(int32_t index) const
  {
    RSTMLSize size;
    const RString& text = GetValue(index);
    if (text.IsEmpty())
      return size;
    const char16_t first = text.At(0);
    // A leading digit means a number, as in "120" for pixels or "50%" for percent. Other text,
    // including a minus sign, is taken as the name of a standard value, and an empty value leaves
    // the size at its default.
    if (first < u'0' || first > u'9')
    {
      size.kind = RSTMLSize::StdValue;
      size.stdValue = ParseStdValue(text);
      return size;
    }
    size.number = std::clamp(DecimalAt(index), 0, MaximumLength);
    size.kind = HasPercentAt(index) ? RSTMLSize::Percent : RSTMLSize::Pixels;
    return size;
  }

private:
  template <class T, class Reader>
  T Read(int32_t index, uint8_t kind, T RSTMLReadValue::*field, Reader reader) const
  {
    if (!values)
      return reader(GetValue(index));
    RSTMLReadValue& value = values[index];
    // Each kind of reading has its own bit, so one value can hold its number and its percent sign
    // side by side. The text does not change after recording, so a stored result stays valid.
    if ((value.read & kind) == 0)
    {
      value.*field = reader(GetValue(index));
      value.read |= kind;
    }
    return value.*field;
  }

  const RAttributeList& list;
  RSTMLReadValue* values;
};

namespace
{
// The attributes of the item base: "invert", "fillalpha" and "fill".
void ReadItemAttributes(RSTMLItem& item, const RSTMLTagAttributes& attributes)
{
  item.invert = attributes.Decimal("invert", 0) != 0;
  item.fillAlpha = attributes.HexByte("fillalpha", 0);
  item.fillColor = attributes.Color("fill", RColor(0, 0, 0, 0));
}

void ReadObjectAttributes(RSTMLObject& object, const RSTMLTagAttributes& attributes)
{
  // Size and alignment are assigned only when the attribute is present; otherwise the object keeps
  // what its constructor gave it.
  if (const int32_t i = attributes.IndexOf("width"); i >= 0)
    object.width = attributes.SizeAt(i);
  if (const int32_t i = attributes.IndexOf("height"); i >= 0)
    object.height = attributes.SizeAt(i);
  if (const RString* value = attributes.Find("align"))
    object.horizontalAlignment = ParseHorizontalObjectLayout(*value);
  if (const RString* value = attributes.Find("valign"))
    object.verticalAlignment = ParseVerticalObjectLayout(*value);
}

RSTMLTableCell* NewCell(const RSTMLTagAttributes* attributes)
{
  auto* cell = new RSTMLTableCell;
  // Without attributes the cell keeps its constructor's values; the fallbacks below, such as the
  // padding of 2, apply to a written tag only.
  if (!attributes)
    return cell;
  if (const int32_t i = attributes->IndexOf("width"); i >= 0)
    cell->width = attributes->SizeAt(i);
  if (const RString* value = attributes->Find("valign"))
    cell->verticalAlignment = ParseVerticalObjectLayout(*value);
  // Length allows up to 100000, which does not fit 16 bits, so the value is cut to 10000 before
  // the cast.
  cell->padding = int16_t(std::min(attributes->Length("padding", 2), 10000));
  cell->autosize = attributes->Decimal("autosize", 0) != 0;
  cell->border = int16_t(std::min(attributes->Length("border", 0), 1000));
  cell->borderAlpha = attributes->HexByte("borderalpha", 255);
  ReadItemAttributes(*cell, *attributes);
  return cell;
}

RSTMLTableRow* NewRow(const RSTMLTagAttributes* attributes)
{
  auto* row = new RSTMLTableRow;
  if (!attributes)
    return row;
  if (const int32_t i = attributes->IndexOf("height"); i >= 0)
    row->height = attributes->SizeAt(i);
  row->padding = int16_t(std::min(attributes->Length("padding", 0), 10000));
  row->cellSpacing = int16_t(std::min(attributes->Length("cellspaces", 0), 10000));
  row->border = int16_t(std::min(attributes->Length("border", 0), 1000));
  row->borderAlpha = attributes->HexByte("borderalpha", 255);
  return row;
}

int32_t FontTag(const RString& name)
{
  // The position in this list is the font number put on the stack, "normal" being 0 and "l4" 7, so
  // the order must not change on its own.
  static const char* const tags[] = {"normal", "b", "i", "s", "l1", "l2", "l3", "l4"};
  for (int32_t i = 0; i < 8; ++i)
    if (Is(name, tags[i]))
      return i;
  return -1;
}

int32_t ColorTag(const RString& name)
{
  static const char* const tags[] = {"cd", "clight", "cdark", "cred", "cgreen", "cblue"};
  // Runs parallel to the tag list above; both must keep the same order and length.
  static const int32_t colors[] = {StdColorText, StdColorLight, StdColorDark, StdColorRed, StdColorGreen, StdColorBlue};
  for (int32_t i = 0; i < 6; ++i)
    if (Is(name, tags[i]))
      return colors[i];
  return -1;
}

int32_t AlignmentTag(const RString& name)
{
  // The position becomes the paragraph's alignment flag, so the order has to agree with the
  // alignment constants of RSTMLParagraph.
  static const char* const tags[] = {"left", "center", "right", "justify"};
  for (int32_t i = 0; i < 4; ++i)
    if (Is(name, tags[i]))
      return i;
  return -1;
}

template <class T>
void Pop(std::vector<T>& stack)
{
  // The bottom entry stays, so back() is valid even after surplus closing tags. The closing tag's
  // name is not compared with the opening one: closing "b" after "b" and "i" removes the "i"
  // entry.
  if (stack.size() > 1)
    stack.pop_back();
}

RRichTextDocument* MakeDocument()
{
  return new RSTML;
}

// Documents made from content text use this class once it is linked in.
const bool registered = (RSTML::RegisterAsContentDocument(), true);
}  // namespace

int32_t RSTMLImageTable::SlotOf(int32_t key)
{
  const uint32_t k = uint32_t(key);
  // Folds the four bytes of the key together and keeps six bits: key 0x0102 gives 1 xor 2, slot 3.
  // The key is made unsigned first so that a negative one shifts in zeros.
  return int32_t(((k >> 8) ^ (k >> 16) ^ (k >> 24) ^ k) & 63);
}

void RSTMLImageTable::Add(int32_t key, int32_t kind, uintptr_t value)
{
  const int32_t first = SlotOf(key);
  // When the home slot is taken, the next ones are tried, going round at the end. Key -1 marks a
  // free slot and cannot serve as a real key. A key added twice fills two slots, and Find returns
  // the one met first.
  for (int32_t i = 0; i < SlotCount; ++i)
  {
    Slot& slot = slots[(first + i) & 63];
    if (slot.key == -1)
    {
      slot = Slot{key, kind, value};
      return;
    }
  }
  throw RException(Translate("The image table of the rich text is full."));
}

RBaseBitmap* RSTMLImageTable::Find(int32_t key, RDrawer& drawer) const
{
  const int32_t first = SlotOf(key);
  for (int32_t i = 0; i < SlotCount; ++i)
  {
    const Slot& slot = slots[(first + i) & 63];
    if (slot.key != key)
      continue;
    // Standard pictures are stored as numbers and fetched from the drawer at each lookup, so the
    // result can follow the drawer in use; a bitmap is stored as a plain pointer.
    switch (slot.kind)
    {
      case Bitmap:
        return reinterpret_cast<RBitmap*>(slot.value);
      case StdIcon:
        return drawer.GetStdIcon(int32_t(slot.value));
      case StdBitmap:
        return drawer.GetStdBitmap(int32_t(slot.value));
      default:
        return nullptr;
    }
  }
  return nullptr;
}

RSTML::RSTML(const RSTML& other)
  : RSTMLContainer(other), RMLParser(), RRichTextDocument(other), images(other.images), singleLine(other.singleLine)
{
}

RSTML::~RSTML() = default;

void RSTML::RegisterAsContentDocument()
{
  RRichTextDocument::SetFactory(&MakeDocument);
  (void)registered;
}

void RSTML::DestroyTagsets()
{
  // The lists by name hold plain pointers into tagsets, as does recording, so all three must be
  // dropped together.
  tagsetsByName.clear();
  tagsets.clear();
  recording = nullptr;
}

void RSTML::Reset()
{
  // Each stack begins with one base entry that Pop never removes; ApplyStyles relies on it. A font
  // or colour of -1 means that no tag has chosen one.
  fonts.assign(1, -1);
  colors.assign(1, -1);
  alphas.assign(1, 255);
  inverse = 0;
  container = this;
  paragraph = nullptr;
  openRows.clear();
  refusedRows = 0;
  alignment = RSTMLParagraph::AlignJustify;
  // The replay counters cover one whole parse, not one tag, so tagsets that use each other cannot
  // multiply the work without bound.
  replayDepth = 0;
  replayedTags = 0;
  replayedAttributes = 0;
  replayStopped = false;
  DestroyTagsets();
}

void RSTML::SetText(const RString& markup)
{
  // Must come before parsing: the handlers expect filled style stacks and a container.
  Reset();
  RMLTokenizer tokenizer(nullptr, markup);
  Parse(tokenizer);
}

void RSTML::ApplyStyles()
{
  // Needs an open paragraph with at least one run; NewParagraph sees to that by adding an empty
  // run at once.
  RSTMLRun& run = *paragraph->runs.back();
  run.font = fonts.back();
  run.color = colors.back();
  run.alpha = alphas.back();
  run.inverse = inverse > 0;
}

void RSTML::NewParagraph(const RSTMLTagAttributes* attributes)
{
  auto* created = new RSTMLParagraph;
  created->flags = uint8_t(alignment | (singleLine ? RSTMLParagraph::SingleLine : 0));
  if (attributes)
  {
    // The attribute overrides the document's setting in both directions: the flag is cleared first
    // and set again only for a value other than 0.
    if (const int32_t i = attributes->IndexOf("singleline"); i >= 0)
      created->flags = uint8_t((created->flags & ~RSTMLParagraph::SingleLine) |
                               (attributes->DecimalAt(i) != 0 ? RSTMLParagraph::SingleLine : 0));
    ReadItemAttributes(*created, *attributes);
  }
  container->Add(created);
  paragraph = created;
  paragraph->runs.push_back(std::make_unique<RSTMLRun>());
  ApplyStyles();
}

void RSTML::NewRun()
{
  if (!paragraph)
    NewParagraph(nullptr);
  // An empty last run is restyled instead of followed by another, so "b" directly followed by "i"
  // before any text leaves a single run.
  if (!paragraph->runs.back()->text.IsEmpty())
    paragraph->runs.push_back(std::make_unique<RSTMLRun>());
  ApplyStyles();
}

void RSTML::AddImageRun(const RSTMLTagAttributes& attributes)
{
  auto image = std::make_unique<RSTMLImage>();
  ReadObjectAttributes(*image, attributes);
  // All attributes are walked in order, so if a tag names several picture sources, the last one
  // wins.
  for (int32_t a = 0; a < attributes.GetCount(); ++a)
  {
    const RString& name = attributes.GetName(a);
    const RString& value = attributes.GetValue(a);
    if (Is(name, "number"))
    {
      image->sourceKind = RSTMLImage::FromTable;
      image->sourceValue = attributes.DecimalAt(a);
    }
    else if (Is(name, "id"))
    {
      uint32_t key = 0;
      // Packs up to four characters into the table key, the first in the lowest byte: "AB" gives
      // 0x4241.
      for (int32_t i = 0; i < std::min(4, value.GetLength()); ++i)
        key |= uint32_t(value.At(i) & 0xFF) << (8 * i);
      image->sourceKind = RSTMLImage::FromTable;
      image->sourceValue = int32_t(key);
    }
    else if (Is(name, "icon"))
    {
      image->sourceKind = RSTMLImage::FromStdIcon;
      image->sourceValue = ParseStdIcon(value);
    }
    else if (Is(name, "bitmap"))
    {
      image->sourceKind = RSTMLImage::FromStdBitmap;
      image->sourceValue = ParseStdBitmap(value);
    }
  }
  NewRun();
  RSTMLRun& run = *paragraph->runs.back();
  run.object = std::move(image);
  // The blank makes the run count as used. Without it the NewRun below would take the run as empty
  // and reuse it, and the text that follows would share a run with the picture.
  run.text = RString(" ");
  NewRun();
}

void RSTML::StartRow(RSTMLTableRow* row)
{
  container->Add(row);
  openRows.push_back(row);
  // Between the start of a row and its first cell nothing can take content, so text and objects
  // there are dropped.
  container = nullptr;
  paragraph = nullptr;
}

void RSTML::EndRow()
{
  // A refused row still has its closing tag. Counting these pairs keeps that tag from closing an
  // accepted row further out.
  if (refusedRows > 0)
  {
    --refusedRows;
    return;
  }
  if (openRows.empty())
    return;
  openRows.pop_back();
  // Content continues in the last cell of the enclosing row, or in the document itself once the
  // outermost row has ended.
  if (openRows.empty())
    container = this;
  else
    container = openRows.back()->cells.empty() ? nullptr : openRows.back()->cells.back().get();
  paragraph = nullptr;
}

bool RSTML::ReplayLimitReached() const
{
  return replayStopped || replayedTags >= MaximumReplayedTags;
}

bool RSTML::Replay(const RString& name, bool closing)
{
  // Past a limit no tag is replayed any more.
  if (replayDepth >= MaximumReplayDepth || ReplayLimitReached())
    return false;
  const auto found = tagsetsByName.find(name);
  if (found == tagsetsByName.end())
    return false;
  // The depth counts tagsets replayed from within tagsets, so one that contains its own name comes
  // to an end.
  ++replayDepth;
  // A tag is replayed only if all its attributes still fit the budget. The first that does not fit
  // stops replaying until the next Reset.
  const auto replay = [&](RecordedTag& tag, bool asClosing) {
    // Each replayed attribute is searched by the tag's handler; its value was read once.
    if (replayedAttributes + int64_t(tag.attributes.GetCount()) > MaximumReplayedAttributes)
    {
      replayStopped = true;
      return;
    }
    replayedAttributes += int64_t(tag.attributes.GetCount());
    ++replayedTags;
    Handle(tag.name, RSTMLTagAttributes(tag.attributes, tag.values.data()), asClosing);
  };
  // No tagset is recorded or added while tags replay, so the lists stay as they are.
  const std::vector<Tagset*>& matching = closing ? found->second.withStartTags : found->second.withTags;
  for (size_t m = 0; m < matching.size() && !ReplayLimitReached(); ++m)
  {
    Tagset& tagset = *matching[m];
    if (!closing)
      for (size_t i = 0; i < tagset.tags.size() && !ReplayLimitReached(); ++i)
        replay(tagset.tags[i], tagset.tags[i].closing);
    else
      for (size_t i = tagset.starts.size(); i-- > 0 && !ReplayLimitReached();)
        replay(tagset.tags[tagset.starts[i]], true);
  }
  --replayDepth;
  return false;
}

void RSTML::EndRecording()
{
  if (!recording)
    return;
  // A tagset can be found by name only from here on, so it cannot be replayed while it is being
  // recorded. One without tags enters neither list.
  NamedTagsets& named = tagsetsByName[recording->name];
  if (!recording->tags.empty())
    named.withTags.push_back(recording);
  if (!recording->starts.empty())
    named.withStartTags.push_back(recording);
  recording = nullptr;
}

bool RSTML::OnElement(const RString& name, RAttributeList& attributes, bool closing)
{
  Handle(name, RSTMLTagAttributes(attributes), closing);
  return false;
}

void RSTML::Handle(const RString& name, const RSTMLTagAttributes& attributes, bool closing)
{
  // Tested ahead of recording, so "tagset" tags never become part of a tagset, and a new one ends
  // the one before it.
  if (Is(name, "tagset"))
  {
    EndRecording();
    if (!closing)
    {
      auto tagset = std::make_unique<Tagset>();
      if (const RString* value = attributes.Find("name"))
        tagset->name = *value;
      recording = tagset.get();
      tagsets.push_back(std::move(tagset));
    }
    return;
  }
  if (recording)
  {
    RecordedTag tag;
    tag.name = name;
    tag.closing = closing;
    // The attributes are copied because the recorded tag outlives the list it came with.
    for (const RAttribute* attribute : attributes.GetList())
      tag.attributes.Add(new RAttribute(*attribute));
    tag.values.resize(size_t(tag.attributes.GetCount()));
    // Takes the index the tag is about to get, so it must run before the push below.
    if (!closing)
      recording->starts.push_back(recording->tags.size());
    recording->tags.push_back(std::move(tag));
    return;
  }
  bool styled = true;
  // Built-in names are tested before tagsets, so a tagset named like a built-in tag is never
  // replayed.
  if (const int32_t font = FontTag(name); font >= 0)
  {
    if (closing)
      Pop(fonts);
    else
      fonts.push_back(font);
  }
  else if (const int32_t color = ColorTag(name); color >= 0)
  {
    if (closing)
      Pop(colors);
    else
      colors.push_back(color);
  }
  else if (Is(name, "ci"))
    inverse += closing ? -1 : 1;
  else if (Is(name, "alpha"))
  {
    if (closing)
      Pop(alphas);
    else
      alphas.push_back(uint8_t(std::clamp(attributes.Decimal("value", 255), 0, 255)));
  }
  else
    styled = false;
  if (styled)
  {
    // The stacks change even where no run can be made, so a style opened between "tr" and "td"
    // applies to the text of the cell.
    if (container)
      NewRun();
    return;
  }

  if (const int32_t align = AlignmentTag(name); align >= 0)
  {
    if (closing)
      paragraph = nullptr;
    else
    {
      // Set even between cells, where no paragraph can start, and used for paragraphs begun later.
      alignment = uint8_t(align);
      if (container)
        NewParagraph(&attributes);
    }
  }
  else if (Is(name, "p"))
  {
    if (closing)
      paragraph = nullptr;
    else if (container)
      NewParagraph(&attributes);
  }
  else if (Is(name, "tr") || Is(name, "li"))
  {
    if (closing)
      EndRow();
    else if (!container || int32_t(openRows.size()) >= MaximumRowDepth)
      ++refusedRows;
    else if (Is(name, "tr"))
      StartRow(NewRow(&attributes));
    else
    {
      const int32_t size = attributes.Decimal("size", 2);
      // A list item is a row of two cells, the bullet picture and the text, which is why EndRow
      // closes it just like a table row.
      auto* row = NewRow(nullptr);
      RSTMLTableCell* bullet = NewCell(nullptr);
      bullet->width = RSTMLSize{RSTMLSize::Percent, 0, 0};
      bullet->autosize = 1;
      bullet->verticalAlignment = VerticalLayoutCenter;
      auto* image = new RSTMLImage;
      image->sourceKind = RSTMLImage::FromStdIcon;
      image->sourceValue = size == 1 ? StdIconBullet1 : size == 2 ? StdIconBullet2 : StdIconBullet3;
      bullet->Add(image);
      row->Add(bullet);
      RSTMLTableCell* text = NewCell(nullptr);
      row->Add(text);
      StartRow(row);
      // Has to follow StartRow, which clears the container; this way the item's text goes straight
      // into the second cell.
      container = text;
    }
  }
  else if (Is(name, "td"))
  {
    if (openRows.empty())
      return;
    if (closing)
    {
      if (!openRows.back()->cells.empty())
      {
        container = nullptr;
        paragraph = nullptr;
      }
    }
    else
    {
      // A cell left open needs no closing tag: the next "td" simply moves the container on.
      RSTMLTableCell* cell = NewCell(&attributes);
      openRows.back()->Add(cell);
      container = cell;
      paragraph = nullptr;
    }
  }
  else if (Is(name, "img"))
  {
    if (!closing && container)
      AddImageRun(attributes);
  }
  else if (Is(name, "hline"))
  {
    if (!closing && container)
    {
      auto* line = new RSTMLLine;
      ReadObjectAttributes(*line, attributes);
      line->thickness = std::min(attributes.Length("size", 1), 10000);
      if (const RString* value = attributes.Find("color"))
        line->color = ParseStdColor(*value);
      line->alpha = uint8_t(std::clamp(attributes.Decimal("alpha", 200), 0, 255));
      line->horizontalMargin = std::min(attributes.Length("hspace", 6), 10000);
      line->verticalMargin = std::min(attributes.Length("vspace", 6), 10000);
      container->Add(line);
      // Text after the line must begin a new paragraph, or it would be appended to the one above
      // the line.
      paragraph = nullptr;
    }
  }
  else if (Is(name, "rectangle"))
  {
    if (!closing && container)
    {
      auto* box = new RSTMLRectangle;
      ReadObjectAttributes(*box, attributes);
      box->color = attributes.Color("color", box->color);
      box->borderColor = attributes.Color("bordercolor", box->borderColor);
      container->Add(box);
    }
  }
  else if (Is(name, "indicator"))
  {
    if (!closing && container)
    {
      auto* bar = new RSTMLIndicator;
      ReadObjectAttributes(*bar, attributes);
      bar->color = attributes.Color("color", bar->color);
      bar->borderColor = attributes.Color("bordercolor", bar->borderColor);
      bar->value = attributes.Real("value", 0.0);
      bar->minimum = attributes.Real("min", 0.0);
      // With neither limit given the range is 0 to 1, so a value of 0.4 stands at two fifths.
      bar->maximum = attributes.Real("max", 1.0);
      bar->middle = attributes.Real("middle", 0.0);
      container->Add(bar);
    }
  }
  else
    Replay(name, closing);
}

bool RSTML::OnText(const RString& text)
{
  if (!container)
    return false;
  if (!paragraph)
    NewParagraph(nullptr);
  if (paragraph->runs.back()->object)
    NewRun();
  RString piece = text;
  // Blanks and control characters at the start of a paragraph are dropped, so line breaks in the
  // markup do not indent it. Once a picture or earlier text stands there, blanks are kept as they
  // separate words.
  if (paragraph->runs.size() == 1 && paragraph->runs[0]->text.IsEmpty())
  {
    int32_t first = 0;
    while (first < piece.GetLength() && piece.At(first) <= 32)
      ++first;
    if (first == piece.GetLength())
      return false;
    piece = piece.Mid(first, piece.GetLength() - first);
  }
  paragraph->runs.back()->text.Append(piece);
  return false;
}
