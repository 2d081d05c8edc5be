#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

// Polls a condition until it holds or the limit (ms) passes; true when it held.
inline bool WaitUntil(const std::function<bool()>& condition, int limitMs = 5000)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!condition())
  {
    if (std::chrono::steady_clock::now() >= deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Acquire(0) of a lock from a new thread: 0 when the lock was free (it is released again).
template <class Lock>
int32_t TryFromOtherThread(Lock& lock)
{
  int32_t result = -1;
  std::thread other([&] {
    result = lock.Acquire(0);
    if (result == 0)
      lock.Release();
  });
  other.join();
  return result;
}

// Milliseconds since a start point.
inline long long ElapsedMs(std::chrono::steady_clock::time_point start)
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>

// A thread that runs posted calls one after another, so that a test can hold locks in it.
class TestActor
{
public:
  struct Task
  {
    std::function<int32_t()> call;
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    std::atomic<int32_t> result{0};

    bool Wait(int limitMs = 5000) const
    {
      return WaitUntil([this] { return done.load(); }, limitMs);
    }
  };

  TestActor() : worker([this] { Run(); }) {}

  // A call that never returns would make joining hang: give up on the process instead.
  ~TestActor()
  {
    if (!WaitUntil([this] { return Idle(); }, 10000))
    {
      std::fprintf(stderr, "TestActor: a call did not return\n");
      std::abort();
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      quit = true;
    }
    wake.notify_all();
    worker.join();
  }

  std::shared_ptr<Task> Post(std::function<int32_t()> call)
  {
    auto task = std::make_shared<Task>();
    task->call = std::move(call);
    {
      std::lock_guard<std::mutex> lock(mutex);
      tasks.push_back(task);
    }
    wake.notify_all();
    return task;
  }

  // Runs a call and returns its result; -999 when it did not return within the limit.
  int32_t Call(std::function<int32_t()> call, int limitMs = 5000)
  {
    const auto task = Post(std::move(call));
    return task->Wait(limitMs) ? task->result.load() : -999;
  }

private:
  bool Idle()
  {
    std::lock_guard<std::mutex> lock(mutex);
    return tasks.empty() && !busy;
  }

  void Run()
  {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
      wake.wait(lock, [this] { return quit || !tasks.empty(); });
      if (tasks.empty())
        return;
      const auto task = tasks.front();
      tasks.pop_front();
      busy = true;
      lock.unlock();
      task->started = true;
      task->result = task->call();
      task->done = true;
      lock.lock();
      busy = false;
    }
  }

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::shared_ptr<Task>> tasks;
  bool busy = false;
  bool quit = false;
  std::thread worker;
};
