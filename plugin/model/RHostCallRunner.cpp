#include "plugin/model/RHostCallRunner.h"

#include <exception>

#include "foundation/RFiber.h"

RHostCallRunner::RHostCallRunner() = default;

RHostCallRunner::~RHostCallRunner() = default;

void RHostCallRunner::ResumeWaiting(std::exception_ptr& failure)
{
  for (size_t i = 0; i < waiting.size();)
  {
    bool waits = false;
    try
    {
      waits = waiting[i]->Resume();
    }
    catch (...)
    {
      if (!failure)
        failure = std::current_exception();
    }
    if (waits)
      ++i;
    else
      waiting.erase(waiting.begin() + std::ptrdiff_t(i));
  }
}

void RHostCallRunner::Run(const std::function<void()>& call)
{
  if (RFiber::Current() != nullptr || waiting.size() >= MostWaiting)
  {
    call();
    return;
  }
  std::exception_ptr failure;
  ResumeWaiting(failure);
  std::unique_ptr<RFiber> fiber = std::move(spare);
  if (fiber)
    fiber->Restart(call);
  else
    fiber = std::make_unique<RFiber>(call);
  try
  {
    if (fiber->Resume())
      waiting.push_back(std::move(fiber));
  }
  catch (...)
  {
    if (!failure)
      failure = std::current_exception();
  }
  // Most calls end at once: the next one runs on the same stack.
  if (fiber)
    spare = std::move(fiber);
  if (failure)
    std::rethrow_exception(failure);
}

void RHostCallRunner::EndWaiting(const std::function<void()>& closeWindows)
{
  if (RFiber::Current() != nullptr)
    return;
  for (int32_t round = 0; round < EndRounds && !waiting.empty(); ++round)
  {
    try
    {
      closeWindows();
    }
    catch (...)
    {
    }
    std::exception_ptr failure;
    ResumeWaiting(failure);
  }
  waiting.clear();
}
