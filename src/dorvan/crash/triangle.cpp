/*
 * Decides which vectors may join a triangular basis matrix by keeping one mark per co-vector and
 * choosing pivots that are large enough and not blocked.
 */
#include "dorvan/crash/triangle.h"

#include <cmath>

#include "dorvan/simplex/solver.h"

namespace dorvan {
namespace {

// As shares of the vector's largest entry.
constexpr double smallestPivot = 1e-3;
constexpr double negligibleEntry = 1e-6;

}  // namespace

Triangle::Triangle(const DvnSolver& solver)
    : solver(solver), covectorMarks(solver.dimension(), FREE), remaining(solver.dimension()) {}

bool Triangle::tryToAdd(const SVectorBase<double>& vector) {
  const double largestEntry = vector.largestMagnitude();
  const int pivot = findPivot(vector, largestEntry);
  if (pivot < 0) return false;

  mark(pivot, TAKEN);
  // The pivot is marked first, so this loop passes over it.
  for (const auto& [value, k] : vector)
    if (covectorMarks[k] == FREE && std::abs(value) > negligibleEntry * largestEntry) mark(k, BLOCKED);
  return true;
}

/// Among the stable pivots, the one at the sparsest co-vector leaves the most freedom to the vectors that follow.
int Triangle::findPivot(const SVectorBase<double>& vector, double largestEntry) const {
  // A single entry fits at a blocked co-vector too, and only an existing pivot rules it out.
  if (vector.size() == 1) return hasPivotAt(vector.indexAt(0)) ? -1 : vector.indexAt(0);

  int pivot = -1;
  int fewestEntries = solver.rowCount();
  for (int position = vector.size() - 1; position >= 0; --position) {
    const auto& [value, k] = vector.entryAt(position);
    // The comparison includes equality, so a vector of nothing but zeros finds no pivot.
    if (covectorMarks[k] != FREE || std::abs(value) <= smallestPivot * largestEntry) continue;
    if (const int entries = solver.coVectorSet().memberAt(k).size(); entries < fewestEntries) {
      pivot = k;
      fewestEntries = entries;
    }
  }
  return pivot;
}

void Triangle::mark(int coVector, Mark newMark) {
  // A blocked co-vector that becomes taken has been counted already.
  if (covectorMarks[coVector] == FREE) --remaining;
  covectorMarks[coVector] = newMark;
}

}  // namespace dorvan
