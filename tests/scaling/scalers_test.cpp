/*
 * Checks that the scalers change an LP only by powers of two, so that the user's numbers can be
 * recovered bit for bit. Random LPs with planted row and column exponents are scaled, read back
 * through the unscaled accessors and compared with an untouched original using exact equality.
 * Solutions are taken the other way, from the scaled space to the original one. The parameterized
 * tests hold for each kind of scaler, and the later ones check what is particular to one: the
 * order of passes, the decision not to scale, and the size of the exponents.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "dorvan/scaling/equilisc.h"
#include "dorvan/scaling/geometsc.h"
#include "dorvan/scaling/leastsqsc.h"
#include "dorvan/support/messages.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/randomlp.h"

namespace dorvan {
namespace {

using LP = DvnLPBase<double>;
using Vector = DVectorBase<double>;
using Values = std::vector<double>;
using test::makeLp;

// As plain vectors, the values can be compared exactly and are printed when a check fails.
Values valuesOf(const VectorBase<double>& vector) { return {vector.begin(), vector.end()}; }

/// A random LP with row objectives whose entry (i, j) is 2^(u_i + v_j), times small noise if asked for.
LP badlyScaledLp(unsigned seed, bool noisy = true) {
  LP lp = test::randomLp(seed);
  std::mt19937 random(seed);
  // Gives -10 to 10. The cast comes before the subtraction, because the generator's result is
  // unsigned and would wrap around below zero.
  const auto exponent = [&] { return static_cast<int>(random() % 21) - 10; };
  std::vector<int> v(lp.colCount());
  for (int& value : v) value = exponent();
  for (int i = 0; i < lp.rowCount(); ++i) {
    const int u = exponent();
    lp.setRowObjectiveAt(i, u);
    // Iterates over a copy of the row, since `setElementAt` writes to the row being read.
    for (const auto& [value, j] : DSVectorBase<double>(lp.rowVector(i)))
      lp.setElementAt(i, j, std::ldexp(noisy ? value / 3 : 1.0, u + v[j]));
  }
  return lp;
}

/// Everything that the unscaled reads tell.
Values userData(const LP& lp) {
  Values data{lp.smallestAbsNonzero(true), lp.largestAbsNonzero(true)};
  DSVectorBase<double> sparse;
  Vector lhs(lp.rowCount()), rhs(lp.rowCount()), lower, upper, objective(lp.colCount());
  lp.unscaledLhsVector(lhs);
  lp.unscaledRhsVector(rhs);
  lp.unscaledLowerVector(lower);
  lp.unscaledUpperVector(upper);
  lp.unscaledObjectiveVector(objective);
  for (int i = 0; i < lp.rowCount(); ++i) {
    // Each limit is read both from the whole vector and by id, so an accessor that forgets to
    // unscale breaks the comparison by itself.
    data.insert(data.end(), {lhs[i], rhs[i], lp.unscaledLhsById(lp.rowId(i)), lp.unscaledRhsById(lp.rowId(i))});
    lp.unscaledRowVector(i, sparse);
    for (const auto& entry : sparse) data.push_back(entry.value);
  }
  for (int j = 0; j < lp.colCount(); ++j) {
    const LPColId id = lp.colId(j);
    data.insert(data.end(), {lower[j], upper[j], objective[j], lp.unscaledLowerById(id), lp.unscaledUpperById(id),
                             lp.unscaledObjectiveById(id), lp.unscaledMaxObjectiveById(id)});
    lp.unscaledColVectorById(id, sparse);
    for (const auto& entry : sparse) data.push_back(entry.value);
  }
  return data;
}

Vector ramp(int dimension) {
  Vector vector(dimension);
  // Starts at -0.3 and climbs through about zero to positive values. Most of these have no exact
  // binary form, so a rounding in the mapping would show.
  for (int k = 0; k < dimension; ++k) vector[k] = 0.1 * k - 0.3;
  return vector;
}

class EveryScaler : public testing::TestWithParam<int> {
protected:
  // Kinds 0 and 1 are the equilibrium scaler without and with its flag, 2 and 3 the geometric
  // scaler limited to 1 and 8 rounds, and 4 the least squares scaler. The range in the
  // instantiation must match.
  static std::unique_ptr<DvnScaler> make(int kind) {
    if (kind < 2) return std::make_unique<DvnEquiliSC>(kind == 1);
    if (kind < 4) return std::make_unique<DvnGeometSC>(kind == 2 ? 1 : 8, 0.85, 1000);
    return std::make_unique<DvnLeastSqSC>();
  }

  // The tests run on a duplicate. The scaler it was made from dies at the end of this initializer,
  // so the duplicate must not depend on it.
  const std::unique_ptr<DvnScaler> scaler{make(GetParam())->duplicate()};
};

INSTANTIATE_TEST_SUITE_P(Scaling, EveryScaler, testing::Range(0, 5));

TEST_P(EveryScaler, LosesNoBitEvenOnACopyOfAnLpThatIsGone) {
  int scaledCount = 0;
  for (unsigned seed = 0; seed < 100; ++seed) {
    SCOPED_TRACE(seed);
    const LP original = badlyScaledLp(seed);
    auto bound = std::make_unique<LP>(original);
    scaler->scaleProblem(*bound);
    // The LP is copied after scaling and the scaled one is then destroyed. The copy must hold its
    // own exponents and must not refer to the LP that is gone.
    LP lp = *bound;
    bound.reset();
    ASSERT_EQ(userData(lp), userData(original));
    // A scaler may decide that scaling does not pay, and then there are no scaled values to
    // compare. The count at the end makes sure that this is not the usual case.
    if (!lp.scaledFlag) continue;

    ++scaledCount;
    for (int i = 0; i < lp.rowCount(); ++i) {
      ASSERT_EQ(scaler->originalRowMinAbs(lp, i), original.rowVector(i).smallestMagnitude());
      ASSERT_EQ(scaler->originalCoef(lp, i, 0), original.rowVector(i)[0]);
      ASSERT_EQ(scaler->toScaledElement(lp, i, 0, original.rowVector(i)[0]), lp.rowVector(i)[0]);
      ASSERT_EQ(scaler->originalRowMaxAbs(lp, i), original.rowVector(i).largestMagnitude());
      ASSERT_EQ(scaler->toScaledLhs(lp, i, original.lhsAt(i)), lp.lhsAt(i));
      ASSERT_EQ(scaler->toScaledRhs(lp, i, original.rhsAt(i)), lp.rhsAt(i));
    }
    ASSERT_EQ(scaler->originalColumnMaxAbs(lp, 0), original.colVector(0).largestMagnitude());
    // `toScaledObjectives` works in place, so it gets a copy of the original objective.
    DVectorBase<double> objectives(original.maxObjectiveVector());
    scaler->toScaledObjectives(lp, objectives);
    for (int j = 0; j < lp.colCount(); ++j) {
      ASSERT_EQ(scaler->originalColumnMinAbs(lp, j), original.colVector(j).smallestMagnitude());
      ASSERT_EQ(scaler->toScaledLower(lp, j, original.lowerAt(j)), lp.lowerAt(j));
      ASSERT_EQ(scaler->toScaledUpper(lp, j, original.upperAt(j)), lp.upperAt(j));
      ASSERT_EQ(scaler->toScaledObjective(lp, j, original.maxObjectiveAt(j)), lp.maxObjectiveAt(j));
      ASSERT_EQ(objectives[j], lp.maxObjectiveAt(j));
    }

    // Removing the scaling must restore the stored numbers themselves. The row objectives are
    // compared separately, as `userData` does not include them.
    lp.removePersistentScaling();
    ASSERT_FALSE(lp.scaledFlag);
    ASSERT_EQ(userData(lp), userData(original));
    ASSERT_EQ(valuesOf(lp.maxRowObjectiveVector()), valuesOf(original.maxRowObjectiveVector()));
  }
  EXPECT_GT(scaledCount, 30);
}

TEST_P(EveryScaler, MapsSolutionsBackExactly) {
  struct Point {
    Vector x, y, slacks, reducedCosts;
    double value = 0;

    // Computes the rest of the point from `x` and `y`. The reduced costs start as the objective,
    // from which the dual activity is then subtracted, and the value needs the slacks computed
    // before it.
    void evaluate(const LP& lp, bool unscaled) {
      slacks.setDimension(lp.rowCount());
      lp.calculateRowActivity(x, slacks, unscaled);
      reducedCosts = lp.maxObjectiveVector();
      lp.deductDualActivity(y, reducedCosts);
      value = lp.maxObjectiveVector() * x + lp.maxRowObjectiveVector() * slacks;
    }
  };

  for (unsigned seed = 0; seed < 100; ++seed) {
    SCOPED_TRACE(seed);
    const LP original = badlyScaledLp(seed);
    LP lp = original;
    scaler->scaleProblem(lp);
    Point mapped{ramp(lp.colCount()), ramp(lp.rowCount()), {}, {}};
    // The point is evaluated in the scaled space first. Only then are its four vectors mapped
    // back, while the value needs no mapping.
    mapped.evaluate(lp, false);
    scaler->toOriginalPrimal(lp, mapped.x);
    scaler->toOriginalDual(lp, mapped.y);
    scaler->toOriginalSlacks(lp, mapped.slacks);
    scaler->toOriginalRedCosts(lp, mapped.reducedCosts);

    Point direct = mapped;
    direct.evaluate(original, false);
    ASSERT_EQ(valuesOf(mapped.slacks), valuesOf(direct.slacks));
    ASSERT_EQ(valuesOf(mapped.reducedCosts), valuesOf(direct.reducedCosts));
    // Scaling a column by 2^e multiplies its cost by 2^e and divides its variable by the same
    // factor, so each product in the sum is unchanged, and so is the rounding.
    ASSERT_EQ(mapped.value, direct.value);
    // Only the slacks are compared here, because `evaluate` passes the flag to the row activity
    // alone and takes the other results from the scaled data.
    direct.evaluate(lp, true);
    ASSERT_EQ(valuesOf(mapped.slacks), valuesOf(direct.slacks));
  }
}

// For any nonzero maximum, exactly one power of two brings it into the range above 0.5 and up to
// 1: 3 becomes 0.75 and 0.5 becomes 1. Empty vectors have the maximum 0 and are passed over.
bool isEquilibrated(const SVSetBase<double>& vectors) {
  for (int k = 0; k < vectors.memberCount(); ++k) {
    const double largest = vectors.memberAt(k).largestMagnitude();
    if (largest != 0 && (largest <= 0.5 || largest > 1)) return false;
  }
  return true;
}

TEST(EquilibriumScaler, TakesTheBetterDirectionFirstAndEquilibratesTheLast) {
  for (unsigned seed = 0; seed < 200; ++seed) {
    DvnEquiliSC scaler(seed % 2 == 0);
    LP lp = badlyScaledLp(seed);
    // Must be worked out before scaling, which changes both ratios.
    const bool columnsFirst = scaler.largestColumnRatio(lp) < scaler.largestRowRatio(lp);
    // With the flag set, for even seeds, a second pass follows in the other direction. Otherwise
    // the first pass is also the last. Only the last is sure to stay equilibrated, since a later
    // pass disturbs the earlier one.
    const bool columnsLast = columnsFirst != (seed % 2 == 0);
    scaler.scaleProblem(lp);
    EXPECT_TRUE(columnsLast ? isEquilibrated(lp.colSet()) : isEquilibrated(lp.rowSet())) << "seed " << seed;
  }
}

TEST(GeometricScaler, ScalesOnlyWhereItPaysAndReportsIt) {
  const auto report = [](int roundLimit, const Values& secondRow) {
    std::ostringstream text;
    DvnOut out;
    out.setLevel(DvnOut::FULL);
    // The three levels share one stream, so the report keeps the order in which the messages were
    // issued.
    for (const auto level : {DvnOut::NORMAL, DvnOut::HIGH, DvnOut::FULL}) out.setLevelStream(level, text);
    DvnGeometSC scaler(roundLimit, 0.85, 1000);
    scaler.setOutput(&out);
    LP lp = makeLp(SENSE_MAX, {{}, {}}, {{0, {1, 4096}}, {0, secondRow}});
    scaler.scaleProblem(lp, true);
    // The flag and the message must agree: an LP is marked as scaled exactly when the report does
    // not end with the refusal.
    EXPECT_NE(lp.scaledFlag, text.str().ends_with("No scaling done.\n"));
    return text.str();
  };

  // The rows are [1, 2^12] and [2^14, 2^26], with geometric means 2^6 and 2^20. Dividing by these
  // gives the row factors 0.015625 and 9.53674e-07 and leaves [2^-6, 2^6] in both rows. The column
  // factors 64 and 0.015625 then turn each entry into 1.
  EXPECT_EQ(report(1, {16384, 16384 * 4096}),
            "Geometric scaling LP (persistent)\n"
            "before scaling: min= 1 max= 6.71089e+07 col-ratio= 16384 row-ratio= 4096\n"
            "Geometric scaling round 0 col-ratio= 1 row-ratio= 4096\n"
            "Row scaling min= 9.53674e-07 max= 0.015625\n"
            "IGEOSC06 Col scaling min= 0.015625 max= 64\n"
            "after scaling:  min= 1 max= 1 col-ratio= 1 row-ratio= 1\n");
  EXPECT_TRUE(report(0, {16384, 16384 * 4096}).ends_with("No scaling done.\n"));
  EXPECT_TRUE(report(8, {2, 4096}).ends_with("No scaling done.\n")) << "the columns are good enough";
  // Each row and column of [1, 4096] and [4096, 1] has the geometric mean 64, so scaling would
  // divide the entries alike and keep the ratio of 4096.
  EXPECT_TRUE(report(8, {4096, 1}).ends_with("No scaling done.\n")) << "no scaling can help";
}

TEST(LeastSquaresScaler, RecoversPlantedExponents) {
  DvnLeastSqSC scaler;
  scaler.setRealSetting(1e12);
  for (unsigned seed = 0; seed < 300; ++seed) {
    // Without noise, each entry is exactly 2^(u + v), so real exponents exist that make each entry
    // 1. Rounding the row and column exponents costs at most a half each, which keeps the entries
    // between 2^-1 and 2^1.
    LP lp = badlyScaledLp(seed, false);
    scaler.scaleProblem(lp);
    EXPECT_GE(lp.smallestAbsNonzero(false), 0.5) << "seed " << seed;
    EXPECT_LE(lp.largestAbsNonzero(false), 2) << "seed " << seed;
  }
}

TEST(LeastSquaresScaler, KeepsExponentsSmallAtExtremeSettings) {
  DvnLeastSqSC scaler;
  scaler.setRealSetting(1e100);
  for (const int roundLimit : {0, 1, 2, 50, 1000}) {
    scaler.setIntSetting(roundLimit);
    for (unsigned seed = 0; seed < 300; ++seed) {
      // Seed 0 is replaced by an LP whose third row and third column are empty, so they offer
      // nothing to fit an exponent to.
      LP lp = seed == 0 ? makeLp(SENSE_MAX, {{}, {}, {}}, {{0, {1, 1}}, {0, {2, 10}}, {}}) : badlyScaledLp(seed);
      scaler.scaleProblem(lp);
      // Only the absolute size is limited here. Whether the scaling is any good does not matter at
      // these settings.
      for (const PodArray<int>* exponents : {&lp.rowSet().scaleExponents, &lp.colSet().scaleExponents})
        for (const int exponent : *exponents) ASSERT_LE(std::abs(exponent), 32) << roundLimit << ", seed " << seed;
    }
  }
}

}  // namespace
}  // namespace dorvan
