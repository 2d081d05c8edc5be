#include "platform/x11/RX11SharedPresenter.h"

#include <memory>
#include <mutex>

#include "platform/x11/RX11Presenter.h"

namespace {
// Never destroyed: a host may release its editor from its own static clean-up after exit, when
// the library's statics are gone; a presenter still in use then goes with the process.
struct SharedState {
  std::mutex lock;  // guards the rest
  std::unique_ptr<RX11Presenter> presenter;
  int32_t users = 0;
  int32_t pastErrors = 0;
};

SharedState& State() {
  static SharedState* const state = new SharedState;
  return *state;
}
}  // namespace

RX11Presenter* RX11SharedPresenter::Acquire(int32_t timeoutMs) {
  SharedState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.presenter) s.presenter = RX11Presenter::Connect(nullptr, timeoutMs);
  if (!s.presenter) return nullptr;
  ++s.users;
  return s.presenter.get();
}

void RX11SharedPresenter::Release(int32_t timeoutMs) {
  SharedState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.presenter || s.users <= 0 || --s.users > 0) return;
  // The errors of the last requests arrive with the answer to a round trip.
  s.presenter->Sync(timeoutMs);
  s.presenter->Poll();
  s.pastErrors += s.presenter->ErrorCount();
  s.presenter.reset();
}

RX11Presenter* RX11SharedPresenter::Current() {
  SharedState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.presenter.get();
}

int32_t RX11SharedPresenter::ErrorCount() {
  SharedState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.pastErrors + (s.presenter ? s.presenter->ErrorCount() : 0);
}
