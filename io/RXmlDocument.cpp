#include "foundation/RBackgroundWork.h"
#include "foundation/RException.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "io/RMLParser.h"
#include "io/RMemoryStream.h"
#include "io/RReplacingFileStream.h"
#include "io/RStdFileStream.h"
#include "io/RStreamMessage.h"
#include "io/RTextReader.h"
#include "io/RTextWriter.h"
#include "io/RXmlItem.h"
#include "io/RZLibStream.h"

namespace RLibraryInternals
{
// Builds an item tree from markup, in place into the root item.
class RXMLParser : public RMLParser<RAttribute, RAttributeList>
{
public:
  static constexpr int32_t kMaximumDepth = 1024;

  RXMLParser(RXmlItem* root, int64_t maxTreeBytes) : root(root), room(maxTreeBytes) {}

  // Charges the tree's bound; past it the load is refused.
  void Spend(int64_t cost)
  {
    room -= cost;
    if (room < 0)
      ThrowTooLarge();
  }

  [[noreturn]] void ThrowTooLarge()
  {
    tooLarge = true;
    RThrowMarkupError("The document is too large.");
  }

  void OnAttribute(const RAttribute& attribute) override
  {
    Spend(RXmlItem::AttributeCost + RXmlItem::CharacterCost * attribute.value.GetLength());
  }

  bool OnElement(const RString& name, RAttributeList& attributes, bool closing) override
  {
    CheckStop();
    if (closing)
    {
      if (!current || RString::CompareNoCase(current->name, name) != 0)
        RThrowMarkupError("Invalid closing element name.");
      current = current == root ? nullptr : current->GetParent();
      if (!current)
        complete = true;
      return complete;
    }
    Spend(RXmlItem::ElementCost);
    if (current)
    {
      // Bounded nesting keeps every recursive walk of the tree within the stack.
      if (current->GetDepth() - root->GetDepth() >= kMaximumDepth - 1)
        RThrowMarkupError("Elements are nested too deeply.");
      RXmlItem* child = new RXmlItem;
      child->name = name;
      current->AppendChild(child);
      current = child;
    }
    else
    {
      current = root;
      root->name = name;
      opened = true;
    }
    current->TakeAttributes(attributes);
    return false;
  }

  // Text between tags: the whitespace around it is trimmed before its references are
  // decoded, so referenced control codes at its ends are kept.
  bool OnMarkupText(const RString& text) override
  {
    CheckStop();
    int32_t first = 0;
    int32_t last = text.GetLength() - 1;
    while (first <= last && text.At(first) == u' ')
      ++first;
    while (last >= first && text.At(last) == u' ')
      --last;
    if (first > last)
      return false;
    const RString decoded =
      RXmlEntities::Decode(first == 0 && last == text.GetLength() - 1 ? text : text.Mid(first, last - first + 1));
    // Before the root, blank text (references to line ends too) is ignored as always.
    if (!current)
      return OnText(decoded);
    AppendText(decoded);
    return false;
  }

  bool OnText(const RString& text) override
  {
    int32_t first = 0;
    int32_t last = text.GetLength() - 1;
    while (first <= last && text.At(first) <= 32)
      ++first;
    if (first > last)
      return false;
    while (text.At(last) <= 32)
      --last;
    AppendText(first == 0 && last == text.GetLength() - 1 ? text : text.Mid(first, last - first + 1));
    return false;
  }

  void AppendText(const RString& text)
  {
    if (!current)
      throw RException(Translate(RString("Text outside of any element.")));
    Spend(RXmlItem::CharacterCost * (text.GetLength() + 1));
    if (current->value.IsEmpty())
      current->value = text;
    else
    {
      current->value.AppendChars(u" ", 1);
      current->value.Append(text);
    }
  }

  // A stopped background work ends its load, looked at every 1024 tags and texts.
  void CheckStop()
  {
    if ((++steps & 1023) == 0)
      RThrowIfBackgroundWorkStopped();
  }

  RXmlItem* root;
  RXmlItem* current = nullptr;
  uint32_t steps = 0;
  int64_t room;            // what the tree may still take
  bool opened = false;     // the root element has started
  bool complete = false;   // the root element has closed
  bool tooLarge = false;   // the load passed its bound
};

// The source of a load held to a number of bytes: a read that starts past them refuses the
// document, so no line or text grows beyond them.
class RBoundedSource : public RStream
{
public:
  RBoundedSource(RStream& source, int64_t maxBytes, RXMLParser& parser)
    : source(source), room(maxBytes), parser(parser)
  {
  }

  int32_t Read(void* buffer, int32_t size) override
  {
    if (room < 0)
      parser.ThrowTooLarge();
    const int32_t got = source.Read(buffer, size);
    if (got > 0)
      room -= got;
    return got;
  }
  bool IsEnd() override { return source.IsEnd(); }
  int64_t GetPosition() override { return source.GetPosition(); }

private:
  RStream& source;
  int64_t room;
  RXMLParser& parser;
};

// Loads the item within the bound; a refused document keeps nothing of its tree.
bool LoadBounded(RXmlItem& item, RStream& stream, int64_t maxTreeBytes)
{
  item.ClearContent();
  RXMLParser parser(&item, maxTreeBytes);
  try
  {
    RBoundedSource source(stream, maxTreeBytes / RXmlItem::CharacterCost, parser);
    RTextReader reader(&source, RString("utf-8"), 1024);
    RMLTokenizer tokenizer(&reader);
    if (!parser.Parse(tokenizer))
      return false;
  }
  catch (...)
  {
    if (parser.tooLarge)
      item.ClearContent();
    throw;
  }
  if (!parser.opened)
    throw RException(Translate(RString("The XML does not contain any elements.")));
  // A document that ends inside its root is broken, not complete.
  if (!parser.complete)
    RThrowMarkupError("Unexpected end of file.");
  return true;
}
}

namespace
{
[[noreturn]] void ThrowEmptyName()
{
  throw RException(Translate(RString("XML entity cannot have empty name.")));
}

void WriteAttributes(RTextWriter& writer, const RXmlEntityLookup& lookup, const RAttributeList& attributes)
{
  for (const RAttribute* attribute : attributes)
  {
    writer.Write(RString(" "));
    writer.Write(attribute->name);
    writer.Write(RString("=\""));
    writer.Write(lookup.Encode(attribute->value));
    writer.Write(RString("\""));
  }
}

RString Tabs(int32_t count)
{
  RString text;
  text.AppendRepeated(u'\t', count);
  return text;
}
}

// ---------------------------------------------------------------- loading

bool RXmlItem::LoadFromStream(RStream& stream, int64_t maxTreeBytes)
{
  return RLibraryInternals::LoadBounded(*this, stream, maxTreeBytes);
}

void RXmlItem::LoadFromFile(const RString& path, int64_t maxTreeBytes)
{
  RStdFileStream file(path, RStdFileStream::kRead);
  LoadFromStream(file, maxTreeBytes);
  file.Close();
}

void RXmlItem::LoadFromZlibOrPlainStream(RStream& stream, int64_t maxInflatedBytes, int64_t maxTreeBytes)
{
  const int64_t position = stream.GetPosition();
  try
  {
    RZLibStream zlib(&stream, RZLibStream::kDecompress, 100);
    zlib.SetOutputLimit(maxInflatedBytes);
    if (LoadFromStream(zlib, maxTreeBytes))
    {
      zlib.Close();
      return;
    }
  }
  catch (const RException&)
  {
  }
  stream.Seek(position, RStream::kFromStart);
  LoadFromStream(stream, maxTreeBytes);
}

// ---------------------------------------------------------------- writing

void RXmlItem::SaveToStream(RStream& stream, bool compact, const RString& encoding) const
{
  RTextWriter writer(&stream, encoding);
  RString declaration("<?xml version=\"1.0\" encoding=\"");
  declaration.Append(encoding);
  declaration.AppendText("\"?>");
  writer.WriteLine(declaration);
  const RXmlEntityLookup lookup;
  if (compact)
    WriteCompact(writer, lookup, 0);
  else
    WriteIndented(writer, lookup, 0);
  writer.Close();
}

void RXmlItem::SaveToFile(const RString& path, bool compact, const RString& encoding) const
{
  // The whole document is made first; the old file is replaced only by a complete new one.
  RMemoryStream document;
  SaveToStream(document, compact, encoding);
  // A stopped background work replaces no file: the new one is dropped before it is renamed.
  RThrowIfBackgroundWorkStopped();
  RReplacingFileStream file(path);
  file.WriteAll(document.GetData(), document.GetSize());
  file.Sync();
  RThrowIfBackgroundWorkStopped();
  file.Close();
}

void RXmlItem::SaveCompressed(RStream& stream, const RString& encoding) const
{
  RZLibStream zlib(&stream, RZLibStream::kCompress, 100);
  SaveToStream(zlib, true, encoding);
  zlib.Finish();
  zlib.Close();
}

void RXmlItem::WriteIndented(RTextWriter& writer, const RXmlEntityLookup& lookup, int32_t level) const
{
  if (name.IsEmpty())
    ThrowEmptyName();
  const RString indent = Tabs(level);
  RString start(indent);
  start.AppendChars(u"<", 1);
  start.Append(name);
  writer.Write(start);
  WriteAttributes(writer, lookup, m_attributes);
  if (m_children.IsEmpty() && value.IsEmpty())
  {
    writer.WriteLine(RString("/>"));
    return;
  }
  writer.WriteLine(RString(">"));
  if (!value.IsEmpty())
  {
    const RString inner = Tabs(level + 1);
    const RString escaped = lookup.Encode(value);
    const int32_t length = escaped.GetLength();
    int32_t s = 0;
    while (s < length)
    {
      writer.Write(inner);
      const int32_t space = s + 60 < length ? escaped.Find(u' ', s + 60) : -1;
      if (space < 0)
      {
        writer.WriteLine(s == 0 ? escaped : escaped.Mid(s, length - s));
        break;
      }
      writer.WriteLine(escaped.Mid(s, space - s));
      s = space + 1;
    }
  }
  const int32_t childLevel = level + 1 > 32 ? 32 : level + 1;
  for (const RXmlItem* child : m_children)
    child->WriteIndented(writer, lookup, childLevel);
  RString end(indent);
  end.AppendText("</");
  end.Append(name);
  end.AppendChars(u">", 1);
  writer.WriteLine(end);
}

void RXmlItem::WriteCompact(RTextWriter& writer, const RXmlEntityLookup& lookup, int32_t level) const
{
  if (name.IsEmpty())
    ThrowEmptyName();
  RString start("<");
  start.Append(name);
  writer.Write(start);
  WriteAttributes(writer, lookup, m_attributes);
  if (m_children.IsEmpty() && value.IsEmpty())
  {
    writer.Write(RString("/>"));
    if (level <= 1)
      writer.WriteLine(RString());
    return;
  }
  writer.Write(RString(">"));
  if (!value.IsEmpty())
    writer.Write(lookup.Encode(value));
  for (const RXmlItem* child : m_children)
    child->WriteCompact(writer, lookup, level + 1);
  RString end("</");
  end.Append(name);
  end.AppendChars(u">", 1);
  writer.Write(end);
  if (level <= 1)
    writer.WriteLine(RString());
}
