#pragma once

#include <cstdint>
#include <functional>

// Work that must not hold up the GUI thread, such as a request to a server: it runs on a
// framework thread of its own, then its finish runs on the GUI thread when that drains the
// global event processor. Neither runs when the work throws. [GUI thread]
void RRunInBackground(std::function<void()> work, std::function<void()> finish);

// Waits until the work of every background task has returned; false when some still runs
// after the time (ms). Each finish still waits for the GUI thread to drain its events. For
// programs and tests that own their loop. [any thread]
bool RWaitForBackgroundWork(int32_t milliseconds);
