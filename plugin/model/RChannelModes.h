#pragma once

#include <cstdint>

#include "foundation/RString.h"

// The eight channel modes of a stereo effect and their tables. [any thread]
struct RChannelModes
{
  enum Mode : int32_t
  {
    LeftRight = 0,
    Left = 1,
    Right = 2,
    Mono = 3,
    Stereo = 4,
    MonoStereo = 5,
    LeftRightNegated = 6,
    Surround = 7,
    Count = 8
  };

  static int32_t ProcessedChannels(int32_t mode);
  static int32_t CarriedChannels(int32_t mode);
  static bool IsMidSide(int32_t mode);
  static bool OutputFromBothInputs(int32_t mode);
  static RString DisplayName(int32_t mode);
  static RString ShortName(int32_t mode);
  static RString Description(int32_t mode);
};

// The stored name of a mode; empty for an index without one.
RString ChannelModeName(int32_t mode);
// The mode whose stored name equals the text (A-Z case ignored); 0 for anything else.
int32_t ParseChannelMode(const RString& text);
