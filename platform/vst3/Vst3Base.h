#pragma once

// Base of the VST 3 host interface as x86-64 Linux hosts see it: the fixed-size types, interface
// ids in the Linux byte order, result codes, FUnknown, IPluginBase and IBStream, and our own
// small helpers for reference counting and interface lookup.
//
// Interfaces are abstract classes whose virtual operations sit in the published slot order and
// use the platform's default calling convention. They have no virtual destructor: that would
// take a slot. Records keep the natural x86-64 alignment.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Steinberg {

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TSize = int64;
using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using FIDString = const char8*; // zero-terminated, or 16 id bytes
using TUID = char[16];

// Result codes outside Windows (no COM mapping).
enum : tresult
{
  kNoInterface = -1,
  kResultOk = 0,
  kResultTrue = kResultOk,
  kResultFalse = 1,
  kInvalidArgument = 2,
  kNotImplemented = 3,
  kInternalError = 4,
  kNotInitialized = 5,
  kOutOfMemory = 6,
};

inline constexpr uint32 kMaxInt32u = 0xFFFFFFFFu;

} // namespace Steinberg

// A 16-byte interface or class id, built from its four published 32-bit words. Outside Windows
// each word is laid out most significant byte first, the words in order.
struct RVst3Iid
{
  char bytes[16];

  constexpr RVst3Iid(uint32_t l1, uint32_t l2, uint32_t l3, uint32_t l4) : bytes{}
  {
    const uint32_t words[4] = {l1, l2, l3, l4};
    for (int w = 0; w < 4; ++w)
      for (int b = 0; b < 4; ++b)
        bytes[w * 4 + b] = static_cast<char>(static_cast<uint8_t>(words[w] >> (24 - 8 * b)));
  }

  // The id as TUID / FIDString argument.
  constexpr operator const char*() const { return bytes; }
};

// Whether two 16-byte ids are equal; a null id equals nothing.
inline bool RVst3IidEquals(const char* a, const char* b)
{
  return a && b && std::memcmp(a, b, 16) == 0;
}

namespace Steinberg {

class FUnknown
{
public:
  // [any thread] *obj = this object as the interface interfaceId names, with one more
  // reference; or null and kNoInterface.
  virtual tresult queryInterface(const TUID interfaceId, void** obj) = 0;
  // [any thread] The new count.
  virtual uint32 addRef() = 0;
  // [any thread] The new count; the object is gone at 0.
  virtual uint32 release() = 0;

  static constexpr RVst3Iid iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
};

// Base of plug-in classes created by the factory.
class IPluginBase : public FUnknown
{
public:
  virtual tresult initialize(FUnknown* context) = 0;
  virtual tresult terminate() = 0;

  static constexpr RVst3Iid iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};
};

// A host's byte stream (component and controller state).
class IBStream : public FUnknown
{
public:
  enum IStreamSeekMode : int32
  {
    kIBSeekSet = 0,
    kIBSeekCur = 1,
    kIBSeekEnd = 2,
  };

  virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead = nullptr) = 0;
  virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten = nullptr) = 0;
  virtual tresult seek(int64 pos, int32 mode, int64* result = nullptr) = 0;
  virtual tresult tell(int64* pos) = 0;

  static constexpr RVst3Iid iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};
};

} // namespace Steinberg

// The interface that interface I extends; FUnknown unless specialised beside I's declaration.
template <class I>
struct RVst3Parent
{
  using Type = Steinberg::FUnknown;
};

// Answers self as interface I, or as any interface I extends, when interfaceId names it.
template <class I>
bool RVst3QueryAs(I* self, const char* interfaceId, void** obj)
{
  if (RVst3IidEquals(interfaceId, I::iid))
  {
    self->addRef();
    *obj = self;
    return true;
  }
  if constexpr (std::is_same_v<I, Steinberg::FUnknown>)
    return false;
  else
    return RVst3QueryAs<typename RVst3Parent<I>::Type>(self, interfaceId, obj);
}

// Where a library watches its statics: the flag set once they are gone, after which a last
// release deletes nothing (the host's clean-up after exit; the process ends with the object).
// Null in a host, whose objects are always deleted.
inline const std::atomic<bool>* gVst3StaticsGone = nullptr;

// An object implementing the listed interfaces with one atomic reference count, 1 at creation.
// release() deletes it at 0, unless gVst3StaticsGone says the statics its destructor may need
// are gone. queryInterface answers each listed interface and those it extends;
// FUnknown comes through the first one.
template <class... Interfaces>
class RVst3Object : public Interfaces...
{
public:
  RVst3Object() = default;
  RVst3Object(const RVst3Object&) = delete;
  RVst3Object& operator=(const RVst3Object&) = delete;
  virtual ~RVst3Object() = default;

  // [any thread]
  Steinberg::tresult queryInterface(const Steinberg::TUID interfaceId, void** obj) override
  {
    if (!obj)
      return Steinberg::kInvalidArgument;
    if ((RVst3QueryAs<Interfaces>(static_cast<Interfaces*>(this), interfaceId, obj) || ...))
      return Steinberg::kResultOk;
    *obj = nullptr;
    return Steinberg::kNoInterface;
  }

  // [any thread]
  Steinberg::uint32 addRef() override { return mReferences.fetch_add(1, std::memory_order_relaxed) + 1; }

  // [any thread]
  Steinberg::uint32 release() override
  {
    const Steinberg::uint32 count = mReferences.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0 && !(gVst3StaticsGone && gVst3StaticsGone->load(std::memory_order_acquire)))
      delete this;
    return count;
  }

  Steinberg::uint32 ReferenceCount() const { return mReferences.load(std::memory_order_acquire); }

private:
  std::atomic<Steinberg::uint32> mReferences{1};
};
