#pragma once

#include <atomic>

class RControl;
class RERWLock;

// Notices the deletion of one control while it lasts. Routing takes one before it calls
// handlers, which may delete the control, an ancestor or the whole window, and reads nothing
// of the control once the watch says it is gone. While a watch lasts on a thread, a window
// deleted on that thread keeps its tree lock until the last watch ends, since guards further
// up still hold it. Any thread.
class RControlWatch
{
public:
  explicit RControlWatch(const RControl* control);
  ~RControlWatch();
  RControlWatch(const RControlWatch&) = delete;
  RControlWatch& operator=(const RControlWatch&) = delete;

  bool IsGone() const { return gone.load(std::memory_order_acquire); }

  // Called by the control's destructor.
  static void NoticeDeleted(const RControl* control);
  // Takes the lock of a deleted window: deletes it now, or when the thread's last watch ends.
  static void RetireLock(RERWLock* lock);

private:
  const RControl* const control;
  RControlWatch* previous = nullptr;
  RControlWatch* next = nullptr;
  std::atomic<bool> gone{false};
};
