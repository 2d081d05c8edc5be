/*
 * Collects redraw requests for a control and delivers them later through the event processor.
 * InvalidateAll only marks a pending rectangle; a background thread walks the registered
 * invalidators again and again and posts an event for those with something pending. The event's
 * handler takes the rectangle and passes it to the control, so marks set in between merge into one
 * redraw. Each invalidator's lock guards its rectangle, and listLock guards the thread's list.
 */
#include "windowing/control/RControlInvalidator.h"

#include <climits>

#include "foundation/REventProcessor.h"
#include "foundation/REventSystemLock.h"
#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizerGuard.h"
#include "windowing/control/RControl.h"
#include "windowing/win32/RWindows.h"

namespace
{
// "The whole control": clipped to its visible rectangle on the GUI thread, under the tree
// lock, so that no other thread reads the control's extents.
constexpr RRectangle WholeControl{0, 0, INT_MAX, INT_MAX};
}  // namespace

RControlInvalidator::RControlInvalidator(RControl* target) : control(target), pendingRect(REmptyRectangle())
{
  GuardedStep("RControlInvalidator::RControlInvalidator", [&] {
    RControlInvalidatorThread& thread = RControlInvalidatorThread::Get();
    RSynchronizerGuard guard(thread.listLock);
    thread.invalidators.Add(this);
  });
  notifyEvent.AddHandler(this, &RControlInvalidator::OnInvalidateHandler);
}

RControlInvalidator::~RControlInvalidator()
{
  // The thread holds listLock for a whole pass, so removal waits for a running pass to end, and
  // later passes no longer find this object.
  GuardedStep("RControlInvalidator::~RControlInvalidator", [&] {
    RControlInvalidatorThread& thread = RControlInvalidatorThread::Get();
    RSynchronizerGuard guard(thread.listLock);
    for (int32_t i = 0; i < thread.invalidators.GetCount(); ++i)
      if (thread.invalidators[i] == this)
      {
        thread.invalidators.RemoveAt(i);
        break;
      }
  });
}

bool RControlInvalidator::IsReady() const
{
  return RWindows::Get() != nullptr && control != nullptr;
}

void RControlInvalidator::InvalidateAll()
{
  if (!IsReady())
    return;
  RSynchronizerGuard guard(lock);
  pendingRect = WholeControl;
}

RRectangle RControlInvalidator::GetPendingRect()
{
  RSynchronizerGuard guard(lock);
  return pendingRect;
}

void RControlInvalidator::Process()
{
  GuardedStep("RControlInvalidator::Process", [&] {
    if (RIsEmptyRectangle(GetPendingRect()))
      return;
    // The rectangle stays pending until the handler takes it, so a later pass posts again if the
    // handler hasn't run by then.
    notifyEvent.PostLatest(&REventProcessor::Global(), ROnNotifyParams{nullptr, nullptr});
    if (RWindows* windows = RWindows::Get())
      windows->ForceExecuteEvents();
  });
}

int32_t RControlInvalidator::OnInvalidateHandler(ROnNotifyParams*)
{
  GuardedStep("RControlInvalidator::OnInvalidateHandler", [&] {
    if (!control)
      return;
    RRectangle taken;
    {
      // Taking and clearing are one locked step, so a mark that arrives afterwards is kept for the
      // next event. The lock is released before the control is called.
      RSynchronizerGuard guard(lock);
      taken = pendingRect;
      pendingRect = REmptyRectangle();
    }
    if (!RIsEmptyRectangle(taken))
      control->InvalidateDeferred(taken);
  });
  return 0;
}

RControlInvalidatorThread::~RControlInvalidatorThread()
{
  // The stop request has to come before the wait, because the loop in Thread ends only when it
  // sees the request or an exception is thrown.
  RequestStop();
  WaitForEnd(-1);
}

RControlInvalidatorThread& RControlInvalidatorThread::Get()
{
  // Never destroyed: the window root stops it, and may do so after the library's statics are
  // gone (a host that exits with the editor open).
  static RControlInvalidatorThread* const thread = new RControlInvalidatorThread;
  return *thread;
}

int32_t RControlInvalidatorThread::Thread()
{
  try
  {
    for (;;)
    {
      if (IsStopRequested())
        return 0;
      {
        // The lock is released before the wait below, so invalidators can be created and destroyed
        // while the thread is idle.
        RSynchronizerGuard guard(listLock);
        for (RControlInvalidator* invalidator : invalidators)
          invalidator->Process();
      }
      wakeSemaphore.Wait(50);
    }
  }
  catch (const RException&)
  {
  }
  catch (...)
  {
    ReportUnknownException("RControlInvalidatorThread::Thread");
  }
  return 0;
}
