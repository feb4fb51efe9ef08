/*
 * Solves whole LPs through the facade and, wherever provesExactly is called, accepts an answer
 * only if the rational vectors returned with it prove it without rounding. An LP comes from a seed
 * or from makeLp, often with a few entries then replaced by rationals that doubles cannot tell
 * from their neighbours, and goes into a facade configured by setting strings. After solveProblem,
 * provesExactly judges status, solution and rays against the test's own copy of the LP, while
 * holdsBoth checks that the real and the rational LP inside the facade are unchanged. Further
 * tests pin down limits, log lines, a real LP kept by hand and the basis left behind.
 */
#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <set>

#include "tests/facade/exact/exactfacade.h"
#include "tests/support/certificates.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/randomlp.h"
#include "tests/support/testfacade.h"

namespace dorvan::test {
namespace {

using enum SolverStatus;
using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;
using testing::HasSubstr;
using testing::Not;

/// A random LP of the seed's kind, in units that make its data no doubles and spread them over many magnitudes.
RationalLp awkwardLp(unsigned seed) {
  // The last unit, 1/10000000, reaches rows only, because the columns below take their index
  // modulo the size minus one.
  const std::array<Rational, 7> units{
      1, fraction(1, 3), fraction(5000, 3), 1, fraction(7, 11), fraction(100003, 99991), fraction(1, 10000000)};
  RationalLp lp(randomLp(seed));
  // A limit at or beyond infinity stands for no limit and has to stay as it is: multiplied by 1/3
  // it would fall below infinity and count as a real limit.
  const auto rescaled = [](const Rational& limit, const Rational& unit) {
    return dvnAbs(limit) >= infinity ? limit : limit * unit;
  };
  for (int i = 0; i < lp.rowCount(); ++i) {
    // A step of 3 is coprime to the 7 units, so neighbouring rows take different entries: with
    // seed 0, rows 0, 1 and 2 take entries 0, 3 and 6.
    const Rational& unit = units[(seed + 3 * i) % units.size()];
    lp.setSidesAt(i, rescaled(lp.lhsAt(i), unit), rescaled(lp.rhsAt(i), unit));
    // The loop runs over a copy of the row, since setElementAt changes the very vector that is
    // being read.
    for (const auto& [value, j] : DSVectorBase<Rational>(lp.rowVector(i))) lp.setElementAt(i, j, value * unit);
  }
  for (int j = 0; j < lp.colCount(); ++j) {
    // The offset moves on by one when the seed has run through all 7 row offsets, so row and
    // column units do not shift in step. The step 5 is coprime to the 6 units used here.
    const Rational& unit = units[(seed / 7 + 5 * j) % (units.size() - 1)];
    // This substitutes unit * x' for x: costs and coefficients are multiplied by the unit and
    // bounds are divided by it, which leaves the problem equivalent. With unit 1/3, an upper bound
    // of 2 becomes 6 and a coefficient of 3 becomes 1, and their product is still 6.
    lp.setBoundsAt(j, rescaled(lp.lowerAt(j), 1 / unit), rescaled(lp.upperAt(j), 1 / unit));
    lp.setObjectiveAt(j, lp.objectiveAt(j) * unit);
    for (const auto& [value, i] : DSVectorBase<Rational>(lp.colVector(j))) lp.setElementAt(i, j, value * unit);
  }
  return lp;
}

/// Both LPs of the facade are `lp`, and so are the bound kinds.
AssertionResult holdsBoth(Dorvan& facade, const RationalLp& lp) {
  // The real LP can hold no more than doubles, so it is compared with `lp` rounded to them, while
  // the rational LP further down has to match exactly.
  if (AssertionResult real = holdsProblem(facade, DvnLPBase<double>(lp)); !real) return real << " in the real LP";
  const ExactWorkspace work(facade);
  // Compares one side of the LP, rows or columns, limit by limit and entry by entry, and
  // recomputes each kind from the limits to see that the stored kinds have kept up with them.
  const auto same = [](const Variables& variables, const LPVectorSet<Rational>& held,
                       const LPVectorSet<Rational>& set) {
    // The counts come first because the loop indexes all three containers up to the count of
    // `set`.
    if (held.memberCount() != set.memberCount() || std::ssize(variables.kinds) != set.memberCount()) return false;
    for (int k = 0; k < set.memberCount(); ++k) {
      if (held.lowerLimits[k] != set.lowerLimits[k] || held.upperLimits[k] != set.upperLimits[k] ||
          held.objectives[k] != set.objectives[k] || held.memberAt(k).size() != set.memberAt(k).size() ||
          variables.kinds[k] != classifyLimits<Rational>(set.lowerLimits[k], set.upperLimits[k], -infinity, infinity))
        return false;
      // The sizes are already known to agree, so looking up each expected entry is enough,
      // whatever order the two vectors store their entries in.
      for (const auto& [value, index] : set.memberAt(k))
        if (held.memberAt(k)[index] != value) return false;
    }
    return true;
  };
  if (!same(work.rows, work.lp.rowSet(), lp.rowSet())) return AssertionFailure() << "the rational rows differ";
  if (!same(work.cols, work.lp.colSet(), lp.colSet())) return AssertionFailure() << "the rational columns differ";
  // `lp` is compared without row objectives, so any that a solve put on the rows must be gone
  // again; left behind, they would change the problem for the next solve.
  if (work.solver.maxRowObjectiveVector().largestMagnitude() != 0) return AssertionFailure() << "row objectives remain";
  return AssertionSuccess();
}

/// No multiplier asks for a limit that is absent.
AssertionResult isDualFeasible(const RationalLp& lp, const VectorBase<Rational>& y, const VectorBase<Rational>& d) {
  // Exact equality, with no tolerance: the reduced costs have to be those that y implies, or the
  // sign test on d would say nothing about y.
  if (!std::ranges::equal(d, reducedCostsOf(lp, y))) return AssertionFailure() << "the reduced costs are not c - y A";
  const auto allowed = [&](const LPVectorSet<Rational>& set, const VectorBase<Rational>& multipliers) {
    for (int k = 0; k < set.memberCount(); ++k) {
      // The sign is turned to that of a minimization, where a positive multiplier leans on the
      // lower limit and a negative one on the upper. For max x with x <= 1 the reduced cost 1
      // becomes -1 and so needs the upper bound. A zero multiplier needs no limit.
      const int sign = lp.sense() == SENSE_MIN ? multipliers[k].sign() : -multipliers[k].sign();
      if ((sign > 0 && set.lowerLimits[k] <= -infinity) || (sign < 0 && set.upperLimits[k] >= infinity)) return false;
    }
    return true;
  };
  // The shift binds tighter than the conditional, so the message belongs to the failure alone.
  return allowed(lp.rowSet(), y) && allowed(lp.colSet(), d) ? AssertionSuccess() : AssertionFailure() << "wrong sign";
}

/// The rational vectors prove the status, and whatever else is offered holds too.
AssertionResult provesExactly(Dorvan& facade, const RationalLp& lp) {
  // The vectors get their dimensions from the LP before the facade copies anything into them.
  DVectorBase<Rational> x(lp.colCount()), d(lp.colCount()), ray(lp.colCount());
  DVectorBase<Rational> s(lp.rowCount()), y(lp.rowCount()), farkas(lp.rowCount());
  // A primal solution counts only together with its slacks, and a dual one only together with its
  // reduced costs. If one half is missing, the status checks below treat the whole as absent.
  const bool primal = facade.copyRationalPrimal(x) && facade.copyRationalSlacks(s);
  const bool dual = facade.copyRationalDual(y) && facade.copyRationalReducedCosts(d);
  const bool hasRay = facade.copyRationalPrimalRay(ray);
  // A ray is checked whatever the status is, since an infeasible problem may come with one too.
  // The second call serves to return the failure with its explanation.
  if (hasRay && !isImprovingRay(lp, ray)) return isImprovingRay(lp, ray);
  if (dual && !isDualFeasible(lp, y, d)) return isDualFeasible(lp, y, d);
  if (primal && !std::ranges::equal(s, activitiesOf(lp, x))) return AssertionFailure() << "the slacks are not A x";

  const SolverStatus status = facade.statusCode();
  // The reported objective value must equal c x to the last digit. If it does not, or if a vector
  // is missing, control falls through to the failure at the end.
  if (status == OPTIMAL && primal && dual && facade.rationalObjectiveValue() == objectiveValueOf(lp, x))
    return isOptimal(lp, x, y);
  // Unboundedness takes two things: a feasible point, checked here, and an improving ray, which
  // has been checked above.
  if (status == UNBOUNDED && primal && hasRay) return isFeasible(lp, x);
  if (status == INFEASIBLE && facade.copyRationalDualFarkas(farkas)) return isFarkasProof(lp, farkas);
  // Statuses other than these three end here as well, so a caller that expects an aborted solve
  // must sort it out beforehand.
  return AssertionFailure() << status << " without a complete proof";
}

// The parameter is a list of settings, written type:name=value and separated by blanks, which the
// facade gets on construction.
class ExactSettings : public testing::TestWithParam<const char*> {};

TEST_P(ExactSettings, ProveEveryAnswerAndLeaveTheProblemAlone) {
  // Collects which answers occurred in which sense. provesExactly lets three statuses pass, so 3 *
  // 2 = 6 pairs is the most that can gather here, and the final check asks for all of them; a
  // change to the seeds or to the generator can break it without any fault in the solver.
  std::set<std::pair<SolverStatus, ObjSense>> proven;
  for (unsigned seed = 0; seed < 70; ++seed) {
    SCOPED_TRACE(seed);
    const RationalLp lp = awkwardLp(seed);
    ExactFacade facade(lp, GetParam());
    // Taken before the first solve, because a solve may switch settings on its way but has to put
    // them back.
    const SettingValues settings = facade.currentSettings();
    // The second solve starts from whatever basis and state the first has left.
    for (int round = 0; round < 2; ++round) {
      proven.emplace(facade.solveProblem(), lp.sense());
      // This is an ASSERT because a second round after a wrong answer would only add noise. The
      // log is taken only when the check fails.
      ASSERT_TRUE(provesExactly(facade, lp)) << facade.takeOutput();
      ASSERT_TRUE(holdsBoth(facade, lp));
      ASSERT_TRUE(facade.currentSettings() == settings);
    }
  }
  // Each kind of proof, in both senses.
  EXPECT_EQ(proven.size(), 6);
}

// Each string runs all 70 seeds under its own combination, so both the transformations and the
// ways to an exact solution are tried alone and some of them together.
INSTANTIATE_TEST_SUITE_P(, ExactSettings,
                         testing::Values("", "int:simplifier=0 int:scaler=0 int:algorithm=0", "bool:eqtrans=true",
                                         "bool:lifting=true", "bool:ratrec=false bool:testdualinf=true",
                                         "bool:ratfac=false bool:powerscaling=false",
                                         "bool:ratrec=false bool:ratfacjump=true int:ratfac_minstalls=0",
                                         "bool:lifting=true bool:eqtrans=true bool:testdualinf=true int:simplifier=0"));

// A limit may strike at any stage of a solve, even while the LP is transformed. Either outcome is
// allowed, but an aborted solve must offer nothing as proven, and both must leave the LPs and the
// settings as they were.
TEST(ExactSolver, ALimitEndsInTheRightAnswerOrInNoAnswer) {
  std::vector<std::string> limits{"real:timelimit=0"};
  // Three iteration-like limits with the values 0 to 4 and the time limit make 16 limits, hence
  // 320 solves over the 20 seeds.
  for (const char* limit : {"int:iterlimit=", "int:reflimit=", "int:stallreflimit="})
    for (int value = 0; value < 5; ++value) limits.push_back(limit + std::to_string(value));
  int aborts = 0;
  for (unsigned seed = 0; seed < 20; ++seed) {
    const RationalLp lp = awkwardLp(seed);
    for (const std::string& limit : limits) {
      SCOPED_TRACE(testing::Message() << seed << ' ' << limit);
      // Every third seed also lifts, transforms to equations and tests the dual, so that there are
      // altered LPs to be restored when the limit ends the solve.
      ExactFacade facade(lp, seed % 3 == 0 ? "bool:lifting=true bool:eqtrans=true bool:testdualinf=true" : "");
      facade.configure("int:simplifier=0 bool:ratrec=false " + limit);
      const SettingValues settings = facade.currentSettings();
      const SolverStatus status = facade.solveProblem();
      if (status == ABORT_ITER || status == ABORT_TIME) {
        ++aborts;
        // No solution, Farkas ray or primal ray may be on offer, since nothing would vouch for it
        // after an abort.
        ASSERT_FALSE(facade.primalAvailable() || facade.dualFarkasAvailable() || facade.primalRayAvailable());
      } else {
        // A solve that was not aborted gets no allowance for its limit: it must have finished with
        // a full proof.
        ASSERT_TRUE(provesExactly(facade, lp)) << facade.takeOutput();
      }
      ASSERT_TRUE(holdsBoth(facade, lp));
      ASSERT_TRUE(facade.currentSettings() == settings);
    }
  }
  // Guards the test itself: if the limits rarely took effect, the branch for aborted solves would
  // go almost unchecked.
  EXPECT_GT(aborts, 50);
}

// The problem to be solved exactly is the one handed in, so the expected LP is built from the
// exact values of its doubles and not from anything the first solve left in the solver.
TEST(ExactSolver, SolvesTheUsersProblemAfterAFloatingPointSolveHasScaledIt) {
  for (unsigned seed = 0; seed < 40; ++seed) {
    const DvnLPBase<double> lp = randomLp(seed);
    TestFacade facade(lp, seed % 2 == 0 ? "" : "int:syncmode=1");
    facade.solveProblem();
    // Zero tolerances are what turns the second solve into an exact one; provesExactly would not
    // forgive a remaining error.
    facade.configure("int:solvemode=2 real:feastol=0 real:opttol=0");
    facade.solveProblem();
    ASSERT_TRUE(provesExactly(facade, RationalLp(lp))) << seed << facade.takeOutput();
    ASSERT_TRUE(holdsBoth(facade, RationalLp(lp))) << seed;
  }
}

TEST(ExactSolver, SeesWhatDoublesCannot) {
  // About 1e-30, while doubles near 1 are some 1e-16 apart, so 1 + tiny and 2 + tiny exist only as
  // rationals.
  const Rational tiny = Rational(1e-15) * 1e-15;
  for (const ObjSense sense : {SENSE_MIN, SENSE_MAX}) {
    // The sense itself serves as the cost, so that larger values are better whether the LP is
    // minimized or maximized.
    const double improve = sense;
    RationalLp infeasible(makeLp(sense, {{1, 0, 1}, {1, 0, 1}}, {{2, {1, 1}}}));
    // Both columns end at 1, so the row reaches at most 2 and misses its left-hand side by 1e-30.
    // Rounded to doubles, the point (1, 1) would satisfy it.
    infeasible.setLhsAt(0, 2 + tiny);
    RationalLp tie(makeLp(sense, {{improve}, {improve}}, {{-infinity, {1, 1}, 1}}));
    // The copy must be taken before `tie` is changed, so that the two LPs differ in nothing but
    // which column is better by 1e-30. Whichever vertex a floating-point solve prefers, it is
    // wrong for one of them.
    RationalLp otherTie = tie;
    tie.setObjectiveAt(0, improve * (1 + tiny));
    otherTie.setObjectiveAt(1, improve * (1 + tiny));

    for (const auto& [lp, status] : {std::pair(&infeasible, INFEASIBLE), {&tie, OPTIMAL}, {&otherTie, OPTIMAL}}) {
      ExactFacade facade(*lp);
      EXPECT_EQ(facade.solveProblem(), status) << facade.takeOutput();
      EXPECT_TRUE(provesExactly(facade, *lp));
    }
  }
}

TEST(ExactSolver, ProvesItsAnswerOnDataThatNoDoubleHolds) {
  // Below the smallest double, 1 + gap is 1 and 2 + huge is 2; each case is also solved with its objective reversed.
  const Rational tiny = Rational(1e-200) * 1e-200;
  const Rational small = Rational(1e-165) * 1e-165;
  const Rational gap = Rational(1e-10) * 1e-10;
  // Only a product of rationals reaches such values: written as doubles, 1e400 would overflow and
  // 1e-400 would become zero. `huge` is used for coefficients only, not for limits.
  const Rational huge = Rational(1e200) * 1e200;
  using Change = std::function<void(RationalLp&)>;
  // Each case starts from an LP in doubles, and `change` then puts in the rational that matters.
  // Lost digits would alter the answer: in tiny * x <= 0 a coefficient rounded to zero would leave
  // x unbounded, and with x <= tiny and x >= 2 * tiny both limits would round to 0 and make x = 0
  // look feasible.
  const struct {
    const char* what;
    DvnLPBase<double> lp;
    Change change;
    SolverStatus status;
  } cases[] = {
      {"upper bound", makeLp(SENSE_MAX, {{1}, {0}}, {{-infinity, {1, 1}, 1}}),
       [&](RationalLp& lp) { lp.setUpperAt(0, tiny); }, OPTIMAL},
      {"upper bound in the subnormal range", makeLp(SENSE_MAX, {{1}, {0}}, {{-infinity, {1, 1}, 1}}),
       [&](RationalLp& lp) { lp.setUpperAt(0, small); }, OPTIMAL},
      {"lower bound", makeLp(SENSE_MIN, {{1, -1, 0}}, {{-1, {1}}}), [&](RationalLp& lp) { lp.setLowerAt(0, -tiny); },
       OPTIMAL},
      {"bounds a gap apart", makeLp(SENSE_MAX, {{2, 1, 1}, {1}}, {{-infinity, {1, 1}, 3}}),
       [&](RationalLp& lp) { lp.setUpperAt(0, 1 + gap); }, OPTIMAL},
      {"right-hand side", makeLp(SENSE_MAX, {{1}, {2}}, {{-infinity, {1, 1}, 0}}),
       [&](RationalLp& lp) { lp.setRhsAt(0, tiny); }, OPTIMAL},
      {"sides a gap apart", makeLp(SENSE_MAX, {{1}, {-1}}, {{1, {1, 1}, 1}}),
       [&](RationalLp& lp) { lp.setRhsAt(0, 1 + gap); }, OPTIMAL},
      {"equation", makeLp(SENSE_MAX, {{-1}, {-2}}, {{0, {1, -1}, 0}, {1, {1, 1}, 1}}),
       [&](RationalLp& lp) { lp.setSidesAt(0, tiny, tiny); }, OPTIMAL},
      {"objective", makeLp(SENSE_MAX, {{0, 0, 1}, {1, 0, 1}}, {{-infinity, {1, 1}, 1}}),
       [&](RationalLp& lp) { lp.setObjectiveAt(0, 1 + tiny); }, OPTIMAL},
      {"coefficient among others", makeLp(SENSE_MAX, {{1, 0, 1}, {1}}, {{-infinity, {1, 1}, 1}}),
       [&](RationalLp& lp) { lp.setElementAt(0, 0, tiny); }, OPTIMAL},
      {"large coefficient among others", makeLp(SENSE_MAX, {{1, 0, 1}, {1, 0, 1}}, {{-infinity, {1, 1}, 2}}),
       [&](RationalLp& lp) { lp.setElementAt(0, 1, 2 + huge); }, OPTIMAL},
      {"row below the smallest double", makeLp(SENSE_MAX, {{1}, {1}}, {{-infinity, {1, 1}, 1}, {0, {1, -1}, 0}}),
       [&](RationalLp& lp) { lp.setElementAt(0, 0, tiny), lp.setElementAt(0, 1, tiny), lp.setRhsAt(0, tiny); },
       OPTIMAL},
      {"row above the largest double", makeLp(SENSE_MAX, {{1}, {2}}, {{-infinity, {1, 3}, 4}}),
       [&](RationalLp& lp) { lp.setElementAt(0, 0, huge), lp.setElementAt(0, 1, 3 * huge); }, OPTIMAL},
      {"pivot below the smallest double", makeLp(SENSE_MAX, {{1}}, {{-infinity, {1}, 0}}),
       [&](RationalLp& lp) { lp.setElementAt(0, 0, tiny); }, OPTIMAL},
      {"infeasible by less than a double", makeLp(SENSE_MAX, {{1, 0, 0}}, {{0, {1}}}),
       [&](RationalLp& lp) { lp.setUpperAt(0, tiny), lp.setLhsAt(0, 2 * tiny); }, INFEASIBLE},
      {"infeasible by a gap", makeLp(SENSE_MAX, {{0, 0, 0.5}, {0, 0, 0.5}}, {{1, {1, 1}}}),
       [&](RationalLp& lp) { lp.setLhsAt(0, 1 + gap); }, INFEASIBLE},
  };
  for (const auto& [what, realLp, change, status] : cases) {
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(testing::Message() << what << (reversed ? ", reversed" : ""));
      RationalLp lp(realLp);
      change(lp);
      // Only the sense is turned round, after the change and before the facade gets its copy.
      if (reversed) lp.setSense(lp.sense() == SENSE_MAX ? SENSE_MIN : SENSE_MAX);
      ExactFacade facade(lp);
      const SolverStatus solved = facade.solveProblem();
      // `status` is stated for the original sense. Reversed, another status would be acceptable,
      // but whichever comes still has to pass the proof in the next check.
      EXPECT_TRUE(solved == status || reversed) << solved << facade.takeOutput();
      EXPECT_TRUE(provesExactly(facade, lp)) << facade.takeOutput();
    }
  }
}

TEST(ExactSolver, JumpsToTheExactBasicSolutionOnlyOnRequest) {
  // Doubles cannot tell which column is better, so one of the two floating-point optima is the wrong vertex.
  const Rational tiny = Rational(1e-15) * 1e-15;
  // The logs of both choices of the better column are gathered, because a jump is needed only
  // where the floating-point vertex is the wrong one, and which one that is depends on the pivots.
  std::string jumps, noJumps;
  for (int better = 0; better < 2; ++better) {
    RationalLp lp(makeLp(SENSE_MAX, {{1}, {1}}, {{-infinity, {1, 1}, 1}}));
    lp.setObjectiveAt(better, 1 + tiny);
    for (const bool jump : {false, true}) {
      // With reconstruction off and no stalls to wait for, the rational factorization is what has
      // to settle the answer.
      ExactFacade facade(lp, "bool:ratrec=false int:ratfac_minstalls=0");
      facade.setBoolSetting(BoolSetting::RATFACJUMP, jump);
      EXPECT_EQ(facade.solveProblem(), OPTIMAL);
      // Without the jump the exact optimum must be reached too, only by another way.
      EXPECT_TRUE(provesExactly(facade, lp));
      (jump ? jumps : noJumps) += facade.takeOutput();
    }
  }
  EXPECT_THAT(jumps, HasSubstr("Jumping to exact basic solution.\n"));
  EXPECT_THAT(noJumps, Not(HasSubstr("Jumping")));
}

TEST(ExactSolver, RefutesFalseClaimsOfTheFloatingPointSolver) {
  // With SYNC_MANUAL the real LP can be made to disagree.
  const RationalLp lp(makeLp(SENSE_MAX, {{1, 0, 4}, {1, 0, 5}}, {{1, {1, -1}, infinity}}));
  const struct {
    double upper;
    const char* refutation;
  } cases[] = {{0.0, "Primal feasible.  Optimizing again.\n"}, {infinity, "Primal feasible and bounded.\n"}};
  // With 0 as the real upper bound of x, the row would need y <= -1, so the real LP is infeasible.
  // With no bound, x can grow for ever and the real LP is unbounded. The rational LP is neither,
  // and the log must show how the claim was refuted.
  for (const auto& [upper, refutation] : cases) {
    ExactFacade facade(lp);
    facade.configure("int:syncmode=2");
    facade.setRealUpperAt(0, upper);
    EXPECT_EQ(facade.solveProblem(), OPTIMAL);
    EXPECT_THAT(facade.takeOutput(), HasSubstr(refutation));
    EXPECT_TRUE(provesExactly(facade, lp));
    // The real LP belongs to the caller in this mode, so the exact solve may not bring its bound
    // into line with the rational one.
    EXPECT_EQ(facade.realUpperAt(0), upper);
  }
}

TEST(ExactSolver, HandsARealLpKeptByHandARowStatusThatFitsItsOwnSides) {
  // The rational row is an equation, which the exact basis holds FIXED, but the real row is a range. The side that the
  // real basis takes is the one that the exact multiplier presses on.
  for (const ObjSense sense : {SENSE_MIN, SENSE_MAX}) {
    for (const bool pressUp : {false, true}) {
      // The cost decides the side: if x is to grow, the row holds it back from above; if x is to
      // shrink, the row holds it up from below.
      const double improve = pressUp ? sense : -sense;
      // Pressing up, x goes to 1/3 with y at 0. Pressing down, y takes over only 0.125, which
      // gives 0.375 of the 1 that the row needs, so x stays basic at 5/24 and the row keeps a
      // nonzero multiplier. With a wider bound y could carry the row alone and x would drop to 0.
      const RationalLp lp(makeLp(sense, {{improve, 0, 1}, {0, 0, pressUp ? 1 : 0.125}}, {{1, {3, 3}, 1}}));
      ExactFacade facade(lp, "bool:ratrec=false int:ratfac_minstalls=0");
      facade.configure("int:syncmode=2");
      // One side of each real range, the one expected in the basis, equals the 1 of the rational
      // equation: the upper side of [-1, 1] or the lower side of [1, 2].
      facade.setRealSidesAt(0, pressUp ? -1 : 1, pressUp ? 1 : 2);
      ASSERT_EQ(facade.solveProblem(), OPTIMAL) << facade.takeOutput();
      EXPECT_TRUE(provesExactly(facade, lp));
      EXPECT_EQ(facade.rowBasisStatus(0), pressUp ? VarStatus::ON_UPPER : VarStatus::ON_LOWER) << sense;
      // The sides set by hand must survive the solve.
      EXPECT_EQ(facade.realRhsAt(0), pressUp ? 1 : 2);
    }
  }
}

// The first column cannot reach 2 with its bound 1, which makes the LP infeasible. The second
// column is in no row, so its cost alone decides whether the dual is feasible.
TEST(ExactSolver, TestsTheDualOfAnInfeasibleProblemOnRequest) {
  for (const ObjSense sense : {SENSE_MIN, SENSE_MAX}) {
    for (const double cost : {-1.0, 1.0}) {
      for (const char* feastol : {"real:feastol=0", "real:feastol=1e-9"}) {
        const RationalLp lp(makeLp(sense, {{0, 0, 1}, {cost}}, {{2, {1}}}));
        ExactFacade facade(lp, "bool:testdualinf=true");
        facade.configure(feastol);
        EXPECT_EQ(facade.solveProblem(), INFEASIBLE);
        EXPECT_TRUE(provesExactly(facade, lp));
        // If growing the second column improves the objective, it is an unbounded direction and
        // the dual has no solution, so a ray is due. Otherwise dual values exist, and there must
        // be no ray.
        const bool improves = (cost > 0) == (sense == SENSE_MAX);
        EXPECT_EQ(facade.primalRayAvailable(), improves);
        EXPECT_EQ(facade.dualAvailable(), !improves);
      }
    }
  }
}

TEST(ExactSolver, WithAToleranceCallsAProblemInfeasibleOnlyBeyondIt) {
  // max 2u with u free is unbounded, but 2x + 100y + z + 0.001w <= 298.003 can only just be met: at the lower bounds.
  // Refined only as far as the tolerance, the feasibility test found the optimum of its auxiliary problem a hair short
  // of 1, and that was taken for infeasibility.
  const double inf = infinity;
  // The second row has no slack at the lower bounds: 2 * 1 + 100 * 3 - 4 + 0.001 * 3 = 298.003.
  // The first column is in neither row, and coefficients left out at the end of a row are zero.
  const DvnLPBase<double> lp = makeLp(SENSE_MAX, {{2, -inf}, {0, 1}, {0, -inf}, {0, 3}, {0, -4}, {0, 3}},
                                      {{-1e30, {0, 0, -7, 0.001}}, {-inf, {0, 2, 0, 100, 1, 0.001}, 298.003}});
  // Only the solve mode is set, so the tolerances stay as they are and the refinement may stop
  // short of an exact answer.
  TestFacade facade(lp, "int:solvemode=2");
  EXPECT_EQ(facade.solveProblem(), UNBOUNDED);
}

TEST(ExactSolver, WithAToleranceHoldsAFarkasRayToWhatAFloatingPointProofMustShow) {
  // Feasible, but with coefficients from 1e-5 to 1e4 the feasibility test, refined only as far as the tolerance, ended
  // at tau = 0 with multipliers that prove nothing, and the problem was called infeasible.
  const double inf = infinity;
  // All costs are zero, so the question is merely whether there is a feasible point, and any such
  // point is optimal.
  const DvnLPBase<double> lp = makeLp(SENSE_MAX,
                                      {{0, -inf},
                                       {0, -inf},
                                       {0, 3},
                                       {0, -inf},
                                       {0, -inf},
                                       {0, 2},
                                       {0, -inf},
                                       {0, -inf},
                                       {0, -inf},
                                       {0, -inf},
                                       {0, -inf, -2},
                                       {0, -inf},
                                       {0, -inf},
                                       {0, -inf}},
                                      {{-1e30, {0, 0, 0, 0, 0, 0, 0, -1}},
                                       {-1e30, {0, 0, 0, -7}},
                                       {-20003.00003, {0, 0, -1, 0, 0, 0, 0, 0, 0, 0, 10000, 0, 0, 1e-5}, -20003.00003},
                                       {1481.47207, {123.456, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1e-5}},
                                       {-inf, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5}, -1.5},
                                       {-4, {0, 0, 0, 3, 1, -1, 1, 0, 0, 0, 0, 0, 0, 2}},
                                       {-inf, {0, 0.5, 0, 0, 0, 0, 0, 0, -1, 0, 0.3, 0, 10}, -19.1},
                                       {-inf, {0, 0, 0, 0, 0, 0, 0, 0, 123.456, 0, 0, 0, 0, 0.001}, 740.733},
                                       {-inf, {0, 0, 0, 0, 0, 0, 0.3, 0, 0, 0, 0, 0, 10000}, -10001.5},
                                       {-inf, {0, -1, 0, 0.5, 0, 0, 0, -7}, 33.5},
                                       {-4, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
                                       {-inf, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1}, 1},
                                       {-12, {-1}},
                                       {9, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, -4}},
                                       {-inf, {0, 0, 0, 0, 0, 1, 0, 1, -1, 1, 1, 1}, -2},
                                       {-14, {0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, -1}}});
  TestFacade facade(lp, "int:solvemode=2");
  const SolverStatus status = facade.solveProblem();
  // Just the false claim is ruled out. Another status may come, but if it is OPTIMAL, the solution
  // is checked as well.
  EXPECT_NE(status, INFEASIBLE);
  if (status == OPTIMAL) {
    EXPECT_TRUE(provesItsAnswer(facade, lp));
  }
}

TEST(ExactSolver, CrossedLimitsAreInfeasible) {
  // One LP has a column with lower bound 2 and upper bound 1 and no rows at all, the other a row
  // whose sides cross in the same way.
  for (const auto& lp : {makeLp(SENSE_MIN, {{1, 2, 1}}, {}), makeLp(SENSE_MIN, {{1}}, {{2, {1}, 1}})}) {
    // The braces are needed: with parentheses the line would declare a function that takes a
    // parameter named lp.
    ExactFacade facade{RationalLp(lp)};
    EXPECT_EQ(facade.solveProblem(), INFEASIBLE);
    EXPECT_FALSE(facade.primalAvailable());
  }
}

TEST(ExactSolver, RefusesLpsOfDifferentSizes) {
  ExactFacade facade(RationalLp(makeLp(SENSE_MIN, {{1}, {1}}, {{1, {1, 1}}})));
  facade.configure("int:syncmode=2");
  // In this mode the erasure reaches the real LP alone, which leaves it with one column against
  // two in the rational LP.
  facade.eraseRealCol(1);
  EXPECT_EQ(facade.solveProblem(), ERROR);
}

TEST(ExactSolver, ASmallInftyNeitherLimitsTheObjectiveNorBoundsAColumn) {
  // The optimum is x = 1e12 and y = 2. Its value lies far above 1e10, and so does the bound of x
  // that keeps the LP from being unbounded.
  const RationalLp lp(makeLp(SENSE_MAX, {{1, 0, 1e12}, {1, 0, 3}}, {{-infinity, {0, 1}, 2}, {-infinity, {-1, 1}, 1}}));
  EXPECT_EQ(ExactFacade(lp, "real:infty=1e20 int:simplifier=0").solveProblem(), OPTIMAL);
  // With infty at 1e10 the bound 1e12 counts as no bound, and x improves the objective without
  // end.
  EXPECT_EQ(ExactFacade(lp, "real:infty=1e10 int:simplifier=0").solveProblem(), UNBOUNDED);

  // The slack basis of max -x with x >= 1 is dual feasible, so a live limit would stop the dual simplex at once.
  ExactFacade dualStart(RationalLp(makeLp(SENSE_MAX, {{-1}}, {{1, {1}, infinity}})),
                        "real:infty=1e20 int:simplifier=0 int:scaler=0 int:algorithm=1");
  EXPECT_EQ(dualStart.solveProblem(), OPTIMAL);
  // A dual simplex stopped by an objective limit would show up here as the start of the recovery
  // from numerical troubles.
  EXPECT_THAT(dualStart.takeOutput(), Not(HasSubstr("Numerical troubles")));
}

TEST(ExactSolver, EachSettingShowsInTheLog) {
  RationalLp lp(makeLp(SENSE_MAX, {{1}, {1}}, {{-infinity, {3000, 1}, 1000}, {-infinity, {1, 7}, 1}}));
  // Each call solves the same LP in a fresh facade, so a log line can come from the given settings
  // only. The higher verbosity is set first, as the lines are read from the output.
  const auto logOf = [&](const char* settings) {
    ExactFacade facade(lp, settings);
    facade.configure("int:verbosity=4");
    EXPECT_EQ(facade.solveProblem(), OPTIMAL);
    return facade.takeOutput();
  };
  EXPECT_THAT(logOf(""), HasSubstr("Performing rational reconstruction . . .\nTolerances reached.\n"));
  EXPECT_THAT(logOf("bool:ratrec=false"), HasSubstr("Performing rational factorization . . .\nTolerances reached.\n"));
  // The optimum is (6999/20999, 2000/20999), whose binary digits never end. Refinement alone
  // cannot reach it exactly, hence the tolerances of 1e-60 instead of zero.
  EXPECT_THAT(logOf("bool:ratrec=false bool:ratfac=false real:feastol=1e-60 real:opttol=1e-60"),
              AllOf(Not(HasSubstr("Performing")), HasSubstr("Corrected 2 primal variables and 2 dual values.\n")));
  // The increase is capped at 1000. Power scaling rounds the factor to the power of two 1024, and
  // without it the factor remains 1000.
  EXPECT_THAT(logOf("bool:ratrec=false real:maxscaleincr=1000"), HasSubstr("Scaling primal by 1024.\n"));
  EXPECT_THAT(logOf("bool:ratrec=false real:maxscaleincr=1000 bool:powerscaling=false"),
              HasSubstr("Scaling primal by 1000.\n"));
  // Only the coefficient 3000 is large enough to be lifted, and it takes one column and one row.
  EXPECT_THAT(logOf("bool:lifting=true"),
              HasSubstr("Added 1 columns and 1 rows to reduce large matrix coefficients\n."));
  // Both rows are inequalities, so each of them gets a slack column.
  EXPECT_THAT(logOf("bool:eqtrans=true"), HasSubstr("Added 2 slack columns to transform rows to equality form.\n"));
  EXPECT_THAT(logOf("real:objlimit_lower=5"), HasSubstr("Deactivating objective limit.\n"));
}

TEST(ExactSolver, LeavesAnOptimalBasisBehind) {
  for (unsigned seed = 1; seed < 100; seed += 5) {
    const RationalLp lp(randomLp(seed, LpKind::SOLVABLE));
    // The transformation to equations adds slack columns, so the basis left behind must have been
    // translated back to the rows and columns of the original LP.
    ExactFacade facade(lp, "bool:eqtrans=true bool:ratrec=false");
    ASSERT_EQ(facade.solveProblem(), OPTIMAL);
    ASSERT_TRUE(facade.basisAvailable());
    facade.configure("int:solvemode=0 real:feastol=1e-6 real:opttol=1e-6");
    EXPECT_EQ(facade.solveProblem(), OPTIMAL);
    // The floating-point solve starts from the stored basis. If the translation went wrong, it
    // would need pivots to get back to the optimum.
    EXPECT_EQ(facade.iterationTotal(), 0) << seed;
  }
}

}  // namespace
}  // namespace dorvan::test
