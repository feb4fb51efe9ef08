/*
 * Tests the floating-point and the exact LU solver through loads, solves and column replacements,
 * mostly by checking residuals against a matrix that is kept in step with the solver. The typed
 * tests run the same scenarios for both number types; the later ones pin down what only one of the
 * solvers does, such as raising its threshold or stopping at a time limit. SolveChecker runs the
 * solve forms on one loaded solver, and expectSolves hands it a copy, so a check can stand in the
 * middle of a chain of replacements. One solver often serves many loads in a row, which also shows
 * whether a singular or interrupted load leaves anything behind.
 */
#include "dorvan/lu/slufactor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>

#include "dorvan/support/exceptions.h"
#include "dorvan/support/messages.h"
#include "tests/lu/matrix.h"

namespace dorvan::test {
namespace {

using enum Side;

/// Three right sides and the vectors for their results, which are reused so that leftovers show.
template <class R>
class SolveChecker {
public:
  // The right sides are drawn in the order in which the members are declared. Up to 20 draws for
  // the second let its size fall on either side of 10, where the behavior of the paired transposed
  // solves changes.
  SolveChecker(Solver<R>& solver, const Matrix<R>& matrix, Generator<R>& generator)
      : solver(solver),
        matrix(matrix),
        b(generator.vector(4)),
        second(generator.vector(20)),
        third(generator.vector(matrix.dimension())) {}

  void checkEveryForm() {
    DVectorBase<R> denseB(matrix.dimension() + 2);
    denseB = b;
    // The right side is two entries longer than the matrix, and the 7 lies just past the matrix's
    // end. A solve that reads that far would spoil its result.
    denseB[matrix.dimension()] = 7;
    solver.solveDense(denseY, denseB);
    expectSolved(RIGHT, denseY);
    solver.solveTransposedDense(denseY, denseB);
    expectSolved(TRANSPOSED, denseY);
    solver.solve(x, b);
    expectSolved(RIGHT, x);
    solver.solveTransposed(x, b);
    expectSolved(TRANSPOSED, x);
    solver.solveForUpdate(x, b);
    expectSolved(RIGHT, x);
    EXPECT_TRUE(x.isSetUp());

    // The extra right sides are working vectors that the solve uses up, so d and e are loaded
    // again before each call. expectSolved checks that they come back all zero.
    solver.solveForUpdate2Dense(x, denseY, b, loaded(d, second));
    expectSolved(RIGHT, x, denseY);
    solver.solveForUpdate3Dense(x, denseY, denseZ, b, loaded(d, second), loaded(e, third));
    expectSolved(RIGHT, x, denseY, denseZ);
    solver.solveTransposed2Dense(x, denseY, b, loaded(d, second));
    expectSolved(TRANSPOSED, x, denseY);
    solver.solveTransposed3Dense(x, denseY, denseZ, b, loaded(d, second), loaded(e, third));
    expectSolved(TRANSPOSED, x, denseY, denseZ);

    if constexpr (!isExact<R>) {
      solver.solveForUpdate2(x, y, b, loaded(d, second));
      expectSolved(RIGHT, x, y);
      solver.solveForUpdate3(x, y, z, b, loaded(d, second), loaded(e, third));
      expectSolved(RIGHT, x, y, z);
      // isSolved looks at a list only if the vector says it is set up; here the lists must be
      // right in any case.
      EXPECT_TRUE(listCovers(y) && listCovers(z));
      solver.solveTransposed2(x, y, b, loaded(d, second));
      expectSolved(TRANSPOSED, x, y);
      // With ten or more entries in the second right side, y comes back without a valid list.
      EXPECT_EQ(y.isSetUp(), second.size() < 10);
      solver.solveTransposed3(x, y, z, b, loaded(d, second), loaded(e, third));
      expectSolved(TRANSPOSED, x, y, z);
      expectDeferredPairAgrees();
    }
  }

  /// The deferred pair gives x as solveTransposed2 does and y at the wanted rows, to the last bit, and uses up d. The
  /// wanted rows go from all of them to one in a few, so that the solve marks some times and gives up at others. No
  /// wanted rows at all ask for the whole of y.
  void expectDeferredPairAgrees() {
    solver.solveTransposed2(x, y, b, loaded(d, second));
    // Copies, because the loop below solves into the same x and y.
    const DVectorBase<R> wholeX(x), wholeY(y);
    for (int spacing = 0; spacing <= 40; ++spacing) {
      // The solver may decline to defer, which is accepted only for a second right side of fewer
      // than ten entries. By then it has solved nothing that needs finishing, so the check ends
      // here.
      if (!solver.solveTransposed2Deferring(x, y, b, loaded(d, second))) {
        EXPECT_LT(second.size(), 10);
        return;
      }
      Array<int> wanted;
      // A spacing of 5 starts at 5 % 3 = 2 and wants rows 2, 7, 12 and so on. Spacing 0 leaves the
      // list empty.
      for (int i = spacing % 3; spacing > 0 && i < matrix.dimension(); i += spacing) wanted.push_back(i);
      solver.solveTransposedAt(y, d, wanted);
      EXPECT_TRUE(isAllZero(d));
      for (int i = 0; i < matrix.dimension(); ++i) ASSERT_EQ(x[i], wholeX[i]) << "x at " << i;
      for (int i = 0; i < matrix.dimension(); ++i) {
        // Rows that were not wanted may hold anything, so y is compared only where it was asked
        // for.
        if (spacing == 0 || std::find(wanted.begin(), wanted.end(), i) != wanted.end()) {
          ASSERT_EQ(y[i], wholeY[i]) << "y at " << i << ", every " << spacing << "th wanted";
        }
      }
    }
  }

private:
  static SSVectorBase<R>& loaded(SSVectorBase<R>& v, const SVectorBase<R>& values) {
    v.loadFromSparse(values);
    return v;
  }

  template <class... Results>
  void expectSolved(Side side, const Results&... results) {
    const std::array rightSides{&b, &second, &third};
    int k = 0;
    // The braces evaluate their elements from left to right, so k++ pairs the first result with b,
    // the next with second and the last with third. In a plain argument list that order would not
    // be guaranteed.
    for (const auto& solved : {matrix.isSolved(side, results, *rightSides[k++])...}) EXPECT_TRUE(solved);
    EXPECT_TRUE(isAllZero(d) && isAllZero(e));
  }

  Solver<R>& solver;
  const Matrix<R>& matrix;
  DSVectorBase<R> b, second, third;
  SSVectorBase<R> x{matrix.dimension()}, y{x}, z{x}, d{x}, e{x};
  DVectorBase<R> denseY{matrix.dimension()}, denseZ{matrix.dimension()};
};

/// On a copy, since a solve for update would change what the next replacement does.
template <class R>
void expectSolves(Solver<R> solver, const Matrix<R>& matrix, unsigned seed = 0) {
  ASSERT_EQ(solver.status(), FACTOR_OK);
  Generator<R> generator(seed, matrix.dimension(), 5);
  SolveChecker<R>(solver, matrix, generator).checkEveryForm();
}

/// By dense exact elimination.
template <class R>
bool isSingular(const Matrix<R>& matrix) {
  const int n = matrix.dimension();
  std::vector<DVectorBase<Rational>> columns(n, DVectorBase<Rational>(n));
  for (int j = 0; j < n; ++j) columns[j] = DSVectorBase<Rational>(matrix.columns[j]);
  // Takes multiples of column j from the later columns until they are zero in its pivot row. A
  // column with no nonzero left depends on the earlier ones: for (1, 2) and (2, 4) the factor is
  // 2, the second column becomes (0, 0), and the matrix is singular. No rows need swapping,
  // because each column looks for its own pivot row.
  for (int j = 0; j < n; ++j) {
    int row = 0;
    while (row < n && columns[j][row] == 0) ++row;
    if (row == n) return true;
    for (int k = j + 1; k < n; ++k) {
      const Rational factor = columns[k][row] / columns[j][row];
      for (int i = 0; i < n; ++i) columns[k][i].deductProduct(factor, columns[j][i]);
    }
  }
  return false;
}

template <class R>
class LinearSolver : public ::testing::Test {
protected:
  // Each test gets a fresh solver, but the loads within a test share it.
  Solver<R> solver;
};
TYPED_TEST_SUITE(LinearSolver, NumberTypes);

TYPED_TEST(LinearSolver, SolvesRegularMatricesAndRecognizesSingularOnes) {
  int singular = 0;
  for (unsigned seed = 0; seed < 300 && !this->HasFailure(); ++seed) {
    SCOPED_TRACE(seed);
    // Seed 45 gives dimension 1 + 22 % 20 = 3, entries up to 5 in size and at most 4 draws per
    // column besides the transversal. Two seeds in three use only +-1, where singular matrices are
    // more likely.
    const auto matrix = Generator<TypeParam>(seed, 1 + seed / 2 % 20, seed % 3 ? 1 : 5).matrix(1 + seed % 7);
    const FactorStatus status = matrix.loadInto(this->solver);
    ASSERT_EQ(status, isSingular(matrix) ? FACTOR_SINGULAR : FACTOR_OK);
    if (status == FACTOR_OK) expectSolves(this->solver, matrix, seed);
    singular += status == FACTOR_SINGULAR;
  }
  // Guards the test itself: without enough singular draws, their recognition would hardly be
  // tried.
  EXPECT_GT(singular, 20);
}

/// Replaces a random column in one of the three ways: after a solve for update, with a given eta, or with neither.
template <class R>
void replaceRandomColumn(Solver<R>& solver, Matrix<R>& matrix, Generator<R>& generator, int way) {
  const DSVectorBase<R> column = generator.vector(4);
  SSVectorBase<R> x(matrix.dimension());
  if (way == 0) {
    solver.solveForUpdate(x, column);
    // What the solve has kept must survive both a copy and other solves.
    const std::unique_ptr<SLinSolverBase<R>> copy(solver.duplicate());
    // Empties the original before the copy is assigned back, so the kept solve can come only from
    // the copy.
    solver.freeArrays();
    solver = static_cast<const Solver<R>&>(*copy);
    SSVectorBase<R> unrelated(matrix.dimension());
    solver.solveTransposed(unrelated, column);
  } else {
    solver.solve(x, column);
    // A solve may leave x without a valid list, so it is built before x is passed on as the eta.
    x.buildIndex();
  }
  // x expresses the new column in terms of the present ones, and its entry at a position is the
  // factor by which replacing there changes the determinant. The column is nonzero and the matrix
  // regular, so x has a nonzero entry to choose.
  const int position = safePosition(x, generator);
  EXPECT_EQ(solver.replaceColumn(position, column, way == 1 ? &x : nullptr), FACTOR_OK);
  // Keeps the matrix in step with the solver; later columns and checks rely on it.
  matrix.columns[position] = column;
}

TYPED_TEST(LinearSolver, FollowsLongChainsOfReplacements) {
  struct Case {
    int dimension, mostEntries, largest;
  };
  for (const UpdateKind kind : {FORREST_TOMLIN_UPDATE, ETA_UPDATE}) {
    for (const Case& c : {Case{12, 5, 1}, Case{isExact<TypeParam> ? 40 : 150, 3, 3}, Case{3000, 1, 4}}) {
      Generator<TypeParam> generator(c.dimension, c.dimension, c.largest);
      auto matrix = generator.regularMatrix(c.mostEntries);
      // Must come before the load, which is when a new update kind takes effect.
      this->solver.setUpdateKind(kind);
      matrix.loadInto(this->solver);
      for (int step = 1; step <= 200 && !this->HasFailure(); ++step) {
        SCOPED_TRACE(::testing::Message() << "kind " << kind << ", dimension " << c.dimension << ", step " << step);
        replaceRandomColumn(this->solver, matrix, generator, step % 3);
        // Steps 50, 100, 150 and 200 leave remainders 2, 1, 0 and 2 by 3, so each way of replacing
        // is at some point the last one before a check.
        if (step % 50 == 0) expectSolves(this->solver, matrix, step);
      }
    }
  }
}

TYPED_TEST(LinearSolver, ReportsSingularReplacementsAndRecoversAtTheNextLoad) {
  using R = TypeParam;
  struct Case {
    int dimension;
    std::vector<std::vector<double>> first;
    int position;
    std::vector<double> column;
    const char* code;
  };
  // Each replacement brings in either a zero column or a copy of a column that stays, so the
  // result is singular. The same kind of defect is reported under different codes, depending on
  // the dimension and on the other columns.
  const Case cases[] = {
      {2, {}, 1, {1, 0}, "XFORE03"},
      {2, {}, 0, {0, 0}, "XFORE03"},
      {2, {}, 0, {0, 1}, "XFORE01"},
      {3, {{1}, {1, 1}, {1, 0, 1}}, 0, {1, 1}, "XFORE02"},
      {3000, {{1}, {1, 1}}, 0, {1, 1}, "XFORE01"},
      {3000, {{1}, {0, 1}, {1, 0, 1}, {1, 0, 0, 1}}, 0, {0, 1}, "XFORE01"},
  };
  for (const Case& c : cases) {
    auto matrix = Matrix<R>::identityWith(c.dimension, c.first);
    const auto column = compressed<R>(c.column);
    SSVectorBase<R> x(c.dimension);
    for (int variant = 0; variant < 4; ++variant) {
      SCOPED_TRACE(::testing::Message() << "case " << &c - cases << ", variant " << variant);
      this->solver.setUpdateKind(variant < 2 ? FORREST_TOMLIN_UPDATE : ETA_UPDATE);
      matrix.loadInto(this->solver);
      // The odd variants let the replacement use what this solve has kept; the even ones make it
      // work from the column alone.
      if (variant % 2 == 1) this->solver.solveForUpdate(x, column);
      std::string thrown;
      try {
        this->solver.replaceColumn(c.position, column);
      } catch (const DvnStatusException& failure) {
        thrown = failure.message();
      }
      // A Forrest-Tomlin update throws on a singular result, while an eta update returns normally.
      // Both leave the status singular and the stability at 0.
      EXPECT_EQ(thrown, variant < 2 ? std::string(c.code) + " The loaded matrix is singular" : "");
      EXPECT_EQ(this->solver.status(), FACTOR_SINGULAR);
      EXPECT_EQ(this->solver.stability(), 0);

      // A copy, so that the next variant starts from the same matrix. The right side is column 1
      // itself, hence the solution is the unit vector for position 1.
      auto changed = matrix;
      changed.loadInto(this->solver);
      changed.columns[0] = compressed<R>({3, 1});
      this->solver.replaceColumn(0, changed.columns[0]);
      this->solver.solve(x, changed.columns[1]);
      EXPECT_TRUE(changed.isSolved(RIGHT, x, changed.columns[1]));
    }
  }
}

TYPED_TEST(LinearSolver, HandlesTheEmptyMatrixAndCountsItsWork) {
  auto& solver = this->solver;
  EXPECT_EQ(solver.status(), FACTOR_UNLOADED);
  EXPECT_EQ(solver.memory(), 0);
  for (int load = 0; load < 2; ++load) EXPECT_EQ(solver.loadMatrix(nullptr, 0), FACTOR_OK);
  EXPECT_EQ(solver.stability(), 1);
  EXPECT_EQ(solver.factorizationCount(), 2);

  SSVectorBase<TypeParam> x, y, z, d, e;
  solver.solveForUpdate3Dense(x, y, z, DSVectorBase<TypeParam>(), d, e);
  // The floating-point solver counts the three right sides one by one, the exact one counts the
  // call. They differ in copying too: the exact copy keeps the factorization count, the other
  // starts again at 0.
  EXPECT_EQ(solver.solveCallCount(), isExact<TypeParam> ? 1 : 3);
  EXPECT_EQ(Solver<TypeParam>(solver).factorizationCount(), isExact<TypeParam> ? 2 : 0);

  solver.clearStatistics();
  EXPECT_EQ(solver.statisticsReport(), "Factorizations     :          0\n  Time spent       :       0.00\n"
                                       "Solves             :          0\n  Time spent       :       0.00\n");
}

TEST(SLUFactor, ChangesTheUpdateKindAtTheNextLoad) {
  SLUFactor solver;
  auto matrix = Matrix<double>::identityWith(2);
  matrix.loadInto(solver);
  EXPECT_STREQ(solver.name(), "SLU-Forest-Tomlin");
  // The name changes at once, but the loaded factors go on being updated in the old way until the
  // next load.
  solver.setUpdateKind(SLUFactor::ETA_UPDATE);
  EXPECT_STREQ(solver.name(), "SLU-Eta");

  matrix.columns[0] = compressed<double>({2, 1});
  SSVectorBase<double> eta(2);
  // The loaded matrix is the identity, so the new column is its own solution and can serve as the
  // eta.
  eta.loadFromSparse(matrix.columns[0]);
  solver.replaceColumn(0, matrix.columns[0], &eta);
  expectSolves(solver, matrix);
  // Would make both columns equal. That it throws shows the Forrest-Tomlin update still at work,
  // since an eta update would only set the status.
  EXPECT_THROW(solver.replaceColumn(0, matrix.columns[1]), DvnStatusException);
}

TEST(SLUFactor, TriesEveryThresholdOnASingularMatrixAndStepsBackOnStableOnes) {
  std::ostringstream text;
  DvnOut out;
  out.setLevel(DvnOut::FULL);
  out.setLevelStream(DvnOut::FULL, text);
  // Declared after the stream and the message object, so it is destroyed before what it points to.
  SLUFactor solver;
  solver.messageOut = &out;

  EXPECT_EQ(Matrix<double>::fromColumns({{1, 2}, {2, 4}}).loadInto(solver), FACTOR_SINGULAR);
  // One try at the initial threshold and six at the raised ones listed below.
  EXPECT_EQ(solver.factorizationCount(), 7);
  std::string expected;
  for (const std::string threshold : {"0.1", "0.55", "0.775", "0.8875", "0.94375", "0.99999"}) {
    expected += "ISLUFA01 refactorizing with increased Markowitz threshold: " + threshold + "\n";
  }
  EXPECT_EQ(text.str(), expected);

  // Each stable load lets the next one step back by one threshold, from the last one reached down
  // to 0.01, where it stays.
  for (const double threshold : {0.99999, 0.94375, 0.8875, 0.775, 0.55, 0.1, 0.01, 0.01}) {
    Matrix<double>::identityWith(2).loadInto(solver);
    EXPECT_DOUBLE_EQ(solver.currentThreshold(), threshold);
  }
  // A threshold of 2.0 is cut down to 0.99.
  solver.setThresholds(2.0);
  Matrix<double>::identityWith(3).loadInto(solver);
  EXPECT_EQ(solver.currentThreshold(), 0.99);
}

TEST(SLUFactor, RaisesTheThresholdUntilTheFactorsAreStable) {
  // The first pivot to be tried is the 0.02, which makes the other rows grow fiftyfold.
  const auto matrix = Matrix<double>::fromColumns({{1, 1, 1}, {1, -1, 0.5}, {1, 0.02, 1}});
  SLUFactor solver;
  matrix.loadInto(solver);
  // At 0.01 the entry 0.02 is large enough beside the 1 in its row to be a pivot; at 0.1 it no
  // longer is, so the second try avoids it.
  EXPECT_EQ(solver.factorizationCount(), 2);
  EXPECT_DOUBLE_EQ(solver.currentThreshold(), 0.1);
  EXPECT_GT(solver.stability(), 0.1);
  expectSolves(solver, matrix);
}

TEST(SLUFactor, CallsUnusableNumbersSingular) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::vector<double>> cases[] = {
      {{1e-12, 0}, {0, 1}}, {{1e-21, 1e-21}, {0, 1}}, {{1, inf}, {1, 1}}, {{inf, 1}, {inf, 1}}, {{1, nan}, {1, nan}},
  };
  for (const auto& columns : cases) {
    SLUFactor solver;
    EXPECT_EQ(Matrix<double>::fromColumns(columns).loadInto(solver), FACTOR_SINGULAR) << &columns - cases;
  }
  SLUFactorRational exact;
  // In exact arithmetic 1e-12 is a pivot like any other nonzero.
  EXPECT_EQ(Matrix<Rational>::fromColumns(cases[0]).loadInto(exact), FACTOR_OK);
}

TEST(SLUFactor, WarnsOfHugeValuesAndStillSolves) {
  SLUFactor solver;
  Matrix<double>::identityWith(1).loadInto(solver);
  DVectorBase<double> x(1);
  x[0] = 1e40;
  ::testing::internal::CaptureStderr();
  // Solves in place, with x as both right side and result. The matrix is the identity, so 1e40
  // must come back unchanged, and it just fails the strict bounds in the warnings.
  solver.solveTransposedDense(x, x);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "WSOLVE01 failed assertion on line 3711 in file src/clufactor: dvnAbs( x ) < 1e40\n"
            "WSOLVE02 failed assertion on line 3712 in file src/clufactor: dvnAbs( vec[c] ) < 1e40\n"
            "WSOLVE04 failed assertion on line 3727 in file src/clufactor: dvnAbs( x ) < 1e40\n"
            "WSOLVE08 failed assertion on line 3740 in file src/clufactor: dvnAbs( y ) < 1e40\n");
  EXPECT_EQ(x[0], 1e40);
}

TEST(SLUFactorRational, StopsAtTheTimeLimitAndWorksAgainAfterALoad) {
  const auto matrix = Matrix<Rational>::fromColumns({{1, 2}, {3, 4}});
  const auto column = compressed<Rational>({5, 1});
  SSVectorBase<Rational> x(2);
  SLUFactorRational solver;
  const std::function<void()> operations[] = {
      [&] { matrix.loadInto(solver); },
      [&] { solver.solve(x, column); },
      [&] { solver.solveTransposedDense(x, DVectorBase<Rational>(2) = column); },
      [&] { solver.replaceColumn(0, column); },
  };
  matrix.loadInto(solver);
  for (const auto& operation : operations) {
    // With a limit of 0 the operation stops early, and says so through the status rather than by
    // throwing. The limit of -1 then lets the load and the solve finish.
    solver.setFactorTimeLimit(0);
    operation();
    EXPECT_EQ(solver.status(), FACTOR_TIME_LIMIT);
    solver.setFactorTimeLimit(-1);
    matrix.loadInto(solver);
    solver.solve(x, UnitSVector<Rational>(0));
    EXPECT_TRUE(matrix.isSolved(RIGHT, x, UnitSVector<Rational>(0)));
  }
}

TEST(SLUFactorRational, KeepsTinyValuesInUpdatesAndInRightSidesWithoutAList) {
  const auto tiny = compressed<Rational>({0, 1e-30});
  for (const UpdateKind kind : {FORREST_TOMLIN_UPDATE, ETA_UPDATE}) {
    SCOPED_TRACE(kind);
    auto matrix = Matrix<Rational>::identityWith(2);
    SLUFactorRational solver;
    solver.setUpdateKind(kind);
    matrix.loadInto(solver);
    matrix.columns[0] = compressed<Rational>({1, 1e-30});
    EXPECT_EQ(solver.replaceColumn(0, matrix.columns[0]), FACTOR_OK);
    expectSolves(solver, matrix);

    SSVectorBase<Rational> x(2), d(2);
    DVectorBase<Rational> y(2);
    // Written past the list, so the vector is marked as not set up and the solver has to find the
    // nonzero itself. Dropping 1e-30 as noise would leave a residual, which exact arithmetic does
    // not forgive.
    d.data()[1] = tiny.valueAt(0);
    d.markNotSetUp();
    solver.solveForUpdate2Dense(x, y, tiny, d);
    EXPECT_TRUE(matrix.isSolved(RIGHT, y, tiny));
  }
}

TEST(SLUFactorRational, DumpsItsFactors) {
  SLUFactorRational solver;
  Matrix<Rational>::fromColumns({{2, 0, 0}, {3, 4, 1}, {0, 0, 0}}).loadInto(solver);
  // Unlike the floating-point solver, the exact one does not retry a singular matrix with other
  // thresholds.
  EXPECT_EQ(solver.factorizationCount(), 1);
  Matrix<Rational>::fromColumns({{2, 1}, {2, 4}}).loadInto(solver);
  ::testing::internal::CaptureStdout();
  solver.debugDump();
  // The pivot is the 4 in row 1, and diag holds reciprocals, hence 1/4. Row 0 loses 2/4 = 1/2
  // times row 1, which leaves 2 - 1/2 * 1 = 3/2 and so 2/3. The 1 beside the pivot goes to u, the
  // multiplier 1/2 to l. Nothing of the singular load before shows up.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "DCLUFA01 diag[0]: [0] = 2/3\n"
                                                      "DCLUFA01 diag[1]: [1] = 1/4\n"
                                                      "DCLUFA02   u[1]: [0] = 1\n"
                                                      "DCLUFA03 l[1]\n"
                                                      "DCLUFA04   l[0]:  [0] = 1/2\n");
}

}  // namespace
}  // namespace dorvan::test
