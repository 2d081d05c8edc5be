#include "foundation/RExceptionReporter.h"

#include <atomic>

#include "foundation/RFormatter.h"

namespace
{
std::atomic<RSystemExceptionObserver> observer{nullptr};
}

void ReportSystemException(const RString& text)
{
  if (RSystemExceptionObserver current = observer.load(std::memory_order_acquire))
    current(text);
}

void SetSystemExceptionObserver(RSystemExceptionObserver newObserver)
{
  observer.store(newObserver, std::memory_order_release);
}

void ReportUnknownException(const char* traceName) noexcept
{
  try
  {
    RString text = RFormatter("SYSTEM EXCEPTION! {0}").ArgText(traceName).GetResult();
    ReportSystemException(text);
  }
  catch (...)
  {
    // Building the text may run out of memory; the report itself never fails.
  }
}
