#pragma once

#include <gmp.h>

#include <cmath>
#include <compare>
#include <concepts>
#include <iosfwd>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "dorvan/support/arithmetic.h"
#include "dorvan/support/memory.h"

namespace dorvan {

/// The storage of one Rational, with the links that hold it in the pool while nobody owns it.
struct RationalCell : HeapAllocated {
  mpq_t value;
  RationalCell* previous;
  RationalCell* next;
};

/// The built-in numbers that mix with a Rational. All convert exactly; a long double passes through double.
template <class T>
concept PlainNumber = std::same_as<T, int> || std::floating_point<T>;

/// An exact rational number, always in lowest terms with a positive denominator.
///
/// It is one pointer to a cell. A new Rational points at a shared zero and takes a cell of its own at the first write,
/// so zeros and moves cost nothing. Released cells wait in a pool, one per thread, with their digits' storage intact,
/// so temporaries rarely reach the heap. Operands 0, +1 and -1 skip the arithmetic.
///
/// A zero divisor (except in 0/0, which is 0) and a double that is not finite throw DvnInterfaceException.
class Rational {
public:
  static const Rational constZero;
  static const Rational constPlusOne;
  static const Rational constMinusOne;

  Rational() noexcept = default;
  Rational(const Rational& other) : Rational() { *this = other; }
  Rational(Rational&& other) noexcept : cell(std::exchange(other.cell, &sharedZero)) {}
  Rational(const mpq_t& value) : Rational() { *this = value; }
  Rational(int value) : Rational() { *this = value; }
  Rational(double value) : Rational() { *this = value; }
  Rational(long double value) : Rational() { *this = value; }
  ~Rational() {
    if (cell != &sharedZero) releaseCell(cell);
  }

  Rational& operator=(const Rational& other) { return *this = other.asMpq(); }
  /// Leaves `other` with this number's old value.
  Rational& operator=(Rational&& other) noexcept {
    swap(*this, other);
    return *this;
  }
  Rational& operator=(const mpq_t& value);
  Rational& operator=(int value);
  Rational& operator=(double value);
  Rational& operator=(long double value) { return *this = static_cast<double>(value); }

  friend void swap(Rational& a, Rational& b) noexcept { std::swap(a.cell, b.cell); }

  /// Rounds towards zero, so the result need not be the nearest double.
  double toDouble() const;
  explicit operator double() const { return toDouble(); }
  explicit operator long double() const { return toDouble(); }

  /// Valid until this number is next written or moved.
  const mpq_t& asMpq() const { return cell->value; }
  /// Whoever writes through it must leave the number in lowest terms.
  mpq_ptr asMutableMpq() {
    if (cell == &sharedZero) cell = acquireCell();
    return cell->value;
  }

  /// -1, 0 or +1.
  int sign() const { return mpq_sgn(cell->value); }
  bool isZero() const { return sign() == 0; }

  Rational& operator+=(const Rational& b) { return b.isZero() ? *this : setToSum(*this, b); }
  Rational& operator-=(const Rational& b) { return b.isZero() ? *this : setToDifference(*this, b); }
  Rational& operator*=(const Rational& b) { return isZero() ? *this : setToProduct(*this, b); }
  Rational& operator/=(const Rational& b) { return isZero() ? *this : setToQuotient(*this, b); }

  // The four operations without a temporary. Either operand may be this number.
  Rational& setToSum(const Rational& a, const Rational& b);
  Rational& setToDifference(const Rational& a, const Rational& b);
  Rational& setToProduct(const Rational& a, const Rational& b);
  Rational& setToQuotient(const Rational& a, const Rational& b);

  Rational& accumulateProduct(const Rational& a, const Rational& b);   ///< += a * b
  Rational& deductProduct(const Rational& a, const Rational& b);       ///< -= a * b
  Rational& accumulateQuotient(const Rational& a, const Rational& b);  ///< += a / b
  Rational& deductQuotient(const Rational& a, const Rational& b);      ///< -= a / b

  Rational& negate() {
    if (!isZero()) mpq_neg(cell->value, cell->value);
    return *this;
  }
  Rational& reciprocate();
  /// Becomes the least power of two that is at least the value and at least 2. The value must be positive.
  Rational& roundUpToPowerOfTwo();

  Rational operator-() const {
    Rational result(*this);
    result.negate();
    return result;
  }

  // As hidden friends, so that only an expression with a Rational in it converts its other operand.
  friend Rational operator+(const Rational& a, const Rational& b) { return std::move(Rational().setToSum(a, b)); }
  friend Rational operator-(const Rational& a, const Rational& b) {
    return std::move(Rational().setToDifference(a, b));
  }
  friend Rational operator*(const Rational& a, const Rational& b) { return std::move(Rational().setToProduct(a, b)); }
  friend Rational operator/(const Rational& a, const Rational& b) { return std::move(Rational().setToQuotient(a, b)); }

  friend bool operator==(const Rational& a, const Rational& b) { return mpq_equal(a.asMpq(), b.asMpq()) != 0; }
  friend std::strong_ordering operator<=>(const Rational& a, const Rational& b) {
    const int signA = a.sign();
    const int signB = b.sign();
    return signA != signB || signA == 0 ? signA <=> signB : mpq_cmp(a.asMpq(), b.asMpq()) <=> 0;
  }
  template <PlainNumber N>
  friend bool operator==(const Rational& a, N b) {
    return a.compareWith(static_cast<double>(b)) == 0;
  }
  template <PlainNumber N>
  friend std::strong_ordering operator<=>(const Rational& a, N b) {
    return a.compareWith(static_cast<double>(b)) <=> 0;
  }

  /// Whether no double lies closer to the value than d; a tie goes to the larger one.
  bool isNearestDouble(const double& d) const;
  /// Whether d is one of the two doubles that enclose the value, or the value itself if that is a double.
  bool isNeighbouringDouble(const double& d) const;

  /// Reads the forms of `parseRationalText`. A failure leaves the value as it was.
  bool setFromText(const char* text);

  /// The digits of the numerator plus those of the denominator; each count may be one too large.
  int sizeInDigits(int base = 2) const;
  static constexpr int precisionLimit() { return std::numeric_limits<int>::max(); }

  // These three concern the calling thread's pool.
  static void enablePooling();
  /// Drains the pool; from now on cells come from the heap and go back to it.
  static void disablePooling();
  static void drainPool();

private:
  /// A cell that holds 0.
  static RationalCell* acquireCell();
  static void releaseCell(RationalCell* cell) noexcept;

  /// The sign of this - b.
  int compareWith(double b) const { return b == 0.0 ? sign() : compareWithNonzero(b); }
  int compareWithNonzero(double b) const;

  static RationalCell sharedZero;  ///< never written

  RationalCell* cell = &sharedZero;
};

inline const Rational Rational::constZero;
inline const Rational Rational::constPlusOne{1};
inline const Rational Rational::constMinusOne{-1};

inline int rationalSign(const Rational& a) { return a.sign(); }

/// The sign of a - b.
inline int compareRationals(const Rational& a, const Rational& b) {
  const std::strong_ordering order = a <=> b;
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

inline Rational dvnAbs(const Rational& a) { return a.sign() < 0 ? -a : a; }

/// Reads an integer ("-3"), a fraction ("2/4") or a decimal number ("1.5e-2", ".5"). Text may follow a decimal number,
/// but not the other two. A zero denominator and an exponent beyond a million are refused. After a failure `value`
/// holds some valid number.
bool parseRationalText(std::string_view text, Rational& value);

/// Writes "numerator/denominator", or the numerator alone for an integer.
std::ostream& operator<<(std::ostream& stream, const Rational& value);
/// The same text. It is exact whatever the precision.
std::string formatRational(const Rational& value, int precision = 32);

// Measures of how large a rational solution is, in digits of the base.
int totalDigitSize(const Rational* values, int count, int base = 2);
int denominatorLcmSize(const Rational* values, int count, int base = 2);
int largestDenominatorSize(const Rational* values, int count, int base = 2);

}  // namespace dorvan
