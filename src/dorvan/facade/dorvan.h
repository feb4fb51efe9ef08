#pragma once

#include <gmp.h>

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "dorvan/facade/boundkind.h"
#include "dorvan/facade/settings.h"
#include "dorvan/facade/solution.h"
#include "dorvan/facade/statistics.h"
#include "dorvan/lp/lp.h"
#include "dorvan/lu/slufactor.h"
#include "dorvan/presolve/simplifier.h"
#include "dorvan/simplex/solver.h"
#include "dorvan/support/messages.h"

namespace dorvan {

class DecompositionSolver;
class ExactSolver;
class ExactWorkspace;
class ProblemEditor;
class StableSolver;
struct Components;

/// The whole solver behind one object: give it a problem and settings, call `solveProblem`, ask for the results.
///
/// The problem is kept as a *real* LP in doubles and, if the setting syncmode says so, also as a *rational* LP (see
/// SyncMode). Most operations exist once for each. The real LP may be stored scaled between solves; all values that go
/// in or out are the user's own nevertheless, except for the references marked "as stored".
///
/// Every change of the problem forgets the last solve's status and solutions, and keeps the basis if it can; a solve
/// starts from that basis, and presolves only when there is none. Indices and array lengths are not checked. A query
/// that has no answer returns false and leaves its output alone.
class Dorvan : public HeapAllocated {
public:
  Dorvan();
  /// A copy has the problems, settings, basis and results, and is independent of its source.
  Dorvan(const Dorvan& other);
  Dorvan& operator=(const Dorvan& other);
  virtual ~Dorvan();

  /// Where all messages go. Redirect its streams here; its level follows the setting verbosity.
  DvnOut messages;

  // Settings ---------------------------------------------------------------------------------------------------------

  bool boolSetting(BoolSetting setting) const { return settings[setting]; }
  int intSetting(IntSetting setting) const { return settings[setting]; }
  double realSetting(RealSetting setting) const { return settings[setting]; }
  const SettingValues& currentSettings() const { return settings; }
  unsigned randomSeed() const;

  /// False, with nothing changed, for a value out of range. Without `init` the present value is not applied again.
  /// The four epsilon settings belong to the calling thread, not to this object.
  bool setBoolSetting(BoolSetting setting, bool value, bool init = true);
  bool setIntSetting(IntSetting setting, int value, bool init = true);
  bool setRealSetting(RealSetting setting, double value, bool init = true);
  void setRandomSeed(unsigned seed);
  /// Stores all values, even those out of range, which make the result false. They take effect only with `init`.
  bool applySettings(const SettingValues& values, bool init = true);
  void restoreInitialSettings(bool init = true);

  /// Both apply a text "type:key = value" or say why they cannot. A comment or an empty text is accepted.
  bool parseSettingAssignment(const char* text);
  bool readSettingLine(const char* line, int lineNumber);
  /// Stops at the first line that is refused; those before it stay applied.
  bool readSettingsFile(const char* fileName);
  bool writeSettingsFile(const char* fileName, bool onlyChanged = false) const;
  /// Writes to the stream of the current message level.
  void printChangedSettings() const;

  // Files. Each result tells whether the whole file was read or written. ---------------------------------------------

  /// Reads into the LP that the setting readmode names and takes objsense from the file. A failure empties that LP.
  bool readProblemFile(const char* fileName, NameTable* rowNames = nullptr, NameTable* colNames = nullptr,
                       DIdxSet* intVars = nullptr);
  /// In MPS format if the name ends in ".mps", else in LP format.
  bool writeRealProblemFile(const char* fileName, const NameTable* rowNames = nullptr,
                            const NameTable* colNames = nullptr, const DIdxSet* intVars = nullptr,
                            bool unscale = true) const;
  bool writeRationalProblemFile(const char* fileName, const NameTable* rowNames = nullptr,
                                const NameTable* colNames = nullptr, const DIdxSet* intVars = nullptr) const;
  /// The dual's rows and columns get generic names, whatever is passed.
  bool writeDualOfRealProblem(const char* fileName, const NameTable* rowNames = nullptr,
                              const NameTable* colNames = nullptr, const DIdxSet* intVars = nullptr) const;

  bool loadBasisFromFile(const char* fileName, const NameTable* rowNames = nullptr,
                         const NameTable* colNames = nullptr);
  bool saveBasisToFile(const char* fileName, const NameTable* rowNames = nullptr, const NameTable* colNames = nullptr,
                       bool lpFormat = false) const;

  /// Writes the settings to baseName.set, the problem to baseName.lp or baseName.mps and the basis to baseName.bas.
  void writeStateReal(const char* baseName, const NameTable* rowNames = nullptr, const NameTable* colNames = nullptr,
                      bool lpFormat = false) const;
  void writeStateRational(const char* baseName, const NameTable* rowNames = nullptr,
                          const NameTable* colNames = nullptr, bool lpFormat = false) const;

  // Solving, and its results -----------------------------------------------------------------------------------------

  /// Solves by decomposition, in floating point or exactly, as the settings say, and prints a summary. A failure of
  /// the simplex method gives the status ERROR, but an exhausted heap (DvnMemoryException, std::bad_alloc) leaves
  /// the call, as do the presolver's and the scaler's exceptions; the status is then ERROR, with no solution and no
  /// stored basis.
  SolverStatus solveProblem();
  SolverStatus statusCode() const { return currentStatus; }

  bool primalAvailable() const { return available(SolutionVector::PRIMAL); }
  bool primalRayAvailable() const { return available(SolutionVector::PRIMAL_RAY); }
  bool dualAvailable() const { return available(SolutionVector::DUAL); }
  bool dualFarkasAvailable() const { return available(SolutionVector::DUAL_FARKAS); }

  /// With the offset. It is infinite for an unbounded or infeasible problem, and 0 when nothing is known.
  double realObjectiveValue();
  Rational rationalObjectiveValue();

  /// A result is to be had in either number type, whichever the solve used. False also when `out` is too short.
  bool copyRealPrimal(VectorBase<double>& out);
  bool copyRealSlacks(VectorBase<double>& out);
  bool copyRealPrimalRay(VectorBase<double>& out);
  bool copyRealDual(VectorBase<double>& out);
  bool copyRealReducedCosts(VectorBase<double>& out);
  bool copyRealDualFarkas(VectorBase<double>& out);

  /// These need a rational LP.
  bool copyRationalPrimal(VectorBase<Rational>& out);
  bool copyRationalSlacks(VectorBase<Rational>& out);
  bool copyRationalPrimalRay(VectorBase<Rational>& out);
  bool copyRationalDual(VectorBase<Rational>& out);
  bool copyRationalReducedCosts(VectorBase<Rational>& out);
  bool copyRationalDualFarkas(VectorBase<Rational>& out);

  /// So do these; the array's elements must be initialised.
  bool copyPrimalToMpq(mpq_t out[]);
  bool copySlacksToMpq(mpq_t out[]);
  bool copyPrimalRayToMpq(mpq_t out[]);
  bool copyDualToMpq(mpq_t out[]);
  bool copyReducedCostsToMpq(mpq_t out[]);
  bool copyDualFarkasToMpq(mpq_t out[]);

  /// How far the solution lies outside the bounds and the sides, and how far its multipliers have the wrong sign. In
  /// doubles the basis says which sign is right; in rationals the primal solution does.
  bool realBoundViolation(double& max, double& sum);
  bool realRowViolation(double& max, double& sum);
  bool realReducedCostViolation(double& max, double& sum);
  bool realDualViolation(double& max, double& sum);
  bool rationalBoundViolation(Rational& max, Rational& sum);
  bool rationalRowViolation(Rational& max, Rational& sum);
  bool rationalReducedCostViolation(Rational& max, Rational& sum);
  bool rationalDualViolation(Rational& max, Rational& sum);

  /// The size of the rational solution in digits; see StoredSolution.
  int totalSizePrimal(int base = 2);
  int totalSizeDual(int base = 2);
  int dlcmSizePrimal(int base = 2);
  int dlcmSizeDual(int base = 2);
  int dmaxSizePrimal(int base = 2);
  int dmaxSizeDual(int base = 2);

  // Statistics and reports. The reports leave the stream in the notation that they used last. ------------------------

  int iterationTotal() const { return runStats.iterationCount; }
  double solveDuration() const { return runStats.solveTimer->elapsed(); }
  std::string statisticsText() const;
  void writeRunStatistics(std::ostream& out) const { runStats.writeReport(out); }

  const char* starterName() const;
  const char* simplifierName() const;
  const char* scalerName() const;
  const char* pricerName() const;
  const char* ratiotesterName() const;

  void reportVersion() const;
  void reportStatus(std::ostream& out, SolverStatus status) const;
  void reportSummary(std::ostream& out);
  void reportSolutionQuality(std::ostream& out);
  void reportStatistics(std::ostream& out);

  // The basis. Without one, the status and index queries describe the slack basis. -----------------------------------

  bool basisAvailable() const { return basisStored; }
  BasisStatus overallBasisStatus() const;
  VarStatus rowBasisStatus(int i) const;
  VarStatus columnBasisStatus(int j) const;
  void copyBasis(VarStatus rows[], VarStatus cols[]) const;
  void installBasis(const VarStatus rows[], const VarStatus cols[]);
  void dropBasis();

  /// Lists what each column of the basis matrix B is: j >= 0 for column j of the LP, -1 - i for the unit vector of row
  /// i.
  void basisIndices(int out[]);
  /// 0 for a singular basis.
  bool quickConditionEstimate(double& condition);
  bool thoroughConditionEstimate(double& condition);

  /// All arrays have one entry per row. Without `unscale`, B is taken from the LP as stored. Given `inds` and `count`,
  /// the first two may list the nonzeros and write only those to `coef`; a count of -1 means that all was written.
  bool basisInverseRow(int r, double coef[], int inds[] = nullptr, int* count = nullptr, bool unscale = true);
  bool basisInverseColumn(int c, double coef[], int inds[] = nullptr, int* count = nullptr, bool unscale = true);
  bool basisInverseTimesVector(const double rhs[], double sol[], bool unscale = true);
  bool basisTimesVector(double vec[], bool unscale = true);
  bool basisTransposedTimesVector(double vec[], bool unscale = true);

  /// The same exactly, over the rational LP, with the columns of B in the order of `copyRationalBasisIndices`.
  bool copyRationalBasisIndices(PodArray<int>& out);
  bool rationalBasisInverseRow(int r, SSVectorBase<Rational>& out);
  bool rationalBasisInverseColumn(int c, SSVectorBase<Rational>& out);
  bool rationalBasisInverseTimesVector(const SVectorBase<Rational>& rhs, SSVectorBase<Rational>& out);

  /// See DvnPricer for the layout of the weights.
  void edgeWeightCounts(int& count1, int& count2) const;
  bool copyEdgeWeights(int& count1, int& count2, double* out) const;
  bool loadEdgeWeights(int count1, int count2, const double* in);
  /// 1 marks an integer column. The flags only steer solution polishing.
  void setIntegralityFlags(int n, const int flags[]);

  // Reading the real LP. "Max" objectives are in maximisation form, the others in the user's sense. ------------------

  int realRowCount() const { return realProblem().rowCount(); }
  int realColCount() const { return realProblem().colCount(); }
  int realNonzeroCount() const { return realProblem().nonzeroCount(); }
  double realSmallestAbsEntry() const { return realProblem().smallestAbsNonzero(true); }
  double realLargestAbsEntry() const { return realProblem().largestAbsNonzero(true); }
  double realCoefficientAt(int i, int j) const;
  RowKind realRowKindAt(int i) const { return realProblem().rowKindAt(i); }

  double realLhsAt(int i) const { return realProblem().unscaledLhsAt(i); }
  double realRhsAt(int i) const { return realProblem().unscaledRhsAt(i); }
  double realLowerAt(int j) const { return realProblem().unscaledLowerAt(j); }
  double realUpperAt(int j) const { return realProblem().unscaledUpperAt(j); }
  double realObjectiveAt(int j) const { return realProblem().unscaledObjectiveAt(j); }
  double realMaxObjectiveAt(int j) const { return realProblem().unscaledMaxObjectiveAt(j); }

  /// A plain vector must have the right dimension; an owning one is resized.
  void copyRealRow(int i, DSVectorBase<double>& out) const { realProblem().unscaledRowVector(i, out); }
  void copyRealColumn(int j, DSVectorBase<double>& out) const { realProblem().unscaledColVector(j, out); }
  void copyRealLhs(VectorBase<double>& out) const { realProblem().unscaledLhsVector(out); }
  void copyRealRhs(VectorBase<double>& out) const { realProblem().unscaledRhsVector(out); }
  void copyRealLower(DVectorBase<double>& out) const { realProblem().unscaledLowerVector(out); }
  void copyRealUpper(DVectorBase<double>& out) const { realProblem().unscaledUpperVector(out); }
  void copyRealObjective(VectorBase<double>& out) const { realProblem().unscaledObjectiveVector(out); }

  /// As stored, and valid until the next change or solve.
  const SVectorBase<double>& realRow(int i) const { return realProblem().rowVector(i); }
  const SVectorBase<double>& realColumn(int j) const { return realProblem().colVector(j); }
  const VectorBase<double>& realLhsVector() const { return realProblem().lhsVector(); }
  const VectorBase<double>& realRhsVector() const { return realProblem().rhsVector(); }
  const VectorBase<double>& realLowerVector() const { return realProblem().lowerVector(); }
  const VectorBase<double>& realUpperVector() const { return realProblem().upperVector(); }
  const VectorBase<double>& realMaxObjectiveVector() const { return realProblem().maxObjectiveVector(); }

  // Reading the rational LP, which must exist. Spans include their end. ----------------------------------------------

  int rationalRowCount() const { return rationalProblem->rowCount(); }
  int rationalColCount() const { return rationalProblem->colCount(); }
  int rationalNonzeroCount() const { return rationalProblem->nonzeroCount(); }
  Rational rationalSmallestAbsEntry() const { return rationalProblem->smallestAbsNonzero(true); }
  Rational rationalLargestAbsEntry() const { return rationalProblem->largestAbsNonzero(true); }
  RowKind rationalRowKindAt(int i) const { return rationalProblem->rowKindAt(i); }

  const Rational& rationalLhsAt(int i) const { return rationalProblem->lhsAt(i); }
  const Rational& rationalRhsAt(int i) const { return rationalProblem->rhsAt(i); }
  const Rational& rationalLowerAt(int j) const { return rationalProblem->lowerAt(j); }
  const Rational& rationalUpperAt(int j) const { return rationalProblem->upperAt(j); }
  Rational rationalObjectiveAt(int j) const { return rationalProblem->objectiveAt(j); }
  const Rational& rationalMaxObjectiveAt(int j) const { return rationalProblem->maxObjectiveAt(j); }

  const SVectorBase<Rational>& rationalRow(int i) const { return rationalProblem->rowVector(i); }
  const SVectorBase<Rational>& rationalColumn(int j) const { return rationalProblem->colVector(j); }
  const VectorBase<Rational>& rationalLhsVector() const { return rationalProblem->lhsVector(); }
  const VectorBase<Rational>& rationalRhsVector() const { return rationalProblem->rhsVector(); }
  const VectorBase<Rational>& rationalLowerVector() const { return rationalProblem->lowerVector(); }
  const VectorBase<Rational>& rationalUpperVector() const { return rationalProblem->upperVector(); }
  const VectorBase<Rational>& rationalMaxObjectiveVector() const { return rationalProblem->maxObjectiveVector(); }

  void fetchRationalRow(int i, LPRowRecord<Rational>& out) const { rationalProblem->fetchRow(i, out); }
  void fetchRationalCol(int j, LPColRecord<Rational>& out) const { rationalProblem->fetchCol(j, out); }
  void fetchRationalRows(int start, int end, LPRowSetBase<Rational>& out) const;
  void fetchRationalCols(int start, int end, LPColSetBase<Rational>& out) const;
  void copyRationalObjective(VectorBase<Rational>& out) const { rationalProblem->objectiveVector(out); }
  void copyRationalObjectiveAt(int j, Rational& out) const { out = rationalObjectiveAt(j); }

  // Changing the real LP. See DvnLPBase for how rows and columns are created and renumbered. -------------------------

  void appendRealRow(const LPRowRecord<double>& row);
  void appendRealRows(const LPRowSetBase<double>& rows);
  void appendRealCol(const LPColRecord<double>& col);
  void appendRealCols(const LPColSetBase<double>& cols);
  void replaceRealRow(int i, const LPRowRecord<double>& row);
  void replaceRealCol(int j, const LPColRecord<double>& col);
  void setRealElement(int i, int j, double value);

  void setRealLhs(const VectorBase<double>& lhs);
  void setRealRhs(const VectorBase<double>& rhs);
  void setRealSides(const VectorBase<double>& lhs, const VectorBase<double>& rhs);
  void setRealLower(const VectorBase<double>& lower);
  void setRealUpper(const VectorBase<double>& upper);
  void setRealBounds(const VectorBase<double>& lower, const VectorBase<double>& upper);
  void setRealObjective(const VectorBase<double>& objective);
  void setRealLhsAt(int i, double lhs);
  void setRealRhsAt(int i, double rhs);
  void setRealSidesAt(int i, double lhs, double rhs);
  void setRealLowerAt(int j, double lower);
  void setRealUpperAt(int j, double upper);
  void setRealBoundsAt(int j, double lower, double upper);
  void setRealObjectiveAt(int j, double value);

  void eraseRealRow(int i);
  void eraseMarkedRealRows(int perm[]);
  void eraseRealRowList(const int indices[], int n, int perm[] = nullptr);
  void eraseRealRowSpan(int start, int end, int perm[] = nullptr);
  void eraseRealCol(int j);
  void eraseMarkedRealCols(int perm[]);
  void eraseRealColList(const int indices[], int n, int perm[] = nullptr);
  void eraseRealColSpan(int start, int end, int perm[] = nullptr);
  void emptyRealProblem();

  // Changing the rational LP. With SYNC_REAL_ONLY none of these does anything. ---------------------------------------

  void appendRationalRow(const LPRowRecord<Rational>& row);
  void appendRationalRows(const LPRowSetBase<Rational>& rows);
  void appendRationalCol(const LPColRecord<Rational>& col);
  void appendRationalCols(const LPColSetBase<Rational>& cols);
  void replaceRationalRow(int i, const LPRowRecord<Rational>& row);
  void replaceRationalCol(int j, const LPColRecord<Rational>& col);
  void setRationalElement(int i, int j, const Rational& value);

  void setRationalLhs(const VectorBase<Rational>& lhs);
  void setRationalRhs(const VectorBase<Rational>& rhs);
  void setRationalSides(const VectorBase<Rational>& lhs, const VectorBase<Rational>& rhs);
  void setRationalLower(const VectorBase<Rational>& lower);
  void setRationalUpper(const VectorBase<Rational>& upper);
  void setRationalBounds(const VectorBase<Rational>& lower, const VectorBase<Rational>& upper);
  void setRationalObjective(const VectorBase<Rational>& objective);
  void setRationalLhsAt(int i, const Rational& lhs);
  void setRationalRhsAt(int i, const Rational& rhs);
  void setRationalSidesAt(int i, const Rational& lhs, const Rational& rhs);
  void setRationalLowerAt(int j, const Rational& lower);
  void setRationalUpperAt(int j, const Rational& upper);
  void setRationalBoundsAt(int j, const Rational& lower, const Rational& upper);
  void setRationalObjectiveAt(int j, const Rational& value);

  void eraseRationalRow(int i);
  void eraseMarkedRationalRows(int perm[]);
  void eraseRationalRowList(const int indices[], int n, int perm[] = nullptr);
  void eraseRationalRowSpan(int start, int end, int perm[] = nullptr);
  void eraseRationalCol(int j);
  void eraseMarkedRationalCols(int perm[]);
  void eraseRationalColList(const int indices[], int n, int perm[] = nullptr);
  void eraseRationalColSpan(int start, int end, int perm[] = nullptr);
  void emptyRationalProblem();

  /// The same with GMP's own numbers.
  void appendRationalRowFromMpq(const mpq_t* lhs, const mpq_t* values, const int* indices, int count, const mpq_t* rhs);
  void appendRationalRowsFromMpq(const mpq_t* lhs, const mpq_t* values, const int* indices, const int* starts,
                                 const int* lengths, int rowCount, int valueCount, const mpq_t* rhs);
  void appendRationalColFromMpq(const mpq_t* objective, const mpq_t* lower, const mpq_t* values, const int* indices,
                                int count, const mpq_t* upper);
  void appendRationalColsFromMpq(const mpq_t* objective, const mpq_t* lower, const mpq_t* values, const int* indices,
                                 const int* starts, const int* lengths, int colCount, int valueCount,
                                 const mpq_t* upper);
  /// Sets the first n right-hand sides.
  void setRationalRhsFromMpq(const mpq_t* rhs, int n);
  void setRationalElementMpq(int i, int j, const mpq_t* value) { setRationalElement(i, j, *value); }
  void setRationalLhsAtMpq(int i, const mpq_t* lhs) { setRationalLhsAt(i, *lhs); }
  void setRationalSidesAtMpq(int i, const mpq_t* lhs, const mpq_t* rhs) { setRationalSidesAt(i, *lhs, *rhs); }
  void setRationalLowerAtMpq(int j, const mpq_t* lower) { setRationalLowerAt(j, *lower); }
  void setRationalUpperAtMpq(int j, const mpq_t* upper) { setRationalUpperAt(j, *upper); }
  void setRationalBoundsAtMpq(int j, const mpq_t* low, const mpq_t* up) { setRationalBoundsAt(j, *low, *up); }
  void setRationalObjectiveAtMpq(int j, const mpq_t* value) { setRationalObjectiveAt(j, *value); }

  /// With SYNC_MANUAL these overwrite one LP with the other; otherwise they do nothing.
  void refreshRealFromRational();
  void refreshRationalFromReal();

  // Diagnostics, reported at level NORMAL ----------------------------------------------------------------------------

  /// Whether each double of the real LP is next to its counterpart in the rational LP, which must exist. `quiet` gives
  /// one line per vector that differs in place of one per entry.
  bool checkLpAgreement(bool checkVectorValues = true, bool checkMatrixValues = true, bool quiet = false) const;
  /// Compares the unscaled matrix of the real LP with that of `reference`.
  void verifyScaledProblem(const DvnLPBase<double>& reference) const;
  /// Multiplies the inverse of an optimal basis out, with and without scaling. The real LP is left unscaled.
  void verifyBasisInverseScaling();

private:
  friend class DecompositionSolver;
  friend class ExactSolver;
  friend class ExactWorkspace;
  friend class ProblemEditor;
  friend class StableSolver;

  // The real LP normally *is* the main solver, and the basis is then the solver's: the LP is "loaded". While the solver
  // works on a presolved, scaled or otherwise transformed problem, the real LP is held apart in `heldProblem`, and the
  // basis is in `storedRowStatus` and `storedColStatus`. Hold no reference to the real LP across a solve attempt.
  //
  // The held LP keeps its matrix set aside where it can be built again, and builds it as soon as anyone looks at it:
  // that is why even the const form may do so.

  DvnLPBase<double>& realProblem() { return heldProblem ? withMatrix(*heldProblem) : mainSolver; }
  const DvnLPBase<double>& realProblem() const {
    return heldProblem ? std::as_const(withMatrix(*heldProblem)) : mainSolver;
  }
  static DvnLPBase<double>& withMatrix(DvnLPBase<double>& lp) {
    lp.restoreMatrix();
    return lp;
  }
  bool realProblemLoaded() const { return heldProblem == nullptr; }
  bool realProblemScaled() const { return realProblem().scaledFlag; }
  bool solverHasBasis() const { return mainSolver.basis().status != BasisStatus::NO_PROBLEM; }
  int syncMode() const { return settings[IntSetting::SYNCMODE]; }
  ObjSense objectiveSense() const { return settings[IntSetting::OBJSENSE] == SENSE_MIN ? SENSE_MIN : SENSE_MAX; }

  // dorvan.cpp, setters.cpp
  void connectComponents();
  /// The three parts of a copy, in this order: the solver and its components, the LPs, then basis and solutions.
  void copySolverOf(const Dorvan& other);
  void copyProblemsOf(const Dorvan& other);
  void copyBasisAndResultsOf(const Dorvan& other);
  void applyIntSetting(IntSetting setting, int value);
  void applyRealSetting(RealSetting setting, double value);
  void applySyncMode(int mode);

  // problems.cpp: where the LPs live, and the copies between them
  /// Sets a copy of the loaded LP aside, so that the solver's may be changed.
  void holdRealProblemApart();
  /// Moves the held LP back into the solver, with a slack basis or with none.
  void reloadRealProblem(bool slackBasis);
  /// If the LP is held apart, moves it back with the stored basis, or else a slack basis.
  void ensureRealProblemLoaded();
  /// Loads the real LP and undoes its persistent scaling, if any. The basis stays.
  void unscaleRealProblem();
  /// Scaling changes the values in place; this tells the solver that what it has computed from them is void.
  static void noteRescaling(DvnSolver& solver);
  /// The real LP itself if it is not scaled, else an unscaled copy of it, made in `scratch`.
  const DvnLPBase<double>& unscaledRealProblem(DvnLPBase<double>& scratch) const;
  void clearRealProblem();
  void clearRationalProblem();
  void createRationalProblem();
  void destroyRationalProblem();
  void copyRealIntoRational(bool timed);
  void copyRationalIntoReal(bool timed);
  /// Against 1e100.
  static BoundKind realBoundKind(double lower, double upper);
  /// Against the setting infty.
  BoundKind rationalBoundKind(const Rational& lower, const Rational& upper) const;
  void recomputeBoundKinds();
  /// Classifies the rows and columns that have been appended to the rational LP.
  void completeBoundKinds();
  void recomputeBoundKindsFromReal();

  // files.cpp
  bool readRealProblem(const char* fileName, NameTable* rowNames, NameTable* colNames, DIdxSet* intVars);
  bool readRationalProblem(const char* fileName, NameTable* rowNames, NameTable* colNames, DIdxSet* intVars);
  template <class R>
  bool readInto(DvnLPBase<R>& lp, const char* fileName, NameTable* rowNames, NameTable* colNames, DIdxSet* intVars);
  template <class R>
  void writeState(const DvnLPBase<R>* lp, const std::string& baseName, const NameTable* rowNames,
                  const NameTable* colNames, bool lpFormat) const;

  // solve.cpp: the floating-point path
  /// Decomposition, floating point or exact, as the settings say.
  void solveByTheChosenPath();
  bool floatingPointSuffices() const;
  /// Gives the main solver feastol and opttol, raised, with a warning, to what floating point can deliver.
  void passTolerances();
  void solveReal();
  bool persistentScalingAllowed() const;
  void updatePersistentScaling();
  /// One attempt and the evaluation of its result, which may start further attempts.
  void solveRealWithPreprocessing(bool preprocess);
  /// Leaves the problem of this attempt in the solver: presolved if a presolver is active, but not yet scaled.
  DvnSimplifier::Outcome prepareAttempt();
  DvnSimplifier::Outcome presolveRealProblem();
  void selectPreprocessors();
  /// A persistently scaled LP keeps its scaler.
  void dropPreprocessors();
  Representation preferredRepresentation() const;
  /// What is left of the limits: -1 and the setting infty stand for none.
  int remainingIterations() const;
  double remainingTime() const;
  void configureSolver();
  /// Runs the main solver as the settings say and counts its work.
  SolverStatus runRealSimplex();
  /// Runs a solver under the simplex timer. An exception is written to `report`, if given, and gives ERROR, unless the
  /// solver has put it down to cycling or a singular basis. An exhausted heap is passed on.
  SolverStatus solveGuarded(DvnSolver& solver, std::ostream* report);

  // evaluate.cpp: from the solver's result to the user's
  void evaluateRealResult(DvnSimplifier::Outcome outcome);
  void collectRealSolution(bool verify);
  void storePresolvedSolution();
  /// The objective value of the stored primal solution in the user's problem.
  double realPrimalObjective() const;
  void resolveWithoutPreprocessing();
  /// Fills the vectors of `solution`, the rays only if marked valid, and the stored basis from the solver as it stands.
  void readSolverResult(const DvnSolver& solver, StoredSolution<double>& solution);
  void readSolverResult(StoredSolution<double>& solution) { readSolverResult(mainSolver, solution); }
  /// The same, with the scaling of the solver's LP undone.
  void readUnscaledResult(const DvnSolver& solver, StoredSolution<double>& solution);
  /// Carries `solution` and the stored basis back through the presolver; false, with a message, if that fails.
  bool postsolve(StoredSolution<double>& solution, bool optimal);
  /// The same, but a failure is an exception. After either kind of failure no basis is stored.
  void undoPresolving(StoredSolution<double>& solution, bool optimal);
  /// Maps a solution of the scaled `lp` back.
  static void unscale(const DvnLPBase<double>& lp, StoredSolution<double>& solution);
  void unscaleRealSolution(const DvnLPBase<double>& lp, bool external);
  void checkAgainstUnpreprocessed();
  /// Gives up a ray that does not prove the answer in the user's problem: for a solve from the slack basis when the
  /// attempt started from a stored one, else for no answer at all.
  void rejectUnprovenRay();

  // The other two paths, in exact/ and decomposition/
  void solveExactRational();
  /// With a tolerance, whether the exact path's Farkas ray proves infeasibility as a floating-point one must.
  bool farkasRayStandsTheTolerance() const;
  void decompositionSolve();
  void recordOriginalProblemShape() { decompOrigShape = realProblem().shape(); }
  /// That of the problem last solved by decomposition, or else of the present one.
  std::ostream& reportOriginalProblemShape(std::ostream& out) const;

  // results.cpp, violations.cpp
  void invalidateSolutions();
  bool available(SolutionVector which) const;
  /// Each converts the other record if only that one is filled.
  const StoredSolution<double>& deriveRealSolution();
  const StoredSolution<Rational>& deriveRationalSolution();
  /// The result, if it has this vector and belongs to a problem of the size of the LP of its type; otherwise null.
  const StoredSolution<double>* realResult(SolutionVector which);
  const StoredSolution<Rational>* rationalResult(SolutionVector which);
  /// The same, with a rational LP made for the occasion if none is kept.
  const StoredSolution<Rational>* rationalResultToCheck(SolutionVector which);
  bool copyReal(SolutionVector which, VectorBase<double>& out);
  bool copyRational(SolutionVector which, VectorBase<Rational>& out);
  bool copyToMpq(SolutionVector which, mpq_t out[]);

  // basis.cpp, basismatrix.cpp, rationalbasis.cpp
  /// Where a nonbasic variable with these limits goes by default.
  VarStatus nonbasicStatusFor(double lower, double upper) const;
  /// Copies a solver's basis into the stored statuses, at the size of the solver's LP.
  void exportSolverBasis(const DvnSolver& solver);
  void exportSolverBasis() { exportSolverBasis(mainSolver); }
  void installInSolver(const VarStatus rows[], const VarStatus cols[]);
  bool estimateCondition(double& condition, int maxIterations, double tolerance);
  template <class Operation>
  bool withBasisMatrix(bool unscale, const char* activity, Operation operation);
  bool ensureRationalBasisFactorization();
  /// Factorizes the columns that `rationalBasisIndices` lists; the outcome is the status of `rationalFactor`.
  void factorizeRationalBasis();
  void limitRationalFactorTime();
  /// Null for a negative index. The vector lives as long as the facade.
  const UnitSVector<Rational>* cachedRationalUnitVector(int i);
  template <class Solve>
  bool solveWithRationalBasis(SSVectorBase<Rational>& out, const char* activity, Solve solve);

  RunStatistics runStats;
  SettingValues settings;
  Rational exactInfinity;  ///< the settings infty, -infty, feastol, opttol and maxscaleincr, exactly
  Rational exactNegInfinity;
  Rational exactFeastol;
  Rational exactOpttol;
  Rational exactMaxScaleIncr;

  std::unique_ptr<Components> components;
  SLUFactor realFactor;
  DvnSolver mainSolver{AlgorithmType::LEAVE, Representation::ROW, Timer::CPU_TIME};
  DvnSimplifier* activeSimplifier = nullptr;  ///< chosen by the settings, or dropped for an attempt
  DvnScaler* activeScaler = nullptr;
  DvnStarter* activeStarter = nullptr;  ///< only ever named in the statistics

  std::unique_ptr<DvnLPBase<double>> heldProblem;
  /// With SYNC_REAL_ONLY it is made when needed and lasts until the real LP changes.
  std::unique_ptr<DvnLPBase<Rational>> rationalProblem;
  Array<BoundKind> rowBoundKinds;  ///< of the rational LP
  Array<BoundKind> colBoundKinds;
  const NameTable* rowNameSet = nullptr;  ///< the caller's tables for the last problem read
  const NameTable* colNameSet = nullptr;

  bool basisStored = false;
  bool attemptFromStoredBasis = false;  ///< whether the last floating-point attempt started from the stored basis
  Array<VarStatus> storedRowStatus;
  Array<VarStatus> storedColStatus;
  SLUFactorRational rationalFactor;  ///< reset whenever the matrix or the basis changes
  Array<int> rationalBasisIndices;   ///< its columns, in the form of `basisIndices`
  Array<std::unique_ptr<UnitSVector<Rational>>> unitVectorCache;

  SolverStatus currentStatus = SolverStatus::UNKNOWN;
  SolveMode solveModeUsed = SOLVE_AUTO;  ///< until there has been a solve
  StoredSolution<double> realSolution;
  StoredSolution<Rational> rationalSolution;
  bool realSolutionValid = false;  ///< a record's own flags count only while this is set
  bool rationalSolutionValid = false;

  std::optional<ProblemShape> decompOrigShape;
  bool presolveApplied = false;  ///< in the current attempt
  int realSolveCalls = 0;
  int unscaleEvents = 0;
};

}  // namespace dorvan
