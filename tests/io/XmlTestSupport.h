#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/RException.h"
#include "io/REncoding.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
#include "support/RStringPrint.h"

inline RString FromUtf8(const std::string& text)
{
  RSharedBuffer bytes;
  if (!text.empty())
  {
    bytes->Allocate(static_cast<int32_t>(text.size()));
    std::memcpy(bytes.GetData(), text.data(), text.size());
  }
  return REncoding::GetUTF8Codec()->Decode(bytes);
}

inline std::string StreamText(RMemoryStream& stream)
{
  return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetSize()));
}

inline void FillStream(RMemoryStream& stream, const std::string& bytes)
{
  if (!bytes.empty())
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
  stream.Seek(0, RStream::kFromStart);
}

inline std::string SaveText(const RXmlItem& item, bool compact)
{
  RMemoryStream stream;
  item.SaveToStream(stream, compact, RString("utf-8"));
  return StreamText(stream);
}

inline bool LoadText(RXmlItem& item, const std::string& bytes)
{
  RMemoryStream stream;
  FillStream(stream, bytes);
  return item.LoadFromStream(stream);
}

// A canonical text of a tree: name, attributes in list order, value, children.
inline std::string Dump(const RXmlItem& item)
{
  std::string text = Utf8(item.name);
  for (const RAttribute* attribute : item.GetAttributes())
    text.append(" ").append(Utf8(attribute->name)).append("=[").append(Utf8(attribute->value)).append("]");
  if (!item.value.IsEmpty())
    text.append(" {").append(Utf8(item.value)).append("}");
  if (item.GetSubItemCount() > 0)
  {
    text.append(" (");
    for (const RXmlItem* child : item.GetSubItems())
      text.append(Dump(*child)).append(";");
    text.append(")");
  }
  return text;
}

// Appends a new child of the name and returns it.
inline RXmlItem* AddChild(RXmlItem& parent, const char* name)
{
  RXmlItem* child = new RXmlItem;
  child->name = name;
  parent.AppendChild(child);
  return child;
}

// Parent, sibling and depth links agree with the child lists below the item.
inline void ExpectLinked(const RXmlItem& item)
{
  const int32_t count = item.GetSubItemCount();
  for (int32_t i = 0; i < count; ++i)
  {
    const RXmlItem* child = item.GetSubItem(i);
    EXPECT_EQ(child->GetParent(), &item);
    EXPECT_EQ(child->GetDepth(), item.GetDepth() + 1);
    EXPECT_EQ(child->GetPrevious(), i > 0 ? item.GetSubItem(i - 1) : nullptr);
    EXPECT_EQ(child->GetNext(), i + 1 < count ? item.GetSubItem(i + 1) : nullptr);
    ExpectLinked(*child);
  }
}

// Runs the action and returns the message of the RException it throws ("" for none).
template <class Action>
std::string ThrownMessage(Action action, int32_t* code = nullptr)
{
  try
  {
    action();
  }
  catch (const RException& e)
  {
    if (code)
      *code = e.GetCode();
    return Utf8(e.GetMessage());
  }
  return std::string();
}

// Deterministic pseudo-random trees whose every part survives writing and reading:
// names are words, texts single-spaced words of any characters but zero (control codes
// too), attribute values any characters but zero.
class TreeMaker
{
public:
  explicit TreeMaker(uint32_t seed) : state(seed) {}

  void Fill(RXmlItem& item, int32_t depth)
  {
    item.name = Name();
    const int32_t attributes = Below(4);
    for (int32_t i = 0; i < attributes; ++i)
      item.SetAttribute(Name(), AttributeValue());
    if (Below(3) > 0)
      item.value = Text();
    const int32_t children = depth < 5 ? Below(4) : 0;
    for (int32_t i = 0; i < children; ++i)
    {
      RXmlItem* child = new RXmlItem;
      item.AppendChild(child);
      Fill(*child, depth + 1);
    }
  }

private:
  uint32_t Next()
  {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  int32_t Below(int32_t n) { return static_cast<int32_t>(Next() % static_cast<uint32_t>(n)); }

  RString Name()
  {
    static const char16_t letters[] = u"abcXYZ_-.9\u00e9\u4e2d";
    RString name;
    name.AppendChars(&letters[Below(3)], 1);  // starts with a letter
    const int32_t length = Below(6);
    for (int32_t i = 0; i < length; ++i)
      name.AppendChars(&letters[Below(12)], 1);
    return name;
  }

  RString Text()
  {
    static const char16_t characters[] = u"ab&<>\"'\n\u00e9\u20ac;#\t\r\x01\x1f";
    RString text;
    const int32_t words = 1 + Below(30);
    for (int32_t w = 0; w < words; ++w)
    {
      if (w > 0)
        text.AppendChars(u" ", 1);
      const int32_t length = 1 + Below(8);
      for (int32_t i = 0; i < length; ++i)
      {
        const char16_t c = characters[Below(16)];
        text.AppendChars(&c, 1);
      }
    }
    return text;
  }

  RString AttributeValue()
  {
    static const char16_t characters[] = u" \t\x01\x1f\n\r&<>\"'=/!?a\u00e9\u20ac";
    RString text;
    const int32_t length = Below(12);
    for (int32_t i = 0; i < length; ++i)
      text.AppendChars(&characters[Below(18)], 1);
    return text;
  }

  uint32_t state;
};
