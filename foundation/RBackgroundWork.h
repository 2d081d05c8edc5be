#pragma once

#include <cstdint>
#include <functional>

// Work that must not hold up the GUI thread, such as a request to a server: it runs on a
// thread of its own, then its finish runs on the GUI thread when that drains the global
// event processor. Neither runs when the work throws, and the finish not once the work was
// stopped. Answers the work's number for RStopBackgroundWork. [GUI thread]
uint64_t RRunInBackground(std::function<void()> work, std::function<void()> finish);

// Waits until the work of every background task has returned; false when some still runs
// after the time (ms). Each finish still waits for the GUI thread to drain its events. For
// programs and tests that own their loop. [any thread]
bool RWaitForBackgroundWork(int32_t milliseconds);

// Stops one background work: its network waits end at once, and its finish does not run.
// Returns at once; the thread ends on its own. [any thread]
void RStopBackgroundWork(uint64_t work);

// Stops every background work and joins its thread within the time (ms), waiting on no
// network; the finishes do not run. A thread still running after the time (one held in a
// name lookup) is left to end on its own, and the library is then kept loaded for it.
// False in that case. [any thread]
bool REndBackgroundWork(int32_t milliseconds);

// Background threads started and not yet joined. [any thread]
int32_t RGetBackgroundThreadCount();

// The stop of the background work on the calling thread, for waits that must end with it:
// a descriptor that becomes readable once the work is stopped; -1 on other threads.
// [any thread]
int RBackgroundStopDescriptor();
// Whether the background work on the calling thread was stopped. [any thread]
bool RBackgroundWorkStopped();
// Throws RException "The work was stopped." once the background work on the calling thread
// was stopped, so that long steps that call it now and then end with the work. [any thread]
void RThrowIfBackgroundWorkStopped();
