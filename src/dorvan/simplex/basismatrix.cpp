// The basis matrix B: factorizing it, exchanging its columns, and solving and multiplying with it.

#include <algorithm>
#include <cmath>

#include "dorvan/simplex/basis.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

/// The stability to which updates may degrade a factorization that started out this stable.
double stabilityFloor(double stability) {
  // Each test sees the value that the one before has lowered. A stability of 0.5 falls to 5e-4,
  // 5e-6 and finally 5e-7; 5e-5 skips the first step and also ends at 5e-7; 5e-7 itself stays. The
  // result is never above the input, so fresh factors pass their own floor.
  if (stability > 1e-4) stability *= 0.001;
  if (stability > 1e-5) stability *= 0.01;
  if (stability > 1e-6) stability *= 0.1;
  return stability;
}

/// The LU has zeroed this right side. Saying so spares its owner a pass over the whole dimension to clear it.
void markConsumed(SSVectorBase<double>& rhs) { rhs.markSetUp(0); }

/// The 2-norm of a matrix of order n by power iteration. The two functions multiply a vector, in place, by the matrix
/// and by its transpose.
template <class Apply, class ApplyTransposed>
double estimateNorm(int n, int maxIterations, double tolerance, Apply apply, ApplyTransposed applyTransposed) {
  DVectorBase<double> x(n);
  std::fill(x.begin(), x.end(), 1.0 / n);
  double previous = 1.0 / n;
  for (int round = 0; round < maxIterations; ++round) {
    apply(x);
    // From the second round on, x had length 1 before `apply`, so this length is itself the
    // estimate of the norm. Alternating with the transpose turns x towards the direction that the
    // matrix stretches most.
    const double norm = std::sqrt(x * x);
    // The first norm is that of a vector not yet scaled to length 1, and agrees with `previous` only by chance.
    if (round > 0 && norm * tolerance > std::abs(norm - previous)) return norm;
    applyTransposed(x);
    x *= 1.0 / std::sqrt(x * x);
    previous = norm;
  }
  // The rounds ran out before two estimates agreed, so the last one has to do.
  return previous;
}

}  // namespace

void DvnBasis::factorize() {
  // The LU receives pointers to the basis vectors, so these must be loaded first.
  ensureLoaded();
  updateCount = 0;
  // Stays false unless the LU reports success, so that after a failure the next solve factorizes
  // again.
  isFactorized = false;
  switch (linearSolver->loadMatrix(basisVectors.data(), basisVectors.size())) {
    case FACTOR_OK:
      // Success refutes only the singularity. Statuses such as PRIMAL or DUAL say more than
      // REGULAR and are kept.
      if (status == SINGULAR) status = REGULAR;
      isFactorized = true;
      minStab = stabilityFloor(linearSolver->stability());
      break;
    case FACTOR_SINGULAR: status = SINGULAR; break;
    default: logError("EBASIS08 error: unknown status of factorization.\n"); throwShouldNeverHappen("XBASIS01");
  }

  // At least 1, as the fill is a quotient by it and B may be empty.
  const double nonzeros = std::max(nzCount, 1);
  lastMem = linearSolver->memory();
  // The memory allowed per nonzero until the next factorization. With 3000 units of memory, 1000
  // nonzeros and a fillFactor of 5 it is 15, so at 1100 nonzeros refactorizationIsDue tolerates
  // 16500.
  lastFill = fillFactor * lastMem / nonzeros;
  // The cap keeps the product within the range of a 64-bit integer, since converting a larger
  // double would be undefined.
  lastNzCount = static_cast<std::int64_t>(std::min(nonzeroFactor * nonzeros, 1e18));
  // Thrown last, so that the status and the limits above are already set when a caller catches it.
  if (status == SINGULAR) throw DvnStatusException("Cannot factorize singular matrix");
}

void DvnBasis::replaceBasisVector(int position, const DvnId& enterId, const SVectorBase<double>* enterVec,
                                  const SSVectorBase<double>* eta) {
  lastPosition = position;
  lastEnteredId = enterId;
  // No exchange takes place: only the `last...` fields are set, the counters stand still and
  // `enterVec` is not read.
  if (!enterId.isValid() || position < 0) {
    lastLeftId = enterId;
    return;
  }

  // Must precede the assignment below, which loses the leaving vector. If 7 nonzeros enter and 4
  // leave, the count grows by 3.
  nzCount += enterVec->size() - basisVectors[position]->size();
  // Only the pointer is kept, so the vector must stay where it is until the basis vectors are
  // loaded again.
  basisVectors[position] = enterVec;
  lastLeftId = basisIds[position];
  basisIds[position] = enterId;
  ++exchangeCount;
  ++iterationCount;
  ++updateCount;

  // B already holds the entering vector, so factorizing replaces the update rather than preceding
  // it.
  if (!isFactorized || refactorizationIsDue()) {
    factorize();
  } else {
    updateFactorization(position, *enterVec, eta);
  }
}

bool DvnBasis::refactorizationIsDue() const {
  const int memory = linearSolver->memory();
  // The dimension and the constant leave small bases some room: with memFactor 1.5, lastMem 200
  // and dimension 50 the limit is 1350, not 300.
  if (memory > memFactor * lastMem + linearSolver->dimension() + 1000) {
    log(messageOut, DvnOut::FULL, "IBASIS04 memory growth factor triggers refactorization memory= ", memory,
        " lastMem= ", lastMem, " memFactor= ", memFactor, '\n');
  } else if (memory > lastFill * nzCount) {
    log(messageOut, DvnOut::FULL, "IBASIS04 fill factor triggers refactorization memory= ", memory,
        " nzCount= ", nzCount, " lastFill= ", lastFill, '\n');
  } else if (nzCount > lastNzCount) {
    log(messageOut, DvnOut::FULL, "IBASIS05 nonzero factor triggers refactorization nzCount= ", nzCount,
        " lastNzCount= ", lastNzCount, " nonzeroFactor= ", nonzeroFactor, '\n');
  } else if (updateCount >= maxUpdates) {
    log(messageOut, DvnOut::FULL, "IBASIS06 update count triggers refactorization updateCount= ", updateCount,
        " maxUpdates= ", maxUpdates, '\n');
  } else {
    return false;
  }
  return true;
}

void DvnBasis::updateFactorization(int position, const SVectorBase<double>& enterVec, const SSVectorBase<double>* eta) {
  try {
    linearSolver->replaceColumn(position, enterVec, eta);
    ++luUpdateTotal;
  } catch (...) {
    // B holds the new vector already, so fresh factors need no update.
    log(messageOut, DvnOut::FULL, "IBASIS13 problems updating factorization; refactorizing basis\n");
    try {
      factorize();
    } catch (const DvnException&) {
      log(messageOut, DvnOut::FULL, "IBASIS14 problems updating factorization; invalidating factorization\n");
      // The exception is passed on, so the flag must tell the next solve not to use these factors.
      isFactorized = false;
      throw;
    }
  }

  // Also reached after the recovery above, where `minStab` already belongs to the new factors.
  // After a plain update it is still the floor from the last factorization.
  if (linearSolver->status() != FACTOR_OK || linearSolver->stability() < minStab) {
    log(messageOut, DvnOut::FULL, "IBASIS07 stability triggers refactorization stability= ", linearSolver->stability(),
        " minStab= ", minStab, '\n');
    factorize();
  }
}

/// Not the solver's override, which would recompute the very vectors that the caller is solving for.
void DvnBasis::ensureFactorized() {
  if (!isFactorized) DvnBasis::factorize();
}

void DvnBasis::solveForUpdate(SSVectorBase<double>& x, const SVectorBase<double>& b) {
  // A zero right side has a zero solution, so no factorization is forced for it.
  if (b.empty()) return x.zeroAll();
  ensureFactorized();
  linearSolver->solveForUpdate(x, b);
}

void DvnBasis::solveForUpdate2(SSVectorBase<double>& x, SSVectorBase<double>& y, const SVectorBase<double>& b,
                               SSVectorBase<double>& d) {
  // No shortcut for an empty b, because d still has to be solved for. The caller gets d back empty
  // and must copy it beforehand if it is needed later.
  ensureFactorized();
  linearSolver->solveForUpdate2(x, y, b, d);
  markConsumed(d);
}

void DvnBasis::solveForUpdate3(SSVectorBase<double>& x, SSVectorBase<double>& y, SSVectorBase<double>& z,
                               const SVectorBase<double>& b, SSVectorBase<double>& d, SSVectorBase<double>& e) {
  ensureFactorized();
  linearSolver->solveForUpdate3(x, y, z, b, d, e);
  markConsumed(d);
  markConsumed(e);
}

void DvnBasis::solveDense(VectorBase<double>& x, const VectorBase<double>& b) {
  // Tests the dimension, not the values: a dense vector of zeros still goes through the LU.
  if (b.dimension() == 0) return x.zeroAll();
  ensureFactorized();
  linearSolver->solveDense(x, b);
}

void DvnBasis::solveTransposed(SSVectorBase<double>& x, const SVectorBase<double>& b) {
  if (b.empty()) return x.zeroAll();
  ensureFactorized();
  linearSolver->solveTransposed(x, b);
}

void DvnBasis::solveTransposed2(SSVectorBase<double>& x, SSVectorBase<double>& y, const SVectorBase<double>& b,
                                SSVectorBase<double>& d) {
  ensureFactorized();
  linearSolver->solveTransposed2(x, y, b, d);
  markConsumed(d);
}

bool DvnBasis::solveTransposed2Deferring(SSVectorBase<double>& x, SSVectorBase<double>& y, const SVectorBase<double>& b,
                                         SSVectorBase<double>& d) {
  ensureFactorized();
  const bool deferred = linearSolver->solveTransposed2Deferring(x, y, b, d);
  // When the second solve is deferred, d still carries its data and must reach solveTransposedAt
  // unchanged.
  if (!deferred) markConsumed(d);
  return deferred;
}

void DvnBasis::solveTransposedAt(SSVectorBase<double>& y, SSVectorBase<double>& d, std::span<const int> wanted) {
  // There is no ensureFactorized here, since new factors would not match the work begun by
  // solveTransposed2Deferring. The basis must not change between the two calls.
  linearSolver->solveTransposedAt(y, d, wanted);
  markConsumed(d);
}

void DvnBasis::solveTransposed3(SSVectorBase<double>& x, SSVectorBase<double>& y, SSVectorBase<double>& z,
                                const SVectorBase<double>& b, SSVectorBase<double>& d, SSVectorBase<double>& e) {
  ensureFactorized();
  linearSolver->solveTransposed3(x, y, z, b, d, e);
  markConsumed(d);
  markConsumed(e);
}

void DvnBasis::solveTransposedDense(VectorBase<double>& x, const VectorBase<double>& b) {
  if (b.dimension() == 0) return x.zeroAll();
  ensureFactorized();
  linearSolver->solveTransposedDense(x, b);
}

VectorBase<double>& DvnBasis::multiplyByBasis(VectorBase<double>& x) {
  ensureLoaded();
  // The product is built up in x itself, so the factors need a copy. Factors (2, 0, -1) give twice
  // the first basis vector minus the third.
  const DVectorBase<double> factors(x);
  x.zeroAll();
  for (int k = basisVectors.size() - 1; k >= 0; --k) {
    if (factors[k] != 0.0) x.addScaled(factors[k], *basisVectors[k]);
  }
  return x;
}

void DvnBasis::multiplyByBasis(const SSVectorBase<double>& x, SSVectorBase<double>& result) {
  ensureLoaded();
  // Cleared before x is read, so the two must be different vectors.
  result.zeroAll();
  for (const int k : x.indices()) result.addScaled(x[k], *basisVectors[k]);
}

VectorBase<double>& DvnBasis::multiplyByBasisTransposed(VectorBase<double>& x) {
  ensureLoaded();
  // Each product needs all the old entries, while the loop overwrites them one by one.
  const DVectorBase<double> factors(x);
  for (int k = 0; k < basisVectors.size(); ++k) x[k] = *basisVectors[k] * factors;
  return x;
}

void DvnBasis::multiplyByBasisTransposed(const DVectorBase<double>& x, SSVectorBase<double>& result) {
  ensureLoaded();
  result.zeroAll();
  for (int k = 0; k < basisVectors.size(); ++k) result.appendEntry(k, *basisVectors[k] * x);
}

double DvnBasis::estimateCondition(int maxIterations, double tolerance) {
  // Relies on the order of the status values, with those below REGULAR having no usable B. As a
  // true condition number is at least 1, 0.0 can only mean that there is no estimate.
  if (status < REGULAR || basisVectors.empty()) return 0.0;
  ensureFactorized();

  using Vector = DVectorBase<double>;
  const int n = basisVectors.size();
  const double norm = estimateNorm(
      n, maxIterations, tolerance, [&](Vector& x) { multiplyByBasis(x); },
      [&](Vector& x) { multiplyByBasisTransposed(x); });
  // The inverse is never formed; a solve with B stands for multiplying by it. Vector(x) copies the
  // right side, because the solution is written to x.
  const double inverseNorm = estimateNorm(
      n, maxIterations, tolerance, [&](Vector& x) { solveDense(x, Vector(x)); },
      [&](Vector& x) { solveTransposedDense(x, Vector(x)); });
  // For example, norms of 50 and 0.2 give a condition of 10.
  return norm * inverseNorm;
}

}  // namespace dorvan
