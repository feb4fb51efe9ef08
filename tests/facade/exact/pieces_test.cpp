// The pieces of an exact solve, in situations that a whole solve rarely gets into.

#include <gmock/gmock.h>

#include "dorvan/facade/exact/auxiliary.h"
#include "dorvan/facade/exact/equalityform.h"
#include "dorvan/facade/exact/farkasbox.h"
#include "dorvan/facade/exact/lifting.h"
#include "dorvan/facade/exact/refinement.h"
#include "dorvan/facade/exact/shortcuts.h"
#include "dorvan/ratiotest/fastrt.h"
#include "tests/facade/exact/exactfacade.h"
#include "tests/support/certificates.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/randomlp.h"

namespace dorvan::test {
namespace {

using enum VarStatus;
using testing::ElementsAre;
using testing::HasSubstr;

/// max x + y with 3 x + y <= 2 and x + 3 y <= 1: the optimum (5/8, 1/8) has the dual values (1/4, 1/4).
RationalLp cornerLp() {
  return RationalLp(makeLp(SENSE_MAX, {{1}, {1}}, {{-infinity, {3, 1}, 2}, {-infinity, {1, 3}, 1}}));
}

void setBasis(ExactWorkspace& work, Array<VarStatus> rows, Array<VarStatus> cols) {
  work.rows.status = std::move(rows);
  work.cols.status = std::move(cols);
  work.basisStored = true;
}

TEST(RecoveryLadder, TriesEveryRemedyInOrderAndTakesThemBack) {
  const std::string tail =
      "Switching scaling.|Switching simplification.|Relaxing tolerances.|Solving from scratch.|Relaxing tolerances.|"
      "Solving from scratch.|Tightening tolerances.|Solving from scratch.|Tightening tolerances.|Solving from scratch.|"
      "Switching ratio test.|Solving from scratch.|Switching pricer.|Solving from scratch.|Giving up.|";
  const std::pair<const char*, const char*> cases[] = {
      {"", "Turning off preprocessing.|Increasing Markowitz threshold.|"},
      {"int:simplifier=0 int:scaler=0", "Increasing Markowitz threshold.|Solving from scratch.|"}};
  for (const auto& [settings, head] : cases) {
    ExactFacade facade(RationalLp(randomLp(1, LpKind::SOLVABLE, {30, 40, 0.5})), settings);
    facade.configure("real:timelimit=0");
    const SettingValues before = facade.currentSettings();
    EXPECT_EQ(facade.solveProblem(), SolverStatus::ABORT_TIME);
    EXPECT_TRUE(facade.currentSettings() == before);

    std::istringstream output(facade.takeOutput());
    std::string remedies;
    for (std::string line; std::getline(output, line);)
      if (line.ends_with('.') && !line.ends_with(" .")) remedies += line + '|';
    EXPECT_EQ(remedies, "Numerical troubles during floating-point solve.|" + (head + tail));
  }
}

/// Finds no stable pivot, ever.
class StuckTester : public DvnFastRT {
public:
  StuckTester* duplicate() const override { return new StuckTester(*this); }
  int findLeaving(double& val, double, bool) override { return val = 0, -1; }
  DvnId findEntering(double& val, int, bool) override { return val = 0, DvnId(); }
};

TEST(RecoveryLadder, TakesACyclingSolveForAnOptimumOnRequest) {
  StuckTester stuck;
  ExactFacade facade(cornerLp(), "int:simplifier=0 int:scaler=0");
  ExactWorkspace work(facade);
  StableSolver real(work);
  for (const bool accept : {false, true}) {
    facade.setBoolSetting(BoolSetting::ACCEPTCYCLING, accept);
    work.solver.attachRatioTester(&stuck);
    EXPECT_EQ(real.solveRealForRational(false), accept ? SolverStatus::OPTIMAL : SolverStatus::ABORT_CYCLING);
    EXPECT_EQ(work.basisStored, accept);
  }
}

TEST(Refinement, MakesTheRoundsThatAreAskedFor) {
  ExactFacade facade(cornerLp(), "int:representation=1 bool:ratrec=false");
  ExactWorkspace work(facade);
  const EqualityForm none(work);
  ExactSolution sol;
  EXPECT_EQ(Refinement(work, none, sol, {}).refineRationalSolution(2), SolverStatus::OPTIMAL);
  EXPECT_EQ(work.stats.refinementCount, 2);
  EXPECT_EQ(sol.primalObjective, fraction(3, 4));
}

TEST(ExactBasicSolution, JudgesEachBasisAfresh) {
  using enum BasicSolutionResult;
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
  ExactWorkspace work(facade);
  for (const auto& [rows, cols, result, output] : cases) {
    setBasis(work, rows, cols);
    ExactSolution sol;
    EXPECT_EQ(computeExactBasicSolution(work, sol), result);
    EXPECT_EQ(facade.takeOutput(), output);
    ASSERT_EQ(sol.primalValid, result == OPTIMAL);
    if (sol.primalValid) {
      EXPECT_TRUE(isOptimal(lp, sol.primalValues, sol.slackValues, sol.dualValues, sol.reducedCosts));
    }
  }
  EXPECT_EQ(work.stats.rationalFactorCount, 3);
}

TEST(ExactBasicSolution, JumpsOnRequestAndStopsInTime) {
  ExactFacade facade(cornerLp(), "bool:ratfacjump=true real:timelimit=0");
  ExactWorkspace work(facade);
  setBasis(work, {BASIC, ON_UPPER}, {BASIC, ON_LOWER});
  ExactSolution sol;
  EXPECT_EQ(computeExactBasicSolution(work, sol), BasicSolutionResult::STOPPED);
  EXPECT_FALSE(sol.primalValid);

  facade.configure("real:timelimit=1000");
  EXPECT_EQ(computeExactBasicSolution(work, sol), BasicSolutionResult::NOT_OPTIMAL);
  EXPECT_THAT(sol.primalValues.values(), ElementsAre(1, 0));
  EXPECT_THAT(sol.slackValues.values(), ElementsAre(3, 1));
  EXPECT_THAT(sol.reducedCosts.values(), ElementsAre(0, -2));
}

TEST(Reconstruction, AcceptsNothingButAnOptimum) {
  const Rational x = fraction(5, 8), y = fraction(1, 8), quarter = fraction(1, 4), noise = 1e-20;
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
    sol.primalValues = rationalVector({c.x + noise, c.y - noise});
    sol.dualValues = rationalVector({c.dual0 - noise, c.dual1 + noise});

    const bool accepted = reconstructRationalSolution(work, sol, 1);
    EXPECT_EQ(facade.takeOutput(), c.output);
    EXPECT_EQ(accepted, &c < cases + 2);
    EXPECT_EQ(sol.primalValues[0], accepted ? c.x : c.x + noise);
    EXPECT_EQ(work.basisStored, c.row0 != BASIC);
  }
}

TEST(Lifting, LiftsAgainWhatIsStillExtremeAndNoticesWhatProjectionLoses) {
  const RationalLp lp(makeLp(SENSE_MAX, {{1}, {1}, {1}}, {{0, {3e6, 1024, 1e-4}, 1}, {0, {-2048, 1, 1}, 1}}));
  ExactFacade facade(lp);
  ExactWorkspace work(facade);
  setBasis(work, {BASIC, BASIC}, {ON_LOWER, ON_LOWER, ON_LOWER});
  Lifting lifting(work);
  lifting.liftCoefficients();
  ASSERT_EQ(work.cols.count(), 6);
  EXPECT_EQ(work.lp.largestAbsNonzero(), 1024);
  EXPECT_EQ(work.lp.smallestAbsNonzero(), facade.realSetting(RealSetting::LIFTMINVAL));
  EXPECT_TRUE(facade.checkLpAgreement());

  ExactSolution sol;
  sol.dualValid = true;
  sol.reducedCosts = rationalVector({0, 0, 0, 0, 1, 0});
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
    ASSERT_EQ(work.lp.colVector(j).size(), lp.colVector(j).size());
    for (const auto& [value, i] : lp.colVector(j)) EXPECT_EQ(work.lp.colVector(j)[i], value);
  }
  EXPECT_EQ(work.cols.kinds.size(), 3);
  EXPECT_EQ(work.rows.kinds.size(), 2);
}

TEST(FarkasBox, SaysExactlyWhatARayProves) {
  const std::string weak = "Approximate Farkas proof to weak.  Could not compute Farkas box. (1)\n";
  const auto box = [](const std::string& radius) {
    return "Computed Farkas box: provably no feasible solutions with components less than " + radius +
           " in absolute value.\n";
  };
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

    FeasibilityProblem transformed(work);
    transformed.transformForFeasibility();
    facade.takeOutput();
    computeFarkasBox(work, sol, &transformed);
    EXPECT_EQ(facade.takeOutput(), output);
  }
}

}  // namespace
}  // namespace dorvan::test
