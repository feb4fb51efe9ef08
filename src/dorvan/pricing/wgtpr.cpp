/*
 * Scores each violated test value with a penalty that measures how far a variable is aligned with
 * the objective, and picks the lowest score. Attaching a solver computes the row and column
 * penalties, and a leaving pass copies them into an array ordered by basis position. Pivots leave
 * the penalties alone, so the choices only read them. Additions extend the arrays and removals
 * compact them.
 */
#include "dorvan/pricing/wgtpr.h"

#include <cmath>
#include <limits>

#include "dorvan/pricing/weights.h"
#include "dorvan/simplex/solver.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

/// Above any score, including that of a violation as large as `infinity`.
constexpr double noScore = std::numeric_limits<double>::infinity();

/// The rows or the columns, as the entering algorithm sees them.
struct Candidates {
  DvnId::Kind kind;
  const VectorBase<double>& penalties;
  const VectorBase<double>& values;
  const VectorBase<double>& upperBounds;
  const char* errorCode;

  /// The weight of a violation: lower for a variable that wants to leave a bound which the objective favours.
  double factor(int i, VectorStatus status) const {
    using enum VectorStatus;
    switch (status) {
      case PRIMAL_AT_UPPER:
      case DUAL_AT_UPPER: return 1 - penalties[i];
      case PRIMAL_AT_LOWER:
      case DUAL_AT_LOWER: return 1 + penalties[i];
      // With both bounds present the status does not tell which one counts, so the value decides:
      // above the upper bound it is weighted like AT_LOWER, otherwise like AT_UPPER.
      case DUAL_AT_BOTH: return values[i] > upperBounds[i] ? 1 + penalties[i] : 1 - penalties[i];
      default: throwShouldNeverHappen(errorCode);
    }
  }
};

}  // namespace

void DvnWgtPR::attachSolver(DvnSolver* newSolver) {
  solver = newSolver;
  if (solver == nullptr) return;
  const double norm = std::sqrt(solver->maxObjectiveVector() * solver->maxObjectiveVector());
  // For c = (3, 4) the norm is 5 and this is 0.2, giving column penalties 0.6 and 0.8. A zero
  // objective gives 0, hence zero penalties instead of a division by zero.
  objLength = norm > 0 ? 1 / norm : 0;
  // Entries already present count as known and are kept, so both arrays must be emptied for the
  // new solver's data to be read.
  rowPenalty.setDimension(0);
  colPenalty.setDimension(0);
  extendPenalties();
}

void DvnWgtPR::prepareForType(AlgorithmType type) {
  if (type != AlgorithmType::LEAVE || solver == nullptr) return;
  leavePenalty.setDimension(0);
  extendLeavePenalties();
}

void DvnWgtPR::extendPenalties() {
  const VectorBase<double>& objective = solver->maxObjectiveVector();
  const int knownCols = colPenalty.dimension();
  colPenalty.setDimension(solver->colCount());
  for (int j = knownCols; j < solver->colCount(); ++j) colPenalty[j] = objective[j] * objLength;

  const int knownRows = rowPenalty.dimension();
  rowPenalty.setDimension(solver->rowCount());
  for (int i = knownRows; i < solver->rowCount(); ++i) {
    const SVectorBase<double>& row = solver->rowVector(i);
    const double squaredNorm = row.squaredNorm();
    // With c = (3, 4) the row (1, 1) gets 7 * 0.2 / 2 = 0.7. Rows shorter than 1 can exceed 1 in
    // magnitude.
    rowPenalty[i] = squaredNorm > 0 ? (row * objective) * objLength / squaredNorm : 0;
  }
}

void DvnWgtPR::extendLeavePenalties() {
  const int known = leavePenalty.dimension();
  leavePenalty.setDimension(solver->dimension());
  for (int i = known; i < solver->dimension(); ++i) {
    const DvnId& id = solver->basisIds[i];
    // Reads the row and column penalties, which must therefore be extended first.
    leavePenalty[i] = (id.isRow() ? rowPenalty : colPenalty)[solver->indexOf(id)];
  }
}

int DvnWgtPR::chooseLeaving() {
  const double sign = solver->representation == Representation::COLUMN ? -1 : 1;
  int best = -1;
  double bestScore = noScore;
  for (int i = solver->dimension() - 1; i >= 0; --i) {
    const double test = solver->theCoTest[i];
    // A test of -2 with penalty 0.6 scores 1.2 for columns and -1.2 otherwise. On equal scores the
    // highest position stays.
    if (const double score = sign * test * leavePenalty[i]; test < -pricingTolerance && score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  return best;
}

DvnId DvnWgtPR::chooseEntering() {
  const Candidates rows{DvnId::ROW, rowPenalty, solver->rowPricingVec(), solver->upperRowBound(), "XWGTPR01"};
  const Candidates cols{DvnId::COLUMN, colPenalty, solver->colPricingVec(), solver->upperColBound(), "XWGTPR02"};
  DvnId best;
  double bestScore = noScore;
  for (const Candidates& candidates : {rows, cols}) {
    const bool areVectors = candidates.kind == solver->vectorKind();
    const VectorBase<double>& tests = areVectors ? solver->theTest : solver->theCoTest;
    for (int i = tests.dimension() - 1; i >= 0; --i) {
      if (!(tests[i] < -pricingTolerance)) continue;
      const DvnId id = areVectors ? solver->vectorId(i) : solver->coVectorId(i);
      const VectorStatus status = solver->statusOf(id);
      // Once in the basis matrix these never leave it, so they go first.
      if (status == VectorStatus::PRIMAL_FREE_AT_ZERO || status == VectorStatus::DUAL_FREE) return id;
      // A test of -2 scores -1.6 with factor 0.4 but -6.4 with factor 1.6, so the latter wins.
      if (const double score = -tests[i] * tests[i] * candidates.factor(i, status); score < bestScore) {
        best = id;
        bestScore = score;
      }
    }
  }
  return best;
}

DVectorBase<double>& DvnWgtPR::penalty() { return solver->vectorKind() == DvnId::ROW ? rowPenalty : colPenalty; }
DVectorBase<double>& DvnWgtPR::coPenalty() { return solver->vectorKind() == DvnId::ROW ? colPenalty : rowPenalty; }

void DvnWgtPR::vectorsAdded(int /*count*/) {
  // Serves added co-vectors too, since it brings both arrays up to the solver's current counts.
  extendPenalties();
  if (solver->algorithmType == AlgorithmType::LEAVE) extendLeavePenalties();
}

// The solver's count must already exclude the removed vector, as it becomes the array's new size.
void DvnWgtPR::vectorRemoved(int index) { removeWeight(penalty(), index, solver->coDimension()); }
void DvnWgtPR::vectorsRemoved(const int perm[]) { removeWeights(penalty(), perm, solver->coDimension()); }
void DvnWgtPR::coVectorRemoved(int index) { removeWeight(coPenalty(), index, solver->dimension()); }
void DvnWgtPR::coVectorsRemoved(const int perm[]) { removeWeights(coPenalty(), perm, solver->dimension()); }

}  // namespace dorvan
