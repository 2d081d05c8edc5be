#pragma once

#include <cstring>

#include "foundation/RList.h"
#include "foundation/RString.h"
#include "platform/vst3/Vst3Component.h"

// Copies the text as UTF-16 into a host string of capacity characters, cut to fit with its zero.
inline void RVst3CopyString(const RString& text, Steinberg::char16* target, int32_t capacity)
{
  if (target == nullptr || capacity <= 0)
    return;
  const int32_t count = text.GetLength() < capacity - 1 ? text.GetLength() : capacity - 1;
  for (int32_t i = 0; i < count; ++i)
    target[i] = text.At(i);
  target[count] = 0;
}

// One audio or event bus of a component.
struct RVst3Bus
{
  using RRelocatable = void;
  RString name;
  Steinberg::Vst::BusType busType = Steinberg::Vst::kMain;
  Steinberg::uint32 flags = 0;
  Steinberg::Vst::SpeakerArrangement arrangement = 0;  // audio buses
  Steinberg::int32 channelCount = 0;                   // event buses
  bool active = false;
};

// The buses of one media type and direction. [GUI thread]
class RVst3BusList
{
public:
  void Add(const RVst3Bus& bus) { buses.Add(bus); }
  void Clear() { buses.Clear(); }
  Steinberg::int32 GetCount() const { return buses.GetCount(); }
  // Null outside the list.
  RVst3Bus* Get(Steinberg::int32 index) { return index >= 0 && index < buses.GetCount() ? &buses[index] : nullptr; }

  Steinberg::tresult GetInfo(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection direction,
                             Steinberg::int32 index, Steinberg::Vst::BusInfo& info)
  {
    RVst3Bus* bus = Get(index);
    if (bus == nullptr)
      return Steinberg::kInvalidArgument;
    std::memset(&info, 0, sizeof(info));
    info.mediaType = type;
    info.direction = direction;
    info.channelCount = type == Steinberg::Vst::kAudio
                            ? Steinberg::Vst::SpeakerArr::getChannelCount(bus->arrangement)
                            : bus->channelCount;
    RVst3CopyString(bus->name, info.name, 128);
    info.busType = bus->busType;
    info.flags = bus->flags;
    return Steinberg::kResultTrue;
  }

private:
  RList<RVst3Bus> buses;
};
