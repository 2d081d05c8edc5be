#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class RFiber;

// Runs a host's calls into an open editor so that none of them waits on the user: each call
// runs on a fiber, and a modal window that a call opens hands the turn back to the host while
// it waits for input (the window system's modal loop suspends its fiber). The host's next
// calls go on with the waiting calls, which see the window's answer where they asked for it.
// [GUI thread] every operation.
class RHostCallRunner
{
public:
  // Waiting calls beyond which a new call runs on the host's stack.
  static constexpr size_t MostWaiting = 8;
  // Rounds of closing and going on before EndWaiting gives up on a call.
  static constexpr int32_t EndRounds = 16;

  RHostCallRunner();
  // Calls still waiting never go on (what they refer to may be gone); their stacks are kept.
  ~RHostCallRunner();
  RHostCallRunner(const RHostCallRunner&) = delete;
  RHostCallRunner& operator=(const RHostCallRunner&) = delete;

  // The waiting calls go on first, oldest first, each until it waits again or ends; then call
  // runs until it ends or waits. On a fiber already (a call from inside a call) it just runs.
  // An exception that ends a call comes out of Run once the others have had their turn.
  void Run(const std::function<void()>& call);
  // Calls that wait on the user.
  size_t WaitingCount() const { return waiting.size(); }
  // Ends the waiting calls for a host that closes the editor: closeWindows closes what they
  // wait on, then they go on; again while any waits anew, at most EndRounds times. A call
  // still waiting after that is dropped and its stack kept. Exceptions of the calls are
  // swallowed: the host is closing.
  void EndWaiting(const std::function<void()>& closeWindows);

private:
  // Gives each waiting call one turn; the first exception is kept in failure.
  void ResumeWaiting(std::exception_ptr& failure);

  std::vector<std::unique_ptr<RFiber>> waiting;
  std::unique_ptr<RFiber> spare;  // ended, for the next call
};
