#include "values/RSharedContentData.h"

#include <atomic>

struct RSharedContentData::Block
{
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

RSharedContentData::RSharedContentData(const RSharedContentData& other) : block(other.block)
{
  block->references.fetch_add(1, std::memory_order_relaxed);
}

RSharedContentData& RSharedContentData::operator=(const RSharedContentData& other)
{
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
  if (released->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete released;
}

const RContentData& RSharedContentData::Get() const
{
  return block->content;
}

RContentData& RSharedContentData::Edit()
{
  if (block->references.load(std::memory_order_acquire) != 1)
  {
    Block* copy = new Block;
    copy->content = block->content;
    Release(block);
    block = copy;
  }
  return block->content;
}

RString RSharedContentData::GetText() const
{
  return block->content.GetText();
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
  return block->references.load(std::memory_order_relaxed);
}
