#include "dorvan/support/rational.h"

#include <algorithm>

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

constinit thread_local bool poolEnabled = true;
thread_local CellPool cellPool;

constinit mp_limb_t limbOfOne = 1;

bool isUnit(mpz_srcptr z) { return mpz_size(z) == 1 && mpz_getlimbn(z, 0) == 1; }
bool isInteger(const Rational& a) { return isUnit(mpq_denref(a.asMpq())); }

/// a itself when it is +1 or -1, else 0.
int unitValue(const Rational& a) { return isUnit(mpq_numref(a.asMpq())) && isInteger(a) ? a.sign() : 0; }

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

/// result = a + Sign * b.
template <int Sign>
Rational& setToSignedSum(Rational& result, const Rational& a, const Rational& b) {
  if (b.isZero()) return result = a;
  if (a.isZero()) return setToSigned(result, Sign, b);
  const bool integers = isInteger(a) && isInteger(b);
  mpq_ptr sum = result.asMutableMpq();
  if (integers && isInteger(result)) {
    (Sign > 0 ? mpz_add : mpz_sub)(mpq_numref(sum), mpq_numref(a.asMpq()), mpq_numref(b.asMpq()));
  } else {
    (Sign > 0 ? mpq_add : mpq_sub)(sum, a.asMpq(), b.asMpq());
  }
  return result;
}

/// sum += Sign * a * b.
template <int Sign>
Rational& addSignedProduct(Rational& sum, const Rational& a, const Rational& b) {
  if (a.isZero() || b.isZero()) return sum;
  if (const int unit = unitValue(a)) return unit == Sign ? sum += b : sum -= b;
  if (const int unit = unitValue(b)) return unit == Sign ? sum += a : sum -= a;
  if (isInteger(a) && isInteger(b) && isInteger(sum)) {
    (Sign > 0 ? mpz_addmul : mpz_submul)(mpq_numref(sum.asMutableMpq()), mpq_numref(a.asMpq()), mpq_numref(b.asMpq()));
    return sum;
  }
  return setToSignedSum<Sign>(sum, sum, a * b);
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
  return {order < 0 ? std::nextafter(d, -HUGE_VAL) : d, order > 0 ? std::nextafter(d, HUGE_VAL) : d};
}

}  // namespace

constinit RationalCell Rational::sharedZero{{}, {{{0, 0, &limbOfOne}, {0, 1, &limbOfOne}}}, nullptr, nullptr};

RationalCell* Rational::acquireCell() {
  if (RationalCell* const cell = poolEnabled ? cellPool.last() : nullptr) {
    cellPool.remove(cell);
    mpq_set_ui(cell->value, 0, 1);
    return cell;
  }
  auto* const cell = new RationalCell{};
  mpq_init(cell->value);
  return cell;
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
  if (&value != &asMpq() && (mpq_sgn(value) != 0 || !isZero())) mpq_set(asMutableMpq(), value);
  return *this;
}

Rational& Rational::operator=(int value) {
  if (value != 0 || !isZero()) mpq_set_si(asMutableMpq(), value, 1);
  return *this;
}

Rational& Rational::operator=(double value) {
  requireFinite(value);
  if (std::abs(value) <= std::numeric_limits<int>::max() && value == static_cast<int>(value)) {
    return *this = static_cast<int>(value);
  }
  mpq_set_d(asMutableMpq(), value);
  return *this;
}

double Rational::toDouble() const { return isInteger(*this) ? mpz_get_d(mpq_numref(asMpq())) : mpq_get_d(asMpq()); }

Rational& Rational::setToSum(const Rational& a, const Rational& b) { return setToSignedSum<+1>(*this, a, b); }

Rational& Rational::setToDifference(const Rational& a, const Rational& b) { return setToSignedSum<-1>(*this, a, b); }

Rational& Rational::setToProduct(const Rational& a, const Rational& b) {
  if (a.isZero() || b.isZero()) return *this = 0;
  if (const int unit = unitValue(b)) return setToSigned(*this, unit, a);
  if (const int unit = unitValue(a)) return setToSigned(*this, unit, b);
  mpq_mul(asMutableMpq(), a.asMpq(), b.asMpq());
  return *this;
}

Rational& Rational::setToQuotient(const Rational& a, const Rational& b) {
  if (a.isZero()) return *this = 0;
  requireNonzero(b);
  if (const int unit = unitValue(b)) return setToSigned(*this, unit, a);
  if (const int unit = unitValue(a)) return setToSigned(*this, unit, b).reciprocate();
  mpq_div(asMutableMpq(), a.asMpq(), b.asMpq());
  return *this;
}

Rational& Rational::accumulateProduct(const Rational& a, const Rational& b) {
  return addSignedProduct<+1>(*this, a, b);
}

Rational& Rational::deductProduct(const Rational& a, const Rational& b) { return addSignedProduct<-1>(*this, a, b); }

Rational& Rational::accumulateQuotient(const Rational& a, const Rational& b) { return *this += a / b; }

Rational& Rational::deductQuotient(const Rational& a, const Rational& b) { return *this -= a / b; }

Rational& Rational::reciprocate() {
  requireNonzero(*this);
  mpq_inv(cell->value, cell->value);
  return *this;
}

Rational& Rational::roundUpToPowerOfTwo() {
  mpq_ptr value = asMutableMpq();
  mpz_ptr ceiling = mpq_numref(value);
  mpz_cdiv_q(ceiling, ceiling, mpq_denref(value));
  mpz_sub_ui(ceiling, ceiling, 1);
  const std::size_t exponent = mpz_sizeinbase(ceiling, 2);
  mpq_set_ui(value, 1, 1);
  mpq_mul_2exp(value, value, exponent);
  return *this;
}

int Rational::compareWithNonzero(double b) const {
  requireFinite(b);
  const int signOfB = b > 0.0 ? 1 : -1;
  if (sign() != signOfB) return -signOfB;
  if (isInteger(*this)) return mpz_cmp_d(mpq_numref(asMpq()), b);

  // Most comparisons are with infinity or a tolerance, and the binary exponents alone decide those.
  const long exponentGap = static_cast<long>(mpz_sizeinbase(mpq_numref(asMpq()), 2)) -
                           static_cast<long>(mpz_sizeinbase(mpq_denref(asMpq()), 2)) - std::ilogb(b);
  if (std::abs(exponentGap) > 1) return exponentGap > 0 ? signOfB : -signOfB;
  return compareRationals(*this, Rational(b));
}

bool Rational::isNearestDouble(const double& d) const {
  const auto [low, high] = enclose(*this);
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
