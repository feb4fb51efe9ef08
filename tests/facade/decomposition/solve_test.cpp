// Whole solves by decomposition.

#include <gmock/gmock.h>

#include "tests/facade/decomposition/coveringlp.h"
#include "tests/support/randomlp.h"
#include "tests/support/testfacade.h"

namespace dorvan::test {
namespace {

using testing::HasSubstr;
using testing::Not;

// The trailing space lets further settings be appended directly. The variants have none, so they
// go last.
const std::string DECOMPOSITION = "bool:decompositiondualsimplex=true ";
const std::string UNPRESOLVED = DECOMPOSITION + "int:simplifier=0 ";
const std::string VARIANTS[] = {"", "bool:usecompdual=true", "bool:explicitviol=true"};

/// What the statistics say about the work done.
struct Work {
  // The numbers are read from the printed report, so the labels have to match its text exactly,
  // blanks included.
  explicit Work(const Dorvan& facade) {
    std::ostringstream out;
    facade.writeRunStatistics(out);
    const std::string report = out.str();
    const auto figure = [&](const std::string& label) {
      const std::size_t at = report.find(label);
      // A missing label counts as 0, and `stoi` skips leading blanks and stops after the number.
      return at == std::string::npos ? 0 : std::stoi(report.substr(at + label.size()));
    };
    // If no iterations are reported this gives -1, by which tests recognise a solve that never
    // entered the loop.
    passes = figure("Algorithm Iterations: ") - 1;
    startPivots = figure("  Initial           : ");
    reducedPivots = figure("  Reduced Problem   : ");
    // Whatever the total contains beyond the first two figures is put down to the closing solve.
    closingPivots = facade.iterationTotal() - startPivots - reducedPivots;
    complementaryStatus = static_cast<SolverStatus>(figure("Comp. Problem Status: "));
  }

  int passes, startPivots, reducedPivots, closingPivots;
  SolverStatus complementaryStatus;
};

DvnLPBase<double> loopingLp(ObjSense sense = SENSE_MIN) { return coveringLp(2, sense, true); }

TEST(Decomposition, ItsLoopLeavesNextToNothingForTheClosingSolve) {
  for (const std::string& variant : VARIANTS) {
    int loops = 0;
    for (unsigned seed = 0; seed < 12; ++seed) {
      SCOPED_TRACE(variant + " seed " + std::to_string(seed));
      // Seeds 0 to 3 give pure covering problems, the others mixed ones, and the sense alternates.
      // The offset runs through -1000, 0 and 1000, so that losing it or turning its sign would
      // show in the answer.
      DvnLPBase<double> lp = coveringLp(seed, seed % 2 ? SENSE_MAX : SENSE_MIN, seed >= 4);
      lp.setObjOffset(1000.0 * (seed % 3) - 1000.0);
      TestFacade facade(lp, UNPRESOLVED + variant);
      ASSERT_EQ(facade.solveProblem(), SolverStatus::OPTIMAL);
      EXPECT_TRUE(provesItsAnswer(facade, lp));
      EXPECT_TRUE(holdsProblem(facade, lp));

      const Work work(facade);
      // Not every problem gets as far as the loop. The count below makes sure that at least half
      // of the twelve do, as otherwise the checks on the work could pass without testing anything.
      if (work.passes < 0) continue;
      ++loops;
      EXPECT_GE(work.passes, 3);
      EXPECT_GE(work.reducedPivots, 40);
      EXPECT_LE(work.closingPivots, 3);
      // The variant with explicit violations is expected to end without an optimal complementary
      // problem.
      EXPECT_EQ(work.complementaryStatus == SolverStatus::OPTIMAL, variant != VARIANTS[2]);
    }
    EXPECT_GE(loops, 6) << variant;
  }
}

TEST(Decomposition, FindsInfeasibilityThatOnlyARowOutsideShows) {
  DvnLPBase<double> lp = loopingLp();
  TestFacade ordinary(lp);
  ordinary.solveProblem();
  DVectorBase<double> costs(lp.colCount());
  lp.objectiveVector(costs);
  // The row demands a cost at least 0.01 below the minimum, which no feasible point has.
  // Everything else in the problem stays satisfiable.
  LPRowRecord<double> budget{-infinity, ordinary.realObjectiveValue() - 0.01};
  budget.rowVector = costs;
  lp.appendRow(budget);

  for (const std::string& variant : VARIANTS) {
    TestFacade facade(lp, UNPRESOLVED + variant);
    EXPECT_EQ(facade.solveProblem(), SolverStatus::INFEASIBLE);
    // The infeasibility comes up in the reduced problem, after which the original is solved to
    // prove it.
    EXPECT_THAT(facade.takeOutput(), HasSubstr("=== Reduced problem error - Solving original ===\n"));
    EXPECT_GE(Work(facade).passes, 2);
    EXPECT_TRUE(provesItsAnswer(facade, lp));
    EXPECT_TRUE(holdsProblem(facade, lp));
  }
}

TEST(Decomposition, AgreesWithTheOrdinarySolveWhateverTheProblemAndTheStateOfTheFacade) {
  for (unsigned seed = 0; seed < 150; ++seed) {
    SCOPED_TRACE(seed);
    // The parity of the seed picks the kind of problem and its remainder by 3 the variant, so all
    // six combinations occur. The presolver stays on here.
    const DvnLPBase<double> lp = seed % 2 ? randomLp(seed) : randomLp(seed, kindOfSeed(seed), {25, 15, 0.3});
    TestFacade ordinary(lp);
    const SolverStatus expected = ordinary.solveProblem();
    // One of them has a basis, in the column representation, and a scaled LP.
    TestFacade fresh(lp);
    // `ordinary` enters with what its first solve left behind, and must come to the same status as
    // the facade that has never solved.
    for (TestFacade* facade : {&fresh, &ordinary}) {
      facade->configure(DECOMPOSITION + VARIANTS[seed % 3]);
      EXPECT_EQ(facade->solveProblem(), expected);
      EXPECT_TRUE(provesItsAnswer(*facade, lp));
      EXPECT_TRUE(holdsProblem(*facade, lp));
    }
  }
}

TEST(Decomposition, DoesNotTakeARayForUnboundednessWithoutAFeasiblePoint) {
  // The two rows ask for x1 + x2 >= 2 and <= 1, so there is no feasible point, although x0 could
  // grow for ever and improve the objective.
  const auto lp = makeLp(SENSE_MAX, {{1}, {0}, {0}}, {{2, {0, 1, 1}}, {-infinity, {0, 1, 1}, 1}});
  // A basis given beforehand, as from a file, is given up when the presolver finds the problem infeasible.
  const VarStatus rows[] = {VarStatus::ON_LOWER, VarStatus::BASIC};
  // Together with the rows this makes two basic variables for two rows. It puts x1 at 2, which
  // violates the second row while x0 still offers its ray.
  const VarStatus cols[] = {VarStatus::ON_LOWER, VarStatus::BASIC, VarStatus::ON_LOWER};
  for (const bool given : {false, true}) {
    for (const std::string& mode : {DECOMPOSITION, UNPRESOLVED}) {
      SCOPED_TRACE(mode + (given ? "with a basis" : ""));
      TestFacade facade(lp, mode);
      if (given) facade.installBasis(rows, cols);
      EXPECT_EQ(facade.solveProblem(), SolverStatus::INFEASIBLE);
      EXPECT_TRUE(provesItsAnswer(facade, lp));
      EXPECT_TRUE(holdsProblem(facade, lp));
    }
  }
}

TEST(Decomposition, StopsAtALimitInAnyStageAndCanBeRunAgain) {
  const DvnLPBase<double> lp = loopingLp();
  TestFacade unlimited(lp, UNPRESOLVED);
  unlimited.solveProblem();
  // The limits below are placed relative to this count, to stop before the starting solve is done,
  // just after it, and shortly before the end.
  const int start = Work(unlimited).startPivots;

  // A negative number stands for the time limit 0.
  for (const int limit : {-1, 0, 1, start - 1, start + 1, unlimited.iterationTotal() - 5}) {
    for (const std::string& mode : {UNPRESOLVED, DECOMPOSITION}) {
      // The counts were taken without the presolver. With it the solve may be shorter, so the
      // largest limit might never be reached.
      if (mode == DECOMPOSITION && limit > start + 1) continue;
      SCOPED_TRACE(mode + std::to_string(limit));
      TestFacade facade(lp, mode + (limit < 0 ? "real:timelimit=0" : "int:iterlimit=" + std::to_string(limit)));
      EXPECT_EQ(facade.solveProblem(), limit < 0 ? SolverStatus::ABORT_TIME : SolverStatus::ABORT_ITER);
      // The solve stops exactly at the limit, and the time limit 0 allows no iteration at all.
      EXPECT_EQ(facade.iterationTotal(), std::max(limit, 0));
      EXPECT_TRUE(holdsProblem(facade, lp));
      std::ostringstream statistics;
      facade.reportStatistics(statistics);
      EXPECT_THAT(statistics.str(), HasSubstr("Original problem    : \n  Columns           : 40\n"));

      facade.configure("real:timelimit=1e100 int:iterlimit=-1");
      // After an even limit both further solves decompose. After an odd one the first is ordinary,
      // so that a switch between the two is tried as well; -1 % 2 is -1 and counts as odd.
      for (const bool again : {limit % 2 == 0, true}) {
        facade.setBoolSetting(BoolSetting::DECOMPOSITIONDUALSIMPLEX, again);
        EXPECT_EQ(facade.solveProblem(), SolverStatus::OPTIMAL);
        EXPECT_TRUE(provesItsAnswer(facade, lp));
      }
    }
  }
}

TEST(Decomposition, WorksToTheTolerancesOfTheSettings) {
  // The column ends at 1 and the row asks for 1.0001. The gap of 1e-4 is infeasible by default and
  // acceptable at 1e-2.
  const auto lp = makeLp(SENSE_MIN, {{1, 0, 1}}, {{1.0001, {1}}});
  EXPECT_EQ(TestFacade(lp, DECOMPOSITION).solveProblem(), SolverStatus::INFEASIBLE);
  EXPECT_EQ(TestFacade(lp, DECOMPOSITION + "real:feastol=1e-2").solveProblem(), SolverStatus::OPTIMAL);

  // A column that gains too little to be worth moving at the coarser tolerance.
  const auto flat = makeLp(SENSE_MIN, {{-1e-4}}, {{-infinity, {1}, 2}});
  // Moving to 2 gains 2e-4. The cost 1e-4 per unit exceeds the tolerance 1e-6 but not 1e-2, where
  // the column stays at 0.
  for (const auto& [opttol, objective] : {std::pair{"1e-6", -2e-4}, {"1e-2", 0.0}}) {
    TestFacade facade(flat, UNPRESOLVED + "real:opttol=" + opttol);
    EXPECT_EQ(facade.solveProblem(), SolverStatus::OPTIMAL);
    EXPECT_DOUBLE_EQ(facade.realObjectiveValue(), objective) << opttol;
  }
}

TEST(Decomposition, DoesNotTakeALowerInftyForAnObjectiveLimit) {
  TestFacade facade(loopingLp(SENSE_MAX), UNPRESOLVED + "real:infty=1e20");
  EXPECT_EQ(facade.solveProblem(), SolverStatus::OPTIMAL);
  // Without entering the loop the solve would show nothing about the limit used inside it.
  EXPECT_GE(Work(facade).passes, 3);
}

TEST(Decomposition, IsQuietInsideItsLoopUnlessAskedAndReportsTheOriginalShape) {
  TestFacade quiet(loopingLp(), UNPRESOLVED + "int:verbosity=4");
  quiet.solveProblem();
  const std::string output = quiet.takeOutput();
  EXPECT_THAT(output,
              HasSubstr("Creating the Reduced and Complementary problems.\ntype |   time |   iters | red iter"));
  EXPECT_THAT(output, HasSubstr("========   Resolving original problem   ========\n"));
  EXPECT_THAT(output, Not(HasSubstr("Solving: ")));
  // The user's level is back after the solve, although the loop was quiet in between.
  EXPECT_EQ(quiet.messages.getLevel(), DvnOut::HIGH);

  // The statistics keep the shape that was solved, so they still report 60 rows after one is
  // erased.
  quiet.eraseRealRow(0);
  std::ostringstream statistics;
  quiet.reportStatistics(statistics);
  EXPECT_THAT(statistics.str(), HasSubstr("Original problem    : \n  Columns           : 40\n"));
  EXPECT_THAT(statistics.str(), HasSubstr("  Rows              : 60\n"));

  // Entry i is a line that only needs to appear with `VARIANTS[i]`.
  const char* const lines[] = {"Iteration 1Objective Value: ", "Number of eliminated columns added",
                               "\nRow violation - Max violation: "};
  for (int variant = 0; variant < 3; ++variant) {
    TestFacade loud(loopingLp(), UNPRESOLVED + "int:verbosity=4 int:decomp_verbosity=5 " + VARIANTS[variant]);
    loud.solveProblem();
    const std::string text = loud.takeOutput();
    EXPECT_THAT(text, HasSubstr(lines[variant]));
    EXPECT_THAT(text, Not(HasSubstr("Number of fixed primal variables")));
  }
}

}  // namespace
}  // namespace dorvan::test
