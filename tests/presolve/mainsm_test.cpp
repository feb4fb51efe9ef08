// What the presolver removes, reports and refuses. That its results are right is the round-trip tests' concern.

#include "dorvan/presolve/mainsm.h"

#include <gmock/gmock.h>

#include <sstream>

#include "dorvan/support/exceptions.h"
#include "dorvan/support/messages.h"
#include "tests/support/lpbuilder.h"

namespace dorvan::test {
namespace {

using LP = DvnLPBase<double>;
using testing::HasSubstr;

constexpr double inf = infinity;

// One `presolver` serves every case of a table test, so a case can also fail on state left by the
// run before it. `report` returns the messages, while `reduced` and `presolver` keep the resulting
// LP and outcome for further checks.
class Presolver : public testing::Test {
protected:
  Presolver() {
    out.setLevel(DvnOut::HIGH);
    for (const auto level : {DvnOut::WARNING, DvnOut::NORMAL, DvnOut::HIGH}) out.setLevelStream(level, text);
  }

  /// Presolves a copy, kept as `reduced`, and returns the messages.
  std::string report(const LP& lp, bool retainBounds = false) {
    reduced = lp;
    reduced.messageOut = &out;
    // Text left over from an earlier case could satisfy the match of the next one.
    text.str("");
    presolver.simplify(reduced, 1e-16, 1e-6, 1e-6, retainBounds);
    return text.str();
  }

  DvnMainSM presolver;
  LP reduced;
  DvnOut out;
  std::ostringstream text;
};

/// Two equations over three columns, which no reduction touches, and the given further columns and rows.
LP withCore(std::vector<Column> columns, std::vector<Row> rows) {
  // Further columns thus start at index 3, and coefficients 0 to 2 of a given row belong to these
  // three.
  columns.insert(columns.begin(), {{1}, {2}, {3}});
  rows.insert(rows.end(), {{5, {1, 2, -3}, 5}, {1, {-2, 1, 1}, 1}});
  return makeLp(SENSE_MIN, columns, rows);
}

TEST_F(Presolver, FindsEachPatternAndCountsIt) {
  // Column 4 is twice column 3 in both rows, so the costs decide. 5 against 2 * 1 makes it the
  // dearer way to the same activity and fixes it at its lower bound; 2 against 2 * 1 is a tie, and
  // the two columns merge.
  const Row tieA{1, {1, 1, 0, 1, 2}, 1};
  const Row tieB{2, {0, 1, -1, -1, -2}, 2};
  // In the forcing row, two columns of at most 1 must sum to 2, so both are fixed at 1. The
  // duplicate rows limit one difference to [1, 4], [2, 3] and at least 0, which leaves a single
  // row with [2, 3]; a coefficient off by 1e-10 already keeps rows apart.
  const struct {
    // The leading line break pins the whole count: without it, "1 empty rows" would also match "11
    // empty rows".
    const char* line;
    int rows, cols;
    LP lp;
  } cases[] = {
      {"\n1 empty rows\n", 2, 3, withCore({{0, 0, 1}, {0, 0, 1}}, {{0, {0, 0, 0, 1, -1}, 0}})},
      {"\n1 free rows\n", 2, 3, withCore({}, {{-1, {1, 1}}})},
      {"\n1 singleton rows\n", 2, 3, withCore({}, {{-8, {-4}, -2}})},
      {"\n1 forcing rows\n", 2, 3, withCore({{1, 0, 1}, {1, 0, 1}}, {{2, {0, 0, 0, 1, 1}}})},
      {"\n1 empty columns\n", 2, 3, withCore({{0, -inf, inf}}, {})},
      {"\n1 fixed columns\n", 3, 3, withCore({{1, 2, 2}}, {{3, {1, -1, 0, 1}, 3}})},
      {"\n1 free columns with zero objective\n", 2, 3, withCore({{0}}, {{1, {1, -1, 0, 1}}, {2, {0, 1, -1, 1}}})},
      {"\n1 singleton columns with zero objective\n", 3, 3, withCore({{0, 0, 4}}, {{3, {1, -1, 0, 1}, 3}})},
      {"\n1 singleton columns combined with", 2, 3, withCore({{1, 0, 2}}, {{8, {4, 0, 0, 2}, 8}})},
      {"\n1 free singleton columns\n", 2, 3, withCore({{1, -inf}}, {{3, {1, -1, 0, 1}}})},
      {"\n1 dominated columns\n", 4, 5,
       withCore({{1}, {1}, {3}}, {{1, {1, -1, 0, 1, 0, 1}}, {1, {0, 1, -1, 0, 1, 1}}})},
      {"\n1 weakly dominated columns\n", 4, 5,
       withCore({{1}, {1}, {2}}, {{1, {1, -1, 0, 1, 0, 1}}, {1, {0, 1, -1, 0, 1, 1}}})},
      {"\n2 duplicate rows\n", 3, 3, withCore({}, {{1, {1, -1}, 4}, {-6, {-2, 2}, -4}, {0, {3, -3}}})},
      {"\n0 duplicate rows\n", 4, 3, withCore({}, {{1, {1, -1}, 4}, {2, {1, -1 - 1e-10}, 3}})},
      {"\n1 duplicate columns (fixed)\n", 4, 4, withCore({{1, -9, inf}, {5, -1, 5}}, {tieA, tieB})},
      {"\n1 duplicate columns (substituted)\n", 4, 4, withCore({{1, -9, 5}, {2, -9, 5}}, {tieA, tieB})},
      {"\n1 multi aggregation of variables\n", 3, 3,
       withCore({{1, -10, 10}, {0.5, 0, 1}}, {{2, {0, 0, 0, 1, 1}}, {-inf, {1, -1, 0, 1}, 8}})},
  };
  for (const auto& [line, rows, cols, lp] : cases) {
    EXPECT_THAT(report(lp, true), HasSubstr(line));
    EXPECT_EQ(reduced.rowCount(), rows) << line;
    EXPECT_EQ(reduced.colCount(), cols) << line;
  }
}

TEST_F(Presolver, ReportsWhatItProves) {
  // The first LP asks two columns of at most 1 for a sum of 3. In the dual infeasible one, the
  // costs 2 and -1 require the first row's dual value to be at least 2 and at most 1.
  const struct {
    DvnSimplifier::Outcome outcome;
    const char* line;
    LP lp;
  } cases[] = {
      {DvnSimplifier::INFEASIBLE, "Simplifier result: INFEASIBLE\n",
       makeLp(SENSE_MAX, {{1, 0, 1}, {1, 0, 1}}, {{3, {1, 1}}})},
      {DvnSimplifier::INFEASIBLE, "Simplifier result: INFEASIBLE\n", withCore({}, {{-inf, {1, -1}, 4}, {5, {1, -1}}})},
      {DvnSimplifier::UNBOUNDED, "Simplifier result: UNBOUNDED\n", withCore({{-1}}, {})},
      {DvnSimplifier::UNBOUNDED, " unbounded\n",
       withCore({{1}, {1}, {3, -inf}}, {{1, {1, -1, 0, 1, 0, 1}}, {1, {0, 1, -1, 0, 1, 1}}})},
      {DvnSimplifier::DUAL_INFEASIBLE, "Simplifier result: DUAL_INFEASIBLE\n",
       makeLp(SENSE_MAX, {{0, 0, 1}, {2}, {-1}, {1}, {-1}}, {{0, {1, 1, -1}, 0}, {0, {1, 0, 0, 1, -1}, 0}})},
      {DvnSimplifier::VANISHED, "Simplifier removed all rows and columns\n",
       makeLp(SENSE_MAX, {{2, 0, 1}, {1, 0, 1}}, {{-inf, {1, 1}, 5}})},
  };
  for (const auto& [outcome, line, lp] : cases) {
    EXPECT_THAT(report(lp), HasSubstr(line));
    EXPECT_EQ(presolver.outcome(), outcome) << line;
  }
  EXPECT_EQ(testing::PrintToString(static_cast<DvnSimplifier::Outcome>(5)), "UNKNOWN");
}

// With tolerances of 0 only a strict contradiction proves anything: sides or ranges that just meet are satisfiable.
TEST_F(Presolver, ProvesNoContradictionWithZeroTolerancesWhereLimitsJustMeet) {
  // When maximizing, a column of cost 1 without a lower bound caps the dual of its `<=` row at 1,
  // and one without an upper bound keeps it at 1 or more. Together they pin it at 1, so a column
  // of cost 2 in two such rows has the reduced cost 2 - 1 - 1 = 0.
  const Column free{1, -inf, 5};
  const Column atLeastZero{1, 0, inf};
  const struct {
    const char* what;
    LP lp;
  } cases[] = {
      {"an equation", makeLp(SENSE_MIN, {{1, 0, 5}, {1, 0, 5}}, {{2, {1, 1}, 2}, {-1, {1, -1}}})},
      {"a row that a multiple of it turns into an equation",
       makeLp(SENSE_MIN, {{1, 0, 5}, {1, 0, 5}, {1, 0, 5}}, {{1, {1, 1, 1}, 2}, {4, {2, 2, 2}, 4}, {-1, {1, -1, 2}}})},
      {"a column whose rows allow their duals a single value",
       makeLp(SENSE_MAX, {{2, 0, 10}, free, atLeastZero, free, atLeastZero},
              {{-inf, {1, 1, 1}, 10}, {-inf, {1, 0, 0, 1, 1}, 10}})},
      {"the same column without a lower bound, where its reduced cost can be 0",
       makeLp(SENSE_MAX, {{2, -inf, 10}, free, atLeastZero, free, atLeastZero},
              {{-inf, {1, 1, 1}, 10}, {-inf, {1, 0, 0, 1, 1}, 10}})},
  };
  for (const auto& [what, lp] : cases) {
    reduced = lp;
    const DvnSimplifier::Outcome outcome = presolver.simplify(reduced, 0, 0, 0, false);
    EXPECT_TRUE(outcome == DvnSimplifier::SUCCESS || outcome == DvnSimplifier::VANISHED) << what << ": " << outcome;
  }
}

TEST_F(Presolver, RetainsOnRequestABoundOrSideThatWouldGoAlone) {
  // The equation keeps the last column at 3 or less, so its upper bound 4 is implied, and the side
  // -1 is implied because a sum of nonnegative columns cannot fall below 0. Neither removal takes
  // a row or column with it.
  const LP lp = withCore({{1, 0, 4}}, {{3, {1, 1, 0, 1}, 3}, {-1, {1, 0, 1}, 7}});

  EXPECT_THAT(report(lp, false),
              HasSubstr("Simplifier removed 0 rows, 0 columns, 0 nonzeros, 1 col bounds, 1 row bounds\n"
                        "Reduced LP has 4 rows 4 columns 11 nonzeros\n"
                        "Reduced LP has 3 ranged rows, 0 boxed columns\n"));
  EXPECT_THAT(report(lp, true), HasSubstr("Reduced LP has 4 ranged rows, 1 boxed columns\n"));
}

TEST_F(Presolver, RoundsExtremeValuesAndWarnsOfThoseThatStay) {
  // The side and cost of 1e-17 become 0, and limits of 3e99 become infinite, which frees the
  // second row. Over a range of 10, the entry 1e-12 moves its row by at most 1e-11 and goes; its
  // twin stays because its column has lost its lower bound.
  const std::string messages = report(withCore({{1e-17, 0, 10}, {1, -3e99, 1e9}},  //
                                               {{1e-17, {1, -1, 0, 1e-12, 1e-12}}, {-3e99, {1, 1}, 3e99}}));
  EXPECT_THAT(messages, HasSubstr("WMAISM06 Warning! Tiny matrix coefficient 1e-12\n"
                                  "Simplifier (extremes) removed 1 rows, 1 non-zeros, 1 col bounds, 3 row bounds, "
                                  "1 objective coefficients\n"));
}

TEST_F(Presolver, SweepsAgainOnlyAfterAPassRemovedItsShare) {
  // Fixing the last column makes its row redundant, which only the next row pass sees.
  const LP lp = withCore({{-1, 0, 2}}, {{1, {1, 1, 0, 1}}});
  report(lp);
  EXPECT_EQ(reduced.rowCount(), 2);

  presolver.setMinimalReduction(0.15);  // One column is just under this share of 3 rows and 4 columns.
  report(lp);
  // 1 / 7 is about 0.143, so no second pass follows to find the row redundant.
  EXPECT_EQ(reduced.rowCount(), 3);
}

TEST_F(Presolver, RefusesNegativeTolerancesBeforeChangingTheLp) {
  // Presolving would remove the empty row, so a count that is still 1 shows that no call got that
  // far.
  LP lp = makeLp(SENSE_MAX, {{1, 0, 1}}, {{}});
  EXPECT_THROW(presolver.simplify(lp, -1, 0, 0, false), DvnInterfaceException);
  EXPECT_THROW(presolver.simplify(lp, 0, -1, 0, false), DvnInterfaceException);
  EXPECT_THROW(presolver.simplify(lp, 0, 0, -1, false), DvnInterfaceException);
  EXPECT_EQ(lp.rowCount(), 1);
}

TEST_F(Presolver, PostsolvesAVanishedLpFromNothingButOnlyOnce) {
  // The row reaches at most 1 + 3 = 4, below 5, so it is redundant and both columns go to their
  // upper bounds, worth 2 * 1 + 1 * 3 = 5.
  report(makeLp(SENSE_MAX, {{2, 0, 1}, {1, 0, 3}}, {{-inf, {1, 1}, 5}}));
  const auto firstStep = presolver.recordedSteps()[0].duplicate();
  const DVectorBase<double> none;
  presolver.unsimply(none, none, none, none, nullptr, nullptr);

  VarStatus rows[1], cols[2];
  presolver.postsolvedBasis(rows, cols);
  EXPECT_THAT(rows, testing::ElementsAre(VarStatus::BASIC));
  EXPECT_THAT(cols, testing::Each(VarStatus::ON_UPPER));
  // A basis needs one basic member per row. The row itself provides it here; passing the column
  // statuses in its place leaves none.
  EXPECT_TRUE(firstStep->basisSizeMatches(rows, cols));
  EXPECT_FALSE(firstStep->basisSizeMatches(cols, cols));
  EXPECT_EQ(presolver.objectiveOffset(), 5);
  EXPECT_THROW(presolver.unsimply(none, none, none, none, nullptr, nullptr), DvnStatusException);
}

TEST_F(Presolver, RefusesVectorsThatDoNotFitBeforeWritingAnything) {
  report(makeLp(SENSE_MAX, {{2, 0, 1}, {1, 0, 3}}, {{-inf, {1, 1}, 5}}));
  const DVectorBase<double> none, one(1), three(3);
  const VarStatus statuses[3] = {};
  // The reduced LP is empty, so only vectors of length 0 fit. The calls pass wrong column vectors,
  // then wrong row vectors, then a single wrong one.
  EXPECT_THROW(presolver.unsimply(three, none, none, three, statuses, statuses), DvnInterfaceException);
  EXPECT_THROW(presolver.unsimply(none, three, three, none, statuses, statuses), DvnInterfaceException);
  EXPECT_THROW(presolver.unsimply(one, none, none, none, statuses, statuses), DvnInterfaceException);
  EXPECT_FALSE(presolver.isPostsolved());
  // A refused call must leave the recorded steps intact, so that a correct one still succeeds.
  presolver.unsimply(none, none, none, none, nullptr, nullptr);
  EXPECT_EQ(presolver.postsolvedPrimal().dimension(), 2);
}

TEST_F(Presolver, NamesTheStepThatCannotBeUndone) {
  report(withCore({{0, 0, 4}}, {{3, {1, -1, 0, 1}, 3}}));
  // The reduced LP has 3 rows and 3 columns, so these lengths fit and the failure comes from
  // undoing the step itself.
  const DVectorBase<double> zeros(3);
  const VarStatus undefined[] = {VarStatus::UNDEFINED, VarStatus::UNDEFINED, VarStatus::UNDEFINED};

  EXPECT_THROW(presolver.unsimply(zeros, zeros, zeros, zeros, undefined, undefined), DvnInternalCodeException);
  EXPECT_THAT(text.str(), HasSubstr("Exception thrown while unsimplifying ZeroObjColSingleton:\n"
                                    "XMAISM04 This should never happen.\n"));
  EXPECT_FALSE(presolver.isPostsolved());
}

}  // namespace
}  // namespace dorvan::test
