#include "dorvan/lu/clufactor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>

#include "dorvan/support/exceptions.h"
#include "tests/lu/matrix.h"

namespace dorvan::test {
namespace {

template <class R>
void factorize(CLUFactorBase<R>& engine, const Matrix<R>& matrix, double threshold = 0.01) {
  engine.dimension = matrix.dimension();
  engine.factorize(matrix.pointers().data(), threshold, 1e-20);
}

/// The entries of a file by (row, column), after checking that its stretches tile it.
template <class R>
std::map<std::pair<int, int>, R> entriesOf(const lu::UFile<R>& file, bool byRows) {
  std::map<std::pair<int, int>, R> entries;
  int end = file.stretch[file.order.head(0)].capacity;
  for (int i = file.order.front(0); i != file.order.head(0); i = file.order.next(i)) {
    EXPECT_TRUE(file.stretch[i].begin == end && file.length(i) <= file.stretch[i].capacity);
    end += file.stretch[i].capacity;
    const lu::Line<R> line = file.line(i);
    for (int j = 0; j < line.length; ++j) {
      EXPECT_TRUE(entries.emplace(byRows ? std::pair(i, line.idx[j]) : std::pair(line.idx[j], i), line.val[j]).second);
    }
  }
  EXPECT_TRUE(end == file.fileUsed && end <= file.fileSize);
  return entries;
}

template <class R>
void expectSound(const CLUFactorBase<R>& engine) {
  ASSERT_EQ(engine.status, FACTOR_OK);
  EXPECT_TRUE(isAllZero(engine.work));
  const auto entries = entriesOf(engine.u.row, true);
  EXPECT_TRUE(entries == entriesOf(engine.u.col, false));
  for (const auto& [place, value] : entries) {
    EXPECT_TRUE(value != 0 && engine.positionOfRow[place.first] < engine.positionOfCol[place.second]);
  }
  for (int i = 0; i < engine.dimension; ++i) {
    EXPECT_TRUE(engine.pivotRowAt[engine.positionOfRow[i]] == i && engine.pivotColAt[engine.positionOfCol[i]] == i);
  }
  if constexpr (!isExact<R>) {
    // The record of each pivot says what the arrays say.
    ASSERT_EQ(engine.uPivots.size(), engine.pivotRowAt.size());
    for (std::size_t p = 0; p < engine.uPivots.size(); ++p) {
      const lu::UPivot& pivot = engine.uPivots[p];
      ASSERT_TRUE(pivot.row == engine.pivotRowAt[p] && pivot.col == engine.pivotColAt[p]) << "position " << p;
      if (pivot.row == lu::vacant) continue;
      const auto& row = engine.u.row.stretch[pivot.row];
      const auto& column = engine.u.col.stretch[pivot.col];
      EXPECT_TRUE(pivot.reciprocal == engine.diag[pivot.row] && pivot.rowBegin == row.begin &&
                  pivot.rowLength == row.length && pivot.colBegin == column.begin && pivot.colLength == column.length)
          << "position " << p;
    }
  }
}

/// A vector in the form that the engine takes.
template <class R>
struct Raw {
  explicit Raw(int n, const SVectorBase<R>& entries = DSVectorBase<R>()) : vector(n) {
    vector.loadFromSparse(entries);
    listed = {vector.data(), vector.indexData(), vector.size()};
  }
  const SSVectorBase<R>& withList() {
    vector.markSetUp(listed.count);
    return vector;
  }
  const VectorBase<R>& values() const { return vector; }

  SSVectorBase<R> vector;
  lu::Listed<R> listed;
};

/// Solves for the column as an update does, checks the solution, and puts the column into the factors and the matrix.
template <class R>
void replaceColumn(CLUFactorBase<R>& engine, Matrix<R>& matrix, Generator<R>& generator,
                   const DSVectorBase<R>& column) {
  const int n = matrix.dimension();
  Raw<R> x(n), b(n, column), spike(n);
  lu::System<R> system{x.listed, b.listed, 1e-16};
  engine.solveSparseForUpdate(system, &spike.listed);
  x.listed = system.x;
  EXPECT_TRUE(matrix.isSolved(Side::RIGHT, x.withList(), column));

  const int position = safePosition(x.vector, generator);
  engine.forrestTomlinUpdate(position, spike.listed.val, spike.listed.count, spike.listed.idx);
  matrix.columns[position] = column;
  EXPECT_TRUE(isAllZero(b.vector) && isAllZero(spike.vector));
}

template <class R>
class LuEngine : public ::testing::Test {};
TYPED_TEST_SUITE(LuEngine, NumberTypes);

TYPED_TEST(LuEngine, KeepsItsFilesSoundWhenTheyAreAlwaysFull) {
  using R = TypeParam;
  for (const auto& [n, rowLayoutFrom] : {std::pair{9, 1000}, {70, 1000}, {70, 0}}) {
    Generator<R> generator(n, n, 1);
    auto matrix = generator.regularMatrix(5);
    CLUFactorBase<R> engine;
    engine.rowMemoryFactor = engine.colMemoryFactor = 1;
    engine.rowLayoutFrom = rowLayoutFrom;
    factorize(engine, matrix);
    for (int step = 0; step < 100 && !this->HasFailure(); ++step) {
      SCOPED_TRACE(::testing::Message() << "dimension " << n << ", rows laid out from " << rowLayoutFrom << ", step "
                                        << step);
      replaceColumn(engine, matrix, generator, generator.vector(3));
      if (step % 4 == 0) expectSound(engine);
    }
  }
}

TYPED_TEST(LuEngine, LaysOutTheRowsOfUInTheOrderOfTheirPositions) {
  using R = TypeParam;
  Generator<R> generator(7, 60, 9);
  for (const int mostEntries : {2, 12}) {
    const auto matrix = generator.regularMatrix(mostEntries);
    CLUFactorBase<R> engine;
    engine.rowLayoutFrom = 0;
    factorize(engine, matrix);
    expectSound(engine);
    const lu::Rings& order = engine.u.row.order;
    int previous = -1;
    for (int row = order.front(0); row != order.head(0); row = order.next(row)) {
      EXPECT_GT(engine.positionOfRow[row], previous) << "row " << row << ", at most " << mostEntries << " entries";
      previous = engine.positionOfRow[row];
    }
  }
}

TYPED_TEST(LuEngine, SolvesDenseRightSidesInPairsAndWithLists) {
  using R = TypeParam;
  constexpr int n = 15;
  for (const UpdateKind kind : {FORREST_TOMLIN_UPDATE, ETA_UPDATE}) {
    Generator<R> generator(kind, n, 3);
    auto matrix = generator.regularMatrix(5);
    CLUFactorBase<R> engine;
    engine.l.updateKind = kind;
    factorize(engine, matrix);
    for (int step = 0; step < 5; ++step) {
      const auto first = generator.vector(5);
      const auto second = generator.vector(5);
      for (const Side side : {Side::RIGHT, Side::TRANSPOSED}) {
        Raw<R> x(n), y(n), b(n, first), d(n, second);
        const auto solve =
            side == Side::RIGHT ? &CLUFactorBase<R>::solveDense2 : &CLUFactorBase<R>::solveTransposedDense2;
        (engine.*solve)(x.listed.val, b.listed.val, y.listed.val, d.listed.val);
        EXPECT_TRUE(matrix.isSolved(side, x.values(), first));
        EXPECT_TRUE(matrix.isSolved(side, y.values(), second));
      }

      Raw<R> x(n), y(n), z(n), spike(n), b(n, first), d(n, second), e(n, second);
      engine.solveTransposedDenseListed(1e-16, z.listed, e.listed.val);
      EXPECT_TRUE(matrix.isSolved(Side::TRANSPOSED, z.withList(), second));
      engine.solveDense2ForUpdate(1e-16, x.listed, b.listed.val, y.listed.val, d.listed.val, spike.listed);
      EXPECT_TRUE(matrix.isSolved(Side::RIGHT, x.values(), first));
      EXPECT_TRUE(matrix.isSolved(Side::RIGHT, y.values(), second));

      const int position = safePosition(x.vector, generator);
      matrix.columns[position] = first;
      if (kind == ETA_UPDATE) {
        x.vector.markNotSetUp();
        x.vector.buildIndex();
        engine.etaUpdate(position, x.listed.val, x.listed.idx, x.vector.size());
      } else {
        engine.forrestTomlinUpdate(position, spike.listed.val, spike.listed.count, spike.listed.idx);
      }
    }
  }
}

/// After every update each form of solve must still agree with the matrix. The passes through U find each pivot's row,
/// column, diagonal and lines through a record that the updates keep current: one left stale by a moved pivot, a grown
/// line or a packed file sends a pass to the wrong entries. Files without room make the updates move lines and pack,
/// and long runs of updates use up the vacancies between the positions. The right sides run from a few entries, which
/// the heaps serve, to a third of the dimension, which turns the passes dense.
TYPED_TEST(LuEngine, SolvesEveryWayAfterUpdatesThatMoveItsLines) {
  using R = TypeParam;
  const struct {
    int n;
    double memoryFactor;
    int updates;
  } cases[] = {{9, 1, 40}, {70, 1, 120}, {300, 1, 150}, {300, 5, 150}};
  for (const auto& [n, memoryFactor, updates] : cases) {
    // The exact passes keep no records, and long runs of exact updates take long.
    if (isExact<R> && n > 100) continue;
    Generator<R> generator(n, n, 3);
    auto matrix = generator.regularMatrix(4);
    CLUFactorBase<R> engine;
    engine.rowMemoryFactor = engine.colMemoryFactor = memoryFactor;
    factorize(engine, matrix);
    for (int step = 0; step < updates && !this->HasFailure(); ++step) {
      SCOPED_TRACE(::testing::Message() << "dimension " << n << ", memory " << memoryFactor << ", step " << step);
      const auto side = generator.vector(step % 3 == 0 ? n / 3 : 4);
      {
        Raw<R> x(n), b(n, side);
        lu::System<R> system{x.listed, b.listed, 1e-16};
        engine.solveSparseUnlisted(system);
        EXPECT_TRUE(matrix.isSolved(Side::RIGHT, x.values(), side));
      }
      {
        Raw<R> x(n), b(n, side);
        lu::System<R> system{x.listed, b.listed, 1e-16};
        engine.solveTransposed(system);
        EXPECT_TRUE(matrix.isSolved(Side::TRANSPOSED, x.values(), side));
      }
      for (const Side direction : {Side::RIGHT, Side::TRANSPOSED}) {
        Raw<R> x(n), b(n, side);
        const auto solve =
            direction == Side::RIGHT ? &CLUFactorBase<R>::solveDense : &CLUFactorBase<R>::solveTransposedDense;
        (engine.*solve)(x.listed.val, b.listed.val);
        EXPECT_TRUE(matrix.isSolved(direction, x.values(), side));
      }

      replaceColumn(engine, matrix, generator, generator.vector(step % 5 == 0 ? n / 4 : 3));
      expectSound(engine);
    }
  }
}

/// Whether the first `count` indices of the list hold every nonzero of the values.
template <class R>
::testing::AssertionResult covers(const lu::Listed<R>& x, int count, int n) {
  std::vector<char> listed(n);
  for (int j = 0; j < count; ++j) listed[x.idx[j]] = 1;
  for (int i = 0; i < n; ++i) {
    if (x.val[i] != 0 && !listed[i]) return ::testing::AssertionFailure() << "nonzero " << i << " is not listed";
  }
  return ::testing::AssertionSuccess();
}

TYPED_TEST(LuEngine, SolvesSparseTransposedSystemsWithListsThatCoverTheResult) {
  // Many rows of L are empty, those of the singletons among them. The right sides run from unit vectors, which stay
  // with the heaps, to vectors with a tenth of the dimension, which turn to the walks on the way.
  using R = TypeParam;
  constexpr int n = 300;
  for (unsigned seed = 0; seed < 12; ++seed) {
    Generator<R> generator(seed, n, 3);
    const auto matrix = generator.regularMatrix(2 + seed % 3);
    CLUFactorBase<R> engine;
    factorize(engine, matrix);
    for (int k = 0; k < 12; ++k) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", side " << k);
      DSVectorBase<R> side = generator.vector(1 + k * 3);
      const auto solve = k % 2 ? &CLUFactorBase<R>::solveTransposed : &CLUFactorBase<R>::solveTransposedSparseUnlisted;
      Raw<R> x(n), b(n, side);
      lu::System<R> system{x.listed, b.listed, 1e-16};
      (engine.*solve)(system);
      EXPECT_TRUE(matrix.isSolved(Side::TRANSPOSED, x.values(), side));
      EXPECT_TRUE(isAllZero(b.values()));
      // A result without a list may also come without a cover, when one would be too large to be of use.
      if (system.cover || system.x.count > 0) {
        EXPECT_TRUE(covers(system.x, system.cover.value_or(system.x.count), n));
      }
    }
  }
}

TEST(CLUFactor, FactorizesAnArrowMatrixWithoutFill) {
  constexpr int n = 50;
  auto matrix = Matrix<double>::identityWith(n);
  for (int j = 1; j < n; ++j) {
    matrix.columns[0].appendEntry(j, 2);
    matrix.columns[j].appendEntry(0, 3);
  }
  CLUFactor engine;
  factorize(engine, matrix);
  expectSound(engine);
  EXPECT_EQ(engine.uNonzeroCount + engine.l.entryCount(), 3 * n - 2);
}

TEST(CLUFactor, AcceptsOnlyPivotsAboveTheThreshold) {
  // The search starts at the last entry of the last row.
  const auto matrix = Matrix<double>::fromColumns({{1, 1}, {1, 0.25}});
  CLUFactor engine;
  for (const auto& [threshold, column] : {std::pair(0.24, 1), std::pair(0.25, 0)}) {
    factorize(engine, matrix, threshold);
    EXPECT_EQ(engine.pivotColAt[engine.positionOfRow[1]], column);
  }
}

/// Entries at or below the drop tolerance do not count: a column with one entry above it is a singleton, and one with
/// none makes the matrix singular.
TEST(CLUFactor, LoadsOnlyTheEntriesAboveTheDropTolerance) {
  constexpr double tiny = 1e-30;
  const struct {
    std::vector<std::vector<double>> columns;
    FactorStatus status;
  } cases[] = {
      {{{tiny, 2, 0}, {1, 0, 0}, {0, 0, 3}}, FACTOR_OK},
      {{{1, tiny, 0}, {tiny, 0, 2}, {0, 3, tiny}}, FACTOR_OK},
      {{{tiny, 2, 0}, {0, 1, 0}, {0, 0, 3}}, FACTOR_SINGULAR},
      {{{1, 0, 0}, {0, tiny, tiny}, {0, 0, 3}}, FACTOR_SINGULAR},
  };
  for (int k = 0; k < std::ssize(cases); ++k) {
    SCOPED_TRACE(::testing::Message() << "case " << k);
    const auto& [columns, status] = cases[k];
    CLUFactor engine;
    factorize(engine, Matrix<double>::fromColumns(columns));
    EXPECT_EQ(engine.status, status);
    if (status == FACTOR_OK) {
      expectSound(engine);
      EXPECT_EQ(engine.uNonzeroCount + engine.l.entryCount(), 3);
    }
  }
}

/// Everything that the factorization produces, in the order in which it lies.
struct Factors {
  explicit Factors(const CLUFactor& engine)
      : pivotRows(engine.pivotRowAt.begin(), engine.pivotRowAt.end()),
        pivotCols(engine.pivotColAt.begin(), engine.pivotColAt.end()),
        lRows(engine.l.vectorRow.begin(), engine.l.vectorRow.begin() + engine.l.vectorCount),
        lIndices(engine.l.idx.begin(), engine.l.idx.begin() + engine.l.entryCount()),
        lValues(engine.l.val.begin(), engine.l.val.begin() + engine.l.entryCount()),
        diag(engine.diag.begin(), engine.diag.end()) {
    for (int i = 0; i < engine.dimension; ++i) {
      const lu::Line<double> row = engine.u.row.line(i);
      uIndices.insert(uIndices.end(), row.idx, row.idx + row.length);
      uValues.insert(uValues.end(), row.val, row.val + row.length);
    }
  }
  bool operator==(const Factors&) const = default;

  std::vector<int> pivotRows, pivotCols, lRows, lIndices, uIndices;
  std::vector<double> lValues, diag, uValues;
};

/// Unit columns pivot first, and their rows leave the long columns in the order of the units: each is found in the
/// active part and swapped to its front. A column loaded in the order that this leaves behind is therefore factorized
/// alike, and the order matters to the nucleus that follows. The last long column keeps a single row and is pivoted
/// on it at once.
TEST(CLUFactor, FactorizesLongColumnsAsInTheOrderThatSingletonsLeaveThem) {
  constexpr int units = 150, nucleus = 30, longs = nucleus + 1, n = units + nucleus + 1;
  for (unsigned seed = 0; seed < 4; ++seed) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    // Long column c holds some of the units' rows and some rows of the nucleus, units .. units + nucleus - 1, with
    // row units + c among them; the last one holds units' rows and the last row, which no other column holds.
    std::vector<DSVectorBase<double>> longColumns(longs);
    for (int c = 0; c < longs; ++c) {
      for (int r = 0; r < (c < nucleus ? units + nucleus : units); ++r) {
        if (r == units + c || (r < units ? random() % 3 == 0 : random() % 2 == 0)) {
          longColumns[c].appendEntry(r, 1.0 + random() % 9);
        }
      }
      if (c == nucleus) longColumns[c].appendEntry(n - 1, 2);
      std::shuffle(longColumns[c].begin(), longColumns[c].end(), random);
    }
    std::vector<int> columnOf(n);  // below `units` the unit of that row, else long column columnOf - units
    std::iota(columnOf.begin(), columnOf.end(), 0);
    std::shuffle(columnOf.begin(), columnOf.end(), random);

    const auto factorsOf = [&](const std::vector<DSVectorBase<double>>& longOnes) {
      Matrix<double> matrix;
      for (const int k : columnOf) {
        matrix.columns.push_back(k < units ? DSVectorBase<double>(UnitSVector<double>(k)) : longOnes[k - units]);
      }
      CLUFactor engine;
      factorize(engine, matrix);
      expectSound(engine);
      const int lone = std::ranges::find(columnOf, units + nucleus) - columnOf.begin();
      EXPECT_EQ(engine.pivotColAt[engine.positionOfRow[n - 1]], lone);
      return Factors(engine);
    };

    std::vector<DSVectorBase<double>> reordered = longColumns;
    bool moved = false;
    for (auto& column : reordered) {
      auto active = column.begin();
      for (const int k : columnOf) {
        const auto found = std::find_if(active, column.end(), [k](const auto& entry) { return entry.index == k; });
        if (k < units && found != column.end()) {
          moved |= found != active;
          std::iter_swap(found, active++);
        }
      }
    }
    EXPECT_TRUE(moved);
    EXPECT_TRUE(factorsOf(longColumns) == factorsOf(reordered));
  }
}

/// A digest of the factors bit for bit: the pivots, the reciprocals of the pivots, U by rows and by columns and L with
/// its row copy. Within a line of U the entries count in the order in which they lie, unless `inAnyOrder`.
std::uint64_t digestOf(const CLUFactor& engine, bool inAnyOrder) {
  std::uint64_t digest = 14695981039346656037u;
  const auto add = [&](std::uint64_t word) {
    for (int byte = 0; byte < 8; ++byte) digest = (digest ^ ((word >> (8 * byte)) & 0xff)) * 1099511628211u;
  };
  const auto addLine = [&](const lu::Line<double>& line) {
    std::vector<std::pair<int, double>> entries;
    for (int j = 0; j < line.length; ++j) entries.emplace_back(line.idx[j], line.val[j]);
    if (inAnyOrder) std::ranges::sort(entries);
    add(entries.size());
    for (const auto& [index, value] : entries)
      add(static_cast<std::uint64_t>(index) ^ std::bit_cast<std::uint64_t>(value));
  };
  add(engine.status);
  for (const auto* permutation : {&engine.pivotRowAt, &engine.pivotColAt}) {
    for (const int index : *permutation) add(static_cast<std::uint64_t>(index));
  }
  if (engine.status != FACTOR_OK) return digest;
  for (const double value : engine.diag) add(std::bit_cast<std::uint64_t>(value));
  for (int i = 0; i < engine.dimension; ++i) {
    addLine(engine.u.row.line(i));
    addLine(engine.u.col.line(i));
  }
  for (int k = 0; k < engine.l.vectorCount; ++k) {
    add(static_cast<std::uint64_t>(engine.l.vectorRow[k]));
    addLine(engine.l.vector(k));
  }
  for (int p = engine.l.firstPosition; p < engine.dimension; ++p) addLine(engine.l.rowAt(p));
  add(std::bit_cast<std::uint64_t>(engine.maxAbs));
  add(static_cast<std::uint64_t>(engine.uNonzeroCount));
  return digest;
}

/// A basis of a network with joint capacities: a tree of arcs, each with +1 at its head and -1 at its tail and maybe a
/// share of a capacity row, slacks at the root and at some capacity rows, and now and then a long column across many
/// rows, which leaves a nucleus. The columns come shuffled.
Matrix<double> networkBasis(std::mt19937& random, int nodes, int capacities, int longColumns) {
  const int n = nodes + capacities;
  std::vector<std::vector<double>> dense(n, std::vector<double>(n));
  dense[0][0] = 1;
  for (int node = 1; node < nodes; ++node) {
    auto& arc = dense[node];
    arc[node] = 1;
    arc[random() % node] = -1;
    if (random() % 2) arc[nodes + random() % capacities] = 1.0 + random() % 3;
  }
  for (int row = nodes; row < n; ++row) dense[row][row] = 1;
  for (int k = 0; k < longColumns; ++k) {
    auto& column = dense[1 + random() % (nodes - 1)];
    for (int row = 0; row < n; ++row) {
      if (random() % 4 == 0) column[row] = static_cast<double>(random() % 19) - 9;
    }
  }
  std::shuffle(dense.begin(), dense.end(), random);
  return Matrix<double>::fromColumns(dense);
}

/// The factors of each kind of matrix must not change, not even in the order of the entries within their lines. Each
/// digest was taken from the factorization as it was built first, so a faster one must give exactly the same.
TEST(CLUFactor, FactorizesEachKindOfMatrixIntoTheSameFactorsBitForBit) {
  const auto updated = [](CLUFactor& engine, const Matrix<double>& matrix, std::mt19937& random) {
    const int n = matrix.dimension();
    for (int update = 0; update < 20 && engine.status == FACTOR_OK; ++update) {
      const auto& entering = matrix.columns[random() % n];
      std::vector<double> b(n), x(n);
      for (const auto& entry : entering) b[entry.index] = entry.value * (1 + update % 3);
      std::vector<double> spike = b;
      engine.solveDense(x.data(), b.data());
      const auto position = std::ranges::max_element(x, {}, [](double v) { return std::abs(v); }) - x.begin();
      engine.solveWithL(spike.data());
      try {
        engine.forrestTomlinUpdate(static_cast<int>(position), spike.data(), 0, nullptr);
      } catch (const DvnStatusException& e) {
        ADD_FAILURE() << e.message() << " update " << update << " at " << position << " x " << x[position];
      }
    }
  };
  const struct {
    const char* kind;
    std::function<Matrix<double>(std::mt19937&, unsigned)> matrix;
    bool updates;
    std::uint64_t digest;
  } kinds[] = {
      {"sparse", [](std::mt19937&, unsigned seed) { return Generator<double>(seed, 40, 9).matrix(4); }, false,
       12268569839469116612u},
      {"singular",
       [](std::mt19937& random, unsigned seed) {
         Matrix<double> matrix = Generator<double>(seed, 40, 9).matrix(6);
         auto& copy = matrix.columns[1 + random() % 39] = matrix.columns[0];
         for (auto& entry : copy) entry.value *= 3;
         return matrix;
       },
       false, 1631375101927487045u},
      {"nucleus", [](std::mt19937&, unsigned seed) { return Generator<double>(seed, 30, 9).regularMatrix(12); }, false,
       10723363888921742336u},
      {"network", [](std::mt19937& random, unsigned) { return networkBasis(random, 300, 40, 0); }, false,
       3049003227569102748u},
      {"network with long columns", [](std::mt19937& random, unsigned) { return networkBasis(random, 300, 40, 3); },
       false, 12071706917846892597u},
      {"after updates", [](std::mt19937&, unsigned seed) { return Generator<double>(seed, 40, 9).regularMatrix(5); },
       true, 6909296766555034957u},
  };
  for (const auto& [kind, matrixOf, updates, digest] : kinds) {
    std::uint64_t combined = 0;
    for (unsigned seed = 0; seed < 30; ++seed) {
      std::mt19937 random(seed);
      const Matrix<double> matrix = matrixOf(random, seed);
      CLUFactor engine;
      factorize(engine, matrix);
      if (updates) updated(engine, matrix, random);
      combined = combined * 31 + digestOf(engine, updates);
    }
    EXPECT_EQ(combined, digest) << kind;
  }
}

TEST(CLUFactor, FinishesATransposedSolveDenselyWithTheValuesOfItsHeapPass) {
  // Rows 1 to 20 of U each give column 0 a share of 1e-17, which the heap pass drops one at a time. The right side is
  // dense enough that the pass gives up its heap after its first step; were the dense rest to keep the shares, their
  // sum would pass the tolerance of 1e-16.
  constexpr int n = 40;
  std::vector<double> first(n);
  first[0] = 1;
  std::fill_n(first.begin() + 1, 20, 1e-17);
  const auto matrix = Matrix<double>::identityWith(n, {first});
  CLUFactor engine;
  factorize(engine, matrix);
  DSVectorBase<double> side;
  for (int i = 1; i <= 30; ++i) side.appendEntry(i, 1);
  Raw<double> x(n), b(n, side);
  lu::System<double> system{x.listed, b.listed, 1e-16};
  engine.solveWithUTransposedSparse(system);
  EXPECT_EQ(system.x.count, 30);
  EXPECT_EQ(x.vector[0], 0.0);
  EXPECT_TRUE(isAllZero(b.vector));
}

TEST(PositionHeap, DeliversEachPositionOnceInOrderAndLeavesItsStorageClear) {
  constexpr int n = 20000;
  lu::HeapStorage storage;
  storage.reset(n);
  std::mt19937 random(1);
  std::set<int> model{0, 63, 64, 4095, 4096, n - 1};
  while (model.size() < 300) model.insert(static_cast<int>(random() % n));

  const auto expectOrder = [&](auto&& heap, auto expected) {
    for (int copy = 0; copy < 2; ++copy) {
      for (const int position : model) heap.push(position);
    }
    EXPECT_EQ(heap.size(), 300);
    while (heap.size() > 20) EXPECT_EQ(heap.pop(), *expected++);
  };
  expectOrder(lu::MinHeap(storage), model.begin());
  expectOrder(lu::MaxHeap(storage), model.rbegin());
  EXPECT_TRUE(isAllZero(storage.words) && isAllZero(storage.groups));
}

TEST(PositionHeap, TellsItsTopWithoutLosingAPositionPushedBeforeIt) {
  lu::HeapStorage storage;
  storage.reset(20000);
  const auto expectPeek = [](auto&& heap, int first, int middle, int last) {
    heap.push(first);
    heap.push(last);
    EXPECT_EQ(heap.pop(), first);
    EXPECT_EQ(heap.top(), last);
    heap.push(middle);
    EXPECT_EQ(heap.pop(), middle);
    EXPECT_EQ(heap.pop(), last);
  };
  expectPeek(lu::MinHeap(storage), 100, 5000, 10000);
  expectPeek(lu::MaxHeap(storage), 10000, 5000, 100);
  EXPECT_TRUE(isAllZero(storage.words) && isAllZero(storage.groups));
}

/// As a pass uses it: each pop may push positions between the one popped and the end, the same one more than once,
/// and some land between the popped one and the top, in a group that the heap had left behind.
TEST(PositionHeap, FollowsAModelThroughPushesBetweenPops) {
  constexpr int n = 20000;
  lu::HeapStorage storage;
  storage.reset(n);
  std::mt19937 random(7);
  const auto followModel = [&](auto&& heap, bool ascending) {
    std::set<int> model;
    const auto push = [&](int position) {
      heap.push(position);
      model.insert(position);
    };
    for (int k = 0; k < 20; ++k) push(static_cast<int>(random() % n));
    while (!model.empty()) {
      const int expected = ascending ? *model.begin() : *model.rbegin();
      ASSERT_EQ(heap.size(), std::ssize(model));
      ASSERT_EQ(heap.top(), expected);
      ASSERT_EQ(heap.pop(), expected);
      model.erase(expected);
      const int room = ascending ? n - 1 - expected : expected;
      for (int k = static_cast<int>(random() % 4); k > 0 && room > 0; --k) {
        const int step = 1 + static_cast<int>(random() % room);
        push(ascending ? expected + step : expected - step);
      }
    }
  };
  for (int round = 0; round < 200; ++round) {
    followModel(lu::MinHeap(storage), true);
    followModel(lu::MaxHeap(storage), false);
  }
  EXPECT_TRUE(isAllZero(storage.words) && isAllZero(storage.groups));
}

}  // namespace
}  // namespace dorvan::test
