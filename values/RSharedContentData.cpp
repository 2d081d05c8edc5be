#include "values/RSharedContentData.h"

#include <atomic>

struct RSharedContentData::Block
{
  std::atomic<int32_t> references{1};
  RString text;
  int32_t textStyle = 0;
  bool hasText = false;
};

RSharedContentData::RSharedContentData() : block(new Block)
{
}

RSharedContentData::RSharedContentData(const RString& text, int32_t textStyle) : block(new Block)
{
  block->text = text;
  block->textStyle = textStyle;
  block->hasText = true;
}

RSharedContentData::RSharedContentData(const RSharedContentData& other) : block(other.block)
{
  block->references.fetch_add(1);
}

RSharedContentData& RSharedContentData::operator=(const RSharedContentData& other)
{
  if (block != other.block)
  {
    other.block->references.fetch_add(1);
    if (block->references.fetch_sub(1) == 1)
      delete block;
    block = other.block;
  }
  return *this;
}

RSharedContentData::~RSharedContentData()
{
  if (block->references.fetch_sub(1) == 1)
    delete block;
}

const RString& RSharedContentData::GetText() const
{
  return block->text;
}

int32_t RSharedContentData::GetTextStyle() const
{
  return block->textStyle;
}

bool RSharedContentData::HasText() const
{
  return block->hasText;
}

void RSharedContentData::MakePrivate()
{
  if (block->references.load() == 1)
    return;
  Block* copy = new Block;
  copy->text = block->text;
  copy->textStyle = block->textStyle;
  copy->hasText = block->hasText;
  if (block->references.fetch_sub(1) == 1)
    delete block;
  block = copy;
}

void RSharedContentData::SetText(const RString& text)
{
  MakePrivate();
  block->text = text;
  block->hasText = true;
}

void RSharedContentData::SetTextStyle(int32_t textStyle)
{
  MakePrivate();
  block->textStyle = textStyle;
}

int32_t RSharedContentData::GetReferenceCount() const
{
  return block->references.load();
}
