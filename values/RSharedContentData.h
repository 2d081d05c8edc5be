#pragma once

#include <cstdint>

#include "foundation/RString.h"

// Handle to reference-counted display content (a text and its text style) that values
// hand to controls. Copies share one block; a change first makes the block private.
// [one thread per handle; blocks may be shared across threads]
class RSharedContentData
{
public:
  RSharedContentData();  // empty text, text style 0
  RSharedContentData(const RString& text, int32_t textStyle);
  RSharedContentData(const RSharedContentData& other);
  RSharedContentData& operator=(const RSharedContentData& other);
  ~RSharedContentData();

  const RString& GetText() const;
  int32_t GetTextStyle() const;
  bool HasText() const;
  // Sets the text with the text flag (any text callback is cleared).
  void SetText(const RString& text);
  void SetTextStyle(int32_t textStyle);
  int32_t GetReferenceCount() const;

private:
  struct Block;
  void MakePrivate();
  Block* block;
};
