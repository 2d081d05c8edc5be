#pragma once

#include <cxxabi.h>

#include <utility>

#include "foundation/RException.h"

// Report operation of the exception reporter: the text is handed to the observer, if one
// is set, and otherwise discarded. [any thread]
void ReportSystemException(const RString& text);

// Receives every report text; none by default. Set it before the guarded code runs.
using RSystemExceptionObserver = void (*)(const RString& text);
void SetSystemExceptionObserver(RSystemExceptionObserver observer);

// Reports "SYSTEM EXCEPTION! <traceName>"; never throws. [any thread]
void ReportUnknownException(const char* traceName) noexcept;

// Runs body under the exception reporter: an RException is dropped silently, any other
// exception is reported under traceName ("RClass::Operation"); in both cases the result is
// defaultResult. [any thread]
template <typename Result, typename Body>
Result GuardedCall(const char* traceName, Result defaultResult, Body&& body)
{
  try
  {
    return std::forward<Body>(body)();
  }
  catch (const RException&)
  {
  }
  catch (abi::__forced_unwind&)
  {
    throw;  // thread cancellation must go on unwinding
  }
  catch (...)
  {
    ReportUnknownException(traceName);
  }
  return defaultResult;
}

// The same for a step without a result; execution goes on after the step. [any thread]
template <typename Body>
void GuardedStep(const char* traceName, Body&& body)
{
  try
  {
    std::forward<Body>(body)();
  }
  catch (const RException&)
  {
  }
  catch (abi::__forced_unwind&)
  {
    throw;
  }
  catch (...)
  {
    ReportUnknownException(traceName);
  }
}
