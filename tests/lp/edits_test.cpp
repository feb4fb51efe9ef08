// Random sequences of every kind of edit, compared after each step with a plain model of the user's problem.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <tuple>
#include <vector>

#include "dorvan/lp/lp.h"
#include "dorvan/scaling/equilisc.h"

namespace dorvan {
namespace {

/// A row or a column of the model. Its name never changes, so the matrix needs no renumbering.
struct Line {
  int name = 0;
  double lower = 0;
  double upper = infinity;
  double objective = 0;  ///< in the user's sense
  // Stays invalid until the LP has created the line; adoptNewIds goes by that.
  DvnId id{};
};

using Entries = std::vector<std::pair<int, double>>;

enum Axis { ROWS, COLS };
Axis across(Axis axis) { return axis == ROWS ? COLS : ROWS; }

// Makes each edit twice, in `lp` and in the model of `lines` and `matrix`. The entry
// lines[axis][k] must describe row or column k of the LP after every edit, so an erasure has to
// renumber the model just as the LP renumbers itself. The choices come from the seeded generator
// alone, so a seed and a step identify a failure.
template <class R>
class Editor {
public:
  Editor(unsigned seed, bool scaled) : random(seed), scale(scaled) {
    DvnLPBase<double> start;
    if (scaled) scaler.scaleProblem(start);
    lp = start;
  }

  void editAtRandom() {
    const Axis axis = pick(2) == 0 ? ROWS : COLS;
    // An empty axis allows only an append: the other edits of a line draw an index below the
    // count, and pick(0) would divide by zero.
    switch (lines[axis].empty() ? 0 : pick(10)) {
      case 0: return appendOne(axis);
      case 1: return appendMany(axis);
      case 2: return eraseOne(axis);
      case 3: return eraseMany(axis);
      case 4: return replace(axis);
      case 5: return setValuesOfOne(axis);
      case 6: return setValuesOfAll(axis);
      case 7: return lp.setSense(pick(2) == 0 ? SENSE_MIN : SENSE_MAX);
      // The copy must keep the ids, since the model goes on using those it got from the old
      // object.
      case 8: lp = DvnLPBase<R>(lp); return;
      default: return setElement();
    }
  }

  void check() const {
    // The counts come first because checkLine indexes both the LP and the model by k.
    ASSERT_EQ(lp.rowCount(), count(ROWS));
    ASSERT_EQ(lp.colCount(), count(COLS));
    for (const Axis axis : {ROWS, COLS})
      for (int k = 0; k < count(axis); ++k) checkLine(axis, k);
  }

private:
  int pick(int choices) { return static_cast<int>(random() % choices); }
  // A multiple of one half between -624 and 624 and never 0, for example (0 - 19.5) * 32 = -624.
  // Such numbers stay exact when scaled by powers of two, which lets the checks compare for
  // equality.
  double number() { return (pick(40) - 19.5) * (1 << pick(6)); }
  int count(Axis axis) const { return static_cast<int>(lines[axis].size()); }
  DvnId idAt(Axis axis, int k) const { return axis == ROWS ? DvnId(lp.rowId(k)) : DvnId(lp.colId(k)); }
  LPRowId rowId(int i) const { return LPRowId::fromId(lines[ROWS][i].id); }
  LPColId colId(int j) const { return LPColId::fromId(lines[COLS][j].id); }

  // The key is (row name, column name) from either axis, so an entry written through a row is
  // found again through its column.
  std::pair<int, int> cell(Axis axis, int k, int index) const {
    const int own = lines[axis][k].name;
    const int other = lines[across(axis)][index].name;
    return axis == ROWS ? std::pair(own, other) : std::pair(other, own);
  }

  void drawValues(Line& line) {
    line.lower = pick(3) == 0 ? -infinity : number();
    line.upper = pick(3) == 0 ? infinity : number();
    line.objective = number();
  }

  /// Gives line k new values and entries in the model. The entries may name `beyond` lines that do not exist yet.
  DSVectorBase<R> draw(Axis axis, int k, int beyond) {
    drawValues(lines[axis][k]);
    DSVectorBase<R> vector;
    for (int index = count(across(axis)) + beyond - 1; index >= 0; --index) {
      if (index < count(across(axis))) matrix.erase(cell(axis, k, index));
      if (pick(2) == 0) continue;
      while (count(across(axis)) <= index) lines[across(axis)].push_back({nextName++});
      vector.appendEntry(index, matrix[cell(axis, k, index)] = number());
    }
    return vector;
  }

  DSVectorBase<R> drawNew(Axis axis) {
    lines[axis].push_back({nextName++});
    return draw(axis, count(axis) - 1, pick(3));
  }

  /// An appended row brings its objective in maximisation form.
  double appendedRowObjective() const { return lines[ROWS].back().objective * static_cast<int>(lp.sense()); }

  // Takes over the ids of lines that the LP created by itself, because a new vector named them,
  // and of lines appended without asking for an id. Ids already known are left alone, so that
  // check() would notice if the LP changed one.
  void adoptNewIds() {
    for (const Axis axis : {ROWS, COLS})
      for (int k = 0; k < count(axis); ++k)
        if (!lines[axis][k].id.isValid()) lines[axis][k].id = idAt(axis, k);
  }

  void appendOne(Axis axis) {
    const DSVectorBase<R> vector = drawNew(axis);
    Line& line = lines[axis].back();
    LPRowId newRow;
    LPColId newCol;
    if (pick(2) == 0) {
      if (axis == ROWS) lp.appendRowWithId(newRow, {line.lower, line.upper, appendedRowObjective(), vector}, scale);
      // A column's record takes the upper bound before the lower one, while a row's takes the
      // lower side first. Both are plain numbers, so a swap would compile.
      if (axis == COLS) lp.appendColWithId(newCol, {line.upper, line.lower, line.objective, vector}, scale);
      line.id = axis == ROWS ? DvnId(newRow) : DvnId(newCol);
    } else if (axis == ROWS) {
      // The call below has no argument for an objective, so the model must expect 0 instead of the
      // number drawn.
      line.objective = 0;
      lp.appendRowFromParts(line.lower, vector, line.upper, scale);
    } else {
      lp.appendColFromParts(line.objective, line.lower, vector, line.upper, scale);
    }
    adoptNewIds();
  }

  void appendMany(Axis axis) {
    LPRowSetBase<R> rows;
    LPColSetBase<R> cols;
    // The new lines occupy first to first + n - 1, as drawNew adds to this axis one line at a
    // time. The other axis may grow too, and a later vector of the batch can name lines that an
    // earlier one introduced.
    const int first = count(axis);
    const int n = pick(5);
    for (int k = 0; k < n; ++k) {
      const DSVectorBase<R> vector = drawNew(axis);
      const Line& line = lines[axis].back();
      SlotKey key;
      if (axis == ROWS) rows.appendRow(key, line.lower, vector, line.upper, appendedRowObjective());
      if (axis == COLS) cols.appendColumn(key, line.objective, line.lower, vector, line.upper);
    }
    std::vector<LPRowId> newRows(n);
    std::vector<LPColId> newCols(n);
    axis == ROWS ? lp.appendRowsWithIds(newRows.data(), rows, scale)
                 : lp.appendColsWithIds(newCols.data(), cols, scale);
    for (int k = 0; k < n; ++k) lines[axis][first + k].id = axis == ROWS ? DvnId(newRows[k]) : DvnId(newCols[k]);
    adoptNewIds();
  }

  void eraseOne(Axis axis) {
    const int k = pick(count(axis));
    // The second time the id names nothing.
    for (int time = 0; time < 2; ++time) axis == ROWS ? lp.eraseRowById(rowId(k)) : lp.eraseColById(colId(k));
    // A single erasure moves the last line into the gap: A B C D without B becomes A D C. The
    // entries of the erased line may stay in `matrix`, as its name is never given out again.
    lines[axis][k] = lines[axis].back();
    lines[axis].pop_back();
  }

  void eraseMany(Axis axis) {
    const int start = pick(count(axis));
    // The last index, inclusive. With 5 lines and start 3, a draw of 3 gives 4, and a draw of 0
    // gives 2, which is an empty span.
    const int end = std::min(start + pick(4), count(axis)) - 1;
    std::vector<int> indices(end + 1 - start);
    std::iota(indices.begin(), indices.end(), start);
    // The -7 is neither a new index nor the mark of an erased line, so an entry that the LP fails
    // to write shows up.
    std::vector<int> perm(count(axis), -7);
    int* permOut = pick(2) == 0 ? perm.data() : nullptr;

    if (const int form = pick(3); form == 0) {
      axis == ROWS ? lp.eraseRowSpan(start, end, permOut) : lp.eraseColSpan(start, end, permOut);
    } else {
      indices.push_back(pick(count(axis)));  // may repeat one
      form == 1 ? eraseByIndex(axis, indices, permOut) : eraseById(axis, indices, permOut);
    }

    // Erasing several lines keeps the order of the rest, unlike a single erasure. Of 5 lines
    // without 1 and 3, the permutation is 0, -1, 1, -1, 2.
    std::vector<Line> kept;
    for (int k = 0; k < count(axis); ++k) {
      const bool goes = std::count(indices.begin(), indices.end(), k) > 0;
      if (permOut != nullptr) {
        EXPECT_EQ(perm[k], goes ? -1 : std::ssize(kept));
      }
      if (!goes) kept.push_back(lines[axis][k]);
    }
    lines[axis] = kept;
  }

  void eraseByIndex(Axis axis, const std::vector<int>& indices, int* perm) {
    const int n = static_cast<int>(indices.size());
    axis == ROWS ? lp.eraseRowsByIndex(indices.data(), n, perm) : lp.eraseColsByIndex(indices.data(), n, perm);
  }

  void eraseById(Axis axis, const std::vector<int>& indices, int* perm) {
    std::vector<LPRowId> rows(1);  // starts with an id that names nothing
    std::vector<LPColId> cols(1);
    for (const int k : indices) axis == ROWS ? rows.push_back(rowId(k)) : cols.push_back(colId(k));
    const int n = static_cast<int>(indices.size()) + 1;
    axis == ROWS ? lp.eraseRowsById(rows.data(), n, perm) : lp.eraseColsById(cols.data(), n, perm);
  }

  void replace(Axis axis) {
    const int k = pick(count(axis));
    // With `beyond` 0 the vector names existing lines only, so a replacement never makes the other
    // axis grow and no ids need adopting.
    const DSVectorBase<R> vector = draw(axis, k, 0);
    const Line& line = lines[axis][k];
    // The objective of a replacing row goes in as the user sees it, whereas an appended row needs
    // appendedRowObjective().
    if (axis == ROWS) lp.replaceRowById(rowId(k), {line.lower, line.upper, line.objective, vector}, scale);
    if (axis == COLS) lp.replaceColById(colId(k), {line.upper, line.lower, line.objective, vector}, scale);
    if (!scale) expectFetched(axis, k, vector);
  }

  /// Without scaling a fetched record gives back what went in.
  void expectFetched(Axis axis, int k, const DSVectorBase<R>& vector) const {
    const Line& line = lines[axis][k];
    R lower, upper, objective;
    DSVectorBase<R> fetched;
    if (axis == ROWS) {
      LPRowRecord<R> record;
      lp.fetchRow(k, record);
      std::tie(lower, upper, objective, fetched) = std::tie(record.lhs, record.rhs, record.objective, record.rowVector);
    } else {
      LPColRecord<R> record;
      lp.fetchCol(k, record);
      std::tie(lower, upper, objective, fetched) =
          std::tie(record.lower, record.upper, record.objective, record.colVector);
    }
    EXPECT_EQ(lower, R(line.lower));
    EXPECT_EQ(upper, R(line.upper));
    EXPECT_EQ(objective, R(line.objective));
    // The lookups below cannot notice a surplus entry; the equal sizes rule it out.
    EXPECT_EQ(fetched.size(), vector.size());
    for (const Nonzero<R>& entry : vector) EXPECT_EQ(fetched[entry.index], entry.value);
  }

  void setValuesOfOne(Axis axis) {
    const int k = pick(count(axis));
    Line& line = lines[axis][k];
    // Saved before drawValues overwrites it, because the choice of the first setter depends on the
    // limit that the LP still holds.
    const double oldUpper = line.upper;
    drawValues(line);
    if (pick(2) == 0) {
      if (axis == ROWS) {
        lp.setSidesById(rowId(k), line.lower, line.upper, scale);
        lp.setRowObjectiveById(rowId(k), line.objective, scale);
      } else {
        lp.setBoundsById(colId(k), line.lower, line.upper, scale);
        lp.setObjectiveById(colId(k), line.objective, scale);
      }
      return;
    }
    // One side at a time, in an order that never lets the lower side pass the upper one.
    const auto setLower = [&] {
      axis == ROWS ? lp.setLhsById(rowId(k), line.lower, scale) : lp.setLowerById(colId(k), line.lower, scale);
    };
    const auto setUpper = [&] {
      axis == ROWS ? lp.setRhsById(rowId(k), line.upper, scale) : lp.setUpperById(colId(k), line.upper, scale);
    };
    if (line.lower <= oldUpper) {
      setLower();
      setUpper();
    } else {
      setUpper();
      setLower();
    }
    // The column takes the setter for maximisation form here, so a user's 3 in a minimisation goes
    // in as -3. The other branch above passes the user's value itself.
    if (axis == ROWS)
      lp.setRowObjectiveById(rowId(k), line.objective, scale);
    else
      lp.setMaxObjectiveById(colId(k), line.objective * static_cast<int>(lp.sense()), scale);
  }

  void setValuesOfAll(Axis axis) {
    DVectorBase<R> lower(count(axis)), upper(count(axis)), objective(count(axis));
    for (int k = 0; k < count(axis); ++k) {
      Line& line = lines[axis][k];
      drawValues(line);
      lower[k] = line.lower;
      upper[k] = line.upper;
      objective[k] = line.objective;
    }
    axis == ROWS ? lp.setSides(lower, upper, scale) : lp.setBounds(lower, upper, scale);
    axis == ROWS ? lp.setRowObjective(objective, scale) : lp.setObjective(objective, scale);
  }

  void setElement() {
    // The caller has made sure of one axis only, and an element needs both.
    if (count(ROWS) == 0 || count(COLS) == 0) return;
    const int i = pick(count(ROWS));
    const int j = pick(count(COLS));
    const double value = matrix[cell(ROWS, i, j)] = pick(3) == 0 ? 0 : number();
    // A zero must vanish from the LP's vectors as well, since checkLine compares the stored
    // entries one by one with those of the map.
    if (value == 0) matrix.erase(cell(ROWS, i, j));
    lp.setElementById(rowId(i), colId(j), value, scale);
  }

  const LPVectorSet<R>& setOf(Axis axis) const {
    if (axis == ROWS) return lp.rowSet();
    return lp.colSet();
  }

  void checkLine(Axis axis, int k) const {
    const Line& line = lines[axis][k];
    const LPVectorSet<R>& set = setOf(axis);
    const int exponent = set.scaleExponents[k];
    // Scaling a row by 2^e multiplies its sides by 2^e, while scaling a column by 2^e divides its
    // bounds by it; the objective goes the opposite way. A column with exponent 3, bounds 1 and 8
    // and objective 2 is stored with bounds 0.125 and 1 and objective 16.
    const int ofLimits = axis == ROWS ? exponent : -exponent;
    ASSERT_EQ(lp.indexOf(line.id), k);
    // A missing limit is compared as it is, for it must stay exactly infinite under any exponent.
    ASSERT_EQ(set.lowerLimits[k], line.lower == -infinity ? -infinity : std::ldexp(line.lower, ofLimits));
    ASSERT_EQ(set.upperLimits[k], line.upper == infinity ? infinity : std::ldexp(line.upper, ofLimits));
    ASSERT_EQ(axis == ROWS ? lp.rowObjectiveAt(k) : lp.objectiveAt(k), std::ldexp(line.objective, -ofLimits));

    // An entry carries the exponents of its row and its column: 5 with exponents -1 and 3 is
    // stored as 5 * 2^2 = 20. Since check() visits both axes, the row-wise and the column-wise
    // copy of the matrix are each held against the model.
    Entries expected;
    for (int index = 0; index < count(across(axis)); ++index)
      if (const auto found = matrix.find(cell(axis, k, index)); found != matrix.end())
        expected.emplace_back(index, std::ldexp(found->second, exponent + setOf(across(axis)).scaleExponents[index]));
    Entries stored;
    for (const Nonzero<R>& entry : set.memberAt(k)) stored.emplace_back(entry.index, static_cast<double>(entry.value));
    // The LP may keep the entries of a vector in any order, while `expected` ascends by index.
    std::sort(stored.begin(), stored.end());
    ASSERT_EQ(stored, expected);
  }

  std::mt19937 random;
  bool scale;
  DvnEquiliSC scaler;
  DvnLPBase<R> lp;

  std::vector<Line> lines[2];
  std::map<std::pair<int, int>, double> matrix;  ///< by the names of row and column
  int nextName = 0;
};

template <class R>
void editAndCheck(unsigned seeds) {
  // Odd seeds run with scaling, even ones without.
  for (unsigned seed = 0; seed < seeds; ++seed) {
    Editor<R> editor(seed, seed % 2 == 1);
    for (int step = 0; step < 80; ++step) {
      editor.editAtRandom();
      // An ASSERT inside check() leaves only the function it stands in, so the failure has to be
      // passed on here to end the run.
      ASSERT_NO_FATAL_FAILURE(editor.check()) << "seed " << seed << ", step " << step;
    }
  }
}

TEST(LpEdits, KeepAFloatingPointLpEqualToItsModel) { editAndCheck<double>(60); }
TEST(LpEdits, KeepARationalLpEqualToItsModel) { editAndCheck<Rational>(20); }

}  // namespace
}  // namespace dorvan
