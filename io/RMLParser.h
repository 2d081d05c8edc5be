#pragma once

#include <cstdint>

#include "foundation/RList.h"
#include "foundation/RObject.h"
#include "foundation/RString.h"
#include "io/RXmlItem.h"

class RTextReader;

// Splits markup text into words, delimiters and text runs, line by line from a reader.
// Lives on the caller's stack for one document.
class RMLTokenizer
{
public:
  enum { kWord = 0, kSeparator = 1, kDelimiter = 2 };

  // Without a reader the input is only the given line.
  explicit RMLTokenizer(RTextReader* reader, const RString& line = RString());
  RMLTokenizer(const RMLTokenizer&) = delete;
  RMLTokenizer& operator=(const RMLTokenizer&) = delete;

  // Codes 0-32 become separators, other codes words; then the texts' characters
  // become separators and delimiters (either text may be null).
  void SetCharacterClasses(const char* separators, const char* delimiters);

  bool FillLine();
  RString ReadToken();
  char16_t ReadDelimiter();
  char16_t ReadVisibleChar();
  // Text up to the terminator with every run of whitespace made one space.
  RString ReadText(char16_t terminator);
  // Collapsed as ReadText, or verbatim across lines; the end of input throws.
  RString ReadUntil(char16_t terminator, bool collapse);
  RString ReadUntilSequence(const RString& terminator);

  bool IsEnd() const { return m_end; }
  RTextReader* GetReader() const { return m_reader; }
  int32_t GetClass(char16_t c) const { return c > 255 ? int32_t(kWord) : int32_t(m_classes[c]); }

private:
  void SetLine(RString&& line);
  // Skips codes up to maximumCode across lines; false at the end of input.
  // skipped is set when a character or a line end was passed.
  bool SkipWhile(int32_t maximumCode, bool& skipped);
  bool SkipSeparators();
  // ReadText's loop; with endThrows the end of input throws instead of ending the text.
  RString ReadCollapsed(char16_t terminator, bool endThrows);
  void AppendSlice(RString& target, int32_t start, int32_t end) const;
  // A text of the characters [start, end): short ones shared with an equal recent word.
  RString Slice(int32_t start, int32_t end);

  RTextReader* m_reader;
  uint8_t m_classes[256];
  RString m_line;
  const char16_t* m_chars = nullptr;
  int32_t m_length = 0;
  int32_t m_position = 0;
  bool m_end = false;
  bool m_delivered = false;  // a line has come from the reader
  RString m_recent[64];      // recent short words by hash: repeated names share one text
};

// The six character entities of markup text, and references to the control codes 1-31.
class RXmlEntities
{
public:
  struct Entity
  {
    char16_t character;
    const char* name;
  };
  static constexpr int32_t Count = 6;
  static const Entity List[Count];

  // A control code 1-31 other than the line feed is written as a decimal reference.
  static bool IsReferencedControl(char16_t c) { return c >= 1 && c < 32 && c != u'\n'; }

  static RString Decode(const RString& text);
  // Replaces each entity character throughout the text, ampersand first, then the
  // control codes by their references.
  static RString Encode(const RString& text);
};

// The writer's escaping table: one flag and one entity text per character code 0-255.
class RXmlEntityLookup
{
public:
  RXmlEntityLookup();
  RString Encode(const RString& text) const;
  bool NeedsEscape(char16_t c) const { return c < 256 && m_flags[c]; }
  const RString& GetText(char16_t c) const { return m_texts[c]; }

private:
  bool m_flags[256];
  RString m_texts[256];
};

// The markup reader: reports start tags, end tags and text runs to a derived class.
// Holds no state between parses.
template <class Attribute, class AttributeList>
class RMLParser : public RObject
{
public:
  // True asks the parser to stop.
  virtual bool OnElement(const RString& name, AttributeList& attributes, bool closing) = 0;
  virtual bool OnText(const RString& text);
  // The text between tags as read: whitespace runs made single spaces, entities not
  // yet decoded. By default decoded and passed to OnText.
  virtual bool OnMarkupText(const RString& text);
  // Each record of a start tag as it is read, before the tag is reported.
  virtual void OnAttribute(const Attribute&) {}

  bool Parse(RMLTokenizer& tokenizer);
};

extern template class RMLParser<RAttribute, RAttributeList>;

// Syntax error of markup: "Invalid file contents. " and the specific message, code 256.
[[noreturn]] void RThrowMarkupError(const char* message);
