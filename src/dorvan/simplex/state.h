#pragma once

#include <algorithm>
#include <cstdint>

#include "dorvan/lp/id.h"
#include "dorvan/simplex/status.h"
#include "dorvan/support/idxset.h"
#include "dorvan/support/podarray.h"
#include "dorvan/support/svector.h"
#include "dorvan/support/tolerances.h"
#include "dorvan/support/updatevector.h"
#include "dorvan/support/vector.h"

namespace dorvan {

/// When each block of a test vector last changed, or anything else that a scan of it reads, such as a weight. A scan
/// that keeps a summary of each block trusts it until then: it takes a stamp when it reads the blocks, and every block
/// noted since carries that stamp or a later one.
struct TestChanges {
  static constexpr int BLOCK = 16;  ///< positions
  static constexpr int GROUP = 32;  ///< blocks, so that a scan passes over a quiet stretch at one test

  /// Every position has changed, and the blocks fit a vector of `dimension` positions.
  static int blocksFor(int dimension) { return (dimension + BLOCK - 1) / BLOCK; }

  void noteAll(int dimension) {
    if (const int count = blocksFor(dimension); blocks.size() != count) {
      blocks.resize(count);
      groups.resize((count + GROUP - 1) / GROUP);
      std::fill(blocks.begin(), blocks.end(), 0);
      std::fill(groups.begin(), groups.end(), 0);
    }
    noteAll();
  }
  void noteAll() { everything = clock; }
  /// Whether `count` changes to come are worth noting one by one. So many that they would leave few blocks unchanged
  /// are better noted as a change of everything, at no cost per change.
  bool notesEach(int count) const { return count <= blocks.size() / 4; }
  void note(int i) {
    if (const int block = i / BLOCK; block < blocks.size()) {
      blocks[block] = clock;
      groups[block / GROUP] = clock;
    } else {
      everything = clock;
    }
  }
  /// The stamp that the changes from now on carry at least.
  std::uint64_t stamp() { return ++clock; }

  std::uint64_t clock = 1;
  std::uint64_t everything = 0;
  PodArray<std::uint64_t> blocks;
  PodArray<std::uint64_t> groups;  ///< the latest of their blocks
};

struct TestSide;

/// What a summary of a test side's blocks was taken from: the side's log and dimension, and the weights and tolerance
/// of the prices. While all of them are the same and the log has noted no change of everything, the summary of a
/// block holds until the block's own stamp reaches `since`.
struct SummaryStamp {
  bool holds(const TestSide& side, const double* weights, double tolerance) const;
  /// Takes the stamp after a scan of `side` with these weights and this tolerance.
  void take(const TestSide& side, const double* weights, double tolerance);

  const TestChanges* log = nullptr;
  std::uint64_t since = 0;
  const double* weightsUsed = nullptr;
  double toleranceUsed = 0;
  int dimension = 0;
};

/// Where a position stands in the list of violations of its test vector.
enum ViolationMark : std::uint8_t {
  NOT_LISTED = 0,
  LISTED = 1,
  SHORTLISTED = 2  ///< listed, and held by the pricer among its best candidates
};

/// The settings and working data of a `DvnSolver` that a copy takes over as they are. Pricers and ratio testers read
/// and write them directly.
///
/// The *vectors* are the LP's columns in the COLUMN representation and its rows in ROW; the *co-vectors* are the other
/// kind, and stand in the basis matrix B as unit vectors. While the solver is initialized,
///
///     B Fvec = Frhs        CoPvec B = CoPrhs        Pvec[j] = (vector j) CoPvec
///
///                 Fvec                          CoPvec          Pvec
///     COLUMN      basic primal values           dual values     objective less reduced costs
///     ROW         basic duals, reduced costs    primal values   row activities
///
/// In COLUMN the variable of a row is *minus* its activity. ENTER keeps `Fvec` within its bounds and pivots until no
/// test value is violated; LEAVE keeps `Pvec` and `CoPvec` within theirs and pivots until `Fvec` is. A bound that
/// should hold but does not is shifted outward, and the other algorithm later works off the shift.
struct SimplexState {
  // Modes. Change the first three through the solver's setters.
  AlgorithmType algorithmType = AlgorithmType::LEAVE;
  Representation representation = Representation::COLUMN;
  PricingMode pricingMode = PricingMode::PRICE_ALL;
  PolishingMode polishingMode = POLISH_OFF;
  PodArray<int> integralityFlags;  ///< 1 for an integer column; ignored unless there is one per column
  bool fullPerturbation = false;   ///< perturb every tight bound, not only those that block the pending step
  int displayFreq = 200;           ///< iterations per progress line
  int displayLine = 0;

  // Limits
  int maxIterations = -1;
  double maxTime = infinity;
  double objLimit = infinity;
  double cumulativeTime = 0.0;  ///< of all solves since the LP was loaded

  // Tolerances
  double enterTol = 1e-6;  ///< for the bounds of `Fvec`
  double leaveTol = 1e-6;  ///< for the bounds of `Pvec` and `CoPvec`

  SolverStatus solverStatus = SolverStatus::UNKNOWN;
  bool initialized = false;  ///< the vectors and bounds below match the LP and the basis

  // One entry per basis position
  UpdateVector Fvec;
  DVectorBase<double> Frhs;
  DVectorBase<double> UBbound;  ///< bounds of `Fvec`
  DVectorBase<double> LBbound;
  DVectorBase<double> CoPrhs;

  // One entry per co-vector. The working bounds bound `CoPvec` in LEAVE; in ENTER they are the bounds that the
  // co-vector's entry of `Fvec` has while it is basic, and give its value while it is not.
  UpdateVector CoPvec;
  DVectorBase<double> CoUbound;
  DVectorBase<double> CoLbound;

  // The same per vector
  UpdateVector Pvec;
  DVectorBase<double> Ubound;
  DVectorBase<double> Lbound;

  double totalShift = 0.0;  ///< the sum of all outward moves of bounds

  // Test values: negative by the amount of a violation, and 0 for a basic row or column.
  DVectorBase<double> theCoTest;  ///< per co-vector in ENTER, per basis position in LEAVE
  DVectorBase<double> theTest;    ///< per vector, in ENTER only
  TestChanges coTestChanges;      ///< of `theCoTest`, where every write to it must be noted
  double violationSum = 0.0;      ///< of `theCoTest`
  double vecViolationSum = 0.0;   ///< of `theTest`
  bool violationSumValid = false;
  bool vecViolationSumValid = false;

  // Sparse pricing. While its flag is set, a list holds every violation of its test vector, and may hold positions
  // that are violated no more. When violations abound, the list is given up for a few recomputations.
  double sparsePricingFactor = 0.6;  ///< the share of violations that is too many
  DIdxSet infeasibleSet;             ///< of `theCoTest`
  DIdxSet infeasibleVecSet;          ///< of `theTest`
  PodArray<ViolationMark> infeasibleMark;
  PodArray<ViolationMark> infeasibleVecMark;
  bool leaveSparsePricing = false;
  bool enterCoSparsePricing = false;
  bool enterSparsePricing = false;
  int leaveDenseRounds = 0;
  int enterCoDenseRounds = 0;
  int enterDenseRounds = 0;
  bool leaveHyperPricing = true;  ///< also list the violations that the last step touched
  bool enterHyperPricing = true;

  // The part of the objective value that the nonbasic variables contribute, in maximisation form
  double nonbasicValueCache = 0.0;
  bool nonbasicValueValid = false;

  // Degeneracy. A degenerate step raises the count and any other halves it; beyond the limit bounds are perturbed.
  int cycleCount = 0;
  int maxCycle = 100;

  // A candidate for which the ratio test found no stable pivot, with its test value. It is tried once more, with the
  // flag set and the tester's demands lowered, if the pricer finds nothing better.
  int instableLeaveIndex = -1;
  double instableLeaveValue = 0.0;
  bool instableLeave = false;
  DvnId instableEnterId;
  double instableEnterValue = 0.0;
  bool instableEnter = false;

  // The proofs, as left by the step that found them
  DSVectorBase<double> primalRayVec;
  DSVectorBase<double> dualFarkasVec;

  // For the decomposition, which stops a solve early to take over its basis
  bool startBasisSearch = false;
  int degeneracyCheckInterval = 0;
  int startBasisIterationLimit = 0;

  // Counters of the last solve. A bound flip is no iteration.
  int leaveIterations = 0;
  int enterIterations = 0;
  int primalIterations = 0;
  int polishIterations = 0;
  int lastBoundFlips = 0;  ///< by the last ratio test
  int totalBoundFlips = 0;
  int enterCycles = 0;  ///< degenerate steps
  int leaveCycles = 0;
  bool computeDegeneracy = false;  ///< add up the degeneracy level of each iteration
  double primalDegeneracySum = 0.0;
  double dualDegeneracySum = 0.0;
};

/// One test vector with the lists that track its violations, so that code for all three is written once.
struct TestSide {
  VectorBase<double>& values;
  double& violationSum;
  bool& violationSumValid;
  DIdxSet& infeasible;
  DIdxSet& updated;
  PodArray<ViolationMark>& marks;
  bool& sparse;
  int& denseRounds;
  bool hyper;
  TestChanges* changes = nullptr;  ///< where the changes of `values` are noted, if anywhere
};

inline bool SummaryStamp::holds(const TestSide& side, const double* weights, double tolerance) const {
  return side.changes != nullptr && side.changes == log && side.changes->everything < since &&
         side.values.dimension() == dimension && weights == weightsUsed && tolerance == toleranceUsed &&
         side.changes->blocks.size() == TestChanges::blocksFor(dimension);
}

inline void SummaryStamp::take(const TestSide& side, const double* weights, double tolerance) {
  log = side.changes;
  since = side.changes != nullptr ? side.changes->stamp() : 0;
  weightsUsed = weights;
  toleranceUsed = tolerance;
  dimension = side.values.dimension();
}

}  // namespace dorvan
