/*
 * Checks how a basis gets into and out of the solver: as status arrays, as a basis file, and
 * within a dumped state. The usual pattern is to solve, take a snapshot of the statuses, load them
 * elsewhere and expect the next solve to need no iteration. Bases that cannot be used must be
 * repaired, replaced by the slack basis or refused, and the solver must still reach a certified
 * result. Other tests look at the basis matrix itself, through its condition, its products and
 * solves, and the rhythm of its factorizations.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <vector>

#include "dorvan/support/nametable.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/randomlp.h"
#include "tests/support/tempfile.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {
namespace {

using enum VarStatus;

// A snapshot of the solver's basis in terms of rows and columns, which does not depend on the
// representation. It can therefore be compared between solvers that run different loops.
struct Statuses {
  explicit Statuses(const DvnSolver& solver) : rows(solver.rowCount()), cols(solver.colCount()) {
    solver.exportBasis(rows.data(), cols.data());
  }
  bool operator==(const Statuses& other) const {
    return std::ranges::equal(rows, other.rows) && std::ranges::equal(cols, other.cols);
  }
  PodArray<VarStatus> rows;
  PodArray<VarStatus> cols;
};

/// At the optimum x0 and x2 are basic, x1 is at its upper bound, C1 at its left side and C2 at its right side.
DvnLPBase<double> smallLp() {
  // Row C0 limits the sum to 99, C1 demands x0 >= 1 and C2 keeps x2 between 0 and 3. The optimum
  // is x0 = 1, x1 = 2, x2 = 3 with value -1 + 2 + 3 = 4. C0 has activity 6, so it is slack and is
  // the third basic variable.
  return makeLp(SENSE_MAX, {{-1}, {1, 0, 2}, {1}}, {{-infinity, {1, 1, 1}, 99}, {1, {1}}, {0, {0, 0, 1}, 3}});
}

// An XL or XU record makes the column basic and puts the row at its left or right side, while UL
// puts a column at its upper bound. C0 is not mentioned, which leaves it basic.
constexpr const char* SMALL_BASIS = "NAME  dorvan.bas\n"
                                    " XL x0             C1\n"
                                    " UL x1\n"
                                    " XU x2             C2\n"
                                    "ENDATA\n";

class Bases : public testing::TestWithParam<Loop> {};
INSTANTIATE_TEST_SUITE_P(EveryLoop, Bases, testing::ValuesIn(allLoops));

TEST_P(Bases, NeedNoIterationAfterARoundTrip) {
  for (unsigned seed = 0; seed < 200; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const auto lp = randomLp(seed, seed % 2 ? LpKind::SOLVABLE : LpKind::DEGENERATE);
    // The kind of LP follows the parity of the seed, so the loop is chosen by seed / 2. Using the
    // seed itself would tie each loop to one kind.
    TestSolver source(lp, allLoops[seed / 2 % 4]);
    source.solve();
    const Statuses optimal(source);
    ASSERT_TRUE(source.validateBasis(optimal.rows, optimal.cols));

    TestSolver imported(lp, GetParam());
    imported.importBasis(optimal.rows.data(), optimal.cols.data());
    TestSolver read(lp, GetParam());
    std::stringstream file;
    source.writeBasisStream(file, nullptr, nullptr);
    ASSERT_TRUE(read.readBasisStream(file, nullptr, nullptr));
    // The third solver keeps its own basis and only changes its representation, which must not
    // cost an iteration either.
    source.setRepresentation(GetParam().representation);

    for (TestSolver* solver : {&imported, &read, &source}) {
      ASSERT_EQ(solver->solve(), SolverStatus::OPTIMAL);
      ASSERT_EQ(solver->iterations(), 0);
      ASSERT_TRUE(Statuses(*solver) == optimal);
      ASSERT_TRUE(isCertified(*solver));
    }
  }
}

TEST_P(Bases, OfArbitraryStatusesAreRepairedOrReplaced) {
  std::mt19937 generator(1);
  for (unsigned seed = 0; seed < 600; ++seed) {
    TestSolver solver(randomLp(seed), GetParam());
    Statuses basis(solver);
    const int total = solver.rowCount() + solver.colCount();
    // A basis needs as many basic variables as there are rows. One seed in seven gets one too many
    // and another one too few, so that the count must be repaired as well.
    int basicsLeft = solver.rowCount() + (seed % 7 == 0) - (seed % 7 == 1);
    for (int k = 0; k < total; ++k) {
      // Draws exactly the planned number of basics: each position is taken with probability
      // `basicsLeft` / (total - k). With 3 positions and 3 basics left, a remainder below 3 always
      // qualifies; with none left, nothing does.
      const bool basic = static_cast<int>(generator() % (total - k)) < basicsLeft;
      basicsLeft -= basic;
      (k < solver.rowCount() ? basis.rows[k] : basis.cols[k - solver.rowCount()]) =
          basic ? BASIC : static_cast<VarStatus>(generator() % 4);
    }
    solver.discardBasis();
    solver.importBasis(basis.rows.data(), basis.cols.data());
    // Checked before solving, as the import itself has to turn statuses that do not suit a
    // variable's bounds into valid ones.
    ASSERT_TRUE(solver.validateDescriptor(solver.descriptor)) << "seed " << seed;
    solver.solve();
    ASSERT_TRUE(isCertified(solver)) << "seed " << seed;
  }
}

TEST(Basis, IsInvalidWithAWrongCountOrAMissingBound) {
  TestSolver solver(smallLp(), dualByColumns);
  // The slack basis already has its three basic rows, so a basic x0 is one too many. x0 has no
  // upper bound to sit at, and its bounds are not equal as FIXED would require.
  for (const VarStatus wrong : {BASIC, ON_UPPER, FIXED, UNDEFINED}) {
    Statuses basis(solver);
    basis.cols[0] = wrong;
    EXPECT_FALSE(solver.validateBasis(basis.rows, basis.cols)) << wrong;
  }
  for (const VectorStatus wrong : {DvnBasis::DUAL_AT_UPPER, DvnBasis::PRIMAL_AT_UPPER, DvnBasis::PRIMAL_FIXED}) {
    // The status is changed in a copy, so each case starts from the solver's valid descriptor.
    DvnBasis::Descriptor descriptor = solver.descriptor;
    descriptor.colStatus[0] = wrong;
    EXPECT_FALSE(solver.validateDescriptor(descriptor)) << wrong;
  }
}

TEST(Basis, EstimatesItsConditionWithoutHavingBeenFactorized) {
  // The singular values of [1 1; 0 1] are the golden ratio and its inverse.
  TestSolver solver(makeLp(SENSE_MAX, {{1}, {1}}, {{0, {1, 1}}, {0, {0, 1}}}), dualByColumns);
  const VarStatus rows[] = {ON_LOWER, ON_LOWER};
  const VarStatus cols[] = {BASIC, BASIC};
  solver.importBasis(rows, cols);
  // The condition is the larger singular value divided by the smaller. With g as the golden ratio,
  // that is g / (1 / g) = g^2 = (3 + sqrt(5)) / 2, about 2.618.
  EXPECT_NEAR(solver.estimateCondition(1000, 1e-12), (3 + std::sqrt(5.0)) / 2, 1e-9);
}

TEST(Basis, SparseProductsAreUndoneByItsSolves) {
  TestSolver solver(randomLp(1, LpKind::SOLVABLE, {25, 30, 0.25}), dualByColumns);
  ASSERT_EQ(solver.solve(), SolverStatus::OPTIMAL);
  const int m = solver.dimension();
  // Spreads a sparse vector over the full dimension, so that it can be given to the dense solves
  // and subtracted from their results.
  const auto dense = [m](const SSVectorBase<double>& sparse) {
    DVectorBase<double> out(m);
    for (int k = 0; k < m; ++k) out[k] = sparse[k];
    return out;
  };
  DVectorBase<double> y(m), back(m);
  SSVectorBase<double> x(m), product(m);
  // Only one position in three is filled, so the product is formed from a truly sparse vector.
  for (int k = 0; k < m; k += 3) x.setEntry(k, k + 1.0);
  for (int k = 0; k < m; ++k) y[k] = k % 2 == 0 ? 1.0 : -2.0;

  solver.multiplyByBasis(x, product);
  solver.solveDense(back, dense(product));
  EXPECT_LE((back - dense(x)).largestMagnitude(), 1e-9);
  // The same check for the transposed matrix. The result of the product is overwritten, so the
  // first half must be finished by now.
  solver.multiplyByBasisTransposed(y, product);
  solver.solveTransposedDense(back, dense(product));
  EXPECT_LE((back - y).largestMagnitude(), 1e-9);
}

TEST(Basis, IsFactorizedAnewAfterTheUpdateLimit) {
  TestSolver solver(randomLp(1, LpKind::SOLVABLE, {25, 30, 0.25}), dualByColumns);
  solver.maxUpdates = 4;
  solver.setIterationLimit(9);
  ASSERT_EQ(solver.solve(), SolverStatus::ABORT_ITER);
  // The counts fit one initial factorization, then twice three updates followed by a fresh
  // factorization, then one more update. That makes 3 factorizations and 3 + 3 + 1 = 7 updates in
  // 9 iterations.
  EXPECT_EQ(solver.linearSolver->factorizationCount(), 3);
  EXPECT_EQ(solver.luUpdateTotal, 7);
}

TEST(BasisFile, UsesTheNamesOfTheTablesAndReplacesASolvedBasis) {
  TempFolder folder;
  const std::string path = folder.path("named.bas");
  NameTable rowNames, colNames;
  for (const char* name : {"cap", "demand", "range"}) rowNames.addName(name);
  // The table has no name for the third column, so x2 appears in the file under its default name.
  for (const char* name : {"a_very_long_name", "b"}) colNames.addName(name);

  TestSolver solver(smallLp(), dualByColumns);
  solver.solve();
  const Statuses optimal(solver);
  ASSERT_TRUE(solver.saveBasisToFile(path.c_str(), &rowNames, &colNames));
  // Names are padded to eight characters but not cut, so a longer one moves the row name to the
  // right. Reading must go by the separate words and not by fixed positions.
  EXPECT_EQ(contentsOf(path), "NAME  dorvan.bas\n"
                              " XL a_very_long_name       demand\n"
                              " UL b\n"
                              " XU x2             range\n"
                              "ENDATA\n");

  // A file without records describes the slack basis. Loading it must also withdraw the solved
  // status and the initialized state, which belong to the old basis.
  ASSERT_TRUE(solver.loadBasisFromFile(folder.write("slack.bas", "NAME\nENDATA\n").c_str()));
  EXPECT_EQ(solver.status(), SolverStatus::UNKNOWN);
  EXPECT_FALSE(solver.initialized);
  ASSERT_TRUE(solver.loadBasisFromFile(path.c_str(), &rowNames, &colNames));
  EXPECT_TRUE(Statuses(solver) == optimal);
}

TEST(BasisFile, GivesDefaultNamesThatReadBackAsTheirOwnRowsAndColumns) {
  const struct {
    std::vector<const char*> colNames;
    const char* records;
  } cases[] = {
      // "$b" would start a comment, so the table is passed over; its "x2" must not hide the default name of x2.
      {{"x2", "$b", "c"}, " XL x0             demand\n UL x1\n XU x2             range\n"},
      // The third column has no name, and its default name is taken.
      {{"a", "x2"}, " XL a              demand\n UL x2\n XU x2_            range\n"},
  };
  NameTable rowNames;
  for (const char* name : {"cap", "demand", "range"}) rowNames.addName(name);
  for (const auto& [names, records] : cases) {
    NameTable colNames;
    for (const char* name : names) colNames.addName(name);
    TestSolver solver(smallLp(), dualByColumns);
    solver.solve();
    const Statuses optimal(solver);
    std::ostringstream written;
    solver.writeBasisStream(written, &rowNames, &colNames);
    EXPECT_EQ(written.str(), std::string("NAME  dorvan.bas\n") + records + "ENDATA\n");

    // Without this, the solver would still hold the optimal basis, and the comparison below would
    // prove nothing.
    solver.discardBasis();
    std::istringstream file(written.str());
    ASSERT_TRUE(solver.readBasisStream(file, &rowNames, &colNames)) << records;
    EXPECT_TRUE(Statuses(solver) == optimal) << records;
  }
}

TEST(BasisFile, WithASyntaxErrorIsRefusedAndChangesNothing) {
  const struct {
    const char* text;
    // The line that the message must name, counted from 1 and including comment lines. Empty input
    // gives 0, and a missing ENDATA is reported at the last line that was read.
    int line;
  } cases[] = {
      {"", 0},
      {" UL x1\nENDATA\n", 1},
      {"NAME\n UL x1\n", 2},
      {"NAME\n* comment\n UL x9\nENDATA\n", 3},
      {"NAME\n XU x0             C9\nENDATA\n", 2},
      {"NAME\n XU x0\nENDATA\n", 2},
      {"NAME\n XX x0             C0\nENDATA\n", 2},
      {"NAME\n UL\nENDATA\n", 2},
      {"NAME\nROWS\nENDATA\n", 2},
  };
  TestSolver solver(smallLp(), dualByRows);
  solver.solve();
  const Statuses optimal(solver);
  for (const auto& [text, line] : cases) {
    std::istringstream file(text);
    // The message goes to stderr, which is captured around the read alone.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(solver.readBasisStream(file, nullptr, nullptr)) << text;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Syntax error in line " + std::to_string(line) + "\n");
    EXPECT_TRUE(Statuses(solver) == optimal);
  }
}

TEST(Basis, ThatCannotFillBFallsBackToTheSlackBasisWithItsVectors) {
  // Each solver solves first, so that B holds other vectors than those of the slack basis.
  const auto rejected = [](const std::function<void(DvnSolver&)>& load) {
    TestSolver solver(smallLp(), dualByColumns);
    // Taken before the solve, while the solver still has its initial slack basis.
    const Statuses slack(solver);
    solver.solve();
    load(solver);
    EXPECT_TRUE(Statuses(solver) == slack);
    // The vectors must be replaced together with the ids. Pointers left over from the solved basis
    // would make the next factorization use the wrong matrix.
    for (int k = 0; k < solver.dimension(); ++k)
      EXPECT_EQ(solver.basisVectors[k], &solver.vectorOf(solver.basisIds[k]));
    solver.solve();
    EXPECT_TRUE(isCertified(solver));
  };
  rejected([](DvnSolver& solver) {
    solver.discardBasis();
    // The syntax is correct, so reading succeeds. But C1 can leave the basis only once, while x0
    // and x2 both enter: with C0 and C2, that makes four basics for three rows.
    std::istringstream file("NAME\n XL x0             C1\n XL x2             C1\nENDATA\n");
    EXPECT_TRUE(solver.readBasisStream(file, nullptr, nullptr));
  });
  rejected([](DvnSolver& solver) {
    solver.loadProblem(smallLp(), false);
    // Only one variable is basic here where three are needed.
    const VarStatus rows[] = {BASIC, ON_LOWER, ON_UPPER};
    const VarStatus cols[] = {ON_LOWER, ON_UPPER, ON_LOWER};
    solver.importBasis(rows, cols);
  });
}

TEST(BasisFile, ReportsFilesThatCannotBeReadOrWritten) {
  TempFolder folder;
  TestSolver solver(smallLp(), dualByColumns);
  EXPECT_FALSE(solver.loadBasisFromFile(folder.path("absent.bas").c_str()));
  EXPECT_FALSE(solver.saveBasisToFile(folder.path("absent/a.bas").c_str()));
  // On Linux, this device can be opened but refuses each write for lack of space, so the failure
  // appears only when the data is written out.
  EXPECT_FALSE(solver.saveBasisToFile("/dev/full"));
  // A directory with the name of the LP file prevents that file from being created, and the dump
  // as a whole must then report failure.
  std::filesystem::create_directory(folder.path("state.mps"));
  EXPECT_FALSE(solver.dumpState(folder.path("state").c_str()));
}

TEST(StateFiles, HoldTheSettingsTheLpAndTheBasis) {
  TempFolder folder;
  TestSolver solver(smallLp(), dualByRows);
  // This value and the seed below differ from the defaults, so the settings file has to show the
  // solver's current values.
  solver.setOpttol(1e-9);
  solver.random.reseed(7);
  solver.solve();
  ASSERT_TRUE(solver.dumpState(folder.path("state").c_str()));
  EXPECT_EQ(contentsOf(folder.path("state.set")),
            "# Dorvan version 3.0.0.0\n\n"
            "# run Dorvan as follows:\n"
            "# bin/dorvan --loadset=dvncheck.set --readbas=dvncheck.bas dvncheck.mps\n\n"
            "int:representation = 2\n"
            "int:factor_update_max = 200\n"
            "int:pricer = 1\n"
            "int:ratiotester = 2\n"
            "real:feastol = 1e-06\n"
            "real:opttol = 1e-09\n"
            "real:epsilon_zero = 1e-16\n"
            "real:infty = 1e+100\n"
            "uint:random_seed = 7\n");
  EXPECT_EQ(contentsOf(folder.path("state.bas")), SMALL_BASIS);

  NameTable rowNames, colNames;
  // Starts with an unrelated LP, which reading the dumped file must replace completely.
  TestSolver again(randomLp(1), dualByColumns);
  ASSERT_TRUE(again.readFromFile(folder.path("state.mps").c_str(), &rowNames, &colNames));
  // The tables filled from the LP file are what ties the names in the basis file to rows and
  // columns.
  ASSERT_TRUE(again.loadBasisFromFile(folder.path("state.bas").c_str(), &rowNames, &colNames));
  EXPECT_EQ(again.solve(), SolverStatus::OPTIMAL);
  EXPECT_EQ(again.iterations(), 0);
}

}  // namespace
}  // namespace dorvan::test
