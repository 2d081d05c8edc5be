#pragma once

#include <cstdint>

// Character filters that limit typing in fields. One constant instance of each kind
// exists for the whole program (RCharFilter::AllFilter etc.); users keep a pointer to it.
// The instances carry the kind's name; the kind itself is "class RCharFilter::AllFilter".
// [any thread]
class RCharFilter
{
public:
  // Character classes a filter lets through, as GetClasses reports them.
  static constexpr uint8_t ClassLetters = 1;
  static constexpr uint8_t ClassDigits = 2;
  static constexpr uint8_t ClassDecimalPoint = 4;
  static constexpr uint8_t ClassHexLetters = 8;
  static constexpr uint8_t ClassOther = 16;

  class Interface
  {
  public:
    virtual bool Accepts(char16_t character) const = 0;
    virtual uint8_t GetClasses() const = 0;

  protected:
    ~Interface() = default;
  };

  class AllFilter final : public Interface
  {
  public:
    bool Accepts(char16_t character) const override;
    uint8_t GetClasses() const override;
  };
  class LettersFilter final : public Interface
  {
  public:
    bool Accepts(char16_t character) const override;
    uint8_t GetClasses() const override;
  };
  class AlphaFilter final : public Interface
  {
  public:
    bool Accepts(char16_t character) const override;
    uint8_t GetClasses() const override;
  };
  class AlphaStrictFilter final : public Interface
  {
  public:
    bool Accepts(char16_t character) const override;
    uint8_t GetClasses() const override;
  };
  class IntegerFilter final : public Interface
  {
  public:
    bool Accepts(char16_t character) const override;
    uint8_t GetClasses() const override;
  };
  class IntegerHexaFilter final : public Interface
  {
  public:
    bool Accepts(char16_t character) const override;
    uint8_t GetClasses() const override;
  };
  class FloatFilter final : public Interface
  {
  public:
    bool Accepts(char16_t character) const override;
    uint8_t GetClasses() const override;
  };

  static const class AllFilter AllFilter;
  static const class LettersFilter LettersFilter;
  static const class AlphaFilter AlphaFilter;
  static const class AlphaStrictFilter AlphaStrictFilter;
  static const class IntegerFilter IntegerFilter;
  static const class IntegerHexaFilter IntegerHexaFilter;
  static const class FloatFilter FloatFilter;
};
