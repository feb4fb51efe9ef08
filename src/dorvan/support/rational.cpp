/*
 * Does exact rational arithmetic in machine integers while the operands fit one word, and with GMP
 * on a cell otherwise. Sums, products and quotients first take shortcuts for 0, +1 and -1, then
 * the small path through setToFraction(), and last GMP followed by compact(), which brings a
 * result back into the word if it fits. Equality of words, isZero() and isInteger() rely on lowest
 * terms, so whatever writes a number must restore them. Cells are recycled through a pool per
 * thread.
 */
#include "dorvan/support/rational.h"

#include <algorithm>
#include <numeric>

#include "dorvan/support/exceptions.h"
#include "dorvan/support/intrusivelist.h"

namespace dorvan {
namespace {

void destroyCell(RationalCell* cell) {
  mpq_clear(cell->value);
  delete cell;
}

/// The released cells of one thread; the last in is the first out, which keeps the cells in use warm.
struct CellPool : IntrusiveList<RationalCell> {
  // Rationals that outlive the pool, static ones above all, then free their own cells.
  ~CellPool() { Rational::disablePooling(); }
};

// Having no destructor, this flag still tells Rationals destroyed after cellPool that the pool is
// gone. Test it before touching cellPool.
constinit thread_local bool poolEnabled = true;
thread_local CellPool cellPool;

RationalCell* acquireCell() {
  // A pooled cell still holds its last owner's number, so the caller must overwrite both terms.
  if (RationalCell* const cell = poolEnabled ? cellPool.last() : nullptr) {
    cellPool.remove(cell);
    return cell;
  }
  auto* const cell = new RationalCell{};
  mpq_init(cell->value);
  return cell;
}

bool isInteger(mpq_srcptr a) { return mpz_cmp_ui(mpq_denref(a), 1) == 0; }

/// Has exactly the sign of a / b - q, for b > 0.
double excess(double a, double b, double q) { return std::fma(-q, b, a); }

Rational& setToSigned(Rational& result, int sign, const Rational& a) {
  result = a;
  return sign < 0 ? result.negate() : result;
}

void requireFinite(double value) {
  if (!std::isfinite(value)) throw DvnInterfaceException("Cannot convert a number that is not finite to a rational.");
}

void requireNonzero(const Rational& divisor) {
  if (divisor.isZero()) throw DvnInterfaceException("Cannot divide a rational by zero.");
}

/// The doubles next to a value, equal when the value is a double. Beyond the range of doubles one is infinite.
struct Enclosure {
  double low;
  double high;
};

Enclosure enclose(const Rational& value) {
  constexpr double LARGEST = std::numeric_limits<double>::max();
  const double d = std::clamp(value.toDouble(), -LARGEST, LARGEST);
  const std::strong_ordering order = value <=> d;
  return {std::is_lt(order) ? std::nextafter(d, -HUGE_VAL) : d, std::is_gt(order) ? std::nextafter(d, HUGE_VAL) : d};
}

}  // namespace

mpq_ptr Rational::moveToCell() {
  RationalCell* const fresh = acquireCell();
  mpq_set_si(fresh->value, smallNumerator(), smallDenominator());
  // The terms lived in the word itself, so it may be replaced only after they are copied.
  word = reinterpret_cast<std::int64_t>(fresh);
  return fresh->value;
}

Rational& Rational::compact() {
  if (isSmall()) return *this;
  // The limb count matters because only the lowest limb is compared: with 64-bit limbs, 2^64 + 5
  // would otherwise pass for 5. Zero has no limbs and reads as 0.
  const auto fits = [](mpz_srcptr z) { return mpz_size(z) <= 1 && mpz_getlimbn(z, 0) <= LARGEST_SMALL; };
  mpz_srcptr numerator = mpq_numref(cell()->value);
  mpz_srcptr denominator = mpq_denref(cell()->value);
  return fits(numerator) && fits(denominator) ? setWord(pack(mpz_get_si(numerator), mpz_get_si(denominator))) : *this;
}

void Rational::releaseCell(RationalCell* cell) noexcept {
  if (poolEnabled) {
    cellPool.append(cell);
  } else {
    destroyCell(cell);
  }
}

void Rational::enablePooling() { poolEnabled = true; }

void Rational::disablePooling() {
  // Draining must come first, since drainPool() does nothing once the flag is cleared.
  drainPool();
  poolEnabled = false;
}

void Rational::drainPool() {
  if (!poolEnabled) return;
  while (RationalCell* const cell = cellPool.last()) {
    cellPool.remove(cell);
    destroyCell(cell);
  }
}

Rational& Rational::operator=(const mpq_t& value) {
  mpq_set(asMutableMpq(), value);
  return compact();
}

Rational& Rational::operator=(double value) {
  requireFinite(value);
  // The range is tested before the cast, which would be undefined for a double beyond int. Others
  // convert exactly through a cell: 0.5 returns to the word as 1/2, while 0.1 has too large a
  // denominator and stays.
  if (std::abs(value) <= LARGEST_SMALL && value == static_cast<int>(value)) return *this = static_cast<int>(value);
  mpq_set_d(asMutableMpq(), value);
  return compact();
}

Rational& Rational::setToFraction(std::int64_t numerator, std::int64_t denominator) {
  // The gcd is never negative, so the sign stays with the numerator: -10/24 becomes -5/12. As
  // gcd(0, d) is d, zero becomes 0/1, the one small form isZero() accepts.
  const std::int64_t divisor = denominator == 1 ? 1 : std::gcd(numerator, denominator);
  if (divisor == 1) return setToLowestTerms(numerator, denominator);
  return setToLowestTerms(numerator / divisor, denominator / divisor);
}

double Rational::toDouble() const {
  if (!isSmall()) return isInteger(cell()->value) ? mpz_get_d(mpq_numref(cell()->value)) : mpq_get_d(cell()->value);
  const auto numerator = static_cast<double>(smallNumerator());
  const auto denominator = static_cast<double>(smallDenominator());
  if (denominator == 1.0) return numerator;
  const double nearest = numerator / denominator;
  // The division may round away from zero. For 1/10 the nearest double is slightly too large, the
  // excess is negative, and one step towards zero corrects it.
  return excess(numerator, denominator, nearest) * numerator < 0.0 ? std::nextafter(nearest, 0.0) : nearest;
}

// Products of two small terms, and sums of two such products, fit 64 bits.

template <int Sign>
Rational& Rational::setToSignedSum(const Rational& a, const Rational& b) {
  if (b.isZero()) return *this = a;
  if (a.isZero()) return setToSigned(*this, Sign, b);
  if (a.isSmall() && b.isSmall()) {
    return setToFraction(a.smallNumerator() * b.smallDenominator() + Sign * b.smallNumerator() * a.smallDenominator(),
                         a.smallDenominator() * b.smallDenominator());
  }
  (Sign > 0 ? mpq_add : mpq_sub)(asMutableMpq(), a.asMpq(), b.asMpq());
  // Large operands may cancel: 2^31 - (2^31 - 1) leaves 1, which fits the word again.
  return compact();
}

Rational& Rational::setToSum(const Rational& a, const Rational& b) { return setToSignedSum<+1>(a, b); }

Rational& Rational::setToDifference(const Rational& a, const Rational& b) { return setToSignedSum<-1>(a, b); }

Rational& Rational::setToProduct(const Rational& a, const Rational& b) {
  if (a.isZero() || b.isZero()) return *this = 0;
  if (const int unit = b.unitValue()) return setToSigned(*this, unit, a);
  if (const int unit = a.unitValue()) return setToSigned(*this, unit, b);
  if (a.isSmall() && b.isSmall())
    return setToFraction(a.smallNumerator() * b.smallNumerator(), a.smallDenominator() * b.smallDenominator());
  // This number may be an operand: the view of a small one copies its terms, so moving it to a
  // cell does not disturb them.
  mpq_mul(asMutableMpq(), a.asMpq(), b.asMpq());
  return compact();
}

Rational& Rational::setToQuotient(const Rational& a, const Rational& b) {
  // Tested before the divisor, which makes 0/0 zero instead of an error.
  if (a.isZero()) return *this = 0;
  requireNonzero(b);
  // Inverts a copy, because b must stay unchanged, and so reaches the machine integers of
  // setToProduct().
  if (b.isSmall()) return setToProduct(a, Rational(b).reciprocate());
  if (const int unit = a.unitValue()) return setToSigned(*this, unit, b).reciprocate();
  mpq_div(asMutableMpq(), a.asMpq(), b.asMpq());
  return compact();
}

template <int Sign>
Rational& Rational::addSignedProduct(const Rational& a, const Rational& b) {
  if (a.isZero() || b.isZero()) return *this;
  // With Sign -1 and a = -1 the two signs cancel and b is added.
  if (const int unit = a.unitValue()) return unit == Sign ? *this += b : *this -= b;
  if (const int unit = b.unitValue()) return unit == Sign ? *this += a : *this -= a;
  return setToSignedSum<Sign>(*this, a * b);
}

Rational& Rational::accumulateProduct(const Rational& a, const Rational& b) { return addSignedProduct<+1>(a, b); }

Rational& Rational::deductProduct(const Rational& a, const Rational& b) { return addSignedProduct<-1>(a, b); }

Rational& Rational::accumulateQuotient(const Rational& a, const Rational& b) { return *this += a / b; }

Rational& Rational::deductQuotient(const Rational& a, const Rational& b) { return *this -= a / b; }

Rational& Rational::reciprocate() {
  requireNonzero(*this);
  // The sign moves to the new numerator: -3/4 becomes -4/3. Swapped terms stay in lowest terms and
  // just as small, so neither a gcd nor compact() is needed.
  if (isSmall()) return setWord(pack(sign() * smallDenominator(), std::abs(smallNumerator())));
  mpq_inv(cell()->value, cell()->value);
  return *this;
}

Rational& Rational::roundUpToPowerOfTwo() {
  mpq_ptr value = asMutableMpq();
  mpz_ptr ceiling = mpq_numref(value);
  mpz_cdiv_q(ceiling, ceiling, mpq_denref(value));
  // Subtracting 1 keeps exact powers in place: 8 gives 7, three bits, hence 8; 5 gives 4, also
  // three bits, hence 8. For 1 the remaining 0 counts as one bit, hence 2.
  mpz_sub_ui(ceiling, ceiling, 1);
  const std::size_t exponent = mpz_sizeinbase(ceiling, 2);
  mpq_set_ui(value, 1, 1);
  mpq_mul_2exp(value, value, exponent);
  return compact();
}

int Rational::compareWithNonzero(double b) const {
  requireFinite(b);
  const int signOfB = b > 0.0 ? 1 : -1;
  // Also settles a value of zero, whose sign equals neither.
  if (sign() != signOfB) return -signOfB;
  if (isSmall()) {
    const double gap = excess(static_cast<double>(smallNumerator()), static_cast<double>(smallDenominator()), b);
    return (gap > 0.0) - (gap < 0.0);
  }
  if (isInteger(asMpq())) return mpz_cmp_d(mpq_numref(asMpq()), b);

  // Most comparisons are with infinity or a tolerance, and the binary exponents alone decide those.
  const long exponentGap = static_cast<long>(mpz_sizeinbase(mpq_numref(asMpq()), 2)) -
                           static_cast<long>(mpz_sizeinbase(mpq_denref(asMpq()), 2)) - std::ilogb(b);
  // With n and m bits in the terms, the magnitude lies between 2^(n-m-1) and 2^(n-m+1), and that
  // of b in [2^e, 2^(e+1)). A gap of 2 or more therefore decides; a smaller one needs the exact
  // comparison. Among negative numbers the larger magnitude is the lesser.
  if (std::abs(exponentGap) > 1) return exponentGap > 0 ? signOfB : -signOfB;
  return compareRationals(*this, Rational(b));
}

bool Rational::isNearestDouble(const double& d) const {
  const auto [low, high] = enclose(*this);
  // An infinite neighbour must be ruled out before the subtractions, which would throw on
  // converting it.
  const bool lowIsNearer = std::isinf(high) || (std::isfinite(low) && *this - low < high - *this);
  return d == (lowIsNearer ? low : high);
}

bool Rational::isNeighbouringDouble(const double& d) const {
  const auto [low, high] = enclose(*this);
  return d == low || d == high;
}

int Rational::sizeInDigits(int base) const {
  return static_cast<int>(mpz_sizeinbase(mpq_numref(asMpq()), base) + mpz_sizeinbase(mpq_denref(asMpq()), base));
}

int totalDigitSize(const Rational* values, int count, int base) {
  int total = 0;
  for (int i = 0; i < count; ++i) total += values[i].sizeInDigits(base);
  return total;
}

int denominatorLcmSize(const Rational* values, int count, int base) {
  Rational multiple = 1;
  // The numerator serves as a scratch integer over the denominator 1, so the number stays valid
  // while it grows. Denominators 4 and 6 give 12, four binary digits; an empty array gives the
  // size of 1.
  mpz_ptr lcm = mpq_numref(multiple.asMutableMpq());
  for (int i = 0; i < count; ++i) mpz_lcm(lcm, lcm, mpq_denref(values[i].asMpq()));
  return static_cast<int>(mpz_sizeinbase(lcm, base));
}

int largestDenominatorSize(const Rational* values, int count, int base) {
  std::size_t largest = 0;
  for (int i = 0; i < count; ++i) largest = std::max(largest, mpz_sizeinbase(mpq_denref(values[i].asMpq()), base));
  return static_cast<int>(largest);
}

}  // namespace dorvan
