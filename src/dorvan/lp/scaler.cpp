/*
 * Applies and undoes power-of-two scaling of an LP and translates values and solutions between the
 * two forms. A concrete scaler calls beginScaling, which binds the LP and zeroes its exponents,
 * then stores its chosen exponents in the LP's row and column sets, and ends with finishScaling,
 * which multiplies them in. No unscaled copy is kept: the accessors for original data recompute it
 * from stored values and exponents. Rows and columns share helpers that take the sets as `own` and
 * `other`, so swapping the arguments switches direction.
 */
#include "dorvan/lp/scaler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "dorvan/lp/powers.h"
#include "dorvan/support/messages.h"

namespace dorvan {

namespace {

using Set = LPVectorSet<double>;

constexpr int SCALE = 1;
constexpr int UNSCALE = -1;

/// Each copy of an entry is scaled on its own, by the same factor, so the two stay equal.
void applyToAll(DvnScaler::LP& lp, int direction) {
  Set& rows = lp.mutableRowSet();
  Set& cols = lp.mutableColSet();
  for (int i = 0; i < rows.memberCount(); ++i) rows.applyScaling(i, cols.scaleExponents, direction);
  for (int j = 0; j < cols.memberCount(); ++j) cols.applyScaling(j, rows.scaleExponents, direction);
}

/// Multiplies entry k by 2^(sign * the exponent of member k).
void applyToVector(const Set& set, int sign, VectorBase<double>& vector) {
  // The loop follows the length of the vector, not of the set, so the vector must not have more
  // entries than the set has members.
  for (int k = 0; k < vector.dimension(); ++k) vector[k] = timesPowerOfTwo(vector[k], sign * set.scaleExponents[k]);
}

// Undoes both factors of an entry: its index names the member of `other` that it crosses. A stored
// 12 with exponents 1 and 2 gives 12 * 2^-3 = 1.5.
double originalEntry(const Set& own, const Set& other, int k, const Nonzero<double>& entry) {
  return timesPowerOfTwo(entry.value, -own.scaleExponents[k] - other.scaleExponents[entry.index]);
}

// Copies the stored vector, indices included, and then unscales the copy in place, so the LP is
// untouched and earlier contents of `out` are lost.
void originalVector(const Set& own, const Set& other, int k, DSVectorBase<double>& out) {
  out = own.memberAt(k);
  for (Nonzero<double>& entry : out) entry.value = originalEntry(own, other, k, entry);
}

// Starts inverted, so that the first magnitude replaces both ends. If there is none, the ends stay
// at `infinity` and 0.
struct Range {
  double smallest = infinity;
  double largest = 0.0;
};

/// The extreme unscaled magnitudes of member k. One replaces another only when they differ by more than `tolerance`.
Range originalMagnitudes(const Set& own, const Set& other, int k, double tolerance) {
  // With a tolerance of 0 the extremes are exact. With 0.1, a magnitude of 1.05 met after 1.0 does
  // not replace it, so the result depends slightly on the order of the entries.
  Range range;
  for (const Nonzero<double>& entry : own.memberAt(k)) {
    const double magnitude = std::abs(originalEntry(own, other, k, entry));
    if (range.smallest - magnitude > tolerance) range.smallest = magnitude;
    if (magnitude - range.largest > tolerance) range.largest = magnitude;
  }
  return range;
}

// Takes limitExponent rather than the plain exponent because sides grow with 2^r_i while bounds
// shrink with 2^c_j. For a column with exponent 2, a user's bound of 8 is stored as 2 and comes
// back as 8.
double originalLimit(const Set& set, const VectorBase<double>& limits, int k) {
  return limitTimesPowerOfTwo(limits[k], -set.limitExponent(k));
}

void originalLimits(const Set& set, const VectorBase<double>& limits, VectorBase<double>& out) {
  for (int k = 0; k < set.memberCount(); ++k) out[k] = originalLimit(set, limits, k);
}

// Compares stored values, scaled or not, and skips magnitudes up to the zero tolerance. A member
// with magnitudes 2 and 8 has ratio 4. One without usable entries yields 0 / `infinity` = 0 and so
// cannot raise the maximum.
double largestRatio(const Set& set) {
  const double eps = ThreadTolerances::zeroEps();
  double ratio = 0.0;
  for (int k = 0; k < set.memberCount(); ++k) {
    Range range;
    for (const Nonzero<double>& entry : set.memberAt(k)) {
      const double magnitude = std::abs(entry.value);
      if (magnitude > eps) range = {std::min(range.smallest, magnitude), std::max(range.largest, magnitude)};
    }
    ratio = std::max(ratio, range.largest / range.smallest);
  }
  return ratio;
}

// The smallest exponent gives the smallest factor, as powers of two are monotonic: exponents {-2,
// 0, 3} give 0.25 here and 8 in largestFactor. The empty case is separate because min_element
// would return the end iterator, which must not be dereferenced.
double smallestFactor(const PodArray<int>& exponents, double ifEmpty) {
  return exponents.empty() ? ifEmpty : std::ldexp(1.0, *std::min_element(exponents.begin(), exponents.end()));
}

double largestFactor(const PodArray<int>& exponents) {
  return exponents.empty() ? 0.0 : std::ldexp(1.0, *std::max_element(exponents.begin(), exponents.end()));
}

void writeExponents(std::ostream& stream, const char* label, const PodArray<int>& exponents) {
  stream << label << " = [ ";
  for (const int exponent : exponents) stream << exponent << ' ';
  stream << "]\n";
}

}  // namespace

// Keeps pointers into the LP and leaves a pointer to this scaler in it, so each refers to the
// other. The LP must be unscaled: the exponents are cleared without touching the values, and
// scaled values could not be restored afterwards.
void DvnScaler::bindToLP(LP& lp) {
  rowExponents = &lp.mutableRowSet().scaleExponents;
  columnExponents = &lp.mutableColSet().scaleExponents;
  std::fill(rowExponents->begin(), rowExponents->end(), 0);
  std::fill(columnExponents->begin(), columnExponents->end(), 0);
  lp.scaler = this;
}

// Does not test the flag first, so a second call without unscaleProblem in between would multiply
// the factors in again.
void DvnScaler::applyExponents(LP& lp) {
  applyToAll(lp, SCALE);
  lp.scaledFlag = true;
}

void DvnScaler::unscaleProblem(LP& lp) {
  applyToAll(lp, UNSCALE);
  lp.scaledFlag = false;
}

int DvnScaler::vectorExponent(const SVectorBase<double>& vector, const PodArray<int>& otherExponents) const {
  const double eps = ThreadTolerances::zeroEps();
  double largest = 0.0;
  for (const Nonzero<double>& entry : vector) {
    const double magnitude = std::abs(timesPowerOfTwo(entry.value, otherExponents[entry.index]));
    // Magnitudes within the tolerance of zero never replace the initial 0, so a vector made up of
    // such entries counts as zero and gets exponent 0.
    if (magnitude - largest > eps) largest = magnitude;
  }
  // For a largest magnitude of 6, 1/6 lies between 2^-3 and 2^-2, so the exponent is -3 and 6
  // becomes 0.75. For 4 it is -2, which gives exactly 1.
  return largest == 0.0 ? 0 : floorLog2(1.0 / largest);
}

int DvnScaler::vectorExponent(const SVectorBase<Rational>&, const PodArray<int>&) const { return 0; }

void DvnScaler::originalRow(const LP& lp, int i, DSVectorBase<double>& out) const {
  originalVector(lp.rowSet(), lp.colSet(), i, out);
}

void DvnScaler::originalColumn(const LP& lp, int j, DSVectorBase<double>& out) const {
  originalVector(lp.colSet(), lp.rowSet(), j, out);
}

// Looks the value up in column j and wraps it as an entry with index i, so that the shared helper
// finds the row exponent. A missing entry is 0 and stays 0 under any power of two.
double DvnScaler::originalCoef(const LP& lp, int i, int j) const {
  return originalEntry(lp.colSet(), lp.rowSet(), j, {lp.colVector(j)[i], i});
}

double DvnScaler::originalRowMaxAbs(const LP& lp, int i) const {
  return originalMagnitudes(lp.rowSet(), lp.colSet(), i, ThreadTolerances::zeroEps()).largest;
}

double DvnScaler::originalRowMinAbs(const LP& lp, int i) const {
  return originalMagnitudes(lp.rowSet(), lp.colSet(), i, ThreadTolerances::zeroEps()).smallest;
}

// Columns are compared with tolerance 0, unlike rows, so their extremes do not depend on the order
// of the entries.
double DvnScaler::originalColumnMaxAbs(const LP& lp, int j) const {
  return originalMagnitudes(lp.colSet(), lp.rowSet(), j, 0.0).largest;
}

double DvnScaler::originalColumnMinAbs(const LP& lp, int j) const {
  return originalMagnitudes(lp.colSet(), lp.rowSet(), j, 0.0).smallest;
}

double DvnScaler::originalLhs(const LP& lp, int i) const { return originalLimit(lp.rowSet(), lp.lhsVector(), i); }
double DvnScaler::originalRhs(const LP& lp, int i) const { return originalLimit(lp.rowSet(), lp.rhsVector(), i); }
double DvnScaler::originalLower(const LP& lp, int j) const { return originalLimit(lp.colSet(), lp.lowerVector(), j); }
double DvnScaler::originalUpper(const LP& lp, int j) const { return originalLimit(lp.colSet(), lp.upperVector(), j); }

// Objective coefficients carry the column factor itself, not its inverse as bounds do, and are
// unscaled without the test for infinity.
double DvnScaler::originalMaxObj(const LP& lp, int j) const {
  return timesPowerOfTwo(lp.maxObjectiveAt(j), -lp.colSet().scaleExponents[j]);
}

void DvnScaler::originalLhsAll(const LP& lp, VectorBase<double>& out) const {
  originalLimits(lp.rowSet(), lp.lhsVector(), out);
}

void DvnScaler::originalRhsAll(const LP& lp, VectorBase<double>& out) const {
  originalLimits(lp.rowSet(), lp.rhsVector(), out);
}

void DvnScaler::originalLowerAll(const LP& lp, VectorBase<double>& out) const {
  originalLimits(lp.colSet(), lp.lowerVector(), out);
}

void DvnScaler::originalUpperAll(const LP& lp, VectorBase<double>& out) const {
  originalLimits(lp.colSet(), lp.upperVector(), out);
}

void DvnScaler::originalMaxObjAll(const LP& lp, VectorBase<double>& out) const {
  for (int j = 0; j < lp.colCount(); ++j) out[j] = originalMaxObj(lp, j);
}

// The signs follow from keeping a_ij * x_j consistent: the entry gained 2^(r_i + c_j), so the
// scaled x_j lacks 2^c_j and the row activity has 2^r_i too much. With c_j = 2, a scaled x_j of 3
// maps back to 12.
void DvnScaler::toOriginalPrimal(const LP& lp, VectorBase<double>& x) const { applyToVector(lp.colSet(), 1, x); }
void DvnScaler::toOriginalSlacks(const LP& lp, VectorBase<double>& s) const { applyToVector(lp.rowSet(), -1, s); }
void DvnScaler::toOriginalDual(const LP& lp, VectorBase<double>& y) const { applyToVector(lp.rowSet(), 1, y); }
void DvnScaler::toOriginalRedCosts(const LP& lp, VectorBase<double>& d) const { applyToVector(lp.colSet(), -1, d); }
void DvnScaler::toOriginalPrimalRay(const LP& lp, VectorBase<double>& ray) const { toOriginalPrimal(lp, ray); }
void DvnScaler::toOriginalDualRay(const LP& lp, VectorBase<double>& ray) const { toOriginalDual(lp, ray); }

// The inverse of originalEntry: 1.5 with exponents 1 and 2 is stored as 12.
double DvnScaler::toScaledElement(const LP& lp, int i, int j, double value) const {
  return timesPowerOfTwo(value, lp.rowSet().scaleExponents[i] + lp.colSet().scaleExponents[j]);
}

double DvnScaler::toScaledLhs(const LP& lp, int i, double value) const {
  return limitTimesPowerOfTwo(value, lp.rowSet().limitExponent(i));
}

// Both sides of a row share one exponent, so the conversion is the same; the two bounds of a
// column are handled alike below.
double DvnScaler::toScaledRhs(const LP& lp, int i, double value) const { return toScaledLhs(lp, i, value); }

double DvnScaler::toScaledLower(const LP& lp, int j, double value) const {
  return limitTimesPowerOfTwo(value, lp.colSet().limitExponent(j));
}

double DvnScaler::toScaledUpper(const LP& lp, int j, double value) const { return toScaledLower(lp, j, value); }

double DvnScaler::toScaledObjective(const LP& lp, int j, double value) const {
  return timesPowerOfTwo(value, lp.colSet().scaleExponents[j]);
}

void DvnScaler::toScaledObjectives(const LP& lp, VectorBase<double>& values) const {
  applyToVector(lp.colSet(), 1, values);
}

// Reads the exponents through the pointers that bindToLP sets. They are null until then, so this
// and the three methods below need a bound LP.
double DvnScaler::minRowFactor() const {
  return smallestFactor(*rowExponents, std::numeric_limits<double>::infinity());
}
double DvnScaler::maxRowFactor() const { return largestFactor(*rowExponents); }
double DvnScaler::minColumnFactor() const { return smallestFactor(*columnExponents, infinity); }
double DvnScaler::maxColumnFactor() const { return largestFactor(*columnExponents); }

double DvnScaler::largestRowRatio(const LP& lp) const { return largestRatio(lp.rowSet()); }
double DvnScaler::largestColumnRatio(const LP& lp) const { return largestRatio(lp.colSet()); }

// The comparison is strict, so equal ratios put the rows first. The `columnsFirst` wish is not
// consulted. The result refers to the LP's own sets and is valid only as long as they are.
DvnScaler::ScalingOrder DvnScaler::scalingOrder(LP& lp) const {
  if (largestColumnRatio(lp) < largestRowRatio(lp)) return {lp.mutableColSet(), lp.mutableRowSet()};
  return {lp.mutableRowSet(), lp.mutableColSet()};
}

void DvnScaler::beginScaling(LP& lp, const char* heading, bool persistent) {
  log(messageOut, DvnOut::NORMAL, heading, persistent ? " (persistent)\n" : "\n");
  // Clears the exponents, so a scaler has to choose its own after this call, not before.
  bindToLP(lp);
  reportMatrix(lp, "before scaling:", true);
}

void DvnScaler::finishScaling(LP& lp, const char* columnLineCode) {
  // Has to come before the closing report, whose ratios are taken from the stored values.
  applyExponents(lp);
  // Tested here so that the exponents are not searched for their extremes when nothing would be
  // printed.
  if (shows(messageOut, DvnOut::FULL)) {
    log(messageOut, DvnOut::FULL, "Row scaling min= ", minRowFactor(), " max= ", maxRowFactor(), '\n');
    log(messageOut, DvnOut::FULL, columnLineCode, "Col scaling min= ", minColumnFactor(), " max= ", maxColumnFactor(),
        '\n');
  }
  reportMatrix(lp, "after scaling: ", false);
}

void DvnScaler::reportMatrix(const LP& lp, const char* label, bool unscaled) const {
  // Leaves early because the figures below require passes over the whole matrix. `unscaled`
  // affects only the minimum and maximum; the ratios always describe the stored values.
  if (!shows(messageOut, DvnOut::HIGH)) return;
  log(messageOut, DvnOut::HIGH, label, " min= ", lp.smallestAbsNonzero(unscaled),
      " max= ", lp.largestAbsNonzero(unscaled), " col-ratio= ", largestColumnRatio(lp),
      " row-ratio= ", largestRowRatio(lp), '\n');
}

std::ostream& operator<<(std::ostream& stream, const DvnScaler& scaler) {
  stream << scaler.name() << " scaler:\n";
  writeExponents(stream, "colscale", *scaler.columnExponents);
  writeExponents(stream, "rowscale", *scaler.rowExponents);
  return stream;
}

}  // namespace dorvan
