#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

// A body run on a stack of its own, on the thread that resumes it: Resume runs the body until
// it ends or suspends itself (Suspend), and the next Resume goes on where it stopped. An
// exception that leaves the body ends it and comes out of that Resume. A fiber destroyed while
// suspended keeps its stack for good, as objects on it may still be referred to; its body
// never runs again. [one thread: the one that resumes it]
class RFiber
{
public:
  static constexpr size_t DefaultStackBytes = size_t(8) << 20;

  // Throws "Could not allocate the stack of a fiber." when the memory is refused.
  explicit RFiber(std::function<void()> body, size_t stackBytes = DefaultStackBytes);
  ~RFiber();
  RFiber(const RFiber&) = delete;
  RFiber& operator=(const RFiber&) = delete;

  // Runs the body until it suspends or ends; true while it is suspended. Nothing, and false,
  // once it has ended.
  bool Resume();
  bool IsEnded() const;
  // Gives a fiber that has ended, or not started, a new body on the same stack; false, and
  // nothing changes, while it is suspended.
  bool Restart(std::function<void()> body);
  // The fiber whose body runs now on this thread; null on the thread's own stack.
  static RFiber* Current();
  // From inside a body: back to the Resume that ran it, until the next Resume. False, and
  // nothing happens, outside a fiber.
  static bool Suspend();

private:
  struct Context;
  static void Enter();
  void SwitchOut();

  std::unique_ptr<Context> context;
};
