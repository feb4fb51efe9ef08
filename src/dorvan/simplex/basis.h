#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "dorvan/lp/id.h"
#include "dorvan/lu/slinsolver.h"
#include "dorvan/simplex/descriptor.h"
#include "dorvan/simplex/maybeowned.h"
#include "dorvan/simplex/status.h"
#include "dorvan/support/messages.h"
#include "dorvan/support/podarray.h"
#include "dorvan/support/ssvector.h"
#include "dorvan/support/svector.h"
#include "dorvan/support/timer.h"
#include "dorvan/support/vector.h"

namespace dorvan {

class DvnSolver;
class NameTable;

/// The basis of a `DvnSolver`, at three levels of readiness:
///
///  1. the `descriptor` says which rows and columns are basic and at which bound the others are held;
///  2. while `vectorsLoaded`, `basisIds` and `basisVectors` put the basic ones in order, as the columns of the matrix
///  B;
///  3. while `isFactorized`, `linearSolver` holds the LU factors of B.
///
/// Each level is built from the one before on demand. After an exchange the factors are updated, or computed anew once
/// they have grown or lost stability. B has one position per co-vector of the solver's representation.
class DvnBasis {
public:
  using Descriptor = BasisDescriptor;
  using BasisStatus = dorvan::BasisStatus;
  using enum dorvan::BasisStatus;
  using enum dorvan::VectorStatus;

  DvnSolver* solver = nullptr;
  BasisStatus status = NO_PROBLEM;
  Descriptor descriptor;

  PodArray<DvnId> basisIds;
  PodArray<const SVectorBase<double>*> basisVectors;  ///< point into the solver's LP and its unit vectors
  bool vectorsLoaded = false;
  int nzCount = 1;  ///< of B

  MaybeOwned<SLinSolver> linearSolver;
  bool isFactorized = false;

  // B is factorized anew once one of these four is exceeded.
  int maxUpdates = 200;
  double nonzeroFactor = 10.0;  ///< growth of B itself
  double fillFactor = 5.0;      ///< growth of the factors' size per nonzero of B
  double memFactor = 1.5;       ///< growth of the factors' size

  // What the last factorization made of them.
  int lastMem = 0;
  double lastFill = 0.0;
  std::int64_t lastNzCount = 0;
  double minStab = 0.0;

  int iterationCount = 0;  ///< exchanges since a descriptor was loaded or a solve began
  int updateCount = 0;     ///< exchanges since the last factorization
  int luUpdateTotal = 0;
  int lastTerminateIteration = 0;
  int lastDegeneracyCheck = 0;

  // Counts for what follows B exchange by exchange, so that it can tell one exchange from any other change.
  std::uint64_t basisLoads = 0;     ///< changes of `basisIds` other than by an exchange
  std::uint64_t exchangeCount = 0;  ///< exchanges ever made; the last one is described below

  // The last step. Where it made no exchange, the ids are invalid or the position is negative.
  DvnId lastEnteredId;
  DvnId lastLeftId;
  int lastPosition = 0;

  Timer::Kind timerKind;
  std::unique_ptr<Timer> timer;
  DvnOut* messageOut = nullptr;

  explicit DvnBasis(Timer::Kind kind = Timer::CPU_TIME);
  /// A copy owns a duplicate of the LU, and refers to the same solver and its vectors.
  DvnBasis(const DvnBasis& other);
  /// As the copy, but keeps this basis's timer, output and `luUpdateTotal`.
  DvnBasis& operator=(const DvnBasis& other);
  virtual ~DvnBasis() = default;

  bool ownsLinearSolver() const { return linearSolver.isOwned(); }
  bool checkConsistency() const { return true; }

  // Attaching

  /// Without a slack basis the status stays as it is.
  virtual void attachSolver(DvnSolver* newSolver, bool withSlackBasis = true);
  virtual void detachSolver();
  virtual void attachLinearSolver(SLinSolver* lu, bool owned = false);
  void adaptToRepresentation();
  /// Follows the size of the LP. When the dimension changes, B is no longer loaded.
  void adjustDimensions();
  void invalidateFactorization();

  // Loading

  /// The dual status that the bounds of a row or column call for.
  VectorStatus dualStatusOfRow(int row) const;
  VectorStatus dualStatusOfRow(const LPRowId& id) const { return dualStatusOf(id); }
  VectorStatus dualStatusOfColumn(int col) const;
  VectorStatus dualStatusOfColumn(const LPColId& id) const { return dualStatusOf(id); }
  VectorStatus dualStatusOf(const DvnId& id) const;

  /// Whether every status fits its bounds and the right number of them is basic. B may still be singular.
  virtual bool validateDescriptor(const Descriptor& candidate) const;
  /// Repairs statuses that do not fit their bounds, and falls back to the slack basis when too many or too few are
  /// basic. Restarts `iterationCount`.
  virtual void assignDescriptor(const Descriptor& source);
  /// Every row gets its dual status and every column a bound.
  void setupSlackBasis();
  /// Takes `basisVectors` from `basisIds`; the factorization is lost.
  void loadMatrixVecs();

  // Factorizing and exchanging

  /// Throws `DvnStatusException`, and sets the status, when B is singular.
  virtual void factorize();
  /// Puts `enterId` with its vector at `position`; `eta` is the result of the last solve for an update. With a
  /// negative position or an invalid id it only records a step without exchange.
  virtual void replaceBasisVector(int position, const DvnId& enterId, const SVectorBase<double>* enterVec,
                                  const SSVectorBase<double>* eta = nullptr);

  // Solving. Each factorizes first if need be. The right sides d and e come back as zero.

  /// B x = b, and further B y = d and B z = e; remembers what the next exchange needs to put b into B.
  void solveForUpdate(SSVectorBase<double>& x, const SVectorBase<double>& b);
  void solveForUpdate2(SSVectorBase<double>& x, SSVectorBase<double>& y, const SVectorBase<double>& b,
                       SSVectorBase<double>& d);
  void solveForUpdate3(SSVectorBase<double>& x, SSVectorBase<double>& y, SSVectorBase<double>& z,
                       const SVectorBase<double>& b, SSVectorBase<double>& d, SSVectorBase<double>& e);
  void solveDense(VectorBase<double>& x, const VectorBase<double>& b);

  /// x B = b, and further y B = d and z B = e.
  void solveTransposed(SSVectorBase<double>& x, const SVectorBase<double>& b);
  void solveTransposed2(SSVectorBase<double>& x, SSVectorBase<double>& y, const SVectorBase<double>& b,
                        SSVectorBase<double>& d);
  void solveTransposed3(SSVectorBase<double>& x, SSVectorBase<double>& y, SSVectorBase<double>& z,
                        const SVectorBase<double>& b, SSVectorBase<double>& d, SSVectorBase<double>& e);
  /// As in the linear solver.
  bool solveTransposed2Deferring(SSVectorBase<double>& x, SSVectorBase<double>& y, const SVectorBase<double>& b,
                                 SSVectorBase<double>& d);
  void solveTransposedAt(SSVectorBase<double>& y, SSVectorBase<double>& d, std::span<const int> wanted);
  bool readsWantedRows(int count) const { return linearSolver->readsWantedRows(count); }
  void solveTransposedDense(VectorBase<double>& x, const VectorBase<double>& b);

  // Multiplying

  /// x := B x
  VectorBase<double>& multiplyByBasis(VectorBase<double>& x);
  void multiplyByBasis(const SSVectorBase<double>& x, SSVectorBase<double>& result);
  /// x := x B
  VectorBase<double>& multiplyByBasisTransposed(VectorBase<double>& x);
  void multiplyByBasisTransposed(const DVectorBase<double>& x, SSVectorBase<double>& result);

  /// The condition number of B in the 2-norm, by power iteration; 0 without a regular basis.
  double estimateCondition(int maxIterations, double tolerance);

  // Following the LP. The solver calls these after the change, and only while there is a basis. A removal that takes
  // a vector out of B, or a co-vector that B cannot spare, leaves the status `NO_PROBLEM`.

  void onRowsAppended(int count);
  void onColsAppended(int count);
  void onRowDropped(int i) { onDropped(DvnId::ROW, i); }
  void onColDropped(int j) { onDropped(DvnId::COLUMN, j); }
  void onRowsDropped(const int perm[]) { onManyDropped(DvnId::ROW, perm); }
  void onColsDropped(const int perm[]) { onManyDropped(DvnId::COLUMN, perm); }
  void onRowReplaced(int /*i*/) { restartFromSlackBasis(); }
  void onColReplaced(int /*j*/) { restartFromSlackBasis(); }
  void onElementChanged(int /*i*/, int /*j*/) { restartFromSlackBasis(); }

  // Basis files (see basisfile.h). Without a table the rows are called C0, C1, ... and the columns x0, x1, ...

  /// On a syntax error, which is reported on standard error, the basis stays as it was.
  virtual bool readBasisStream(std::istream& in, const NameTable* rowNames, const NameTable* colNames);
  virtual std::ostream& writeBasisStream(std::ostream& out, const NameTable* rowNames, const NameTable* colNames,
                                         bool rangedUpperOnly = false) const;

  // Debugging aids

  virtual void printBasisMatrix() const;
  /// Writes B to basis/basis<number>.mtx.
  void writeMatrixMarket(int number) const;
  void dumpIds() const;

protected:
  /// Takes `basisVectors` and `nzCount` from `basisIds`, and keeps the factorization.
  void pointAtBasisVectors();
  void dropBasis();

private:
  void copyFrom(const DvnBasis& other);
  void markLoaded();
  bool placeBasicVectors();
  void ensureLoaded();
  void ensureFactorized();
  bool refactorizationIsDue() const;
  void updateFactorization(int position, const SVectorBase<double>& enterVec, const SSVectorBase<double>* eta);

  void onAppended(DvnId::Kind kind, int count);
  void onDropped(DvnId::Kind kind, int index);
  void onManyDropped(DvnId::Kind kind, const int perm[]);
  bool survivesRemovalOf(DvnId::Kind kind, int index) const;
  void refillVacatedPosition(DvnId::Kind kind);
  void restartFromSlackBasis();
};

/// The bound at which a column starts: the one its objective prefers, or else the one nearer to zero.
VectorStatus slackBasisColumnStatus(int col, const DvnSolver& solver);

}  // namespace dorvan
