/*
 * Checks what solving through the facade yields: status, solution, basis, objective, violations
 * and reports, and what remains after limits, failures, changed settings and copies. The usual
 * path is to build a problem, wrap it in a TestFacade, solve, and pass the facade together with
 * the original problem to provesItsAnswer and holdsProblem, so that answers are judged against the
 * user's data and not the scaled or presolved data. An iteration count of zero serves repeatedly
 * as proof that a basis was already optimal. Some numerically hard problems accept giving up, but
 * not a wrong claim.
 */
#include <gmock/gmock.h>

#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dorvan/support/exceptions.h"
#include "tests/facade/problems.h"
#include "tests/support/certificates.h"
#include "tests/support/testfacade.h"

namespace dorvan::test {
namespace {

using enum SolverStatus;
using testing::HasSubstr;
using testing::Not;

// The parameter is a settings string, so each test of this suite runs once for each combination of
// scaling, presolving, representation and algorithm listed below.
class EveryPreprocessing : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Facade, EveryPreprocessing,
                         testing::Values("", "bool:persistentscaling=false", "int:scaler=0", "int:simplifier=0",
                                         "int:simplifier=0 bool:persistentscaling=false",
                                         "int:simplifier=0 int:scaler=0", "int:scaler=1 int:representation=2",
                                         "int:scaler=4 int:representation=1 int:algorithm=0",
                                         "int:scaler=5 bool:persistentscaling=false int:solution_polishing=1"));

TEST_P(EveryPreprocessing, AnswersForTheProblemAsItWasGiven) {
  for (unsigned seed = 0; seed < 120; ++seed) {
    SCOPED_TRACE(seed);
    DvnLPBase<double> lp = inOtherUnits(randomLp(seed), seed);
    // The offset takes the values 0, 100 and 200 in turn, so an offset lost or counted twice shows
    // in the objective.
    lp.setObjOffset(seed % 3 * 100.0);
    TestFacade facade(lp, GetParam());
    const SolverStatus status = facade.solveProblem();
    // The answer is checked whatever the status is. The restart below applies only to optimal
    // ones.
    ASSERT_TRUE(provesItsAnswer(facade, lp));
    ASSERT_TRUE(holdsProblem(facade, lp));
    if (status != OPTIMAL) continue;

    // The second facade gets the problem as given and none of the special settings. It finishes
    // without an iteration only if the basis was carried back correctly through postsolve and
    // unscaling.
    TestFacade restarted(lp);
    const Basis basis = basisOf(facade);
    restarted.installBasis(basis.rows.data(), basis.cols.data());
    EXPECT_EQ(restarted.solveProblem(), OPTIMAL);
    EXPECT_EQ(restarted.iterationTotal(), 0);
  }
}

TEST_P(EveryPreprocessing, GoesOnAfterALimit) {
  const DvnLPBase<double> lp = mediumLp();
  // The first element is spelled as a pair so that the type of the list can be deduced; the second
  // then needs only braces.
  for (const auto& [limit, status] : {std::pair("int:iterlimit=3", ABORT_ITER), {"real:timelimit=0", ABORT_TIME}}) {
    TestFacade facade(lp, GetParam());
    facade.configure(limit);
    EXPECT_EQ(facade.solveProblem(), status);
    // The bound also holds for the time limit of 0, which should stop the solve almost at once.
    EXPECT_LE(facade.iterationTotal(), 3);
    EXPECT_TRUE(facade.basisAvailable());
    // An aborted solve must still hand back the problem in the user's units.
    EXPECT_TRUE(holdsProblem(facade, lp));

    // Both limits are lifted again, whichever was hit, and the solve must then reach the optimum.
    facade.configure("int:iterlimit=-1 real:timelimit=1e100");
    EXPECT_EQ(facade.solveProblem(), OPTIMAL);
    EXPECT_TRUE(provesItsAnswer(facade, lp));
  }
}

TEST(Solve, AProblemPresolvedAwayNeedsNoSecondAttempt) {
  // The row 4 x0 >= 8 only bounds x0 by 2 from below, and x1 occurs in no row, so presolving can
  // remove everything. The cost -1 drives x1 to its upper bound 5, and the value is 3 * 2 - 5 + 10
  // = 11.
  DvnLPBase<double> lp = makeLp(SENSE_MIN, {{3}, {-1, 0, 5}}, {{8, {4, 0}, infinity}});
  lp.setObjOffset(10);
  TestFacade facade(lp);
  EXPECT_EQ(facade.solveProblem(), OPTIMAL);
  EXPECT_EQ(facade.realObjectiveValue(), 11);
  // This message goes with a second attempt, so its absence shows that the first result was
  // accepted.
  EXPECT_THAT(facade.takeOutput(), Not(HasSubstr("detected violations")));
  // The row is tight at its lower side and x0 is basic, while x1 sits at its upper bound. This
  // basis has to be rebuilt by postsolve, since no simplex pivot need have produced it.
  EXPECT_EQ(basisOf(facade), (Basis{{VarStatus::ON_LOWER}, {VarStatus::BASIC, VarStatus::ON_UPPER}}));
}

TEST(Solve, AViolationAsLargeAsTheToleranceIsWithinIt) {
  // Bounds crossed by exactly the tolerance fix the column at its lower one, 1e-6 above its upper one.
  const DvnLPBase<double> lp = makeLp(SENSE_MIN, {{1, 1e-6, 0}, {1}}, {{1, {1, 1}, infinity}});
  TestFacade facade(lp);
  EXPECT_EQ(facade.solveProblem(), OPTIMAL);
  // The test for violations has to be strict: counting a violation equal to the tolerance would
  // start another attempt without need.
  EXPECT_THAT(facade.takeOutput(), Not(HasSubstr("detected violations")));
}

TEST(Solve, AViolationThatScalingHidIsSolvedAway) {
  // Scaled down, the row misses its side by far less than the tolerance.
  const DvnLPBase<double> lp = makeLp(SENSE_MIN, {{1}, {2}}, {{1e-3, {1e6, 1e6}, infinity}});
  // At x = y = 0 the row misses its side by 1e-3. Divided by the coefficient 1e6 that is 1e-9, so
  // the scaled problem looks feasible although the original is not. Presolving is off so that it
  // cannot settle the row first.
  TestFacade facade(lp, "int:simplifier=0");
  EXPECT_EQ(facade.solveProblem(), OPTIMAL);
  EXPECT_THAT(facade.takeOutput(), HasSubstr("detected violations"));
  EXPECT_TRUE(provesItsAnswer(facade, lp));
}

TEST(Solve, TheObjectiveIsThatOfThePointEvenWhenACostStaysShifted) {
  // Scaled, the cost -0.001 of the free column is smaller than the tolerance, and the dual simplex ends with the
  // column's dual value shifted onto it. The shifted problem's value is off by the shift times the column's value.
  const DvnLPBase<double> lp =
      makeLp(SENSE_MAX, {{3, -infinity, 3}, {-0.001, -2}, {-0.001, -infinity}, {0.5, -1, 3}, {0, -5, -2}},
             {{2003.002, {0, -5, 1000, 0, -0.001}},
              {-2.998, {0, 0, 3, 8, -0.001}},
              {-infinity, {0, 0, 3, 8, -0.001}, 3.002},
              {-18.5, {0, 0.5, -1, 0, 8}},
              {-1.625, {0, 2, 0, -0.125, -0.125}},
              {-infinity, {-0.125, 1, 64, 0, -0.015625}, 127.28125},
              {-326, {64, 64, 0, 3, 64}},
              {-infinity, {64, 64, 0, 3, 64}, -319}});
  TestFacade facade(lp, "int:simplifier=0");
  ASSERT_EQ(facade.solveProblem(), OPTIMAL);
  DVectorBase<double> x(lp.colCount());
  ASSERT_TRUE(facade.copyRealPrimal(x));
  // The reported objective is compared with the costs applied to the returned point, which no
  // shift can affect.
  EXPECT_NEAR(facade.realObjectiveValue(), objectiveValueOf(lp, x), 1e-9);
  // The fixed value catches the case in which objective and point agree but are both wrong.
  EXPECT_NEAR(facade.realObjectiveValue(), -6.19752236, 1e-8);
}

TEST(Solve, ScalingMayChangeBetweenSolves) {
  const DvnLPBase<double> lp = mediumLp();
  TestFacade facade(lp, "int:scaler=0");
  // Each change is applied on top of the earlier ones, and the first is empty so that the initial
  // solve runs without scaling.
  for (const char* change : {"", "int:scaler=2", "int:scaler=5", "bool:persistentscaling=false int:scaler=0",
                             "bool:persistentscaling=true int:scaler=3"}) {
    facade.configure(change);
    EXPECT_EQ(facade.solveProblem(), OPTIMAL) << change;
    EXPECT_TRUE(provesItsAnswer(facade, lp)) << change;
    EXPECT_TRUE(holdsProblem(facade, lp)) << change;
    // Two conditions must be equal: no iterations, and a nonempty change. The first solve has to
    // work, and later ones start from a basis that stays optimal under another scaling.
    EXPECT_EQ(facade.iterationTotal() == 0, *change != '\0') << change;
  }
}

TEST(Solve, ScalingThatIsOftenUndoneIsGivenUp) {
  TestFacade facade(smallLp());
  // One round solves without a scaler, which undoes the scaling, and then with one. realRhsVector
  // gives the sides as they are held and realRhsAt gives them in the user's units, so a difference
  // means that the LP stayed scaled.
  const auto staysScaled = [&] {
    facade.configure("int:scaler=0");
    facade.solveProblem();
    facade.configure("int:scaler=2");
    facade.solveProblem();
    return facade.realRhsVector()[0] != facade.realRhsAt(0);
  };
  // Five rounds still keep the scaling; the sixth must find the LP unscaled after its solve.
  for (int round = 0; round < 5; ++round) EXPECT_TRUE(staysScaled());
  EXPECT_FALSE(staysScaled());
}

TEST(Solve, AnObjectiveLimitStopsTheDualSimplex) {
  for (const ObjSense sense : {SENSE_MIN, SENSE_MAX}) {
    // The factor is 1 when minimizing and -1 when maximizing, which makes the two problems mirror
    // images.
    const double c = -sense;
    TestFacade facade(
        makeLp(sense, {{c}, {c}, {c}}, {{1, {1}, infinity}, {2, {0, 1}, infinity}, {4, {0, 0, 1}, infinity}}));
    // The true optimum is 1 + 2 + 4 = 7 in size, so a limit of 0.5 is passed on the way.
    // Minimizing uses the upper limit and maximizing the lower one, here -0.5.
    facade.setRealSetting(sense == SENSE_MIN ? RealSetting::OBJLIMIT_UPPER : RealSetting::OBJLIMIT_LOWER, 0.5 * c);
    EXPECT_EQ(facade.solveProblem(), ABORT_VALUE);
    EXPECT_TRUE(facade.dualAvailable());
    EXPECT_FALSE(facade.primalAvailable());
    EXPECT_EQ(facade.overallBasisStatus(), BasisStatus::DUAL);
    // Multiplying by c undoes the mirroring. The dual value has passed the limit 0.5, and by weak
    // duality it cannot exceed the optimum 7.
    EXPECT_THAT(facade.realObjectiveValue() * c, testing::AllOf(testing::Gt(0.5), testing::Le(7)));
  }
}

TEST(Solve, TolerancesChooseThePath) {
  // The flag tells whether the report should describe a floating-point solution. Both tolerances
  // at 1e-9 still allow that, while 9e-10 is already too tight. Solve mode 2 leaves the
  // floating-point path at any tolerance, and mode 0 stays on it even for a tolerance of 0.
  const std::pair<const char*, bool> floating[] = {{"real:feastol=1e-9 real:opttol=1e-9", true},
                                                   {"real:feastol=1e-9 real:epsilon_zero=0", true},
                                                   {"real:opttol=9e-10", false},
                                                   {"int:solvemode=2", false},
                                                   {"int:solvemode=0 real:feastol=0", true}};
  for (const auto& [settings, expected] : floating) {
    TestFacade facade(smallLp(), settings);
    facade.solveProblem();
    std::ostringstream report;
    facade.reportSolutionQuality(report);
    EXPECT_EQ(report.str().starts_with("Solution (real)"), expected) << settings;
    // The warning about the tolerance must appear for the case with feastol 0 and for no other.
    EXPECT_EQ(
        facade.takeOutput().starts_with("Cannot call floating-point solver with feasibility tolerance below 1e-12"),
        facade.realSetting(RealSetting::FEASTOL) == 0);
  }
}

TEST(Solve, AFailureIsAnErrorWithoutAResult) {
  // No problem is loaded, which is what makes the solve fail.
  TestFacade facade("int:simplifier=0");
  EXPECT_EQ(facade.solveProblem(), ERROR);
  EXPECT_THAT(facade.takeOutput(), HasSubstr("Caught exception <XSOLVE01"));
  EXPECT_FALSE(facade.primalAvailable() || facade.dualAvailable() || facade.basisAvailable());
}

/// Raises `failure` once the simplex method writes a line of progress, as an allocation deep inside it would.
struct FailingInTheSimplex : std::streambuf {
  // The failure is passed in as a function, so one buffer can raise different exception types.
  explicit FailingInTheSimplex(std::function<void()> failure) : failure(std::move(failure)) {}

  // The buffer sets up no put area, so each character arrives here singly. The exception therefore
  // comes at the very character that completes the marker, in the middle of a line.
  int_type overflow(int_type c) override {
    // The character is stored before the check, so the text ends with the marker when the failure
    // is raised.
    text.push_back(static_cast<char>(c));
    if (text.ends_with("  E  |") || text.ends_with("  L  |")) failure();
    return c;
  }

  std::function<void()> failure;
  std::string text;
};

TEST(Solve, AnExhaustedHeapLeavesTheSolveWithNoResult) {
  // The two functions stand for the library's own allocation failure and for that of operator new.
  // Both must reach the caller.
  const auto memory = [] { throw DvnMemoryException("XMALLC01 malloc: Could not allocate enough memory"); };
  const auto heap = [] { throw std::bad_alloc(); };
  // With the basis of the first solve the real LP stays the solver's own; without, it is presolved apart.
  const std::tuple<const char*, bool, std::function<void()>> cases[] = {
      {"int:simplifier=0 int:scaler=0", true, memory},
      {"", false, memory},
      {"", false, heap},
      {"bool:decompositiondualsimplex=true", false, memory},
      {"int:solvemode=2", false, memory}};
  const DvnLPBase<double> lp = mediumLp();
  for (const auto& [settings, warm, failure] : cases) {
    SCOPED_TRACE(settings);
    TestFacade facade(lp, settings);
    // The first solve leaves results in the facade, so that their absence after the failure means
    // something.
    ASSERT_EQ(facade.solveProblem(), OPTIMAL);
    if (!warm) facade.dropBasis();

    FailingInTheSimplex buffer(failure);
    std::ostream failing(&buffer);
    // Output operators catch what a buffer throws and set badbit. With badbit in the exception
    // mask they throw the original exception again; without it the failure would vanish inside the
    // stream.
    failing.exceptions(std::ios::badbit);
    facade.messages.setLevelStream(DvnOut::NORMAL, failing);
    // The failure itself leaves, not a later one of the stream that would report it.
    bool heapFailed = false;
    // Only the two allocation failures count. Another exception is swallowed so that the check
    // after the block reports it as a failed expectation.
    try {
      facade.solveProblem();
    } catch (const DvnMemoryException&) {
      heapFailed = true;
    } catch (const std::bad_alloc&) {
      heapFailed = true;
    } catch (...) {
    }
    EXPECT_TRUE(heapFailed);
    // Nothing was written after the marker, neither the rest of the line nor a message about the
    // failure.
    EXPECT_THAT(buffer.text, testing::EndsWith("  |"));
    EXPECT_THAT(buffer.text, Not(HasSubstr("Caught")));
    EXPECT_EQ(facade.statusCode(), ERROR);
    EXPECT_FALSE(facade.primalAvailable() || facade.dualAvailable() || facade.basisAvailable());
    // The failure strikes while the problem may be scaled or set apart, and it must still come
    // back complete.
    EXPECT_TRUE(holdsProblem(facade, lp));

    // The failing stream has to be replaced first, or the next solve would raise the failure
    // again.
    std::ostringstream quiet;
    facade.messages.setLevelStream(DvnOut::NORMAL, quiet);
    EXPECT_EQ(facade.solveProblem(), OPTIMAL);
    EXPECT_TRUE(provesItsAnswer(facade, lp));
  }
}

TEST(Solve, ARayThatProvesNothingSendsTheSolveBackToTheSlackBasis) {
  // The presolved problem is solved, but the postsolved basis is ill-conditioned, and the closing solve in the original
  // problem took a violation of rounding noise from it for proof of infeasibility. At the usual tolerances the simplex
  // itself now finds that the violation does not survive a second computation; at tighter ones it survives that, and
  // only the proof in the user's problem refutes it.
  const double inf = infinity;
  // The costs are all zero, so any feasible point is optimal and the objective cannot be
  // unbounded. What is at stake is feasibility alone, and a wrong claim of infeasibility is the
  // error to guard against.
  const DvnLPBase<double> lp = makeLp(SENSE_MAX,
                                      {{0, -inf},
                                       {0, -inf},
                                       {0, 5},
                                       {0, -inf},
                                       {0, -inf},
                                       {0, -inf, 4},
                                       {0, -inf},
                                       {0, -inf, 11},
                                       {0, -inf},
                                       {0, -inf},
                                       {0, -inf},
                                       {0, -inf, 9},
                                       {0, 2},
                                       {0, -inf},
                                       {0, 4},
                                       {0, -inf},
                                       {0, -4},
                                       {0, -inf}},
                                      {{-22.5, {0, 0.5, -4, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0, 0, -2}},
                                       {-inf, {0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 2}, 16},
                                       {2.4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.6}},
                                       {798.5, {0, -2, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0.5, 0, 0, 0, 0, -1, 200}},
                                       {-21, {0, 0, 0, -7}},
                                       {1004.002, {0, 0, 0, 0, 0, 0, 0, 0, 4, 0.5, 0.001, 0, 0, -1, 0, 100}},
                                       {-inf, {0, 0, 0, 0, 0, 3, 0, 0, 2}, 10},
                                       {-6, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, -1}},
                                       {-6.997, {-7, 0, 0, 0, 0.001}},
                                       {-inf, {0, 0, -4, 0, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, -7}, 2.5},
                                       {20, {0, 0, 0, 0, 0, 0, -2, 0, 0, 0, 0, 0, 0, 0, 3}},
                                       {-16.999, {0.001, 0, -4, 1}}});
  TestFacade usual(lp);
  EXPECT_EQ(usual.solveProblem(), OPTIMAL);
  EXPECT_TRUE(provesItsAnswer(usual, lp));

  // The solve from the slack basis then gives up, which is honest, but an answer would be better.
  TestFacade tight(lp, "real:feastol=1e-7 real:opttol=1e-7");
  const SolverStatus status = tight.solveProblem();
  // An error status is accepted without further check; another status needs a valid proof in the
  // original problem.
  EXPECT_TRUE(status == ERROR || provesItsAnswer(tight, lp)) << status;
  // The message shows that the fallback was really taken, which the status alone would not tell.
  EXPECT_THAT(tight.takeOutput(), HasSubstr("solve again from the slack basis"));
}

TEST(Solve, TakesAProofOnlyFromFreshFactors) {
  // On these the textbook and the Harris test take a pivot of rounding noise, and one update later the wrecked basis
  // offered a ray that made the objective worse, or multipliers that proved nothing. Giving up is honest; a wrong
  // certificate is not.
  const double inf = infinity;
  const DvnLPBase<double> worseningRay =
      makeLp(SENSE_MIN, {{-1, -inf}, {1, -4}, {-12, -inf}, {-1, -inf}, {-1, -4}, {-1, -1}},
             {{-34.5, {-1, 7, 3, -3, 1}, -34.5},
              {6.6, {1, -1, -0.3, -0.3, -2, -3}, 7.6},
              {-inf, {0, 0, 1, 0, -12, 3}, 30},
              {-inf, {1, -1, -0.3, -0.3, -2, -3}, 7.6}});
  const DvnLPBase<double> emptyProof =
      makeLp(SENSE_MAX, {{-1, -inf, 5}, {3, 0, 1}, {4}, {-1, -inf}, {1, -inf, 5}, {0}, {0, -1}},
             {{-11, {1, 0, -4, 2, -3, 2}, -10},
              {-2.5, {0, 4, -2, -0.3, -0.5, 0, 0.5}},
              {-inf, {}, 15},
              {-23.5, {0.3, 0, 1, -7, -3, 0.6, 3}, -18.5},
              {16, {-3, 0, 2, -4, 7, -6, -7}, 24},
              {-inf, {-12, 3, 2, 4, 1, -24, -1}, -51},
              {58.5, {0.5, 2, 7, 0, 12, 1, -12}, 62.5},
              {-5, {0, 8, -4, -0.6, -1, 0, 1}, -5},
              {6, {0, 0, 0, 0, 3}}});
  // Each problem is paired with the settings that lead to the bad pivot. They belong together,
  // since other pricing or ratio test choices take another path.
  const std::pair<const DvnLPBase<double>*, const char*> cases[] = {
      {&worseningRay, "int:ratiotester=0 int:algorithm=0"},
      {&emptyProof, "int:simplifier=0 int:scaler=4 int:pricer=2 int:ratiotester=1 int:factor_update_type=0 "
                    "bool:fullperturbation=true"}};
  for (const auto& [lp, settings] : cases) {
    SCOPED_TRACE(settings);
    TestFacade facade(*lp, settings);
    const SolverStatus status = facade.solveProblem();
    // The three definite claims must be proved. Other statuses claim nothing and pass.
    if (status == OPTIMAL || status == UNBOUNDED || status == INFEASIBLE) {
      EXPECT_TRUE(provesItsAnswer(facade, *lp));
    }
  }
}

TEST(Solve, PolishingSurvivesAPresolvedAttemptThatWasNotOptimal) {
  // Every feasible point is optimal, and the slack basis is one of them.
  const DvnLPBase<double> lp =
      makeLp(SENSE_MIN, {{0, 0, 9}, {0, 0, 9}}, {{-infinity, {1, 1}, 4}, {-infinity, {1, -1}, 2}});
  // The column is at most 1 and the row asks for at least 2, so this first problem is infeasible.
  // It leaves the facade with a presolved attempt that did not end optimal.
  TestFacade facade(makeLp(SENSE_MIN, {{1, 0, 1}}, {{2, {1}, 3}}), "int:solution_polishing=2 int:representation=1");
  ASSERT_EQ(facade.solveProblem(), INFEASIBLE);
  facade.load(lp);
  // The second solve runs without presolving but with the polishing setting kept, so leftovers of
  // the first attempt could do harm here.
  facade.configure("int:simplifier=0");
  ASSERT_EQ(facade.solveProblem(), OPTIMAL);
  // In the slack basis no column is basic. A basic column, with all costs zero, is therefore the
  // work of polishing and not of the simplex method itself.
  EXPECT_THAT(basisOf(facade).cols, testing::Contains(VarStatus::BASIC));
}

TEST(Results, AreGivenOnlyWhereTheyExistAndFit) {
  TestFacade facade(smallLp());
  // The problem has two columns. A vector of length 1 must be refused, while one of length 3 is
  // accepted, so a longer vector does no harm.
  DVectorBase<double> tooShort(1), x(3);
  DVectorBase<Rational> exact(2);
  EXPECT_FALSE(facade.copyRealPrimal(x));
  // Before a solve the objective reads as 0 and not as an error, so callers must ask for
  // availability separately.
  EXPECT_EQ(facade.realObjectiveValue(), 0);

  facade.solveProblem();
  EXPECT_FALSE(facade.copyRealPrimal(tooShort));
  // The problem has a finite optimum, so there is no ray to give.
  EXPECT_FALSE(facade.copyRealPrimalRay(x));
  EXPECT_FALSE(facade.copyRationalPrimal(exact)) << "there is no rational LP";
  EXPECT_TRUE(facade.copyRealPrimal(x));

  // In manual mode a rational LP exists but is not filled from the real one, so the real solution
  // does not fit it.
  facade.configure("int:syncmode=2");
  Rational max, sum;
  EXPECT_FALSE(facade.copyRationalPrimal(exact)) << "the rational LP is another, empty one";
  EXPECT_FALSE(facade.rationalRowViolation(max, sum));

  // Refreshing copies the real problem over, after which a new solve yields a result for both.
  facade.refreshRationalFromReal();
  facade.solveProblem();
  ASSERT_TRUE(facade.copyRationalPrimal(exact));
  // The optimum is (3, 1), and integers of this size are exact in both number types, so exact
  // comparison is allowed.
  EXPECT_EQ(exact[0], x[0]);
  mpq_t raw[2];
  // The caller owns the GMP numbers: they must be initialized before the copy and cleared
  // afterwards. The null pointer ends the argument lists.
  mpq_inits(raw[0], raw[1], nullptr);
  EXPECT_TRUE(facade.copyPrimalToMpq(raw));
  EXPECT_EQ(Rational(raw[1]), x[1]);
  mpq_clears(raw[0], raw[1], nullptr);
}

TEST(Results, WithoutAnOptimumTheObjectiveIsInfinite) {
  for (const ObjSense sense : {SENSE_MIN, SENSE_MAX}) {
    // The cost has the sign of the sense, so the objective improves without limit as the column
    // grows, and there are no rows to stop it.
    TestFacade unbounded(makeLp(sense, {{1.0 * int{sense}}}, {}), "real:infty=1e20");
    // The column is at most 1 and the row needs at least 2.
    TestFacade infeasible(makeLp(sense, {{1, 0, 1}}, {{2, {1}, 3}}), "real:infty=1e20");
    ASSERT_EQ(unbounded.solveProblem(), UNBOUNDED);
    ASSERT_EQ(infeasible.solveProblem(), INFEASIBLE);
    // Unbounded gives infinity in the direction of improvement, here -1e20 when minimizing;
    // infeasible gives the opposite, 1e20. The size follows the infinity setting, and the rational
    // value follows the same rule.
    EXPECT_EQ(unbounded.realObjectiveValue(), 1e20 * int{sense});
    EXPECT_EQ(infeasible.rationalObjectiveValue(), -1e20 * int{sense});
  }
}

TEST(Results, ViolationsAreMeasuredInTheUsersUnits) {
  // With coarse tolerances the slack basis passes for optimal, though it misses two sides and one reduced cost.
  for (const ObjSense sense : {SENSE_MIN, SENSE_MAX}) {
    const double c = sense;
    // At x = y = 0 the first row misses 0.25 by 0.25 and the second exceeds -0.125 by 0.125, so
    // the maximum is 0.25 and the sum 0.375. The first cost has the improving sign, which gives a
    // reduced cost violation of 1/16 = 0.0625. The numbers are sums of powers of two and can be
    // compared exactly.
    TestFacade facade(makeLp(sense, {{c / 16}, {-c}}, {{0.25, {4, 4}, infinity}, {-infinity, {-8, 4}, -0.125}}),
                      "int:simplifier=0 real:feastol=1 real:opttol=1");
    ASSERT_EQ(facade.solveProblem(), OPTIMAL);
    // This makes sure that the LP is held scaled. If it were not, the checks below could not tell
    // the user's units from the solver's.
    ASSERT_NE(facade.realLhsVector()[0], 0.25);

    // The template serves the double and the Rational functions alike. Starting from -1 exposes a
    // function that returns true without setting its results.
    const auto expect = [&]<class R>(bool (Dorvan::*violation)(R&, R&), double expectedMax, double expectedSum) {
      R max(-1), sum(-1);
      EXPECT_TRUE((facade.*violation)(max, sum));
      EXPECT_EQ(max, expectedMax);
      EXPECT_EQ(sum, expectedSum);
    };
    expect(&Dorvan::realBoundViolation, 0, 0);
    expect(&Dorvan::rationalBoundViolation, 0, 0);
    expect(&Dorvan::realRowViolation, 0.25, 0.375);
    expect(&Dorvan::rationalRowViolation, 0.25, 0.375);
    expect(&Dorvan::realReducedCostViolation, 0.0625, 0.0625);
    expect(&Dorvan::rationalReducedCostViolation, 0.0625, 0.0625);
    expect(&Dorvan::realDualViolation, 0, 0);
    expect(&Dorvan::rationalDualViolation, 0, 0);
  }
}

TEST(Results, AValueThatIsNotANumberViolatesWithoutLimit) {
  // A NaN in the data makes NaN activities or reduced costs, which no comparison with a limit catches.
  const double nan = std::nan("");
  // Each way of spoiling the data is paired with the measure it affects: a matrix element with the
  // rows, a cost with the reduced costs.
  const std::pair<void (*)(Dorvan&), bool (Dorvan::*)(double&, double&)> cases[] = {
      {[](Dorvan& f) { f.setRealElement(0, 0, std::nan("")); }, &Dorvan::realRowViolation},
      {[](Dorvan& f) { f.setRealObjectiveAt(0, std::nan("")); }, &Dorvan::realReducedCostViolation}};
  for (const auto& [spoil, violation] : cases) {
    TestFacade facade(smallLp(), "int:simplifier=0 int:scaler=0");
    spoil(facade);
    facade.solveProblem();
    // The results start as NaN, which equals nothing, so a value left untouched fails the checks.
    double max = nan, sum = nan;
    ASSERT_TRUE((facade.*violation)(max, sum));
    EXPECT_EQ(max, infinity);
    // The sum may be larger than infinity as the library defines it, since other violations can be
    // added to it.
    EXPECT_GE(sum, infinity);
  }
}

TEST(Reports, DescribeTheSolveOrItsAbsence) {
  TestFacade facade(smallLp(), "int:simplifier=0");
  std::ostringstream before, after;
  // A facade without a problem must fill its report with dashes. Percentages must be missing too,
  // as there are no iterations to divide by.
  TestFacade().reportStatistics(before);
  EXPECT_THAT(before.str(), testing::AllOf(testing::StartsWith("Dorvan status       : unknown\n"),
                                           HasSubstr("  Objective value   : -\nViolations (real)   : \n"
                                                     "  Max/sum bound     : - / -\n"),
                                           HasSubstr("  Factor. frequency : -\n"), Not(HasSubstr("%"))));
  std::ostringstream plain, decomposing;
  TestFacade(smallLp()).reportStatistics(plain);
  TestFacade(smallLp(), "bool:decompositiondualsimplex=true").reportStatistics(decomposing);
  EXPECT_EQ(decomposing.str(), plain.str()) << "before its first solve the decomposition describes the problem itself";

  facade.solveProblem();
  EXPECT_THAT(facade.takeOutput(), testing::AllOf(HasSubstr("\nDorvan status       : problem is solved [optimal]\n"),
                                                  testing::EndsWith("Objective value     : 1.10000000e+01\n\n")));
  // With this check mode the violations are computed rationally, so they come out as a plain 0 and
  // not as rounding noise.
  facade.configure("int:checkmode=2");
  facade.reportStatistics(after);
  EXPECT_THAT(after.str(), testing::AllOf(HasSubstr("Objective sense     : maximize\nSolution (real)     : \n"),
                                          HasSubstr("Violation (rational): \n  Max/sum bound     : 0 / 0\n"),
                                          HasSubstr("  From basis        : 0 (0.00%)\n")));
  EXPECT_THAT(facade.statisticsText(),
              testing::EndsWith("Iterations         :          " + std::to_string(facade.iterationTotal()) + "\n"));
}

TEST(Reports, ShareOutTheIterations) {
  // The counts are set by hand, so the report is checked without a solve. Iterations from scratch
  // are not stored but derived: 100 - 20 = 80.
  RunStatistics statistics;
  statistics.iterationCount = 100;
  statistics.primalIterationCount = 30;
  statistics.polishIterationCount = 10;
  statistics.warmStartIterationCount = 20;
  std::ostringstream report;
  statistics.writeReport(report);
  EXPECT_THAT(report.str(), HasSubstr("Iterations          : 100\n"
                                      "  From scratch      : 80 (80.00%)\n"
                                      "  From basis        : 20 (20.00%)\n"
                                      "  Primal            : 30 (30.00%)\n"
                                      "  Dual              : 60 (70.00%)\n"));
}

TEST(Copy, AConstructedCopyAnswersAsTheOriginalAndThenGoesItsOwnWay) {
  const DvnLPBase<double> lp = mediumLp();
  TestFacade original(lp, "int:simplifier=0");
  ASSERT_EQ(original.solveProblem(), OPTIMAL);

  Dorvan copy(original);
  EXPECT_EQ(basisOf(copy), basisOf(original));
  EXPECT_EQ(copy.realObjectiveValue(), original.realObjectiveValue());
  EXPECT_EQ(copy.solveProblem(), OPTIMAL);
  // The copy took over the optimal basis, so solving it again needs no iteration.
  EXPECT_EQ(copy.iterationTotal(), 0);
  EXPECT_TRUE(provesItsAnswer(copy, lp));

  // A change to the copy's problem or settings leaves the original alone.
  DvnLPBase<double> changed = lp;
  // The upper bound is lowered to the lower bound, which fixes column 0.
  changed.setUpperAt(0, lp.lowerAt(0));
  TestFacade fresh(changed);
  copy.setIntSetting(IntSetting::PRICER, 1);
  copy.setRealUpperAt(0, lp.lowerAt(0));
  // The copy goes on from its old basis while the other facade starts fresh, yet both must reach
  // the same status.
  EXPECT_EQ(copy.solveProblem(), fresh.solveProblem());
  EXPECT_TRUE(provesItsAnswer(copy, changed));
  // One side is made a std::string so that the characters are compared and not the pointers.
  EXPECT_NE(std::string(copy.pricerName()), original.pricerName());
  EXPECT_TRUE(holdsProblem(original, lp));
  EXPECT_EQ(original.solveProblem(), OPTIMAL);
  // Had the copy shared its basis or problem, the original would need iterations here.
  EXPECT_EQ(original.iterationTotal(), 0);
}

TEST(EdgeWeights, ComeBackAsTheyWereLoaded) {
  const DvnLPBase<double> lp = mediumLp();
  // The primal loop by rows ends in a loop that keeps weights for both blocks.
  TestFacade facade(lp, "int:simplifier=0 int:pricer=5 int:algorithm=0 int:representation=2");
  ASSERT_EQ(facade.solveProblem(), OPTIMAL);
  // Starting from -1 shows whether the counts were really filled in.
  int rowWeights = -1, colWeights = -1;
  facade.edgeWeightCounts(rowWeights, colWeights);
  ASSERT_EQ(rowWeights, lp.rowCount());
  ASSERT_EQ(colWeights, lp.colCount());

  std::vector<double> given(rowWeights + colWeights);
  // The weights 1, 2, 3 and so on are distinct, so a change in their order or a mix-up of the two
  // blocks is noticed.
  for (std::size_t k = 0; k < given.size(); ++k) given[k] = 1.0 + static_cast<double>(k);
  // A wrong count must be refused before any weight is read, because the array holds no entry for
  // the extra row.
  EXPECT_FALSE(facade.loadEdgeWeights(rowWeights + 1, colWeights, given.data()));
  ASSERT_TRUE(facade.loadEdgeWeights(rowWeights, colWeights, given.data()));
  std::vector<double> back(given.size());
  ASSERT_TRUE(facade.copyEdgeWeights(rowWeights, colWeights, back.data()));
  EXPECT_EQ(back, given);

  // Pricer 1 is Dantzig, which uses no edge weights. The counts are then zero and copying reports
  // failure, even though the problem is solved.
  TestFacade unweighted(lp, "int:pricer=1");
  ASSERT_EQ(unweighted.solveProblem(), OPTIMAL);
  unweighted.edgeWeightCounts(rowWeights, colWeights);
  EXPECT_EQ(rowWeights + colWeights, 0);
  EXPECT_FALSE(unweighted.copyEdgeWeights(rowWeights, colWeights, back.data()));
}

}  // namespace
}  // namespace dorvan::test
