#pragma once

#include <gmp.h>

#include <cmath>
#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "dorvan/support/arithmetic.h"
#include "dorvan/support/memory.h"

namespace dorvan {

/// The storage of one large Rational, with the links that hold it in the pool while nobody owns it.
struct RationalCell : HeapAllocated {
  mpq_t value;
  RationalCell* previous;
  RationalCell* next;
};

/// The built-in numbers that mix with a Rational. All convert exactly; a long double passes through double.
template <class T>
concept PlainNumber = std::same_as<T, int> || std::floating_point<T>;

/// A Rational as GMP reads it: pass it wherever a read-only `mpq_t` is expected. What it points to lasts as long as the
/// view itself, and only until the number is next written.
class MpqView {
public:
  explicit MpqView(mpq_srcptr value) : value(value) {}
  MpqView(std::int64_t numerator, std::int64_t denominator)
      : limbs{static_cast<mp_limb_t>(std::abs(numerator)), static_cast<mp_limb_t>(denominator)},
        own{{0, (numerator > 0) - (numerator < 0), limbs}, {0, 1, limbs + 1}} {}
  MpqView(const MpqView&) = delete;
  MpqView& operator=(const MpqView&) = delete;

  operator mpq_srcptr() const { return value; }
  mpq_srcptr operator->() const { return value; }

private:
  mp_limb_t limbs[2]{};
  __mpq_struct own{};
  mpq_srcptr value = &own;
};

/// An exact rational number, always in lowest terms with a positive denominator.
///
/// It is one word. A *small* number, with numerator and denominator below 2^31, lies in that word and is computed with
/// machine integers; that covers nearly all the data of an LP. For any other the word points to a cell with a GMP
/// rational. Released cells wait in a pool, one per thread, with their digits' storage intact, so temporaries rarely
/// reach the heap. Operands 0, +1 and -1 skip the arithmetic.
///
/// A zero divisor (except in 0/0, which is 0) and a double that is not finite throw DvnInterfaceException.
class Rational {
public:
  static const Rational constZero;
  static const Rational constPlusOne;
  static const Rational constMinusOne;

  Rational() noexcept = default;
  Rational(const Rational& other) : Rational() { *this = other; }
  Rational(Rational&& other) noexcept : word(std::exchange(other.word, pack(0, 1))) {}
  Rational(const mpq_t& value) : Rational() { *this = value; }
  Rational(int value) : Rational() { *this = value; }
  Rational(double value) : Rational() { *this = value; }
  Rational(long double value) : Rational() { *this = value; }
  ~Rational() {
    if (!isSmall()) releaseCell(cell());
  }

  Rational& operator=(const Rational& other) {
    return other.isSmall() ? setWord(other.word) : *this = other.cell()->value;
  }
  /// Leaves `other` with this number's old value.
  Rational& operator=(Rational&& other) noexcept {
    swap(*this, other);
    return *this;
  }
  Rational& operator=(const mpq_t& value);
  Rational& operator=(int value) { return setToLowestTerms(value, 1); }
  Rational& operator=(double value);
  Rational& operator=(long double value) { return *this = static_cast<double>(value); }
  /// The denominator must be positive.
  Rational& setToFraction(std::int64_t numerator, std::int64_t denominator);

  friend void swap(Rational& a, Rational& b) noexcept { std::swap(a.word, b.word); }

  /// Rounds towards zero, so the result need not be the nearest double.
  double toDouble() const;
  explicit operator double() const { return toDouble(); }
  explicit operator long double() const { return toDouble(); }

  MpqView asMpq() const { return isSmall() ? MpqView(smallNumerator(), smallDenominator()) : MpqView(cell()->value); }
  /// Moves the number into a cell. Whoever writes through it must leave it in lowest terms, and may then `compact` it.
  mpq_ptr asMutableMpq() { return isSmall() ? moveToCell() : cell()->value; }
  /// Gives up the cell if the number can do without, which makes it faster.
  Rational& compact();
  bool isSmall() const { return (word & 1) != 0; }

  /// -1, 0 or +1.
  int sign() const { return isSmall() ? (smallNumerator() > 0) - (smallNumerator() < 0) : mpq_sgn(cell()->value); }
  bool isZero() const { return isSmall() ? word == pack(0, 1) : mpq_sgn(cell()->value) == 0; }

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
    if (isSmall()) return setWord(pack(-smallNumerator(), smallDenominator()));
    mpq_neg(cell()->value, cell()->value);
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

  friend bool operator==(const Rational& a, const Rational& b) {
    return a.isSmall() && b.isSmall() ? a.word == b.word : mpq_equal(a.asMpq(), b.asMpq()) != 0;
  }
  friend std::strong_ordering operator<=>(const Rational& a, const Rational& b) {
    if (a.isSmall() && b.isSmall())
      return a.smallNumerator() * b.smallDenominator() <=> b.smallNumerator() * a.smallDenominator();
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
  static constexpr std::int64_t LARGEST_SMALL = std::numeric_limits<std::int32_t>::max();

  /// The numerator takes the upper half, the denominator the lower; the lowest bit is set, as in no cell's address.
  static constexpr std::int64_t pack(std::int64_t numerator, std::int64_t denominator) {
    return numerator << 32 | denominator << 1 | 1;
  }
  std::int64_t smallNumerator() const { return word >> 32; }
  std::int64_t smallDenominator() const { return static_cast<std::uint32_t>(word) >> 1; }
  // The word is the cell's address whenever its lowest bit is clear.
  RationalCell* cell() const { return reinterpret_cast<RationalCell*>(word); }  // NOLINT(performance-no-int-to-ptr)
  /// The number itself when it is +1 or -1, else 0.
  int unitValue() const { return word == pack(1, 1) ? 1 : word == pack(-1, 1) ? -1 : 0; }

  Rational& setWord(std::int64_t small) {
    if (!isSmall()) releaseCell(cell());
    word = small;
    return *this;
  }
  Rational& setToLowestTerms(std::int64_t numerator, std::int64_t denominator) {
    if (std::abs(numerator) <= LARGEST_SMALL && denominator <= LARGEST_SMALL)
      return setWord(pack(numerator, denominator));
    mpq_set_si(asMutableMpq(), numerator, denominator);
    return *this;
  }
  template <int Sign>
  Rational& setToSignedSum(const Rational& a, const Rational& b);
  template <int Sign>
  Rational& addSignedProduct(const Rational& a, const Rational& b);

  mpq_ptr moveToCell();
  static void releaseCell(RationalCell* cell) noexcept;

  /// The sign of this - b.
  int compareWith(double b) const { return b == 0.0 ? sign() : compareWithNonzero(b); }
  int compareWithNonzero(double b) const;

  std::int64_t word = pack(0, 1);
};

inline const Rational Rational::constZero;
inline const Rational Rational::constPlusOne{1};
inline const Rational Rational::constMinusOne{-1};

inline int rationalSign(const Rational& a) { return a.sign(); }

/// The sign of a - b.
inline int compareRationals(const Rational& a, const Rational& b) {
  const std::strong_ordering order = a <=> b;
  return std::is_lt(order) ? -1 : std::is_gt(order) ? 1 : 0;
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
