#pragma once

#include <atomic>

// Set when the library's own static objects have been destroyed: at exit they go before the
// library is detached, and before the statics a host made before it loaded the library. A host
// that calls in after that (from its own static clean-up) finds the calls do nothing, as the
// process is ending. Nothing resets it. [any thread]
extern std::atomic<bool> RLibraryStaticsGone;
