#pragma once

#include <gmp.h>

#include "dorvan/lp/id.h"
#include "dorvan/support/podarray.h"
#include "dorvan/support/rational.h"
#include "dorvan/support/svector.h"
#include "dorvan/support/svset.h"
#include "dorvan/support/tolerances.h"
#include "dorvan/support/vector.h"

namespace dorvan {

/// One row outside an LP: lhs <= rowVector * x <= rhs.
template <class R>
struct LPRowRecord {
  R lhs = R(0);
  R rhs = R(infinity);
  R objective = R(0);
  DSVectorBase<R> rowVector{};

  R lhsValue() const { return lhs; }
  R rhsValue() const { return rhs; }
  R objectiveValue() const { return objective; }
  const SVectorBase<R>& vectorRef() const { return rowVector; }
};

/// One column outside an LP. The objective is in the user's sense.
template <class R>
struct LPColRecord {
  R upper = R(infinity);
  R lower = R(0);
  R objective = R(0);
  DSVectorBase<R> colVector{};

  R upperValue() const { return upper; }
  R lowerValue() const { return lower; }
  R objectiveValue() const { return objective; }
  const SVectorBase<R>& vectorRef() const { return colVector; }
};

/// What rows and columns have in common. Each member is a sparse vector with a lower and an upper limit (the sides
/// of a row, the bounds of a column), an objective coefficient and a binary scale exponent. The four arrays below
/// hold one entry per member, in index order, and follow every append and removal.
template <class R>
class LPVectorSet : public SVSetBase<R> {
public:
  DVectorBase<R> lowerLimits;
  DVectorBase<R> upperLimits;
  DVectorBase<R> objectives;
  PodArray<int> scaleExponents;

  /// The power of two by which scaling multiplies the limits of member k: its exponent for a row, and the opposite
  /// for a column. The objective takes the inverse factor, so that its product with a limit stays the same.
  int limitExponent(int k) const { return kind == DvnId::ROW ? scaleExponents[k] : -scaleExponents[k]; }

  /// Appends a member and returns its key. The limits and the objective may be those of another member.
  SlotKey append(R lower, const SVectorBase<R>& vector, R upper, R objective, int exponent = 0);
  /// Appends every member of `other` with its values and its exponent.
  void appendAll(const LPVectorSet& other);
  /// Appends empty members with limits [0, infinity) and objective 0 until there are `count`.
  void extendTo(int count);
  /// Makes room for `count` members in all, with their values.
  void reserve(int count);

  /// Removes member k; the last member takes its index.
  void removeAt(int k);
  /// Removes the members with a negative entry in `perm`. The others keep their order and get their new index there.
  void removeMarked(int perm[]);
  /// Keeps the pool if it is not far larger than the `minNewSize` nonzeros expected next.
  void makeEmpty(int minNewSize = 0);

  /// The capacity with which member k can take `count` more entries: its own if that is enough.
  int capacityToAdd(int k, int count) const {
    const SVectorBase<R>& vector = this->memberAt(k);
    const int needed = vector.size() + count;
    return needed <= vector.capacity() ? vector.capacity() : needed + this->headroom(vector.size());
  }
  /// Adds an entry at the end of member k, in amortised constant time. All entries may move, so `value` is not one of
  /// them.
  void appendEntry(int k, int index, const R& value) {
    SVectorBase<R>& vector = this->memberAt(k);
    this->growVector(vector, capacityToAdd(k, 1));
    vector.appendEntry(index, value);
  }
  /// The entry of member k that has the given index, which must exist.
  Nonzero<R>& entryOf(int k, int index);
  /// Removes that entry; the member's last one takes its place.
  void removeEntry(int k, int index);

  /// Scales (direction 1) or unscales (direction -1) all values of member k, by its own exponent and by those of the
  /// set that its entries refer to.
  void applyScaling(int k, const PodArray<int>& otherExponents, int direction);

protected:
  LPVectorSet(DvnId::Kind kind, int maxMembers, int maxNonzeros);
  LPVectorSet(const LPVectorSet&) = default;
  LPVectorSet& operator=(const LPVectorSet&) = default;
  LPVectorSet(LPVectorSet&&) = default;
  LPVectorSet& operator=(LPVectorSet&&) = default;

  /// Converts every value. The members keep their indices but get new slots, so ids do not carry over.
  template <class S>
  void convertFrom(const LPVectorSet<S>& other) {
    SVSetBase<R>::operator=(other);
    lowerLimits = other.lowerLimits;
    upperLimits = other.upperLimits;
    objectives = other.objectives;
    scaleExponents = other.scaleExponents;
  }

  /// Gives the member that was just added to the vector set its values, and returns its key.
  SlotKey completeLastMember(R lower, R upper, R objective, int exponent);

private:
  void fitValuesToMembers();
  void moveValues(int from, int to);

  DvnId::Kind kind;
};

/// The rows of an LP, or rows collected to be appended to one in a single step.
template <class R>
class LPRowSetBase : public LPVectorSet<R> {
public:
  /// The sizes only reserve room; non-positive ones take small defaults.
  explicit LPRowSetBase(int maxMembers = -1, int maxNonzeros = -1)
      : LPVectorSet<R>(DvnId::ROW, maxMembers, maxNonzeros) {}

  template <class S>
  explicit LPRowSetBase(const LPRowSetBase<S>& other) : LPRowSetBase() {
    *this = other;
  }

  template <class S>
  LPRowSetBase& operator=(const LPRowSetBase<S>& other) {
    this->convertFrom(other);
    return *this;
  }

  const VectorBase<R>& lhsValues() const { return this->lowerLimits; }
  const VectorBase<R>& rhsValues() const { return this->upperLimits; }
  const VectorBase<R>& rowObjValues() const { return this->objectives; }
  VectorBase<R>& lhsValues() { return this->lowerLimits; }
  VectorBase<R>& rhsValues() { return this->upperLimits; }
  VectorBase<R>& rowObjValues() { return this->objectives; }

  void appendRow(SlotKey& keyOut, const R& lhs, const SVectorBase<R>& rowVector, const R& rhs,
                 const R& objective = R(0), int exponent = 0) {
    keyOut = this->append(lhs, rowVector, rhs, objective, exponent);
  }
  void appendRowRecord(SlotKey& keyOut, const LPRowRecord<R>& row) {
    appendRow(keyOut, row.lhs, row.rowVector, row.rhs, row.objective);
  }
  /// Appends a row without entries but with room for `capacity`.
  void appendEmptyRow(SlotKey& keyOut, int capacity, const R& lhs, const R& rhs, const R& objective = R(0),
                      int exponent = 0) {
    this->newVector(capacity);
    keyOut = this->completeLastMember(lhs, rhs, objective, exponent);
  }
  /// A null objective stands for 0.
  void appendRowFromArrays(SlotKey& keyOut, const mpq_t* lhs, const mpq_t* values, const int* indices, int count,
                           const mpq_t* rhs, const mpq_t* objective = nullptr) requires isExact<R>;
};

/// The columns of an LP, or columns collected to be appended to one in a single step. Inside an LP the objective is
/// in maximisation form; a free-standing set holds it in the user's sense.
template <class R>
class LPColSetBase : public LPVectorSet<R> {
public:
  /// The sizes only reserve room; non-positive ones take small defaults.
  explicit LPColSetBase(int maxMembers = -1, int maxNonzeros = -1)
      : LPVectorSet<R>(DvnId::COLUMN, maxMembers, maxNonzeros) {}

  template <class S>
  explicit LPColSetBase(const LPColSetBase<S>& other) : LPColSetBase() {
    *this = other;
  }

  template <class S>
  LPColSetBase& operator=(const LPColSetBase<S>& other) {
    this->convertFrom(other);
    return *this;
  }

  const VectorBase<R>& lowerValues() const { return this->lowerLimits; }
  const VectorBase<R>& upperValues() const { return this->upperLimits; }
  const VectorBase<R>& maxObjValues() const { return this->objectives; }
  VectorBase<R>& lowerValues() { return this->lowerLimits; }
  VectorBase<R>& upperValues() { return this->upperLimits; }
  VectorBase<R>& maxObjValues() { return this->objectives; }

  void reserveColumns(int count) { this->reserve(count); }

  void appendColumn(SlotKey& keyOut, const R& objective, const R& lower, const SVectorBase<R>& colVector,
                    const R& upper, int exponent = 0) {
    keyOut = this->append(lower, colVector, upper, objective, exponent);
  }
  void appendColumnRecord(SlotKey& keyOut, const LPColRecord<R>& col) {
    appendColumn(keyOut, col.objective, col.lower, col.colVector, col.upper);
  }
  void appendColumnFromArrays(SlotKey& keyOut, const mpq_t* objective, const mpq_t* lower, const mpq_t* values,
                              const int* indices, int count, const mpq_t* upper) requires isExact<R>;
};

}  // namespace dorvan
