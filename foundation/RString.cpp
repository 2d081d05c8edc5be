#include "foundation/RString.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "foundation/RChar.h"
#include "foundation/RException.h"
#include "foundation/RMemory.h"
#include "foundation/RUtf8.h"

// Shared block: {size in bytes, references}, then the 16-bit text.
struct RString::Block
{
  int32_t size;
  int32_t references;

  char16_t* Text() { return reinterpret_cast<char16_t*>(reinterpret_cast<char*>(this) + HeaderSize); }
  static Block* Of(char16_t* text) { return reinterpret_cast<Block*>(reinterpret_cast<char*>(text) - HeaderSize); }
  std::atomic_ref<int32_t> Count() { return std::atomic_ref<int32_t>(references); }
  int32_t Capacity() const { return (size - HeaderSize) / 2; }  // characters, terminator included

  static constexpr int32_t HeaderSize = 8;
};

namespace
{
const char emptyText[] = "";

// Smallest power of two of at least 2 * characters + 8 bytes.
int32_t BlockSizeFor(int32_t characters)
{
  const int64_t needed = 2 * static_cast<int64_t>(characters < 1 ? 1 : characters) + 8;
  int64_t size = 16;
  while (size < needed)
    size <<= 1;
  if (size > 0x40000000)
    throw RException(RString(), RString("Out of memory."), 0);
  return static_cast<int32_t>(size);
}

int32_t LengthOf(const char16_t* text)
{
  int32_t n = 0;
  while (text[n] != 0)
    ++n;
  return n;
}

int32_t LengthOf(const char* text)
{
  return static_cast<int32_t>(std::strlen(text));
}

char16_t Widen(char c)
{
  return static_cast<char16_t>(static_cast<uint8_t>(c));
}

void CopyChars(char16_t* target, const char* source, int32_t count)
{
  for (int32_t i = 0; i < count; ++i)
    target[i] = Widen(source[i]);
}

void CopyChars(char16_t* target, const char16_t* source, int32_t count)
{
  std::memmove(target, source, static_cast<size_t>(count) * sizeof(char16_t));
}

// Compare kernels, one instantiation per pair of storage forms.
template <bool NoCase>
inline char16_t Fold(char16_t c)
{
  if (c >= 192) [[unlikely]]
    c = RChar::WithoutAccent(c);
  if (NoCase && static_cast<char16_t>(c - u'A') < 26)
    c = static_cast<char16_t>(c + (u'a' - u'A'));
  return c;
}

inline char16_t Unit(char c) { return Widen(c); }
inline char16_t Unit(char16_t c) { return c; }

template <bool NoCase, typename A, typename B>
int32_t CompareKernel(const A* a, const B* b, int32_t count)
{
  for (; count > 0; --count, ++a, ++b)
  {
    const char16_t ua = Unit(*a);
    const char16_t ub = Unit(*b);
    if (ua == ub)
    {
      if (ua == 0)
        return 0;
      continue;
    }
    // Folding never yields 0, so differing units cannot meet at a terminator.
    const char16_t ca = Fold<NoCase>(ua);
    const char16_t cb = Fold<NoCase>(ub);
    if (ca != cb)
      return static_cast<int32_t>(ca) - static_cast<int32_t>(cb);
  }
  return 0;
}

template <bool NoCase>
int32_t CompareTexts(const RString& a, int32_t indexA, const RString& b, int32_t indexB, int32_t count)
{
  if (indexA < 0 || indexA > a.GetLength())
    indexA = indexA < 0 ? 0 : a.GetLength();
  if (indexB < 0 || indexB > b.GetLength())
    indexB = indexB < 0 ? 0 : b.GetLength();
  if (a.IsNarrow())
  {
    if (b.IsNarrow())
      return CompareKernel<NoCase>(a.GetNarrow() + indexA, b.GetNarrow() + indexB, count);
    return CompareKernel<NoCase>(a.GetNarrow() + indexA, b.GetWide() + indexB, count);
  }
  if (b.IsNarrow())
    return CompareKernel<NoCase>(a.GetWide() + indexA, b.GetNarrow() + indexB, count);
  return CompareKernel<NoCase>(a.GetWide() + indexA, b.GetWide() + indexB, count);
}
}  // namespace

RString::Block* RString::NewBlock(int32_t characters)
{
  const int32_t size = BlockSizeFor(characters);
  Block* block = static_cast<Block*>(std::malloc(static_cast<size_t>(size)));
  if (block == nullptr)
    throw RException(RString(), RString("Out of memory."), 0);
  block->size = size;
  block->references = 1;
  return block;
}

RString::Block* RString::GetBlock() const
{
  return Block::Of(wide);
}

// Construction, assignment and release

RString::RString() : narrow(emptyText), length(0), flags(BorrowedFlag) {}

RString::RString(const char* text)
{
  InitLiteral(text);
}

RString::RString(const char16_t* text)
{
  InitFromWide(text);
}

RString::RString(char16_t character)
{
  Block* block = NewBlock(2);
  wide = block->Text();
  wide[0] = character;
  wide[1] = 0;
  length = 1;
  flags = 0;
}

RString::RString(const RString& other) : narrow(other.narrow), length(other.length), flags(other.flags)
{
  if (!IsNarrow())
    GetBlock()->Count().fetch_add(1);
}

RString::RString(RString&& other) noexcept : narrow(other.narrow), length(other.length), flags(other.flags)
{
  other.narrow = emptyText;
  other.length = 0;
  other.flags = BorrowedFlag;
}

RString::~RString()
{
  Release();
}

RString& RString::operator=(const RString& other)
{
  if (this == &other)
    return *this;
  if (!other.IsNarrow())
    other.GetBlock()->Count().fetch_add(1);
  Release();
  narrow = other.narrow;
  length = other.length;
  flags = other.flags;
  return *this;
}

RString& RString::operator=(RString&& other) noexcept
{
  if (this != &other)
  {
    Release();
    narrow = other.narrow;
    length = other.length;
    flags = other.flags;
    other.narrow = emptyText;
    other.length = 0;
    other.flags = BorrowedFlag;
  }
  return *this;
}

RString& RString::operator=(const char* text)
{
  Release();
  InitLiteral(text);
  return *this;
}

void RString::InitLiteral(const char* text)
{
  narrow = text != nullptr ? text : emptyText;
  length = LengthOf(narrow);
  flags = BorrowedFlag;
}

template <class C>
void RString::InitCopy(const C* text)
{
  const int32_t n = text != nullptr ? LengthOf(text) : 0;
  if (n == 0)
  {
    InitLiteral(nullptr);
    return;
  }
  Block* block = NewBlock(n + 1);
  wide = block->Text();
  CopyChars(wide, text, n);
  wide[n] = 0;
  length = n;
  flags = 0;
}

void RString::InitFromText(const char* text)
{
  InitCopy(text);
}

void RString::InitFromWide(const char16_t* text)
{
  InitCopy(text);
}

RString RString::FromText(const char* text)
{
  RString result;
  result.InitFromText(text);
  return result;
}

void RString::Release()
{
  if (!IsNarrow())
  {
    Block* block = GetBlock();
    if (block->Count().fetch_sub(1) - 1 <= 0)
      std::free(block);
  }
  narrow = emptyText;
  length = 0;
  flags = BorrowedFlag;
}

void RString::Clear()
{
  Release();
}

// Changing operations

void RString::Reserve(int32_t count)
{
  if (count < 1)
    count = 1;
  if (IsNarrow())
  {
    const int32_t keep = length < count - 1 ? length : count - 1;
    Block* block = NewBlock(count);
    char16_t* text = block->Text();
    CopyChars(text, narrow, keep);
    text[keep] = 0;
    wide = text;
    length = keep;
    flags = 0;
    return;
  }
  Block* block = GetBlock();
  if (block->Count().load() > 1)
  {
    const int32_t keep = length < count - 1 ? length : count - 1;
    Block* copy = NewBlock(count);
    char16_t* text = copy->Text();
    CopyChars(text, wide, keep);
    text[keep] = 0;
    if (block->Count().fetch_sub(1) - 1 <= 0)
      std::free(block);
    wide = text;
    length = keep;
    return;
  }
  const int32_t size = BlockSizeFor(count);
  if (block->size < size)
  {
    Block* grown = static_cast<Block*>(std::realloc(block, static_cast<size_t>(size)));
    if (grown == nullptr)
      throw RException(RString(), RString("Out of memory."), 0);
    grown->size = size;
    wide = grown->Text();
  }
}

RString& RString::Append(const RString& other)
{
  if (&other == this)
  {
    const RString copy(other);
    return Append(copy);
  }
  const int32_t added = other.length;
  Reserve(length + added + 1);
  if (other.IsNarrow())
    CopyChars(wide + length, other.narrow, added);
  else
    CopyChars(wide + length, other.wide, added);
  length += added;
  wide[length] = 0;
  return *this;
}

RString& RString::AppendText(const char* text)
{
  const int32_t added = text != nullptr ? LengthOf(text) : 0;
  Reserve(length + added + 1);
  CopyChars(wide + length, text, added);
  length += added;
  wide[length] = 0;
  return *this;
}

void RString::AppendChars(const char16_t* characters, int32_t count)
{
  if (characters == nullptr || count < 0)
    count = 0;
  // A source inside this text's own block follows the block when it moves.
  const bool inside = count > 0 && !IsNarrow() && characters >= wide && characters < wide + length;
  const ptrdiff_t offset = inside ? characters - wide : 0;
  Reserve(length + count + 1);
  if (inside)
    characters = wide + offset;
  CopyChars(wide + length, characters, count);
  length += count;
  wide[length] = 0;
}

void RString::AppendRepeated(char16_t character, int32_t count)
{
  if (count < 0)
    count = 0;
  Reserve(length + count + 1);
  for (int32_t i = 0; i < count; ++i)
    wide[length + i] = character;
  length += count;
  wide[length] = 0;
}

void RString::AppendLineFeed()
{
  AppendRepeated(u'\n', 1);
}

void RString::Insert(int32_t index, const RString& other)
{
  if (&other == this)
  {
    const RString copy(other);
    Insert(index, copy);
    return;
  }
  index = index < 0 ? 0 : (index > length ? length : index);
  const int32_t added = other.length;
  Reserve(length + added + 1);
  CopyChars(wide + index + added, wide + index, length - index + 1);
  if (other.IsNarrow())
    CopyChars(wide + index, other.narrow, added);
  else
    CopyChars(wide + index, other.wide, added);
  length += added;
}

void RString::InsertChar(int32_t index, char16_t character)
{
  index = index < 0 ? 0 : (index > length ? length : index);
  Reserve(length + 2);
  CopyChars(wide + index + 1, wide + index, length - index + 1);
  wide[index] = character;
  ++length;
}

void RString::Remove(int32_t index, int32_t count)
{
  const int64_t left = static_cast<int64_t>(length) - index;
  const int64_t cut = count < left ? count : left;
  if (cut <= 0 || index < 0)
    return;
  Reserve(length + 1);
  const int32_t n = static_cast<int32_t>(cut);
  CopyChars(wide + index, wide + index + n, length - index - n + 1);
  length -= n;
}

void RString::AssignBytes(const RSharedBuffer& buffer)
{
  const uint8_t* bytes = buffer.GetData();
  const int32_t size = bytes != nullptr ? buffer.GetSize() : 0;
  int32_t n = 0;
  while (n < size && bytes[n] != 0)
    ++n;
  if (n == 0)
  {
    Clear();
    return;
  }
  RString result;
  result.Reserve(n + 1);
  // Bytes widen with their sign, as the single-byte decoders expect.
  for (int32_t i = 0; i < n; ++i)
    result.wide[i] = static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(bytes[i])));
  result.wide[n] = 0;
  result.length = n;
  *this = static_cast<RString&&>(result);
}

void RString::AssignWideBuffer(const RSharedBuffer& buffer)
{
  const uint8_t* bytes = buffer.GetData();
  const int32_t units = bytes != nullptr ? buffer.GetSize() / 2 : 0;
  int32_t n = 0;
  while (n < units && (bytes[2 * n] | bytes[2 * n + 1]) != 0)
    ++n;
  if (n == 0)
  {
    Clear();
    return;
  }
  RString result;
  result.Reserve(n + 1);
  std::memcpy(result.wide, bytes, static_cast<size_t>(n) * 2);
  result.wide[n] = 0;
  result.length = n;
  *this = static_cast<RString&&>(result);
}

RString RString::FromWideBuffer(const RSharedBuffer& buffer)
{
  RString result;
  result.AssignWideBuffer(buffer);
  return result;
}

// Extracting

RString RString::Mid(int32_t index, int32_t count) const
{
  if (index < 0)
    return RString();
  const int64_t left = static_cast<int64_t>(length) - index;
  const int32_t n = static_cast<int32_t>(count < left ? count : left);
  if (n <= 0)
    return RString();
  if (index == 0 && n == length)
    return *this;
  RString result;
  result.Reserve(n + 1);
  if (IsNarrow())
    CopyChars(result.wide, narrow + index, n);
  else
    CopyChars(result.wide, wide + index, n);
  result.wide[n] = 0;
  result.length = n;
  return result;
}

RString operator+(const RString& left, const RString& right)
{
  RString result(left);
  result.Append(right);
  return result;
}

RString operator+(const char* left, const RString& right)
{
  RString result(left);
  result.Append(right);
  return result;
}

RString RString::ToUpper() const
{
  if (length == 0)
    return RString();
  RString result(*this);
  result.Reserve(length + 1);
  for (int32_t i = 0; i < length; ++i)
    if (result.wide[i] >= u'a' && result.wide[i] <= u'z')
      result.wide[i] = static_cast<char16_t>(result.wide[i] - (u'a' - u'A'));
  return result;
}

RString RString::ToLower() const
{
  if (length == 0)
    return RString();
  RString result(*this);
  result.Reserve(length + 1);
  for (int32_t i = 0; i < length; ++i)
    result.wide[i] = RChar::ToLowerAscii(result.wide[i]);
  return result;
}

// Comparing and hashing

int32_t RString::Compare(const RString& a, int32_t indexA, const RString& b, int32_t indexB, int32_t count)
{
  return CompareTexts<false>(a, indexA, b, indexB, count);
}

int32_t RString::CompareNoCase(const RString& a, int32_t indexA, const RString& b, int32_t indexB,
                               int32_t count)
{
  return CompareTexts<true>(a, indexA, b, indexB, count);
}

int32_t RString::Hash() const
{
  auto c = [this](int32_t i) -> uint32_t {
    const char16_t unit = RChar::ToLowerAscii(At(i));
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(unit & 0xFF)));
  };
  uint32_t h = 0;
  if (length < 16)
  {
    for (int32_t i = 0; i < length; ++i)
      h ^= c(i) << i;
  }
  else
  {
    const int32_t m = length / 4 < 8 ? length / 4 : 8;
    for (int32_t i = 0; i < m; i += 4)
      h ^= c(i) << i;
  }
  return static_cast<int32_t>(h);
}

uint32_t RString::ToFourCC() const
{
  uint32_t code = 0;
  for (int32_t i = 0; i < 4 && i < length; ++i)
    code |= static_cast<uint32_t>(At(i) & 0xFF) << (8 * i);
  return code;
}

// Conversions to bytes

RSharedBuffer RString::ToSingleByte(bool terminator) const
{
  RSharedBuffer result;
  const int32_t size = length + (terminator ? 1 : 0);
  if (IsNarrow())
  {
    result->SetData(const_cast<char*>(narrow), size, true);
    return result;
  }
  result->Allocate(size);
  uint8_t* bytes = result->data;
  for (int32_t i = 0; i < length; ++i)
    bytes[i] = static_cast<uint8_t>(RChar::WithoutAccent(wide[i]) & 0xFF);
  if (terminator)
    bytes[length] = 0;
  return result;
}

RSharedBuffer RString::ToUTF8(bool terminator) const
{
  RSharedBuffer result;
  result->Allocate(Utf8EncodedCapacity(length) + 1);
  uint8_t* bytes = result->data;
  int32_t size = IsNarrow() ? Utf8Encode(narrow, length, bytes) : Utf8Encode(wide, length, bytes);
  if (terminator)
    bytes[size++] = 0;
  result->Resize(size);
  return result;
}

// Access

char16_t RString::GetChar(int32_t index) const
{
  if (index < 0 || index > length)
    throw RException(RString(), RString("Index out of range."), 0);
  return At(index);
}

char16_t* RString::GetBuffer(int32_t count)
{
  Reserve((count > length ? count : length) + 1);
  return wide;
}

void RString::SetLength(int32_t newLength)
{
  if (IsNarrow())
    Reserve(length + 1);
  const int32_t capacity = GetBlock()->Capacity();
  newLength = newLength < 0 ? 0 : (newLength > capacity - 1 ? capacity - 1 : newLength);
  length = newLength;
  wide[length] = 0;
}

int32_t RString::GetReferenceCount() const
{
  return IsNarrow() ? 0 : GetBlock()->Count().load();
}

int32_t RString::GetBlockSize() const
{
  return IsNarrow() ? 0 : GetBlock()->size;
}

bool operator==(const RString& a, const RString& b)
{
  if (a.length != b.length)
    return false;
  if (a.GetData() == b.GetData())
    return true;
  for (int32_t i = 0; i < a.length; ++i)
    if (a.At(i) != b.At(i))
      return false;
  return true;
}
