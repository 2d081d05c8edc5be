#pragma once

#include <cstdint>

#include "foundation/RList.h"
#include "foundation/RString.h"

class RXmlItem;

// Steps through the children of one item that have a name (or a name prefix).
// Lives on the caller's stack; owns no item.
class RXmlItemIterator
{
public:
  RXmlItemIterator() = default;
  RXmlItemIterator(RXmlItem* item, const RString& name) { Init(item, name); }

  void Init(RXmlItem* item, const RString& name);
  RXmlItem* Next();
  RXmlItem* NextWithPrefix();
  // Throws "XML item iterator has not been initialized." when there is none.
  RXmlItem* GetCurrent() const;

  RXmlItem* item = nullptr;
  RXmlItem* current = nullptr;
  RString name;
  int32_t position = -1;
  bool stay = false;  // the next Next examines the current position again
};

// Walks every item below a root depth-first in document order; the root itself is not
// returned. A user that deletes the current item sets removed just before.
class RXmlItemTreeIterator
{
public:
  RXmlItemTreeIterator() = default;
  explicit RXmlItemTreeIterator(RXmlItem* root) { Init(root); }

  void Init(RXmlItem* root);
  RXmlItem* Next();
  RXmlItem* GetCurrent() const;

  bool removed = false;

private:
  struct Entry
  {
    RXmlItem* item;
    int32_t position;
  };
  RList<Entry> m_stack;
  RXmlItem* m_current = nullptr;
  bool m_entered = false;  // the current item was pushed by the last step
};
