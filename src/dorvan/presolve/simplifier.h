#pragma once

#include <iosfwd>
#include <memory>

#include "dorvan/lp/varstatus.h"
#include "dorvan/support/timer.h"
#include "dorvan/support/vector.h"

namespace dorvan {

class DvnOut;
template <class R>
class DvnLPBase;

/// A presolver. `simplify` reduces an LP in place; once the reduced LP is solved, `unsimply` carries its solution and
/// basis back to the LP that was handed in, and the `postsolved...` getters give the result.
///
/// The presolver keeps no copy of the original LP, and it leaves the LP's objective offset alone: the optimal value of
/// the original LP is that of the reduced one plus `objectiveOffset()`.
class DvnSimplifier {
public:
  /// After INFEASIBLE, DUAL_INFEASIBLE and UNBOUNDED the LP is left partly reduced and is of no further use.
  enum Outcome : int {
    SUCCESS = 0,          ///< the reduced LP is ready to be solved
    INFEASIBLE = 1,       ///< no point satisfies all rows and bounds
    DUAL_INFEASIBLE = 2,  ///< the LP is unbounded or infeasible
    UNBOUNDED = 3,        ///< an improving ray exists; whether a feasible point does is not known
    VANISHED = 4          ///< nothing is left of the LP; `unsimply` alone gives the solution
  };

  virtual ~DvnSimplifier();

  /// A copy on the heap, which the caller deletes. It can be postsolved independently of this presolver.
  virtual DvnSimplifier* duplicate() const = 0;

  virtual const char* name() const { return name_; }
  /// Seconds taken by the last `simplify`.
  virtual double timeSpent() const;

  /// Reduces `lp`. `epsilon` is the zero tolerance. With `retainBounds` a boxed column or ranged row does not lose just
  /// one of its two limits, which the bound-flipping ratio test would miss.
  /// Throws DvnInterfaceException, with `lp` untouched, for a negative tolerance.
  virtual Outcome simplify(DvnLPBase<double>& lp, double epsilon, double feastol, double opttol, bool retainBounds) = 0;
  /// The same with `delta` as both tolerances and no bounds retained.
  virtual Outcome simplify(DvnLPBase<double>& lp, double epsilon, double delta) = 0;

  /// Maps the primal values `x`, dual values `y`, row activities `s`, reduced costs `r` and the basis of the reduced LP
  /// back to the original one. The dimensions of `x` and `y` say how much is read; they lie between the sizes of the
  /// reduced and the original LP; longer ones, or `r` and `s` not as long as `x` and `y`, are refused with a
  /// DvnInterfaceException. One call belongs to each `simplify`; a failure is a DvnException.
  virtual void unsimply(const VectorBase<double>& x, const VectorBase<double>& y, const VectorBase<double>& s,
                        const VectorBase<double>& r, const VarStatus rowStatus[], const VarStatus colStatus[],
                        bool isOptimal = true) = 0;

  /// What the last `simplify` returned.
  virtual Outcome outcome() const = 0;
  /// Whether `unsimply` has run since the last `simplify`; only then do the getters below mean anything.
  virtual bool isPostsolved() const { return false; }

  virtual const VectorBase<double>& postsolvedPrimal() const = 0;
  virtual const VectorBase<double>& postsolvedDual() const = 0;
  virtual const VectorBase<double>& postsolvedSlacks() const = 0;
  virtual const VectorBase<double>& postsolvedRedCosts() const = 0;
  virtual VarStatus postsolvedRowStatus(int i) const = 0;
  virtual VarStatus postsolvedColStatus(int j) const = 0;
  /// Fills two arrays that have room for the rows and the columns of the original LP.
  virtual void postsolvedBasis(VarStatus rows[], VarStatus cols[]) const = 0;
  /// Gives the primal values, duals, row activities and reduced costs to the four vectors, which lose what they held.
  /// Those getters may give empty vectors afterwards, so that a caller who keeps the solution holds its only copy.
  virtual void takePostsolvedValues(DVectorBase<double>& x, DVectorBase<double>& y, DVectorBase<double>& s,
                                    DVectorBase<double>& r);

  /// The constant that presolving moved out of the objective, in the LP's own sense.
  virtual double objectiveOffset() const { return accumulatedOffset; }
  virtual void addObjectiveOffset(double value) { accumulatedOffset += value; }

  /// The share of the LP that a pass must remove to make another sweep worthwhile.
  virtual void setMinimalReduction(double share) { minimalReduction = share; }

  virtual bool checkConsistency() const { return true; }

protected:
  /// What one pass, or all of them together, did to the LP.
  struct Counts {
    int removedRows = 0;
    int removedCols = 0;
    int removedNonzeros = 0;
    int changedBounds = 0;
    int changedSides = 0;
    int keptBounds = 0;  ///< redundant, but retained on request
    int keptSides = 0;

    Counts& operator+=(const Counts& other);
  };

  /// `name` must outlive the presolver.
  DvnSimplifier(const char* name, Timer::Kind kind);
  /// The copy starts with a cleared timer and the default minimal reduction.
  DvnSimplifier(const DvnSimplifier& other);
  DvnSimplifier& operator=(const DvnSimplifier& other);

  const char* name_;
  std::unique_ptr<Timer> timer;
  Timer::Kind timerKind;
  Counts totals;  ///< of the last `simplify`
  double accumulatedOffset = 0.0;
  double minimalReduction = 1e-4;
  DvnOut* messageOut = nullptr;  ///< that of the LP last simplified
};

/// Writes the name of the enumerator.
std::ostream& operator<<(std::ostream& os, DvnSimplifier::Outcome outcome);

}  // namespace dorvan
