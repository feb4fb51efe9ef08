/*
 * Gives tests a facade whose messages land in a string, and compares what it reports with a
 * reference LP. The constructor redirects the message levels before it applies settings, so output
 * from the settings is caught too. holdsProblem compares the queries for single values and then
 * hands over to copiesProblem for whole vectors. provesItsAnswer picks the certificate that fits
 * the reported status.
 */
#include "tests/support/testfacade.h"

#include <algorithm>
#include <cmath>

#include "tests/support/certificates.h"

namespace dorvan::test {
namespace {

// A type of its own, so that EXPECT_THROW in interruptSolve cannot be satisfied by some other
// exception.
struct Interruption {};

// No put area is ever set, so the first character written goes to overflow and throws.
struct InterruptingBuffer : std::streambuf {
  int_type overflow(int_type) override { throw Interruption(); }
};

}  // namespace

TestFacade::TestFacade(std::string_view settings) {
  for (int level = DvnOut::ERROR; level <= DvnOut::FULL; ++level)
    messages.setLevelStream(static_cast<DvnOut::Level>(level), output);
  configure(settings);
}

void TestFacade::configure(std::string_view settings) {
  std::istringstream texts{std::string(settings)};
  // Texts are split at white space, so a setting cannot contain a blank. One that fails is
  // reported by its text, and the rest are still applied.
  for (std::string text; texts >> text;) EXPECT_TRUE(parseSettingAssignment(text.c_str())) << text;
}

void TestFacade::load(const DvnLPBase<double>& lp) {
  setIntSetting(IntSetting::OBJSENSE, lp.sense());
  setRealSetting(RealSetting::OBJ_OFFSET, lp.objOffset());
  emptyRealProblem();
  LPColSetBase<double> cols;
  // The columns go in without coefficients, only with bounds and objective. The rows appended
  // afterwards bring each coefficient once.
  for (int j = 0; j < lp.colCount(); ++j)
    cols.append(lp.lowerAt(j), SVectorBase<double>(), lp.upperAt(j), lp.objectiveAt(j));
  appendRealCols(cols);
  appendRealRows(lp.rowSet());
  dropBasis();
}

std::string TestFacade::takeOutput() {
  const std::string text = output.str();
  output.str("");
  return text;
}

void TestFacade::interruptSolve() {
  // Copied before any change, because three of the settings are put back at the end. The solve
  // mode and the decomposition setting keep their new values.
  const SettingValues before = currentSettings();
  configure("int:solvemode=0 bool:decompositiondualsimplex=false");
  configure("int:simplifier=1 bool:persistentscaling=false int:verbosity=3");
  dropBasis();

  InterruptingBuffer buffer;
  std::ostream interrupting(&buffer);
  // A stream swallows exceptions from its buffer and just sets badbit. With badbit in the mask it
  // rethrows the original one, which then leaves solveProblem().
  interrupting.exceptions(std::ios::badbit);
  messages.setLevelStream(DvnOut::NORMAL, interrupting);
  EXPECT_THROW(solveProblem(), Interruption);
  // Must happen before the local stream and buffer die, or the messages would keep a stream that
  // no longer exists.
  messages.setLevelStream(DvnOut::NORMAL, output);

  setBoolSetting(BoolSetting::PERSISTENTSCALING, before[BoolSetting::PERSISTENTSCALING]);
  for (const IntSetting setting : {IntSetting::SIMPLIFIER, IntSetting::VERBOSITY})
    setIntSetting(setting, before[setting]);
}

Basis basisOf(const Dorvan& facade) {
  // The vectors get their full size here, since copyBasis receives bare pointers and cannot resize
  // them.
  Basis basis{std::vector<VarStatus>(facade.realRowCount()), std::vector<VarStatus>(facade.realColCount())};
  facade.copyBasis(basis.rows.data(), basis.cols.data());
  return basis;
}

namespace {

// Exact, without tolerance; vectors of different length are unequal.
bool same(const VectorBase<double>& a, const VectorBase<double>& b) {
  return std::ranges::equal(a.values(), b.values());
}

// Spreads the entries by index, so two sparse vectors compare equal whatever the order of their
// entries.
DVectorBase<double> dense(const SVectorBase<double>& sparse, int dimension) {
  DVectorBase<double> values(dimension);
  for (const auto& entry : sparse) values[entry.index] = entry.value;
  return values;
}

/// The copies that the facade hands out in the user's values.
testing::AssertionResult copiesProblem(const Dorvan& facade, const DvnLPBase<double>& lp) {
  // The two bound vectors start empty while the others have their size, so the copies must also
  // set the dimension themselves where it is needed.
  DVectorBase<double> lhs(lp.rowCount()), rhs(lp.rowCount()), objective(lp.colCount()), lower, upper;
  facade.copyRealLhs(lhs);
  facade.copyRealRhs(rhs);
  facade.copyRealObjective(objective);
  facade.copyRealLower(lower);
  facade.copyRealUpper(upper);
  if (!same(lhs, lp.lhsVector()) || !same(rhs, lp.rhsVector()))
    return testing::AssertionFailure() << "the copied sides differ";
  if (!same(lower, lp.lowerVector()) || !same(upper, lp.upperVector()))
    return testing::AssertionFailure() << "the copied bounds differ";
  DVectorBase<double> userObjective(lp.colCount());
  lp.objectiveVector(userObjective);
  if (!same(objective, userObjective)) return testing::AssertionFailure() << "the copied objective differs";

  // Shared by all rows and then all columns, so entries left over from an earlier copy would show
  // as a difference.
  DSVectorBase<double> vector;
  for (int i = 0; i < lp.rowCount(); ++i) {
    facade.copyRealRow(i, vector);
    if (!same(dense(vector, lp.colCount()), dense(lp.rowVector(i), lp.colCount())))
      return testing::AssertionFailure() << "the copy of row " << i << " differs";
    if (facade.realRowKindAt(i) != lp.rowKindAt(i))
      return testing::AssertionFailure() << "row " << i << " changed kind";
  }
  for (int j = 0; j < lp.colCount(); ++j) {
    facade.copyRealColumn(j, vector);
    if (!same(dense(vector, lp.rowCount()), dense(lp.colVector(j), lp.rowCount())))
      return testing::AssertionFailure() << "the copy of column " << j << " differs";
  }
  if (facade.realSmallestAbsEntry() != lp.smallestAbsNonzero() ||
      facade.realLargestAbsEntry() != lp.largestAbsNonzero())
    return testing::AssertionFailure() << "the extreme entries differ";
  return testing::AssertionSuccess();
}

}  // namespace

testing::AssertionResult holdsProblem(const Dorvan& facade, const DvnLPBase<double>& lp) {
  // Comes first because the loops below use the sizes of lp to index the facade.
  if (facade.realRowCount() != lp.rowCount() || facade.realColCount() != lp.colCount())
    return testing::AssertionFailure() << "the sizes differ";
  for (int i = 0; i < lp.rowCount(); ++i) {
    if (facade.realLhsAt(i) != lp.lhsAt(i) || facade.realRhsAt(i) != lp.rhsAt(i))
      return testing::AssertionFailure() << "the sides of row " << i << " differ";
    // Asks for every position, so a coefficient that should be zero is checked as well.
    for (int j = 0; j < lp.colCount(); ++j)
      if (facade.realCoefficientAt(i, j) != lp.rowVector(i)[j])
        return testing::AssertionFailure() << "entry " << i << ", " << j << " differs";
  }
  for (int j = 0; j < lp.colCount(); ++j) {
    if (facade.realLowerAt(j) != lp.lowerAt(j) || facade.realUpperAt(j) != lp.upperAt(j))
      return testing::AssertionFailure() << "the bounds of column " << j << " differ";
    if (facade.realObjectiveAt(j) != lp.objectiveAt(j) || facade.realMaxObjectiveAt(j) != lp.maxObjectiveAt(j))
      return testing::AssertionFailure() << "the objective of column " << j << " differs";
  }
  return copiesProblem(facade, lp);
}

// The vectors are sized from lp, not from the facade. A status other than the three handled here
// counts as a failure, so a solve that stopped early does not pass.
testing::AssertionResult provesItsAnswer(Dorvan& facade, const DvnLPBase<double>& lp) {
  DVectorBase<double> x(lp.colCount()), d(lp.colCount()), s(lp.rowCount()), y(lp.rowCount());
  switch (facade.statusCode()) {
    case SolverStatus::OPTIMAL: {
      if (!facade.copyRealPrimal(x) || !facade.copyRealSlacks(s) || !facade.copyRealDual(y) ||
          !facade.copyRealReducedCosts(d))
        return testing::AssertionFailure() << "optimal, but without a solution";
      // The reported value is held against one computed afresh from the primal vector, so a wrong
      // offset or sense is noticed even when the vectors are optimal.
      const double value = objectiveValueOf(lp, x);
      if (!relEqual(facade.realObjectiveValue(), value, checkTolerance<double>))
        return testing::AssertionFailure() << "reports " << facade.realObjectiveValue() << " in place of " << value;
      return isOptimal(lp, x, s, y, d);
    }
    case SolverStatus::UNBOUNDED:
      if (!facade.copyRealPrimalRay(x)) return testing::AssertionFailure() << "unbounded, but without a ray";
      return isImprovingRay(lp, x);
    case SolverStatus::INFEASIBLE:
      facade.copyRealDualFarkas(y);  // zeros will do only where limits are crossed
      return isFarkasProof(lp, y);
    default: return testing::AssertionFailure() << "ends with " << facade.statusCode();
  }
}

}  // namespace dorvan::test
