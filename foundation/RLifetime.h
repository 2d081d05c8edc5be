#pragma once

#include <atomic>
#include <memory>

// Tells code that makes a call which may delete an object (a modal loop during which the host
// closes the instance) whether the object still exists once the call returns. The object holds
// an RLifetime among its members; a watch taken from it before the call says the object is gone
// once its destructor has run. Any thread.
class RLifetime
{
public:
  RLifetime() : alive(std::make_shared<std::atomic<bool>>(true)) {}
  ~RLifetime() { alive->store(false, std::memory_order_release); }
  RLifetime(const RLifetime&) = delete;
  RLifetime& operator=(const RLifetime&) = delete;

  class Watch
  {
  public:
    explicit Watch(const RLifetime& lifetime) : alive(lifetime.alive) {}
    bool IsGone() const { return !alive->load(std::memory_order_acquire); }

  private:
    std::shared_ptr<const std::atomic<bool>> alive;
  };

private:
  std::shared_ptr<std::atomic<bool>> alive;
};
