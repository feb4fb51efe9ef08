#pragma once

// The arguments of a change, in either number type, as the real LP (`toReal`) and the rational LP (`toExact`) take
// them. Neither LP can hold an IEEE infinity, which is how many callers say "no bound", so it becomes our own
// `infinity`.

#include <cmath>

#include "dorvan/lp/lpsets.h"

namespace dorvan {

inline double toReal(double value) { return std::isinf(value) ? std::copysign(infinity, value) : value; }
inline double toReal(const Rational& value) { return toReal(value.toDouble()); }

template <class R>
DVectorBase<double> toReal(const VectorBase<R>& values) {
  DVectorBase<double> result(values.dimension());
  for (int k = 0; k < values.dimension(); ++k) result[k] = toReal(values[k]);
  return result;
}

template <class R>
LPRowRecord<double> toReal(const LPRowRecord<R>& row) {
  return {toReal(row.lhs), toReal(row.rhs), toReal(row.objective), DSVectorBase<double>(row.rowVector)};
}

template <class R>
LPColRecord<double> toReal(const LPColRecord<R>& col) {
  return {toReal(col.upper), toReal(col.lower), toReal(col.objective), DSVectorBase<double>(col.colVector)};
}

template <template <class> class Set, class R>
requires std::derived_from<Set<R>, LPVectorSet<R>> Set<double> toReal(const Set<R>& members) {
  Set<double> result(members);
  for (double& limit : result.lowerLimits) limit = toReal(limit);
  for (double& limit : result.upperLimits) limit = toReal(limit);
  return result;
}

inline const Rational& toExact(const Rational& value) { return value; }

template <template <class> class Container>
const Container<Rational>& toExact(const Container<Rational>& values) {
  return values;
}

inline Rational toExact(double value) { return toReal(value); }
inline DVectorBase<Rational> toExact(const VectorBase<double>& values) { return DVectorBase<Rational>(toReal(values)); }
inline LPRowSetBase<Rational> toExact(const LPRowSetBase<double>& rows) { return LPRowSetBase<Rational>(toReal(rows)); }
inline LPColSetBase<Rational> toExact(const LPColSetBase<double>& cols) { return LPColSetBase<Rational>(toReal(cols)); }

inline LPRowRecord<Rational> toExact(const LPRowRecord<double>& row) {
  return {toExact(row.lhs), toExact(row.rhs), toExact(row.objective), DSVectorBase<Rational>(row.rowVector)};
}

inline LPColRecord<Rational> toExact(const LPColRecord<double>& col) {
  return {toExact(col.upper), toExact(col.lower), toExact(col.objective), DSVectorBase<Rational>(col.colVector)};
}

}  // namespace dorvan
