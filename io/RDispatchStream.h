#pragma once

#include "io/RStream.h"

// A stream that works on a target stream it does not own.
class RDispatchStream : public RStream
{
public:
  explicit RDispatchStream(RStream* target) : m_target(target) {}

  RStream* GetTarget() const { return m_target; }
  void SetTarget(RStream* target) { m_target = target; }

protected:
  RStream* m_target;
};
