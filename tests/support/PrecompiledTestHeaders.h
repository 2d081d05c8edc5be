// The headers most suites include, precompiled once for every suite (KELVANE_TEST_PCH).
// Each suite still includes what it uses itself.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/RException.h"
#include "foundation/RList.h"
#include "foundation/RObject.h"
#include "foundation/RString.h"
#include "foundation/REventProcessor.h"
#include "foundation/RThread.h"
#include "graphics/RColor.h"
#include "io/RMemoryStream.h"
#include "io/RXmlItem.h"
