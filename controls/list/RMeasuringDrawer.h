#pragma once

// One class of this name serves the whole program: a second inline definition would clash
// with it at link time.
#include "windowing/control/RMeasuringDrawer.h"
