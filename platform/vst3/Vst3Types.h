#pragma once

// Shared VST 3 value types, bus kinds and speaker arrangements.

#include "platform/vst3/Vst3Base.h"

#include <bit>

namespace Steinberg::Vst {

using String128 = TChar[128];
using CString = const char8*;
using ParamID = uint32;
using ParamValue = double; // normalised, 0 to 1
using UnitID = int32;
using ProgramListID = int32;
using MediaType = int32;    // MediaTypes
using BusDirection = int32; // BusDirections
using BusType = int32;      // BusTypes
using IoMode = int32;       // IoModes
using KnobMode = int32;
using CtrlNumber = int16;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using TSamples = int64;
using TQuarterNotes = double;
using NoteExpressionTypeID = uint32;
using NoteExpressionValue = double;
using Speaker = uint64;
using SpeakerArrangement = uint64; // one bit per Speaker

inline constexpr UnitID kRootUnitId = 0;
inline constexpr UnitID kNoParentUnitId = -1;

enum MediaTypes : MediaType
{
  kAudio = 0,
  kEvent = 1,
  kNumMediaTypes = 2,
};

enum BusDirections : BusDirection
{
  kInput = 0,
  kOutput = 1,
};

enum BusTypes : BusType
{
  kMain = 0,
  kAux = 1,
};

enum IoModes : IoMode
{
  kSimple = 0,
  kAdvanced = 1,
  kOfflineProcessing = 2,
};

// Speakers, one bit each.
inline constexpr Speaker kSpeakerL = 1ull << 0;
inline constexpr Speaker kSpeakerR = 1ull << 1;
inline constexpr Speaker kSpeakerC = 1ull << 2;
inline constexpr Speaker kSpeakerLfe = 1ull << 3;
inline constexpr Speaker kSpeakerLs = 1ull << 4;
inline constexpr Speaker kSpeakerRs = 1ull << 5;
inline constexpr Speaker kSpeakerLc = 1ull << 6;
inline constexpr Speaker kSpeakerRc = 1ull << 7;
inline constexpr Speaker kSpeakerS = 1ull << 8;
inline constexpr Speaker kSpeakerCs = kSpeakerS;
inline constexpr Speaker kSpeakerSl = 1ull << 9;
inline constexpr Speaker kSpeakerSr = 1ull << 10;
inline constexpr Speaker kSpeakerTm = 1ull << 11;
inline constexpr Speaker kSpeakerTfl = 1ull << 12;
inline constexpr Speaker kSpeakerTfc = 1ull << 13;
inline constexpr Speaker kSpeakerTfr = 1ull << 14;
inline constexpr Speaker kSpeakerTrl = 1ull << 15;
inline constexpr Speaker kSpeakerTrc = 1ull << 16;
inline constexpr Speaker kSpeakerTrr = 1ull << 17;
inline constexpr Speaker kSpeakerLfe2 = 1ull << 18;
inline constexpr Speaker kSpeakerM = 1ull << 19;

namespace SpeakerArr {

inline constexpr SpeakerArrangement kEmpty = 0;
inline constexpr SpeakerArrangement kMono = kSpeakerM;
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
inline constexpr SpeakerArrangement k30Cine = kSpeakerL | kSpeakerR | kSpeakerC;
inline constexpr SpeakerArrangement k40Music = kSpeakerL | kSpeakerR | kSpeakerLs | kSpeakerRs;
inline constexpr SpeakerArrangement k50 = kSpeakerL | kSpeakerR | kSpeakerC | kSpeakerLs | kSpeakerRs;
inline constexpr SpeakerArrangement k51 = k50 | kSpeakerLfe;
inline constexpr SpeakerArrangement k71Cine = k51 | kSpeakerLc | kSpeakerRc;
inline constexpr SpeakerArrangement k71Music = k51 | kSpeakerSl | kSpeakerSr;
inline constexpr SpeakerArrangement k80Cine = k50 | kSpeakerLc | kSpeakerRc | kSpeakerCs;
inline constexpr SpeakerArrangement k80Music = k50 | kSpeakerCs | kSpeakerSl | kSpeakerSr;

// The number of channels of an arrangement: its speaker bits.
constexpr int32 getChannelCount(SpeakerArrangement arrangement)
{
  return static_cast<int32>(std::popcount(arrangement));
}

} // namespace SpeakerArr

} // namespace Steinberg::Vst
