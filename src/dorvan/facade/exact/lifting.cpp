/*
 * Moves matrix entries of extreme size into added columns, and later takes a solution of the
 * enlarged LP back to the original one. Lifting columns and their equations are appended behind
 * the original ones, so two counts taken at the start suffice to cut them off again. Between the
 * two calls the original entries wait in a list.
 */
#include "dorvan/facade/exact/lifting.h"

#include <algorithm>

namespace dorvan {

void Lifting::liftCoefficients() {
  const ScopedTimer timing(*work.stats.transformTimer);
  rowsBeforeLifting = work.rows.count();
  colsBeforeLifting = work.cols.count();

  const Rational largest = work.settings[RealSetting::LIFTMAXVAL];
  const Rational smallest = work.settings[RealSetting::LIFTMINVAL];
  liftEntries(largest, [&](const Rational& a) { return dvnAbs(a) > largest; });
  // This second pass also visits the columns that the first one appended.
  liftEntries(smallest, [&](const Rational& a) { return !a.isZero() && dvnAbs(a) < smallest; });

  if (!moved.empty())
    work.report("Added ", work.cols.count() - colsBeforeLifting, " columns and ", work.rows.count() - rowsBeforeLifting,
                " rows to reduce large matrix coefficients\n.");
}

template <class Predicate>
void Lifting::liftEntries(const Rational& threshold, Predicate isExtreme) {
  DSVectorBase<Rational> extreme;
  // The count is read anew each time, so columns appended on the way are visited too. With a
  // threshold of 1000, an entry of 5000000 becomes 5000 in one lifting column and then 5 in the
  // next.
  for (int j = 0; j < work.cols.count(); ++j) {
    extreme.clear();
    for (const auto& [value, i] : work.lp.colVector(j))
      if (isExtreme(value)) extreme.appendEntry(i, value);
    if (extreme.empty()) continue;

    // A change of the matrix resets the solver's basis, at a cost; the one that counts is stored.
    work.solver.discardBasis();
    const int liftCol = appendLiftingColumn(j, threshold);
    for (int position = extreme.size() - 1; position >= 0; --position) {
      const auto& [value, i] = extreme.entryAt(position);
      // Must come before the entry is zeroed, since the double is read from the real LP. Entries
      // of lifting columns need no record, as the projection removes those columns.
      if (j < colsBeforeLifting) moved.push_back({i, j, value, work.solver.colVector(j)[i]});
      const Rational lifted = value / threshold;
      setElement(i, j, 0, 0.0);
      setElement(i, liftCol, lifted, lifted.toDouble());
    }
  }
}

// The free column enters as basic and its equation as nonbasic, so a stored basis gains one basic
// variable for the one new row.
int Lifting::appendLiftingColumn(int j, const Rational& threshold) {
  const int liftCol = work.cols.count();
  DSVectorBase<Rational> entries(2);
  work.appendColumn(0, work.exactNegInfinity(), entries, work.exactInfinity(), BOUND_NONE, VarStatus::BASIC);
  entries.appendEntry(j, threshold);
  entries.appendEntry(liftCol, -1);
  work.appendEquation(entries, VarStatus::FIXED);
  return liftCol;
}

void Lifting::setElement(int i, int j, const Rational& value, double realValue) {
  work.lp.setElementAt(i, j, value);
  work.solver.setElementAt(i, j, realValue);
}

void Lifting::projectLiftedSolution(ExactSolution& sol) {
  const ScopedTimer timing(*work.stats.transformTimer);
  if (moved.empty()) return;
  // Both tests read the lifting rows and columns, so they must run before the cut.
  sol.dualValid = sol.dualValid && dualSurvives(sol);
  work.basisStored = work.basisStored && basisSurvives();

  work.solver.discardBasis();
  work.shrinkTo(rowsBeforeLifting, colsBeforeLifting);
  for (const MovedEntry& entry : moved) setElement(entry.row, entry.col, entry.value, entry.realValue);
  moved.clear();
  work.truncate(sol);
}

/// Projection adds v times the reduced cost of a lifting column to that of the column it came from.
bool Lifting::dualSurvives(const ExactSolution& sol) const {
  const Rational largest = work.settings[RealSetting::LIFTMAXVAL];
  for (int j = colsBeforeLifting; j < work.cols.count(); ++j) {
    if (dvnAbs(largest * sol.reducedCosts[j]) > work.exactOpttol()) {
      work.report("Warning: lost dual solution during project phase.\n");
      return false;
    }
  }
  return true;
}

// Cutting off k rows and k columns leaves a basis of the right size only if k basic variables go
// with them; here these must be the columns.
bool Lifting::basisSurvives() const {
  const auto isBasic = [](VarStatus status) { return status == VarStatus::BASIC; };
  const char* obstacle = nullptr;
  if (!std::all_of(work.cols.status.begin() + colsBeforeLifting, work.cols.status.end(), isBasic))
    obstacle = "nonbasic lifting column";
  else if (std::any_of(work.rows.status.begin() + rowsBeforeLifting, work.rows.status.end(), isBasic))
    obstacle = "basic lifting row";
  if (obstacle != nullptr) work.report("Warning: lost basis during project phase because of ", obstacle, ".\n");
  return obstacle == nullptr;
}

}  // namespace dorvan
