#pragma once

// The engine of the sparse LU factorization, for double and for Rational.
//
// Each pivot pairs a row with a column at a position. U is upper triangular in the order of the positions. It is kept
// both by rows and by columns, without its diagonal, of which `diag` holds the reciprocals. To solve B x = b is to
// apply the vectors of L to b in their order and then to substitute through U from the last position to the first; b is
// indexed by row and x by column. A transposed solve goes the opposite way.
//
// Every solve consumes its right side, leaving it all zero, and expects its result to be all zero. No solve allocates.
// The `eps` of an operation is its zero tolerance; the exact engine ignores it.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "dorvan/lu/arithmetic.h"
#include "dorvan/lu/factorstatus.h"
#include "dorvan/lu/files.h"
#include "dorvan/lu/meter.h"
#include "dorvan/lu/positionheap.h"
#include "dorvan/lu/rings.h"

namespace dorvan {

template <class R>
class SVectorBase;

namespace lu {

/// A dense array with a list of the indices at which it may be nonzero. The list has room for one index more
/// than the dimension, so that a kernel may write an index first and decide whether it counts afterwards.
template <class R>
struct Listed {
  R* val = nullptr;
  int* idx = nullptr;
  int count = 0;
};

/// One linear system with a sparse right side b. A result x that is wanted dense needs no list.
template <class R>
struct System {
  Listed<R> x;
  Listed<R> b;
  double eps = 0.0;
  /// A solve that leaves x unlisted may still know where its nonzeros are: among this many indices of `x.idx`.
  std::optional<int> cover{};
};

/// The positions of U have a vacancy before each block of this many pivots. An update that moves a pivot further back
/// then shifts its new neighbours only as far as the nearest vacancy, instead of all the pivots that it passes.
inline constexpr int pivotsPerBlock = 32;
inline constexpr int vacant = -1;

constexpr int positionOfStage(int stage) { return stage + stage / pivotsPerBlock + 1; }
/// The number of pivots before a position, give or take one for each update.
constexpr int stageOfPosition(int position) { return position - position / (pivotsPerBlock + 1) - 1; }

/// For each row, the row transformations of the updates that read it, so that a sparse right side meets only those.
/// The solves index the transformations as they come; the first update after a factorization empties it.
struct RowEtaReaders {
  void reset(int rows, int firstVector) {
    newest.assign(rows, -1);
    indexed = firstVector;
  }

  Array<int> newest;         ///< by row: its newest reader, a node, or -1
  Array<int> vector;         ///< by node: the transformation, one node for each of its entries
  Array<int> older;          ///< by node: the next older reader of the same row, or -1
  Array<std::uint64_t> due;  ///< a bit for each transformation, counted from the first: it has to be applied
  int indexed = 0;           ///< the transformations before this one are indexed
  /// A bit for each node, set while a solve runs: its row is nonzero in the right side. Clear between solves.
  Array<std::uint64_t> marked;
};

/// The capacity for a line that has outgrown its stretch, with slack so that it need not move again at once.
constexpr int roomFor(int length) { return length + length / 2 + 2; }

/// What a pass through U reads of the pivot at one position, in one record: its row and column, the reciprocal of the
/// pivot, and where U's column and row lie in their files. Through the arrays that hold these by row and by column, a
/// pivot is a chain of dependent loads (position, then row and column, then diag, b and the stretch, then the first
/// entry); through its record the chain is one load shorter, and the next pivot's record can be asked for ahead. The
/// factorization fills the records and every update keeps them current. A vacant position has row and column vacant.
struct UPivot {
  int row = vacant;
  int col = vacant;
  double reciprocal = 0.0;
  int colBegin = 0;
  int colLength = 0;
  int rowBegin = 0;
  int rowLength = 0;
};

}  // namespace lu

template <class R>
class CLUFactorBase {
  using Operand = lu::Operand<R>;

public:
  using Listed = lu::Listed<R>;
  using System = lu::System<R>;
  using Columns = const SVectorBase<R>* const*;

  // Storage (clufactor.cpp)

  /// Back to FACTOR_UNLOADED and dimension 0. The memory is kept for the next matrix.
  void reset();
  /// The same, and the memory is released.
  void freeArrays();

  // Any of these may move every line of its file.
  void growRow(int row, int capacity);
  void growColumn(int col, int capacity);
  void growColumnWithValues(int col, int capacity);
  void packRows() { u.row.pack(lu::Content::ENTRIES); }
  void packColumns() { u.col.pack(lu::Content::INDICES); }
  void packColumnsWithValues() { u.col.pack(lu::Content::ENTRIES); }

  void reserveRowFile(double size) { u.row.reserve(size); }
  void reserveColumnFile(double size) { u.col.reserve(size); }
  void reserveColumnFileWithValues(double size);
  void reserveLFile(int size);
  void clearPermutations();
  /// Appends a vector of `length` entries to L and returns the place of its first.
  int newLColumn(int length, int row);

  void debugDump() const;
  bool checkConsistency() const { return true; }

  // Factorization (factorize.cpp, markowitz.cpp)

  /// Factorizes the first `dimension` columns; `status` tells the outcome. A pivot must exceed `threshold` times the
  /// largest magnitude in its row, unless it is alone in its row or column.
  void factorize(Columns columns, const R& threshold, double eps = 0.0);
  /// Sets FACTOR_TIME_LIMIT when the factorizations have used up `timeLimit`. Never true in floating point.
  bool timeLimitHit();

  // Solves of B x = b (solve.cpp). `keep`, unless null, receives the spike: b after L, which is what a Forrest-Tomlin
  // update makes a column of U.

  void solveDense(R* x, R* b);
  void solveSparseForUpdate(System& system, Listed* keep);
  void solveSparseUnlisted(System& system);
  /// Lists x only with Forrest-Tomlin updates.
  void solveDenseForUpdate(double eps, Listed& x, R* b, Listed& keep);

  void solveWithL(R* b);
  void solveWithLSparse(double eps, Listed& b);
  void solveWithU(R* x, R* b);
  void solveWithUListed(double eps, Listed& x, R* b);
  void solveWithUSparse(System& system, Listed* keep = nullptr);
  void solveWithUSparseUnlisted(System& system);
  void applyEtasRight(R* x);
  void applyEtasRightSparse(double eps, Listed& x);
  void applyEtasRightUnlisted(R* x) { applyEtasRight(x); }

  /// Gives up a dense solve that has work to do but no time: clears b and returns true.
  bool abandonAtTimeLimit(R* b);
  /// Puts the list in ascending order and drops the negligible entries.
  void sortList(double eps, Listed& x);

  // Solves of x^T B = b^T (solvetransposed.cpp)

  void solveTransposedDense(R* x, R* b);
  void solveTransposedDenseListed(double eps, Listed& x, R* b);
  /// In floating point it may finish densely; x is then complete, but its count is 0.
  void solveTransposed(System& system);
  /// Always lists x, in the pivot order of L.
  void solveTransposedListed(System& system);
  void solveTransposedSparseUnlisted(System& system);
  /// As solveTransposedSparseUnlisted, for a caller that reads x only at the rows in `wanted`: those entries come out
  /// as that would compute them, and the others hold whatever part of the work reached them. The right side is used up.
  /// An empty list asks for all of x.
  void solveTransposedUnlistedAt(System& system, std::span<const int> wanted);
  /// Whether the next solveTransposedUnlistedAt would look at a list of `count` wanted rows, rather than solve for all
  /// of x. Marking starts from the listed rows, and it pays only while it marks far fewer positions than the last
  /// whole solve reached. On the largest network problems, a list of more than half as many rows as that, repeats
  /// included, made marking give up or cost more than the whole solve.
  bool readsWantedRows(int count) const {
    return !isExact<R> && !usesEtas() && wantedMarks.wholeSolves == 0 && 2 * count <= wantedMarks.lastReach;
  }

  /// When `checked`, floating-point values that are out of all proportion draw a warning on standard error.
  void solveWithUTransposed(R* x, R* b, bool checked = true);
  /// Lists x in the order of the positions. Where x fills in, it walks the positions that are left instead of queueing.
  void solveWithUTransposedSparse(System& system);
  void solveWithUTransposedSparseUnlisted(System& system);
  void applyRowEtasTransposed(R* x);
  void applyRowEtasTransposedSparse(double eps, Listed& x);
  void applyRowEtasTransposedUnlisted(R* x) { applyRowEtasTransposed(x); }
  void applyEtasTransposed(R* b);
  void applyEtasTransposedSparse(double eps, Listed& b);
  void solveWithLTransposed(R* x);
  void solveWithLTransposedListed(double eps, Listed& x);
  void solveWithLTransposedSparse(double eps, Listed& x);
  void solveWithLTransposedUnlisted(R* x) { solveWithLTransposed(x); }

  // Two or three systems in one call (solveseveral.cpp). Each gets the result that it would get alone. The spike is
  // that of the first, and "Dense" means that the further results are not listed.

  void solveForUpdate2(System& first, System& second, Listed* keep);
  void solveForUpdate3(System& first, System& second, System& third, Listed* keep);
  void solveForUpdate2Dense(System& first, System& second, Listed* keep);
  void solveForUpdate3Dense(System& first, System& second, System& third, Listed* keep);
  void solveTransposed2(System& first, System& second);
  void solveTransposed3(System& first, System& second, System& third);
  void solveTransposed2Dense(System& first, System& second);
  void solveTransposed3Dense(System& first, System& second, System& third);
  void solveDense2(R* x, R* b, R* y, R* d);
  void solveDense2ForUpdate(double eps, Listed& x, R* b, R* y, R* d, Listed& keep);
  void solveTransposedDense2(R* x, R* b, R* y, R* d);

  void solveWithL2(R* b, R* d);
  void solveWithL2Sparse(System& first, System& second);
  void solveWithL3Sparse(System& first, System& second, System& third);
  void solveWithU2(R* x, R* b, R* y, R* d);
  void solveWithU2Listed(double eps, Listed& x, R* b, Listed& y, R* d);
  void solveWithU2SparseUnlisted(System& first, System& second);
  void applyEtasRight2(R* x, R* y);
  void solveWithUTransposed2(R* x, R* b, R* y, R* d);
  void applyRowEtasTransposed2(R* x, R* y);
  void applyEtasTransposed2(R* b, R* d);
  void solveWithLTransposed2(R* x, R* y);

  // Replacing a column (update.cpp). A singular result leaves FACTOR_SINGULAR.

  /// Consumes the spike, also when it throws DvnStatusException for a singular result. A count of 0 says that the
  /// spike is dense and has no list.
  void forrestTomlinUpdate(int col, R* spike, int count, const int* list);
  /// `eta` is B^-1 times the new column, and is consumed.
  void etaUpdate(int col, R* eta, const int* etaIdx, int n);
  void etaUpdateKeepVector(int col, const R* eta, const int* etaIdx, int n);

  FactorStatus status = FACTOR_UNLOADED;
  int dimension = 0;
  int uNonzeroCount = 0;  ///< with the diagonal
  R initialMaxAbs = 1;    ///< the largest magnitude in the loaded matrix
  R maxAbs = 1;           ///< the largest off the diagonal of U, and among what the updates have added

  // The sizes of the files, relative to the nonzeros of the matrix.
  double rowMemoryFactor = 5.0;
  double colMemoryFactor = 5.0;
  double lMemoryFactor = 1.0;
  /// From this dimension on, a factorization lays out U's rows in the order of their positions. The pass costs about
  /// what the transposed solves save on a network problem of some 20,000 rows; below, it costs more, and far more
  /// where the factors stay in the cache, and beyond, the solves save several times its cost.
  int rowLayoutFrom = 32768;
  /// From this many positions on, the pivots' records outgrow a second-level cache of half a megabyte, and the walk
  /// through U asks for them ahead.
  static constexpr int recordsAskedAheadFrom = 16384;

  Array<int> pivotRowAt;
  Array<int> pivotColAt;
  Array<int> positionOfRow;
  Array<int> positionOfCol;

  lu::LFile<R> l;
  Array<R> diag;  ///< by row
  struct {
    lu::UFile<R> row;
    lu::UFile<R> col;
  } u;

  Array<R> work;  ///< all zero between operations; a caller may build a right side in it
  lu::Meter factorizations;
  double timeLimit = -1.0;  ///< in seconds of `factorizations`; negative for none

private:
  /// The state of a factorization in progress. The active submatrix, of the rows and columns not yet pivoted, lies in
  /// the files of U: a row holds its active entries, and a column lists its active rows after its pivoted ones.
  struct WorkData {
    struct RowState {
      R bound = 0;            ///< the threshold times the largest magnitude in the row: what a pivot must exceed
      int offset = 0;         ///< of a candidate's pivot
      std::int64_t cost = 0;  ///< a candidate's Markowitz cost
    };

    void init(int n);
    void clear() { *this = WorkData(); }
    /// Only a factorization uses the arrays. Between two of them the memory of the nucleus serves the updates and the
    /// solution. The two arrays by column stay: every factorization needs them, and new memory would be cleared for it.
    void releaseArrays() {
      WorkData empty;
      std::swap(row, empty.row);
      std::swap(boundIsKnown, empty.boundIsKnown);
      std::swap(rowCountRing, empty.rowCountRing);
      std::swap(colCountRing, empty.colCountRing);
    }

    int stage = 0;  ///< the pivots made so far
    double pivotEps = 0.0;
    Array<int> activeCount;  ///< by column
    /// by column: the L entry of the last updated row that holds the column
    Array<int> mark;
    /// What a row that leaves a column needs while column singletons are pivoted, in one record for each column: the
    /// other arrays by column would each cost a miss of the cache for each entry of a pivot row.
    struct LoadedColumn {
      int begin = 0;          ///< of the column in the column file
      int length = 0;         ///< its entries above eps
      int active = 0;         ///< how many of its rows are not pivoted
      int activeRowsXor = 0;  ///< the XOR of those rows, which names the last of them at once
    };
    Array<LoadedColumn> loaded;
    Array<RowState> row;
    Array<char> boundIsKnown;
    lu::Rings rowCountRing;  ///< ring k holds the active rows of length k; the last ring holds the candidates
    lu::Rings colCountRing;  ///< ring k holds the active columns with k active rows
    int candidates = 0;      ///< the number of that last ring
  };

  struct Pivot {
    int row = lu::vacant;
    int col = lu::vacant;
    int offset = 0;   ///< in the row
    int partner = 0;  ///< the length of the line that crosses the one searched
  };

  bool mayContinue() { return status == FACTOR_OK && !timeLimitHit(); }
  bool usesEtas() const { return l.updateKind == ETA_UPDATE; }
  int positionCount() const { return static_cast<int>(pivotRowAt.size()); }
  void allocateArrays();

  void setupWorkMatrix(Columns columns, double eps);
  int layOutFiles(Columns columns, double eps);
  void loadColumn(int col);
  void recordPivot(int col, int row, Operand value);
  void pivotColumnSingletons(Columns columns, double eps);
  void pivotRowSingletons();
  int* activeRows(int col) { return u.col.indices(col) + u.col.length(col) - data.activeCount[col]; }
  int retireFromColumn(int col, int row);
  int openMultipliers(int pivotRow, int col);
  void takeMultiplier(int row, int col, int lPosition, Operand pivot);
  int pivotOnRowSingleton(int row);
  void buildLRowCopy();
  int buildColumnValues();
  void layOutColumnsByPosition();
  void layOutRowsByPosition();

  void buildCountRings();
  void releaseCountRings();
  void eliminateActiveSubmatrix(double eps, const R& threshold);
  void removeRowSingletons();
  void removeColumnSingletons();
  bool chooseMarkowitzPivots(const R& threshold);
  Pivot searchRow(int row, const R& threshold);
  Pivot searchColumn(int col, const R& threshold);
  const R& pivotBound(int row, const R& threshold);
  void addCandidate(const Pivot& pivot, int count);
  void eliminateWithPivot(int row, int offset, double eps);
  void updateActiveRow(int row, int lPosition, int pivotRow, int pivotCol, Operand pivot, double eps);
  void dropFromColumn(int col, int row);
  void addFill(int row, int fillCount, Operand multiplier, double eps);
  void noteRowChange(int row);

  void finishLDensely(double eps, Listed& b, int position);
  int skipZerosInLWalk(double eps, Listed b, int position, int end);
  int walkLThroughZeros(double eps, Listed b, int position, int end);
  void finishUDensely(double eps, Listed& x, R* b, int position);
  template <bool AsksAhead>
  int walkUInBlocks(double eps, const Listed& x, R* b, int position);
  template <bool AsksAhead>
  int skipZerosInUWalk(double eps, Listed x, R* b, int position, int end);
  int walkUThroughZeros(double eps, Listed x, R* b, int position, int end);
  void prefetchPivot(int position, const R* b) const;
  void askForRecordAhead(int position) const;
  void finishLTransposedDensely(R* x, int position);
  void finishUTransposedDensely(System& system, int position);
  bool markRowsThatReachWanted(std::span<const int> wanted, int lowest, int limit);
  int lowestPositionReached(const Listed& b) const;
  bool markPositionsThatReachWanted(int lowest, int limit);
  void solveWithUTransposedAtMarks(System& system);
  void solveWithLTransposedAtMarks(R* x);
  void clearWantedMarks();
  int finishLTransposedListed(double eps, Listed& x, int position, int count);
  void solveWithLTransposedFromList(System& system);
  void applyRowEtasSparse(double eps, Listed& b);
  void indexRowEtas();
  void markRowEtaReaders(int row, int after);
  void solveTransposedDenseUpToL(R* x, R* b);
  void solveTransposedUpToL(System& system);

  void removeColumn(int col);
  int insertSpike(int col, R* spike, int count, const int* list);
  void movePivotBehind(int from, int target);
  void eliminateSpikedRow(int row, int oldPosition);
  /// Asks for what a pass through U's rows reads at the position: the right side's entry in the pivot's column and the
  /// first entries of the pivot's row. Each waits on the pivot's record and would otherwise miss the cache in turn. A
  /// guess of the next position that the current row overtakes costs only the wasted requests.
  void prefetchRowPivot(int position, const R* b) const {
    if constexpr (!isExact<R>) {
      const lu::UPivot& pivot = uPivots[position];
      __builtin_prefetch(b + pivot.col);
      __builtin_prefetch(u.row.idx.data() + pivot.rowBegin);
      __builtin_prefetch(u.row.val.data() + pivot.rowBegin);
    }
  }
  void moveIntoU(int row, int col, R& value);

  WorkData data;
  lu::HeapStorage heapStorage;
  lu::RowEtaReaders rowEtaReaders;
  Array<int> indexScratch;
  /// For solveTransposedUnlistedAt: a byte for each row and each position of U, the rows and positions marked, all
  /// clear between solves, and what tells the solve whether marking pays.
  struct WantedMarks {
    Array<std::uint8_t> rows;
    Array<std::uint8_t> positions;
    Array<int> rowList;
    Array<int> positionList;
    int lastReach = 0;     ///< the positions of U that the last whole solve found nonzero
    int wholeSolves = 0;   ///< solves of the whole vector still to come before the next attempt to mark
    int markedSolves = 0;  ///< marked solves since the last whole one
    int nextWait = 0;      ///< the whole solves that the last give-up asked for; none after a marked solve
  } wantedMarks;

  // The active rows of the columns in the column singleton phase (factorize.cpp)
  int retireFromLoadedColumn(int col, int row);
  void askForColumnRecords(int row);
  void orderActiveRows(Columns columns, double eps);

  // A pivot is placed when it is found, and its value is taken when it is at hand (factorize.cpp)
  void placePivot(int col, int row);
  void setPivotValue(int row, Operand value);

public:
  // The pivots as the passes through U read them (upivots.cpp). In floating point only: the exact passes read the
  // arrays, whose values a record would have to copy.

  /// Records every position anew; the factorization calls it once it has succeeded.
  void recordUPivots();
  /// Records the position anew from the permutations, diag and the files.
  void refreshUPivot(int position);
  /// Renews where the record of a row's or a column's pivot finds that line of U, after the line has changed.
  template <bool OfRow>
  void refreshULine(int line) {
    if constexpr (!isExact<R>) {
      const auto& stretch = (OfRow ? u.row : u.col).stretch[line];
      lu::UPivot& pivot = uPivots[(OfRow ? positionOfRow : positionOfCol)[line]];
      (OfRow ? pivot.rowBegin : pivot.colBegin) = stretch.begin;
      (OfRow ? pivot.rowLength : pivot.colLength) = stretch.length;
    }
  }
  void refreshURow(int row) { refreshULine<true>(row); }
  void refreshUColumn(int col) { refreshULine<false>(col); }

  Array<lu::UPivot> uPivots;  ///< by position

private:
  struct PivotView {
    int row;
    int col;
    Operand reciprocal;
    lu::Line<R> line;
  };
  /// The pivot at a position, which must not be vacant, with U's column or with U's row.
  template <bool WithColumn>
  PivotView pivotAt(int position) const {
    const lu::UFile<R>& file = WithColumn ? u.col : u.row;
    if constexpr (isExact<R>) {
      const int row = pivotRowAt[position];
      const int col = pivotColAt[position];
      return {row, col, diag[row], file.line(WithColumn ? col : row)};
    } else {
      const lu::UPivot& pivot = uPivots[position];
      const int begin = WithColumn ? pivot.colBegin : pivot.rowBegin;
      const int length = WithColumn ? pivot.colLength : pivot.rowLength;
      return {pivot.row, pivot.col, pivot.reciprocal, {file.idx.data() + begin, file.val.data() + begin, length}};
    }
  }
  PivotView columnPivot(int position) const { return pivotAt<true>(position); }
  PivotView rowPivot(int position) const { return pivotAt<false>(position); }
};

using CLUFactor = CLUFactorBase<double>;
using CLUFactorRational = CLUFactorBase<Rational>;

// Each file of the LU instantiates, for both number types, the members that it defines and no others. Were it to
// instantiate the whole class, its references to members of other files would be weak, and a linker that reads the
// link-time optimiser's symbol tables would not fetch those files from the library.

}  // namespace dorvan
