#include "io/RXmlItemIterator.h"

#include "foundation/RException.h"
#include "io/RXmlItem.h"

namespace
{
[[noreturn]] void ThrowNotInitialized()
{
  throw RException(RString("XML item iterator has not been initialized."));
}
}

void RXmlItemIterator::Init(RXmlItem* walked, const RString& childName)
{
  item = walked;
  name = childName;
  position = -1;
  current = nullptr;
  stay = false;
}

RXmlItem* RXmlItemIterator::Next()
{
  if (!stay)
    ++position;
  stay = false;
  const int32_t count = item ? item->GetSubItemCount() : 0;
  if (position < 0)
    position = 0;
  for (; position < count; ++position)
  {
    RXmlItem* child = item->GetSubItem(position);
    if (RString::CompareNoCase(child->name, name) == 0)
      return current = child;
  }
  position = count;
  return current = nullptr;
}

RXmlItem* RXmlItemIterator::NextWithPrefix()
{
  ++position;
  const int32_t count = item ? item->GetSubItemCount() : 0;
  const int32_t n = name.GetLength();
  if (position < 0)
    position = 0;
  for (; position < count; ++position)
  {
    RXmlItem* child = item->GetSubItem(position);
    if (child->name.GetLength() >= n && RString::CompareNoCase(child->name, 0, name, 0, n) == 0)
      return current = child;
  }
  position = count;
  return current = nullptr;
}

RXmlItem* RXmlItemIterator::GetCurrent() const
{
  if (!current)
    ThrowNotInitialized();
  return current;
}

void RXmlItemTreeIterator::Init(RXmlItem* root)
{
  m_stack.Clear();
  m_current = root;
  removed = false;
  m_entered = false;
  if (root)
    m_stack.Add(Entry{root, -1});
}

RXmlItem* RXmlItemTreeIterator::Next()
{
  if (removed)
  {
    // A removed item that was entered has its own entry on top; one that was not
    // (or the root) leaves its parent's entry there.
    if (m_entered || (m_stack.GetCount() == 1 && m_current == m_stack[0].item))
      m_stack.SetCount(m_stack.GetCount() - 1);
  }
  while (!m_stack.IsEmpty())
  {
    Entry& top = m_stack[m_stack.GetCount() - 1];
    if (removed)
      removed = false;
    else
      ++top.position;
    if (top.position < top.item->GetSubItemCount())
    {
      RXmlItem* child = top.item->GetSubItem(top.position);
      m_current = child;
      m_entered = child->GetAttributeCount() > 0 || child->GetSubItemCount() > 0;
      if (m_entered)
        m_stack.Add(Entry{child, -1});
      return child;
    }
    m_stack.SetCount(m_stack.GetCount() - 1);
  }
  removed = false;
  m_entered = false;
  return m_current = nullptr;
}

RXmlItem* RXmlItemTreeIterator::GetCurrent() const
{
  if (!m_current)
    ThrowNotInitialized();
  return m_current;
}
