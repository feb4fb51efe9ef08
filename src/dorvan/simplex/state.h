#pragma once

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
};

}  // namespace dorvan
