/*
 * Exercises DvnLPBase, which keeps its matrix by rows and by columns at once, and compares results
 * exactly, without tolerances. Many tests start from the two-row problem of smallLp, then change,
 * scale, convert, copy or move it and check what both views report. indicesOf exposes the storage
 * order of a vector, while expectSameSets compares whole row or column sets. Expected numbers are
 * worked out by hand from the input data, so the two must change together.
 */
#include "dorvan/lp/lp.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dorvan/scaling/equilisc.h"
#include "dorvan/support/exceptions.h"
#include "tests/support/lpbuilder.h"

namespace dorvan {
namespace {

using test::makeLp;
using Indices = std::vector<int>;

// Entries are appended in the order given, unsorted; the ordering test depends on this when it
// passes {2, 0, 1}.
DSVectorBase<double> onesAt(const Indices& indices) {
  DSVectorBase<double> vector;
  for (const int index : indices) vector.appendEntry(index, 1.0);
  return vector;
}

template <class R>
Indices indicesOf(const SVectorBase<R>& vector) {
  Indices indices;
  for (const Nonzero<R>& entry : vector) indices.push_back(entry.index);
  return indices;
}

// Minimizes x0 + 2 x1 + 3 x2 subject to 3 x0 - 0.5 x1 <= 4 and 8 x1 + x2 = 2, with x1 free and x2
// in [-1, 4]. The -infinity on the left of the first row makes it one-sided; equal sides make the
// second an equation.
DvnLPBase<double> smallLp() {
  return makeLp(SENSE_MIN, {{1}, {2, -infinity}, {3, -1, 4}}, {{-infinity, {3, -0.5}, 4}, {2, {0, 8, 1}, 2}});
}

// The order of entries breaks ties between pivots, so it is part of the behaviour.
TEST(Lp, OrdersEntriesReproducibly) {
  DvnLPBase<double> lp;
  LPRowSetBase<double> rows;
  LPColSetBase<double> cols;
  for (int k = 0; k < 5; ++k) rows.append(0, onesAt({0}), 1, 0);
  for (int k = 0; k < 2; ++k) cols.append(0, onesAt({0}), 1, 0);

  lp.appendRows(rows);
  EXPECT_EQ(indicesOf(lp.colVector(0)), (Indices{4, 3, 2, 1, 0}));
  lp.appendCols(cols);
  EXPECT_EQ(indicesOf(lp.rowVector(0)), (Indices{0, 1, 2}));
  // Column 0 held 4, 3, 2, 1, 0. Dropping row 3 moves the last entry, 0, into its place, and the
  // new entry joins the end: 4, 0, 2, 1, 3.
  lp.replaceRowAt(3, {0, 1, 0, onesAt({2, 0, 1})});
  EXPECT_EQ(indicesOf(lp.rowVector(3)), (Indices{1, 0, 2}));
  EXPECT_EQ(indicesOf(lp.colVector(0)), (Indices{4, 0, 2, 1, 3}));
  // Two effects combine here: entry 3 fills the gap that row 0 leaves in column 0, giving 4, 3, 2,
  // 1, and then the last row, 4, takes over the freed number 0.
  lp.eraseRow(0);
  EXPECT_EQ(indicesOf(lp.colVector(0)), (Indices{0, 3, 2, 1}));
  lp.eraseRowSpan(0, 0);
  EXPECT_EQ(indicesOf(lp.colVector(0)), (Indices{0, 2, 1}));
}

TEST(Lp, TellsADerivedClassOfEveryChange) {
  // The overrides only write to the log and do not call the base versions, so whatever the base
  // does in them is skipped. The log therefore fixes which hooks run and in what order, not the
  // resulting problem.
  struct Listener : DvnLPBase<double> {
    std::ostringstream heard;
    void rowsAppended(int count) override { heard << "+r" << count << ' '; }
    void colsAppended(int count) override { heard << "+c" << count << ' '; }
    void dropRow(int i) override { heard << "-r" << i << ' '; }
    void dropCols(int[]) override { heard << "-cs "; }
    void setLowerAt(int, const double&, bool) override { heard << "lower "; }
    void setUpperAt(int, const double&, bool) override { heard << "upper "; }
    void setMaxObjectiveAt(int, const double&, bool) override { heard << "objective "; }
  } lp;

  // An entry in row 2 of an empty problem forces rows 0 to 2 into being, hence "+r3" after "+c1".
  lp.appendCol({1, 0, 0, onesAt({2})});
  lp.appendRow({});
  lp.eraseRowById(lp.rowId(1));
  lp.eraseColSpan(0, 0);
  lp.setBoundsById(lp.colId(0), 1, 2);
  // Replacing a column reports upper before lower, the reverse of setBoundsById, and index -1 must
  // be ignored without a trace in the log.
  lp.replaceColAt(0, {});
  lp.replaceColAt(-1, {});
  EXPECT_EQ(lp.heard.str(), "+c1 +r3 +r1 +c0 -r1 -cs lower upper upper lower objective ");
}

TEST(Lp, AcceptsItsOwnDataAsArguments) {
  DvnLPBase<double> lp = smallLp();
  for (int round = 0; round < 40; ++round) {
    // The arguments refer to storage that the call itself may reallocate as it grows. Forty rounds
    // make growth likely while such references are in use.
    lp.appendRowFromParts(lp.lhsAt(1), lp.rowVector(1), lp.rhsAt(1));
    lp.setElementAt(lp.rowCount() - 1, 0, lp.rowVector(0).valueAt(0));
  }
  // Doubles the 2 + 40 rows to 84 while reading from the set being extended; row 83 is thus a copy
  // of row 41, itself a copy of row 1 with element 0 set to 3.
  lp.appendRows(lp.rowSet());

  ASSERT_EQ(lp.rowCount(), 84);
  EXPECT_EQ(lp.rhsAt(83), 2);
  EXPECT_EQ(lp.rowVector(83)[0], lp.rowVector(0).valueAt(0));
  EXPECT_EQ(lp.colVector(1)[83], 8);
}

TEST(Lp, ConvertsBetweenNumberTypesAndEmpties) {
  DvnEquiliSC scaler;
  DvnLPBase<double> lp = smallLp();
  lp.setObjOffset(0.1);
  // The last column moves into the gap, so the former column 2 becomes column 0 with objective 3,
  // and column 1 keeps its place.
  lp.eraseCol(0);
  scaler.scaleProblem(lp);

  DvnLPBase<double> back = smallLp();
  // Goes from double to Rational and back over a target that already holds a problem, so its old
  // contents must be replaced entirely. Each double has an exact rational value, so even 0.1
  // returns unchanged.
  back = DvnLPBase<Rational>(lp);
  EXPECT_EQ(back.sense(), SENSE_MIN);
  EXPECT_EQ(back.objOffset(), 0.1);
  ASSERT_EQ(back.colCount(), 2);
  back.removePersistentScaling();
  EXPECT_EQ(back.colVector(1)[1], 8);
  EXPECT_EQ(back.objectiveAt(0), 3);
  EXPECT_EQ(back.lhsAt(0), -infinity);

  lp.makeEmpty();
  EXPECT_EQ(lp.rowCount() + lp.colCount(), 0);
  EXPECT_EQ(lp.sense(), SENSE_MAX);
  EXPECT_EQ(lp.objOffset(), 0);
  EXPECT_FALSE(lp.scaledFlag || lp.scaler != nullptr);
}

TEST(Lp, MovesWithoutCopyingTheMatrix) {
  DvnLPBase<double> lp = smallLp();
  const Nonzero<double>* const entries = lp.colVector(1).data();
  DvnLPBase<double> target = smallLp();
  // Covers the move constructor and then move assignment; an unchanged data pointer shows that the
  // storage changed owner twice without being copied.
  target = DvnLPBase<double>(std::move(lp));
  EXPECT_EQ(target.colVector(1).data(), entries);
  EXPECT_EQ(target.objectiveAt(1), smallLp().objectiveAt(1));

  // Brings the moved-from object back to a known state before it is used again.
  lp.makeEmpty();  // NOLINT(bugprone-use-after-move)
  lp.appendCols(target.colSet());
  EXPECT_EQ(lp.nonzeroCount(), target.nonzeroCount());
}

/// Ids, layout and the order of entries all decide pivots, so a matrix that comes back must come back to the last bit.
template <class Set>
void expectSameSets(const Set& set, const Set& original) {
  // A fatal assertion returns from this helper only, which keeps the loop from indexing past the
  // shorter set; the caller carries on.
  ASSERT_EQ(set.memberCount(), original.memberCount());
  EXPECT_TRUE(set.sameLayout(original));
  for (int k = 0; k < set.memberCount(); ++k) {
    EXPECT_EQ(set.lowerLimits[k], original.lowerLimits[k]);
    EXPECT_EQ(set.upperLimits[k], original.upperLimits[k]);
    EXPECT_EQ(set.objectives[k], original.objectives[k]);
    EXPECT_EQ(set.scaleExponents[k], original.scaleExponents[k]);
  }
}

TEST(Lp, SetsTheMatrixAsideOnlyWhereItCanBuildItAgainAsItWas) {
  // The first row and the last column are empty: the file gives each of them a stretch of its own in the pool.
  constexpr const char* mps =
      "NAME t\nROWS\n N obj\n L empty\n E a\n G b\n L c\nCOLUMNS\n"
      "    x  obj 1  a 3\n    y  b 0.25  c 1e3\n    z  a -7  b 2\n    z  c 5\n    w  obj 2\n"
      "RHS\n    rhs  a 1  b 2\n    rhs  c 9\nRANGES\n    rng  c 4\nBOUNDS\n UP bnd  x 4\nENDATA\n";
  const auto read = [&] {
    DvnLPBase<double> lp;
    std::istringstream in(mps);
    EXPECT_TRUE(lp.readMPSFormat(in));
    lp.setObjOffset(3);
    return lp;
  };
  const auto scaled = [&] {
    DvnLPBase<double> lp = read();
    DvnEquiliSC scaler;
    scaler.scaleProblem(lp);
    return lp;
  };
  const auto withElement = [&] {
    DvnLPBase<double> lp = read();
    lp.setElementAt(2, 0, 2.0);  // joins the end of row b, after later columns
    return lp;
  };
  // The expected flag separates matrices that still lie as the file reader left them, scaled or
  // not, from one edited afterwards and one built by hand. The order matters: the loop below takes
  // cases[3] by index for its small rooms.
  const struct {
    const char* name;
    DvnLPBase<double> lp;
    bool setAside;
  } cases[] = {{"read", read(), true},
               {"scaled", scaled(), true},
               {"changed", withElement(), false},
               {"built", smallLp(), false}};

  for (const auto& [name, lp, setAside] : cases) {
    SCOPED_TRACE(name);
    DvnLPBase<double> kept = lp.copyWithMatrixAside();
    EXPECT_EQ(kept.matrixSetAside(), setAside);
    if (setAside) {
      EXPECT_EQ(kept.rowCount() + kept.colCount(), 0);
    }
    // The matrix comes back in any room, as when a solver gives up its own: smaller ones, and larger ones in use.
    DvnLPBase<double> copy(kept);
    // The copy was made before kept is restored, so each must be able to rebuild on its own. Where
    // nothing was set aside, the same call must leave the matrix as it is.
    copy.restoreMatrix(LPRowSetBase<double>(cases[3].lp.rowSet()), LPColSetBase<double>(cases[3].lp.colSet()));
    LPRowSetBase<double> rowRoom(50, 500);
    // This row must vanish on restoring; its index 9 even lies outside the four columns of the
    // file's problem.
    rowRoom.append(0, onesAt({9, 2, 4}), 1, 0);
    LPColSetBase<double> colRoom(50, 500);
    colRoom.append(0, onesAt({1, 7}), 1, 0);
    kept.restoreMatrix(std::move(rowRoom), std::move(colRoom));
    for (const DvnLPBase<double>* restored : {&kept, &copy}) {
      EXPECT_FALSE(restored->matrixSetAside());
      expectSameSets(restored->rowSet(), lp.rowSet());
      expectSameSets(restored->colSet(), lp.colSet());
      for (int i = 0; i < lp.rowCount(); ++i) EXPECT_EQ(restored->rowId(i), lp.rowId(i));
      for (int j = 0; j < lp.colCount(); ++j) EXPECT_EQ(restored->colId(j), lp.colId(j));
      EXPECT_EQ(restored->sense(), lp.sense());
      EXPECT_EQ(restored->objOffset(), lp.objOffset());
      EXPECT_EQ(restored->scaledFlag, lp.scaledFlag);
      EXPECT_EQ(restored->scaler, lp.scaler);
    }
  }
}

TEST(Lp, KeepsRationalValuesExact) {
  const Rational third = Rational(1) / 3;
  Rational tiny;
  // Far below the smallest positive double, so any detour through double would turn it into zero.
  ASSERT_TRUE(tiny.setFromText("1e-400"));
  DvnEquiliSC scaler;
  DvnLPBase<double> scaled = smallLp();
  scaler.scaleProblem(scaled);
  DvnLPBase<Rational> lp(scaled);

  lp.setElementAt(0, 2, third);
  const MpqView tinyView = tiny.asMpq();
  // Copies only the GMP header, so the limbs are shared with tinyView: it must stay alive, and
  // this copy must not be cleared.
  const mpq_t tinyMpq{*tinyView};
  lp.setElementFromMpq(1, 0, &tinyMpq);
  // With true the value is taken as unscaled and stored times two to the row's exponent, whereas
  // the elements set above are stored as given.
  lp.setRhsAt(1, third, true);
  EXPECT_EQ(lp.colVector(2)[0], third);
  EXPECT_EQ(lp.rowVector(1)[0], tiny);
  EXPECT_EQ(lp.rhsAt(1), third * std::ldexp(1.0, scaler.rowExponent(1)));
}

TEST(Lp, AppendsFromGmpArrays) {
  mpq_t v[3];  // 1/3, 2/3, 4/3
  for (int k = 0; k < 3; ++k) {
    mpq_init(v[k]);
    // GMP needs fractions in lowest terms; 1, 2 and 4 over 3 already are, so no canonicalizing is
    // needed.
    mpq_set_si(v[k], 1 << k, 3);
  }
  const int indices[] = {0, 1, 0}, starts[] = {0, 2, 2}, lengths[] = {2, 0, 1};
  const Rational third(v[0]);

  DvnLPBase<Rational> lp;
  lp.setSense(SENSE_MIN);
  lp.appendColFromMpq(v, v + 1, v, indices, 2, v + 2);
  // Adds columns 1 to 3: the first takes entries 0 and 1, the second is empty, and the third
  // starts at 2 and puts 4/3 in row 0.
  lp.appendColsFromMpq(v, v, v, indices, starts, lengths, 3, 3, v);
  EXPECT_EQ(indicesOf(lp.rowVector(0)), (Indices{0, 3, 1}));
  EXPECT_EQ(lp.rowVector(0)[3], 4 * third);
  EXPECT_EQ(lp.lowerAt(0), 2 * third);
  EXPECT_EQ(lp.upperAt(0), 4 * third);
  EXPECT_EQ(lp.objectiveAt(2), 2 * third);

  lp.appendRowFromMpq(v, v, indices, 2, v + 1);
  // With no nonzeros the matrix arrays may be null. The sides overlap in v: row 4 gets 2/3 from
  // v[1] and 4/3 from v[2].
  lp.appendRowsFromMpq(v, nullptr, nullptr, nullptr, nullptr, 2, 0, v + 1);
  EXPECT_EQ(lp.colVector(1)[2], 2 * third);
  EXPECT_TRUE(lp.rowVector(4).empty());
  EXPECT_EQ(lp.lhsAt(4), 2 * third);
  EXPECT_EQ(lp.rhsAt(4), 4 * third);
  for (mpq_t& value : v) mpq_clear(value);
}

TEST(Lp, FetchesIntoEmptiedSetsInTheUsersSense) {
  DvnLPBase<double> lp = smallLp();
  lp.setRowObjectiveAt(1, 5);
  lp.scaledFlag = true;
  // Both sets start full, so the fetches must clear them first; otherwise the counts below would
  // be too high.
  LPRowSetBase<double> rows = lp.rowSet();
  LPColSetBase<double> cols = lp.colSet();
  lp.fetchRows(1, 1, rows);
  lp.fetchCols(1, 2, cols);

  ASSERT_EQ(rows.memberCount(), 1);
  ASSERT_EQ(cols.memberCount(), 2);
  EXPECT_EQ(rows.rowObjValues()[0], 5);
  EXPECT_EQ(rows.memberAt(0)[1], 8);
  EXPECT_EQ(cols.maxObjValues()[1], 3);
  EXPECT_EQ(cols.lowerValues()[1], -1);
}

template <class R>
void computeActivities() {
  const DvnLPBase<R> lp(smallLp());
  DVectorBase<R> x(3), y(2), ax(2), ya(3);
  // The 99s are stale results that the calculate calls must overwrite rather than add to.
  x[1] = 2, x[2] = 1, y[0] = 2, y[1] = -1, ax[0] = 99, ya[2] = 99;
  DSVectorBase<R> sparse;
  const auto values = [](const VectorBase<R>& v) { return std::vector<R>(v.begin(), v.end()); };

  lp.calculateRowActivity(x, ax);
  lp.accumulateRowActivity(sparse = x, ax);
  // The activities of x are -0.5 * 2 = -1 and 8 * 2 + 1 = 17, counted twice: once dense, once
  // sparse.
  EXPECT_EQ(values(ax), (std::vector<R>{-2, 34}));
  lp.calculateDualActivity(y, ya);
  lp.accumulateDualActivity(sparse = y, ya);
  lp.deductDualActivity(y, ya);
  // Calculated, added and deducted once each, the dual activity counts once: 3 * 2, -0.5 * 2 - 8
  // and -1.
  EXPECT_EQ(values(ya), (std::vector<R>{6, -9, -1}));

  const auto complaint = [](const auto& call) {
    try {
      call();
    } catch (const DvnInternalCodeException& failure) {
      return failure.message().substr(0, 8);
    }
    return std::string();
  };
  // Codes 01 and 02 report a wrong input dimension, 03 and 04 a wrong result dimension. In the
  // first two calls both are wrong, so the input must be checked first.
  EXPECT_EQ(complaint([&] { lp.calculateRowActivity(y, ya); }), "XDVNLP01");
  EXPECT_EQ(complaint([&] { lp.deductDualActivity(x, ax); }), "XDVNLP02");
  EXPECT_EQ(complaint([&] { lp.accumulateRowActivity(sparse, ya); }), "XDVNLP03");
  EXPECT_EQ(complaint([&] { lp.calculateDualActivity(y, ax); }), "XDVNLP04");
}

TEST(Lp, ComputesActivities) {
  computeActivities<double>();
  computeActivities<Rational>();
}

TEST(Lp, DescribesTheUnscaledProblem) {
  DvnEquiliSC scaler;
  DvnLPBase<double> lp = smallLp();
  scaler.scaleProblem(lp);
  std::ostringstream text;
  lp.describeProblem(text);
  // A boxed column also counts under lower and upper bound, and the equation counts as ranged. The
  // ratios are 4/3, 4/2 and 4/6, and the extremes 0.5 and 8 are the values before scaling.
  EXPECT_EQ(text.str(), R"(  Columns           : 3
              boxed : 1
        lower bound : 2
        upper bound : 1
               free : 1
  Rows              : 2
             ranged : 1
                lhs : 1
                rhs : 2
               free : 0
  Nonzeros          : 4
         per column : 1.33333
            per row : 2
           sparsity : 0.666667
    min. abs. value : 0.5
    max. abs. value : 8
)");
}

}  // namespace
}  // namespace dorvan
