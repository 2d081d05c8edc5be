#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// A thread made beforehand that runs one handed-over job at a time, so that an audio thread can
// start a long computation without making a thread, allocating or waiting: it claims the worker,
// writes the job where the job function reads it and posts it, each one atomic step and a wake.
// Other threads wait for the end of a job by its number.
class RKelvaneDetectionWorker
{
public:
  using Job = void (*)();

  explicit RKelvaneDetectionWorker(Job job) : job(job) {}
  ~RKelvaneDetectionWorker() { Stop(); }
  RKelvaneDetectionWorker(const RKelvaneDetectionWorker&) = delete;
  RKelvaneDetectionWorker& operator=(const RKelvaneDetectionWorker&) = delete;

  // Makes the thread unless it runs; false when the system gives none. [any thread but audio]
  bool Start();
  // Lets a claimed, posted or running job end, then ends the thread and joins it. Until the next
  // Start nothing can be claimed. [any thread but audio, never the worker]
  void Stop();
  // [any thread]
  bool IsRunning() const { return state.load(std::memory_order_acquire) != Stopped; }

  // Takes the job slot when the thread runs and has no job: the job's number (from 1) or 0 when
  // busy or stopped. A claimed job must be posted. Never waits. [audio thread]
  uint64_t TryClaim();
  // Hands the claimed job to the thread. [audio thread, the claimer]
  void Post();
  // Waits until job number and every one before it have ended; without limit for a negative
  // time. False on time-out. [any thread but audio, never the worker]
  bool WaitForJob(uint64_t number, int32_t milliseconds);
  // Whether job number and every one before it have ended; never waits. [any thread]
  bool HasEnded(uint64_t number) const { return finished.load(std::memory_order_acquire) >= number; }
  // The same for every job claimed so far. [any thread but audio, never the worker]
  bool WaitUntilIdle(int32_t milliseconds) { return WaitForJob(claimed.load(std::memory_order_acquire), milliseconds); }

private:
  enum : int32_t
  {
    Stopped,
    Idle,
    Claimed,
    Posted,
    Running,
    Ending
  };
  // [worker]
  void Loop();

  Job job;
  // Stopped -> Idle by Start; Idle -> Claimed -> Posted by the audio thread; Posted -> Running ->
  // Idle by the worker; Idle -> Ending -> Stopped by Stop. [any thread]
  std::atomic<int32_t> state{Stopped};
  std::atomic<uint64_t> claimed{0};   // the last job's number [written by the claimer]
  std::atomic<uint64_t> finished{0};  // the last ended job's number [written by the worker under mutex]
  std::mutex mutex;                   // the waiters' side: the audio thread never takes it
  std::condition_variable ended;      // a job ended
  std::mutex lifetime;                // Start and Stop
  std::thread thread;                 // guarded by lifetime
};
