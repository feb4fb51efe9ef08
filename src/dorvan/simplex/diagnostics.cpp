// Aids for debugging the solver and its basis. Nothing calls them in the normal course of things.

#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>

#include "dorvan/simplex/variable.h"

namespace dorvan {
namespace {

/// The wording of the warnings about one vector and its bounds.
struct BoundTexts {
  const char* upperCode;
  const char* lowerCode;
  const char* noun;
  const char* vectorName;
  const char* upperName;
  const char* lowerName;
  // A whole line with its newline, whereas the other texts are fragments that a warning joins
  // together.
  const char* suppressed;
};

constexpr BoundTexts FVEC_TEXTS{"WBOUND01",
                                "WBOUND02",
                                "enter bound",
                                "Fvec",
                                "UBbound",
                                "LBbound",
                                "WBOUND10 suppressing further warnings of type WBOUND{01,02} in this round\n"};
constexpr BoundTexts COPVEC_TEXTS{"WBOUND03",
                                  "WBOUND04",
                                  "cobound",
                                  "CoPvec",
                                  "CoUbound",
                                  "CoLbound",
                                  "WBOUND11 suppressing further warnings of type WBOUND{03,04} in this round\n"};
constexpr BoundTexts PVEC_TEXTS{"WBOUND05",
                                "WBOUND06",
                                "bound",
                                "Pvec",
                                "Ubound",
                                "Lbound",
                                "WBOUND12 suppressing further warnings of type WBOUND{05,06} in this round\n"};

// Logs the entries of `values` that lie outside their bounds by more than `tol`, and gives up
// after a few. The three vectors run in parallel, so both bounds need an entry for each value.
void warnOfViolations(const DvnOut* out, const BoundTexts& texts, const VectorBase<double>& values,
                      const VectorBase<double>& lower, const VectorBase<double>& upper, double tol) {
  constexpr int MAX_WARNINGS = 3;
  int warnings = 0;
  // The violation is measured from the bound itself, not from the edge of the tolerance: a value
  // of 2.5 against an upper bound of 2 with tolerance 0.1 is reported as 0.5.
  const auto warn = [&](const char* code, const char* side, const char* boundName, int i, double bound) {
    log(out, DvnOut::HIGH, code, " Invalid ", side, ' ', texts.noun, ' ', i, ' ', texts.vectorName, ": ", values[i],
        ' ', boundName, ": ", bound, " tolerance: ", tol, " violation: ", std::abs(values[i] - bound), '\n');
    ++warnings;
  };
  for (int i = 0; i < values.dimension(); ++i) {
    if (values[i] > upper[i] + tol) warn(texts.upperCode, "upper", texts.upperName, i, upper[i]);
    if (values[i] < lower[i] - tol) warn(texts.lowerCode, "lower", texts.lowerName, i, lower[i]);
    // The limit is checked after both tests of an index, so crossed bounds can bring a fourth
    // warning. The closing text appears as soon as the limit is reached, even if no further
    // violation follows.
    if (warnings >= MAX_WARNINGS) return log(out, DvnOut::HIGH, texts.suppressed);
  }
}

double distance(const VectorBase<double>& a, const VectorBase<double>& b) {
  const DVectorBase<double> difference = a - b;
  // The product of the difference with itself is its squared length, so this is the Euclidean
  // distance: differences of 3 and 4 give 5.
  return std::sqrt(difference * difference);
}

void reportViolatedBasics(const DvnSolver& solver, const char* code, const char* name, const VectorBase<double>& tests,
                          const PodArray<VectorStatus>& statuses) {
  for (int i = 0; i < statuses.size(); ++i) {
    // A basic variable should have a test value of no less than -leavetol(); nonbasic ones may be
    // negative, as candidates to enter.
    if (tests[i] >= -solver.leavetol() || !solver.isBasic(statuses[i])) continue;
    log(solver.messageOut, DvnOut::NORMAL, code, " testVecs: ", name, ": this shalt not be!\n  i=", i, ", ", name,
        "[i]=", tests[i], ", leavetol()=", solver.leavetol(), '\n');
  }
}

}  // namespace

void DvnSolver::checkBoundViolations() const {
  // The tolerance widens with the iteration count, to allow for error that builds up over the
  // updates: a base of 1e-6 is used as it is at iteration 0 and becomes 1e-4 at iteration 99.
  // Adding 1.0 keeps it from being zero at the start.
  const double tol = (iterations() + 1.0) * (algorithmType == ENTER ? entertol() : leavetol());
  if (algorithmType == ENTER) return warnOfViolations(messageOut, FVEC_TEXTS, Fvec, LBbound, UBbound, tol);
  warnOfViolations(messageOut, COPVEC_TEXTS, CoPvec, CoLbound, CoUbound, tol);
  // Each call counts its own warnings, so a flood from `CoPvec` does not silence those about
  // `Pvec`.
  warnOfViolations(messageOut, PVEC_TEXTS, Pvec, Lbound, Ubound, tol);
}

void DvnSolver::testVecs() {
  // The multiplications work on this copy and the solves below write to `fresh`, so the vectors
  // under test are not replaced by the recomputed ones.
  DVectorBase<double> product(CoPvec);
  DVectorBase<double> fresh(dimension());
  if (const double error = distance(multiplyByBasisTransposed(product), CoPrhs); error > leavetol()) {
    log(messageOut, DvnOut::FULL, "ISOLVE93 ", iterations(), ":\tcoP error = \t", error, '\n');
    solveTransposedDense(fresh, CoPrhs);
    product = fresh;
    // The residual of a fresh solve tells the causes apart. If it is large too, the factors are
    // inaccurate; if it is small, the error lies in the updated `CoPvec`, whose distance from the
    // fresh solution follows.
    log(messageOut, DvnOut::FULL, "ISOLVE94\t\t", distance(multiplyByBasisTransposed(product), CoPrhs), '\n');
    log(messageOut, DvnOut::FULL, "ISOLVE95\t\t", distance(fresh, CoPvec), '\n');
  }

  product = Fvec;
  if (const double error = distance(multiplyByBasis(product), Frhs); error > entertol()) {
    log(messageOut, DvnOut::FULL, "ISOLVE96 ", iterations(), ":\t  F error = \t", error, '\n');
    solveDense(fresh, Frhs);
    log(messageOut, DvnOut::FULL, "ISOLVE97\t\t", distance(fresh, Fvec), '\n');
  }

  // The test values belong to the entering algorithm, so the leaving one has nothing more to
  // compare.
  if (algorithmType != ENTER) return;
  reportViolatedBasics(*this, "ESOLVE98", "theCoTest", theCoTest, descriptor.coVectorStatus());
  reportViolatedBasics(*this, "ESOLVE99", "theTest", theTest, descriptor.vectorStatus());
}

void DvnBasis::printBasisMatrix() const {
  for (int k = 0; k < basisVectors.size(); ++k) std::cout << 'C' << k << '=' << *basisVectors[k] << '\n';
}

void DvnBasis::writeMatrixMarket(int number) const {
  const std::string fileName = "basis/basis" + std::to_string(number) + ".mtx";
  std::cout << "printing basis matrix to file " << fileName << '\n';
  // The stream creates no directory, so `basis` must already exist under the working directory.
  std::ofstream file(fileName);
  file << "%%MatrixMarket matrix coordinate real general\n"
       << basisVectors.size() << ' ' << basisVectors.size() << ' ' << nzCount << '\n'
       << std::fixed << std::setprecision(13);
  for (int k = 0; k < basisVectors.size(); ++k) {
    // Basis vector k fills row k + 1 of the file, and both indices are shifted because the format
    // counts from 1. Entry 2 of vector 0 with value 1.5 becomes "1 3 1.5000000000000".
    for (const auto& entry : *basisVectors[k]) file << k + 1 << ' ' << entry.index + 1 << ' ' << entry.value << '\n';
  }
}

void DvnBasis::dumpIds() const {
  std::cout << "DBASIS09 Basis entries:";
  int written = 0;
  for (const DvnId::Kind kind : ROWS_THEN_COLUMNS) {
    const bool rows = kind == DvnId::ROW;
    for (const DvnId& id : basisIds) {
      if (id.kind() != kind) continue;
      // The count runs on across both passes, so a line is named after the id that opens it. With
      // 8 rows and 5 columns, the first line holds all the rows and 2 columns, and the second,
      // under DBASIS11, the other 3.
      if (written++ % 10 == 0) std::cout << (rows ? "\nDBASIS10 " : "\nDBASIS11 ");
      std::cout << (rows ? "\tR" : "\tC") << solver->indexOf(id);
    }
  }
  std::cout << '\n';
}

}  // namespace dorvan
