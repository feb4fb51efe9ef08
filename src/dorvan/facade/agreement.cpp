// Comparing the real LP with the rational one.

#include <algorithm>

#include "dorvan/facade/dorvan.h"

namespace dorvan {
namespace {

/// Reports each difference that it is shown, and remembers whether there was any.
class Comparison {
public:
  // The message sink is kept by reference, so it must outlive the comparison. Quiet mode silences
  // single entries only: counts, dimensions and senses go straight to report and are logged either
  // way.
  Comparison(const DvnOut& messages, bool quiet) : messages(messages), quiet(quiet) {}

  bool agrees() const { return !differs; }

  void compareCounts(const char* what, int real, int rational) {
    if (real != rational)
      report(real, rational, "The number of ", what, " in the Real LP does not match the one in the Rational LP.");
  }

  void compareDimensions(const char* what, int real, int rational) {
    if (real != rational)
      report(real, rational, "The dimension of the ", what,
             " vector of the Real LP does not match the one of the Rational LP.");
  }

  void compareSenses(ObjSense real, ObjSense rational) {
    if (real != rational)
      report(real == SENSE_MIN ? "MIN" : "MAX", rational == SENSE_MIN ? "MIN" : "MAX",
             "The objective function sense of the Real LP does not match the one of the Rational LP.");
  }

  /// `match` judges one pair of entries.
  template <class Match>
  void compareVectors(const char* what, const VectorBase<double>& real, const VectorBase<Rational>& rational,
                      Match match) {
    // Vectors of different length have no pairs to judge, and this exit records nothing. The
    // mismatch counts against agreement only because checkLpAgreement has already passed the same
    // dimensions to compareDimensions.
    if (real.dimension() != rational.dimension()) return;
    for (int i = 0; i < real.dimension(); ++i)
      if (!match(real[i], rational[i])) reportEntry(real[i], rational[i], i, " of the ", what, " vectors");
    summarize(what, " vectors");
  }

  void compareMatrices(const DvnLPBase<double>& real, const DvnLPBase<Rational>& rational) {
    // As with the vectors, the earlier count comparisons have already recorded a difference in
    // shape.
    if (real.rowCount() != rational.rowCount() || real.colCount() != rational.colCount()) return;
    // Both dense vectors have to be zero whenever a new column is scattered into them. An entry
    // that only one LP stores is then compared with zero, so an explicitly stored zero does not
    // count as a difference.
    DVectorBase<double> realColumn(real.rowCount());
    DVectorBase<Rational> rationalColumn(real.rowCount());
    Array<int> rows;
    for (int j = 0; j < real.colCount(); ++j) {
      rows.clear();
      scatter(real.colVector(j), realColumn, rows);
      scatter(rational.colVector(j), rationalColumn, rows);
      // A row that occurs in both columns is listed twice. Rows 2, 5 and 5, 7 become 2, 5, 5, 7,
      // and reports come out in ascending order.
      std::sort(rows.begin(), rows.end());
      for (const int i : rows) {
        if (!rationalColumn[i].isNeighbouringDouble(realColumn[i]))
          reportEntry(realColumn[i], rationalColumn[i], i, " of column number ", j);
        // Clearing the entry prepares the vectors for the next column and also makes the second
        // visit to a shared row compare zero with zero, so one difference is reported once.
        realColumn[i] = 0.0;
        rationalColumn[i] = 0;
      }
    }
    summarize("matrices");
  }

private:
  // Appends to the row list without clearing it, so that two calls gather the rows of both
  // columns.
  template <class R>
  static void scatter(const SVectorBase<R>& column, VectorBase<R>& dense, Array<int>& rows) {
    dense.scatter(column);
    for (const auto& entry : column) rows.push_back(entry.index);
  }

  template <class Real, class Exact, class... Pieces>
  void report(const Real& real, const Exact& rational, const Pieces&... text) {
    log(messages, DvnOut::NORMAL, text..., " Real LP: ", real, "  Rational LP: ", rational, '\n');
    differs = true;
  }

  template <class... Pieces>
  void reportEntry(double real, const Rational& rational, const Pieces&... place) {
    // In quiet mode the difference is only noted, and summarize later prints one line for the
    // whole vector or matrix.
    if (quiet)
      differs = summaryDue = true;
    else
      report(real, rational, "Entries number ", place..., " don't match.");
  }

  template <class... Pieces>
  void summarize(const Pieces&... what) {
    // Taking the flag and resetting it in one step keeps a difference in one vector from being
    // announced again for the next. Outside quiet mode the flag is never set and nothing is
    // printed here.
    if (std::exchange(summaryDue, false))
      log(messages, DvnOut::NORMAL, "The values of the ", what..., " don't match.\n");
  }

  const DvnOut& messages;
  bool quiet;
  bool differs = false;
  bool summaryDue = false;
};

}  // namespace

bool Dorvan::checkLpAgreement(bool checkVectorValues, bool checkMatrixValues, bool quiet) const {
  // Declared in this scope so that it lives as long as the reference obtained with its help.
  DvnLPBase<double> scratch;
  const DvnLPBase<double>& real = unscaledRealProblem(scratch);
  // A rational LP must exist, since the pointer is dereferenced without a test.
  const DvnLPBase<Rational>& exact = *rationalProblem;

  Comparison comparison(messages, quiet);
  comparison.compareCounts("Rows", real.rowCount(), exact.rowCount());
  comparison.compareCounts("Columns", real.colCount(), exact.colCount());
  comparison.compareCounts("nonZeros", real.nonzeroCount(), exact.nonzeroCount());
  comparison.compareDimensions("right hand side", real.rowCount(), exact.rowCount());
  comparison.compareDimensions("left hand side", real.rowCount(), exact.rowCount());
  comparison.compareDimensions("objective function", real.colCount(), exact.colCount());
  comparison.compareSenses(real.sense(), exact.sense());
  comparison.compareDimensions("upper bound", real.colCount(), exact.colCount());
  comparison.compareDimensions("lower bound", real.colCount(), exact.colCount());

  if (checkVectorValues) {
    const double infty = settings[RealSetting::INFTY];
    const auto values = [](double a, const Rational& b) { return b.isNeighbouringDouble(a); };
    // Values at or beyond infinity agree with each other whatever their size. With infty at 1e100,
    // a real 1e100 matches a rational 1e200, while 1e100 against 5 is a difference; two finite
    // values must be neighbours.
    const auto uppers = [&](double a, const Rational& b) {
      return a >= infty || b >= infty ? a >= infty && b >= infty : values(a, b);
    };
    // Negation turns the test for minus infinity into the one above: -1e100 becomes 1e100.
    const auto lowers = [&](double a, const Rational& b) { return uppers(-a, -b); };
    comparison.compareVectors("right hand side", real.rhsVector(), exact.rhsVector(), uppers);
    comparison.compareVectors("left hand side", real.lhsVector(), exact.lhsVector(), lowers);
    comparison.compareVectors("objective function", real.maxObjectiveVector(), exact.maxObjectiveVector(), values);
    comparison.compareVectors("upper bound", real.upperVector(), exact.upperVector(), uppers);
    comparison.compareVectors("lower bound", real.lowerVector(), exact.lowerVector(), lowers);
  }
  if (checkMatrixValues) comparison.compareMatrices(real, exact);
  return comparison.agrees();
}

}  // namespace dorvan
