#pragma once
// The measuring drawer of the window layer.

#include "windowing/control/RMeasuringDrawer.h"
