#pragma once

#include <iosfwd>

#include "dorvan/lp/lp.h"

namespace dorvan {

/// Scales an LP by powers of two, which loses no precision. With an exponent r_i per row and c_j per column:
///
///     LP data             is multiplied by       solution of the scaled LP     maps back by
///     entry a_ij          2^(r_i + c_j)          x_j, primal ray               2^c_j
///     sides of row i      2^r_i                  activity of row i             2^-r_i
///     its objective       2^-r_i                 y_i, Farkas ray               2^r_i
///     bounds of column j  2^-c_j                 reduced cost d_j              2^-c_j
///     its objective       2^c_j
///
/// Infinite sides and bounds are never scaled. The exponents live in the LP, so an operation that is given an LP
/// works on any scaled LP, a copy included. The others read the LP that was bound last, which must still exist.
/// A concrete scaler only chooses the exponents.
class DvnScaler {
public:
  using LP = DvnLPBase<double>;

  virtual ~DvnScaler() = default;
  /// A copy made with new, which the caller owns.
  virtual DvnScaler* duplicate() const = 0;

  virtual const char* name() const { return name_; }
  virtual void setColumnsFirst(bool value) { columnsFirst = value; }
  virtual void setBothDirections(bool value) { bothDirections = value; }
  /// Where the scaling report goes; null for silence.
  virtual void setOutput(DvnOut* out) { messageOut = out; }
  virtual void setRealSetting(double /*value*/, const char* /*name*/ = "realparam") {}
  virtual void setIntSetting(int /*value*/, const char* /*name*/ = "intparam") {}
  virtual bool checkConsistency() const { return true; }

  /// Chooses exponents for an unscaled LP and applies them; `persistent` only shows in the report. The values change
  /// in place, so a solver derived from the LP does not learn of it.
  virtual void scaleProblem(LP& lp, bool persistent = true) = 0;
  /// Restores the values and clears the scaled flag, without testing it first. The exponents stay in the LP.
  virtual void unscaleProblem(LP& lp);

  /// Becomes the scaler of `lp` and sets all its exponents to 0.
  virtual void bindToLP(LP& lp);
  /// Scales the values by the exponents that `lp` holds and sets its scaled flag.
  virtual void applyExponents(LP& lp);

  /// The exponent that brings the largest magnitude of `vector` into (0.5, 1], once entry k has been multiplied by
  /// 2^otherExponents[k]. It is 0 for a zero vector and for every rational one.
  virtual int vectorExponent(const SVectorBase<double>& vector, const PodArray<int>& otherExponents) const;
  virtual int vectorExponent(const SVectorBase<Rational>& vector, const PodArray<int>& otherExponents) const;

  // The data of a scaled LP as they were before scaling

  virtual void originalRow(const LP& lp, int i, DSVectorBase<double>& out) const;
  virtual void originalColumn(const LP& lp, int j, DSVectorBase<double>& out) const;
  /// 0 where there is no entry.
  virtual double originalCoef(const LP& lp, int i, int j) const;
  /// For an empty vector the maximum is 0 and the minimum `infinity`.
  virtual double originalRowMaxAbs(const LP& lp, int i) const;
  virtual double originalRowMinAbs(const LP& lp, int i) const;
  virtual double originalColumnMaxAbs(const LP& lp, int j) const;
  virtual double originalColumnMinAbs(const LP& lp, int j) const;

  virtual double originalLhs(const LP& lp, int i) const;
  virtual double originalRhs(const LP& lp, int i) const;
  virtual double originalLower(const LP& lp, int j) const;
  virtual double originalUpper(const LP& lp, int j) const;
  virtual double originalMaxObj(const LP& lp, int j) const;

  /// `out` needs an entry for every row (column).
  virtual void originalLhsAll(const LP& lp, VectorBase<double>& out) const;
  virtual void originalRhsAll(const LP& lp, VectorBase<double>& out) const;
  virtual void originalLowerAll(const LP& lp, VectorBase<double>& out) const;
  virtual void originalUpperAll(const LP& lp, VectorBase<double>& out) const;
  virtual void originalMaxObjAll(const LP& lp, VectorBase<double>& out) const;

  // Solutions of a scaled LP, mapped back in place

  virtual void toOriginalPrimal(const LP& lp, VectorBase<double>& x) const;
  virtual void toOriginalSlacks(const LP& lp, VectorBase<double>& s) const;
  virtual void toOriginalDual(const LP& lp, VectorBase<double>& y) const;
  virtual void toOriginalRedCosts(const LP& lp, VectorBase<double>& d) const;
  virtual void toOriginalPrimalRay(const LP& lp, VectorBase<double>& ray) const;
  virtual void toOriginalDualRay(const LP& lp, VectorBase<double>& ray) const;

  // Finite values of the user, as a scaled LP stores them

  virtual double toScaledElement(const LP& lp, int i, int j, double value) const;
  virtual double toScaledLhs(const LP& lp, int i, double value) const;
  virtual double toScaledRhs(const LP& lp, int i, double value) const;
  virtual double toScaledLower(const LP& lp, int j, double value) const;
  virtual double toScaledUpper(const LP& lp, int j, double value) const;
  virtual double toScaledObjective(const LP& lp, int j, double value) const;
  virtual void toScaledObjectives(const LP& lp, VectorBase<double>& values) const;

  // The exponents of the LP bound last, and the extremes of the factors they stand for

  virtual int rowExponent(int i) const { return (*rowExponents)[i]; }
  virtual int columnExponent(int j) const { return (*columnExponents)[j]; }
  virtual double minRowFactor() const;
  virtual double maxRowFactor() const;
  virtual double minColumnFactor() const;
  virtual double maxColumnFactor() const;

  /// The largest quotient of two stored magnitudes within one row (column), ignoring those that count as zero.
  virtual double largestRowRatio(const LP& lp) const;
  virtual double largestColumnRatio(const LP& lp) const;

  /// Lists the exponents of the LP bound last.
  friend std::ostream& operator<<(std::ostream& stream, const DvnScaler& scaler);

protected:
  DvnScaler(const char* name, bool columnsFirst, bool bothDirections, DvnOut* out = nullptr)
      : columnsFirst(columnsFirst), bothDirections(bothDirections), messageOut(out), name_(name) {}
  DvnScaler(const DvnScaler&) = default;
  DvnScaler& operator=(const DvnScaler&) = default;

  struct ScalingOrder {
    LPVectorSet<double>& first;
    LPVectorSet<double>& second;
  };
  /// The rows and the columns of `lp`, led by the direction with the smaller largest ratio; by the rows on a tie.
  ScalingOrder scalingOrder(LP& lp) const;

  /// The first step of every scaleProblem: binds `lp` and reports the heading and the state of the matrix.
  void beginScaling(LP& lp, const char* heading, bool persistent);
  /// The last step: applies the exponents and reports their range and the new state of the matrix.
  void finishScaling(LP& lp, const char* columnLineCode = "");

  PodArray<int>* columnExponents = nullptr;
  PodArray<int>* rowExponents = nullptr;
  bool columnsFirst;  ///< A wish that a scaler may ignore.
  bool bothDirections;
  DvnOut* messageOut;

private:
  void reportMatrix(const LP& lp, const char* label, bool unscaled) const;

  const char* name_;
};

}  // namespace dorvan
