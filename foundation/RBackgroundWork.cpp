#include "foundation/RBackgroundWork.h"

#include <atomic>
#include <chrono>
#include <utility>

#include "foundation/REventProcessor.h"
#include "foundation/REventTarget.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RThread.h"

namespace
{
std::atomic<int32_t> running{0};  // started, and the work not yet returned

// Runs the work as its body; the end notification's handler runs the finish.
class BackgroundThread : public RThread
{
public:
  BackgroundThread(std::function<void()> work, std::function<void()> finish)
      : work(std::move(work)), finish(std::move(finish))
  {
    autoDelete = true;
    eventProcessor = &REventProcessor::Global();
    endNotification.AddHandler(&finisher, &Finisher::OnEnd);
  }

  int32_t Thread() override
  {
    done = GuardedCall("RRunInBackground", false, [this] {
      work();
      return true;
    });
    --running;
    return 0;
  }

private:
  struct Finisher : REventTarget
  {
    int32_t OnEnd(ROnThreadNotifyParams* params)
    {
      auto* self = static_cast<BackgroundThread*>(params->thread);
      if (self->done)
        GuardedCall("RRunInBackground", 0, [&] {
          self->finish();
          return 0;
        });
      return 0;
    }
  };

  std::function<void()> work;
  std::function<void()> finish;
  bool done = false;  // written by the body before its end is posted
  Finisher finisher;
};
}  // namespace

void RRunInBackground(std::function<void()> work, std::function<void()> finish)
{
  auto* thread = new BackgroundThread(std::move(work), std::move(finish));
  ++running;
  try
  {
    thread->Start();
  }
  catch (...)
  {
    --running;
    delete thread;
    throw;
  }
}

bool RWaitForBackgroundWork(int32_t milliseconds)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (running.load() != 0)
  {
    if (std::chrono::steady_clock::now() >= end)
      return false;
    RThread::Sleep(2);
  }
  return true;
}
