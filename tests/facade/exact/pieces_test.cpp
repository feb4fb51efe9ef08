// The pieces of an exact solve, in situations that a whole solve rarely gets into.

#include <gmock/gmock.h>

#include <numeric>

#include "dorvan/facade/exact/auxiliary.h"
#include "dorvan/facade/exact/equalityform.h"
#include "dorvan/facade/exact/farkasbox.h"
#include "dorvan/facade/exact/lifting.h"
#include "dorvan/facade/exact/refinement.h"
#include "dorvan/facade/exact/shortcuts.h"
#include "dorvan/ratiotest/fastrt.h"
#include "tests/facade/exact/exactfacade.h"
#include "tests/support/certificates.h"
#include "tests/support/dice.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/randomlp.h"

namespace dorvan::test {
namespace {

using enum VarStatus;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// max x + y with 3 x + y <= 2 and x + 3 y <= 1: the optimum (5/8, 1/8) has the dual values (1/4, 1/4).
RationalLp cornerLp() {
  // Both rows are tight at the optimum, and its value is 5/8 + 1/8 = 3/4, the same as 2 * 1/4 + 1
  // * 1/4 from the dual.
  return RationalLp(makeLp(SENSE_MAX, {{1}, {1}}, {{-infinity, {3, 1}, 2}, {-infinity, {1, 3}, 1}}));
}

// Puts a basis into the workspace as if a solve had left it there. Nothing is checked, so tests
// can also pass bases with the wrong number of basic variables or with undefined statuses.
void setBasis(ExactWorkspace& work, Array<VarStatus> rows, Array<VarStatus> cols) {
  work.rows.status = std::move(rows);
  work.cols.status = std::move(cols);
  work.basisStored = true;
}

/// As many basic variables as rows, drawn at random, and the others at a limit that they have, or at 0.
void setRandomBasis(ExactWorkspace& work, Dice& dice) {
  const int m = work.rows.count();
  const int n = work.cols.count();
  std::vector<int> order(m + n);
  std::iota(order.begin(), order.end(), 0);
  // A Fisher-Yates shuffle: position k swaps with one of the positions 0 to k, itself included.
  // The first m entries of the order then become basic.
  for (int k = 1; k < m + n; ++k) std::swap(order[k], order[dice.between(0, k)]);
  Array<VarStatus> statuses(m + n);
  for (int k = 0; k < m + n; ++k) {
    // Rows and columns share one numbering: v below m is a row, and v from m on is column v - m.
    const int v = order[k];
    const Variables& variables = v < m ? work.rows : work.cols;
    const int i = v < m ? v : v - m;
    // A limit that is missing is replaced by ZERO, so a variable with just a lower limit draws
    // ON_LOWER once and ZERO twice. Such a basis is allowed here even where 0 violates the limit,
    // and it may also be singular.
    const VarStatus atLimit[] = {variables.hasLower(i) ? ON_LOWER : ZERO, variables.hasUpper(i) ? ON_UPPER : ZERO,
                                 variables.isFixed(i) ? FIXED : ZERO};
    statuses[v] = k < m ? BASIC : atLimit[dice.between(0, 2)];
  }
  setBasis(work, Array<VarStatus>(statuses.begin(), statuses.begin() + m),
           Array<VarStatus>(statuses.begin() + m, statuses.end()));
}

TEST(RecoveryLadder, TriesEveryRemedyInOrderAndTakesThemBack) {
  // The expected messages, joined by '|', from the point on where the two starting configurations
  // no longer differ.
  const std::string tail =
      "Switching scaling.|Switching simplification.|Relaxing tolerances.|Solving from scratch.|Relaxing tolerances.|"
      "Solving from scratch.|Tightening tolerances.|Solving from scratch.|Tightening tolerances.|Solving from scratch.|"
      "Switching ratio test.|Solving from scratch.|Switching pricer.|Solving from scratch.|Giving up.|";
  // Turning off preprocessing is a remedy only if there is some. With simplifier and scaler off
  // already, the ladder goes straight to the Markowitz threshold and then solves from scratch.
  const std::pair<const char*, const char*> cases[] = {
      {"", "Turning off preprocessing.|Increasing Markowitz threshold.|"},
      {"int:simplifier=0 int:scaler=0", "Increasing Markowitz threshold.|Solving from scratch.|"}};
  for (const auto& [settings, head] : cases) {
    // Every attempt finds the problem unbounded, which the caller does not accept.
    ExactFacade facade(RationalLp(makeLp(SENSE_MAX, {{1}, {1}}, {{-infinity, {1, -1}, 1}})), settings);
    ExactWorkspace work(facade);
    // The remedies work by changing settings, so a comparison with this copy shows that the user's
    // settings are back at the end.
    const SettingValues before = facade.currentSettings();
    // The LP is truly unbounded along (1, 1), so no remedy can change the result, and the ladder
    // is climbed to its last step.
    EXPECT_EQ(StableSolver(work).solveRealStable({}, false), SolverStatus::UNBOUNDED);
    EXPECT_TRUE(facade.currentSettings() == before);

    std::istringstream output(facade.takeOutput());
    std::string remedies;
    // Remedies are announced by lines ending in a full stop. Lines that end in " ." are progress
    // messages with spaced dots and are left out.
    for (std::string line; std::getline(output, line);)
      if (line.ends_with('.') && !line.ends_with(" .")) remedies += line + '|';
    // The inner parentheses matter: a string literal and a plain char pointer cannot be added, so
    // head must first join the std::string.
    EXPECT_EQ(remedies, "Numerical troubles during floating-point solve.|" + (head + tail));
  }
}

TEST(RecoveryLadder, StopsAtOnceAtALimit) {
  for (const auto& [limit, status] :
       {std::pair("real:timelimit=0", SolverStatus::ABORT_TIME), {"int:iterlimit=0", SolverStatus::ABORT_ITER}}) {
    ExactFacade facade(RationalLp(randomLp(1, LpKind::SOLVABLE, {30, 40, 0.5})), limit);
    EXPECT_EQ(facade.solveProblem(), status) << limit;
    // Taking the output empties it, so it is kept in a variable for the two checks.
    const std::string output = facade.takeOutput();
    // Reaching a limit is not a numerical trouble: it must neither set off the remedies nor be
    // followed by refinement.
    EXPECT_THAT(output, Not(HasSubstr("Numerical troubles"))) << limit;
    EXPECT_THAT(output, Not(HasSubstr("Refined floating-point solve"))) << limit;
  }
}

/// Finds no stable pivot, ever.
class StuckTester : public DvnFastRT {
public:
  // A copy has to be a StuckTester too, or a solver that duplicates its tester would find pivots
  // again.
  StuckTester* duplicate() const override { return new StuckTester(*this); }
  // The comma expression stores the step 0 in val and returns -1, which means no leaving index;
  // findEntering does the same with an invalid id.
  int findLeaving(double& val, double, bool) override { return val = 0, -1; }
  DvnId findEntering(double& val, int, bool) override { return val = 0, DvnId(); }
};

TEST(RecoveryLadder, TakesACyclingSolveForAnOptimumOnRequest) {
  // Declared before the facade and the workspace, so it is destroyed after the solver that holds a
  // pointer to it.
  StuckTester stuck;
  ExactFacade facade(cornerLp(), "int:simplifier=0 int:scaler=0");
  ExactWorkspace work(facade);
  StableSolver real(work);
  for (const bool accept : {false, true}) {
    facade.setBoolSetting(BoolSetting::ACCEPTCYCLING, accept);
    // Attached anew before each solve, since switching the ratio test is itself one of the
    // remedies and may have put another tester in place.
    work.solver.attachRatioTester(&stuck);
    EXPECT_EQ(real.solveRealForRational(false), accept ? SolverStatus::OPTIMAL : SolverStatus::ABORT_CYCLING);
    // A basis is kept only when the stuck solve is accepted as optimal. The refusal runs first,
    // while the workspace holds no basis yet.
    EXPECT_EQ(work.basisStored, accept);
  }
}

TEST(Refinement, MakesTheRoundsThatAreAskedFor) {
  ExactFacade facade(cornerLp(), "int:representation=1 bool:ratrec=false");
  ExactWorkspace work(facade);
  // Made without transforming anything, so the refinement works on the LP as it stands.
  const EqualityForm none(work);
  ExactSolution sol;
  // The values of the optimum, 5/8 and 1/8, fit into doubles, but the two rounds asked for must be
  // made even if the first solution is already exact.
  EXPECT_EQ(Refinement(work, none, sol, {}).refineRationalSolution(2), SolverStatus::OPTIMAL);
  EXPECT_EQ(work.stats.refinementCount, 2);
  EXPECT_EQ(sol.primalObjective, fraction(3, 4));
}

TEST(ExactBasicSolution, JudgesEachBasisAfresh) {
  using enum BasicSolutionResult;
  // The slack bases stand at (0, 0), where both costs still improve. With row 1 and x in play, x =
  // 1 and row 0 reaches 3 > 2. Both rows at their upper sides give the corner (5/8, 1/8). The last
  // three are no bases at all: three basic variables for two rows, only one, and an undefined
  // status.
  const struct {
    Array<VarStatus> rows, cols;
    BasicSolutionResult result;
    const char* output;
  } cases[] = {
      {{BASIC, BASIC}, {ON_LOWER, ON_LOWER}, NOT_OPTIMAL, "Rational solution dual infeasible.\n"},
      {{BASIC, BASIC}, {ZERO, ZERO}, NOT_OPTIMAL, "Rational solution dual infeasible.\n"},
      {{BASIC, ON_UPPER}, {BASIC, ON_LOWER}, NOT_OPTIMAL, "Rational solution primal infeasible.\n"},
      {{ON_UPPER, ON_UPPER}, {BASIC, BASIC}, OPTIMAL, ""},
      {{BASIC, BASIC}, {BASIC, ON_LOWER}, ERROR, "Too many basic columns in rational factorization.\n"},
      {{BASIC, ON_UPPER}, {ON_LOWER, ON_LOWER}, ERROR, "Too few basic entries in rational factorization.\n"},
      {{UNDEFINED, BASIC}, {BASIC, ON_LOWER}, ERROR, "Undefined basis status of row in rational factorization.\n"}};
  const RationalLp lp = cornerLp();
  ExactFacade facade(lp);
  // One workspace serves all cases, so a factorization or verdict kept from the case before would
  // show up as a wrong result.
  ExactWorkspace work(facade);
  for (const auto& [rows, cols, result, output] : cases) {
    setBasis(work, rows, cols);
    ExactSolution sol;
    EXPECT_EQ(computeExactBasicSolution(work, sol), result);
    EXPECT_EQ(facade.takeOutput(), output);
    // Without ratfacjump, a basic solution that is not optimal must not be handed out.
    ASSERT_EQ(sol.primalValid, result == OPTIMAL);
    if (sol.primalValid) {
      EXPECT_TRUE(isOptimal(lp, sol.primalValues, sol.slackValues, sol.dualValues, sol.reducedCosts));
    }
  }
  // Four cases reach a verdict, but only three factorizations are counted; the first two cases
  // have the same basic variables.
  EXPECT_EQ(work.stats.rationalFactorCount, 3);
}

TEST(ExactBasicSolution, JumpsOnRequestAndStopsInTime) {
  ExactFacade facade(cornerLp(), "bool:ratfacjump=true real:timelimit=0");
  ExactWorkspace work(facade);
  setBasis(work, {BASIC, ON_UPPER}, {BASIC, ON_LOWER});
  ExactSolution sol;
  // Out of time, the computation must say so and leave the solution invalid, even though
  // ratfacjump would otherwise hand it out.
  EXPECT_EQ(computeExactBasicSolution(work, sol), BasicSolutionResult::STOPPED);
  EXPECT_FALSE(sol.primalValid);

  facade.configure("real:timelimit=1000");
  EXPECT_EQ(computeExactBasicSolution(work, sol), BasicSolutionResult::NOT_OPTIMAL);
  // Row 1 at its upper side with y = 0 gives x = 1, hence the slacks 3 * 1 = 3 and 1. Row 1 has
  // the dual value 1, so the reduced cost of y is 1 - 3 * 1 = -2. Row 0 is violated, and still the
  // solution comes out because of the jump setting.
  EXPECT_THAT(sol.primalValues.values(), ElementsAre(1, 0));
  EXPECT_THAT(sol.slackValues.values(), ElementsAre(3, 1));
  EXPECT_THAT(sol.reducedCosts.values(), ElementsAre(0, -2));
}

/// Hands each of 2000 random bases of random LPs to `check`, with the workspace, the exact basic solution and the
/// verdict on it, unless the basis is singular. The setting ratfacjump makes every basic solution come out.
template <class Check>
void forRandomBases(Check check) {
  for (unsigned seed = 0; seed < 200; ++seed) {
    const RationalLp lp(randomLp(seed));
    ExactFacade facade(lp, "bool:ratfacjump=true");
    ExactWorkspace work(facade);
    // Seeded like the LP, so the seed and trial named in a failure message lead back to the same
    // basis.
    Dice dice(seed);
    // Ten trials for each of 200 seeds. The loop stops after a failure, because an ASSERT inside
    // `check` leaves only that function and not the test.
    for (int trial = 0; trial < 10 && !testing::Test::HasFailure(); ++trial) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", trial " << trial);
      setRandomBasis(work, dice);
      ExactSolution sol;
      const BasicSolutionResult result = computeExactBasicSolution(work, sol);
      // Discards the log of the computation, so that `check` can compare the output of its own
      // calls from an empty start. The second call does the same for the next trial.
      facade.takeOutput();
      if (result != BasicSolutionResult::ERROR) check(lp, work, sol, result == BasicSolutionResult::OPTIMAL, dice);
      facade.takeOutput();
    }
  }
}

TEST(ExactBasicSolution, CallsABasisOptimalExactlyWhenItsBasicSolutionIs) {
  int optimal = 0;
  forRandomBases([&](const RationalLp& lp, ExactWorkspace& work, const ExactSolution& sol, bool isOptimalBasis, Dice&) {
    // Both parts must be valid even for bases that are not optimal, which is what ratfacjump is
    // set for.
    ASSERT_TRUE(sol.primalValid && sol.dualValid);
    // It is the basic solution: the nonbasic variables at their limits, the basic ones without multipliers.
    const DVectorBase<Rational> multipliers[] = {sol.dualValues, reducedCostsOf(lp, sol.dualValues)};
    // Row activities and reduced costs are computed from the LP again, so the solution's own
    // slacks and reduced costs play no part in this check. Index 0 holds the rows and index 1 the
    // columns, as in `multipliers`.
    const DVectorBase<Rational> values[] = {activitiesOf(lp, sol.primalValues), sol.primalValues};
    for (const Variables* variables : {&work.rows, &work.cols}) {
      const int kind = variables->areRows() ? 0 : 1;
      for (int k = 0; k < variables->count(); ++k) {
        // A null pointer means that no limit holds the variable, so its multiplier must vanish;
        // otherwise its value must equal the limit exactly.
        if (const Rational* held = variables->heldValue(k))
          EXPECT_EQ(values[kind][k], *held);
        else
          EXPECT_EQ(multipliers[kind][k], 0);
      }
    }
    const bool isExactOptimum = isOptimal(lp, sol.primalValues, sol.slackValues, sol.dualValues, sol.reducedCosts, 0.0);
    // Checked in both directions: an optimum may not be overlooked, nor may anything else be
    // called one.
    EXPECT_EQ(isOptimalBasis, isExactOptimum);
    optimal += isExactOptimum;
  });
  // Makes sure that the random bases include enough optimal ones for the comparison to mean
  // something.
  EXPECT_GT(optimal, 100);
}

TEST(Reconstruction, AcceptsNothingButAnOptimum) {
  const Rational x = fraction(5, 8), y = fraction(1, 8), quarter = fraction(1, 4), noise = 1e-20;
  // Refusals by hand: x = 1 lifts row 0 to 25/8 > 2; y = 0 leaves row 0 at 15/8, not tight,
  // although its dual value is 1/4; the dual values (1, 1) give x the reduced cost -3 while it is
  // off its lower bound; and (0, 0) leaves it at 1 with no upper bound to lean on. The last point
  // needs the common denominator 65521 * 65519 = 4292870399.
  const struct {
    Rational x, y, dual0, dual1;
    VarStatus row0;
    const char* output;
  } cases[] = {
      {x, y, quarter, quarter, ON_UPPER, ""},
      {x, y, quarter, quarter, BASIC, "Warning: Reconstructed solution not basic.\n"},
      {-1, y, quarter, quarter, ON_UPPER, "Reconstructed solution primal infeasible (1).\n"},
      {1, y, quarter, quarter, ON_UPPER, "Reconstructed solution primal infeasible (4).\n"},
      {x, y, -quarter, quarter, ON_UPPER, "Reconstructed solution dual infeasible (1).\n"},
      {x, 0, quarter, quarter, ON_UPPER, "Reconstructed solution dual infeasible (2).\n"},
      {x, y, 1, 1, ON_UPPER, "Reconstructed solution dual infeasible (3).\n"},
      {x, y, 0, 0, ON_UPPER, "Reconstructed solution dual infeasible (4).\n"},
      {fraction(1, 65521), fraction(1, 65519), 0, 0, ON_UPPER, "Rational reconstruction of primal solution failed.\n"}};
  for (const auto& c : cases) {
    ExactFacade facade(cornerLp());
    ExactWorkspace work(facade);
    setBasis(work, {c.row0, ON_UPPER}, {BASIC, BASIC});
    ExactSolution sol;
    sol.primalValid = sol.dualValid = true;
    // Noise of 1e-20 with mixed signs hides the simple fractions, and reconstruction has to find
    // them again.
    sol.primalValues = rationalVector({c.x + noise, c.y - noise});
    sol.dualValues = rationalVector({c.dual0 - noise, c.dual1 + noise});

    const bool accepted = reconstructRationalSolution(work, sol, 1);
    EXPECT_EQ(facade.takeOutput(), c.output);
    // `c` is a reference into the array, so its address tells the position: only the first two
    // cases are accepted.
    EXPECT_EQ(accepted, &c < cases + 2);
    // A refused attempt must leave the solution as it was, noise included, so that the refinement
    // can go on from it.
    EXPECT_EQ(sol.primalValues[0], accepted ? c.x : c.x + noise);
    // With row 0 basic there are three basic variables for two rows. The solution may still be
    // accepted, but the basis that does not fit it is dropped.
    EXPECT_EQ(work.basisStored, c.row0 != BASIC);
  }
}

TEST(Reconstruction, RecoversAnExactOptimumFromANearbyPointAndAcceptsNothingButOptima) {
  int recovered = 0;
  forRandomBases(
      [&](const RationalLp& lp, ExactWorkspace& work, const ExactSolution& basic, bool isOptimalBasis, Dice& dice) {
        // Noise on what the refinement would not know exactly: the basic values and the dual values.
        ExactSolution sol = basic;
        // The small noise should be undone; the large one of 1e-3 may lead to other fractions, and
        // then only a true optimum may be accepted.
        const Rational noise = dice.chance(0.5) ? Rational(1e-20) : Rational(1e-3);
        // Nonbasic columns keep their values, since they sit exactly at a limit or at 0.
        for (int j = 0; j < work.cols.count(); ++j)
          if (work.cols.status[j] == BASIC) sol.primalValues[j] += dice.sign() * noise;
        for (int i = 0; i < work.rows.count(); ++i) sol.dualValues[i] += dice.sign() * noise;

        const bool accepted = reconstructRationalSolution(work, sol, 1);
        // Holds for every basis and either noise: whatever is accepted must be optimal with zero
        // tolerance.
        if (accepted) {
          EXPECT_TRUE(isOptimal(lp, sol.primalValues, sol.slackValues, sol.dualValues, sol.reducedCosts, 0.0));
        }
        // Success is demanded only here. It must give back the very vertex and dual values that
        // the noise was put on, not just some other optimum.
        if (isOptimalBasis && noise < 1e-10) {
          EXPECT_TRUE(accepted);
          EXPECT_TRUE(std::ranges::equal(sol.primalValues, basic.primalValues) &&
                      std::ranges::equal(sol.dualValues, basic.dualValues));
          recovered += accepted;
        }
      });
  EXPECT_GT(recovered, 50);
}

TEST(Lifting, LiftsAgainWhatIsStillExtremeAndNoticesWhatProjectionLoses) {
  // The entry 3e6 needs two steps, as 3e6 / 1024 is about 2930 and still too large. One step
  // brings -2048 down to -2, the entry 1024 may stay, and 1e-4 is too small and is lifted as well.
  const RationalLp lp(makeLp(SENSE_MAX, {{1}, {1}, {1}}, {{0, {3e6, 1024, 1e-4}, 1}, {0, {-2048, 1, 1}, 1}}));
  ExactFacade facade(lp);
  ExactWorkspace work(facade);
  setBasis(work, {BASIC, BASIC}, {ON_LOWER, ON_LOWER, ON_LOWER});
  Lifting lifting(work);
  lifting.liftCoefficients();
  // Three lifting columns have joined the original three.
  ASSERT_EQ(work.cols.count(), 6);
  EXPECT_EQ(work.lp.largestAbsNonzero(), 1024);
  EXPECT_EQ(work.lp.smallestAbsNonzero(), facade.realSetting(RealSetting::LIFTMINVAL));
  EXPECT_TRUE(facade.checkLpAgreement());

  ExactSolution sol;
  sol.dualValid = true;
  // Column 4 was added by the lifting. A nonzero reduced cost on it has no place in the smaller
  // LP, so the dual solution cannot survive the projection.
  sol.reducedCosts = rationalVector({0, 0, 0, 0, 1, 0});
  // A nonbasic lifting column, in turn, would leave the smaller LP with a basis of the wrong size.
  work.cols.status[5] = ZERO;
  lifting.projectLiftedSolution(sol);
  EXPECT_THAT(facade.takeOutput(), HasSubstr("Warning: lost dual solution during project phase.\nWarning: lost basis "
                                             "during project phase because of nonbasic lifting column.\n"));
  EXPECT_FALSE(sol.dualValid || work.basisStored);

  // Every moved entry is back, in both LPs.
  ASSERT_EQ(work.cols.count(), 3);
  ASSERT_EQ(work.rows.count(), 2);
  EXPECT_TRUE(facade.checkLpAgreement());
  for (int j = 0; j < 3; ++j) {
    // Equal sizes together with equal values also rule out leftover entries, such as zeros where
    // the lifting had moved something.
    ASSERT_EQ(work.lp.colVector(j).size(), lp.colVector(j).size());
    for (const auto& [value, i] : lp.colVector(j)) EXPECT_EQ(work.lp.colVector(j)[i], value);
  }
  // The kinds are stored apart from the LP and have to shrink along with it.
  EXPECT_EQ(work.cols.kinds.size(), 3);
  EXPECT_EQ(work.rows.kinds.size(), 2);
}

TEST(FarkasBox, SaysExactlyWhatARayProves) {
  const std::string weak = "Approximate Farkas proof to weak.  Could not compute Farkas box. (1)\n";
  const auto box = [](const std::string& radius) {
    return "Computed Farkas box: provably no feasible solutions with components less than " + radius +
           " in absolute value.\n";
  };
  // With multiplier 1 the box is where the row can first be met. For x + y >= 3 and free upper
  // sides, 2r = 3 gives 3/2; with y <= 1, r + 1 = 3 gives 2; with bounds 2.25 and 1 and right side
  // 6, r = 6 - 3.25 = 11/4. If both columns end at 1, the row fails everywhere and the proof is
  // exact. The row x + y >= -3 holds at 0, so its ray proves nothing.
  const struct {
    std::vector<Column> columns;
    Row row;
    int multiplier;
    std::string output;
  } cases[] = {{{{0, 0, 1}, {0, 0, 1}}, {3, {1, 1}}, 1, "Farkas infeasibility proof verified exactly. (1)\n"},
               {{{}, {}}, {3, {1, 1}}, 1, box("3/2")},
               {{{}, {0, 0, 1}}, {3, {1, 1}}, 1, box("2")},
               {{{0, 0, 2.25}, {0, 0, 1}, {}}, {6, {1, 1, 1}}, 1, box("11/4")},
               {{{0, 2}, {}}, {-infinity, {1, -1}, 1}, -1, box("1")},
               {{{}, {}}, {-3, {1, 1}}, 1, weak},
               {{{}, {}}, {3, {1, 1}}, -1, weak},
               {{{}, {}}, {3, {1, 1}}, 0, ""}};
  for (const auto& [columns, row, multiplier, output] : cases) {
    ExactFacade facade(RationalLp(makeLp(SENSE_MIN, columns, {row})));
    ExactWorkspace work(facade);
    ExactSolution sol;
    sol.dualFarkasRay = rationalVector({multiplier});
    computeFarkasBox(work, sol);
    EXPECT_EQ(facade.takeOutput(), output);

    // The same ray is judged again after the workspace has been transformed for the feasibility
    // test. The claim is about the original LP, so the text must not change.
    FeasibilityProblem transformed(work);
    transformed.transformForFeasibility();
    // Drops what the transformation has logged, so that only the output of the second computation
    // is compared.
    facade.takeOutput();
    computeFarkasBox(work, sol, &transformed);
    EXPECT_EQ(facade.takeOutput(), output);
  }
}

/// The LP, solved exactly, once every component is confined to less than `radius` in magnitude.
SolverStatus solveWithinBox(RationalLp lp, const Rational& radius) {
  // Slightly inside the radius, because the claim covers only components that are strictly
  // smaller.
  const Rational inside = radius * Rational(0.999999);
  for (int j = 0; j < lp.colCount(); ++j) {
    const Rational lower = std::max(lp.lowerAt(j), Rational(-inside));
    const Rational upper = std::min(lp.upperAt(j), inside);
    // If a column's own bounds lie outside the box, the interval is empty, as with a lower bound
    // of 2 and a radius of 1. The crossed bounds 1 and 0 then make the LP infeasible, which is the
    // right answer for that box.
    if (lower <= upper)
      lp.setBoundsAt(j, lower, upper);
    else
      lp.setBoundsAt(j, 1, 0);
  }
  return ExactFacade(lp).solveProblem();
}

TEST(FarkasBox, ClaimsNothingThatAnExactSolveRefutes) {
  const std::string verified = "Farkas infeasibility proof verified exactly.";
  const std::string box = "Computed Farkas box: provably no feasible solutions with components less than ";
  int claims = 0;
  for (unsigned seed = 0; seed < 100; ++seed) {
    const RationalLp lp(randomLp(seed, seed % 2 ? LpKind::INFEASIBLE : LpKind::ANY));
    Dice dice(seed);
    for (int trial = 0; trial < 10 && lp.rowCount() > 0; ++trial) {
      ExactFacade facade(lp);
      ExactWorkspace work(facade);
      ExactSolution sol;
      sol.dualFarkasRay.setDimension(lp.rowCount());
      // Small random integers as multipliers: most need not prove anything, and the test is about
      // what the computation says of them.
      for (Rational& y : sol.dualFarkasRay) y = dice.between(-2, 2);
      computeFarkasBox(work, sol);
      const std::string output = facade.takeOutput();
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", trial " << trial << ": " << output);

      if (output.starts_with(verified)) {
        // An exact proof claims that the whole LP is infeasible, so an independent solve in a
        // fresh facade must agree.
        EXPECT_EQ(ExactFacade(lp).solveProblem(), SolverStatus::INFEASIBLE);
        // Only messages with this ending are held to the stronger demand that the ray itself
        // proves the infeasibility with zero tolerance.
        if (output.ends_with("(1)\n")) {
          EXPECT_TRUE(isFarkasProof(lp, sol.dualFarkasRay, 0.0));
        }
        ++claims;
      } else if (output.starts_with(box)) {
        Rational radius;
        // The radius is the text between the fixed beginning and the next blank, a fraction such
        // as 11/4.
        ASSERT_TRUE(parseRationalText(output.substr(box.size(), output.find(' ', box.size()) - box.size()), radius));
        EXPECT_EQ(solveWithinBox(lp, radius), SolverStatus::INFEASIBLE);
        ++claims;
      } else {
        // The converse: if nothing is claimed, the ray must not have been a proof that was missed.
        EXPECT_FALSE(isFarkasProof(lp, sol.dualFarkasRay, 0.0));
      }
    }
  }
  // Without enough claims the loop would have tested little more than silence.
  EXPECT_GT(claims, 100);
}

}  // namespace
}  // namespace dorvan::test
