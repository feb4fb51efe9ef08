// The right-hand sides of the two systems with the basis matrix, and the pricing vector that follows from the second.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>

#include "dorvan/simplex/variable.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

using enum VectorStatus;

/// From this density of `CoPvec`'s delta on, one dot product per vector is cheaper than a sum of co-vectors.
constexpr double DENSE_DELTA = 0.95;

[[noreturn]] void failInconsistent(const char* errorCode, const char* exceptionCode) {
  logError(errorCode, " ERROR: inconsistent basis must not happen!\n");
  throwShouldNeverHappen(exceptionCode);
}

void addRowSidesToFrhs(DvnSolver& solver) {
  for (int i = 0; i < solver.rowCount(); ++i) {
    const VectorStatus status = solver.descriptor.rowStatus[i];
    if (solver.isBasic(status)) continue;
    if (!isHeldStatus(status)) failInconsistent("ESVECS01", "XSVECS01");
    solver.Frhs[i] += limitsOf(solver, DvnId::ROW, i).valueAt(status);
  }
}

void addRowObjectivesToFrhs(DvnSolver& solver) {
  for (int i = 0; i < solver.rowCount(); ++i) {
    const VectorStatus status = solver.descriptor.rowStatus[i];
    if (solver.isBasic(status) || status == DUAL_FREE || status == DUAL_UNDEFINED) continue;
    if (status != DUAL_AT_UPPER && status != DUAL_AT_LOWER && status != DUAL_AT_BOTH) {
      failInconsistent("ESVECS04", "XSVECS06");
    }
    if (solver.maxRowObjectiveAt(i) != 0.0) solver.Frhs.addScaled(solver.maxRowObjectiveAt(i), solver.rowVector(i));
  }
}

/// For two bounds that should be one, after a shift moved only one of them.
void equalise(double& lower, double& upper) {
  const double zero = ThreadTolerances::zeroEps();
  lower = upper = std::abs(lower) <= zero || std::abs(upper) <= zero ? 0.0 : (lower + upper) / 2.0;
}

/// In ENTER a basic variable prices at its cost (COLUMN) or at the limit that holds it (ROW).
double enterCoPrhs(const Variable& v) { return isPrimalStatus(v.status) ? v.valueAt(v.status) : v.objective; }

/// In LEAVE the working bounds stand in for both, since they may be shifted.
double leaveCoPrhs(const Variable& v) {
  switch (v.status) {
    case DUAL_AT_UPPER: return v.workingBound(!v.isRow);
    case DUAL_AT_LOWER: return v.workingBound(v.isRow);
    case PRIMAL_AT_LOWER: return v.workingLower;
    case DUAL_AT_BOTH:
    case DUAL_UNDEFINED:
    case PRIMAL_FIXED:
    case PRIMAL_AT_UPPER: return v.workingUpper;
    case PRIMAL_FREE_AT_ZERO: return 0.0;
    default: return v.objective;
  }
}

/// Subtracts values[k] times column held[k] from `Frhs`, in order. The entries of the columns, and the entries of
/// `Frhs` that they hit, lie anywhere in memory, and each subtraction would wait for both in turn. So the entries of a
/// column are asked for some columns ahead, and those of `Frhs` half as far ahead, when the column's have arrived.
void subtractHeldColumns(DvnSolver& solver, std::span<const int> held, std::span<const double> values) {
  constexpr std::size_t AHEAD = 8;
  const std::size_t count = held.size();
  const auto askForEntries = [&](std::size_t k) { __builtin_prefetch(solver.colVector(held[k]).data()); };
  const auto askForSums = [&](std::size_t k) {
    for (const Nonzero<double>& entry : solver.colVector(held[k]))
      __builtin_prefetch(solver.Frhs.data() + entry.index, 1);
  };
  for (std::size_t k = 0; k < std::min(AHEAD, count); ++k) askForEntries(k);
  for (std::size_t k = 0; k < std::min(AHEAD / 2, count); ++k) askForSums(k);
  for (std::size_t k = 0; k < count; ++k) {
    if (k + AHEAD < count) askForEntries(k + AHEAD);
    if (k + AHEAD / 2 < count) askForSums(k + AHEAD / 2);
    solver.Frhs.subtractScaled(values[k], solver.colVector(held[k]));
  }
}

}  // namespace

void DvnSolver::recomputeFrhs() {
  Frhs.zeroAll();
  if (algorithmType == ENTER) {
    subtractNonbasicVectorsFromFrhs(Ubound, Lbound);
    subtractCoVectorBoundsFromFrhs(CoUbound, CoLbound);
    if (representation == ROW) Frhs += maxObjectiveVector();
  } else if (representation == COLUMN) {
    subtractNonbasicColumnsFromFrhs();
    addRowSidesToFrhs(*this);
  } else {
    Frhs = maxObjectiveVector();
    addRowObjectivesToFrhs(*this);
  }
}

/// Whether a column is basic, and whether it sits at a zero bound, changes at random from one column to the next, and
/// branches on it would often go the wrong way. So the columns to subtract are first gathered a block at a time with
/// no branch, through a table of what each status asks for, then subtracted in the same order as one by one.
void DvnSolver::subtractNonbasicColumnsFromFrhs() {
  constexpr int BLOCK = 256;
  constexpr unsigned SUBTRACT = 1;
  constexpr unsigned AT_LOWER = 2;
  constexpr unsigned CANNOT_BE = 4;
  constexpr int LOWEST_STATUS = -8;  // a table of 32 covers every status and more
  std::array<std::uint8_t, 32> action{};
  for (int s = LOWEST_STATUS; s < LOWEST_STATUS + 32; ++s) {
    const auto status = static_cast<VectorStatus>(s);
    action[static_cast<std::size_t>(s - LOWEST_STATUS)] = isBasic(status)                 ? 0
                                                          : !isHeldStatus(status)         ? CANNOT_BE
                                                          : status == PRIMAL_FREE_AT_ZERO ? 0
                                                          : status == PRIMAL_AT_LOWER     ? SUBTRACT | AT_LOWER
                                                                                          : SUBTRACT;
  }
  const VectorStatus* const statuses = descriptor.colStatus.data();
  const std::array<const double*, 2> bounds{upperVector().data(), lowerVector().data()};
  std::array<int, BLOCK> held;
  std::array<double, BLOCK> values;
  for (int start = 0; start < colCount(); start += BLOCK) {
    const int end = std::min(start + BLOCK, colCount());
    int count = 0;
    unsigned seen = 0;
    for (int j = start; j < end; ++j) {
      const unsigned what = action[static_cast<unsigned>(static_cast<int>(statuses[j]) - LOWEST_STATUS) & 31U];
      seen |= what;
      const double x = bounds[(what & AT_LOWER) != 0][j];
      held[count] = j;
      values[count] = x;
      count += static_cast<int>((what & SUBTRACT) != 0 && x != 0.0);
    }
    if ((seen & CANNOT_BE) != 0) failInconsistent("ESVECS02", "XSVECS02");
    subtractHeldColumns(*this, std::span(held).first(count), std::span(values).first(count));
  }
}

void DvnSolver::subtractNonbasicVectorsFromFrhs(const VectorBase<double>& upper, const VectorBase<double>& lower) {
  const PodArray<VectorStatus>& statuses = descriptor.vectorStatus();
  const SVSetBase<double>& vectors = vectorSet();
  for (int i = 0; i < statuses.size(); ++i) {
    if (isBasic(statuses[i])) continue;
    double x = 0.0;
    switch (statuses[i]) {
      case DUAL_FREE:
      case PRIMAL_FREE_AT_ZERO: break;
      case DUAL_AT_UPPER:
      case PRIMAL_AT_UPPER: x = upper[i]; break;
      case DUAL_AT_LOWER:
      case DUAL_AT_BOTH:
      case DUAL_UNDEFINED:
      case PRIMAL_FIXED:
      case PRIMAL_AT_LOWER: x = lower[i]; break;
      default: failInconsistent("ESVECS03", "XSVECS04");
    }
    if (x != 0.0) Frhs.subtractScaled(x, vectors.memberAt(i));
  }
}

void DvnSolver::subtractCoVectorBoundsFromFrhs(VectorBase<double>& coUpper, VectorBase<double>& coLower) {
  const PodArray<VectorStatus>& statuses = descriptor.coVectorStatus();
  for (int i = 0; i < statuses.size(); ++i) {
    if (isBasic(statuses[i])) continue;
    switch (statuses[i]) {
      case DUAL_FREE:
      case PRIMAL_FREE_AT_ZERO: break;
      case DUAL_AT_UPPER:
      case PRIMAL_AT_LOWER: Frhs[i] -= coUpper[i]; break;
      case DUAL_AT_LOWER:
      case DUAL_UNDEFINED:
      case PRIMAL_AT_UPPER: Frhs[i] -= coLower[i]; break;
      case DUAL_AT_BOTH:
      case PRIMAL_FIXED:
        if (coLower[i] != coUpper[i]) {
          log(messageOut, DvnOut::WARNING, "WSVECS04 Frhs2[", i, "]: ", statuses[i], ' ', coLower[i], ' ', coUpper[i],
              " shouldn't be\n");
          equalise(coLower[i], coUpper[i]);
          invalidateNonbasicValue();
        }
        Frhs[i] -= coLower[i];
        break;
      default: failInconsistent("ESVECS05", "XSVECS05");
    }
  }
}

void DvnSolver::setEnterCoPrhsOfRow(int position, int row) {
  CoPrhs[position] = enterCoPrhs(variableOf(*this, DvnId::ROW, row));
}

void DvnSolver::setEnterCoPrhsOfColumn(int position, int col) {
  CoPrhs[position] = enterCoPrhs(variableOf(*this, DvnId::COLUMN, col));
}

void DvnSolver::setLeaveCoPrhsOfRow(int position, int row) {
  CoPrhs[position] = leaveCoPrhs(variableOf(*this, DvnId::ROW, row));
}

void DvnSolver::setLeaveCoPrhsOfColumn(int position, int col) {
  CoPrhs[position] = leaveCoPrhs(variableOf(*this, DvnId::COLUMN, col));
}

void DvnSolver::setupEnterCoPrhs() {
  forEachPosition(&DvnSolver::setEnterCoPrhsOfRow, &DvnSolver::setEnterCoPrhsOfColumn);
}

void DvnSolver::setupLeaveCoPrhs() {
  forEachPosition(&DvnSolver::setLeaveCoPrhsOfRow, &DvnSolver::setLeaveCoPrhsOfColumn);
}

void DvnSolver::forEachPosition(PositionSetter setForRow, PositionSetter setForColumn) {
  for (int k = 0; k < dimension(); ++k) {
    (this->*(basisIds[k].isRow() ? setForRow : setForColumn))(k, indexOf(basisIds[k]));
  }
}

void DvnSolver::recomputePvec() {
  const SVSetBase<double>& vectors = vectorSet();
  for (int i = 0; i < vectors.memberCount(); ++i) Pvec[i] = vectors.memberAt(i) * CoPvec;
}

void DvnSolver::preparePivotRowSet(int leavePos) {
  if (!pivotRowSet.isBuilt() || pivotRowSetLoads != basisLoads || pivotRowSetExchanges != exchangeCount) {
    rebuildPivotRowSet();
  }
  if (const DvnId& leaving = basisIds[leavePos]; isVector(leaving)) {
    pivotRowSet.activate(indexOf(leaving), vectorOf(leaving));
  }
  pivotRowSetReady = true;
}

void DvnSolver::followExchangeInPivotRowSet() {
  if (!pivotRowSet.isBuilt() || pivotRowSetLoads != basisLoads || pivotRowSetExchanges + 1 != exchangeCount) return;
  if (isVector(lastLeftId)) pivotRowSet.activate(indexOf(lastLeftId), vectorOf(lastLeftId));
  if (isVector(lastEnteredId)) pivotRowSet.deactivate(indexOf(lastEnteredId), vectorOf(lastEnteredId));
  pivotRowSetExchanges = exchangeCount;
}

void DvnSolver::rebuildPivotRowSet() {
  Array<char> isInB(static_cast<std::size_t>(coDimension()), 0);
  for (const DvnId& id : basisIds) {
    if (isVector(id)) isInB[indexOf(id)] = 1;
  }
  pivotRowSet.build(coVectorSet(), coDimension(), [&](int i) { return isInB[i] == 0; });
  pivotRowSetLoads = basisLoads;
  pivotRowSetExchanges = exchangeCount;
}

/// With `pivotRowSet` ready, the products skip the vectors in B, but every other entry is computed and listed as
/// with the full set of co-vectors.
void DvnSolver::preparePvecUpdate() {
  SSVectorBase<double>& source = CoPvec.delta();
  SSVectorBase<double>& product = Pvec.delta();
  const bool skipsB = std::exchange(pivotRowSetReady, false);
  if (!source.isSetUp()) {
    skipsB ? product.setToProductSettingUp(pivotRowSet, source) : product.setToProductSettingUp(coVectorSet(), source);
  } else if (source.size() < DENSE_DELTA * source.dimension()) {
    skipsB ? product.setToProduct(pivotRowSet, source) : product.setToProduct(coVectorSet(), source);
  } else {
    product.setToDotProducts(source, vectorSet());
  }
  product.buildIndex();
}

void DvnSolver::applyPvecUpdate() {
  CoPvec.applyUpdate();
  if (pricingMode == PRICE_ALL) Pvec.applyUpdate();
}

}  // namespace dorvan
