#pragma once

#include <cstdint>

#include "foundation/RString.h"
#include "values/RContentData.h"

class RXmlItem;

// Reference-counted handle to display content. Copies share one block; a change through a
// handle first makes its block private (copy-on-write).
// [one thread per handle; blocks may be shared across threads: the count is atomic]
class RSharedContentData
{
public:
  RSharedContentData();  // no content (flags 0)
  // The text (with the text flag) and its text flags.
  RSharedContentData(const RString& text, int32_t textFlags);
  RSharedContentData(const RSharedContentData& other);
  RSharedContentData& operator=(const RSharedContentData& other);
  ~RSharedContentData();

  const RContentData& Get() const;
  const RContentData* operator->() const { return &Get(); }
  // The content made private to this handle, to change it.
  RContentData& Edit();

  // The callback's text when one is set, else the stored text.
  RString GetText() const;
  int32_t GetTextFlags() const;
  bool HasText() const;
  // Sets the text with the text flag (any text callback is cleared).
  void SetText(const RString& text);
  void SetTextFlags(int32_t textFlags);
  // The content keys of a control element; copy-on-write first.
  void LoadFromXml(RXmlItem& item);
  int32_t GetReferenceCount() const;
  bool SharesBlockWith(const RSharedContentData& other) const { return block == other.block; }

private:
  struct Block;
  static void Release(Block* block);
  Block* block;
};
