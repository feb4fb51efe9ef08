/*
 * Checks what the facade computes with the basis matrix and its inverse, in doubles and in exact
 * rationals. The checkers ask for the basis indices, let DenseBasis rebuild the matrix from them,
 * and multiply the answers back, expecting unit vectors or the original vector. An index list
 * belongs to the basis it was read from, so they fetch it anew on every call. The parameterized
 * tests run this on solved LPs under several settings, and the rest cover a basis that is absent,
 * installed by hand, dependent or singular.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "tests/facade/problems.h"
#include "tests/support/testfacade.h"

namespace dorvan::test {
namespace {

using enum VarStatus;
using testing::DoubleNear;
using testing::HasSubstr;
using testing::Not;
using testing::Pointwise;

/// The basis matrix with these indices, from the facade's own account of the LP: in the user's values, or as stored.
template <class R>
class DenseBasis {
public:
  using Vector = std::vector<R>;

  DenseBasis(const Dorvan& facade, const int indices[], bool unscaled = true) : order(facade.realRowCount()) {
    for (int k = 0; k < order; ++k) {
      // A nonnegative index is a column of the LP, a negative one the slack of row -1 - j: -1
      // stands for row 0 and -2 for row 1, each giving a unit column.
      const int j = indices[k];
      columns.push_back(j < 0 ? unit(-1 - j) : Vector(order));
      // The Rational instance reads the real LP too. Doubles convert to rationals without
      // rounding, so exact comparison works as long as both LPs agree.
      for (int i = 0; i < order && j >= 0; ++i)
        columns[k][i] = unscaled ? facade.realCoefficientAt(i, j) : facade.realColumn(j)[i];
    }
  }

  Vector unit(int i) const {
    Vector e(order);
    e[i] = 1;
    return e;
  }

  // The plain product takes x by basis position and yields one entry per row; the transposed one
  // takes x by row and yields one entry per position. x must have as many entries as the LP has
  // rows.
  Vector times(const R x[], bool transposed = false) const {
    Vector product(order);
    for (int k = 0; k < order; ++k)
      for (int i = 0; i < order; ++i) product[transposed ? k : i] += columns[k][i] * x[transposed ? i : k];
    return product;
  }

private:
  // Has to be set before the columns are built, since unit() sizes its vector by it.
  int order;
  std::vector<Vector> columns;
};

// The tolerance is absolute for each entry, and a difference in length is a mismatch too.
auto near(const std::vector<double>& expected) { return Pointwise(DoubleNear(1e-8), expected); }

/// Without unscaling, the operations work with the basis matrix of the LP as it is stored.
void checkRealOperations(Dorvan& facade, bool unscale) {
  const int m = facade.realRowCount();
  std::vector<int> indices(m), nonzeros(m);
  facade.basisIndices(indices.data());
  const DenseBasis<double> B(facade, indices.data(), unscale);

  std::vector<double> v(m), x(m);
  for (int k = 0; k < m; ++k) {
    // Gives -0.5, 0.5, 1.5 in turn, so no entry is zero. The vector is complete only after the
    // loop, which is why the products with it come last.
    v[k] = k % 3 - 0.5;
    // Row k of the inverse times the matrix is the unit row k, hence the transposed product below.
    ASSERT_TRUE(facade.basisInverseRow(k, x.data(), nullptr, nullptr, unscale));
    EXPECT_THAT(B.times(x.data(), true), near(B.unit(k)));

    int count = 0;
    // Clears what the row query left, so that positions the next call might not write count as
    // zeros.
    std::ranges::fill(x, 0.0);
    ASSERT_TRUE(facade.basisInverseColumn(k, x.data(), nonzeros.data(), &count, unscale));
    EXPECT_THAT(B.times(x.data()), near(B.unit(k)));
    // A count of -1 is accepted as well; the loop over the nonzeros then does not run.
    EXPECT_THAT(count, testing::AnyOf(-1, m - std::ranges::count(x, 0.0)));
    for (int p = 0; p < count; ++p) EXPECT_NE(x[nonzeros[p]], 0.0);
  }
  ASSERT_TRUE(facade.basisInverseTimesVector(v.data(), x.data(), unscale));
  EXPECT_THAT(B.times(x.data()), near(v));
  // The product replaces its argument, so x starts as a fresh copy and v remains for the expected
  // value.
  ASSERT_TRUE(facade.basisTimesVector((x = v).data(), unscale));
  EXPECT_THAT(x, near(B.times(v.data())));
  ASSERT_TRUE(facade.basisTransposedTimesVector((x = v).data(), unscale));
  EXPECT_THAT(x, near(B.times(v.data(), true)));
}

void checkRationalOperations(Dorvan& facade) {
  PodArray<int> indices;
  ASSERT_TRUE(facade.copyRationalBasisIndices(indices));
  const DenseBasis<Rational> B(facade, indices.data());
  SSVectorBase<Rational> x;
  for (int k = 0; k < facade.realRowCount(); ++k) {
    ASSERT_TRUE(facade.rationalBasisInverseRow(k, x));
    EXPECT_EQ(B.times(x.data(), true), B.unit(k));
    ASSERT_TRUE(facade.rationalBasisInverseColumn(k, x));
    EXPECT_EQ(B.times(x.data()), B.unit(k));
    // Solving for a unit vector must reproduce the column of the inverse just checked, here
    // through the sparse right-hand side.
    ASSERT_TRUE(facade.rationalBasisInverseTimesVector(UnitSVector<Rational>(k), x));
    EXPECT_EQ(B.times(x.data()), B.unit(k));
  }
}

class EveryRepresentation : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Facade, EveryRepresentation,
                         testing::Values("int:representation=1 int:syncmode=1", "int:representation=2 int:syncmode=1",
                                         "int:representation=1 int:syncmode=1 int:simplifier=0 int:scaler=0"));

TEST_P(EveryRepresentation, OperationsAgreeWithTheMatrixThatTheIndicesName) {
  for (unsigned seed = 0; seed < 25; ++seed) {
    SCOPED_TRACE(seed);
    TestFacade facade(inOtherUnits(randomLp(seed, LpKind::SOLVABLE), seed), GetParam());
    ASSERT_EQ(facade.solveProblem(), SolverStatus::OPTIMAL);
    facade.configure("int:scaler=0");
    for (const bool unscale : {true, false}) checkRealOperations(facade, unscale);
    checkRationalOperations(facade);

    // Erasing a row whose slack is basic takes one row and one column from the basis matrix, so
    // the rest can remain a basis. LPs without such a row, or whose basis the facade gives up, are
    // skipped.
    const Basis basis = basisOf(facade);
    const auto slack = std::ranges::find(basis.rows, BASIC);
    if (slack == basis.rows.end()) continue;
    facade.eraseRealRow(static_cast<int>(slack - basis.rows.begin()));
    if (!facade.basisAvailable()) continue;
    checkRealOperations(facade, true);
    checkRationalOperations(facade);
  }
}

TEST_P(EveryRepresentation, ScalingChecksFindNoFaultUnlessThereIsOne) {
  DvnLPBase<double> lp = mediumLp();
  TestFacade facade(lp, GetParam());
  facade.configure("int:simplifier=0");
  facade.solveProblem();
  facade.verifyScaledProblem(lp);
  facade.verifyBasisInverseScaling();
  EXPECT_THAT(facade.takeOutput(), testing::AllOf(HasSubstr("DEBUG: checking rows for identity"),
                                                  Not(HasSubstr("ERROR")), Not(HasSubstr("check failed"))));
  EXPECT_TRUE(holdsProblem(facade, lp));

  // Takes a column that row 2 really has an entry in. Only the local LP is changed, so the
  // facade's copy now differs from it in exactly that place.
  const int j = lp.rowVector(2).indexAt(0);
  lp.setElementAt(2, j, 77);
  facade.verifyScaledProblem(lp);
  EXPECT_THAT(facade.takeOutput(), HasSubstr("scaling error in row 2, col " + std::to_string(j) + ": orig "));
}

TEST(Basis, WithoutOneTheQueriesDescribeTheSlackBasis) {
  TestFacade facade(makeLp(SENSE_MAX, {{1, 0, 5}, {1, -infinity, 3}, {1, -infinity}}, {{0, {1}, 1}, {0, {1, 1}, 1}}));
  // Nothing was solved or installed. The rows are basic, and the columns rest at 0, at their only
  // bound 3, and at ZERO for the free one.
  EXPECT_EQ(basisOf(facade), (Basis{{BASIC, BASIC}, {ON_LOWER, ON_UPPER, ZERO}}));
  EXPECT_EQ(facade.overallBasisStatus(), BasisStatus::NO_PROBLEM);
  int indices[2];
  facade.basisIndices(indices);
  EXPECT_THAT(indices, testing::ElementsAre(-1, -2));

  double x[2] = {};
  EXPECT_FALSE(facade.basisInverseRow(0, x));
  EXPECT_FALSE(facade.basisTimesVector(x));
  EXPECT_FALSE(facade.quickConditionEstimate(x[0]));
}

TEST(Basis, ExactOperationsNeedARationalLpOfTheSameSize) {
  TestFacade facade(smallLp());
  facade.solveProblem();
  SSVectorBase<Rational> x;
  EXPECT_FALSE(facade.rationalBasisInverseRow(0, x));
  facade.configure("int:syncmode=2");
  EXPECT_FALSE(facade.rationalBasisInverseRow(0, x));

  facade.refreshRationalFromReal();
  ASSERT_TRUE(facade.rationalBasisInverseTimesVector(facade.rationalColumn(0), x));
  // The basis stays but its matrix changes. Factors from before the change would in general no
  // longer turn column 0 into a unit vector, which has two zeros among three entries.
  facade.setRationalElement(0, 0, 60);
  ASSERT_TRUE(facade.rationalBasisInverseTimesVector(facade.rationalColumn(0), x));
  EXPECT_EQ(std::count(x.begin(), x.end(), Rational(0)), 2) << "a basic column is a unit vector in its basis";
}

TEST(Basis, ExactOperationsFollowASolveThatGaveUpTheInstalledBasis) {
  // The two columns are dependent, exactly or as far as doubles can tell, and the solve takes the slacks instead
  // without a single pivot.
  const Basis columns{{ON_UPPER, ON_UPPER}, {BASIC, BASIC}};
  // The determinant is 0 for the first entry and 2^-40, about 9e-13, for the second, so that
  // matrix is regular in exact arithmetic only.
  for (const double entry : {1.0, 1 + std::ldexp(1.0, -40)}) {
    SCOPED_TRACE(entry);
    TestFacade facade(makeLp(SENSE_MAX, {{}, {}}, {{0, {1, 1}, 1}, {0, {1, entry}, 1}}), "int:syncmode=1");
    facade.installBasis(columns.rows.data(), columns.cols.data());
    PodArray<int> factored;
    // Makes the rational side look at the installed basis before the solve replaces it. The result
    // is not checked, because the columns may be dependent.
    facade.copyRationalBasisIndices(factored);
    ASSERT_EQ(facade.solveProblem(), SolverStatus::OPTIMAL);
    ASSERT_NE(basisOf(facade), columns);

    int stored[2];
    facade.basisIndices(stored);
    ASSERT_TRUE(facade.copyRationalBasisIndices(factored));
    // The real and the rational side may list the same basis in different orders.
    EXPECT_THAT(std::vector<int>(factored.begin(), factored.end()), testing::UnorderedElementsAreArray(stored));
    checkRationalOperations(facade);
  }
}

TEST(Basis, AnInstalledOneIsFactorizedOnDemand) {
  const Basis columns{{ON_UPPER, ON_UPPER}, {BASIC, BASIC}};
  double condition = -1, x[2] = {};
  TestFacade regular(makeLp(SENSE_MAX, {{}, {}}, {{0, {8, 0}, 1}, {0, {0, 1}, 1}}));
  regular.installBasis(columns.rows.data(), columns.cols.data());
  EXPECT_TRUE(regular.thoroughConditionEstimate(condition));
  // The basis matrix is diagonal with 8 and 1, so its condition number is 8.
  EXPECT_NEAR(condition, 8, 1e-6);

  TestFacade singular(makeLp(SENSE_MAX, {{}, {}}, {{0, {1, 1}, 1}, {0, {2, 2}, 1}}));
  singular.installBasis(columns.rows.data(), columns.cols.data());
  // The second row is twice the first, so there is no inverse. The estimate still succeeds and
  // reports 0, while a query that needs the inverse fails with a message.
  EXPECT_TRUE(singular.quickConditionEstimate(condition));
  EXPECT_EQ(condition, 0);
  EXPECT_FALSE(singular.basisInverseRow(0, x));
  EXPECT_THAT(singular.takeOutput(), HasSubstr("> while computing basis inverse row.\n"));
  EXPECT_EQ(singular.solveProblem(), SolverStatus::OPTIMAL) << "asking about a basis must not spoil the next solve";
}

}  // namespace
}  // namespace dorvan::test
