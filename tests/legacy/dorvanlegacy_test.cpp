/*
 * Solves small LPs through DorvanLegacy and judges the answers against the LP itself instead of
 * stored solutions. Most tests build an object with legacyFor, solve, and pass the result to
 * holdsTheOptimumOf, which reads the solution back and checks it against a plain LP. The
 * preprocessing flags decide whether a scaler, a presolver, both or neither stand between that LP
 * and the solver, so the same checks also cover the mapping back. Other tests look at what is
 * handed out when there is no valid solution, at restarts, limits and copies, and at calls that
 * must throw.
 */
#include "dorvan/legacy/dorvanlegacy.h"

#include <gmock/gmock.h>

#include <functional>
#include <initializer_list>

#include "dorvan/crash/sumst.h"
#include "dorvan/crash/vectorst.h"
#include "dorvan/crash/weightst.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/pricing/devexpr.h"
#include "dorvan/ratiotest/fastrt.h"
#include "dorvan/scaling/equilisc.h"
#include "dorvan/support/exceptions.h"
#include "tests/support/certificates.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/randomlp.h"
#include "tests/support/tempfile.h"

namespace dorvan::test {
namespace {

// The values are bits to be combined with |, so the numbers 0 to 3 run through all four
// combinations; some tests count through them or use seed % 4.
enum Preprocessing { NONE = 0, SCALE = 1, PRESOLVE = 2 };

// The cast assigns only the LP part of the object and leaves its solver settings alone. The new
// scaler and simplifier are handed over together with true, and nothing here deletes them.
std::unique_ptr<DorvanLegacy> legacyFor(const DvnLPBase<double>& lp, int preprocessing = NONE) {
  auto legacy = std::make_unique<DorvanLegacy>();
  static_cast<DvnLPBase<double>&>(*legacy) = lp;
  if ((preprocessing & SCALE) != 0) legacy->attachScaler(new DvnEquiliSC, true);
  if ((preprocessing & PRESOLVE) != 0) legacy->attachSimplifier(new DvnMainSM, true);
  return legacy;
}

// The fixed seed matters: tests call this repeatedly and count on the same LP, for example to
// carry a basis from one object to another.
DvnLPBase<double> mediumLp() { return randomLp(3, LpKind::SOLVABLE, {20, 30, 0.3}); }

// Expects lp to be the problem as it was given, with the dimensions that legacy has now. Primal
// values and reduced costs go by column, slacks and duals by row.
testing::AssertionResult holdsTheOptimumOf(const DorvanLegacy& legacy, const DvnLPBase<double>& lp) {
  DVectorBase<double> x(lp.colCount()), s(lp.rowCount()), y(lp.rowCount()), r(lp.colCount());
  // Building this list is what fills the four vectors, so they must not be read before it. A
  // single getter that reports anything but OPTIMAL fails the check.
  for (const SolverStatus status :
       {legacy.primalSolution(x), legacy.slackValues(s), legacy.dualSolution(y), legacy.reducedCostValues(r)}) {
    if (status != SolverStatus::OPTIMAL) return testing::AssertionFailure() << status;
  }
  if (std::abs(legacy.objectiveValue() - objectiveValueOf(lp, x)) > 1e-9) return testing::AssertionFailure() << "value";
  return isOptimal(lp, x, s, y, r);
}

TEST(Legacy, MapsItsOptimumBackAndSoDoesACopy) {
  for (unsigned seed = 0; seed < 400; ++seed) {
    const auto lp = randomLp(seed, LpKind::SOLVABLE);
    // The seed picks the preprocessing: seed 5 gives 1, which is SCALE, and seed 7 gives 3, which
    // is SCALE and PRESOLVE together.
    auto legacy = legacyFor(lp, static_cast<int>(seed % 4));
    ASSERT_EQ(legacy->solveProblem(), SolverStatus::OPTIMAL) << "seed " << seed;
    const DorvanLegacy copy(*legacy);
    DorvanLegacy assigned;
    assigned = *legacy;
    EXPECT_TRUE(holdsTheOptimumOf(*legacy, lp)) << "seed " << seed;
    // The source goes before its copy is checked, so the copy has to answer without it and without
    // solving again.
    legacy.reset();
    EXPECT_TRUE(holdsTheOptimumOf(copy, lp)) << "seed " << seed;
    // Unlike the copy, the assigned object solves anew, which also puts its own scaler and
    // presolver to work after the source is gone.
    assigned.solveProblem();
    EXPECT_TRUE(holdsTheOptimumOf(assigned, lp)) << "seed " << seed;
  }
}

TEST(Legacy, UnscalesItsProofs) {
  for (unsigned seed = 0; seed < 100; ++seed) {
    const auto infeasible = legacyFor(randomLp(seed, LpKind::INFEASIBLE), SCALE);
    DVectorBase<double> farkas(infeasible->rowCount());
    infeasible->solveProblem();
    EXPECT_EQ(infeasible->dualFarkasValues(farkas), SolverStatus::INFEASIBLE);
    // The object is passed as the LP here, so the multipliers must prove infeasibility of the
    // problem it holds, not merely of scaled data. The ray below is held to the same.
    EXPECT_TRUE(isFarkasProof<double>(*infeasible, farkas)) << "seed " << seed;

    const auto unbounded = legacyFor(randomLp(seed, LpKind::UNBOUNDED), SCALE);
    DVectorBase<double> ray(unbounded->colCount());
    unbounded->solveProblem();
    EXPECT_EQ(unbounded->primalRayValues(ray), SolverStatus::UNBOUNDED);
    EXPECT_TRUE(isImprovingRay<double>(*unbounded, ray)) << "seed " << seed;
  }
}

// The presolver's trial points give a cutoff by which x3's upper bound is tightened to 0. The reduced problem's optimum
// rests on that bound, and multipliers that lean on it are no multipliers of the problem itself, where x3 is free.
TEST(Legacy, HandsOutMultipliersOfTheProblemItselfAfterPresolving) {
  // The optimum of 28 can be traced by hand. The first row says 5 x2 = 4 x1 - 5, so x1 <= 5 and x2
  // >= 3 leave only x1 = 5 and x2 = 3, worth 85 - 57 = 28. The remaining columns contribute
  // nothing at their best, with x0, x3 and x5 at 0.
  const auto lp = makeLp(SENSE_MIN, {{-1, -3, 4}, {17, 2, 5}, {-19, 3}, {4, -infinity}, {0, -4}, {-3, -infinity, 0}},
                         {{-5, {0, -4, 5}, -5},
                          {-4, {}, 0},
                          {-infinity, {0, 0, 3, 4}, infinity},
                          {21, {0, 5, 0, 0, 0, -4}},
                          {5, {-1, 1}},
                          {-18, {0, 0, -4, 3}, -10},
                          {10, {0, 2, 0, 4, 0, -2}}});
  // The braces turn the enumerator into an int, since the list needs one element type and PRESOLVE
  // | SCALE is already an int.
  for (const int preprocessing : {int{PRESOLVE}, PRESOLVE | SCALE}) {
    const auto legacy = legacyFor(lp, preprocessing);
    ASSERT_EQ(legacy->solveProblem(), SolverStatus::OPTIMAL);
    EXPECT_TRUE(holdsTheOptimumOf(*legacy, lp));
    EXPECT_NEAR(legacy->objectiveValue(), 28, 1e-9);
    const DorvanLegacy copy(*legacy);
    EXPECT_TRUE(holdsTheOptimumOf(copy, lp));
  }
}

TEST(Legacy, HandsOutNothingThatThePresolverCouldNotMapBack) {
  const TempFolder folder;
  for (unsigned seed = 0; seed < 200; ++seed) {
    const auto legacy = legacyFor(randomLp(seed, seed % 2 == 0 ? LpKind::INFEASIBLE : LpKind::UNBOUNDED), PRESOLVE);
    const SolverStatus status = legacy->solveProblem();
    // Even seeds are infeasible and odd ones unbounded. The presolver may stop at the undecided
    // status, so that is accepted for both.
    EXPECT_THAT(status, testing::AnyOf(seed % 2 == 0 ? SolverStatus::INFEASIBLE : SolverStatus::UNBOUNDED,
                                       SolverStatus::INFEASIBLE_OR_UNBOUNDED));
    DVectorBase<double> x(legacy->colCount());
    // A value put in beforehand shows that the getter leaves the vector alone, as a zero could
    // also have been written by it.
    x[0] = 42.0;
    EXPECT_EQ(legacy->primalSolution(x), status);
    EXPECT_EQ(x[0], 42.0);
    EXPECT_EQ(legacy->colStatus(0), VarStatus::UNDEFINED);
    // Saving without a basis still succeeds and writes a file that has a header and an end but no
    // entries.
    EXPECT_TRUE(legacy->saveBasisToFile(folder.path("none.bas").c_str()));
    EXPECT_EQ(contentsOf(folder.path("none.bas")), "NAME  dorvan.bas\nENDATA\n");
  }
}

TEST(Legacy, HandsOutNothingOfASolveAfterRowsOrColumnsCameOrWent) {
  const TempFolder folder;
  const DvnLPBase<double> lp = mediumLp();
  // The added row and column have no entries, so they change the dimensions without touching the
  // other rows and columns. The LP must stay solvable under all four changes, because the end of
  // the loop expects an optimum again.
  const std::function<void(DorvanLegacy&)> changes[] = {
      [](DorvanLegacy& legacy) { legacy.appendRowFromParts(-infinity, DSVectorBase<double>(), 1); },
      [](DorvanLegacy& legacy) { legacy.appendColFromParts(1, 0, DSVectorBase<double>(), 1); },
      [](DorvanLegacy& legacy) { legacy.eraseRow(0); }, [](DorvanLegacy& legacy) { legacy.eraseCol(0); }};
  for (const auto& change : changes) {
    for (int preprocessing = NONE; preprocessing <= (PRESOLVE | SCALE); ++preprocessing) {
      for (const Representation representation : {Representation::COLUMN, Representation::ROW}) {
        const auto legacy = legacyFor(lp, preprocessing);
        legacy->setRepresentation(representation);
        ASSERT_EQ(legacy->solveProblem(), SolverStatus::OPTIMAL);
        change(*legacy);

        constexpr double mark = 42.0;
        const auto marked = [](int dimension) {
          DVectorBase<double> v(dimension);
          for (int k = 0; k < dimension; ++k) v[k] = mark;
          return v;
        };
        const auto isMarked = [](const DVectorBase<double>& v) {
          for (int k = 0; k < v.dimension(); ++k) {
            if (v[k] != mark) return false;
          }
          return true;
        };
        // Sized only after the change, since the dimensions are no longer those of the solve.
        DVectorBase<double> x = marked(legacy->colCount()), r = x, ray = x;
        DVectorBase<double> s = marked(legacy->rowCount()), y = s, farkas = s;
        legacy->primalSolution(x);
        legacy->slackValues(s);
        legacy->dualSolution(y);
        legacy->reducedCostValues(r);
        // With a presolver attached, RefusesWhatItCannotDo expects these two getters to throw, so
        // they are not called; ray and farkas then simply keep their marks.
        if ((preprocessing & PRESOLVE) == 0) {
          legacy->primalRayValues(ray);
          legacy->dualFarkasValues(farkas);
        }
        for (const auto* v : {&x, &s, &y, &r, &ray, &farkas}) {
          EXPECT_TRUE(isMarked(*v)) << preprocessing << ' ' << representation;
        }
        for (int i = 0; i < legacy->rowCount(); ++i) EXPECT_EQ(legacy->rowStatus(i), VarStatus::UNDEFINED);
        for (int j = 0; j < legacy->colCount(); ++j) EXPECT_EQ(legacy->colStatus(j), VarStatus::UNDEFINED);
        EXPECT_TRUE(legacy->saveBasisToFile(folder.path("none.bas").c_str()));
        EXPECT_EQ(contentsOf(folder.path("none.bas")), "NAME  dorvan.bas\nENDATA\n");

        // A plain copy of the changed LP, taken before the second solve, so that the new optimum
        // is judged by data the solver does not hold.
        const DvnLPBase<double> changed(*legacy);
        EXPECT_EQ(legacy->solveProblem(), SolverStatus::OPTIMAL);
        EXPECT_TRUE(holdsTheOptimumOf(*legacy, changed)) << preprocessing << ' ' << representation;
      }
    }
  }
}

TEST(Legacy, SaysSoWhenThePresolverOnlyKnowsThatTheDualIsInfeasible) {
  // Raising x2 by 4 and x3 by 1 keeps the second row's value and gains 20 - 4 = 16 each time, so
  // the LP is unbounded.
  const auto lp = makeLp(SENSE_MAX, {{-3}, {-4, -8}, {5, -1}, {-4, -5}},
                         {{-infinity, {-4, -3}, 19}, {-infinity, {0, -4, 1, -4}, 24}});
  EXPECT_EQ(legacyFor(lp, PRESOLVE)->solveProblem(), SolverStatus::INFEASIBLE_OR_UNBOUNDED);
}

TEST(Legacy, RestartsFromItsLastBasisFromStatusesAndFromAFile) {
  const TempFolder folder;
  const std::string file = folder.path("optimal.bas");
  const auto first = legacyFor(mediumLp(), SCALE);
  first->solveProblem();
  // Without this, the zero iterations expected of the restarts below would prove nothing.
  ASSERT_GT(first->iterationCount(), 0);
  std::vector<VarStatus> rows(first->rowCount()), cols(first->colCount());
  first->basisStatuses(rows.data(), cols.data());
  ASSERT_TRUE(first->saveBasisToFile(file.c_str()));
  // On Linux, writes to this device fail for lack of space, so a failed write must show in the
  // return value.
  EXPECT_FALSE(first->saveBasisToFile("/dev/full"));

  // These two have no scaler although the basis comes from a scaled solve: a basis only says which
  // variables are basic or at which bound, and that does not depend on scaling.
  const auto fromStatuses = legacyFor(mediumLp()), fromFile = legacyFor(mediumLp());
  fromStatuses->setBasisStatuses(rows.data(), cols.data());
  ASSERT_TRUE(fromFile->loadBasisFromFile(file.c_str()));
  for (DorvanLegacy* legacy : {first.get(), fromStatuses.get(), fromFile.get()}) {
    EXPECT_EQ(legacy->solveProblem(), SolverStatus::OPTIMAL);
    EXPECT_EQ(legacy->iterationCount(), 0);
    // The counter check: once the basis is dropped, the same object has to iterate again.
    legacy->discardBasis();
    legacy->solveProblem();
    EXPECT_GT(legacy->iterationCount(), 0);
  }
}

TEST(Legacy, PassesLimitsAndComponentsToItsSolver) {
  const auto legacy = legacyFor(mediumLp());
  legacy->setLuUpdateType(SLUFactor::ETA_UPDATE);
  legacy->attachPricer(new DvnDevexPR, true);
  legacy->attachRatioTester(new DvnFastRT, true);
  legacy->setFeasibilityTolerance(1e-7);
  legacy->setOptimalityTolerance(1e-8);
  legacy->setRepresentation(Representation::ROW);
  legacy->setSolverType(AlgorithmType::ENTER);
  EXPECT_EQ(legacy->optimalityTolerance(), 1e-8);
  // The larger of 1e-7 and 1e-8.
  EXPECT_EQ(legacy->largerTolerance(), 1e-7);

  double rowMax = 0, rowSum = 0, boundMax = 0, boundSum = 0;
  legacy->setIterationLimit(1);
  EXPECT_EQ(legacy->solveProblem(), SolverStatus::ABORT_ITER);
  legacy->constraintViolation(rowMax, rowSum);
  // The sum exceeds the maximum only if at least two rows are violated, so one iteration must
  // leave the point well short of feasible.
  EXPECT_GT(rowSum, rowMax);

  // Called without an argument, the setter lifts the limit; the time and objective limits below
  // work likewise.
  legacy->setIterationLimit();
  legacy->attachStarter(new DvnWeightST, true);
  legacy->solveProblem();
  EXPECT_TRUE(holdsTheOptimumOf(*legacy, mediumLp()));
  legacy->constraintViolation(rowMax, rowSum);
  legacy->boundViolation(boundMax, boundSum);
  EXPECT_LT(rowSum + boundSum, 1e-6);
  // One factorization serves several solves, because basis changes are worked in by updates in
  // between.
  EXPECT_GT(legacy->luSolveCalls(), legacy->luFactorCalls());
}

TEST(Legacy, CopiesOwnTheirStarters) {
  const DvnLPBase<double> lp = mediumLp();
  // The list type is spelled out because three different pointer types would not deduce a common
  // one.
  for (DvnStarter* starter : std::initializer_list<DvnStarter*>{new DvnWeightST, new DvnSumST, new DvnVectorST}) {
    auto legacy = legacyFor(lp);
    legacy->attachStarter(starter, true);
    const DorvanLegacy copy(*legacy);
    legacy.reset();
    // Copied a second time, because copy is const and cannot solve; the starter thus has to
    // survive two copies and the loss of its first owner.
    DorvanLegacy solved(copy);
    EXPECT_EQ(solved.solveProblem(), SolverStatus::OPTIMAL);
    EXPECT_TRUE(holdsTheOptimumOf(solved, lp));
  }
}

TEST(Legacy, StopsAtItsTimeAndObjectiveLimits) {
  const DvnLPBase<double> lp = mediumLp();
  const auto timed = legacyFor(lp);
  timed->setTimeLimit(0);
  EXPECT_EQ(timed->solveProblem(), SolverStatus::ABORT_TIME);
  EXPECT_TRUE(timed->terminationCheck());
  timed->setTimeLimit();
  EXPECT_FALSE(timed->terminationCheck());
  EXPECT_EQ(timed->solveProblem(), SolverStatus::OPTIMAL);

  // From a dual feasible start the dual loop's value bounds the optimum at once, and that bound passes the limit.
  for (const ObjSense sense : {SENSE_MIN, SENSE_MAX}) {
    // The sign of c follows the sense, so both runs mirror each other. The rows ask for x0 >= 1,
    // x1 >= 2 and x2 >= 4, which makes the optimum 7c, beyond the limit of 0.5c.
    const double c = -sense;
    const DvnLPBase<double> small =
        makeLp(sense, {{c}, {c}, {c}}, {{1, {1}, infinity}, {2, {0, 1}, infinity}, {4, {0, 0, 1}, infinity}});
    const auto bounded = legacyFor(small);
    bounded->setObjectiveLimit(0.5 * c);
    EXPECT_EQ(bounded->solveProblem(), SolverStatus::ABORT_VALUE);
    bounded->setObjectiveLimit();
    bounded->setBothTolerances(1e-8);
    EXPECT_EQ(bounded->feasibilityTolerance(), 1e-8);
    EXPECT_EQ(bounded->optimalityTolerance(), 1e-8);
    EXPECT_EQ(bounded->solveProblem(), SolverStatus::OPTIMAL);
    EXPECT_TRUE(holdsTheOptimumOf(*bounded, small));
  }
}

TEST(Legacy, RefusesWhatItCannotDo) {
  EXPECT_THROW(DorvanLegacy().solveProblem(), DvnStatusException);

  // One column between 0 and 4 and no rows: the presolver settles it alone, hence no factorization
  // at all.
  const auto legacy = legacyFor(makeLp(SENSE_MAX, {{1, 0, 4}}, {}), PRESOLVE);
  EXPECT_EQ(legacy->solveProblem(), SolverStatus::OPTIMAL);
  EXPECT_EQ(legacy->luFactorCalls(), 0);
  DVectorBase<double> ray(1);
  const VarStatus cols[] = {VarStatus::ON_UPPER};
  EXPECT_THROW(legacy->primalRayValues(ray), DvnStatusException);
  EXPECT_THROW(legacy->dualFarkasValues(ray), DvnStatusException);
  // There are no rows, so a null row array is not itself out of place here.
  EXPECT_THROW(legacy->setBasisStatuses(nullptr, cols), DvnStatusException);
}

}  // namespace
}  // namespace dorvan::test
