#pragma once

#include <cstdint>

#include "foundation/RString.h"

class RStream;

// Non-negative multi-precision integer of 32-bit limbs, least significant first.
// The static routines work on plain limb arrays and keep their temporaries in fixed
// stack arrays: modular operands have at most MaxModularLimbs limbs, larger ones throw
// RException (code 2). [any thread; one thread at a time per object]
class RBigInteger
{
public:
  static constexpr int32_t MaxModularLimbs = 201;
  static constexpr int32_t MaxDivideLimbs = 2 * MaxModularLimbs;

  RBigInteger() = default;
  RBigInteger(const RBigInteger&) = delete;
  RBigInteger& operator=(const RBigInteger&) = delete;
  ~RBigInteger();

  int32_t GetLength() const { return m_length; }
  uint32_t* GetLimbs() { return m_limbs; }
  const uint32_t* GetLimbs() const { return m_limbs; }

  // Grows the capacity to exactly n when needed (never shrinks); new limbs are zero.
  void SetLength(int32_t n);
  void SetValue(uint32_t value);
  void WriteTo(RStream& target) const;
  // Reads GetLength() limbs; a short stream throws "Could not read required data from stream.".
  void ReadFrom(RStream& source);
  int32_t Compare(const RBigInteger& other) const;
  // this = base ^ exponent mod modulus; all four are brought to the largest length first.
  void ModExp(RBigInteger& base, RBigInteger& exponent, RBigInteger& modulus);
  void FillRandom();
  // Random probable prime of 32 x length bits with its two top bits set.
  void GeneratePrime(int32_t rounds);
  RString ToHexText() const;

  // Limb routines; a result may overwrite an operand.
  static uint32_t AddLimbs(uint32_t* a, const uint32_t* b, const uint32_t* c, int32_t n);
  static uint32_t SubtractLimbs(uint32_t* a, const uint32_t* b, const uint32_t* c, int32_t n);
  static uint32_t SubtractDigit(uint32_t* a, const uint32_t* b, uint32_t digit, int32_t n);
  static int32_t CompareLimbs(const uint32_t* b, const uint32_t* c, int32_t n);
  static void AssignDigit(uint32_t* a, uint32_t digit, int32_t n);
  static void AssignLimbs(uint32_t* a, const uint32_t* b, int32_t n);
  static uint32_t ShiftLeft(uint32_t* a, const uint32_t* b, uint32_t shift, int32_t n);
  static uint32_t ShiftRight(uint32_t* a, const uint32_t* b, uint32_t shift, int32_t n);
  // product[0] low limb, product[1] high limb.
  static void MultiplyDigits(uint32_t product[2], uint32_t x, uint32_t y);
  // a has 2n limbs and must not overlap b or c.
  static void MultiplyLimbs(uint32_t* a, const uint32_t* b, const uint32_t* c, int32_t n);
  // a -= digit x b over n limbs; returns high minus the final borrow.
  static uint32_t SubtractDigitMultiple(uint32_t* a, const uint32_t* b, uint32_t digit, int32_t n,
                                        uint32_t high);
  // (value[1]:value[0]) / divisor; the divisor's top bit must be set and value[1] below it,
  // else -1 with quotient and remainder 0.
  static int32_t DivideDigits(const uint32_t value[2], uint32_t divisor, uint32_t& quotient,
                              uint32_t& remainder);
  static uint32_t DivideByDigit(uint32_t* q, const uint32_t* b, uint32_t digit, int32_t n);
  // q and r have bn limbs; -1 when d is zero (q and r zero).
  static int32_t Divide(uint32_t* q, uint32_t* r, const uint32_t* b, int32_t bn, const uint32_t* d,
                        int32_t dn);
  static void ModMultiply(uint32_t* a, const uint32_t* b, const uint32_t* c, const uint32_t* m,
                          int32_t n);
  // b and c coprime; no check that the inverse exists.
  static void ModInverse(uint32_t* a, const uint32_t* b, const uint32_t* c, int32_t n);
  // -1 for n = 0; an exponent of zero gives 1 mod m.
  static int32_t ModExpLimbs(uint32_t* a, const uint32_t* b, const uint32_t* c, const uint32_t* m,
                             int32_t n);
  // Trial division, then rounds of Miller-Rabin with bases from the system's strong generator.
  static int32_t IsProbablePrime(const uint32_t* limbs, int32_t n, int32_t rounds);
  // Uniform value from low to low + span, both included, never beyond 0xFFFFFFFF.
  static uint32_t RandomInRange(uint32_t low, uint32_t span);

private:
  uint32_t* m_limbs = nullptr;
  int32_t m_length = 0;
  int32_t m_capacity = 0;
};
