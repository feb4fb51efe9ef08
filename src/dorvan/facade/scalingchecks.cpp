// Debugging aids that test whether scaling is undone correctly. They take time and room in the square of the rows.

#include <cmath>
#include <map>

#include "dorvan/facade/dorvan.h"

namespace dorvan {
namespace {

/// Compares the entries of an unscaled row or column with those of its reference.
bool matches(const SVectorBase<double>& unscaled, const SVectorBase<double>& reference, double tolerance,
             const char* kind, int index, const char* otherKind, const DvnOut& messages) {
  // Comparing the sizes catches entries that only the reference has, as the loop visits just the
  // entries of the unscaled vector.
  bool correct = unscaled.size() == reference.size();
  for (const auto& entry : unscaled) {
    const double original = reference[entry.index];
    // The loop goes on after a mismatch, so every wrong entry is logged and not just the first.
    // The tolerance is absolute: with 1e-6, a value of 2.000002 against 2 is an error.
    if (std::abs(entry.value - original) <= tolerance) continue;
    log(messages, DvnOut::NORMAL, "DEBUG: scaling error in ", kind, ' ', index, ", ", otherKind, ' ', entry.index,
        ": orig ", original, ", unscaled: ", entry.value, '\n');
    correct = false;
  }
  return correct;
}

using DenseMatrix = Array<Array<double>>;

/// The unscaled inverse of a basis matrix, by rows and, if wanted, also by columns.
struct Inverse {
  // Fetches the indices together with the vectors, because they tell which variable each position
  // of the inverse belongs to. The vectors are copies, so an Inverse keeps its values when the
  // solver's LP changes later.
  Inverse(Dorvan& facade, bool withColumns, const char* occasion) : indices(facade.realRowCount()) {
    const int order = facade.realRowCount();
    facade.basisIndices(indices.data());
    if (withColumns) {
      log(facade.messages, DvnOut::NORMAL, "DEBUG: computing columns of inverted basis matrix", occasion, '\n');
      // Entry [i][k] is component k of column i. Without columns the matrix stays empty, which
      // checkEquality takes as the sign to skip them.
      columns.assign(order, Array<double>(order));
      for (int i = 0; i < order; ++i) facade.basisInverseColumn(i, columns[i].data());
    }
    log(facade.messages, DvnOut::NORMAL, "DEBUG: computing rows of inverted basis matrix", occasion, '\n');
    rows.assign(order, Array<double>(order));
    for (int i = 0; i < order; ++i) facade.basisInverseRow(i, rows[i].data());
  }

  Array<int> indices;
  DenseMatrix columns;
  DenseMatrix rows;
};

void checkIdentity(Dorvan& facade, const DenseMatrix& vectors, bool (Dorvan::*multiply)(double[], bool),
                   const char* kind, double tolerance) {
  for (int i = 0; i < std::ssize(vectors); ++i) {
    // Works on a copy because the product overwrites its argument, and the inverse is still needed
    // for checkEquality.
    Array<double> x = vectors[i];
    (facade.*multiply)(x.data(), true);
    // Vector i must turn into unit vector i: component i is compared with 1, the others with 0.
    for (int j = 0; j < std::ssize(x); ++j)
      if (std::abs(i == j ? x[j] - 1.0 : x[j]) > tolerance)
        log(facade.messages, DvnOut::NORMAL, "ERROR: ", kind, ' ', i, ' ', j, ", ", x[j], '\n');
  }
}

/// The two may have their basic variables in different positions.
void checkEquality(const Inverse& first, const Inverse& second, double tolerance, const DvnOut& messages) {
  const int order = static_cast<int>(first.indices.size());
  std::map<int, int> secondPosition;
  // Maps each basic variable to its position in the second inverse. With first indices [4, -1] and
  // second [-1, 4], `moved` becomes [1, 0].
  for (int k = 0; k < order; ++k) secondPosition[second.indices[k]] = k;
  Array<int> moved;
  for (const int variable : first.indices) moved.push_back(secondPosition[variable]);

  for (int i = 0; i < order; ++i) {
    for (int j = 0; j < order; ++j) {
      if (!first.columns.empty()) {
        // The position of a basic variable numbers the rows of the inverse. So it is the component
        // within a column that has to be translated, but for rows the choice of the row itself.
        const double a = first.columns[i][j], b = second.columns[i][moved[j]];
        if (std::abs(a - b) > tolerance) log(messages, DvnOut::NORMAL, "ERROR: col ", i, ' ', j, ", ", a, ' ', b, '\n');
      }
      const double a = first.rows[i][j], b = second.rows[moved[i]][j];
      if (std::abs(a - b) > tolerance) log(messages, DvnOut::NORMAL, "ERROR: row ", i, ' ', j, ", ", a / b, '\n');
    }
  }
}

}  // namespace

void Dorvan::verifyScaledProblem(const DvnLPBase<double>& reference) const {
  bool correct = true;
  DSVectorBase<double> unscaled;
  log(messages, DvnOut::NORMAL, "DEBUG: checking correctness of scaled LP\nDEBUG: checking rows...\n");
  for (int i = 0; i < reference.rowCount(); ++i) {
    copyRealRow(i, unscaled);
    // `&=` evaluates its right side even when `correct` is already false, so later rows are still
    // checked and logged. A short-circuiting && would stop at the first bad row.
    correct &= matches(unscaled, reference.rowVector(i), ThreadTolerances::zeroEps(), "row", i, "col", messages);
  }
  log(messages, DvnOut::NORMAL, "DEBUG: checking cols...\n");
  for (int j = 0; j < reference.colCount(); ++j) {
    copyRealColumn(j, unscaled);
    correct &= matches(unscaled, reference.colVector(j), mainSolver.feastol(), "col", j, "row", messages);
  }
  if (!correct) log(messages, DvnOut::NORMAL, "DEBUG: scaling check failed\n");
}

void Dorvan::verifyBasisInverseScaling() {
  if (currentStatus != SolverStatus::OPTIMAL) {
    log(messages, DvnOut::NORMAL, "DEBUG: skipping test on non optimal bases\n");
    return;
  }
  // The real LP has to be in the solver before its representation and the basis are read below.
  ensureRealProblemLoaded();
  const bool byColumns = mainSolver.representation == Representation::COLUMN;
  const double tolerance = mainSolver.feastol();

  // Must be taken before the LP is unscaled, as it is the reference for the comparison at the end.
  const Inverse scaled(*this, byColumns, "");
  if (byColumns) {
    log(messages, DvnOut::NORMAL, "DEBUG: checking columns for identity after multiplying with basis matrix\n");
    // Column i of the inverse times the basis matrix B gives e_i. For the rows it is B transposed
    // that does so, hence the different method further down.
    checkIdentity(*this, scaled.columns, &Dorvan::basisTimesVector, "col", tolerance);
  }
  log(messages, DvnOut::NORMAL, "DEBUG: checking rows for identity after multiplying with basis matrix\n");
  checkIdentity(*this, scaled.rows, &Dorvan::basisTransposedTimesVector, "row", tolerance);
  // Without scaling a second inverse would come from the same LP and the comparison would tell
  // nothing.
  if (!realProblemScaled()) return;

  log(messages, DvnOut::NORMAL, "DEBUG: unscaling LP\n");
  // From here on the solver works on the unscaled LP; nothing in this method scales it again.
  mainSolver.unscaleAndReinitialize();
  const Inverse unscaled(*this, byColumns, " again");
  log(messages, DvnOut::NORMAL, "DEBUG: checking rows and columns of scaled/unscaled inverted of basis matrix\n");
  checkEquality(scaled, unscaled, tolerance, messages);
}

}  // namespace dorvan
