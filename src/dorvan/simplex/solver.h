#pragma once

#include <iosfwd>
#include <memory>

#include "dorvan/lp/lp.h"
#include "dorvan/lp/varstatus.h"
#include "dorvan/simplex/basis.h"
#include "dorvan/simplex/maybeowned.h"
#include "dorvan/simplex/pricer.h"
#include "dorvan/simplex/ratiotester.h"
#include "dorvan/simplex/starter.h"
#include "dorvan/simplex/state.h"
#include "dorvan/simplex/status.h"
#include "dorvan/support/activeentries.h"
#include "dorvan/support/random.h"

namespace dorvan {

struct EnteringVariable;
struct LeavingVariable;
struct PositionData;

/// The simplex method. A solver is at once an LP, a basis of it, and the working state that `SimplexState` explains.
///
///     DvnSolver solver;
///     solver.attachLinearSolver(&lu);
///     solver.attachPricer(&pricer);
///     solver.attachRatioTester(&tester);
///     solver.loadProblem(lp);
///     if (solver.solve() == DvnSolver::OPTIMAL) solver.primalSolution(x);
///
/// Any change of the LP, the basis, the representation or the algorithm type uninitializes the solver but keeps as much
/// of the basis as it can; the next solve starts from there. All values are those of the LP as stored, scaled or not.
class DvnSolver : public DvnLPBase<double>, public DvnBasis, public SimplexState {
public:
  using AlgorithmType = dorvan::AlgorithmType;
  using Representation = dorvan::Representation;
  using PricingMode = dorvan::PricingMode;
  using PolishingMode = dorvan::PolishingMode;
  using SolverStatus = dorvan::SolverStatus;
  using VarStatus = dorvan::VarStatus;
  using enum dorvan::AlgorithmType;
  using enum dorvan::Representation;
  using enum dorvan::PricingMode;
  using enum dorvan::PolishingMode;
  using enum dorvan::SolverStatus;
  using enum dorvan::VarStatus;

  MaybeOwned<DvnPricer> pricer;
  MaybeOwned<DvnRatioTester> ratioTester;
  MaybeOwned<DvnStarter> starter;

  DvnOut* messageOut = nullptr;  ///< set it before the LU is attached, which takes it over
  Timer::Kind timerKind;
  std::unique_ptr<Timer> timer;  ///< of the current solve
  int clockSkipsLeft = 0;
  int timeLimitCalls = 0;
  KissRandom random;

  Array<UnitSVector<double>> unitVectors;  ///< e_i, for as many i as there are rows or columns

  /// For hypersparse pricing: the violations of `theCoTest` and `theTest` that the last step touched.
  DIdxSet updatedInfeasibleSet;
  DIdxSet updatedInfeasibleVecSet;

  // A component may ask the next step to solve further systems along with its own: with B in a leaving step, with its
  // transpose (co-) in an entering one. The second system is the pricer's. The third is the correction for the ratio
  // test's bound flips, which the step subtracts from the primal values.
  SSVectorBase<double>* solve2Result = nullptr;
  SSVectorBase<double>* solve2Rhs = nullptr;
  SSVectorBase<double>* solve3Result = nullptr;
  SSVectorBase<double>* solve3Rhs = nullptr;
  SSVectorBase<double>* coSolve2Result = nullptr;
  SSVectorBase<double>* coSolve2Rhs = nullptr;
  /// Set along with coSolve2Result by a pricer that reads that result only where the row of B^-1 is nonzero and at
  /// the entries of the pivot row's vectors, as the steepest-edge cross terms do. The step may then solve for those
  /// entries alone, and the result holds anything elsewhere.
  bool coSolve2ReadAtPivotRowOnly = false;
  SSVectorBase<double>* coSolve3Result = nullptr;
  SSVectorBase<double>* coSolve3Rhs = nullptr;

  explicit DvnSolver(AlgorithmType type = LEAVE, Representation rep = ROW, Timer::Kind kind = Timer::CPU_TIME);
  /// A copy is independent of its source: it owns duplicates of the components, and has its own timer and generator.
  DvnSolver(const DvnSolver& other);
  DvnSolver& operator=(const DvnSolver& other);
  ~DvnSolver() override = default;

  // Loading and settings (solver.cpp)

  /// Move the LP in to spare the copy.
  virtual void loadProblem(DvnLPBase<double> lp, bool initSlackBasis = true);
  bool readAnyFormat(std::istream& in, NameTable* rowNames = nullptr, NameTable* colNames = nullptr,
                     DIdxSet* intVars = nullptr) override;
  void makeEmpty() override;

  void attachLinearSolver(SLinSolver* lu, bool owned = false) override;
  virtual void attachPricer(DvnPricer* newPricer, bool owned = false);
  virtual void attachRatioTester(DvnRatioTester* newTester, bool owned = false);
  virtual void attachStarter(DvnStarter* newStarter, bool owned = false);
  bool ownsPricer() const { return pricer.isOwned(); }
  bool ownsRatioTester() const { return ratioTester.isOwned(); }
  bool ownsStarter() const { return starter.isOwned(); }

  /// Keeps the basis, `feastol` and `opttol`.
  void setRepresentation(Representation rep);
  void setupRepresentation(Representation rep);
  /// The algorithm that the next solve begins with.
  void setAlgorithmType(AlgorithmType type);
  void setPricingMode(PricingMode mode);
  void setHyperPricing(bool on);

  /// A tolerance that is not positive raises `DvnInterfaceException`.
  void setFeastol(double tol);
  void setOpttol(double tol);
  void setDelta(double tol);
  double entertol() const { return enterTol; }
  double leavetol() const { return leaveTol; }
  double feastol() const { return representation == COLUMN ? enterTol : leaveTol; }
  double opttol() const { return representation == COLUMN ? leaveTol : enterTol; }
  /// The thread's zero tolerance at the time the solver was built.
  double epsilon() const { return Fvec.delta().epsilon(); }

  virtual void setTimeLimit(double seconds) { maxTime = seconds < 0.0 ? 0.0 : seconds; }
  virtual double timeLimit() const { return maxTime; }
  /// Negative for none.
  virtual void setIterationLimit(int count) { maxIterations = count < 0 ? -1 : count; }
  virtual int iterationLimit() const { return maxIterations; }
  /// The dual simplex stops once it has proved that the optimum is no better than this. `infinity` for none.
  virtual void setObjectiveLimit(double limit) { objLimit = limit; }
  virtual double objectiveLimit() const { return objLimit; }

  void setTimerKind(Timer::Kind kind);
  void setIntegralityFlags(int count, const int flags[]);
  /// Mode 0 switches the search on, any other off.
  void setStartBasisSearch(int mode) { startBasisSearch = mode == 0; }

  // Solving (solve.cpp, pass.cpp, terminate.cpp, polish.cpp)

  /// Throws `DvnStatusException` without an LP or a component, when the basis is singular a second time, and when the
  /// two algorithms keep undoing each other's work. After a limit, another call goes on from where this one stopped.
  virtual SolverStatus solve();
  /// The stored status or, while that is `UNKNOWN`, what the basis status implies.
  SolverStatus status() const;
  int iterations() const { return iterationCount; }
  /// Whether the basis is regular and has neither been found optimal nor yielded a proof.
  bool isBasisUndecided() const { return basis().status >= DvnBasis::REGULAR && basis().status < DvnBasis::OPTIMAL; }

  /// Whether to stop; sets the status if so. Every so often it also recomputes the vectors to shed rounding errors.
  virtual bool terminate();
  /// Looks at the clock only now and then, unless forced.
  bool isTimeLimitReached(bool forceCheck = false);
  bool isIterationLimitReached() const { return maxIterations >= 0 && iterations() >= maxIterations; }
  void resetTimeStatistics();
  /// Whether the solution is within the tolerances; if not, proposes a finer tolerance for the pricer.
  virtual bool checkPrecision(double& newPricerTol) const;
  /// The share of variables that are degenerate, judged from one of the solver's vectors or the primal solution.
  double degeneracyLevel(const VectorBase<double>& values) const;
  virtual void printIterationLine(bool force = false, bool forceHead = false);

  /// Moves an optimal basis, by pivots that keep the objective value, towards the one that `polishingMode` asks for.
  void polishSolution();
  /// Whether the polishing mode prefers this row or column basic (in the user's sense) to held at a bound.
  bool polishingWantsBasic(const DvnId& id) const;

  // Results (results.cpp). Each fills a vector of the right dimension, returns `status()`, and throws
  // `DvnStatusException` unless the solver is initialized.

  virtual SolverStatus primalSolution(VectorBase<double>& x) const;
  virtual SolverStatus rowActivities(VectorBase<double>& activity) const;
  virtual SolverStatus dualSolution(VectorBase<double>& y) const;
  virtual SolverStatus reducedCosts(VectorBase<double>& d) const;
  virtual SolverStatus primalRay(VectorBase<double>& ray) const;
  /// A positive entry pairs with the row's left-hand side. All zero when a pair of bounds or sides is crossed.
  virtual SolverStatus dualFarkasRay(VectorBase<double>& ray) const;
  /// Fills those that are not null.
  SolverStatus collectResults(double* objective, VectorBase<double>* x, VectorBase<double>* activity,
                              VectorBase<double>* y, VectorBase<double>* d);

  /// In the LP's sense and with its offset; `infinity` unless initialized.
  virtual double value();
  virtual double objValue() { return value(); }

  void loadPrimalValues(const VectorBase<double>& x);
  void loadSlackValues(const VectorBase<double>& activity);
  void loadDualValues(const VectorBase<double>& y);
  void loadReducedCosts(const VectorBase<double>& d);

  // Quality (quality.cpp)

  virtual void constraintViolation(double& maxViol, double& sumViol) const;
  virtual void boundViolation(double& maxViol, double& sumViol) const;
  /// How far the row activities are from those that the primal solution implies.
  virtual void slackViolation(double& maxViol, double& sumViol) const;
  /// The violations of the test values, which in the dual simplex are primal ones. Returns `maxViol`.
  virtual double redCostViolation(double& maxViol, double& sumViol) const;
  /// The sum of the violated test values or, if larger, the worst breach of a bound that the algorithm maintains.
  virtual double maxInfeas() const;
  /// Whether the bounds that the algorithm maintains hold to within `tol`.
  virtual bool hasNoViolation(double tol) const;
  /// Debugging aids, which report through `messageOut`.
  void checkBoundViolations() const;
  void testVecs();
  bool checkConsistency() const { return true; }

  // The basis (basisexchange.cpp, basisfile.cpp, statefile.cpp)

  DvnBasis& basis() { return *this; }
  const DvnBasis& basis() const { return *this; }
  /// Also withdraws a stored claim of optimality.
  void setBasisStatus(BasisStatus newStatus);
  virtual void assignBasis(const Descriptor& source);
  virtual void discardBasis();

  static VarStatus varStatusOf(VectorStatus vectorStatus);
  VarStatus rowVarStatus(int i) const { return varStatusOf(descriptor.rowStatus[i]); }
  VarStatus columnVarStatus(int j) const { return varStatusOf(descriptor.colStatus[j]); }
  VectorStatus rowStatusFromVarStatus(int i, VarStatus varStatus) const;
  VectorStatus columnStatusFromVarStatus(int j, VarStatus varStatus) const;
  /// Either array may be null.
  SolverStatus exportBasis(VarStatus rows[], VarStatus cols[]) const;
  void importBasis(const VarStatus rows[], const VarStatus cols[]);
  bool validateBasis(const PodArray<VarStatus>& rows, const PodArray<VarStatus>& cols) const;

  void edgeWeightCounts(int& count1, int& count2) const { pricer->weightCounts(count1, count2); }
  bool copyEdgeWeights(int& count1, int& count2, double* out) const { return pricer->copyWeights(count1, count2, out); }
  bool loadEdgeWeights(int count1, int count2, const double* in) { return pricer->loadWeights(count1, count2, in); }

  bool readBasisStream(std::istream& in, const NameTable* rowNames, const NameTable* colNames) override;
  virtual bool loadBasisFromFile(const char* fileName, const NameTable* rowNames = nullptr,
                                 const NameTable* colNames = nullptr);
  /// The file is the same whatever `lpFormat` says.
  virtual bool saveBasisToFile(const char* fileName, const NameTable* rowNames = nullptr,
                               const NameTable* colNames = nullptr, bool lpFormat = false) const;
  /// Writes the settings, the LP and the basis to `baseName` + ".set", ".mps" and ".bas", to repeat a solve from.
  virtual bool dumpState(const char* baseName, const NameTable* rowNames = nullptr, const NameTable* colNames = nullptr,
                         bool lpFormat = false) const;

  // Changes of the LP (changes.cpp). The LP's composite changes come down to these.

  void setSense(ObjSense newSense) override;
  void setMaxObjective(const VectorBase<double>& objective, bool scale = false) override;
  void setMaxObjectiveAt(int j, const double& newValue, bool scale = false) override;
  void setRowObjective(const VectorBase<double>& objective, bool scale = false) override;
  void setRowObjectiveAt(int i, const double& newValue, bool scale = false) override;
  void zeroRowObjectives() override;
  void setLower(const VectorBase<double>& lower, bool scale = false) override;
  void setLowerAt(int j, const double& lower, bool scale = false) override;
  void setUpper(const VectorBase<double>& upper, bool scale = false) override;
  void setUpperAt(int j, const double& upper, bool scale = false) override;
  void setLhs(const VectorBase<double>& lhs, bool scale = false) override;
  void setLhsAt(int i, const double& lhs, bool scale = false) override;
  void setRhs(const VectorBase<double>& rhs, bool scale = false) override;
  void setRhsAt(int i, const double& rhs, bool scale = false) override;
  void setSides(const VectorBase<double>& lhs, const VectorBase<double>& rhs, bool scale = false) override;
  void setSidesAt(int i, const double& lhs, const double& rhs, bool scale = false) override;
  /// These three leave a slack basis.
  void replaceRowAt(int i, const LPRowRecord<double>& row, bool scale = false) override;
  void replaceColAt(int j, const LPColRecord<double>& col, bool scale = false) override;
  void setElementAt(int i, int j, const double& newValue, bool scale = false) override;

  // The representation's view of the LP

  /// The number of co-vectors, which is the order of B, and the number of vectors.
  int dimension() const { return representation == COLUMN ? rowCount() : colCount(); }
  int coDimension() const { return representation == COLUMN ? colCount() : rowCount(); }
  DvnId::Kind vectorKind() const { return representation == COLUMN ? DvnId::COLUMN : DvnId::ROW; }
  DvnId::Kind coVectorKind() const { return representation == COLUMN ? DvnId::ROW : DvnId::COLUMN; }
  const SVSetBase<double>& vectorSet() const { return setOf(vectorKind()); }
  const SVSetBase<double>& coVectorSet() const { return setOf(coVectorKind()); }
  DvnId vectorId(int i) const { return representation == COLUMN ? DvnId(colId(i)) : DvnId(rowId(i)); }
  DvnId coVectorId(int i) const { return representation == COLUMN ? DvnId(rowId(i)) : DvnId(colId(i)); }
  bool isVector(const DvnId& id) const { return id.kind() == vectorKind(); }
  /// What stands for the row or column in B.
  const SVectorBase<double>& vectorOf(const DvnId& id) const;

  VectorStatus statusOf(const DvnId& id) const { return descriptor.statuses(id.kind())[indexOf(id)]; }
  bool isBasic(VectorStatus vectorStatus) const { return isBasicIn(representation, vectorStatus); }
  bool isInBasis(const DvnId& id) const { return isBasic(statusOf(id)); }
  /// Whether the running algorithm is the dual simplex.
  bool isDualLoop() const { return (representation == COLUMN) == (algorithmType == LEAVE); }

  UpdateVector& primalVec() { return representation == COLUMN ? Fvec : CoPvec; }
  UpdateVector& dualVec() { return representation == COLUMN ? CoPvec : Fvec; }
  UpdateVector& productVec() { return Pvec; }
  DVectorBase<double>& primalRhs() { return representation == COLUMN ? Frhs : CoPrhs; }
  DVectorBase<double>& dualRhs() { return representation == COLUMN ? CoPrhs : Frhs; }
  UpdateVector& rowPricingVec() { return representation == COLUMN ? CoPvec : Pvec; }
  UpdateVector& colPricingVec() { return representation == COLUMN ? Pvec : CoPvec; }
  DVectorBase<double>& upperRowBound() { return representation == COLUMN ? CoUbound : Ubound; }
  DVectorBase<double>& lowerRowBound() { return representation == COLUMN ? CoLbound : Lbound; }
  DVectorBase<double>& upperColBound() { return representation == COLUMN ? Ubound : CoUbound; }
  DVectorBase<double>& lowerColBound() { return representation == COLUMN ? Lbound : CoLbound; }

  // Setting up the working state (initialize.cpp)

  /// Starts from the slack basis if there is no basis or B proves singular, and gives up on one known to be singular.
  virtual void initialize();
  virtual void uninitialize();
  /// Recomputes the working state without shifting any bound.
  virtual void rebuildVectors();
  /// `Fvec`, `CoPvec` and `Pvec` from the factors, without the errors that their updates have gathered.
  void recomputeValues();
  virtual void resizeVectors();
  void unscaleAndReinitialize();
  /// Also recomputes the vectors that the algorithm prices, but leaves the pending updates alone.
  void factorize() override;
  /// Forgets the pending updates and the requests for further solves.
  virtual void clearUpdateVectors();

  double computeNonbasicValue();
  void adjustNonbasicValue(double change) { nonbasicValueCache += nonbasicValueValid ? change : 0.0; }
  void invalidateNonbasicValue();

  // Right-hand sides and the pricing vector (vectors.cpp)

  void recomputeFrhs();
  virtual void setupEnterCoPrhs();
  virtual void setupLeaveCoPrhs();
  void recomputePvec();
  double recomputePvecEntry(int i) { return Pvec[i] = vectorSet().memberAt(i) * CoPvec; }
  /// Derives the delta of `Pvec` from that of `CoPvec`.
  virtual void preparePvecUpdate();
  virtual void applyPvecUpdate();

  // Working bounds (bounds.cpp, shift.cpp)

  /// Opens the side, or both, on which a dual value is free under this status.
  static void relaxBoundsForStatus(VectorStatus vectorStatus, double& upper, double& lower);
  void loadPrimalBounds();
  void loadDualBoundsRowRep();
  void loadDualBoundsColumnRep();
  virtual void setupEnterBounds();
  virtual void setupLeaveBounds();

  virtual double shift() const { return totalShift; }
  /// Move the bounds that the algorithm must maintain out to the values that violate them.
  void shiftBasicBounds();
  void shiftPricingBounds();
  /// Takes back the shifts that are no longer needed and measures the rest afresh.
  virtual void unshift();
  /// Move the bounds that block the pending step outward at random; Max is for a positive step.
  virtual void perturbEnterMin();
  virtual void perturbEnterMax();
  virtual void perturbLeaveMin();
  virtual void perturbLeaveMax();

  // Test values (testvalues.cpp)

  const VectorBase<double>& testVector() const { return theTest; }
  const VectorBase<double>& coTestVector() const { return theCoTest; }
  /// `theCoTest` in LEAVE, `theCoTest` in ENTER, and `theTest`.
  TestSide positionTests();
  TestSide coVectorTests();
  TestSide vectorTests();

  double vectorTestValue(int i, VectorStatus vectorStatus) const;
  double coVectorTestValue(int i, VectorStatus vectorStatus) const;
  /// The test value that the row or column `id` with `status` would have at `price`.
  double testValueAtPrice(const DvnId& id, VectorStatus status, double price) const;
  /// Leaves the sums and lists alone.
  double recomputeTestEntry(int i);
  void recomputeTest();
  void recomputeCoTest();
  void recomputeFtest();
  /// Those of the running algorithm.
  void recomputeTestValues();
  /// Visit only the positions that the pending updates and the bound flips moved.
  void refreshChangedTests();
  void refreshChangedCoTests();
  void refreshChangedFtests();

  // The steps (enter.cpp, leave.cpp). One that finds a ray or a Farkas proof sets the basis status.

  /// True only after an exchange.
  bool enter(const DvnId& enterId, bool polish = false);
  /// False only after a proof, and when polishing finds nothing to enter.
  bool leave(int leavePos, bool polish = false);

protected:
  void rowsAppended(int count) override;
  void colsAppended(int count) override;
  void dropRow(int i) override;
  void dropRows(int perm[]) override;
  void dropCol(int j) override;
  void dropCols(int perm[]) override;

  /// Fit the status of a column or row to a bound that the LP has just stored.
  virtual void adjustLowerStatus(int j);
  virtual void adjustUpperStatus(int j);
  virtual void adjustLhsStatus(int i);
  virtual void adjustRhsStatus(int i);

  virtual void subtractNonbasicColumnsFromFrhs();
  virtual void subtractNonbasicVectorsFromFrhs(const VectorBase<double>& upper, const VectorBase<double>& lower);
  void subtractCoVectorBoundsFromFrhs(VectorBase<double>& coUpper, VectorBase<double>& coLower);
  void setEnterCoPrhsOfRow(int position, int row);
  void setEnterCoPrhsOfColumn(int position, int col);
  void setLeaveCoPrhsOfRow(int position, int row);
  void setLeaveCoPrhsOfColumn(int position, int col);
  void setEnterBoundsOfRow(int position, int row);
  void setEnterBoundsOfColumn(int position, int col);
  void setLeaveBoundsOfRow(int position, int row);
  void setLeaveBoundsOfColumn(int position, int col);

  /// Perturb every `incr`-th entry, skipping the last `start`. `eps` is the zero tolerance and `tol` the feasibility
  /// tolerance. The first two book their moves in `totalShift`; the others, which spare basic entries, return the sum.
  void perturbForNegativeStep(const UpdateVector& vec, VectorBase<double>& low, VectorBase<double>& up, double eps,
                              double tol, int start = 0, int incr = 1);
  void perturbForPositiveStep(const UpdateVector& vec, VectorBase<double>& low, VectorBase<double>& up, double eps,
                              double tol, int start = 0, int incr = 1);
  double perturbNonbasicForNegativeStep(const UpdateVector& vec, VectorBase<double>& low, VectorBase<double>& up,
                                        double eps, double tol, const PodArray<VectorStatus>& statuses, int start = 0,
                                        int incr = 1);
  double perturbNonbasicForPositiveStep(const UpdateVector& vec, VectorBase<double>& low, VectorBase<double>& up,
                                        double eps, double tol, const PodArray<VectorStatus>& statuses, int start = 0,
                                        int incr = 1);

  // A step comes in two halves. The first gives the pricer's candidate its new status, and is undone by a rejection.
  // The second, after the ratio test, does the same for its partner. Both add to the change of the nonbasic value.

  virtual EnteringVariable fetchEnterValues(const DvnId& enterId);
  /// Returns the value at which the partner leaves.
  virtual double fetchEnterValues2(int leavePos, EnteringVariable& entering);
  virtual void flipEnteringBound(EnteringVariable& entering, double step);
  virtual void rejectEnterCandidate(const DvnId& enterId, double test, VectorStatus oldStatus);
  void recordPrimalRayEntering(double step, const DvnId& enterId);
  void recordDualFarkasEntering(double step, const DvnId& enterId);

  virtual LeavingVariable fetchLeaveValues(int leavePos);
  virtual PositionData fetchLeaveValues2(const DvnId& enterId, LeavingVariable& leaving);
  virtual void rejectLeaveCandidate(const LeavingVariable& leaving);
  void recordPrimalRayLeaving(double step);
  void recordDualFarkasLeaving(double step);

private:
  /// The co-vectors with the entries of the nonbasic vectors, and of the one that leaves next, which alone of the
  /// vectors in B is read in the pivot row. It follows B through `basisLoads` and `exchangeCount`.
  ActiveEntrySet pivotRowSet;
  std::uint64_t pivotRowSetLoads = 0;
  std::uint64_t pivotRowSetExchanges = 0;
  bool pivotRowSetReady = false;  ///< for the next preparePvecUpdate(), which takes it then

  /// Perturb the basic values, or both vectors' nonbasic prices, for a step of the sign of `direction`.
  void perturbEntering(double direction);
  void perturbLeaving(double direction);
  const SVSetBase<double>& setOf(DvnId::Kind kind) const;
  void adoptCopiedParts(const DvnSolver& other);
  void attachComponents();
  void detachComponents();
  bool hasBasis() const { return DvnBasis::status != DvnBasis::NO_PROBLEM; }
  void afterRemoval(BasisStatus keptFeasibility);
  using Adjuster = void (DvnSolver::*)(int);
  void afterLimitChange(Adjuster adjust, int index);
  void afterLimitsChange(Adjuster adjust, int count);

  using PositionSetter = void (DvnSolver::*)(int position, int index);
  void forEachPosition(PositionSetter setForRow, PositionSetter setForColumn);
  void factorizeOrRestart();
  void loadWorkingState();
  void recomputeEnterPricing();
  void refreshVectorsPeriodically();
  bool isObjectiveLimitReached();
  void recordDegeneracy();
  bool endsStartBasisSearch();

  void recordNoExchange() { replaceBasisVector(-1, DvnId(), nullptr); }
  /// Readies `pivotRowSet` for the product of the step whose leaving variable stands at `leavePos`.
  void preparePivotRowSet(int leavePos);
  void rebuildPivotRowSet();
  /// Call right after an exchange; otherwise the set is rebuilt when it is next needed.
  void followExchangeInPivotRowSet();
  void advanceBasicValues(int position, double leaveValue, const SVectorBase<double>& enterVec, double enterValue,
                          double step);

  void withdrawEntering(const EnteringVariable& entering);
  void exchangeEntering(EnteringVariable& entering, int leavePos, double step);
  bool solveForPivotRow(int leavePos);
  void solveForPricerAtItsReads();
  void applyEnteringFlips();
  void countEnteringCycle(const EnteringVariable& entering, int leavePos, double step);
  void refreshTestsMovedByFlips();
  void resolveUnblockedEntering(const EnteringVariable& entering, double step);
  bool isImprovingDirection(const EnteringVariable& entering) const;

  void withdrawLeaving(const LeavingVariable& leaving);
  void solveForPivotColumn(const SVectorBase<double>& enterVec);
  void exchangeLeaving(LeavingVariable& leaving, const DvnId& enterId, double step);
  void flipLeavingBound(const LeavingVariable& leaving, double step);
  void advancePricingVectors(double step);
  bool resolveUnblockedLeaving(const LeavingVariable& leaving, double step, bool isRetry);
  bool resolveTinyPivot(const LeavingVariable& leaving, bool isRetry);
  void concludeFromLeaving(const LeavingVariable& leaving);
  bool isViolatedAlongRow(int position) const;
  void countLeavingCycle(const LeavingVariable& leaving, double step);
  void refreshFtestsMovedByFlips();
};

inline const SVSetBase<double>& DvnSolver::setOf(DvnId::Kind kind) const {
  if (kind == DvnId::ROW) return rowSet();
  return colSet();
}

inline const SVectorBase<double>& DvnSolver::vectorOf(const DvnId& id) const {
  const int index = indexOf(id);
  if (isVector(id)) return vectorSet().memberAt(index);
  return unitVectors[index];
}

inline TestSide DvnSolver::positionTests() {
  return {theCoTest,      violationSum,       violationSumValid, infeasibleSet,     updatedInfeasibleSet,
          infeasibleMark, leaveSparsePricing, leaveDenseRounds,  leaveHyperPricing, &coTestChanges};
}

inline TestSide DvnSolver::coVectorTests() {
  return {theCoTest,      violationSum,         violationSumValid,  infeasibleSet,     updatedInfeasibleSet,
          infeasibleMark, enterCoSparsePricing, enterCoDenseRounds, enterHyperPricing, &coTestChanges};
}

inline TestSide DvnSolver::vectorTests() {
  return {theTest,           vecViolationSum,    vecViolationSumValid, infeasibleVecSet, updatedInfeasibleVecSet,
          infeasibleVecMark, enterSparsePricing, enterDenseRounds,     enterHyperPricing};
}

}  // namespace dorvan
