// The operations of a rational LP that take GMP's own rationals.

#include "dorvan/lp/lp.h"

namespace dorvan {

// Adds the entries as a new member first, then fills in that member's sides and objective. Both
// sides are dereferenced without a test, so they must not be null; a null `objective` alone is
// accepted and stands for 0.
template <class R>
void LPRowSetBase<R>::appendRowFromArrays(SlotKey& keyOut, const mpq_t* lhs, const mpq_t* values, const int* indices,
                                          int count, const mpq_t* rhs, const mpq_t* objective) requires isExact<R> {
  this->addVectorFromArrays(keyOut, values, indices, count);
  // Works on whichever member is last, so nothing may be added between the line above and this
  // one.
  this->completeLastMember(*lhs, *rhs, objective != nullptr ? R(*objective) : R(0), 0);
}

// The column counterpart, with the same two steps in the same order. Here the objective is
// dereferenced like the bounds, so none of the three pointers may be null.
template <class R>
void LPColSetBase<R>::appendColumnFromArrays(SlotKey& keyOut, const mpq_t* objective, const mpq_t* lower,
                                             const mpq_t* values, const int* indices, int count,
                                             const mpq_t* upper) requires isExact<R> {
  this->addVectorFromArrays(keyOut, values, indices, count);
  this->completeLastMember(*lower, *upper, *objective, 0);
}

// Passes the row on as a batch of one: it starts at 0, and its `count` serves both as its length
// and as the number of values in the batch.
template <class R>
void DvnLPBase<R>::appendRowFromMpq(const mpq_t* lhs, const mpq_t* values, const int* indices, int count,
                                    const mpq_t* rhs) requires isExact<R> {
  const int start = 0;
  appendRowsFromMpq(lhs, values, indices, &start, &count, 1, count, rhs);
}

// Row k takes `lengths[k]` entries from position `starts[k]` of the shared arrays. With starts {0,
// 2} and lengths {2, 3}, row 1 reads positions 2 to 4.
template <class R>
void DvnLPBase<R>::appendRowsFromMpq(const mpq_t* lhss, const mpq_t* values, const int* indices, const int* starts,
                                     const int* lengths, int count, int valueCount,
                                     const mpq_t* rhss) requires isExact<R> {
  // Must be read before the loop, which makes the row set grow. With 5 rows present and 2 to add,
  // it is 5, and the new rows get indices 5 and 6.
  const int first = rowCount();
  SlotKey key;
  for (int k = 0; k < count; ++k) {
    // Without values neither `starts` nor `lengths` is read, so both may then be null, and the
    // rows come out empty.
    const int start = valueCount > 0 ? starts[k] : 0;
    const int length = valueCount > 0 ? lengths[k] : 0;
    rows_.appendRowFromArrays(key, lhss + k, values + start, indices + start, length, rhss + k);
  }
  // The rows are already in `rows_` by now, so this call gets only the index of the first new one.
  insertRows(first, false);
}

template <class R>
void DvnLPBase<R>::appendColFromMpq(const mpq_t* objective, const mpq_t* lower, const mpq_t* values, const int* indices,
                                    int count, const mpq_t* upper) requires isExact<R> {
  const int start = 0;
  appendColsFromMpq(objective, lower, values, indices, &start, &count, 1, count, upper);
}

template <class R>
void DvnLPBase<R>::appendColsFromMpq(const mpq_t* objectives, const mpq_t* lowers, const mpq_t* values,
                                     const int* indices, const int* starts, const int* lengths, int count,
                                     int valueCount, const mpq_t* uppers) requires isExact<R> {
  // As with rows, the old count is the index of the first new column and has to be taken before
  // columns are added.
  const int first = colCount();
  SlotKey key;
  for (int k = 0; k < count; ++k) {
    const int start = valueCount > 0 ? starts[k] : 0;
    const int length = valueCount > 0 ? lengths[k] : 0;
    cols_.appendColumnFromArrays(key, objectives + k, lowers + k, values + start, indices + start, length, uppers + k);
  }
  insertCols(first, false, Order::DESCENDING);
}

// Converts the value to the LP's own number type and leaves the change itself to setElementAt.
template <class R>
void DvnLPBase<R>::setElementFromMpq(int i, int j, const mpq_t* value) requires isExact<R> {
  setElementAt(i, j, R(*value));
}

// The template bodies are in a source file, so other sources can link only to what is instantiated
// here. A method added above needs its own line below.
template void LPRowSetBase<Rational>::appendRowFromArrays(SlotKey&, const mpq_t*, const mpq_t*, const int*, int,
                                                          const mpq_t*, const mpq_t*);
template void LPColSetBase<Rational>::appendColumnFromArrays(SlotKey&, const mpq_t*, const mpq_t*, const mpq_t*,
                                                             const int*, int, const mpq_t*);
template void DvnLPBase<Rational>::appendRowFromMpq(const mpq_t*, const mpq_t*, const int*, int, const mpq_t*);
template void DvnLPBase<Rational>::appendRowsFromMpq(const mpq_t*, const mpq_t*, const int*, const int*, const int*,
                                                     int, int, const mpq_t*);
template void DvnLPBase<Rational>::appendColFromMpq(const mpq_t*, const mpq_t*, const mpq_t*, const int*, int,
                                                    const mpq_t*);
template void DvnLPBase<Rational>::appendColsFromMpq(const mpq_t*, const mpq_t*, const mpq_t*, const int*, const int*,
                                                     const int*, int, int, const mpq_t*);
template void DvnLPBase<Rational>::setElementFromMpq(int, int, const mpq_t*);

}  // namespace dorvan
