/*
 * Sizes the status arrays of a basis to an LP and prints them, marking just the added positions as
 * DUAL_UNDEFINED.
 */
#include "dorvan/simplex/descriptor.h"

#include <algorithm>
#include <iostream>

#include "dorvan/simplex/solver.h"

namespace dorvan {
namespace {

void resizeStatuses(PodArray<VectorStatus>& statuses, int size) {
  // The old size is taken before the resize because filling starts there: growing from 3 to 5 sets
  // positions 3 and 4, and shrinking sets none.
  const int oldSize = statuses.size();
  statuses.resize(size);
  for (int i = oldSize; i < size; ++i) statuses[i] = VectorStatus::DUAL_UNDEFINED;
}

void printLetters(const char* heading, const PodArray<VectorStatus>& statuses) {
  std::cout << heading;
  for (const VectorStatus status : statuses) std::cout << status;
  std::cout << '\n';
}

}  // namespace

BasisDescriptor::BasisDescriptor(const DvnSolver& solver) {
  resizeArrays(solver.rowCount(), solver.colCount());
  orientTo(solver.representation);
}

void BasisDescriptor::resizeArrays(int rows, int cols) {
  resizeStatuses(rowStatus, rows);
  resizeStatuses(colStatus, cols);
}

void BasisDescriptor::printStatuses() const {
  printLetters("DBDESC01 column status: ", colStatus);
  printLetters("DBDESC02 row status:    ", rowStatus);
}

}  // namespace dorvan
