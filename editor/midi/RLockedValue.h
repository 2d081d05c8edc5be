/*
 * Wraps a value class so that the methods overridden here run under a lock shared with the audio
 * side. Each override takes the lock and then calls V's own version, mostly through Locked when
 * there is a result to return. Rebind moves the value to another field under the same lock.
 */
#pragma once

#include <utility>

#include "foundation/RLock.h"
#include "values/RValue.h"

// A value bound to fields that an audio thread reads under a lock: every read and every
// change of the value takes that lock, so the control never meets a block half-way.
// [GUI thread]
template <class V>
class RLockedValue : public V
{
public:
  // The lock comes first and the other arguments go to V's constructor unchanged; construction
  // itself takes no lock.
  template <class... Arguments>
  explicit RLockedValue(RLock& lock, Arguments&&... arguments) : V(std::forward<Arguments>(arguments)...), lock(lock)
  {
  }

  // The qualified V:: call bypasses virtual dispatch; a plain GetText() would come back to this
  // override without end.
  RString GetText() const override { return Locked([&] { return V::GetText(); }); }
  void SetText(const RString& text) override
  {
    RLockGuard guard(lock);
    V::SetText(text);
  }
  bool SetDefault() override { return Locked([&] { return V::SetDefault(); }); }
  bool Store(RXmlItem& item) override { return Locked([&] { return V::Store(item); }); }
  void Load(RXmlItem& item) override
  {
    RLockGuard guard(lock);
    V::Load(item);
  }
  RString GetDisplayText() const override { return Locked([&] { return V::GetDisplayText(); }); }
  RString GetValueText() const override { return Locked([&] { return V::GetValueText(); }); }
  RSharedContentData GetDisplayContent() const override { return Locked([&] { return V::GetDisplayContent(); }); }
  RSharedContentData GetDisplayContentAt(double x) const override
  {
    return Locked([&] { return V::GetDisplayContentAt(x); });
  }
  bool SetValueText(const RString& text) override { return Locked([&] { return V::SetValueText(text); }); }
  bool ParseText(const RString& text) override { return Locked([&] { return V::ParseText(text); }); }
  void Clamp() override
  {
    RLockGuard guard(lock);
    V::Clamp();
  }
  bool Step(int32_t count, int32_t exponent) override { return Locked([&] { return V::Step(count, exponent); }); }
  bool AddSmallSteps(int32_t count) override { return Locked([&] { return V::AddSmallSteps(count); }); }
  double Get01() const override { return Locked([&] { return V::Get01(); }); }
  bool Set01(double x) override { return Locked([&] { return V::Set01(x); }); }
  bool SetStepIndex(int32_t index) override { return Locked([&] { return V::SetStepIndex(index); }); }

  // Points the value at another field, under the lock.
  template <class T>
  void Rebind(T* field)
  {
    RLockGuard guard(lock);
    // T has to fit the type the binding points at. The this-> is needed because binding belongs to
    // a base that depends on V.
    this->binding.target = field;
    this->binding.defined = 1;
  }

  // Not owned; the lock has to outlive the value.
  RLock& lock;

private:
  template <class Body>
  auto Locked(Body&& body) const
  {
    // The result is returned by value and is complete before the guard releases the lock.
    RLockGuard guard(lock);
    return body();
  }
};
