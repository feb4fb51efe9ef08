#pragma once

#include "dorvan/lp/id.h"
#include "dorvan/simplex/status.h"
#include "dorvan/support/vector.h"

namespace dorvan {

class DvnSolver;

/// The rule that starts an iteration: it picks the variable that enters (ENTER) or the basis position that leaves
/// (LEAVE) among those whose test value is below -tolerance().
///
/// A pricer reads the solver's test values and may prune its lists of violations, but never changes the basis. Each
/// pass of the solver calls prepareForType once and then alternates between a choice, the step and the matching
/// after-hook, which still sees the deltas of that step.
class DvnPricer {
public:
  /// `name` must outlive the pricer.
  explicit DvnPricer(const char* name) : name_(name) {}
  virtual ~DvnPricer() = default;

  virtual const char* name() const { return name_; }

  virtual void attachSolver(DvnSolver* newSolver) { solver = newSolver; }
  virtual void detachSolver() { solver = nullptr; }
  virtual DvnSolver* attachedSolver() const { return solver; }

  virtual double tolerance() const { return pricingTolerance; }
  virtual void setTolerance(double value) { pricingTolerance = value; }

  virtual void prepareForType(AlgorithmType) {}
  virtual void prepareForRepresentation(Representation) {}

  /// A basis position, or -1 when none is violated.
  virtual int chooseLeaving() = 0;
  /// `leftId` is invalid when the step made no exchange.
  virtual void afterLeave(int /*position*/, const DvnId& /*leftId*/) {}

  /// A nonbasic row or column, or the invalid id when none is violated.
  virtual DvnId chooseEntering() = 0;
  /// `position` is -1 when the step made no exchange.
  virtual void afterEnter(const DvnId& /*enteredId*/, int /*position*/) {}

  /// For owners that keep a pricer's data across changes of the LP; the solver itself attaches the pricer anew instead.
  /// They are called after the change. A single removal moved the last member into the hole; `perm` maps old indices to
  /// new ones and is negative for the removed.
  virtual void vectorsAdded(int /*count*/) {}
  virtual void coVectorsAdded(int /*count*/) {}
  virtual void vectorRemoved(int /*index*/) {}
  virtual void vectorsRemoved(const int /*perm*/[]) {}
  virtual void coVectorRemoved(int /*index*/) {}
  virtual void coVectorsRemoved(const int /*perm*/[]) {}

  /// The edge weights of the dual simplex travel as two consecutive blocks: in COLUMN the weights of the basis
  /// positions and nothing, in ROW those of the vectors and those of the co-vectors. The primal simplex and pricers
  /// without weights have none: the counts are then 0 and the answer is false.
  virtual void weightCounts(int& count1, int& count2) const;
  virtual bool copyWeights(int& count1, int& count2, double* out) const;
  /// Overwrites the first weights of each block; false for a count that is negative or exceeds its block.
  virtual bool loadWeights(int count1, int count2, const double* in);

  virtual bool checkConsistency() const { return true; }

  /// A copy made with new. It still points at the same solver.
  virtual DvnPricer* duplicate() const = 0;

protected:
  DvnPricer(const DvnPricer&) = default;
  DvnPricer& operator=(const DvnPricer&) = default;

  const char* name_;
  DvnSolver* solver = nullptr;
  double pricingTolerance = 0;
  DVectorBase<double> vectorWeights;    ///< used by ENTER only
  DVectorBase<double> coVectorWeights;  ///< per co-vector in ENTER, per basis position in LEAVE
  bool weightsValid = false;            ///< the weights belong to the current basis
};

}  // namespace dorvan
