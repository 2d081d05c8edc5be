#pragma once

#include "foundation/REvent.h"
#include "foundation/REventTarget.h"
#include "foundation/RList.h"
#include "foundation/RLock.h"
#include "foundation/RObject.h"
#include "foundation/RRectangle.h"
#include "foundation/RThread.h"

class RControl;

// The one way for a thread other than the GUI thread to have a control repainted: the
// request is kept here, the invalidator thread posts it, and the GUI thread invalidates.
class RControlInvalidator : public REventTarget
{
public:
  // [GUI thread]
  explicit RControlInvalidator(RControl* control);
  // [GUI thread]
  ~RControlInvalidator() override;
  RControlInvalidator(const RControlInvalidator&) = delete;
  RControlInvalidator& operator=(const RControlInvalidator&) = delete;

  // Requests a repaint of the whole control; reads nothing of the control. [any thread]
  void InvalidateAll();
  // True when RWindows exists and a control is set. [any thread]
  bool IsReady() const;
  // Posts the notification while a request waits. [invalidator thread]
  void Process();
  // Takes the request and invalidates its area. [GUI thread]
  int32_t OnInvalidateHandler(ROnNotifyParams* params);
  // The waiting area; empty when none. [any thread]
  RRectangle GetPendingRect();

  RControl* const control;
  REvent<ROnNotifyParams, RHandlerNoAdditionals> notifyEvent;

private:
  RRectangle pendingRect;  // guarded by lock
  RLock lock;
};

// Services every invalidator: each pass, at most 50 ms apart, posts those that wait.
class RControlInvalidatorThread : public RThread
{
public:
  ~RControlInvalidatorThread() override;
  // [own thread]
  int32_t Thread() override;
  // The process-wide one. [any thread]
  static RControlInvalidatorThread& Get();

  RLock listLock;
  RList<RControlInvalidator*> invalidators;  // guarded by listLock
};
