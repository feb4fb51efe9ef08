/*
 * Puts a facade through random sequences of changes and solves, and holds it against a plain LP
 * that gets the same changes. Session owns both: step() draws one action and applies it to the two
 * sides, and check() then compares them, so a divergence shows at the step that caused it. The
 * draws come from one generator seeded by the constructor. The fixed tests that follow pin down
 * single rules: what becomes of an installed basis, which LP a change reaches under each sync
 * mode, how infinite and GMP values are taken, and what the agreement check reports.
 */
#include <gmock/gmock.h>

#include <limits>
#include <memory>
#include <random>

#include "tests/facade/problems.h"
#include "tests/support/testfacade.h"

namespace dorvan::test {
namespace {

using enum VarStatus;
using testing::HasSubstr;

/// Makes random calls on a facade, and the same changes on a plain LP, which is never scaled, solved or held apart.
class Session {
public:
  Session(unsigned seed, SyncMode mode) : random(seed), model(inOtherUnits(randomLp(seed, LpKind::SOLVABLE), seed)) {
    // Set before the load, so that the load already runs under this mode.
    facade->setIntSetting(IntSetting::SYNCMODE, mode);
    facade->load(model);
  }

  void step() {
    // Only under SYNC_AUTO does a change stated in rationals reach the real LP as well. With
    // SYNC_REAL_ONLY the draw is skipped, so equal seeds give different sequences in the two
    // modes.
    exactly = synced() && below(2) == 0;
    switch (below(12)) {
      case 0:
      case 1:
      case 2: return solve();
      case 3: return append();
      case 4: return changeMatrix();
      case 5: return changeSides();
      case 6: return changeBounds();
      case 7: return changeObjective();
      case 8: return eraseRows();
      case 9: return eraseCols();
      case 10: return changeSetting();
      default: return disturb();
    }
  }

  void check() {
    ASSERT_TRUE(holdsProblem(*facade, model));
    ASSERT_TRUE(!synced() || facade->checkLpAgreement()) << facade->takeOutput();
    const Basis basis = basisOf(*facade);
    // A basis has as many basic entries as there are rows. This also holds without a stored basis,
    // as basisOf then describes the slack basis.
    ASSERT_EQ(std::ranges::count(basis.rows, BASIC) + std::ranges::count(basis.cols, BASIC), model.rowCount());
  }

private:
  using LP = DvnLPBase<double>;

  bool synced() const { return facade->intSetting(IntSetting::SYNCMODE) == SYNC_AUTO; }
  // Gives 0 to n - 1. n must be positive, since a remainder by 0 is undefined; callers therefore
  // turn back when there are no rows to choose from.
  int below(int n) { return static_cast<int>(random() % n); }
  // A whole number from -4 to 4 times a power of two from 1/8 to 8, for example 3 * 2^-2 = 0.75.
  // Such values are exact in doubles, so the real and the rational form of a change are equal.
  double number() { return std::ldexp(below(9) - 4, below(7) - 3); }
  // Minus infinity in one draw of four, otherwise -4 to 0. As upper() never goes below 0, two
  // limits drawn together cannot cross.
  double lower() { return below(4) == 0 ? -infinity : -below(5); }
  double upper() { return below(4) == 0 ? infinity : below(9); }

  // Takes the drawing method as a pointer, so that one helper serves coefficients, lower and upper
  // limits.
  DVectorBase<double> several(int n, double (Session::*draw)()) {
    DVectorBase<double> values(n);
    for (double& value : values) value = (this->*draw)();
    return values;
  }

  DSVectorBase<double> entries(int dimension) {
    DSVectorBase<double> vector;
    vector = several(dimension, &Session::number);
    return vector;
  }

  static Rational exact(double value) { return value; }
  static DVectorBase<Rational> exact(const VectorBase<double>& values) { return DVectorBase<Rational>(values); }
  static LPRowSetBase<Rational> exact(const LPRowSetBase<double>& rows) { return LPRowSetBase<Rational>(rows); }
  static LPColSetBase<Rational> exact(const LPColSetBase<double>& cols) { return LPColSetBase<Rational>(cols); }
  static LPRowRecord<Rational> exact(const LPRowRecord<double>& row) {
    return {row.lhs, row.rhs, 0, DSVectorBase<Rational>(row.rowVector)};
  }
  // The column record starts with the upper bound, while the row record starts with its lower
  // side. Listing the bounds in the order of the row would swap them.
  static LPColRecord<Rational> exact(const LPColRecord<double>& col) {
    return {col.upper, col.lower, col.objective, DSVectorBase<Rational>(col.colVector)};
  }
  // Keeps indices as they are. Without this overload an int would convert to double and arrive as
  // a Rational.
  static int exact(int index) { return index; }

  /// Makes one change by the operations of the plain LP, of the real side and of the rational side.
  void apply(auto onModel, auto onReal, auto onRational, const auto&... arguments) {
    (model.*onModel)(arguments..., false);
    // The arguments are the same on both paths; exact() picks the rational form of each by its
    // type.
    if (exactly)
      ((*facade).*onRational)(exact(arguments)...);
    else
      ((*facade).*onReal)(arguments...);
    // A stored solution belongs to the problem before the change, so it must be gone even if the
    // new values happen to equal the old ones.
    EXPECT_FALSE(facade->primalAvailable() || facade->dualAvailable());
  }

  /// Each path has to cope with what the others leave behind, and answers as a fresh facade does on the same path.
  void solve() {
    // Path 0 solves in rationals, path 1 by decomposition, and the other four in plain floating
    // point. Both settings are written every time, which undoes the choice of the previous solve.
    const int path = below(6);
    TestFacade fresh(model);
    for (Dorvan* solver : {static_cast<Dorvan*>(facade.get()), static_cast<Dorvan*>(&fresh)}) {
      solver->setIntSetting(IntSetting::SOLVEMODE, path == 0 ? SOLVE_RATIONAL : SOLVE_FLOATING);
      solver->setBoolSetting(BoolSetting::DECOMPOSITIONDUALSIMPLEX, path == 1);
    }
    facade->solveProblem();
    ASSERT_TRUE(provesItsAnswer(*facade, model)) << facade->takeOutput();
    facade->takeOutput();
    // The fresh facade does not get the scaler, pricer and other settings drawn in changeSetting,
    // so status and value must not depend on them.
    ASSERT_EQ(fresh.solveProblem(), facade->statusCode());
    if (fresh.statusCode() == SolverStatus::OPTIMAL) {
      EXPECT_TRUE(relEqual(fresh.realObjectiveValue(), facade->realObjectiveValue(), 1e-9))
          << fresh.realObjectiveValue() << " fresh, " << facade->realObjectiveValue() << " after the sequence";
    }
  }

  /// An entry one past the end creates a row or column of its own.
  void append() {
    // With four columns the vector has four or five entries; a nonzero fifth one calls for a new
    // column. The same goes for the rows of the new column below.
    const LPRowRecord<double> row{lower(), upper(), 0, entries(model.colCount() + below(2))};
    const LPColRecord<double> col{upper(), lower(), number(), entries(model.rowCount() + below(2))};
    LPRowSetBase<double> rows;
    LPColSetBase<double> cols;
    // Leaves both sets empty in one draw of three, so appending nothing is tried as well.
    for (int k = below(3); k > 0; --k) {
      rows.append(lower(), entries(model.colCount()), upper(), 0);
      cols.append(lower(), entries(model.rowCount()), upper(), number());
    }
    switch (below(4)) {
      case 0: return apply(&LP::appendRow, &Dorvan::appendRealRow, &Dorvan::appendRationalRow, row);
      case 1: return apply(&LP::appendCol, &Dorvan::appendRealCol, &Dorvan::appendRationalCol, col);
      case 2: return apply(&LP::appendRows, &Dorvan::appendRealRows, &Dorvan::appendRationalRows, rows);
      default: return apply(&LP::appendCols, &Dorvan::appendRealCols, &Dorvan::appendRationalCols, cols);
    }
  }

  void changeMatrix() {
    // eraseRows may take the last two rows, and there would be no index to draw then. Columns need
    // no such test, because eraseCols never takes the last one.
    if (model.rowCount() == 0) return;
    const int i = below(model.rowCount()), j = below(model.colCount());
    const LPRowRecord<double> row{lower(), upper(), 0, entries(model.colCount())};
    const LPColRecord<double> col{upper(), lower(), number(), entries(model.rowCount())};
    switch (below(3)) {
      case 0: return apply(&LP::replaceRowAt, &Dorvan::replaceRealRow, &Dorvan::replaceRationalRow, i, row);
      case 1: return apply(&LP::replaceColAt, &Dorvan::replaceRealCol, &Dorvan::replaceRationalCol, j, col);
      default: return apply(&LP::setElementAt, &Dorvan::setRealElement, &Dorvan::setRationalElement, i, j, number());
    }
  }

  void changeSides() {
    if (model.rowCount() == 0) return;
    const int i = below(model.rowCount());
    // Both vectors are drawn in full whatever the case; the calls for a single row use entry i of
    // them.
    const auto lhs = several(model.rowCount(), &Session::lower), rhs = several(model.rowCount(), &Session::upper);
    switch (below(6)) {
      case 0: return apply(&LP::setLhs, &Dorvan::setRealLhs, &Dorvan::setRationalLhs, lhs);
      case 1: return apply(&LP::setRhs, &Dorvan::setRealRhs, &Dorvan::setRationalRhs, rhs);
      case 2: return apply(&LP::setSides, &Dorvan::setRealSides, &Dorvan::setRationalSides, lhs, rhs);
      case 3: return apply(&LP::setLhsAt, &Dorvan::setRealLhsAt, &Dorvan::setRationalLhsAt, i, lhs[i]);
      case 4: return apply(&LP::setRhsAt, &Dorvan::setRealRhsAt, &Dorvan::setRationalRhsAt, i, rhs[i]);
      default: return apply(&LP::setSidesAt, &Dorvan::setRealSidesAt, &Dorvan::setRationalSidesAt, i, lhs[i], rhs[i]);
    }
  }

  void changeBounds() {
    const int j = below(model.colCount());
    const auto low = several(model.colCount(), &Session::lower), up = several(model.colCount(), &Session::upper);
    switch (below(6)) {
      case 0: return apply(&LP::setLower, &Dorvan::setRealLower, &Dorvan::setRationalLower, low);
      case 1: return apply(&LP::setUpper, &Dorvan::setRealUpper, &Dorvan::setRationalUpper, up);
      case 2: return apply(&LP::setBounds, &Dorvan::setRealBounds, &Dorvan::setRationalBounds, low, up);
      case 3: return apply(&LP::setLowerAt, &Dorvan::setRealLowerAt, &Dorvan::setRationalLowerAt, j, low[j]);
      case 4: return apply(&LP::setUpperAt, &Dorvan::setRealUpperAt, &Dorvan::setRationalUpperAt, j, up[j]);
      default: return apply(&LP::setBoundsAt, &Dorvan::setRealBoundsAt, &Dorvan::setRationalBoundsAt, j, low[j], up[j]);
    }
  }

  void changeObjective() {
    const auto c = several(model.colCount(), &Session::number);
    switch (below(3)) {
      case 0: return apply(&LP::setObjective, &Dorvan::setRealObjective, &Dorvan::setRationalObjective, c);
      case 1:
        return apply(&LP::setObjectiveAt, &Dorvan::setRealObjectiveAt, &Dorvan::setRationalObjectiveAt,
                     below(model.colCount()), c[0]);
      default:
        // The plain LP changes its sense directly, the facade through a setting. The order
        // matters, as the second line passes on the sense just flipped.
        model.setSense(model.sense() == SENSE_MIN ? SENSE_MAX : SENSE_MIN);
        facade->setIntSetting(IntSetting::OBJSENSE, model.sense());
    }
  }

  void eraseRows() {
    if (model.rowCount() < 2) return;
    // Stops one short of the last row, so that i + 1 is a row too.
    const int i = below(model.rowCount() - 1);
    // Out of order and with a duplicate: for i = 1 the list is {2, 1, 1} and must erase rows 1 and
    // 2 once each, just as the span from 1 to 2 does.
    const int list[] = {i + 1, i, i};
    std::vector<int> expected(model.rowCount()), perm(model.rowCount());
    switch (below(3)) {
      case 0: model.eraseRow(i); return exactly ? facade->eraseRationalRow(i) : facade->eraseRealRow(i);
      case 1:
        model.eraseRowSpan(i, i + 1);
        return exactly ? facade->eraseRationalRowList(list, 3) : facade->eraseRealRowList(list, 3);
      default:
        // The model fills in its own permutation, and the facade must hand out the same one on
        // either path.
        model.eraseRowSpan(i, i + 1, expected.data());
        exactly ? facade->eraseRationalRowSpan(i, i + 1, perm.data()) : facade->eraseRealRowSpan(i, i + 1, perm.data());
        EXPECT_EQ(perm, expected);
    }
  }

  void eraseCols() {
    // At most two columns go at a time, so at least one remains.
    if (model.colCount() < 3) return;
    const int j = below(model.colCount() - 1);
    const int list[] = {j + 1, j};
    if (below(3) == 0) {
      model.eraseCol(j);
      return exactly ? facade->eraseRationalCol(j) : facade->eraseRealCol(j);
    }
    // The model erases the pair once here; the facade does it either by list or by span.
    model.eraseColSpan(j, j + 1);
    if (below(2) == 0) return exactly ? facade->eraseRationalColList(list, 2) : facade->eraseRealColList(list, 2);
    exactly ? facade->eraseRationalColSpan(j, j + 1) : facade->eraseRealColSpan(j, j + 1);
  }

  void changeSetting() {
    using enum IntSetting;
    const IntSetting choices[] = {SCALER, SIMPLIFIER, REPRESENTATION, ALGORITHM, PRICER, FACTOR_UPDATE_TYPE};
    const IntSetting setting = choices[below(std::size(choices))];
    // The upper limit itself can be drawn, hence the added 1.
    facade->setIntSetting(setting, below(infoOn(setting).upperBound + 1));
    facade->setBoolSetting(BoolSetting::PERSISTENTSCALING, below(4) > 0);
  }

  void disturb() {
    switch (below(4)) {
      case 0: return facade->dropBasis();
      case 1: {
        // Read out before the interruption, so that the same basis can be installed again
        // afterwards.
        const Basis basis = basisOf(*facade);
        facade->interruptSolve();
        return facade->installBasis(basis.rows.data(), basis.cols.data());
      }
      case 2: {
        // The target already has a problem, a solution and a rational LP of its own, so the
        // assignment has to replace all of these and not just fill an empty facade.
        auto copy = std::make_unique<TestFacade>(smallLp(), "int:syncmode=1");
        copy->solveProblem();
        // The assignment may bring along the message object of the source, which is destroyed when
        // the copy takes its place. The copy therefore gets its own back.
        const DvnOut ownStreams = copy->messages;
        static_cast<Dorvan&>(*copy) = *facade;
        copy->messages = ownStreams;
        EXPECT_EQ(basisOf(*copy), basisOf(*facade));
        EXPECT_EQ(copy->realObjectiveValue(), facade->realObjectiveValue());
        facade = std::move(copy);
        return;
      }
      // This LP is not limited to the solvable kind, so later solves may end without an optimum.
      default: model = inOtherUnits(randomLp(random() % 1000), 0); return facade->load(model);
    }
  }

  std::mt19937 random;
  LP model;
  std::unique_ptr<TestFacade> facade = std::make_unique<TestFacade>();
  bool exactly = false;  ///< the next change is stated in rationals
};

TEST(Changes, AnySequenceKeepsTheProblemAndSolvesIt) {
  // Even seeds run with the real LP only, odd ones with both LPs kept in step.
  for (unsigned seed = 0; seed < 80; ++seed) {
    Session session(seed, seed % 2 == 0 ? SYNC_REAL_ONLY : SYNC_AUTO);
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step);
      // A failed ASSERT inside step() or check() only leaves that method; the macro is what ends
      // the test at the first bad step.
      ASSERT_NO_FATAL_FAILURE(session.step());
      ASSERT_NO_FATAL_FAILURE(session.check());
    }
  }
}

TEST(Changes, TheBasisOfAnLpHeldApartFollowsOrIsDropped) {
  using Change = void (*)(Dorvan&);
  const Basis before{{ON_LOWER, BASIC, ON_UPPER}, {BASIC, BASIC, ON_LOWER}};
  // An empty Basis stands for having none.
  const Basis dropped;
  // Columns 0 and 1 and the slack of row 1 are basic. A nonbasic row or column that loses its
  // limit moves to the other one, or to ZERO. A matrix change is harmless in a basic row or a
  // nonbasic column: entry (1, 0) keeps the basis, while entry (0, 0) lies in a nonbasic row and a
  // basic column and drops it.
  const std::pair<Change, Basis> cases[] = {
      {[](Dorvan& f) { f.setRealLhsAt(0, -infinity); }, {{ON_UPPER, BASIC, ON_UPPER}, before.cols}},
      {[](Dorvan& f) { f.setRealSidesAt(2, -infinity, infinity); }, {{ON_LOWER, BASIC, ZERO}, before.cols}},
      {[](Dorvan& f) { f.setRealLhsAt(2, -infinity); }, before},
      {[](Dorvan& f) {
         // The unit vector names row 3, one past the last, so a fourth row appears and is basic.
         // The column itself goes to its only finite bound, 5.
         f.appendRealCol({5, -infinity, 0, DSVectorBase<double>(UnitSVector<double>(3))});
       },
       {{ON_LOWER, BASIC, ON_UPPER, BASIC}, {BASIC, BASIC, ON_LOWER, ON_UPPER}}},
      {[](Dorvan& f) { f.eraseRealRowSpan(1, 1); }, {{ON_LOWER, ON_UPPER}, before.cols}},
      {[](Dorvan& f) { f.eraseRealCol(2); }, {before.rows, {BASIC, BASIC}}},
      {[](Dorvan& f) { f.setRealElement(1, 0, 7); }, before},
      {[](Dorvan& f) { f.setRealElement(0, 0, 7); }, dropped},
      {[](Dorvan& f) { f.replaceRealRow(1, {}); }, before},
      {[](Dorvan& f) { f.replaceRealRow(2, {}); }, dropped},
      {[](Dorvan& f) { f.replaceRealCol(0, {}); }, dropped},
      {[](Dorvan& f) { f.eraseRealRow(0); }, dropped},
      {[](Dorvan& f) { f.eraseRealColSpan(1, 2); }, dropped}};
  for (const auto& [change, after] : cases) {
    TestFacade facade(makeLp(SENSE_MAX, {{1}, {1}, {1}}, {{0, {1, 1, 1}, 4}, {0, {1, 2}, 9}, {0, {1, -1}, 1}}));
    facade.interruptSolve();
    facade.installBasis(before.rows.data(), before.cols.data());
    change(facade);
    // Without a basis, basisOf would describe the slack basis, so the empty one is put in its
    // place.
    EXPECT_EQ(facade.basisAvailable() ? basisOf(facade) : dropped, after) << "case " << &change - &cases[0].first;
  }
}

TEST(Changes, GoOnlyWhereTheSyncModeSendsThem) {
  TestFacade facade(smallLp());
  facade.solveProblem();
  const int first[] = {0};
  // The facade has no rational LP in its default mode, so these three calls must leave the real
  // problem and its solution alone.
  facade.setRationalRhsAt(1, 7);
  facade.eraseRationalRowList(first, 1);
  facade.emptyRationalProblem();
  EXPECT_TRUE(holdsProblem(facade, smallLp()));
  EXPECT_TRUE(facade.primalAvailable());

  // Mode 1 brings the two LPs into agreement, and mode 2 then lets each change stay on the side it
  // was made on.
  facade.configure("int:syncmode=1 int:syncmode=2");
  facade.setRationalRhsAt(1, Rational(22) / 3);
  facade.setRealElement(0, 1, 32);
  EXPECT_EQ(facade.realRhsAt(1), 6);
  EXPECT_EQ(facade.rationalRow(0)[1], 64);

  facade.solveProblem();
  // Overwrites the real LP: entry (0, 1) returns from 32 to 64 and the side becomes 22/3 rounded
  // to a double. The solution and basis of the old LP go with it.
  facade.refreshRealFromRational();
  EXPECT_TRUE(facade.checkLpAgreement());
  EXPECT_EQ(facade.realCoefficientAt(0, 1), 64);
  EXPECT_FALSE(facade.primalAvailable() || facade.basisAvailable());
}

TEST(Changes, ARationalLpMadeForACheckDoesNotOutliveTheProblem) {
  TestFacade facade(smallLp());
  Rational max, sum;
  // A rational LP kept from the first round would still have the side 2, and a solution that uses
  // the new side of 3.5 would appear to violate it by up to 1.5.
  for (const double side : {2.0, 3.5}) {
    facade.setRealRhsAt(2, side);
    facade.solveProblem();
    ASSERT_TRUE(facade.rationalRowViolation(max, sum));
    EXPECT_LT(sum, 1e-9);
  }
}

TEST(Changes, AnEmptyLpHasTheSenseAndOffsetOfTheSettings) {
  TestFacade facade("int:objsense=-1 real:obj_offset=5 int:syncmode=2");
  facade.emptyRealProblem();
  // The record gives upper bound 4, lower bound 1 and cost 3. Under minimization the objective for
  // maximizing has the opposite sign, hence -3.
  facade.appendRationalCol({4, 1, 3});
  EXPECT_EQ(facade.rationalMaxObjectiveAt(0), -3);
  facade.appendRealCol({4, 1, 3});
  facade.solveProblem();
  // The cheapest point is x = 1, which costs 3, and the offset adds 5.
  EXPECT_EQ(facade.realObjectiveValue(), 8);
}

TEST(Changes, IeeeInfinityMeansNoLimit) {
  // A rational number cannot hold an IEEE infinity, so such limits have to arrive as the library's
  // own infinity constant on both sides.
  const double inf = std::numeric_limits<double>::infinity();
  TestFacade facade(smallLp(), "int:syncmode=1");
  LPRowSetBase<double> rows;
  rows.append(-inf, UnitSVector<double>(0), inf, 0);
  facade.appendRealRows(rows);
  facade.appendRealCol({inf, -inf, 0});
  facade.setRealBoundsAt(0, -inf, inf);
  EXPECT_EQ(facade.rationalLhsAt(3), -infinity);
  EXPECT_EQ(facade.realUpperAt(2), infinity);
  EXPECT_EQ(facade.solveProblem(), SolverStatus::OPTIMAL);
}

TEST(Changes, GmpNumbersReachBothLps) {
  TestFacade facade("int:objsense=-1 int:syncmode=1");
  mpq_t q[3];
  for (int k = 0; k < 3; ++k) {
    mpq_init(q[k]);
    // Makes the numbers 1/3, 4/3 and 7/3.
    mpq_set_si(q[k], 3 * k + 1, 3);
  }
  // The first vector takes two entries from position 0, with indices 0 and 2; the second takes one
  // from position 2, with index 1.
  const int indices[] = {0, 2, 1}, starts[] = {0, 2}, lengths[] = {2, 1};
  facade.appendRationalRowFromMpq(q, q, indices, 2, q + 2);
  facade.appendRationalRowsFromMpq(q, q, indices, starts, lengths, 2, 3, q + 1);
  // The first row, with index 2, already brought in columns 0 to 2, so this one is column 3, with
  // objective 4/3. The next call adds two more, which makes six.
  facade.appendRationalColFromMpq(q + 1, q, q, indices, 2, q + 2);
  facade.appendRationalColsFromMpq(q, q, q, indices, starts, lengths, 2, 3, q + 1);
  facade.setRationalRhsFromMpq(q + 1, 2);
  facade.setRationalElementMpq(0, 1, q);
  facade.setRationalObjectiveAtMpq(0, q + 2);
  // Cleared before the checks, so the LPs must have taken copies of the numbers.
  for (mpq_t& number : q) mpq_clear(number);

  EXPECT_TRUE(facade.checkLpAgreement()) << facade.takeOutput();
  EXPECT_EQ(facade.realRowCount(), 3);
  EXPECT_EQ(facade.realColCount(), 6);
  EXPECT_EQ(facade.rationalRow(0)[1], Rational(1) / 3);
  EXPECT_EQ(facade.rationalRhsAt(1), Rational(7) / 3);
  EXPECT_EQ(facade.rationalObjectiveAt(0), Rational(7) / 3);
  EXPECT_DOUBLE_EQ(facade.realObjectiveAt(3), 4.0 / 3);
}

TEST(Agreement, NamesEachDifference) {
  TestFacade facade(smallLp(), "int:syncmode=1");
  facade.configure("int:syncmode=2");
  facade.setRealUpperAt(1, 5);
  facade.setRationalElement(2, 0, Rational(3) / 4);
  // The double 0.1 is not exactly 1/10, yet the reports below do not name the objective: a
  // difference of rounding counts as agreement.
  facade.setRealObjectiveAt(0, 0.1);
  facade.setRationalObjectiveAt(0, Rational(1) / 10);
  facade.setRealLhsAt(0, -2e100);

  // The first flag brings in the vectors and the second the matrix, so with both off the
  // differences go unnoticed. The third replaces the single entries by one line for each vector or
  // matrix that differs.
  EXPECT_TRUE(facade.checkLpAgreement(false, false));
  EXPECT_FALSE(facade.checkLpAgreement(false, true));
  EXPECT_EQ(facade.takeOutput(), "Entries number 2 of column number 0 don't match. Real LP: 1  Rational LP: 3/4\n");
  EXPECT_FALSE(facade.checkLpAgreement(true, true, true));
  EXPECT_EQ(facade.takeOutput(),
            "The values of the upper bound vectors don't match.\nThe values of the matrices don't match.\n");

  facade.eraseRationalRow(0);
  EXPECT_FALSE(facade.checkLpAgreement(true, true, true));
  EXPECT_THAT(facade.takeOutput(), HasSubstr("The number of Rows in the Real LP does not match the one in the Rational "
                                             "LP. Real LP: 3  Rational LP: 2\n"));
}

}  // namespace
}  // namespace dorvan::test
