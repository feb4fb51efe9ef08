// The postsolve driver.

#include <algorithm>
#include <utility>

#include "dorvan/presolve/mainsm.h"
#include "dorvan/support/exceptions.h"
#include "dorvan/support/messages.h"

namespace dorvan {
namespace {

void negate(VectorBase<double>& values) {
  // Subtracting from 0 produces no negative zeros.
  for (int k = 0; k < values.dimension(); ++k) values[k] = 0.0 - values[k];
}

/// Converts between the duals of a maximization problem and the minimization form that the steps work in.
void negateDuals(PostsolveSolution& solution) {
  negate(solution.y);
  negate(solution.r);
}

void undoAll(PostsolveHistory& history, PostsolveSolution& solution, const DvnOut* out) {
  for (; history.size() > 0; history.dropLast()) {
    const PostsolveStep& step = history[history.size() - 1];
    try {
      step.undo(solution);
    } catch (const DvnException& failure) {
      log(out, DvnOut::NORMAL, "Exception thrown while unsimplifying ", step.name(), ":\n", failure.message(), '\n');
      throw DvnInternalCodeException("XMAISM00 Exception thrown during unsimply().");
    }
  }
}

}  // namespace

void DvnMainSM::unsimply(const VectorBase<double>& x, const VectorBase<double>& y, const VectorBase<double>& s,
                         const VectorBase<double>& r, const VarStatus rowStatus[], const VarStatus colStatus[],
                         bool isOptimal) {
  // The steps are used up, so a second call could only return the reduced solution as if it were the original one.
  if (postsolveDone) throw DvnStatusException("XMAISM33 Cannot call unsimply() twice after one simplify().");
  // Longer vectors than the original LP's would be copied past the ends of the arrays.
  if (x.dimension() > originalColCount || y.dimension() > originalRowCount || r.dimension() != x.dimension() ||
      s.dimension() != y.dimension())
    throw DvnInterfaceException("XMAISM34 The vectors given to unsimply() do not fit the presolved LP.");
  log(messageOut, DvnOut::NORMAL, " --- unsimplifying solution and basis\n");

  solution.resize(originalRowCount, originalColCount);
  for (int j = 0; j < x.dimension(); ++j) {
    solution.x[j] = zeroIfTiny(x[j]);
    solution.r[j] = zeroIfTiny(r[j]);
    solution.colStatus[j] = colStatus[j];
  }
  for (int i = 0; i < y.dimension(); ++i) {
    solution.s[i] = zeroIfTiny(s[i]);
    solution.y[i] = zeroIfTiny(y[i]);
    solution.rowStatus[i] = rowStatus[i];
  }
  solution.isOptimal = isOptimal;

  const bool maximizes = objSense > 0;
  if (maximizes) negateDuals(solution);
  undoAll(history, solution, messageOut);
  if (maximizes) negateDuals(solution);

  solution.resize(solution.y.dimension(), solution.x.dimension() - addedColumnCount);
  colIndexMap.resize(solution.x.dimension());
  postsolveDone = true;
}

void DvnMainSM::takePostsolvedValues(DVectorBase<double>& x, DVectorBase<double>& y, DVectorBase<double>& s,
                                     DVectorBase<double>& r) {
  x = std::exchange(solution.x, {});
  y = std::exchange(solution.y, {});
  s = std::exchange(solution.s, {});
  r = std::exchange(solution.r, {});
}

void DvnMainSM::postsolvedBasis(VarStatus rows[], VarStatus cols[]) const {
  std::copy(solution.rowStatus.begin(), solution.rowStatus.end(), rows);
  std::copy(solution.colStatus.begin(), solution.colStatus.end(), cols);
}

}  // namespace dorvan
