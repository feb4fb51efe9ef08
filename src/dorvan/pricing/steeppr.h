#pragma once

#include "dorvan/pricing/edgepricer.h"
#include "dorvan/support/ssvector.h"

namespace dorvan {

/// Prices by steepest edge. With B the basis matrix, the weight of basis position i in LEAVE is |e_i^T B^-1|^2 and that
/// of a nonbasic vector a in ENTER is 1 + |B^-1 a|^2.
///
/// The weights follow each exchange by a recurrence that needs one more linear system. A choice asks the solver to
/// solve it along with the step's own system, and the after-hook reads the result.
class DvnSteepPR : public DvnEdgePricer {
public:
  enum class WeightStart {
    COMPUTED,  ///< exact in LEAVE, at one solve per basis position; in ENTER exact for a slack basis
    QUICK      ///< the weights at hand, else constants
  };
  using enum WeightStart;

  explicit DvnSteepPR(const char* name = "Steep", WeightStart start = QUICK)
      : DvnEdgePricer(name), weightStart(start) {}

  void attachSolver(DvnSolver* newSolver) override;
  void detachSolver() override;
  void prepareForType(AlgorithmType type) override;
  void prepareForRepresentation(Representation) override;
  /// The two halves of prepareForType(): its message, and its work.
  void announceRestart() const;
  void restart(AlgorithmType type);

  int chooseLeaving() override;
  void afterLeave(int position, const DvnId& leftId) override;
  DvnId chooseEntering() override;
  void afterEnter(const DvnId& enteredId, int position) override;

  void vectorsAdded(int count) override;
  void coVectorsAdded(int count) override;
  void vectorRemoved(int index) override;
  void vectorsRemoved(const int perm[]) override;
  void coVectorRemoved(int index) override;
  void coVectorsRemoved(const int perm[]) override;

  DvnSteepPR* duplicate() const override { return new DvnSteepPR(*this); }

private:
  void resetScratch();
  void fillMissingWeights(AlgorithmType type);
  void computeEnteringWeights();
  void computeLeavingWeights();

  SSVectorBase<double> scratchVector;  ///< solution of the extra system; may come back without its index list
  SSVectorBase<double> scratchRhs;     ///< its right-hand side, which the solve consumes
  double updateScale = 1;              ///< exact weight of the entering variable
  WeightStart weightStart;
};

/// Steepest edge that starts from computed weights.
class DvnSteepExPR final : public DvnSteepPR {
public:
  DvnSteepExPR() : DvnSteepPR("SteepEx", COMPUTED) {}

  DvnSteepExPR* duplicate() const override { return new DvnSteepExPR(*this); }
};

}  // namespace dorvan
