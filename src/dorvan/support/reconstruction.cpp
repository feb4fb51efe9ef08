#include "dorvan/support/reconstruction.h"

#include "dorvan/support/integer.h"

namespace dorvan {
namespace {

constexpr unsigned long SMALLEST_BOUND = 1UL << 24;

/// Reconstructs the entries of one vector, keeping track of their common denominator.
class Reconstructor {
public:
  explicit Reconstructor(const Rational& boundSquared) {
    if (boundSquared > 0) {
      mpz_tdiv_q(bound_, mpq_numref(boundSquared.asMpq()), mpq_denref(boundSquared.asMpq()));
      mpz_sqrt(bound_, bound_);
    }
    if (mpz_cmpabs_ui(bound_, SMALLEST_BOUND) < 0) mpz_set_ui(bound_, SMALLEST_BOUND);
    mpz_set_ui(commonDenominator_, 1);
  }

  /// False when `entry` has taken the common denominator beyond the bound.
  bool reconstruct(Rational& entry) {
    if (withinBound(mpq_denref(entry.asMpq()))) return true;
    replaceByConvergent(entry.asMutableMpq());
    entry.compact();
    mpz_lcm(commonDenominator_, commonDenominator_, mpq_denref(entry.asMpq()));
    return withinBound(commonDenominator_);
  }

private:
  bool withinBound(mpz_srcptr denominator) { return mpz_cmp(denominator, bound_) <= 0; }

  /// Euclid's algorithm on the fraction yields the partial quotients a, and each convergent is
  /// (the one before last) + a * (the last), in numerator and denominator alike. The final convergent is the fraction
  /// itself, which is beyond the bound, so the loop ends before it could divide by 0. Convergents are in lowest terms.
  void replaceByConvergent(mpq_ptr fraction) {
    mpz_ptr numerator = mpq_numref(fraction);
    mpz_ptr denominator = mpq_denref(fraction);
    mpz_swap(dividend_, numerator);
    mpz_swap(divisor_, denominator);

    // The recurrence starts from 0/1 and 1/0. `fraction` stays one convergent behind.
    mpq_set_ui(fraction, 0, 1);
    mpz_set_ui(nextNumerator_, 1);
    mpz_set_ui(nextDenominator_, 0);
    while (withinBound(nextDenominator_)) {
      mpz_fdiv_qr(quotient_, dividend_, dividend_, divisor_);
      mpz_swap(dividend_, divisor_);
      mpz_addmul(numerator, quotient_, nextNumerator_);
      mpz_addmul(denominator, quotient_, nextDenominator_);
      mpz_swap(numerator, nextNumerator_);
      mpz_swap(denominator, nextDenominator_);
    }
  }

  Integer bound_;
  Integer commonDenominator_;
  // Scratch, kept between entries for its storage.
  Integer dividend_, divisor_, quotient_;
  Integer nextNumerator_, nextDenominator_;
};

/// Whether `succeeds` holds at every considered position. Stops at the first where it does not.
template <class Step>
bool allPositions(int dimension, const DIdxSet* indices, Step succeeds) {
  const int count = indices ? indices->size() : dimension;
  for (int k = 0; k < count; ++k) {
    if (!succeeds(indices ? indices->indexAt(k) : k)) return false;
  }
  return true;
}

}  // namespace

bool reconstructFractions(VectorBase<Rational>& values, const Rational& denominatorBoundSquared,
                          const DIdxSet* indices) {
  Reconstructor reconstructor(denominatorBoundSquared);
  return allPositions(values.dimension(), indices, [&](int i) { return reconstructor.reconstruct(values[i]); });
}

bool reconstructFromNumerators(VectorBase<Rational>& values, const mpz_t* numerators, const mpz_t& commonDenominator,
                               int dimension, const Rational& denominatorBoundSquared, const DIdxSet* indices) {
  assert(mpz_sgn(commonDenominator) > 0);
  Reconstructor reconstructor(denominatorBoundSquared);
  return allPositions(dimension, indices, [&](int i) {
    if (mpz_sgn(numerators[i]) == 0) return true;
    mpq_ptr entry = values[i].asMutableMpq();
    mpq_set_num(entry, numerators[i]);
    mpq_set_den(entry, commonDenominator);
    mpq_canonicalize(entry);
    return reconstructor.reconstruct(values[i]);
  });
}

void initMpzArray(mpz_t* integers, int count) {
  for (int i = 0; i < count; ++i) mpz_init(integers[i]);
}

void clearMpzArray(mpz_t* integers, int count) {
  for (int i = 0; i < count; ++i) mpz_clear(integers[i]);
}

}  // namespace dorvan
