// The choices of the pricers, on test values planted in a solver.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "dorvan/pricing/autopr.h"
#include "dorvan/pricing/devexpr.h"
#include "dorvan/pricing/hybpr.h"
#include "dorvan/pricing/scans.h"
#include "dorvan/pricing/steeppr.h"
#include "dorvan/pricing/wgtpr.h"
#include "tests/support/components.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

constexpr double tolerance = 1e-6;

// SPARSE and HYPERSPARSE both set the sparse pricing flags; only HYPERSPARSE also turns hyper
// pricing on.
enum class Lists { NONE, SPARSE, HYPERSPARSE };

DvnLPBase<double> emptyMatrix(int rows, int cols) {
  return makeLp(SENSE_MAX, std::vector<Column>(cols), std::vector<Row>(rows, {0}));
}

/// A solver at the start of a pass, with its messages captured.
class Stage : public TestSolver {
public:
  // The sparse flags are set before prepareForType(), so the pricer starts its pass with them in
  // place. Messages are captured only from the end of the constructor, so nothing printed during
  // the preparation shows up in takeMessages().
  Stage(const DvnLPBase<double>& lp, Loop loop, const DvnPricer& rule, Lists lists = Lists::NONE)
      : TestSolver(lp, loop, rule) {
    setHyperPricing(lists == Lists::HYPERSPARSE);
    initialize();
    leaveSparsePricing = enterCoSparsePricing = enterSparsePricing = lists != Lists::NONE;
    pricer->prepareForType(loop.type);
    pricer->setTolerance(tolerance);
    out.setLevel(DvnOut::FULL);
    for (const auto level : {DvnOut::NORMAL, DvnOut::FULL}) out.setLevelStream(level, text);
    messageOut = &out;
  }

  /// Changes a test value as a step would.
  static void plant(const TestSide& side, int i, double test) {
    // Keeps the records of a side in step with the value: the change notes, where the side has
    // them, the updated indices and the infeasible ones. A pricer that relies on one of these
    // could overlook a value written without them.
    side.values[i] = test;
    if (side.changes != nullptr) side.changes->note(i);
    side.updated.appendIndex(i);
    // The mark keeps an index from entering the infeasible list twice. A value that is not
    // violated is listed too, so planting 0 leaves an entry for the pricer to sort out.
    if (side.marks[i] != NOT_LISTED) return;
    side.infeasible.appendIndex(i);
    side.marks[i] = LISTED;
  }
  static void plant(const TestSide& side, const std::vector<double>& tests) {
    for (int i = 0; i < std::ssize(tests); ++i) plant(side, i, tests[i]);
  }

  // Hands over the text and leaves an empty stream in its place, so a call returns only what was
  // printed since the one before.
  std::string takeMessages() { return std::exchange(text, {}).str(); }

private:
  DvnOut out;
  std::ostringstream text;
};

TEST(Pricers, SeeNoViolationAtTheToleranceUnlessTheyRetry) {
  // Pairs a pricer's name with the code at the head of its retry message; an empty code means that
  // it must give up at once. Pricers without an entry are skipped.
  const std::pair<std::string, std::string> retries[] = {{"Dantzig", ""},      {"ParMult", ""},
                                                         {"Weight", ""},       {"Devex", "WDEVEX02"},
                                                         {"Auto", "WDEVEX02"}, {"Steep", "WSTEEP03"}};
  for (const auto& pricer : allPricers()) {
    const auto* retry = std::ranges::find(retries, pricer->name(), &std::pair<std::string, std::string>::first);
    if (retry == std::end(retries)) continue;
    Stage stage(emptyMatrix(2, 1), dualByColumns, *pricer);
    // A test of exactly -tolerance is no violation to a normal scan. A retrying pricer still finds
    // position 1 through its refinement step.
    Stage::plant(stage.positionTests(), {0, -tolerance});
    if (!retry->second.empty()) {
      EXPECT_EQ(stage.pricer->chooseLeaving(), 1) << pricer->name();
      EXPECT_EQ(stage.takeMessages(), retry->second + " trying refinement step..\n");
    }
    // For a retrying pricer this is the second call on unchanged values: position 1 is not offered
    // again.
    EXPECT_EQ(stage.pricer->chooseLeaving(), -1) << pricer->name();
  }
}

TEST(Pricers, BreakTiesByTheirScanOrder) {
  const auto choice = [](const DvnPricer& pricer, Lists lists) {
    Stage stage(emptyMatrix(4, 1), dualByColumns, pricer, lists);
    // The order of planting matters. Position 2 is last in the list but neither the lowest nor the
    // highest index, so a result of 2 means that the end of the list wins, while 0 and 3 tell an
    // ascending from a descending scan of all positions.
    for (const int i : {0, 3, 2}) Stage::plant(stage.positionTests(), i, -1);
    return stage.pricer->chooseLeaving();
  };
  EXPECT_EQ(choice(DvnDantzigPR(), Lists::NONE), 3);
  EXPECT_EQ(choice(DvnDevexPR(), Lists::NONE), 0);
  EXPECT_EQ(choice(DvnSteepPR(), Lists::NONE), 3);
  EXPECT_EQ(choice(DvnDantzigPR(), Lists::SPARSE), 2);
  EXPECT_EQ(choice(DvnDevexPR(), Lists::SPARSE), 2);
}

TEST(Pricers, PreferACoVectorToASlightlyBetterVector) {
  const auto choosesRow = [](const DvnPricer& pricer, double rowTest, double colTest) {
    Stage stage(emptyMatrix(1, 1), primalByColumns, pricer);
    stage.pricingMode = PricingMode::PRICE_ALL;
    Stage::plant(stage.coVectorTests(), {rowTest});
    Stage::plant(stage.vectorTests(), {colTest});
    return stage.pricer->chooseEntering().isRow();
  };
  // Dantzig takes the row at 1.7 / 2 = 0.85 of the column's violation but not at 0.75; Devex takes
  // it at 0.9 but not at 0.85. For ParMult a row that is level wins, and one at 0.95 loses.
  EXPECT_TRUE(choosesRow(DvnDantzigPR(), -1.7, -2));
  EXPECT_FALSE(choosesRow(DvnDantzigPR(), -1.5, -2));
  EXPECT_TRUE(choosesRow(DvnDevexPR(), -1.8, -2));
  EXPECT_FALSE(choosesRow(DvnDevexPR(), -1.7, -2));
  EXPECT_TRUE(choosesRow(DvnParMultPR(), -2, -2));
  EXPECT_FALSE(choosesRow(DvnParMultPR(), -1.9, -2));
}

// Whole scans pass over blocks that cannot win. The winner must be that of one offer per entry, ties included.
TEST(EdgePricers, ScanAllPositionsWithTheOutcomeOfOneOfferEach) {
  KissRandom random;
  for (int trial = 0; trial < 200; ++trial) {
    // Runs through the sizes 1 to 70 at least twice each.
    const int size = 1 + trial % 70;
    DVectorBase<double> tests(size);
    DVectorBase<double> weights(size);
    for (int i = 0; i < size; ++i) {
      // Few values and weights, so that equal prices are common, and some positions not violated at all.
      tests[i] = std::floor(random.uniform(-3, 1));
      // With weights 1 and 2, the tests -1, -2 and -3 give just six prices, the squared test over
      // the weight: 1, 4, 9 and 0.5, 2, 4.5.
      weights[i] = std::floor(random.uniform(1, 3));
    }
    HighestPrice ascending(weights, tolerance);
    HighestPrice descending(weights, tolerance);
    HighestPrice oneByOneUp(weights, tolerance);
    HighestPrice oneByOneDown(weights, tolerance);
    ascending.offerAllAscending(tests);
    descending.offerAllDescending(tests);
    // The reference loops run in the direction of the scan they check, since among equal prices
    // the first one offered wins.
    for (int i = 0; i < size; ++i) oneByOneUp.offer(i, tests[i]);
    for (int i = size - 1; i >= 0; --i) oneByOneDown.offer(i, tests[i]);
    ASSERT_EQ(ascending.index(), oneByOneUp.index()) << "trial " << trial;
    ASSERT_EQ(descending.index(), oneByOneDown.index()) << "trial " << trial;
  }
}

// Each round repairs the winner and disturbs another position, for long enough to wear out several shortlists.
TEST(EdgePricers, FindTheHighestPriceWithEveryKindOfList) {
  constexpr int size = 300;
  for (const Lists lists : {Lists::NONE, Lists::SPARSE, Lists::HYPERSPARSE}) {
    Stage stage(emptyMatrix(size, 1), dualByColumns, DvnDevexPR(), lists);
    KissRandom random;
    std::vector<double> weights(size);
    for (double& weight : weights) weight = random.uniform(1, 100);
    // A weight below the tolerance counts as the tolerance. With its test of -1e-3, position 7 is
    // priced 1e-6 / 1e-6 = 1; unclamped it would be 1e-6 / 1e-9 = 1000 and beat all the starting
    // prices, which reach at most 100.
    weights[7] = 1e-9;
    ASSERT_TRUE(stage.loadEdgeWeights(size, 0, weights.data()));
    // Squaring loses the sign, so this is a price only while no test is positive. That holds here,
    // where values are planted negative or set to 0.
    const auto priceOf = [&](int i) { return std::pow(stage.theCoTest[i], 2) / std::max(weights[i], tolerance); };

    const TestSide side = stage.positionTests();
    for (int i = 0; i < size; ++i) Stage::plant(side, i, i == 7 ? -1e-3 : random.uniform(-10, -1));
    for (int round = 0; round < 250; ++round) {
      const int choice = stage.pricer->chooseLeaving();
      ASSERT_GE(choice, 0);
      // Compares prices rather than indices, because the kinds of list may settle a tie
      // differently.
      for (int i = 0; i < size; ++i) ASSERT_GE(priceOf(choice), priceOf(i)) << "round " << round;

      // Imitates a finished step: the updated list starts anew, and the repaired winner is only
      // noted as changed. Any entry it has in the infeasible list is left for the pricer to
      // remove.
      stage.updateCount = 1;
      side.updated.clear();
      side.values[choice] = 0;
      side.changes->note(choice);
      // A test of -100 is priced at least 10000 / 100 = 100, so it outranks the starting values.
      // The last position used is 10 + 249 = 259, inside the 300.
      if (round % 3 == 0) Stage::plant(side, 10 + round, -100);
    }
    if (lists == Lists::SPARSE) {
      // One more choice lets the pricer drop the winner repaired last. The list must then be as
      // long as the number of negative tests, so a stale or doubled entry would show.
      stage.pricer->chooseLeaving();
      EXPECT_EQ(side.infeasible.size(), std::ranges::count_if(side.values, [](double test) { return test < 0; }));
    }
  }
}

// A dense choice of a leaving position trusts what it knew of the positions that no step has touched since. Each round
// changes a few test values, and now and then all weights; the choice must stay that of a whole scan, ties included.
// The positions span several groups of blocks, and the few distinct values make ties common.
TEST(EdgePricers, ChooseAsAWholeScanWhileStepsChangeAFewPositions) {
  constexpr int size = 1500;
  const DvnDevexPR devex;
  const DvnSteepPR steep;
  // The flag gives the direction of the reference scan. It must match the pricer's own, or ties
  // would pick another index.
  const std::pair<const DvnEdgePricer*, bool> pricers[] = {{&devex, true}, {&steep, false}};
  for (const auto& [pricer, ascending] : pricers) {
    Stage stage(emptyMatrix(size, 1), dualByColumns, *pricer);
    KissRandom random;
    DVectorBase<double> weights(size);
    // Gives the reference scan and the pricer the same weights. A reload changes prices without a
    // note in the change records, so the pricer must not rely on what it knew before.
    const auto loadWeights = [&] {
      for (double& weight : weights) weight = std::floor(random.uniform(1, 4));
      ASSERT_TRUE(stage.loadEdgeWeights(size, 0, weights.data()));
    };
    loadWeights();
    const TestSide side = stage.positionTests();
    for (int i = 0; i < size; ++i) Stage::plant(side, i, std::floor(random.uniform(-4, 1)));
    for (int round = 0; round < 300; ++round) {
      HighestPrice whole(weights, tolerance);
      ascending ? whole.offerAllAscending(side.values) : whole.offerAllDescending(side.values);
      const int choice = stage.pricer->chooseLeaving();
      ASSERT_EQ(choice, whole.index()) << pricer->name() << " round " << round;

      // Four of the five starting values are violations, about 1200 positions, so 300 rounds do
      // not use them up and the choice is a valid index.
      side.values[choice] = 0;
      side.changes->note(choice);
      for (int k = 0; k < 3; ++k) {
        const int i = static_cast<int>(random.uniform(0, size)) % size;
        Stage::plant(side, i, std::floor(random.uniform(-6, 1)));
      }
      if (round % 50 == 49) loadWeights();
    }
  }
}

TEST(PartialPricing, SweepsOnlyUntilItHasEnoughCandidates) {
  // Ten parts. The first choice sees columns 158, 148, ..., the second adds 157, 147, ...
  std::vector<Column> columns(160);
  for (int j = 0; j < 160; ++j) columns[j].objective = j + 1;
  // Column 7 belongs to the second part and column 9 to the tenth, so the larger objective is met
  // later.
  columns[7].objective = 500;
  columns[9].objective = 1000;
  Stage stage(makeLp(SENSE_MAX, columns, {{0}}), primalByColumns, DvnParMultPR());
  EXPECT_EQ(stage.pricer->chooseEntering(), stage.colId(158));
  EXPECT_EQ(stage.pricer->chooseEntering(), stage.colId(7));
  // No step is made between the choices, so column 7 stays a candidate. Calls 3 to 9 add the
  // columns ending in 6 down to 0, with objectives up to 157; only the tenth call reaches those
  // ending in 9.
  for (int part = 3; part < 10; ++part) EXPECT_EQ(stage.pricer->chooseEntering(), stage.colId(7));
  // By now the buffer has had to make room many times over, and never at the expense of the best.
  for (int part = 10; part < 30; ++part) EXPECT_EQ(stage.pricer->chooseEntering(), stage.colId(9));
}

TEST(AutoPricer, UsesSteepestEdgeFromTheTenThousandthIteration) {
  Stage stage(emptyMatrix(1, 1), dualByColumns, DvnAutoPR());
  Stage::plant(stage.positionTests(), {-1});
  const auto messagesAt = [&](int iterations) {
    stage.iterationCount = iterations;
    stage.clearUpdateVectors();
    EXPECT_EQ(stage.pricer->chooseLeaving(), 0);
    // The pointer serves as the sign that steepest edge made the choice.
    EXPECT_EQ(stage.solve2Result != nullptr, iterations >= 10000);
    return stage.takeMessages();
  };
  // The order of these calls matters, because a message appears only when the active pricer
  // changes: at 10000 to steepest edge, and back to Devex when the count drops to 0.
  EXPECT_EQ(messagesAt(9999), "");
  EXPECT_EQ(messagesAt(10000), " --- initializing steepest edge multipliers\n --- active pricer: SteepEx\n");
  EXPECT_EQ(messagesAt(10001), "");
  EXPECT_EQ(messagesAt(0), " --- active pricer: Devex\n");
}

TEST(HybridPricer, PricesPartiallyOnlyWhenEnteringAmongManyVectors) {
  const auto modeFor = [](int rows, Loop loop) {
    Stage stage(emptyMatrix(rows, 4), loop, DvnHybPR(2));
    EXPECT_EQ(stage.pricer->tolerance(), tolerance);
    return stage.pricingMode;
  };
  // With 4 vectors and a factor of 2 the limit is 8 rows: 8 still prices partially, 9 does not.
  // The leaving loop prices everything even at 8.
  EXPECT_EQ(modeFor(8, primalByColumns), PricingMode::PRICE_SUBSET);
  EXPECT_EQ(modeFor(9, primalByColumns), PricingMode::PRICE_ALL);
  EXPECT_EQ(modeFor(8, dualByColumns), PricingMode::PRICE_ALL);
}

TEST(WeightPricer, FavoursFreeColumnsAndThenThoseAlongTheObjective) {
  const auto choice = [](double lastLower) {
    // The objective (4, -3, 0) has length 5, which gives the shares 0.8, -0.6 and 0. The third
    // column's squared violation is only 0.01, so it can win only by being free.
    Stage stage(makeLp(SENSE_MAX, {{4}, {-3}, {0, lastLower}}, {{0}}), primalByColumns, DvnWgtPR());
    Stage::plant(stage.vectorTests(), {-1, -2, -0.1});
    return stage.indexOf(stage.pricer->chooseEntering());
  };
  EXPECT_EQ(choice(0), 0) << "1 * (1 + 0.8) beats 4 * (1 - 0.6)";
  EXPECT_EQ(choice(-infinity), 2);
}

// Without an objective the penalties would be 0 times infinity.
TEST(WeightPricer, ScoresByViolationAloneWithoutAnObjective) {
  Stage stage(makeLp(SENSE_MAX, {{0}, {0}}, {{0}}), primalByColumns, DvnWgtPR());
  Stage::plant(stage.vectorTests(), {-1, -2});
  EXPECT_EQ(stage.pricer->chooseEntering(), stage.colId(1));
}

}  // namespace
}  // namespace dorvan::test
