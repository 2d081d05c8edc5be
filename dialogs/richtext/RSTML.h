#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "dialogs/richtext/RSTMLItem.h"
#include "dialogs/richtext/RSTMLParagraph.h"
#include "dialogs/richtext/RSTMLTable.h"
#include "io/RMLParser.h"
#include "values/RRichTextDocument.h"

class RBaseBitmap;
class RSTMLTagAttributes;

// What reading one attribute value as a number gave, kept with a recorded tag so that a value
// is read once however often its tag replays.
struct RSTMLReadValue
{
  enum : uint8_t
  {
    DecimalRead = 1,
    HexadecimalRead = 2,
    RealRead = 4,
    PercentRead = 8
  };
  uint8_t read = 0;  // which of the readings below are filled
  bool percent = false;
  int32_t decimal = 0;
  int32_t hexadecimalDigits = 0;
  uint64_t hexadecimal = 0;
  double real = 0.0;
};

// Pictures that "img" tags find by key: 64 slots, hashed with linear probing.
class RSTMLImageTable
{
public:
  static constexpr int32_t SlotCount = 64;
  enum Kind : int32_t
  {
    Bitmap = 0,     // an RBitmap, not owned
    StdIcon = 1,    // a standard icon index
    StdBitmap = 2   // a standard bitmap index
  };

  // Stores the entry in the first free slot from the key's; a full table throws RException.
  void Add(int32_t key, int32_t kind, uintptr_t value);
  // The picture of the key, or null.
  RBaseBitmap* Find(int32_t key, RDrawer& drawer) const;

private:
  struct Slot
  {
    int32_t key = -1;
    int32_t kind = 0;
    uintptr_t value = 0;
  };
  static int32_t SlotOf(int32_t key);
  Slot slots[SlotCount];
};

// A parsed rich-text (STML) document: paragraphs, table rows and objects stacked vertically,
// measured for a width or height and painted through a drawer. [GUI thread]
class RSTML : public RSTMLContainer, public RMLParser<RAttribute, RAttributeList>, public RRichTextDocument
{
public:
  // How deeply tagsets may replay one another, and how many tags and recorded attributes one
  // text may replay in all.
  static constexpr int32_t MaximumReplayDepth = 16;
  static constexpr int32_t MaximumReplayedTags = 65536;
  static constexpr int64_t MaximumReplayedAttributes = 65536;
  // How deeply rows may nest; deeper "tr" and "li" tags are refused.
  static constexpr int32_t MaximumRowDepth = 32;

  RSTML() = default;
  // The items, the image table and the single-line flag; no parse state.
  RSTML(const RSTML& other);
  RSTML& operator=(const RSTML&) = delete;
  ~RSTML() override;

  RSTMLItem* Clone() const override { return new RSTML(*this); }

  // Parses the markup and appends its items; markup errors throw RException and keep what was
  // parsed before.
  void SetText(const RString& markup) override;
  void Reset();
  bool OnElement(const RString& name, RAttributeList& attributes, bool closing) override;
  bool OnText(const RString& text) override;
  void DestroyTagsets();

  RSTMLImageTable& GetImages() { return images; }
  bool IsSingleLine() const { return singleLine; }

  using RSTMLContainer::Draw;

  // The content's view of the document.
  RRichTextDocument* CloneDocument() const override { return new RSTML(*this); }
  void SetSingleLine(bool value) override { singleLine = value; }
  int32_t MeasureUnwrappedHeight(RDrawer& drawer, int32_t font) override
  {
    return RSTMLContainer::MeasureUnwrappedHeight(drawer, font);
  }
  int32_t GetWidthForHeight(RDrawer& drawer, int32_t height, int32_t font) override
  {
    return RSTMLContainer::GetWidthForHeight(drawer, height, font);
  }
  int32_t GetHeightForWidth(RDrawer& drawer, int32_t width, int32_t* usedWidth, int32_t font) override
  {
    return RSTMLContainer::GetHeightForWidth(drawer, width, usedWidth, font);
  }
  int32_t MeasureMinimumWidth(RDrawer& drawer, int32_t font) override
  {
    return RSTMLContainer::MeasureMinimumWidth(drawer, font);
  }
  void Draw(RDrawer& drawer, const RRectangle& r, bool inverted, int32_t font, RColor color) override
  {
    RSTMLContainer::Draw(drawer, r.x1, r.y1, r.x2, r.y2, inverted, font, color);
  }
  bool CanWrap() override { return RSTMLContainer::CanWrap(); }

  // Makes content rich text documents of this class.
  static void RegisterAsContentDocument();

protected:
  const RSTMLImageTable* GetImageTable() const override { return &images; }

private:
  struct RecordedTag
  {
    RString name;
    RAttributeList attributes;
    std::vector<RSTMLReadValue> values;  // one per attribute, filled as the replays read them
    bool closing = false;
  };
  struct Tagset
  {
    RString name;
    std::vector<RecordedTag> tags;
    std::vector<size_t> starts;  // indexes of the recorded start tags
  };
  // The complete tagsets of one name that replay something, in the order of their definitions.
  struct NamedTagsets
  {
    std::vector<Tagset*> withTags;
    std::vector<Tagset*> withStartTags;
  };

  // One tag, read from the markup or replayed.
  void Handle(const RString& name, const RSTMLTagAttributes& attributes, bool closing);
  void NewParagraph(const RSTMLTagAttributes* attributes);
  void NewRun();
  void ApplyStyles();
  void AddImageRun(const RSTMLTagAttributes& attributes);
  void StartRow(RSTMLTableRow* row);
  void EndRow();
  bool Replay(const RString& name, bool closing);
  bool ReplayLimitReached() const;
  // Ends the recording of a tagset, which from now on replays under its name.
  void EndRecording();

  RSTMLImageTable images;
  std::vector<int32_t> fonts{-1};
  std::vector<int32_t> colors{-1};
  std::vector<uint8_t> alphas{255};
  int32_t inverse = 0;
  RSTMLContainer* container = nullptr;
  RSTMLParagraph* paragraph = nullptr;
  std::vector<RSTMLTableRow*> openRows;
  int32_t refusedRows = 0;  // "tr" and "li" start tags refused: their end tags pop nothing
  uint8_t alignment = 0;
  bool singleLine = false;
  struct NameOrder
  {
    bool operator()(const RString& a, const RString& b) const { return RString::CompareNoCase(a, b) < 0; }
  };
  std::vector<std::unique_ptr<Tagset>> tagsets;
  std::map<RString, NamedTagsets, NameOrder> tagsetsByName;
  Tagset* recording = nullptr;
  int32_t replayDepth = 0;
  int32_t replayedTags = 0;
  int64_t replayedAttributes = 0;
  bool replayStopped = false;  // a tag's attributes would have gone past the limit
};
