// Builds the problem of bakery.lp in code, solves it, and asks what a larger oven would be worth.

#include <iostream>

#include "dorvan/facade/dorvan.h"

namespace {

using namespace dorvan;

void addRow(Dorvan& solver, double lhs, std::initializer_list<double> coefficients, double rhs) {
  LPRowRecord<double> row{.lhs = lhs, .rhs = rhs};
  int column = 0;
  for (const double coefficient : coefficients) {
    if (coefficient != 0) row.rowVector.appendEntry(column, coefficient);
    ++column;
  }
  solver.appendRealRow(row);
}

bool solveAndPrint(Dorvan& solver) {
  if (solver.solveProblem() != SolverStatus::OPTIMAL) return false;
  DVectorBase<double> trays(solver.realColCount());
  solver.copyRealPrimal(trays);
  std::cout << "profit " << solver.realObjectiveValue() << " from " << trays[0] << " bread, " << trays[1] << " cake, "
            << trays[2] << " rolls, after " << solver.iterationTotal() << " pivots\n";
  return true;
}

}  // namespace

int main() {
  Dorvan solver;
  solver.setIntSetting(IntSetting::VERBOSITY, DvnOut::ERROR);
  solver.setIntSetting(IntSetting::OBJSENSE, SENSE_MAX);

  solver.appendRealCol({.objective = 30});               // bread
  solver.appendRealCol({.objective = 45});               // cake
  solver.appendRealCol({.upper = 10, .objective = 20});  // rolls
  addRow(solver, -infinity, {6, 3, 4}, 100);             // flour
  addRow(solver, -infinity, {2, 5, 1}, 60);              // oven
  addRow(solver, 8, {1, 0, 1}, infinity);                // order
  if (!solveAndPrint(solver)) return 1;

  // The next solve starts from the basis of the last.
  solver.setRealRhsAt(1, 72);
  return solveAndPrint(solver) ? 0 : 1;
}
