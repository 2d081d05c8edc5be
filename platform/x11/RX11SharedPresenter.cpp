#include "platform/x11/RX11SharedPresenter.h"

#include <memory>
#include <mutex>

#include "platform/x11/RX11Presenter.h"

namespace {
// sharedLock guards the presenter, its users and the errors of the presenters gone.
std::mutex sharedLock;
std::unique_ptr<RX11Presenter> shared;
int32_t users = 0;
int32_t pastErrors = 0;
}  // namespace

RX11Presenter* RX11SharedPresenter::Acquire(int32_t timeoutMs) {
  std::lock_guard<std::mutex> guard(sharedLock);
  if (!shared) shared = RX11Presenter::Connect(nullptr, timeoutMs);
  if (!shared) return nullptr;
  ++users;
  return shared.get();
}

void RX11SharedPresenter::Release(int32_t timeoutMs) {
  std::lock_guard<std::mutex> guard(sharedLock);
  if (!shared || users <= 0 || --users > 0) return;
  // The errors of the last requests arrive with the answer to a round trip.
  shared->Sync(timeoutMs);
  shared->Poll();
  pastErrors += shared->ErrorCount();
  shared.reset();
}

RX11Presenter* RX11SharedPresenter::Current() {
  std::lock_guard<std::mutex> guard(sharedLock);
  return shared.get();
}

int32_t RX11SharedPresenter::ErrorCount() {
  std::lock_guard<std::mutex> guard(sharedLock);
  return pastErrors + (shared ? shared->ErrorCount() : 0);
}
