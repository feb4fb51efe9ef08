/*
 * Checks that problems, settings and bases keep their meaning on the way through files, and that a
 * failed read or write is reported as such. The tests write into a scratch folder, read back
 * through a TestFacade, and compare the result with the source facade or with literal text.
 * Several call interruptSolve first, so that reading and writing are also tried in the state an
 * interrupted solve leaves behind. Numbers in files and answers must be in the user's units, so
 * the problems are chosen such that a value left scaled would show.
 */
#include <gmock/gmock.h>

#include "dorvan/support/nametable.h"
#include "tests/facade/problems.h"
#include "tests/support/tempfile.h"
#include "tests/support/testfacade.h"

namespace dorvan::test {
namespace {

using enum VarStatus;

// One third has no exact double, so the coefficient tells a rational read from a floating-point
// one. The single row also tells this problem from smallLp, which has three.
constexpr const char* THIRDS = "Minimize\n obj: 1/3 x + 2 y\nSubject To\n c1: x + y >= 3\nEnd\n";
// The optimum is x = 3, y = 0 with value 0.3. The double nearest to 0.1 differs from 1/10, which
// again reveals the read mode, and the factor 16 in the row gives a scaler something to remove.
constexpr const char* DECIMALS = "Minimize\n obj: 0.1 x + 2 y\nSubject To\n c1: 16 x + 16 y >= 48\nEnd\n";

// GoogleTest builds a new fixture object for each test, so files of one test are not seen by
// another.
class Files : public testing::Test {
protected:
  TempFolder folder;
};

TEST_F(Files, ReadingReplacesASolvedProblemInEveryMode) {
  const std::string path = folder.write("a.lp", DECIMALS);
  for (const char* settings : {"", "int:syncmode=1", "int:readmode=1", "int:readmode=1 int:syncmode=1"}) {
    SCOPED_TRACE(settings);
    TestFacade facade(smallLp(), settings);
    // Solving first gives the facade a basis and a solution, which the read below has to discard.
    facade.solveProblem();
    // The offset is set before the read and must outlast it: the expected objective is 0.1 * 3 + 5
    // = 5.3.
    facade.configure("real:obj_offset=5");
    ASSERT_TRUE(facade.readProblemFile(path.c_str()));
    // smallLp maximizes and the file minimizes, so the setting has to follow the file.
    EXPECT_EQ(facade.intSetting(IntSetting::OBJSENSE), SENSE_MIN);
    EXPECT_FALSE(facade.basisAvailable() || facade.primalAvailable());
    EXPECT_EQ(facade.solveProblem(), SolverStatus::OPTIMAL);
    EXPECT_NEAR(facade.realObjectiveValue(), 5.3, 1e-12);

    const bool synced = facade.intSetting(IntSetting::SYNCMODE) == SYNC_AUTO;
    // Without automatic synchronization there is no rational problem to write, and the call must
    // report failure.
    EXPECT_EQ(facade.writeRationalProblemFile(folder.path("b.lp").c_str()), synced);
    if (!synced) continue;
    EXPECT_TRUE(facade.checkLpAgreement());
    // Ten times the coefficient is exactly 1 only if the text 0.1 was read as 1/10. A coefficient
    // that went through a double misses it, so the two sides must be true together or false
    // together.
    EXPECT_EQ(facade.rationalObjectiveAt(0) * 10 == 1, facade.intSetting(IntSetting::READMODE) == READ_RATIONAL);
  }
}

TEST_F(Files, InManualModeOnlyTheLpOfTheReadModeIsRead) {
  TestFacade facade(smallLp(), "int:syncmode=2 int:readmode=1");
  ASSERT_TRUE(facade.readProblemFile(folder.write("a.lp", THIRDS).c_str()));
  EXPECT_EQ(facade.rationalObjectiveAt(0), Rational(1) / 3);
  // The file has one row. Three rows show that the real LP still holds smallLp.
  EXPECT_EQ(facade.realRowCount(), 3);
}

TEST_F(Files, AFailedReadLeavesAnEmptyProblem) {
  // The row c2 breaks off after its operator, so the reader fails when c1 has already been seen
  // and must not leave that part behind.
  const std::string path = folder.write("bad.lp", "Minimize\n obj: x\nSubject To\n c1: x >= 1\n c2: x >=\nEnd\n");
  for (const char* settings : {"int:syncmode=1", "int:syncmode=1 int:readmode=1"}) {
    TestFacade facade(smallLp(), settings);
    // The capture keeps the reader's complaint out of the test log; its text is not examined.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(facade.readProblemFile(path.c_str()));
    testing::internal::GetCapturedStderr();
    // Counts are not negative, so a zero sum means that both problems are empty.
    EXPECT_EQ(facade.realColCount() + facade.rationalColCount(), 0);
    facade.load(smallLp());
    EXPECT_EQ(facade.solveProblem(), SolverStatus::OPTIMAL);
  }
}

TEST_F(Files, TheStateAfterAScaledSolveRepeatsIt) {
  const std::string base = folder.path("state");
  for (const bool lpFormat : {false, true}) {
    TestFacade source("int:pricer=3 int:syncmode=1");
    NameTable rows, cols;
    // The read fills the name tables, and the same names then label the problem and the basis in
    // the files written below.
    ASSERT_TRUE(source.readProblemFile(folder.write("a.lp", DECIMALS).c_str(), &rows, &cols));
    source.solveProblem();
    lpFormat ? source.writeStateRational(base.c_str(), &rows, &cols, true)
             : source.writeStateReal(base.c_str(), &rows, &cols, false);

    TestFacade target;
    ASSERT_TRUE(target.readSettingsFile((base + ".set").c_str()));
    EXPECT_EQ(target.currentSettings(), source.currentSettings());
    // The read mode is set after the comparison of settings, which it would upset, and before the
    // read, which it governs.
    target.setIntSetting(IntSetting::READMODE, lpFormat ? READ_RATIONAL : READ_FLOATING);
    ASSERT_TRUE(target.readProblemFile((base + (lpFormat ? ".lp" : ".mps")).c_str(), &rows, &cols));
    ASSERT_TRUE(target.loadBasisFromFile((base + ".bas").c_str(), &rows, &cols));
    // 48 is the side as the file gave it. A scaled value written after the solve would come back
    // as another number.
    EXPECT_EQ(target.realLhsAt(0), 48);
    EXPECT_EQ(basisOf(target), basisOf(source));
    EXPECT_EQ(target.solveProblem(), SolverStatus::OPTIMAL);
    // No iteration is needed because the basis read back is already optimal.
    EXPECT_EQ(target.iterationTotal(), 0);
  }
}

TEST_F(Files, WritingAfterASolveGivesWhatWritingBeforeItGave) {
  TestFacade facade(mediumLp());
  // Both files are overwritten at each call, and their joined contents make one string to compare.
  // A scaled coefficient left by the solve would change that string.
  const auto written = [&] {
    EXPECT_TRUE(facade.writeRealProblemFile(folder.path("primal.mps").c_str()));
    EXPECT_TRUE(facade.writeDualOfRealProblem(folder.path("dual.lp").c_str()));
    return contentsOf(folder.path("primal.mps")) + contentsOf(folder.path("dual.lp"));
  };
  const std::string before = written();
  facade.solveProblem();
  EXPECT_EQ(written(), before);
}

TEST_F(Files, TheBasisOfAnLpHeldApartIsWrittenFromItsStatuses) {
  const std::string path = folder.path("held.bas");
  TestFacade facade(makeLp(SENSE_MAX, {{1}, {1, 0, 1}, {1}, {1}},
                           {{0, {1, 1, 1, 1}, 9}, {1, {1, 0, 2}, 8}, {-infinity, {1, 1, 1}, 4}}));
  facade.interruptSolve();
  ASSERT_TRUE(facade.saveBasisToFile(path.c_str()));
  // The file has no records: rows that are basic and columns at their lower bounds are the
  // defaults of the format.
  EXPECT_EQ(contentsOf(path), "NAME  " + path + "\nENDATA\n");

  // One basic row and two basic columns make three basic entries, as many as there are rows.
  const Basis basis{{BASIC, ON_LOWER, ON_UPPER}, {BASIC, ON_UPPER, BASIC, ON_LOWER}};
  facade.installBasis(basis.rows.data(), basis.cols.data());
  ASSERT_TRUE(facade.saveBasisToFile(path.c_str()));
  // XL and XU each pair a basic column with a nonbasic row, at its lower or upper side: x0 goes
  // with C1 and x2 with C2. UL puts x1 at its upper bound. The basic row 0 and x3 at its lower
  // bound are defaults and get no record.
  EXPECT_EQ(contentsOf(path),
            "NAME  " + path + "\n XL x0             C1\n UL x1      \n XU x2             C2\nENDATA\n");
  ASSERT_TRUE(facade.loadBasisFromFile(path.c_str()));
  EXPECT_EQ(basisOf(facade), basis);
}

TEST_F(Files, TheBasisOfAnLpHeldApartGetsDefaultNamesThatReadBackAsTheirOwnColumns) {
  // In the first case one unusable name makes the written columns fall back to x0, x1 and x2,
  // although q and r were given. In the second the table is too short for column 2, whose default
  // name x2 already belongs to column 1, so it becomes x2_. Without the underscore, reading back
  // would confuse the two columns.
  const struct {
    std::vector<const char*> colNames;
    const char* records;
  } cases[] = {
      {{"'MARKER'", "q", "r", "s"}, " XL x0             b\n UL x1      \n XU x2             c\n"},  // a marker line
      {{"a", "x2"}, " XL a              b\n UL x2      \n XU x2_            c\n"},
  };
  const std::string path = folder.path("held.bas");
  TestFacade facade(makeLp(SENSE_MAX, {{1}, {1, 0, 1}, {1}, {1}},
                           {{0, {1, 1, 1, 1}, 9}, {1, {1, 0, 2}, 8}, {-infinity, {1, 1, 1}, 4}}));
  NameTable rowNames;
  for (const char* name : {"a", "b", "c"}) rowNames.addName(name);
  const Basis basis{{BASIC, ON_LOWER, ON_UPPER}, {BASIC, ON_UPPER, BASIC, ON_LOWER}};
  for (const auto& [names, records] : cases) {
    NameTable colNames;
    for (const char* name : names) colNames.addName(name);
    facade.interruptSolve();
    facade.installBasis(basis.rows.data(), basis.cols.data());
    ASSERT_TRUE(facade.saveBasisToFile(path.c_str(), &rowNames, &colNames));
    EXPECT_EQ(contentsOf(path), "NAME  " + path + "\n" + records + "ENDATA\n");
    ASSERT_TRUE(facade.loadBasisFromFile(path.c_str(), &rowNames, &colNames));
    EXPECT_EQ(basisOf(facade), basis) << records;
  }
}

// A problem read from a file may keep no rows while it is held apart: they must be there for every use, whichever
// way the solve went, and in a copy of the facade as well.
TEST_F(Files, AProblemReadFromAFileHasItsRowsForEveryUseAfterBeingHeldApart) {
  for (unsigned seed = 0; seed < 12; ++seed) {
    SCOPED_TRACE(seed);
    const std::string path = folder.path("read.mps");
    ASSERT_TRUE(inOtherUnits(randomLp(seed), seed).writeToFile(path.c_str()));
    // The reference is the problem as read back, not the one written, so digits lost in the text
    // cannot cause a difference.
    DvnLPBase<double> lp;
    ASSERT_TRUE(lp.readFromFile(path.c_str()));
    // Even seeds keep the default scaling, odd seeds switch persistent scaling off.
    const char* settings = seed % 2 == 0 ? "" : "bool:persistentscaling=false";

    TestFacade solved(settings);
    ASSERT_TRUE(solved.readProblemFile(path.c_str()));
    solved.solveProblem();
    EXPECT_TRUE(provesItsAnswer(solved, lp));
    EXPECT_TRUE(holdsProblem(solved, lp));

    TestFacade interrupted(settings);
    ASSERT_TRUE(interrupted.readProblemFile(path.c_str()));
    interrupted.interruptSolve();
    // The copy is made right after the interruption, before anything has asked the original for
    // its rows, and is checked before the original is.
    const Dorvan copy(interrupted);
    EXPECT_TRUE(holdsProblem(copy, lp));
    EXPECT_TRUE(holdsProblem(interrupted, lp));
    interrupted.interruptSolve();
    EXPECT_EQ(interrupted.solveProblem(), solved.statusCode());
    EXPECT_TRUE(provesItsAnswer(interrupted, lp));
    // Equal iteration counts show that two interruptions and the checks between them did not alter
    // the path of the solve.
    EXPECT_EQ(interrupted.iterationTotal(), solved.iterationTotal());
  }
}

TEST_F(Files, AFileThatCannotBeWrittenIsAFailure) {
  // With a rational problem present, the rational writer can fail only because of the path.
  TestFacade facade(smallLp(), "int:syncmode=1");
  // The first path lies in a folder that does not exist, so opening fails. On Linux /dev/full
  // opens normally and refuses the data, so that error shows only if the writer checks its stream
  // after writing.
  for (const std::string& path : {folder.path("no/such.lp"), std::string("/dev/full")}) {
    SCOPED_TRACE(path);
    facade.solveProblem();
    EXPECT_FALSE(facade.writeRealProblemFile(path.c_str()));
    EXPECT_FALSE(facade.writeRationalProblemFile(path.c_str()));
    EXPECT_FALSE(facade.writeDualOfRealProblem(path.c_str()));
    EXPECT_FALSE(facade.writeSettingsFile(path.c_str()));
    EXPECT_FALSE(facade.saveBasisToFile(path.c_str()));
    facade.interruptSolve();
    EXPECT_FALSE(facade.saveBasisToFile(path.c_str()));
  }
}

}  // namespace
}  // namespace dorvan::test
