#include "io/RMLParser.h"

#include <algorithm>
#include <cstring>

#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "io/REncoding.h"
#include "io/RTextReader.h"

namespace
{
inline char16_t FoldAscii(char16_t c)
{
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

[[noreturn]] void ThrowNoEnd()
{
  RThrowMarkupError("No ending delimiter found.");
}

// The length of a decimal or hexadecimal reference to a control code at the ampersand
// at index i ("&#9;", "&#x1F;"), and its code; 0 when there is none.
int32_t ControlReference(const RString& text, int32_t i, char16_t& code)
{
  const int32_t length = text.GetLength();
  int32_t k = i + 1;
  if (k >= length || text.At(k) != u'#')
    return 0;
  ++k;
  const bool hexadecimal = k < length && FoldAscii(text.At(k)) == u'x';
  if (hexadecimal)
    ++k;
  const int32_t digitsStart = k;
  uint32_t value = 0;
  while (k < length && k - digitsStart < 8)
  {
    const char16_t c = FoldAscii(text.At(k));
    uint32_t digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (hexadecimal && c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else
      break;
    value = value * (hexadecimal ? 16 : 10) + digit;
    ++k;
  }
  if (k == digitsStart || k >= length || text.At(k) != u';' || value > 0xFFFF ||
      !RXmlEntities::IsReferencedControl(static_cast<char16_t>(value)))
    return 0;
  code = static_cast<char16_t>(value);
  return k + 1 - i;
}

RString ControlReferenceText(char16_t c)
{
  RString text("&#");
  text.Append(RString::FromInteger(static_cast<int32_t>(c)));
  text.AppendChars(u";", 1);
  return text;
}
}

void RThrowMarkupError(const char* message)
{
  RString text = Translate(RString("Invalid file contents. "));
  text.Append(Translate(RString(message)));
  throw RException(text, RException::DataError);
}

// ---------------------------------------------------------------- tokenizer

RMLTokenizer::RMLTokenizer(RTextReader* reader, const RString& line) : m_reader(reader)
{
  SetCharacterClasses(nullptr, nullptr);
  SetLine(RString(line));
}

void RMLTokenizer::SetLine(RString&& line)
{
  m_line = static_cast<RString&&>(line);
  m_length = m_line.GetLength();
  // Work on 16-bit characters: a borrowed literal is widened once.
  if (m_length > 0 && m_line.IsNarrow())
    m_line.Reserve(m_length + 1);
  m_chars = m_length > 0 ? m_line.GetWide() : nullptr;
  m_position = 0;
}

void RMLTokenizer::SetCharacterClasses(const char* separators, const char* delimiters)
{
  for (int32_t c = 0; c < 256; ++c)
    m_classes[c] = c <= 32 ? kSeparator : kWord;
  if (separators)
    for (const char* p = separators; *p; ++p)
      m_classes[static_cast<uint8_t>(*p)] = kSeparator;
  if (delimiters)
    for (const char* p = delimiters; *p; ++p)
      m_classes[static_cast<uint8_t>(*p)] = kDelimiter;
}

bool RMLTokenizer::FillLine()
{
  if (m_position < m_length)
    return true;
  if (m_reader && !m_end)
  {
    RString line;
    if (m_reader->ReadLine(line))
    {
      SetLine(static_cast<RString&&>(line));
      m_delivered = true;
      return true;
    }
  }
  m_end = true;
  return false;
}

bool RMLTokenizer::SkipWhile(int32_t maximumCode, bool& skipped)
{
  for (;;)
  {
    const int32_t start = m_position;
    while (m_position < m_length && m_chars[m_position] <= maximumCode)
      ++m_position;
    if (m_position != start)
      skipped = true;
    if (m_position < m_length)
      return true;
    // The end of a line from the reader is whitespace too.
    const bool passesLineEnd = m_delivered;
    if (!FillLine())
      return false;
    if (passesLineEnd)
      skipped = true;
  }
}

bool RMLTokenizer::SkipSeparators()
{
  for (;;)
  {
    while (m_position < m_length && GetClass(m_chars[m_position]) == kSeparator)
      ++m_position;
    if (m_position < m_length)
      return true;
    if (!FillLine())
      return false;
  }
}

void RMLTokenizer::AppendSlice(RString& target, int32_t start, int32_t end) const
{
  if (end > start)
    target.AppendChars(m_chars + start, end - start);
}

RString RMLTokenizer::Slice(int32_t start, int32_t end)
{
  const int32_t n = end - start;
  if (n <= 0)
    return RString();
  if (n > 24)
  {
    RString text;
    text.AppendChars(m_chars + start, n);
    return text;
  }
  uint32_t hash = 2166136261u;
  for (int32_t i = start; i < end; ++i)
    hash = (hash ^ m_chars[i]) * 16777619u;
  RString& recent = m_recent[(hash ^ (hash >> 15)) & 63];
  if (recent.GetLength() == n)
  {
    const char16_t* known = recent.GetWide();
    int32_t i = 0;
    while (i < n && known[i] == m_chars[start + i])
      ++i;
    if (i == n)
      return recent;
  }
  recent.Clear();
  recent.AppendChars(m_chars + start, n);
  return recent;
}

RString RMLTokenizer::ReadToken()
{
  RString word;
  if (m_end || !SkipSeparators())
    return word;
  const char16_t first = m_chars[m_position];
  if (GetClass(first) == kDelimiter)
    return RString(first);
  const int32_t start = m_position;
  while (m_position < m_length && GetClass(m_chars[m_position]) == kWord)
    ++m_position;
  word = Slice(start, m_position);
  if (m_position < m_length && GetClass(m_chars[m_position]) == kSeparator)
    ++m_position;
  return word;
}

char16_t RMLTokenizer::ReadDelimiter()
{
  if (m_end || !SkipSeparators())
    return 0;
  const char16_t c = m_chars[m_position];
  if (GetClass(c) != kDelimiter)
    return 0;
  ++m_position;
  return c;
}

char16_t RMLTokenizer::ReadVisibleChar()
{
  bool skipped = false;
  if (m_end || !SkipWhile(32, skipped))
    return 0;
  return m_chars[m_position++];
}

RString RMLTokenizer::ReadCollapsed(char16_t terminator, bool endThrows)
{
  RString result;
  for (;;)
  {
    bool skipped = false;
    if (m_end || !SkipWhile(32, skipped))
    {
      if (endThrows)
        ThrowNoEnd();
      return result;
    }
    if (m_chars[m_position] == terminator)
    {
      ++m_position;
      if (skipped)
      {
        if (result.IsEmpty())
          result = " ";
        else
          result.AppendChars(u" ", 1);
      }
      return result;
    }
    const int32_t start = m_position;
    while (m_position < m_length && m_chars[m_position] > 32 && m_chars[m_position] != terminator)
      ++m_position;
    if (skipped || !result.IsEmpty())
      result.AppendChars(u" ", 1);
    AppendSlice(result, start, m_position);
    if (m_position < m_length && m_chars[m_position] == terminator)
    {
      ++m_position;
      return result;
    }
  }
}

RString RMLTokenizer::ReadText(char16_t terminator)
{
  return ReadCollapsed(terminator, false);
}

RString RMLTokenizer::ReadUntil(char16_t terminator, bool collapse)
{
  if (collapse)
    return ReadCollapsed(terminator, true);
  RString result;
  for (bool first = true;; first = false)
  {
    if (m_end || !FillLine())
      ThrowNoEnd();
    const int32_t start = m_position;
    while (m_position < m_length && m_chars[m_position] != terminator)
      ++m_position;
    if (first && m_position < m_length)
    {
      // Within one line: short values share their text too.
      result = Slice(start, m_position);
      ++m_position;
      return result;
    }
    AppendSlice(result, start, m_position);
    if (m_position < m_length)
    {
      ++m_position;
      return result;
    }
  }
}

RString RMLTokenizer::ReadUntilSequence(const RString& terminator)
{
  const int32_t n = terminator.GetLength();
  RString result;
  for (;;)
  {
    bool skipped = false;
    if (m_end || !SkipWhile(32, skipped))
      ThrowNoEnd();
    const int32_t start = m_position;
    while (m_position < m_length && m_chars[m_position] > 32)
      ++m_position;
    const int32_t end = m_position;
    int32_t found = -1;
    for (int32_t i = start; n > 0 && i + n <= end && found < 0; ++i)
    {
      int32_t k = 0;
      while (k < n && FoldAscii(m_chars[i + k]) == FoldAscii(terminator.At(k)))
        ++k;
      if (k == n)
        found = i;
    }
    if (found < 0)
    {
      if (!result.IsEmpty())
        result.AppendChars(u" ", 1);
      AppendSlice(result, start, end);
      continue;
    }
    m_position = found + n;
    if (found > start)
    {
      if (!result.IsEmpty())
        result.AppendChars(u" ", 1);
      AppendSlice(result, start, found);
    }
    return result;
  }
}

// ---------------------------------------------------------------- entities

const RXmlEntities::Entity RXmlEntities::List[RXmlEntities::Count] = {
  {u'&', "amp"}, {u'<', "lt"}, {u'>', "gt"}, {u'\'', "apos"}, {u'"', "quot"}, {u'\n', "#10"},
};

RString RXmlEntities::Decode(const RString& text)
{
  const int32_t length = text.GetLength();
  int32_t first = text.Find(u'&');
  if (first < 0)
    return text;
  RString result;
  char16_t* out = result.GetBuffer(length);
  int32_t n = 0;
  for (int32_t i = 0; i < first; ++i)
    out[n++] = text.At(i);
  int32_t i = first;
  while (i < length)
  {
    const char16_t c = text.At(i);
    if (c != u'&')
    {
      out[n++] = c;
      ++i;
      continue;
    }
    bool matched = false;
    for (const Entity& entity : List)
    {
      const int32_t size = static_cast<int32_t>(std::strlen(entity.name));
      // Only a whole entity counts: the name and its semicolon; any other '&' stays as written.
      if (i + 1 + size >= length || text.At(i + 1 + size) != u';')
        continue;
      int32_t k = 0;
      while (k < size && FoldAscii(text.At(i + 1 + k)) == FoldAscii(static_cast<char16_t>(entity.name[k])))
        ++k;
      if (k < size)
        continue;
      out[n++] = entity.character;
      i += size + 2;
      matched = true;
      break;
    }
    if (matched)
      continue;
    char16_t code = 0;
    if (const int32_t size = ControlReference(text, i, code))
    {
      out[n++] = code;
      i += size;
      continue;
    }
    out[n++] = c;
    ++i;
  }
  result.SetLength(n);
  return result;
}

RString RXmlEntities::Encode(const RString& text)
{
  RString result(text);
  for (const Entity& entity : List)
  {
    RString replacement("&");
    replacement.AppendText(entity.name);
    replacement.AppendChars(u";", 1);
    result.ReplaceChar(entity.character, replacement);
  }
  for (char16_t c = 1; c < 32; ++c)
    if (IsReferencedControl(c))
      result.ReplaceChar(c, ControlReferenceText(c));
  return result;
}

RXmlEntityLookup::RXmlEntityLookup()
{
  std::memset(m_flags, 0, sizeof m_flags);
  for (const RXmlEntities::Entity& entity : RXmlEntities::List)
  {
    m_flags[entity.character] = true;
    RString text("&");
    text.AppendText(entity.name);
    text.AppendChars(u";", 1);
    m_texts[entity.character] = text;
  }
  for (char16_t c = 1; c < 32; ++c)
    if (RXmlEntities::IsReferencedControl(c))
    {
      m_flags[c] = true;
      m_texts[c] = ControlReferenceText(c);
    }
}

RString RXmlEntityLookup::Encode(const RString& text) const
{
  const int32_t length = text.GetLength();
  int32_t first = 0;
  while (first < length && !NeedsEscape(text.At(first)))
    ++first;
  if (first == length)
    return text;
  RString result;
  result.Reserve(length + 16);
  char16_t block[1024];
  int32_t n = 0;
  for (int32_t i = 0; i < length; ++i)
  {
    const char16_t c = text.At(i);
    if (!NeedsEscape(c))
    {
      if (n == 1024)
      {
        result.AppendChars(block, n);
        n = 0;
      }
      block[n++] = c;
      continue;
    }
    const RString& entity = m_texts[c];
    const int32_t size = entity.GetLength();
    if (n + size > 1024)
    {
      result.AppendChars(block, n);
      n = 0;
    }
    for (int32_t k = 0; k < size; ++k)
      block[n++] = entity.At(k);
  }
  result.AppendChars(block, n);
  return result;
}

// ---------------------------------------------------------------- parser

template <class Attribute, class AttributeList>
bool RMLParser<Attribute, AttributeList>::OnText(const RString&)
{
  return false;
}

template <class Attribute, class AttributeList>
bool RMLParser<Attribute, AttributeList>::OnMarkupText(const RString& text)
{
  return OnText(RXmlEntities::Decode(text));
}

template <class Attribute, class AttributeList>
bool RMLParser<Attribute, AttributeList>::Parse(RMLTokenizer& tokenizer)
{
  tokenizer.SetCharacterClasses(nullptr, "<>\"/!=");
  // Emptied after each tag; its records are deleted on every way out.
  AttributeList attributes;
  int32_t markup = 0;
  for (;;)
  {
    const RString text = tokenizer.ReadText(u'<');
    if (!text.IsEmpty() && OnMarkupText(text))
      return markup > 0;
    if (tokenizer.IsEnd())
      return markup > 0;
    const char16_t c = tokenizer.ReadDelimiter();
    if (c == u'/')
    {
      const RString name = tokenizer.ReadToken();
      if (tokenizer.ReadDelimiter() != u'>')
        RThrowMarkupError("Invalid closing element syntax.");
      if (OnElement(name, attributes, true))
        return true;
      attributes.Clear();
    }
    else if (c == u'!')
    {
      const char16_t d = tokenizer.ReadVisibleChar();
      if (d == u'-')
        tokenizer.ReadUntilSequence(RString("-->"));
      else if (d == u'[')
      {
        const RString word = tokenizer.ReadText(u'[');
        RString content = tokenizer.ReadUntilSequence(RString("]]>"));
        if (RString::CompareNoCase(word, RString("CDATA")) == 0)
        {
          content.Trim();
          if (!content.IsEmpty())
            OnText(content);
        }
      }
      else
        tokenizer.ReadUntil(u'>', true);
    }
    else if (c == 0)
    {
      const RString name = tokenizer.ReadToken();
      if (name.IsEmpty())
        RThrowMarkupError("No element name found.");
      // A declaration or processing instruction reaches no handler, in either tag form.
      const bool declaration = name.At(0) == u'?';
      bool closing = false;
      // Records are sorted once per tag; a repeated name stays behind the earlier one, so the
      // order survives a save and load.
      bool unsorted = false;
      const auto sortAttributes = [&attributes, &unsorted] {
        if (unsorted)
          std::stable_sort(attributes.begin(), attributes.end(), [](const Attribute* a, const Attribute* b) {
            return RString::CompareNoCase(a->name, b->name) < 0;
          });
        unsorted = false;
      };
      for (;;)
      {
        const char16_t a = tokenizer.ReadDelimiter();
        if (a == u'/')
        {
          if (tokenizer.ReadDelimiter() != u'>')
            RThrowMarkupError("Invalid element finishing sequence.");
          if (!declaration)
          {
            sortAttributes();
            if (OnElement(name, attributes, false))
              return true;
            attributes.Clear();
          }
          closing = true;
          break;
        }
        if (a == u'>')
          break;
        if (a != 0)
          RThrowMarkupError("Special character found where attribute expected.");
        RString attributeName = tokenizer.ReadToken();
        if (attributeName.GetLength() == 1 && attributeName.At(0) == u'?')
        {
          if (tokenizer.ReadDelimiter() != u'>')
            RThrowMarkupError("Invalid special element sequence.");
          closing = true;
          break;
        }
        if (tokenizer.ReadDelimiter() != u'=')
          RThrowMarkupError("Invalid character found where attribute expected.");
        RString attributeValue = tokenizer.ReadDelimiter() == u'"' ? tokenizer.ReadUntil(u'"', false)
                                                                  : tokenizer.ReadToken();
        attributeValue = RXmlEntities::Decode(attributeValue);
        Attribute* record = new Attribute{static_cast<RString&&>(attributeName), static_cast<RString&&>(attributeValue)};
        const int32_t count = attributes.GetCount();
        if (count > 0 && RString::CompareNoCase(attributes.GetData()[count - 1]->name, record->name) > 0)
          unsorted = true;
        try
        {
          attributes.Add(record);
        }
        catch (...)
        {
          delete record;
          throw;
        }
        OnAttribute(*record);
      }
      sortAttributes();
      if (!declaration)
      {
        if (OnElement(name, attributes, closing))
          return true;
      }
      else if (RTextReader* reader = tokenizer.GetReader())
      {
        for (const Attribute* attribute : attributes)
          if (RString::CompareNoCase(attribute->name, RString("encoding")) == 0)
          {
            reader->SetCodec(REncoding::GetCodec(attribute->value));
            break;
          }
      }
      attributes.Clear();
    }
    ++markup;
  }
}

template class RMLParser<RAttribute, RAttributeList>;
