#pragma once

#include <cstdint>

#include "foundation/REvent.h"
#include "foundation/RString.h"

class RControl;

// Parameter records of the control tree's events; each starts with the delivering processor.
struct ROnClickParams
{
  REventProcessor* processor;
  RControl* sender;
  int32_t x;
  int32_t y;
};

template <class T>
struct ROnItemParams
{
  REventProcessor* processor;
  RControl* sender;
  T item;
};

struct ROnStringParams
{
  // Pointers and a text handle: RList may move records byte for byte.
  using RRelocatable = void;
  REventProcessor* processor;
  RControl* sender;
  RString text;
};

using ROnClick = REvent<ROnClickParams, RHandlerNoAdditionals>;
using ROnNotify = REvent<ROnNotifyParams, RHandlerNoAdditionals>;
using ROnNotifyCallback = RCallback<ROnNotifyParams, RHandlerNoAdditionals>;
