#include "foundation/RBackgroundWork.h"

#include <dlfcn.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "foundation/REvent.h"
#include "foundation/REventProcessor.h"
#include "foundation/REventTarget.h"
#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RTranslate.h"

namespace
{
// The end of a work, posted to the GUI thread.
struct RBackgroundEndParams
{
  REventProcessor* processor;
  uint64_t work;
};

struct Task
{
  ~Task()
  {
    if (stop != -1)
      ::close(stop);
  }

  uint64_t id = 0;
  std::function<void()> work;
  std::function<void()> finish;
  int stop = -1;                      // readable once stopped
  std::atomic<bool> stopped{false};   // [any thread]
  bool returned = false;              // under the mutex: the work has returned, also by throwing
  bool done = false;                  // under the mutex: it returned normally
  std::thread thread;
};

// The started works, until their threads are joined.
class Tasks : public REventTarget
{
public:
  Tasks() { ended.AddHandler(this, &Tasks::OnEnded); }

  // Takes the work out of the list; null when it is not there (any more).
  std::shared_ptr<Task> Take(uint64_t id)
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = running.begin(); it != running.end(); ++it)
      if ((*it)->id == id)
      {
        std::shared_ptr<Task> task = std::move(*it);
        running.erase(it);
        return task;
      }
    return nullptr;
  }

  // [GUI thread]
  int32_t OnEnded(RBackgroundEndParams* params)
  {
    const std::shared_ptr<Task> task = Take(params->work);
    if (!task)
      return 0;
    // The work has returned: the thread only marks that and ends.
    task->thread.join();
    bool done;
    {
      std::lock_guard<std::mutex> lock(mutex);
      done = task->done;
    }
    if (done && !task->stopped.load())
      GuardedCall("RRunInBackground", 0, [&] {
        task->finish();
        return 0;
      });
    return 0;
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::list<std::shared_ptr<Task>> running;  // guarded by mutex
  std::list<std::shared_ptr<Task>> left;     // guarded by mutex: detached while still running
  uint64_t nextId = 1;                       // guarded by mutex
  REvent<RBackgroundEndParams, RHandlerNoAdditionals> ended;
};

std::atomic<Tasks*> madeTasks{nullptr};

// Never destroyed: a thread left running may still reach it.
Tasks& AllTasks()
{
  static Tasks* const tasks = [] {
    Tasks* made = new Tasks;
    madeTasks.store(made, std::memory_order_release);
    return made;
  }();
  return *tasks;
}

thread_local Task* currentTask = nullptr;

void Stop(Task& task)
{
  if (task.stopped.exchange(true))
    return;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(task.stop, &one, sizeof one);
}

// The thread's body; the task lives until the thread is joined.
void Body(Task* task)
{
  currentTask = task;
  const bool done = GuardedCall("RRunInBackground", false, [task] {
    task->work();
    return true;
  });
  currentTask = nullptr;
  Tasks& tasks = AllTasks();
  {
    std::lock_guard<std::mutex> lock(tasks.mutex);
    task->done = done;
  }
  // Posted before the work counts as returned, so that a wait for the work sees the finish
  // queued.
  REventProcessor& processor = REventProcessor::Global();
  tasks.ended.Post(&processor, RBackgroundEndParams{nullptr, task->id});
  processor.OnEventPosted();
  {
    std::lock_guard<std::mutex> lock(tasks.mutex);
    task->returned = true;
  }
  // From here on the task may be joined and gone.
  tasks.changed.notify_all();
}

// A thread left running still runs code of this library: it is never unloaded from then on.
void KeepLibraryLoaded()
{
  Dl_info info{};
  if (::dladdr(reinterpret_cast<const void*>(&KeepLibraryLoaded), &info) != 0 && info.dli_fname != nullptr)
    ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
}  // namespace

uint64_t RRunInBackground(std::function<void()> work, std::function<void()> finish)
{
  auto task = std::make_shared<Task>();
  task->work = std::move(work);
  task->finish = std::move(finish);
  task->stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (task->stop == -1)
    throw RException(RString(), Translate(RString("Could not create system thread.")), 0);
  Tasks& tasks = AllTasks();
  std::lock_guard<std::mutex> lock(tasks.mutex);
  task->id = tasks.nextId++;
  try
  {
    task->thread = std::thread(&Body, task.get());
  }
  catch (const std::system_error&)
  {
    throw RException(RString(), Translate(RString("Could not create system thread.")), 0);
  }
  tasks.running.push_back(task);
  return task->id;
}

bool RWaitForBackgroundWork(int32_t milliseconds)
{
  Tasks& tasks = AllTasks();
  std::unique_lock<std::mutex> lock(tasks.mutex);
  return tasks.changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
    return std::all_of(tasks.running.begin(), tasks.running.end(), [](const auto& task) { return task->returned; });
  });
}

void RStopBackgroundWork(uint64_t work)
{
  Tasks& tasks = AllTasks();
  std::lock_guard<std::mutex> lock(tasks.mutex);
  for (const std::shared_ptr<Task>& task : tasks.running)
    if (task->id == work)
      Stop(*task);
}

bool REndBackgroundWork(int32_t milliseconds)
{
  // Nothing ever ran: nothing to end, and nothing is made now (this runs at the library's unload).
  Tasks* const made = madeTasks.load(std::memory_order_acquire);
  if (made == nullptr)
    return true;
  Tasks& tasks = *made;
  std::list<std::shared_ptr<Task>> taken;
  {
    std::unique_lock<std::mutex> lock(tasks.mutex);
    for (const std::shared_ptr<Task>& task : tasks.running)
      Stop(*task);
    const auto self = std::this_thread::get_id();
    tasks.changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] {
      return std::all_of(tasks.running.begin(), tasks.running.end(),
                         [&](const auto& task) { return task->returned || task->thread.get_id() == self; });
    });
    taken.swap(tasks.running);
  }
  bool joined = true;
  for (const std::shared_ptr<Task>& task : taken)
  {
    bool returned;
    {
      std::lock_guard<std::mutex> lock(tasks.mutex);
      returned = task->returned;
    }
    if (returned && task->thread.get_id() != std::this_thread::get_id())
    {
      task->thread.join();
      continue;
    }
    joined = false;
    task->thread.detach();
    std::lock_guard<std::mutex> lock(tasks.mutex);
    tasks.left.push_back(task);
  }
  if (!joined)
    KeepLibraryLoaded();
  return joined;
}

int32_t RGetBackgroundThreadCount()
{
  Tasks& tasks = AllTasks();
  std::lock_guard<std::mutex> lock(tasks.mutex);
  return int32_t(tasks.running.size());
}

int RBackgroundStopDescriptor()
{
  return currentTask != nullptr ? currentTask->stop : -1;
}

bool RBackgroundWorkStopped()
{
  return currentTask != nullptr && currentTask->stopped.load();
}

void RThrowIfBackgroundWorkStopped()
{
  if (RBackgroundWorkStopped())
    throw RException(RString(), Translate(RString("The work was stopped.")), 0);
}
