#include "foundation/RThread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "foundation/RException.h"
#include "foundation/REventSystemLock.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RSynchronizerGuard.h"
#include "foundation/RTranslate.h"

std::atomic<bool> RLibraryUnloading{false};

// The system thread, shared by its owner and the routine running in it, so that either
// side may let go first.
struct RSystemThread
{
  RThread* thread = nullptr;
  pthread_t handle{};

  std::mutex mutex;
  std::condition_variable changed;
  // All below guarded by mutex.
  pid_t id = 0;                // known once the thread runs
  bool resumed = false;
  bool finishing = false;      // the body has returned; the routine finishes its steps
  bool deletesObject = false;  // the routine is deleting the thread object itself
  bool abandoned = false;      // nobody waits any more; the routine leaves the object alone
  bool ended = false;
  bool released = false;       // joined or detached

  void Resume()
  {
    {
      std::lock_guard<std::mutex> lock(mutex);
      resumed = true;
    }
    changed.notify_all();
  }

  bool IsCurrent() const { return pthread_equal(pthread_self(), handle) != 0; }

  // Joins an ended thread, detaches any other; once only.
  void ReleaseHandle()
  {
    bool join;
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (released)
        return;
      released = true;
      join = ended && !IsCurrent();
    }
    if (join)
      pthread_join(handle, nullptr);
    else
      pthread_detach(handle);
  }
};

namespace {

// How long a thread that is ended instead of awaited gets to finish on its own.
constexpr auto TerminateGrace = std::chrono::milliseconds(1000);

// Nice values for Idle .. Critical.
constexpr int NiceOfPriority[] = {19, 10, 5, 0, -5, -10, -20};

thread_local RSystemThread* currentSystemThread = nullptr;

void* SystemThreadEntry(void* argument)
{
  auto* handed = static_cast<std::shared_ptr<RSystemThread>*>(argument);
  const std::shared_ptr<RSystemThread> own = std::move(*handed);
  delete handed;
  {
    std::unique_lock<std::mutex> lock(own->mutex);
    own->id = gettid();
    own->changed.notify_all();
    own->changed.wait(lock, [&] { return own->resumed; });
  }
  currentSystemThread = own.get();
  RThreadProc(own->thread);
  currentSystemThread = nullptr;
  {
    std::lock_guard<std::mutex> lock(own->mutex);
    own->ended = true;
  }
  own->changed.notify_all();
  return nullptr;
}

// False when the owner has stopped waiting and the object may be gone.
bool BeginFinishing(RSystemThread* own)
{
  if (own == nullptr)
    return true;
  std::lock_guard<std::mutex> lock(own->mutex);
  if (own->abandoned)
    return false;
  own->finishing = true;
  return true;
}

void MarkDeletesObject(RSystemThread* own)
{
  if (own == nullptr)
    return;
  {
    std::lock_guard<std::mutex> lock(own->mutex);
    own->deletesObject = true;
  }
  own->changed.notify_all();
}

} // namespace

void RThreadEndNotification::Dispatch()
{
  try
  {
    REvent::Dispatch();
  }
  catch (...)
  {
    DeleteOwnerWhenDone();
    throw;
  }
  DeleteOwnerWhenDone();
}

void RThreadEndNotification::CancelPending()
{
  REvent::CancelPending();
  DeleteOwnerWhenDone();
}

void RThreadEndNotification::DeleteOwnerWhenDone()
{
  RThread* owner = nullptr;
  {
    REventSystemLock lock;
    if (posted.IsEmpty())
      std::swap(owner, ownerToDelete);
  }
  delete owner;
}

RThread::RThread()
    : autoDelete(false), eventProcessor(nullptr), stopFlag(false), wakeSemaphore(0, 2147483647, 1),
      exitCode(-2)
{
  SetStopFlag(false);
}

RThread::~RThread()
{
  RSynchronizerGuard guard(startStopMutex);
  if (systemThread)
    EndSystemThread(RLibraryUnloading.load());
}

int32_t RThread::Thread()
{
  return 0;
}

void RThread::OnEnd()
{
}

void RThread::CreateSystemThread()
{
  RSynchronizerGuard guard(startStopMutex);
  if (systemThread)
    return;
  auto created = std::make_shared<RSystemThread>();
  created->thread = this;
  auto* handed = new std::shared_ptr<RSystemThread>(created);
  if (pthread_create(&created->handle, nullptr, SystemThreadEntry, handed) != 0)
  {
    delete handed;
    throw RException(RString(), Translate(RString("Could not create system thread.")), 0);
  }
  systemThread = std::move(created);
}

void RThread::Start()
{
  RSynchronizerGuard guard(startStopMutex);
  SetStopFlag(false);
  if (!systemThread)
    CreateSystemThread();
  systemThread->Resume();
}

void RThread::SetPriority(Priority priority)
{
  RSynchronizerGuard guard(startStopMutex);
  CreateSystemThread();
  const RString failure("Could not set thread priority.");
  if (priority < Idle || priority > Critical)
    throw RException(RString(), Translate(failure), 0);
  RSystemThread& target = *systemThread;
  std::unique_lock<std::mutex> lock(target.mutex);
  target.changed.wait(lock, [&] { return target.id != 0; });
  // While it has not ended the id cannot belong to another thread.
  if (target.ended || setpriority(PRIO_PROCESS, id_t(target.id), NiceOfPriority[priority]) != 0)
    throw RException(RString(), Translate(failure), 0);
}

void RThread::RequestStop()
{
  SetStopFlag(true);
  wakeSemaphore.Release();
}

bool RThread::WaitForEnd(int32_t timeout)
{
  std::shared_ptr<RSystemThread> running;
  {
    RSynchronizerGuard guard(startStopMutex);
    running = systemThread;
  }
  if (!running)
    return true;
  if (RLibraryUnloading.load())
  {
    Terminate();
    return true;
  }
  if (running->IsCurrent())
    return false;  // a thread cannot see its own end
  {
    std::unique_lock<std::mutex> lock(running->mutex);
    const auto ended = [&] { return running->ended; };
    if (timeout < 0)
      running->changed.wait(lock, ended);
    else if (!running->changed.wait_for(lock, std::chrono::milliseconds(timeout), ended))
      return false;
  }
  ResetAfterEnd();
  return true;
}

void RThread::ResetAfterEnd()
{
  RSynchronizerGuard guard(startStopMutex);
  if (systemThread)
  {
    systemThread->ReleaseHandle();
    systemThread.reset();
  }
  exitCode = -2;
  SetStopFlag(false);
}

void RThread::Terminate()
{
  bool deleteSelf;
  {
    RSynchronizerGuard guard(startStopMutex);
    bool deletedByThread = false;
    if (systemThread)
      deletedByThread = EndSystemThread(true);
    deleteSelf = autoDelete && !deletedByThread;
  }
  if (deleteSelf)
    delete this;
}

void RThread::Sleep(int32_t milliseconds)
{
  if (milliseconds > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  else
    std::this_thread::yield();
}

bool RThread::HasSystemThread()
{
  RSynchronizerGuard guard(startStopMutex);
  return systemThread != nullptr;
}

bool RThread::IsStopRequested()
{
  RSynchronizerGuard guard(innerLock);
  return stopFlag;
}

void RThread::SetStopFlag(bool value)
{
  RSynchronizerGuard guard(innerLock);
  stopFlag = value;
}

// Called with the start/stop mutex held and a system thread present. A suspended thread is
// resumed so that it sees the stop flag and ends without running the body. Bounded: a
// thread that has not ended within the grace period is detached and left alone, unless it
// is already past its body, whose remaining steps are short.
bool RThread::EndSystemThread(bool bounded)
{
  const std::shared_ptr<RSystemThread> running = systemThread;
  SetStopFlag(true);
  wakeSemaphore.Release();
  running->Resume();
  bool deletedByThread = false;
  if (!running->IsCurrent())
  {
    std::unique_lock<std::mutex> lock(running->mutex);
    const auto over = [&] { return running->ended || running->deletesObject; };
    if (!bounded)
      running->changed.wait(lock, over);
    else if (!running->changed.wait_for(lock, TerminateGrace, over))
    {
      if (running->finishing)
        running->changed.wait(lock, over);
      else
        running->abandoned = true;
    }
    deletedByThread = running->deletesObject;
  }
  running->ReleaseHandle();
  systemThread.reset();
  exitCode = -2;
  SetStopFlag(false);
  return deletedByThread;
}

int32_t RThreadProc(RThread* thread)
{
  // The routine's own system thread, when it runs in one.
  RSystemThread* const own =
      currentSystemThread != nullptr && currentSystemThread->thread == thread ? currentSystemThread : nullptr;
  return GuardedCall("RThreadProc", int32_t(-1), [&]() -> int32_t {
    if (thread->IsStopRequested())
      return 0;
    int32_t result = -1;
    bool returned = false;
    try
    {
      result = thread->Thread();
      returned = true;
    }
    catch (const RException&)
    {
    }
    if (!BeginFinishing(own))
      return result;
    if (returned)
      thread->exitCode = result;
    thread->OnEnd();
    const bool autoDelete = thread->autoDelete;
    if (autoDelete)
      MarkDeletesObject(own);
    // Once the notification is posted, an auto-deleting object belongs to it and may be
    // gone at any moment: nothing below reads it.
    bool handedOver = false;
    if (REventProcessor* const processor = thread->eventProcessor)
    {
      {
        REventSystemLock lock;
        RThreadEndNotification& notification = thread->endNotification;
        if (notification.Post(processor, ROnThreadNotifyParams{nullptr, thread}) && autoDelete)
        {
          notification.ownerToDelete = thread;
          handedOver = true;
        }
      }
      processor->OnEventPosted();
    }
    if (autoDelete && !handedOver)
      delete thread;
    return result;
  });
}
