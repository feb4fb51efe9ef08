// Reading a floating-point LP as the user gave it: through its scaler while it is scaled.

#include "dorvan/lp/lp.h"
#include "dorvan/lp/scaler.h"
#include "dorvan/support/messages.h"

namespace dorvan {

// While scaledFlag is set the stored row holds scaled numbers, so the scaler works out the
// original ones into out; otherwise a copy will do. The flag alone picks the path and scaler is
// dereferenced without a test, so the flag may be set only while there is a scaler. The other
// readers here rest on the same rule.
template <class R>
void DvnLPBase<R>::unscaledRowVector(int i, DSVectorBase<R>& out) const requires(!isExact<R>) {
  if (scaledFlag) return scaler->originalRow(*this, i, out);
  out = rowVector(i);
}

template <class R>
void DvnLPBase<R>::unscaledColVector(int j, DSVectorBase<R>& out) const requires(!isExact<R>) {
  if (scaledFlag) return scaler->originalColumn(*this, j, out);
  out = colVector(j);
}

// Resolves the id to the column's present index and reads by that, so the choice between scaled
// and unscaled is made in one place. The other ById readers work in the same way.
template <class R>
void DvnLPBase<R>::unscaledColVectorById(const LPColId& id, DSVectorBase<R>& out) const requires(!isExact<R>) {
  unscaledColVector(indexOf(id), out);
}

// The scaler gets the whole LP and the index rather than the stored side, so lhsAt is not called
// here on the scaled path.
template <class R>
R DvnLPBase<R>::unscaledLhsAt(int i) const requires(!isExact<R>) {
  return scaledFlag ? scaler->originalLhs(*this, i) : lhsAt(i);
}

template <class R>
R DvnLPBase<R>::unscaledRhsAt(int i) const requires(!isExact<R>) {
  return scaledFlag ? scaler->originalRhs(*this, i) : rhsAt(i);
}

template <class R>
R DvnLPBase<R>::unscaledLowerAt(int j) const requires(!isExact<R>) {
  return scaledFlag ? scaler->originalLower(*this, j) : lowerAt(j);
}

template <class R>
R DvnLPBase<R>::unscaledUpperAt(int j) const requires(!isExact<R>) {
  return scaledFlag ? scaler->originalUpper(*this, j) : upperAt(j);
}

// Only the scaling is undone: the coefficient stays in the maximization form, whatever the sense
// of the LP.
template <class R>
R DvnLPBase<R>::unscaledMaxObjectiveAt(int j) const requires(!isExact<R>) {
  return scaledFlag ? scaler->originalMaxObj(*this, j) : maxObjectiveAt(j);
}

// The scaling is undone first and the sign is settled afterwards, so the scaler deals with the
// maximization form alone.
template <class R>
R DvnLPBase<R>::unscaledObjectiveAt(int j) const requires(!isExact<R>) {
  return signedBySense(unscaledMaxObjectiveAt(j));
}

template <class R>
R DvnLPBase<R>::unscaledLhsById(const LPRowId& id) const requires(!isExact<R>) {
  return unscaledLhsAt(indexOf(id));
}

template <class R>
R DvnLPBase<R>::unscaledRhsById(const LPRowId& id) const requires(!isExact<R>) {
  return unscaledRhsAt(indexOf(id));
}

template <class R>
R DvnLPBase<R>::unscaledLowerById(const LPColId& id) const requires(!isExact<R>) {
  return unscaledLowerAt(indexOf(id));
}

template <class R>
R DvnLPBase<R>::unscaledUpperById(const LPColId& id) const requires(!isExact<R>) {
  return unscaledUpperAt(indexOf(id));
}

template <class R>
R DvnLPBase<R>::unscaledObjectiveById(const LPColId& id) const requires(!isExact<R>) {
  return unscaledObjectiveAt(indexOf(id));
}

template <class R>
R DvnLPBase<R>::unscaledMaxObjectiveById(const LPColId& id) const requires(!isExact<R>) {
  return unscaledMaxObjectiveAt(indexOf(id));
}

// On the scaled path out reaches the scaler just as the caller passed it, with no copy of the
// stored sides made first.
template <class R>
void DvnLPBase<R>::unscaledLhsVector(VectorBase<R>& out) const requires(!isExact<R>) {
  if (scaledFlag) return scaler->originalLhsAll(*this, out);
  out = lhsVector();
}

template <class R>
void DvnLPBase<R>::unscaledRhsVector(VectorBase<R>& out) const requires(!isExact<R>) {
  if (scaledFlag) return scaler->originalRhsAll(*this, out);
  out = rhsVector();
}

// Unlike the sides, the bounds are copied in both cases, so the scaler receives an out that
// already holds the stored vector. The copy has to come first: after the scaler it would overwrite
// the original bounds with the scaled ones.
template <class R>
void DvnLPBase<R>::unscaledLowerVector(DVectorBase<R>& out) const requires(!isExact<R>) {
  out = lowerVector();
  if (scaledFlag) scaler->originalLowerAll(*this, out);
}

template <class R>
void DvnLPBase<R>::unscaledUpperVector(DVectorBase<R>& out) const requires(!isExact<R>) {
  out = upperVector();
  if (scaledFlag) scaler->originalUpperAll(*this, out);
}

template <class R>
void DvnLPBase<R>::unscaledMaxObjectiveVector(VectorBase<R>& out) const requires(!isExact<R>) {
  if (scaledFlag) return scaler->originalMaxObjAll(*this, out);
  out = maxObjectiveVector();
}

// Takes the maximization form, unscaled if need be, and flips it in place for a minimization: (-3,
// 2) comes out as (3, -2) under SENSE_MIN and unchanged otherwise.
template <class R>
void DvnLPBase<R>::unscaledObjectiveVector(VectorBase<R>& out) const requires(!isExact<R>) {
  unscaledMaxObjectiveVector(out);
  if (sense_ == SENSE_MIN) negate(out);
}

// Hands the LP itself to the scaler to be changed, where the readers above leave it as it is. The
// presence of a scaler decides, not scaledFlag; without one the LP stays untouched and only the
// log tells.
template <class R>
void DvnLPBase<R>::removePersistentScaling() requires(!isExact<R>) {
  log(messageOut, DvnOut::FULL, "remove persistent scaling of LP\n");
  if (scaler != nullptr)
    scaler->unscaleProblem(*this);
  else
    log(messageOut, DvnOut::FULL, "no LP scaler available\n");
}

// The definitions are in this source file, so other files can link only to what is instantiated
// here, and a new reader needs its own line. An exact type cannot be added, since it fails the
// requires clause.
template void DvnLPBase<double>::unscaledRowVector(int, DSVectorBase<double>&) const;
template void DvnLPBase<double>::unscaledColVector(int, DSVectorBase<double>&) const;
template void DvnLPBase<double>::unscaledColVectorById(const LPColId&, DSVectorBase<double>&) const;
template double DvnLPBase<double>::unscaledLhsAt(int) const;
template double DvnLPBase<double>::unscaledRhsAt(int) const;
template double DvnLPBase<double>::unscaledLowerAt(int) const;
template double DvnLPBase<double>::unscaledUpperAt(int) const;
template double DvnLPBase<double>::unscaledMaxObjectiveAt(int) const;
template double DvnLPBase<double>::unscaledObjectiveAt(int) const;
template double DvnLPBase<double>::unscaledLhsById(const LPRowId&) const;
template double DvnLPBase<double>::unscaledRhsById(const LPRowId&) const;
template double DvnLPBase<double>::unscaledLowerById(const LPColId&) const;
template double DvnLPBase<double>::unscaledUpperById(const LPColId&) const;
template double DvnLPBase<double>::unscaledObjectiveById(const LPColId&) const;
template double DvnLPBase<double>::unscaledMaxObjectiveById(const LPColId&) const;
template void DvnLPBase<double>::unscaledLhsVector(VectorBase<double>&) const;
template void DvnLPBase<double>::unscaledRhsVector(VectorBase<double>&) const;
template void DvnLPBase<double>::unscaledLowerVector(DVectorBase<double>&) const;
template void DvnLPBase<double>::unscaledUpperVector(DVectorBase<double>&) const;
template void DvnLPBase<double>::unscaledMaxObjectiveVector(VectorBase<double>&) const;
template void DvnLPBase<double>::unscaledObjectiveVector(VectorBase<double>&) const;
template void DvnLPBase<double>::removePersistentScaling();

}  // namespace dorvan
