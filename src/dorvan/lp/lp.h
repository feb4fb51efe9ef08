#pragma once

#include <gmp.h>

#include <iosfwd>
#include <optional>

#include "dorvan/lp/id.h"
#include "dorvan/lp/lpsets.h"
#include "dorvan/lp/shape.h"

namespace dorvan {

class DIdxSet;
class DvnOut;
class DvnScaler;
class NameTable;

enum ObjSense : int { SENSE_MIN = -1, SENSE_MAX = 1 };

/// A row by its sides. One that is free on both counts as AT_LEAST.
enum RowKind : int { AT_MOST = 0, EQUATION = 1, AT_LEAST = 2, RANGED = 3 };

/// The linear program
///
///     maximise or minimise  c x + offset   subject to   lhs <= A x <= rhs,   lower <= x <= upper
///
/// over R = double or Rational. A side or bound at or beyond `infinity` is absent.
///
/// - A is stored twice, by rows and by columns, and every operation keeps the two copies transposed. The entries of
///   a vector are unsorted, but their order is reproducible, because it breaks ties between pivots.
/// - The objective is stored in maximisation form, that is, negated when minimising. Names with "max" in them deal in
///   that form, the others in the user's sense.
/// - While `scaledFlag` is set the stored values are scaled by powers of two (see DvnScaler). Plain reads return them
///   as stored and the `unscaled` reads as the user gave them. A change with `scale` set takes the user's values and
///   scales them; without it, it stores what it is given. Owners pass `scaledFlag` as that argument.
/// - Every change is virtual, and composite changes are made of virtual calls to simple ones, so that a solver
///   derived from the LP sees each of them.
///
/// Any change that adds entries may move all vectors: hold no reference to a row or column across it.
///
/// The members are defined in one file per concern, and each file instantiates those it defines. The ones for a single
/// number type stay in unscaled.cpp and mpq.cpp, because clang 14 would instantiate them despite their constraint.
template <class R>
class DvnLPBase {
public:
  bool scaledFlag = false;
  DvnScaler* scaler = nullptr;   ///< The scaler that last bound this LP; not owned.
  DvnOut* messageOut = nullptr;  ///< Not owned; null for silence.

  /// An empty LP that maximises.
  DvnLPBase() = default;
  /// A copy keeps every id and shares the scaler and the message output.
  DvnLPBase(const DvnLPBase&) = default;
  DvnLPBase& operator=(const DvnLPBase&) = default;
  /// So does a move, in constant time. Empty the source or assign to it before using it again.
  DvnLPBase(DvnLPBase&&) = default;
  DvnLPBase& operator=(DvnLPBase&&) = default;
  virtual ~DvnLPBase() = default;

  /// Converts the values as they are stored, scaled or not. Indices carry over, ids do not.
  template <class S>
  explicit DvnLPBase(const DvnLPBase<S>& other) {
    *this = other;
  }
  template <class S>
  DvnLPBase& operator=(const DvnLPBase<S>& other);

  /// Returns to the state of a new LP, but keeps the message output.
  virtual void makeEmpty();

  // Stored values

  int rowCount() const { return rows_.memberCount(); }
  int colCount() const { return cols_.memberCount(); }
  /// Counted anew on each call, in time proportional to the number of columns.
  int nonzeroCount() const;
  ObjSense sense() const { return sense_; }
  const R& objOffset() const { return objOffset_; }

  const SVectorBase<R>& rowVector(int i) const { return rows_.memberAt(i); }
  const R& lhsAt(int i) const { return rows_.lowerLimits[i]; }
  const R& rhsAt(int i) const { return rows_.upperLimits[i]; }
  const R& maxRowObjectiveAt(int i) const { return rows_.objectives[i]; }
  R rowObjectiveAt(int i) const { return signedBySense(maxRowObjectiveAt(i)); }
  RowKind rowKindAt(int i) const;
  RowKind rowKindById(const LPRowId& id) const { return rowKindAt(indexOf(id)); }

  const SVectorBase<R>& colVector(int j) const { return cols_.memberAt(j); }
  const R& lowerAt(int j) const { return cols_.lowerLimits[j]; }
  const R& upperAt(int j) const { return cols_.upperLimits[j]; }
  const R& maxObjectiveAt(int j) const { return cols_.objectives[j]; }
  R objectiveAt(int j) const { return signedBySense(maxObjectiveAt(j)); }

  const VectorBase<R>& lhsVector() const { return rows_.lowerLimits; }
  const VectorBase<R>& rhsVector() const { return rows_.upperLimits; }
  const VectorBase<R>& maxRowObjectiveVector() const { return rows_.objectives; }
  const VectorBase<R>& lowerVector() const { return cols_.lowerLimits; }
  const VectorBase<R>& upperVector() const { return cols_.upperLimits; }
  const VectorBase<R>& maxObjectiveVector() const { return cols_.objectives; }
  void objectiveVector(VectorBase<R>& out) const;

  const LPRowSetBase<R>& rowSet() const { return rows_; }
  const LPColSetBase<R>& colSet() const { return cols_; }
  /// Direct access, of which no derived class learns. The caller keeps the two copies of the matrix in step.
  LPRowSetBase<R>& mutableRowSet() { return rows_; }
  LPColSetBase<R>& mutableColSet() { return cols_; }

  /// Copies of the stored values, with objectives in the user's sense. `end` is inclusive; a set is emptied first.
  void fetchRow(int i, LPRowRecord<R>& out) const;
  void fetchCol(int j, LPColRecord<R>& out) const;
  void fetchRows(int start, int end, LPRowSetBase<R>& out) const;
  void fetchCols(int start, int end, LPColSetBase<R>& out) const;

  // Ids. One that names no current row or column has a negative index.

  LPRowId rowId(int i) const { return LPRowId::fromKey(rows_.keyAt(i)); }
  LPColId colId(int j) const { return LPColId::fromKey(cols_.keyAt(j)); }
  int indexOf(const LPRowId& id) const { return rows_.positionOf(id.key()); }
  int indexOf(const LPColId& id) const { return cols_.positionOf(id.key()); }
  int indexOf(const DvnId& id) const { return id.isCol() ? cols_.positionOf(id.key()) : rows_.positionOf(id.key()); }

  // Activities. Dense vectors of the wrong dimension raise DvnInternalCodeException.

  /// activity = A primal
  virtual void calculateRowActivity(const VectorBase<R>& primal, VectorBase<R>& activity, bool unscaled = true) const;
  /// activity += A primal
  virtual void accumulateRowActivity(const SVectorBase<R>& primal, VectorBase<R>& activity) const;
  /// activity = dual A
  virtual void calculateDualActivity(const VectorBase<R>& dual, VectorBase<R>& activity, bool unscaled = true) const;
  /// activity += dual A
  virtual void accumulateDualActivity(const SVectorBase<R>& dual, VectorBase<R>& activity) const;
  /// activity -= dual A
  virtual void deductDualActivity(const VectorBase<R>& dual, VectorBase<R>& activity) const;

  // Statistics

  /// `infinity` for a matrix without entries.
  virtual R smallestAbsNonzero(bool unscaled = true) const;
  /// 0 for a matrix without entries.
  virtual R largestAbsNonzero(bool unscaled = true) const;
  ProblemShape shape() const;
  void describeProblem(std::ostream& stream) const { stream << shape(); }

  // The values as the user gave them, whether or not the LP is scaled

  void unscaledRowVector(int i, DSVectorBase<R>& out) const requires(!isExact<R>);
  void unscaledColVector(int j, DSVectorBase<R>& out) const requires(!isExact<R>);
  void unscaledColVectorById(const LPColId& id, DSVectorBase<R>& out) const requires(!isExact<R>);

  R unscaledLhsAt(int i) const requires(!isExact<R>);
  R unscaledRhsAt(int i) const requires(!isExact<R>);
  R unscaledLowerAt(int j) const requires(!isExact<R>);
  R unscaledUpperAt(int j) const requires(!isExact<R>);
  R unscaledObjectiveAt(int j) const requires(!isExact<R>);
  R unscaledMaxObjectiveAt(int j) const requires(!isExact<R>);

  R unscaledLhsById(const LPRowId& id) const requires(!isExact<R>);
  R unscaledRhsById(const LPRowId& id) const requires(!isExact<R>);
  R unscaledLowerById(const LPColId& id) const requires(!isExact<R>);
  R unscaledUpperById(const LPColId& id) const requires(!isExact<R>);
  R unscaledObjectiveById(const LPColId& id) const requires(!isExact<R>);
  R unscaledMaxObjectiveById(const LPColId& id) const requires(!isExact<R>);

  /// A plain vector must have the right dimension; an owning one is resized.
  void unscaledLhsVector(VectorBase<R>& out) const requires(!isExact<R>);
  void unscaledRhsVector(VectorBase<R>& out) const requires(!isExact<R>);
  void unscaledLowerVector(DVectorBase<R>& out) const requires(!isExact<R>);
  void unscaledUpperVector(DVectorBase<R>& out) const requires(!isExact<R>);
  void unscaledObjectiveVector(VectorBase<R>& out) const requires(!isExact<R>);
  void unscaledMaxObjectiveVector(VectorBase<R>& out) const requires(!isExact<R>);

  /// Has the scaler restore the user's values. Call it only while `scaledFlag` is set.
  void removePersistentScaling() requires(!isExact<R>);

  // Appending. An entry beyond the last column (row) creates the missing ones, empty and with limits [0, infinity).
  // Column objectives are in the user's sense; row objectives are stored as given.

  virtual void appendRow(const LPRowRecord<R>& row, bool scale = false);
  virtual void appendRowFromParts(const R& lhs, const SVectorBase<R>& rowVector, const R& rhs, bool scale = false);
  virtual void appendRows(const LPRowSetBase<R>& rows, bool scale = false);
  virtual void appendRowWithId(LPRowId& idOut, const LPRowRecord<R>& row, bool scale = false);
  virtual void appendRowsWithIds(LPRowId idsOut[], const LPRowSetBase<R>& rows, bool scale = false);

  virtual void appendCol(const LPColRecord<R>& col, bool scale = false);
  virtual void appendColFromParts(const R& objective, const R& lower, const SVectorBase<R>& colVector, const R& upper,
                                  bool scale = false);
  virtual void appendCols(const LPColSetBase<R>& cols, bool scale = false);
  virtual void appendColWithId(LPColId& idOut, const LPColRecord<R>& col, bool scale = false);
  virtual void appendColsWithIds(LPColId idsOut[], const LPColSetBase<R>& cols, bool scale = false);

  /// From GMP's own rationals, never scaled. In the forms for many, vector k takes the lengths[k] entries that begin
  /// at starts[k], and all are empty when `valueCount` is not positive.
  void appendRowFromMpq(const mpq_t* lhs, const mpq_t* values, const int* indices, int count,
                        const mpq_t* rhs) requires isExact<R>;
  void appendRowsFromMpq(const mpq_t* lhss, const mpq_t* values, const int* indices, const int* starts,
                         const int* lengths, int count, int valueCount, const mpq_t* rhss) requires isExact<R>;
  void appendColFromMpq(const mpq_t* objective, const mpq_t* lower, const mpq_t* values, const int* indices, int count,
                        const mpq_t* upper) requires isExact<R>;
  void appendColsFromMpq(const mpq_t* objectives, const mpq_t* lowers, const mpq_t* values, const int* indices,
                         const int* starts, const int* lengths, int count, int valueCount,
                         const mpq_t* uppers) requires isExact<R>;

  // Removing. When one row goes, the last takes its index. When many go, the rest keep their order, and `perm` (one
  // entry per old row) receives each one's new index, or a negative number. Negative single indices and ids that
  // name nothing are ignored.

  virtual void eraseRow(int i);
  virtual void eraseRowById(LPRowId id) { eraseRow(indexOf(id)); }
  /// Removes the rows whose entry in `perm` is negative.
  virtual void eraseMarkedRows(int perm[]) { dropRows(perm); }
  virtual void eraseRowsByIndex(const int nums[], int n, int perm[] = nullptr);
  virtual void eraseRowsById(const LPRowId ids[], int n, int perm[] = nullptr);
  /// `end` is inclusive.
  virtual void eraseRowSpan(int start, int end, int perm[] = nullptr);

  virtual void eraseCol(int j);
  virtual void eraseColById(LPColId id) { eraseCol(indexOf(id)); }
  virtual void eraseMarkedCols(int perm[]) { dropCols(perm); }
  virtual void eraseColsByIndex(const int nums[], int n, int perm[] = nullptr);
  virtual void eraseColsById(const LPColId ids[], int n, int perm[] = nullptr);
  virtual void eraseColSpan(int start, int end, int perm[] = nullptr);

  // Changing values

  /// Keeps the objective in the user's sense, so the stored one is negated when the sense changes.
  virtual void setSense(ObjSense sense);
  virtual void setObjOffset(const R& offset) { objOffset_ = offset; }

  virtual void setObjective(const VectorBase<R>& objective, bool scale = false);
  virtual void setObjectiveAt(int j, const R& value, bool scale = false);
  virtual void setObjectiveById(LPColId id, const R& value, bool scale = false) {
    setObjectiveAt(indexOf(id), value, scale);
  }
  virtual void setMaxObjective(const VectorBase<R>& objective, bool scale = false);
  virtual void setMaxObjectiveAt(int j, const R& value, bool scale = false);
  virtual void setMaxObjectiveById(LPColId id, const R& value, bool scale = false) {
    setMaxObjectiveAt(indexOf(id), value, scale);
  }

  /// In the user's sense.
  virtual void setRowObjective(const VectorBase<R>& objective, bool scale = false);
  virtual void setRowObjectiveAt(int i, const R& value, bool scale = false);
  virtual void setRowObjectiveById(LPRowId id, const R& value, bool scale = false) {
    setRowObjectiveAt(indexOf(id), value, scale);
  }
  virtual void zeroRowObjectives();

  virtual void setLower(const VectorBase<R>& lower, bool scale = false);
  virtual void setLowerAt(int j, const R& lower, bool scale = false);
  virtual void setLowerById(LPColId id, const R& lower, bool scale = false) { setLowerAt(indexOf(id), lower, scale); }
  virtual void setUpper(const VectorBase<R>& upper, bool scale = false);
  virtual void setUpperAt(int j, const R& upper, bool scale = false);
  virtual void setUpperById(LPColId id, const R& upper, bool scale = false) { setUpperAt(indexOf(id), upper, scale); }
  virtual void setBounds(const VectorBase<R>& lower, const VectorBase<R>& upper, bool scale = false);
  virtual void setBoundsAt(int j, const R& lower, const R& upper, bool scale = false);
  virtual void setBoundsById(LPColId id, const R& lower, const R& upper, bool scale = false) {
    setBoundsAt(indexOf(id), lower, upper, scale);
  }

  virtual void setLhs(const VectorBase<R>& lhs, bool scale = false);
  virtual void setLhsAt(int i, const R& lhs, bool scale = false);
  virtual void setLhsById(LPRowId id, const R& lhs, bool scale = false) { setLhsAt(indexOf(id), lhs, scale); }
  virtual void setRhs(const VectorBase<R>& rhs, bool scale = false);
  virtual void setRhsAt(int i, const R& rhs, bool scale = false);
  virtual void setRhsById(LPRowId id, const R& rhs, bool scale = false) { setRhsAt(indexOf(id), rhs, scale); }
  virtual void setSides(const VectorBase<R>& lhs, const VectorBase<R>& rhs, bool scale = false);
  virtual void setSidesAt(int i, const R& lhs, const R& rhs, bool scale = false);
  virtual void setSidesById(LPRowId id, const R& lhs, const R& rhs, bool scale = false) {
    setSidesAt(indexOf(id), lhs, rhs, scale);
  }

  // Changing the matrix. A negative index is ignored; no row or column is created.

  /// Overwrites or inserts the entry; 0 removes it.
  virtual void setElementAt(int i, int j, const R& value, bool scale = false);
  virtual void setElementById(LPRowId row, LPColId col, const R& value, bool scale = false) {
    setElementAt(indexOf(row), indexOf(col), value, scale);
  }
  void setElementFromMpq(int i, int j, const mpq_t* value) requires isExact<R>;

  /// The row keeps its id and its exponent. The record's objective is in the user's sense.
  virtual void replaceRowAt(int i, const LPRowRecord<R>& row, bool scale = false);
  virtual void replaceRowById(LPRowId id, const LPRowRecord<R>& row, bool scale = false) {
    replaceRowAt(indexOf(id), row, scale);
  }
  virtual void replaceColAt(int j, const LPColRecord<R>& col, bool scale = false);
  virtual void replaceColById(LPColId id, const LPColRecord<R>& col, bool scale = false) {
    replaceColAt(indexOf(id), col, scale);
  }

  // The dual

  /// Builds the dual, without an offset, in the empty LP `dualLP`; only for R = double.
  ///
  /// Primal column k, primalColIds[k], gives dual row k, dualRowIds[k]. Each primal row gives one dual column, a
  /// ranged one two: the k-th of these is dualColIds[k] and stems from primalRowIds[k], so those two arrays need room
  /// for twice the rows. They follow the dual columns that carry the primal's nonzero bounds. The counts receive the
  /// lengths of their arrays. Unless all four arrays are given no ids are written, and only the counts of those given.
  virtual void buildDualProblem(DvnLPBase& dualLP, LPRowId primalRowIds[] = nullptr, LPColId primalColIds[] = nullptr,
                                LPRowId dualRowIds[] = nullptr, LPColId dualColIds[] = nullptr,
                                int* nPrimalRows = nullptr, int* nPrimalCols = nullptr, int* nDualRows = nullptr,
                                int* nDualCols = nullptr) const;

  // The matrix set aside. Reading a file lays out both copies of the matrix in a way that can be repeated from the
  // column entries alone, so an LP that is only kept meanwhile needs no more than those, packed: on a large problem a
  // third of what the two copies take.

  /// A copy that keeps its matrix set aside where restoreMatrix() will build it again as it is in this LP, with its
  /// ids, its layout and its entries, and a plain copy otherwise. An LP with its matrix set aside may only be copied,
  /// moved, emptied or destroyed until restoreMatrix().
  DvnLPBase copyWithMatrixAside() const;
  bool matrixSetAside() const { return matrixAside_.has_value(); }
  /// Builds the matrix set aside as reading made it, in the room of the two sets, whose members are dropped; does
  /// nothing when none is set aside.
  void restoreMatrix(LPRowSetBase<R> rowRoom = LPRowSetBase<R>(), LPColSetBase<R> colRoom = LPColSetBase<R>());

  // Files. A reader replaces the LP, fills the name tables in index order, lists the integer columns in `intVars`
  // and returns whether the input was sound. Each of the three may be null.

  /// Reads a plain or gzip-compressed file in either format.
  virtual bool readFromFile(const char* fileName, NameTable* rowNames = nullptr, NameTable* colNames = nullptr,
                            DIdxSet* intVars = nullptr);
  /// Reads MPS if the input starts with '*' or 'N', and the LP format otherwise.
  virtual bool readAnyFormat(std::istream& in, NameTable* rowNames = nullptr, NameTable* colNames = nullptr,
                             DIdxSet* intVars = nullptr);
  virtual bool readLPFormat(std::istream& in, NameTable* rowNames = nullptr, NameTable* colNames = nullptr,
                            DIdxSet* intVars = nullptr);
  virtual bool readMPSFormat(std::istream& in, NameTable* rowNames = nullptr, NameTable* colNames = nullptr,
                             DIdxSet* intVars = nullptr);

  /// Writes MPS if the name ends in ".mps", and the LP format otherwise. Returns whether the whole file was written.
  virtual bool writeToFile(const char* fileName, const NameTable* rowNames = nullptr,
                           const NameTable* colNames = nullptr, const DIdxSet* intVars = nullptr) const;
  virtual void writeLPFormat(std::ostream& out, const NameTable* rowNames = nullptr,
                             const NameTable* colNames = nullptr, const DIdxSet* intVars = nullptr) const;
  virtual void writeMPSFormat(std::ostream& out, const NameTable* rowNames = nullptr,
                              const NameTable* colNames = nullptr, const DIdxSet* intVars = nullptr) const;

protected:
  /// Every removal ends in one of these four.
  virtual void dropRow(int i);
  virtual void dropRows(int perm[]);
  virtual void dropCol(int j);
  virtual void dropCols(int perm[]);

  /// Both are called after every append, that of the appended kind first. The count may be 0.
  virtual void rowsAppended(int /*count*/) {}
  virtual void colsAppended(int /*count*/) {}

private:
  /// Converts between the user's sense and maximisation form, in either direction.
  R signedBySense(const R& value) const { return sense_ == SENSE_MIN ? R(-value) : value; }
  static void negate(VectorBase<R>& values) {
    for (R& value : values) value = -value;
  }

  /// The order in which a batch of new columns enters the rows. New rows always enter the columns last first.
  enum class Order { ASCENDING, DESCENDING };
  /// Completes an append: the rows (columns) from `first` on are in their own set and nowhere else yet.
  void insertRows(int first, bool scale);
  void insertCols(int first, bool scale, Order order = Order::ASCENDING);

  /// The values of the members of a row or column set, whose vectors are set aside.
  struct SetValues {
    DVectorBase<R> lower;
    DVectorBase<R> upper;
    DVectorBase<R> objectives;
    PodArray<int> exponents;
  };
  /// The matrix set aside: the entries of column j are entries[starts[j]] up to entries[starts[j + 1]].
  struct MatrixAside {
    SetValues rows;
    SetValues cols;
    PodArray<int> starts;
    Array<Nonzero<R>> entries;
  };
  /// Makes `cols` the columns set aside, appended one by one, as the file readers append them.
  static void buildColumns(const MatrixAside& aside, LPColSetBase<R>& cols);
  /// Makes `rows` the rows set aside, into which the columns `cols` enter their entries in ascending order, as reading
  /// does.
  static void buildRows(const MatrixAside& aside, const LPColSetBase<R>& cols, LPRowSetBase<R>& rows);

  LPRowSetBase<R> rows_;
  LPColSetBase<R> cols_;
  std::optional<MatrixAside> matrixAside_;
  ObjSense sense_ = SENSE_MAX;
  R objOffset_ = R(0);
};

// Each file of the LP instantiates, for both number types, the members that it defines and no others. Were it to
// instantiate the whole class, its references to members of other files would be weak, and a program linked with the
// static library would not fetch those files from it.

}  // namespace dorvan
