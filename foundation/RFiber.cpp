#include "foundation/RFiber.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <vector>

#include "foundation/RException.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RFIBER_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define RFIBER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(RFIBER_ASAN)
#define RFIBER_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__) && !defined(RFIBER_TSAN)
#define RFIBER_TSAN 1
#endif

#ifdef RFIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#ifdef RFIBER_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace
{
thread_local RFiber* running = nullptr;
thread_local RFiber* starting = nullptr;

size_t PageSize()
{
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? size_t(page) : size_t(4096);
}
}  // namespace

struct RFiber::Context
{
  ucontext_t own{};
  ucontext_t resumer{};
  std::function<void()> body;
  std::exception_ptr failure;
  void* mapping = nullptr;  // the guard page, then the stack
  size_t mappingBytes = 0;
  void* stack = nullptr;
  size_t stackBytes = 0;
  RFiber* outer = nullptr;  // the fiber running when Resume was called
  bool started = false;
  bool ended = false;
  // The resumer's stack as the address sanitizer saw it when the body was entered.
  const void* resumerStack = nullptr;
  size_t resumerStackBytes = 0;
  void* fakeStack = nullptr;
#ifdef RFIBER_TSAN
  void* tsanFiber = nullptr;
  void* tsanResumer = nullptr;
#endif
};

RFiber::RFiber(std::function<void()> body, size_t stackBytes) : context(std::make_unique<Context>())
{
  const size_t page = PageSize();
  const size_t bytes = (stackBytes + page - 1) / page * page;
  void* mapping = mmap(nullptr, bytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                       -1, 0);
  if (mapping == MAP_FAILED)
    throw RException("Could not allocate the stack of a fiber.");
  // The lowest page stops a stack that overflows.
  mprotect(mapping, page, PROT_NONE);
  context->mapping = mapping;
  context->mappingBytes = bytes + page;
  context->stack = static_cast<char*>(mapping) + page;
  context->stackBytes = bytes;
  context->body = std::move(body);
#ifdef RFIBER_TSAN
  context->tsanFiber = __tsan_create_fiber(0);
#endif
}

RFiber::~RFiber()
{
  // A suspended body's objects may still be in use: its stack stays.
  if (context->started && !context->ended)
  {
    static auto* kept = new std::vector<std::unique_ptr<Context>>;
    kept->push_back(std::move(context));
    return;
  }
#ifdef RFIBER_TSAN
  __tsan_destroy_fiber(context->tsanFiber);
#endif
#ifdef RFIBER_ASAN
  // The frames the body's stack was left in keep their redzones: memory mapped there later
  // (a window's surface) would read as a stack to the address sanitizer.
  __asan_unpoison_memory_region(context->mapping, context->mappingBytes);
#endif
  munmap(context->mapping, context->mappingBytes);
}

bool RFiber::IsEnded() const
{
  return context->ended;
}

bool RFiber::Restart(std::function<void()> body)
{
  Context& c = *context;
  if (c.started && !c.ended)
    return false;
  c.body = std::move(body);
  c.failure = nullptr;
  c.started = false;
  c.ended = false;
  c.fakeStack = nullptr;
  return true;
}

RFiber* RFiber::Current()
{
  return running;
}

void RFiber::Enter()
{
  RFiber* self = starting;
  starting = nullptr;
  Context& c = *self->context;
#ifdef RFIBER_ASAN
  __sanitizer_finish_switch_fiber(nullptr, &c.resumerStack, &c.resumerStackBytes);
#endif
  try
  {
    c.body();
  }
  catch (...)
  {
    c.failure = std::current_exception();
  }
  c.body = nullptr;
  c.ended = true;
  self->SwitchOut();
}

void RFiber::SwitchOut()
{
  Context& c = *context;
#ifdef RFIBER_ASAN
  // An ended body's fake stack goes with it.
  __sanitizer_start_switch_fiber(c.ended ? nullptr : &c.fakeStack, c.resumerStack, c.resumerStackBytes);
#endif
#ifdef RFIBER_TSAN
  __tsan_switch_to_fiber(c.tsanResumer, 0);
#endif
  swapcontext(&c.own, &c.resumer);
#ifdef RFIBER_ASAN
  __sanitizer_finish_switch_fiber(c.fakeStack, &c.resumerStack, &c.resumerStackBytes);
#endif
}

bool RFiber::Resume()
{
  Context& c = *context;
  if (c.ended)
    return false;
  if (!c.started)
  {
    c.started = true;
    getcontext(&c.own);
    c.own.uc_stack.ss_sp = c.stack;
    c.own.uc_stack.ss_size = c.stackBytes;
    c.own.uc_link = nullptr;
    makecontext(&c.own, &RFiber::Enter, 0);
    starting = this;
  }
  c.outer = running;
  running = this;
#ifdef RFIBER_ASAN
  void* resumerFake = nullptr;
  __sanitizer_start_switch_fiber(&resumerFake, c.stack, c.stackBytes);
#endif
#ifdef RFIBER_TSAN
  c.tsanResumer = __tsan_get_current_fiber();
  __tsan_switch_to_fiber(c.tsanFiber, 0);
#endif
  swapcontext(&c.resumer, &c.own);
#ifdef RFIBER_ASAN
  __sanitizer_finish_switch_fiber(resumerFake, nullptr, nullptr);
#endif
  running = c.outer;
  c.outer = nullptr;
  if (c.ended && c.failure)
  {
    std::exception_ptr failure = c.failure;
    c.failure = nullptr;
    std::rethrow_exception(failure);
  }
  return !c.ended;
}

bool RFiber::Suspend()
{
  RFiber* self = running;
  if (self == nullptr)
    return false;
  self->SwitchOut();
  return true;
}
