#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/REvent.h"
#include "foundation/RLock.h"
#include "foundation/RMutex.h"
#include "foundation/RObject.h"
#include "foundation/RSemaphore.h"

class RThread;
struct RSystemThread;

// Set once the library is being detached from the process; nothing resets it. While it is
// set, threads are ended with a bounded wait instead of being awaited. [any thread]
extern std::atomic<bool> RLibraryUnloading;

// Record of a thread's end notification.
struct ROnThreadNotifyParams
{
  REventProcessor* processor;
  RThread* thread;
};

// A thread's end notification. An auto-deleting thread hands itself to it: the thread is
// deleted once the handlers of its last record have run (or the records were dropped), so
// the sender a handler sees is always alive.
class RThreadEndNotification : public REvent<ROnThreadNotifyParams, RHandlerNoAdditionals>
{
public:
  // [GUI thread]
  void Dispatch() override;
  // [any thread]
  void CancelPending() override;

private:
  friend int32_t RThreadProc(RThread* thread);

  // Deletes the handed-over thread when no record is left; this object goes with it.
  void DeleteOwnerWhenDone();

  RThread* ownerToDelete = nullptr;  // guarded by the event-system lock
};

// The framework's worker thread: owns at most one system thread at a time and runs its
// virtual body there. Lock order: the start/stop mutex before the inner lock.
class RThread : public RObject
{
public:
  enum Priority : int32_t
  {
    Idle,
    Lowest,
    Low,
    Normal,
    High,
    Highest,
    Critical
  };

  RThread();
  // Asks the body to stop, wakes it and waits for it without limit; a derived class stops
  // its thread first when its body uses the derived members. [owner thread]
  ~RThread() override;
  RThread(const RThread&) = delete;
  RThread& operator=(const RThread&) = delete;

  // The body; its result becomes the exit code. [own thread]
  virtual int32_t Thread();
  // Runs after the body. [own thread]
  virtual void OnEnd();

  // Creates the suspended system thread when there is none; throws
  // "Could not create system thread.". [owner thread]
  void CreateSystemThread();
  // Clears the stop flag, creates the system thread when needed and lets it run.
  // [owner thread]
  void Start();
  // Creates the suspended system thread when needed, then sets its priority; throws
  // "Could not set thread priority.". [owner thread]
  void SetPriority(Priority priority);
  // Sets the stop flag and wakes a body waiting on the semaphore. [any thread]
  void RequestStop();
  // True once the system thread has ended and been forgotten, or when there is none;
  // false on time-out (ms, -1 without limit). [owner thread]
  bool WaitForEnd(int32_t timeout);
  // Forgets the ended system thread: exit code -2, stop flag cleared. [owner thread]
  void ResetAfterEnd();
  // Ends the system thread without killing it: asks it to stop, waits a bounded time and,
  // when it has not ended, detaches it and stops waiting; then forgets it. An auto-deleting
  // object deletes itself afterwards, unless its routine or its posted end notification
  // already has it. [owner thread]
  void Terminate();
  // Suspends the calling thread. [any thread]
  static void Sleep(int32_t milliseconds);

  // [owner thread]
  bool HasSystemThread();
  // The body's result after it returned; -2 when there is none.
  int32_t GetExitCode() const { return exitCode; }

  // Set by the owner before Start. An auto-deleting thread deletes itself after its body,
  // or after the handlers of its end notification when that is posted.
  bool autoDelete;
  REventProcessor* eventProcessor;
  // Posted to the event processor when the body has ended.
  RThreadEndNotification endNotification;

protected:
  // Reads the stop flag under the inner lock. [any thread]
  bool IsStopRequested();

  bool stopFlag;           // guarded by innerLock
  RLock innerLock;
  RSemaphore wakeSemaphore;
  RMutex startStopMutex;

private:
  friend int32_t RThreadProc(RThread* thread);

  void SetStopFlag(bool value);
  // Ends and forgets the system thread; true when the thread deletes the object itself.
  bool EndSystemThread(bool bounded);

  std::shared_ptr<RSystemThread> systemThread;  // guarded by startStopMutex
  int32_t exitCode;
};

// Entry routine of every framework thread, under the exception reporter: an RException
// ends it quietly with -1, any other exception is reported under "RThreadProc".
// [own thread]
int32_t RThreadProc(RThread* thread);
