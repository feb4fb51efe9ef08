#pragma once

#include <optional>

#include "dorvan/lp/lp.h"
#include "dorvan/lp/scaler.h"
#include "dorvan/lu/slufactor.h"
#include "dorvan/presolve/simplifier.h"
#include "dorvan/simplex/maybeowned.h"
#include "dorvan/simplex/solver.h"

namespace dorvan {

/// The older interface: an LP that can solve itself. Build or read the problem into this object, attach the components
/// you want, and call `solveProblem`. New code should use `Dorvan`, which also verifies its answers and retries.
///
/// Presolving and scaling work on a copy, which the solver keeps; results are mapped back when they are asked for.
/// With a presolver attached only an optimal result can be mapped back: after any other, the getters leave their
/// vectors untouched and report every basis status as UNDEFINED. They do the same once rows or columns have come or
/// gone since the solve. An optimal result that, mapped back, does not prove itself optimal in the problem is set
/// aside, and the problem is solved again without presolving.
class DorvanLegacy : public DvnLPBase<double> {
public:
  /// Starts with steepest-edge pricing and the bound-flipping test, and without presolver, scaler or starter.
  explicit DorvanLegacy(DvnOut* out = nullptr, AlgorithmType type = AlgorithmType::LEAVE,
                        Representation rep = Representation::COLUMN);
  /// A copy owns duplicates of all components. A starting basis that waits for the next solve is not copied.
  DorvanLegacy(const DorvanLegacy& other);
  DorvanLegacy& operator=(const DorvanLegacy& other);
  ~DorvanLegacy() override = default;

  // Components and modes. An owned component is deleted when it is replaced and when this object dies.

  virtual void setLuUpdateType(SLUFactor::UpdateKind kind) { factor.setUpdateKind(kind); }
  virtual void setPricingMode(PricingMode mode) { solver.setPricingMode(mode); }
  virtual void setSolverType(AlgorithmType type) { solver.setAlgorithmType(type); }
  virtual void setRepresentation(Representation rep) { solver.setRepresentation(rep); }

  virtual void attachScaler(DvnScaler* newScaler, bool owned = false);
  virtual void attachSimplifier(DvnSimplifier* newSimplifier, bool owned = false) {
    simplifier.reset(newSimplifier, owned);
  }
  virtual void attachPricer(DvnPricer* pricer, bool owned = false) { solver.attachPricer(pricer, owned); }
  virtual void attachRatioTester(DvnRatioTester* tester, bool owned = false) {
    solver.attachRatioTester(tester, owned);
  }
  virtual void attachStarter(DvnStarter* starter, bool owned = false) { solver.attachStarter(starter, owned); }

  /// A starting basis for the first solve of a problem of this size; an invalid one is ignored then.
  /// Throws DvnStatusException when a presolver is attached.
  virtual void setBasisStatuses(const VarStatus rows[], const VarStatus cols[]);
  virtual void discardBasis();

  // Limits and tolerances

  virtual void setTimeLimit(double seconds = infinity) { solver.setTimeLimit(seconds); }
  virtual void setIterationLimit(int count = -1) { solver.setIterationLimit(count); }
  virtual void setObjectiveLimit(double limit = infinity) { solver.setObjectiveLimit(limit); }

  virtual double feasibilityTolerance() const { return solver.feastol(); }
  virtual double optimalityTolerance() const { return solver.opttol(); }
  virtual double largerTolerance() const { return std::max(solver.feastol(), solver.opttol()); }
  virtual void setFeasibilityTolerance(double tol) { solver.setFeastol(tol); }
  virtual void setOptimalityTolerance(double tol) { solver.setOpttol(tol); }
  virtual void setBothTolerances(double tol) { solver.setDelta(tol); }

  // Solving, and its results. Each getter returns the status of the solve.

  /// Goes on from the last basis if it still fits. Throws DvnStatusException for a problem without rows and columns.
  virtual SolverStatus solveProblem();

  /// Without the objective offset.
  virtual double objectiveValue() const;
  virtual SolverStatus primalSolution(VectorBase<double>& x) const;
  virtual SolverStatus slackValues(VectorBase<double>& s) const;
  virtual SolverStatus dualSolution(VectorBase<double>& y) const;
  virtual SolverStatus reducedCostValues(VectorBase<double>& r) const;
  /// Both throw DvnStatusException when a presolver is attached.
  virtual SolverStatus primalRayValues(VectorBase<double>& ray) const;
  virtual SolverStatus dualFarkasValues(VectorBase<double>& ray) const;

  virtual void constraintViolation(double& max, double& sum) const;
  virtual void boundViolation(double& max, double& sum) const;

  // All 0 when presolving left nothing to solve.
  virtual double luFactorSeconds() const { return problemVanished() ? 0.0 : factor.factorizationSeconds(); }
  virtual int luFactorCalls() const { return problemVanished() ? 0 : factor.factorizationCount(); }
  virtual double luSolveSeconds() const { return problemVanished() ? 0.0 : factor.solveSeconds(); }
  virtual int luSolveCalls() const { return problemVanished() ? 0 : factor.solveCallCount(); }
  virtual int iterationCount() const { return problemVanished() ? 0 : solver.iterations(); }

  virtual bool terminationCheck() { return solver.terminate(); }
  virtual SolverStatus solveStatus() const { return presolveVerdict.value_or(solver.status()); }

  VarStatus rowStatus(int i) const;
  VarStatus colStatus(int j) const;
  /// Either array may be null.
  SolverStatus basisStatuses(VarStatus rows[], VarStatus cols[]) const;

  /// Has the presolver map an optimal result back, unless it has done so already. The getters call it themselves.
  void undoPresolve() const;

  // Files. Each result tells whether the whole file was read or written.

  virtual bool loadBasisFromFile(const char* fileName, const NameTable* rowNames = nullptr,
                                 const NameTable* colNames = nullptr);
  virtual bool saveBasisToFile(const char* fileName, const NameTable* rowNames = nullptr,
                               const NameTable* colNames = nullptr) const;
  /// Writes the solver's state, in which the problem is the presolved and scaled one.
  virtual bool dumpState(const char* baseName, const NameTable* rowNames = nullptr,
                         const NameTable* colNames = nullptr) const {
    return solver.dumpState(baseName, rowNames, colNames, false);
  }

private:
  struct ResultVector;

  bool problemVanished() const { return presolveVerdict == SolverStatus::OPTIMAL; }
  /// The results come from the presolver, which maps them back from the reduced problem.
  bool mapsBack() const { return simplifier && !presolvedResultRejected; }
  bool postsolvedResultHolds() const;
  void solveWithoutPresolving();
  void adoptCopiedParts(const DorvanLegacy& other);
  std::optional<SolverStatus> presolve(DvnLPBase<double>& working);
  void loadWithStartingBasis(const DvnLPBase<double>& working);
  SolverStatus readFromSolver(const ResultVector& which, VectorBase<double>& out) const;
  SolverStatus readFromSolverIfItFits(const ResultVector& which, VectorBase<double>& out) const;
  SolverStatus readResult(const ResultVector& which, VectorBase<double>& out) const;
  DVectorBase<double> primalPoint() const;
  /// Whether there are results to hand out, and they are of a problem with as many rows and columns as this one.
  bool hasResults() const;
  bool hasBasis() const;

  SLUFactor factor;
  DvnSolver solver;
  MaybeOwned<DvnScaler> scaler;
  MaybeOwned<DvnSimplifier> simplifier;
  std::optional<SolverStatus> presolveVerdict;  ///< the last solve's status if it never reached the solver
  bool presolvedResultRejected = false;         ///< the last solve had to solve the problem without presolving
  PodArray<VarStatus> startRowStatus;
  PodArray<VarStatus> startColStatus;
};

}  // namespace dorvan
