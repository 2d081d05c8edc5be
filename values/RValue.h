#pragma once

#include <cstdint>

#include "foundation/RCharFilter.h"
#include "values/RSharedContentData.h"
#include "values/RStorable.h"

class RValue;

// Replaces a value's own display text and parsing: with an empty text it puts the text to
// show into result, with a typed text it takes that text into the value.
using RValueTextFunction = void (*)(RString& result, RValue& value, const RString& text);

// Holds a value of T in its own field or refers to an outside variable (target).
template <class T>
struct RBinding
{
  RBinding() : value(), target(&value), defined(0) {}
  explicit RBinding(T initial) : value(initial), target(&value), defined(1) {}
  // Refers to an outside variable, which the value then reads and writes.
  static RBinding Bind(T* variable)
  {
    RBinding holder;
    holder.target = variable;
    holder.defined = 1;
    return holder;
  }
  RBinding(const RBinding& other)
    : value(other.value), target(other.IsOwn() ? &value : other.target), defined(other.defined)
  {
  }
  RBinding& operator=(const RBinding& other)
  {
    value = other.value;
    target = other.IsOwn() ? &value : other.target;
    defined = other.defined;
    return *this;
  }
  bool IsOwn() const { return target == &value; }

  // Takes over a construction holder: its own value is copied, an outside one stays bound.
  void TakeOver(const RBinding& holder)
  {
    if (holder.IsOwn())
    {
      value = holder.value;
      target = &value;
    }
    else
      target = holder.target;
    defined = holder.defined;
  }
  // A selection passed by value: an outside variable is bound, an own value with its flag is
  // written into the variable in use, neither goes back to the own value. True on a change.
  bool Select(const RBinding& selection)
  {
    if (!selection.IsOwn())
    {
      if (selection.target == target)
        return false;
      target = selection.target;
    }
    else if (selection.defined)
    {
      if (*target == selection.value)
        return false;
      *target = selection.value;
    }
    else
    {
      if (IsOwn())
        return false;
      target = &value;
    }
    return true;
  }

  T value;
  T* target;
  uint8_t defined;
};

// The editable value: range, default, steps, display text, parsing of typed text, a
// position on a 0..1 travel and, for discrete values, steps. The bool results say whether
// the value changed; no operation throws on bad text.
// Not thread-safe: value controls use it under the control-tree lock.
class RValue : public RStorable
{
public:
  // Reads the definition from a "value" element; base: "id" becomes the name.
  virtual void LoadDefinition(RXmlItem& item);
  virtual const RCharFilter::Interface* GetCharFilter() const = 0;
  // The text function's text when one is set, else GetValueText.
  virtual RString GetDisplayText() const;
  virtual RString GetValueText() const = 0;
  virtual RSharedContentData GetDisplayContent() const;
  // Content of the value as it would stand at position x; the value is untouched.
  virtual RSharedContentData GetDisplayContentAt(double x) const = 0;
  // Typed text, through the text function when one is set (then always true).
  virtual bool SetValueText(const RString& text);
  virtual bool ParseText(const RString& text) = 0;
  virtual void Clamp() = 0;
  virtual bool Step(int32_t count, int32_t exponent) = 0;
  virtual bool AddSmallSteps(int32_t count) = 0;
  virtual double Get01() const = 0;
  virtual bool Set01(double x) = 0;
  virtual int32_t GetStepCount() const;  // 0: continuous
  virtual RSharedContentData GetStepContent(int32_t index) const;
  virtual void* QueryExtra() const;
  virtual bool SetStepIndex(int32_t index);

  int32_t GetStepIndex() const;

  RValueTextFunction GetTextFunction() const { return textFunction; }
  void SetTextFunction(RValueTextFunction function) { textFunction = function; }

  // Text style of value contents.
  static constexpr int32_t ContentTextStyle = 24;

protected:
  RValue() = default;

  RValueTextFunction textFunction = nullptr;
};

// floor(v) + 1 when the fraction is at least one half, else floor(v).
double RRoundHalfUp(double v);
