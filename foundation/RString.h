#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/RCharFilter.h"
#include "foundation/RSharedBuffer.h"

class RStringList;

// The framework's text value: either a borrowed 8-bit ASCII literal (never freed)
// or 16-bit characters in a reference-counted heap block shared between copies.
// Every changing operation first makes the text private and 16-bit.
// One object is used by one thread at a time; copies may live on any thread.
class RString
{
public:
  static constexpr int32_t WholeText = 2147483647;
  // A handle to a shared block: lists may move it byte for byte.
  using RRelocatable = void;

  // Construction, assignment and release
  RString();
  RString(const char* text);               // borrows; null gives the empty text
  RString(const char16_t* text);           // private copy; null gives the empty text
  explicit RString(char16_t character);    // private text of one character
  RString(const RString& other);
  RString(RString&& other) noexcept;
  ~RString();

  RString& operator=(const RString& other);
  RString& operator=(RString&& other) noexcept;
  RString& operator=(const char* text);

  // In-place forms on raw storage: they do not release what the fields held.
  void InitLiteral(const char* text);
  void InitFromText(const char* text);
  void InitFromWide(const char16_t* text);

  static RString FromText(const char* text);  // private 16-bit copy of an 8-bit text

  void Release();
  void Clear();

  // Changing operations
  void Reserve(int32_t count);  // room for count characters, terminator included
  RString& Append(const RString& other);
  RString& AppendText(const char* text);
  void AppendChars(const char16_t* characters, int32_t count);
  void AppendRepeated(char16_t character, int32_t count);
  void AppendLineFeed();
  void Insert(int32_t index, const RString& other);
  void InsertChar(int32_t index, char16_t character);
  void Remove(int32_t index, int32_t count);
  void AssignBytes(const RSharedBuffer& buffer);
  void AssignWideBuffer(const RSharedBuffer& buffer);
  static RString FromWideBuffer(const RSharedBuffer& buffer);

  // Extracting
  RString Mid(int32_t index, int32_t count) const;
  friend RString operator+(const RString& left, const RString& right);
  friend RString operator+(const char* left, const RString& right);
  RString ToUpper() const;
  RString ToLower() const;

  // Comparing (accents folded; NoCase also folds 'A'-'Z') and hashing
  static int32_t Compare(const RString& a, int32_t indexA, const RString& b, int32_t indexB,
                         int32_t count);
  static int32_t CompareNoCase(const RString& a, int32_t indexA, const RString& b, int32_t indexB,
                               int32_t count);
  static int32_t Compare(const RString& a, const RString& b) { return Compare(a, 0, b, 0, WholeText); }
  static int32_t CompareNoCase(const RString& a, const RString& b) { return CompareNoCase(a, 0, b, 0, WholeText); }
  int32_t Hash() const;
  uint32_t ToFourCC() const;

  // Conversions to bytes; terminator adds a counted trailing 0 byte
  RSharedBuffer ToSingleByte(bool terminator) const;
  RSharedBuffer ToUTF8(bool terminator) const;

  // Number texts
  static RString FromInteger(int64_t value, int32_t radix = 10, int32_t width = 0, char16_t fill = u' ');
  static RString FromInteger(int32_t value, int32_t radix = 10, int32_t width = 0, char16_t fill = u' ');
  static RString FromUnsigned(uint64_t value, int32_t radix = 10, int32_t width = 0, char16_t fill = u' ');
  static RString FromPointer(uintptr_t value);
  static RString FromReal(double value, int32_t digits = 4);
  static int64_t ToInteger(const RString& text, int32_t radix = 10, int32_t* count = nullptr);
  static double ToReal(const RString& text);

  // Searching
  int32_t Find(char16_t character, int32_t start = 0) const;
  int32_t FindReverse(char16_t character, int32_t start = WholeText) const;
  int32_t FindNoCase(const RString& text, int32_t start = 0) const;
  bool IsAllDigits() const;

  // Replacing; each returns the number of replacements
  int32_t ReplaceChar(char16_t character, const RString& replacement);
  int32_t ReplaceNoCase(const RString& text, const RString& replacement);

  // Splitting; pieces are appended to the list
  void Split(char16_t separator, RStringList& list) const;
  void SplitByText(const RString& separator, RStringList& list) const;

  // Trimming and filtering in place
  void TrimLeft();
  void TrimRight();
  void Trim();
  RString TrimCopy() const;
  void TrimLeftDigits();
  void TrimRightDigits();
  void RemoveWhitespace();
  void RemoveControlChars();
  void ReplaceControlChars();
  void FilterChars(const RCharFilter::Interface& filter);

  // Similarity of names word by word; higher is closer
  int32_t WordMatchScore(const RString& other) const;
  static int32_t WordSimilarity(const RString& a, const RString& b);

  // Access
  int32_t GetLength() const { return length; }
  bool IsEmpty() const { return length == 0; }
  bool IsNarrow() const { return (flags & BorrowedFlag) != 0; }
  // Character at index; index = length gives the terminator; outside throws "Index out of range."
  char16_t GetChar(int32_t index) const;
  // Unchecked character read; 0 <= index <= length.
  char16_t At(int32_t index) const
  {
    return IsNarrow() ? static_cast<char16_t>(static_cast<uint8_t>(narrow[index])) : wide[index];
  }
  const char* GetNarrow() const { return IsNarrow() ? narrow : nullptr; }
  const char16_t* GetWide() const { return IsNarrow() ? nullptr : wide; }
  // Private 16-bit characters with room for at least count characters and a terminator;
  // the caller fills them and ends with SetLength.
  char16_t* GetBuffer(int32_t count);
  void SetLength(int32_t newLength);  // writes the terminator; newLength within the block

  // Block details (diagnostics): 0 for the borrowed form
  int32_t GetReferenceCount() const;
  int32_t GetBlockSize() const;
  const void* GetData() const { return IsNarrow() ? static_cast<const void*>(narrow) : wide; }

  // Exact code-unit equality (no folding)
  friend bool operator==(const RString& a, const RString& b);
  friend bool operator==(const RString& a, const char* b) { return a == RString(b); }

  static constexpr uint8_t BorrowedFlag = 1;

private:
  struct Block;
  static Block* NewBlock(int32_t characters);
  template <class C>
  void InitCopy(const C* text);  // private 16-bit copy; empty gives the borrowed empty text
  Block* GetBlock() const;

  union
  {
    const char* narrow;
    char16_t* wide;
  };
  int32_t length;
  uint8_t flags;
};

RString JoinNames(const RString& first, const RString& second);
