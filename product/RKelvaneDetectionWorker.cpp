#include "product/RKelvaneDetectionWorker.h"

#include <chrono>
#include <system_error>

bool RKelvaneDetectionWorker::Start()
{
  std::lock_guard<std::mutex> guard(lifetime);
  if (state.load(std::memory_order_acquire) != Stopped)
    return true;
  try
  {
    thread = std::thread([this] { Loop(); });
  }
  catch (const std::system_error&)
  {
    return false;
  }
  // Claims start only once the thread exists.
  state.store(Idle, std::memory_order_release);
  state.notify_all();
  return true;
}

void RKelvaneDetectionWorker::Stop()
{
  std::lock_guard<std::mutex> guard(lifetime);
  if (!thread.joinable())
    return;
  // A job claimed meanwhile ends first; nothing is claimed once the state leaves Idle.
  for (;;)
  {
    int32_t idle = Idle;
    if (state.compare_exchange_strong(idle, Ending, std::memory_order_acq_rel))
      break;
    WaitUntilIdle(-1);
  }
  state.notify_all();
  thread.join();
  state.store(Stopped, std::memory_order_release);
}

uint64_t RKelvaneDetectionWorker::TryClaim()
{
  int32_t idle = Idle;
  if (!state.compare_exchange_strong(idle, Claimed, std::memory_order_acq_rel))
    return 0;
  const uint64_t number = claimed.load(std::memory_order_relaxed) + 1;
  claimed.store(number, std::memory_order_release);
  return number;
}

void RKelvaneDetectionWorker::Post()
{
  state.store(Posted, std::memory_order_release);
  state.notify_one();
}

bool RKelvaneDetectionWorker::WaitForJob(uint64_t number, int32_t milliseconds)
{
  std::unique_lock<std::mutex> lock(mutex);
  auto done = [&] { return finished.load(std::memory_order_acquire) >= number; };
  if (milliseconds < 0)
  {
    ended.wait(lock, done);
    return true;
  }
  return ended.wait_for(lock, std::chrono::milliseconds(milliseconds), done);
}

void RKelvaneDetectionWorker::Loop()
{
  for (;;)
  {
    const int32_t now = state.load(std::memory_order_acquire);
    if (now == Ending)
      return;
    if (now != Posted)
    {
      state.wait(now, std::memory_order_acquire);
      continue;
    }
    state.store(Running, std::memory_order_relaxed);
    job();
    {
      std::lock_guard<std::mutex> guard(mutex);
      finished.store(claimed.load(std::memory_order_acquire), std::memory_order_release);
      state.store(Idle, std::memory_order_release);
    }
    ended.notify_all();
  }
}
