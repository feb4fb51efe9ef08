// Guessing the exact solution from a close one.

#include "dorvan/support/reconstruction.h"

#include "dorvan/facade/exact/shortcuts.h"

namespace dorvan {
namespace {

/// A guess and its examination. The number in a message tells which check failed: the lower limits of the first kind
/// of variable examined are 1 and the upper ones 2; those of the second kind are 3 and 4.
class Guess {
public:
  Guess(ExactWorkspace& work, const Rational& boundSquared) : work(work), boundSquared(boundSquared) {}

  ExactSolution candidate;
  // Cleared when a value or multiplier does not fit the statuses. The guess may still be optimal,
  // so this alone fails nothing.
  bool isBasic = true;

  bool guessPrimal(const VectorBase<Rational>& approximation) {
    DIdxSet basicColumns(work.cols.count());
    for (int j = 0; j < work.cols.count(); ++j)
      if (work.cols.status[j] == VarStatus::BASIC) basicColumns.appendIndex(j);
    candidate.primalValues = approximation;
    if (!reconstructFractions(candidate.primalValues, boundSquared, &basicColumns))
      return fail("Rational reconstruction of primal solution failed.\n");

    if (!checkValues(work.cols, 1)) return false;
    // Row activities are computed from the guessed columns instead of being guessed themselves, so
    // the two agree.
    work.computeSlacks(candidate);
    return checkValues(work.rows, 3);
  }

  // Needs a successful guessPrimal first, because the multipliers are checked against the primal
  // values of the candidate.
  bool guessDual(const VectorBase<Rational>& approximation) {
    candidate.dualValues = approximation;
    if (!reconstructFractions(candidate.dualValues, boundSquared))
      return fail("Rational reconstruction of dual solution failed.\n");

    if (!checkMultipliers(work.rows, 1)) return false;
    work.computeReducedCosts(candidate);
    return checkMultipliers(work.cols, 3);
  }

private:
  bool checkValues(const Variables& variables, int firstCheck) {
    const VectorBase<Rational>& values = variables.values(candidate);
    for (int k = variables.count() - 1; k >= 0; --k) {
      const Rational* held = variables.heldValue(k);
      if (held != nullptr ? values[k] != *held : variables.status[k] != VarStatus::BASIC) isBasic = false;
      const bool below = variables.isBelowLower(k, values[k]);
      if (below || variables.isAboveUpper(k, values[k]))
        return fail("Reconstructed solution primal infeasible (", below ? firstCheck : firstCheck + 1, ").\n");
    }
    return true;
  }

  bool checkMultipliers(Variables& variables, int firstCheck) {
    const VectorBase<Rational>& values = variables.values(candidate);
    const VectorBase<Rational>& multipliers = variables.multipliers(candidate);
    for (int k = variables.count() - 1; k >= 0; --k) {
      // A multiplier that names a side is accepted only if the value rests on that limit. Together
      // with primal feasibility, this makes the candidate optimal.
      const int side = work.restingSide(multipliers[k]);
      if (side == 0) continue;
      if (!variables.restsOn(k, side, values[k]))
        return fail("Reconstructed solution dual infeasible (", side > 0 ? firstCheck : firstCheck + 1, ").\n");

      // A multiplier on a variable that no limit holds does not fit a basic solution. Otherwise
      // the status follows the multiplier: a variable with two equal limits, held as ON_UPPER,
      // becomes ON_LOWER when the side is positive.
      if (variables.heldValue(k) == nullptr)
        isBasic = false;
      else if (variables.status[k] != VarStatus::FIXED)
        variables.status[k] = side > 0 ? VarStatus::ON_LOWER : VarStatus::ON_UPPER;
    }
    return true;
  }

  template <class... Pieces>
  bool fail(const Pieces&... pieces) const {
    work.report(pieces...);
    return false;
  }

  ExactWorkspace& work;
  const Rational& boundSquared;
};

}  // namespace

// Replaces `sol` only after both guesses pass. For example, a violation of 1e-10 and an error
// correction of 2.2 give a bound of about 4.5e9, which suits denominators up to about 67000.
bool reconstructRationalSolution(ExactWorkspace& work, ExactSolution& sol, const Rational& boundSquared) {
  if (!sol.primalValid || !sol.dualValid) return false;
  const ScopedTimer timing(*work.stats.reconstructTimer);
  ++work.stats.reconstructionCount;

  Guess guess(work, boundSquared);
  if (!guess.guessPrimal(sol.primalValues) || !guess.guessDual(sol.dualValues)) return false;
  adoptSolution(sol, std::move(guess.candidate));
  // The solution stands, but the statuses do not describe it as a basic one, so the basis no
  // longer counts as stored.
  if (!guess.isBasic) {
    work.report(DvnOut::WARNING, "Warning: Reconstructed solution not basic.\n");
    work.basisStored = false;
  }
  return true;
}

}  // namespace dorvan
