#include "io/RXmlItem.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/RChar.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RRandom.h"
#include "foundation/RTranslate.h"

namespace
{
int32_t CompareNames(const RString& a, const RString& b)
{
  return RString::CompareNoCase(a, 0, b, 0, RString::WholeText);
}

[[noreturn]] void ThrowMissing(const char* text, const RString& name)
{
  throw RException(RFormatter(Translate(RString(text))).ArgString(name).GetResult());
}

// A new item with copies of the source's name, value and attributes.
RXmlItem* ShallowCopy(const RXmlItem& source)
{
  RXmlItem* copy = new RXmlItem;
  copy->name = source.name;
  copy->value = source.value;
  RAttributeList attributes;
  for (const RAttribute* attribute : source.GetAttributes())
    attributes.Add(new RAttribute(*attribute));
  copy->TakeAttributes(attributes);
  return copy;
}
}

void RInsertAttribute(RAttributeList& list, RAttribute* attribute)
{
  const RAttribute* const* records = list.GetData();
  int32_t i = 0;
  int32_t last = list.GetCount();
  while (i < last)
  {
    const int32_t middle = i + (last - i) / 2;
    if (CompareNames(records[middle]->name, attribute->name) < 0)
      i = middle + 1;
    else
      last = middle;
  }
  try
  {
    list.Insert(i, attribute);
  }
  catch (...)
  {
    delete attribute;
    throw;
  }
}

RXmlItem::~RXmlItem()
{
  m_attached.Release();
  // Descendants are freed without recursion: each is chained through its next link and
  // loses its children to the chain before it is deleted.
  RXmlItem* chain = nullptr;
  auto takeChildren = [&chain](RXmlItem& item) {
    for (RXmlItem* child : item.m_children)
    {
      child->m_next = chain;
      chain = child;
    }
    item.m_children.Clear(true);
  };
  takeChildren(*this);
  while (chain)
  {
    RXmlItem* item = chain;
    chain = item->m_next;
    takeChildren(*item);
    delete item;
  }
}

// ---------------------------------------------------------------- attributes

int32_t RXmlItem::FindAttributeIndex(const RString& attributeName) const
{
  const RAttribute* const* records = m_attributes.GetData();
  int32_t first = 0;
  int32_t last = m_attributes.GetCount() - 1;
  while (first <= last)
  {
    const int32_t middle = first + (last - first) / 2;
    const int32_t c = CompareNames(records[middle]->name, attributeName);
    if (c == 0)
      return middle;
    if (c < 0)
      first = middle + 1;
    else
      last = middle - 1;
  }
  return -1;
}

void RXmlItem::SetAttribute(const RString& attributeName, const RString& attributeValue)
{
  const int32_t index = FindAttributeIndex(attributeName);
  if (index >= 0)
  {
    m_attributes[index]->value = attributeValue;
    return;
  }
  RInsertAttribute(m_attributes, new RAttribute{attributeName, attributeValue});
}

void RXmlItem::SetAttributeInt(const RString& attributeName, int32_t number)
{
  SetAttribute(attributeName, RString::FromInteger(number, 10, 0));
}

void RXmlItem::SetAttributeInt64(const RString& attributeName, int64_t number)
{
  SetAttribute(attributeName, RString::FromInteger(number, 10, 0));
}

void RXmlItem::SetAttributeUInt64(const RString& attributeName, uint64_t number)
{
  SetAttribute(attributeName, RString::FromUnsigned(number, 10, 0));
}

void RXmlItem::SetAttributeDouble(const RString& attributeName, double number)
{
  SetAttribute(attributeName, RString::FromReal(number, 12));
}

void RXmlItem::SetAttributeFloat(const RString& attributeName, float number)
{
  SetAttribute(attributeName, RString::FromReal(static_cast<double>(number), 6));
}

void RXmlItem::RemoveAttribute(const RString& attributeName)
{
  const int32_t index = FindAttributeIndex(attributeName);
  if (index < 0)
    return;
  if (m_cachedAttribute == m_attributes[index])
    m_cachedAttribute = nullptr;
  m_attributes.RemoveAt(index);
}

bool RXmlItem::HasAttribute(const RString& attributeName)
{
  const int32_t index = FindAttributeIndex(attributeName);
  m_cachedAttribute = index >= 0 ? m_attributes[index] : nullptr;
  return m_cachedAttribute != nullptr;
}

RString RXmlItem::GetCachedAttribute() const
{
  if (!m_cachedAttribute)
    throw RException(
      RString("There is no attribute in the cache. Previous call to HasAttribute probably did not succeed."));
  return m_cachedAttribute->value;
}

RString RXmlItem::GetAttribute(const RString& attributeName, const RString& defaultValue) const
{
  const int32_t index = FindAttributeIndex(attributeName);
  return index >= 0 ? m_attributes[index]->value : defaultValue;
}

RString RXmlItem::GetRequiredAttribute(const RString& attributeName) const
{
  const int32_t index = FindAttributeIndex(attributeName);
  if (index < 0)
    ThrowMissing("Could not find required attribute ({0}).", attributeName);
  return m_attributes[index]->value;
}

void RXmlItem::TakeAttributes(RAttributeList& attributes)
{
  attributes.TransferTo(m_attributes);
}

// ---------------------------------------------------------------- children

bool RXmlItem::HasSubItem(const RString& itemName)
{
  m_cachedSubItem = FindSubItem(itemName);
  return m_cachedSubItem != nullptr;
}

RXmlItem* RXmlItem::GetCachedSubItem() const
{
  if (!m_cachedSubItem)
    throw RException(
      RString("There is no subitem in the cache. Previous call to HasSubItem probably did not succeed."));
  return m_cachedSubItem;
}

RXmlItem* RXmlItem::FindSubItem(const RString& itemName) const
{
  for (RXmlItem* child : m_children)
    if (CompareNames(child->name, itemName) == 0)
      return child;
  return nullptr;
}

RXmlItem* RXmlItem::GetRequiredSubItem(const RString& itemName) const
{
  RXmlItem* child = FindSubItem(itemName);
  if (!child)
    ThrowMissing("Could not find required subitem ({0}).", itemName);
  return child;
}

void RXmlItem::AppendChild(RXmlItem* child)
{
  const int32_t count = m_children.GetCount();
  try
  {
    m_children.Add(child);
  }
  catch (...)
  {
    delete child;
    throw;
  }
  child->m_parent = this;
  child->m_depth = m_depth + 1;
  child->m_next = nullptr;
  child->m_previous = count > 0 ? m_children[count - 1] : nullptr;
  if (child->m_previous)
    child->m_previous->m_next = child;
}

RXmlItem* RXmlItem::GetOrAddSubItem(const RString& itemName)
{
  if (RXmlItem* child = FindSubItem(itemName))
    return child;
  RXmlItem* child = new RXmlItem;
  child->name = itemName;
  AppendChild(child);
  return child;
}

RXmlItem* RXmlItem::FindSubItemWithAttribute(const RString& itemName, const RString& attributeName,
                                             const RString& attributeValue)
{
  for (RXmlItem* child : m_children)
    if (CompareNames(child->name, itemName) == 0 && child->HasAttribute(attributeName) &&
        CompareNames(child->m_cachedAttribute->value, attributeValue) == 0)
      return child;
  return nullptr;
}

void RXmlItem::RemoveChildAt(int32_t index)
{
  RXmlItem* child = m_children[index];
  if (child->m_previous)
    child->m_previous->m_next = child->m_next;
  if (child->m_next)
    child->m_next->m_previous = child->m_previous;
  if (m_cachedSubItem == child)
    m_cachedSubItem = nullptr;
  m_children.RemoveAt(index);
}

void RXmlItem::DeleteSubItems()
{
  m_cachedSubItem = nullptr;
  m_children.Clear();
}

void RXmlItem::DeleteSubItemsNamed(const RString& itemName)
{
  DeleteSubItemsIf([&itemName](RXmlItem& child) { return CompareNames(child.name, itemName) == 0; });
}

int32_t RXmlItem::DeleteSubItemsIf(const std::function<bool(RXmlItem&)>& remove)
{
  RXmlItem** children = m_children.GetData();
  const int32_t count = m_children.GetCount();
  int32_t kept = 0;
  int32_t judged = 0;
  // Closes the gaps behind the judged children and mends the sibling links, also when
  // remove throws.
  auto close = [&] {
    for (int32_t i = judged; i < count; ++i)
      children[kept++] = children[i];
    m_children.SetCount(kept, true);
    children = m_children.GetData();
    for (int32_t i = 0; i < kept; ++i)
    {
      children[i]->m_previous = i > 0 ? children[i - 1] : nullptr;
      children[i]->m_next = i + 1 < kept ? children[i + 1] : nullptr;
    }
  };
  try
  {
    for (; judged < count; ++judged)
    {
      RXmlItem* child = children[judged];
      if (!remove(*child))
      {
        children[kept++] = child;
        continue;
      }
      if (m_cachedSubItem == child)
        m_cachedSubItem = nullptr;
      delete child;
    }
  }
  catch (...)
  {
    close();
    throw;
  }
  const int32_t removed = count - kept;
  close();
  return removed;
}

void RXmlItem::Delete()
{
  if (!m_parent)
  {
    delete this;
    return;
  }
  RXmlItem* parent = m_parent;
  int32_t index = -1;
  for (int32_t i = 0; i < parent->m_children.GetCount(); ++i)
    if (parent->m_children[i] == this)
    {
      index = i;
      break;
    }
  // A foreign item throws "Index out of range." and stays as it is.
  parent->RemoveChildAt(index);
}

void RXmlItem::ClearContent()
{
  m_cachedAttribute = nullptr;
  m_cachedSubItem = nullptr;
  m_attributes.Clear();
  m_children.Clear();
  value.Clear();
}

// ---------------------------------------------------------------- copying

void RXmlItem::LinkChildren()
{
  const int32_t count = m_children.GetCount();
  for (int32_t j = 1; j < count; ++j)
  {
    m_children[j]->m_previous = m_children[j - 1];
    m_children[j - 1]->m_next = m_children[j];
  }
}

void RXmlItem::CopySubItems(const RXmlItem& source, RXmlItem* parent, int32_t depth)
{
  m_parent = parent;
  m_depth = depth;
  if (&source == this)
    return;
  try
  {
    for (const RXmlItem* sourceChild : source.m_children)
    {
      RXmlItem* child = ShallowCopy(*sourceChild);
      try
      {
        m_children.Add(child);
      }
      catch (...)
      {
        delete child;
        throw;
      }
      child->CopySubItems(*sourceChild, this, depth + 1);
    }
  }
  catch (...)
  {
    LinkChildren();
    throw;
  }
  LinkChildren();
}

RXmlItem& RXmlItem::operator=(const RXmlItem& source)
{
  if (&source == this)
    return *this;
  for (const RXmlItem* above = source.m_parent; above; above = above->m_parent)
    if (above == this)
    {
      // The source lives below this item and would go with its content.
      RXmlItem copy;
      copy = source;
      return *this = copy;
    }
  ClearContent();
  name = source.name;
  value = source.value;
  for (const RAttribute* attribute : source.m_attributes)
    m_attributes.Add(new RAttribute(*attribute));
  CopySubItems(source, m_parent, m_depth);
  return *this;
}

namespace
{
// A hash of the name as RString::CompareNoCase sees it: accents and A-Z case folded, up to
// the first null character; names that compare equal hash equal.
uint64_t NameHash(const RString& name)
{
  uint64_t hash = 14695981039346656037u;
  for (int32_t i = 0; i < name.GetLength(); ++i)
  {
    char16_t c = name.At(i);
    if (c == 0)
      break;
    if (c >= 192)
      c = RChar::WithoutAccent(c);
    hash = (hash ^ RChar::ToLowerAscii(c)) * 1099511628211u;
  }
  return hash;
}

// The children of an item by name (RString::CompareNoCase), each name's in document order,
// handing out each child once: the first one of a name not yet taken.
class RChildrenByName
{
public:
  explicit RChildrenByName(const RList<RXmlItem, 2>& children)
    : children(children), hashes(size_t(children.GetCount())), order(hashes.size()), next(hashes.size()),
      taken(hashes.size(), 0)
  {
    for (size_t i = 0; i < order.size(); ++i)
    {
      hashes[i] = NameHash(children[int32_t(i)]->name);
      order[i] = next[i] = int32_t(i);
    }
    std::sort(order.begin(), order.end(), [this](int32_t a, int32_t b) {
      if (hashes[size_t(a)] != hashes[size_t(b)])
        return hashes[size_t(a)] < hashes[size_t(b)];
      const int32_t c = CompareNames(this->children[a]->name, this->children[b]->name);
      return c != 0 ? c < 0 : a < b;
    });
  }

  RXmlItem* Take(const RString& name)
  {
    const uint64_t hash = NameHash(name);
    const auto first = std::lower_bound(order.begin(), order.end(), name, [this, hash](int32_t index, const RString& key) {
      const uint64_t h = hashes[size_t(index)];
      return h != hash ? h < hash : CompareNames(children[index]->name, key) < 0;
    });
    const size_t group = size_t(first - order.begin());
    if (group == order.size())
      return nullptr;
    const size_t at = size_t(next[group]);
    if (at >= order.size() || hashes[size_t(order[at])] != hash || CompareNames(children[order[at]]->name, name) != 0)
      return nullptr;
    next[group] = int32_t(at + 1);
    taken[size_t(order[at])] = 1;
    return children[order[at]];
  }

  bool IsTaken(int32_t index) const { return taken[size_t(index)] != 0; }

private:
  const RList<RXmlItem, 2>& children;
  std::vector<uint64_t> hashes;  // by child index
  std::vector<int32_t> order;    // child indices by hash, name and position
  std::vector<int32_t> next;     // at each name's first place: the place of its next child to hand out
  std::vector<uint8_t> taken;    // by child index
};
}  // namespace

namespace
{
// Where a binary search over a list of the size stops whose names in [first, end) equal the
// name sought, those before compare below and those after above: as FindAttributeIndex does.
int32_t SearchStop(int32_t size, int32_t first, int32_t end)
{
  int32_t low = 0;
  int32_t high = size - 1;
  while (low <= high)
  {
    const int32_t middle = low + (high - low) / 2;
    if (middle < first)
      low = middle + 1;
    else if (middle >= end)
      high = middle - 1;
    else
      return middle;
  }
  return -1;
}
}  // namespace

void RXmlItem::MixAttributesFrom(const RXmlItem& other)
{
  // As SetAttribute for each attribute drawn, in order, with the new names placed together in
  // one merge at the end. The other's names come in ascending order, so every new name met so
  // far stands before a known name sought: the search over the list as it would be then is
  // followed over the list as it is, and reaches the same record of a repeated name.
  const RAttribute* const* records = m_attributes.GetData();
  const int32_t count = m_attributes.GetCount();
  const auto below = [](const RAttribute* a, const RAttribute* b) { return CompareNames(a->name, b->name) < 0; };
  std::vector<RAttribute*> added;
  try
  {
    for (const RAttribute* attribute : other.m_attributes)
    {
      if ((RRandom::Next() & 1) == 0)
        continue;
      const RAttribute* const* first = std::lower_bound(records, records + count, attribute, below);
      const RAttribute* const* end = std::upper_bound(first, records + count, attribute, below);
      if (first != end)
      {
        const int32_t inserted = int32_t(added.size());
        const int32_t begin = int32_t(first - records);
        const int32_t stop = SearchStop(count + inserted, begin + inserted, int32_t(end - records) + inserted);
        m_attributes[stop - inserted]->value = attribute->value;
      }
      else if (!added.empty() && CompareNames(added.back()->name, attribute->name) == 0)
        added.back()->value = attribute->value;  // a new name set again keeps its first spelling
      else
        added.push_back(new RAttribute(*attribute));
    }
  }
  catch (...)
  {
    for (RAttribute* attribute : added)
      delete attribute;
    throw;
  }
  if (added.empty())
    return;
  // Out of order only when the other's list was: then a name set again takes the last value.
  std::stable_sort(added.begin(), added.end(), below);
  size_t kept = 0;
  for (size_t i = 0; i < added.size(); ++i)
  {
    if (kept > 0 && CompareNames(added[kept - 1]->name, added[i]->name) == 0)
    {
      added[kept - 1]->value = added[i]->value;
      delete added[i];
      continue;
    }
    added[kept++] = added[i];
  }
  added.resize(kept);
  // The new records join the list first (which then owns them), and take their places after.
  size_t joined = 0;
  try
  {
    for (; joined < added.size(); ++joined)
      m_attributes.Add(added[joined]);
  }
  catch (...)
  {
    for (size_t i = joined; i < added.size(); ++i)  // the one that failed was not taken
      delete added[i];
    throw;
  }
  std::vector<RAttribute*> merged;
  merged.reserve(size_t(m_attributes.GetCount()));
  RAttribute** list = m_attributes.GetData();
  int32_t i = 0;
  for (RAttribute* attribute : added)
  {
    while (i < count && below(list[i], attribute))
      merged.push_back(list[i++]);
    merged.push_back(attribute);
  }
  while (i < count)
    merged.push_back(list[i++]);
  std::copy(merged.begin(), merged.end(), list);
}

uint32_t RXmlItem::RandomMix(RXmlItem& other, bool recurse)
{
  // Mixing from an item of the same tree line would change what is being read: take a copy.
  bool related = &other == this;
  for (const RXmlItem* above = m_parent; above && !related; above = above->m_parent)
    related = above == &other;
  for (const RXmlItem* above = other.m_parent; above && !related; above = above->m_parent)
    related = above == this;
  if (related)
  {
    RXmlItem scratch;
    scratch = other;
    return RandomMix(scratch, recurse);
  }

  // Depth first without recursion; each pair of items is mixed as one pass: the value, the
  // children with a namesake in turn (a mixed child's own pass comes before its next
  // sibling's), then the other's children left over and its attributes.
  struct Pass
  {
    RXmlItem* mine;
    RXmlItem* other;
    std::unique_ptr<RChildrenByName> namesakes;
    int32_t next = 0;
  };
  std::vector<Pass> passes;
  const auto begin = [&passes](RXmlItem& mine, RXmlItem& theirs) {
    if ((RRandom::Next() & 1) != 0)
      mine.value = theirs.value;
    passes.push_back(Pass{&mine, &theirs, std::make_unique<RChildrenByName>(theirs.m_children)});
  };
  begin(*this, other);
  while (!passes.empty())
  {
    Pass& pass = passes.back();
    if (pass.next < pass.mine->m_children.GetCount())
    {
      RXmlItem* child = pass.mine->m_children[pass.next++];
      RXmlItem* match = pass.namesakes->Take(child->name);
      if (!match)
        continue;
      const int32_t k = RRandom::Next() & 7;
      if (k == 1)
        *child = *match;
      else if (k >= 2 && recurse)
        begin(*child, *match);  // pass is not used again before it is back on top
      continue;
    }
    RXmlItem& mine = *pass.mine;
    RXmlItem& theirs = *pass.other;
    const RChildrenByName& namesakes = *pass.namesakes;
    for (int32_t i = 0; i < theirs.m_children.GetCount(); ++i)
      if (!namesakes.IsTaken(i) && (RRandom::Next() & 1) != 0)
        mine.AppendChild(ShallowCopy(*theirs.m_children[i]));
    mine.MixAttributesFrom(theirs);
    // The children that found a partner leave the other item; DeleteSubItemsIf judges in order.
    int32_t judged = 0;
    theirs.DeleteSubItemsIf([&namesakes, &judged](RXmlItem&) { return namesakes.IsTaken(judged++); });
    passes.pop_back();
  }
  return RRandom::GetState();
}
