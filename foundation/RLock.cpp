#include "foundation/RLock.h"

RLock::RLock() = default;

RLock::~RLock() = default;
