#pragma once

#include <cstdint>
#include <functional>

#include "foundation/RList.h"
#include "foundation/ROwnedPointer.h"
#include "foundation/RString.h"

class RStream;
class RMemoryStream;
class RTextWriter;
class RXmlEntityLookup;

// One name/value record of an element.
struct RAttribute
{
  RString name;
  RString value;
};

using RAttributeList = RList<RAttribute, 2>;

// An element of a tree: a document is its root item. Children and attributes are owned;
// attributes stay in ascending name order, names compare with RString::CompareNoCase.
// No lock: one thread uses a tree at a time (even lookups write the caches).
class RXmlItem
{
public:
  // What a compressed document or binary value may inflate to unless its reader says less:
  // the preset exchange's bound for a whole folder of presets.
  static constexpr int64_t DefaultInflateLimit = 32 << 20;
  // What one load may build unless its reader says less, counted as the memory the tree
  // takes (the costs below): a document of the product's own kind needs well under 1 MB of it. The
  // document's text is held to half of it too, so that no line read grows past it either.
  static constexpr int64_t DefaultTreeLimit = 16 << 20;
  // The memory an element, an attribute and a character of text take in a tree.
  static constexpr int64_t ElementCost = 192;
  static constexpr int64_t AttributeCost = 64;
  static constexpr int64_t CharacterCost = 2;

  RXmlItem() = default;
  RXmlItem(const RXmlItem&) = delete;
  ~RXmlItem();

  RString name;
  RString value;

  RString GetName() const { return name; }
  RString GetText() const { return value; }

  RXmlItem* GetParent() const { return m_parent; }
  RXmlItem* GetNext() const { return m_next; }
  RXmlItem* GetPrevious() const { return m_previous; }
  int32_t GetDepth() const { return m_depth; }
  int32_t GetSubItemCount() const { return m_children.GetCount(); }
  RXmlItem* GetSubItem(int32_t index) const { return m_children[index]; }
  const RList<RXmlItem, 2>& GetSubItems() const { return m_children; }
  int32_t GetAttributeCount() const { return m_attributes.GetCount(); }
  const RAttribute& GetAttributeAt(int32_t index) const { return *m_attributes[index]; }
  const RAttributeList& GetAttributes() const { return m_attributes; }
  ROwnedPointer& GetAttachedObject() { return m_attached; }

  // Attributes
  void SetAttribute(const RString& attributeName, const RString& attributeValue);
  void SetAttributeInt(const RString& attributeName, int32_t number);
  void SetAttributeInt64(const RString& attributeName, int64_t number);
  void SetAttributeUInt64(const RString& attributeName, uint64_t number);
  void SetAttributeDouble(const RString& attributeName, double number);
  void SetAttributeFloat(const RString& attributeName, float number);
  void RemoveAttribute(const RString& attributeName);
  bool HasAttribute(const RString& attributeName);
  RString GetCachedAttribute() const;
  RString GetAttribute(const RString& attributeName, const RString& defaultValue) const;
  RString GetRequiredAttribute(const RString& attributeName) const;

  // Children
  bool HasSubItem(const RString& itemName);
  RXmlItem* GetCachedSubItem() const;
  RXmlItem* FindSubItem(const RString& itemName) const;
  RXmlItem* GetRequiredSubItem(const RString& itemName) const;
  RXmlItem* GetOrAddSubItem(const RString& itemName);
  RXmlItem* FindSubItemWithAttribute(const RString& itemName, const RString& attributeName,
                                     const RString& attributeValue);
  void DeleteSubItems();
  void DeleteSubItemsNamed(const RString& itemName);
  // Deletes in one pass the children for which remove answers true, in order, the others
  // staying in theirs; answers how many went. remove may change the child it is given, never
  // this item's list of children. When it throws, the children it judged so far are gone.
  int32_t DeleteSubItemsIf(const std::function<bool(RXmlItem&)>& remove);
  // Unlinks the item from its parent and deletes it; the item must not be used afterwards.
  void Delete();

  // Copying
  void CopySubItems(const RXmlItem& source, RXmlItem* parent, int32_t depth);
  RXmlItem& operator=(const RXmlItem& source);
  // Returns the random state after the last draw.
  uint32_t RandomMix(RXmlItem& other, bool recurse);

  // Documents. A document whose tree would take more than maxTreeBytes, or whose text is
  // longer than half of it, is refused with "Invalid file contents. The document is too
  // large." as soon as it passes the bound.
  bool LoadFromStream(RStream& stream, int64_t maxTreeBytes = DefaultTreeLimit);
  void LoadFromFile(const RString& path, int64_t maxTreeBytes = DefaultTreeLimit);
  // Zlib data may inflate to at most maxInflatedBytes; more fails the compressed attempt, as
  // a document beyond the tree bound does. Zlib data is read to its end and checked, so zlib
  // data cut short fails whatever the length of its text.
  void LoadFromZlibOrPlainStream(RStream& stream, int64_t maxInflatedBytes = DefaultInflateLimit,
                                 int64_t maxTreeBytes = DefaultTreeLimit);
  void SaveToStream(RStream& stream, bool compact, const RString& encoding) const;
  // Writes a file beside the path and renames it over the old one; on a stopped background
  // work nothing is replaced.
  void SaveToFile(const RString& path, bool compact, const RString& encoding) const;
  void SaveCompressed(RStream& stream, const RString& encoding) const;
  void WriteIndented(RTextWriter& writer, const RXmlEntityLookup& lookup, int32_t level) const;
  void WriteCompact(RTextWriter& writer, const RXmlEntityLookup& lookup, int32_t level) const;

  // Binary content as hexadecimal text, optionally of zlib data
  void SetBinaryValue(RStream& source, bool compressed);
  void SetBinaryValueFromBuffer(const void* bytes, int32_t length, bool compressed);
  void GetBinaryValue(RMemoryStream& target, bool compressed,
                      int64_t maxInflatedBytes = DefaultInflateLimit) const;
  void GetBinaryValueIntoBuffer(void* bytes, int32_t length, bool compressed) const;
  void SetBinaryValueFromItem(const RXmlItem& other, bool compressed);
  void GetBinaryValueAsItem(RXmlItem& other, bool compressed) const;

  // Content removal shared by the loaders: attributes, children and value.
  void ClearContent();
  // Appends a child made here, setting its links and depth.
  void AppendChild(RXmlItem* child);
  // Moves the records of a parsed tag into this item's list.
  void TakeAttributes(RAttributeList& attributes);

private:
  int32_t FindAttributeIndex(const RString& attributeName) const;
  // On heads for each attribute of the other item in order, SetAttribute with it.
  void MixAttributesFrom(const RXmlItem& other);
  void RemoveChildAt(int32_t index);
  void LinkChildren();

  RXmlItem* m_parent = nullptr;
  RXmlItem* m_next = nullptr;
  RXmlItem* m_previous = nullptr;
  int32_t m_depth = 0;
  RList<RXmlItem, 2> m_children;
  RAttributeList m_attributes;
  RAttribute* m_cachedAttribute = nullptr;
  RXmlItem* m_cachedSubItem = nullptr;
  ROwnedPointer m_attached;
};

// Inserts a record before the first stored name that compares equal or above.
void RInsertAttribute(RAttributeList& list, RAttribute* attribute);
