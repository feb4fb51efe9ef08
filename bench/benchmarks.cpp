// Times the main stages on generated problems, to compare two builds. Each argument is the side of the network.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <utility>

#include "bench/problems.h"
#include "dorvan/facade/dorvan.h"
#include "dorvan/presolve/mainsm.h"
#include "dorvan/pricing/blockprices.h"
#include "dorvan/pricing/scans.h"
#include "dorvan/pricing/shortlist.h"
#include "dorvan/pricing/steeppr.h"
#include "dorvan/ratiotest/boundflippingrt.h"
#include "dorvan/support/activeentries.h"
#include "dorvan/support/random.h"

namespace dorvan::bench {
namespace {

using benchmark::State;

DvnLPBase<double> problemOf(const State& state) { return sharedNetwork(static_cast<int>(state.range())); }

void load(Dorvan& solver, const DvnLPBase<double>& lp) {
  solver.setIntSetting(IntSetting::VERBOSITY, DvnOut::ERROR);
  solver.setIntSetting(IntSetting::OBJSENSE, lp.sense());
  LPColSetBase<double> cols;
  lp.fetchCols(0, lp.colCount() - 1, cols);
  solver.appendRealCols(cols);
  solver.setRealSides(lp.lhsVector(), lp.rhsVector());
}

/// The matrix of an optimal basis, which is what the LU meets in practice.
struct OptimalBasis {
  explicit OptimalBasis(const State& state) : lp(problemOf(state)) {
    Dorvan solver;
    load(solver, lp);
    solver.solveProblem();
    basic.resize(dimension());
    solver.basisIndices(basic.data());
    for (int i = 0; i < dimension(); ++i) units.emplace_back(i);
    for (const int index : basic) columns.push_back(index >= 0 ? &lp.colVector(index) : &units[-1 - index]);
    factorize();
  }

  int dimension() const { return lp.rowCount(); }
  void factorize() { lu.loadMatrix(columns.data(), dimension()); }

  /// Brings `count` columns into the basis, each in the place of its largest pivot.
  void update(int count) {
    SSVectorBase<double> column(dimension());
    const auto smaller = [&](int a, int b) { return std::abs(column[a]) < std::abs(column[b]); };
    for (int k = 0; k < count; ++k) {
      const SVectorBase<double>& entering = lp.colVector(k * 7919 % lp.colCount());
      lu.solveForUpdate(column, entering);
      lu.replaceColumn(*std::ranges::max_element(column.indices(), smaller), entering);
    }
  }

  DvnLPBase<double> lp;
  Array<int> basic;  ///< per position: a column, or -1 - i for the slack of row i
  Array<UnitSVector<double>> units;
  Array<const SVectorBase<double>*> columns;
  SLUFactor lu;
};

void read(State& state, const std::string& text) {
  for ([[maybe_unused]] auto round : state) {
    std::istringstream in(text);
    if (!DvnLPBase<double>().readAnyFormat(in)) state.SkipWithError("not read");
  }
  state.SetBytesProcessed(state.iterations() * std::ssize(text));
}

void ReadMps(State& state) {
  std::ostringstream file;
  problemOf(state).writeMPSFormat(file);
  read(state, file.str());
}

void ReadLp(State& state) {
  std::ostringstream file;
  problemOf(state).writeLPFormat(file);
  read(state, file.str());
}

void Factorize(State& state) {
  OptimalBasis basis(state);
  for ([[maybe_unused]] auto round : state) basis.factorize();
}

void SparseSolves(State& state) {
  OptimalBasis basis(state);
  SSVectorBase<double> column(basis.dimension()), row(basis.dimension());
  int next = 0;
  for ([[maybe_unused]] auto round : state) {
    basis.lu.solveForUpdate(column, basis.lp.colVector(next % basis.lp.colCount()));
    basis.lu.solveTransposed(row, basis.units[next % basis.dimension()]);
    next = (next + 7919) % basis.lp.colCount();
  }
}

/// An optimal basis after some updates, shared by the benchmarks of the solves, since finding it takes long.
OptimalBasis& updatedBasis(const State& state, int updates = 50) {
  static std::map<std::pair<std::int64_t, int>, std::unique_ptr<OptimalBasis>> bases;
  auto& basis = bases[{state.range(), updates}];
  if (!basis) {
    basis = std::make_unique<OptimalBasis>(state);
    basis->update(updates);
  }
  return *basis;
}

/// Solves with the right sides 0, 1, ... in turn, `rightSide(k)` being the k-th modulo `count`, and counts the nonzeros
/// of the results.
template <class RightSide>
void forwardSolves(State& state, OptimalBasis& basis, int count, RightSide rightSide) {
  SSVectorBase<double> result(basis.dimension());
  int next = 0;
  std::int64_t nonzeros = 0;
  for ([[maybe_unused]] auto round : state) {
    basis.lu.solveForUpdate(result, rightSide(next));
    nonzeros += result.size();
    next = (next + 1) % count;
  }
  state.counters["nonzeros"] = benchmark::Counter(static_cast<double>(nonzeros), benchmark::Counter::kAvgIterations);
}

void forwardSolves(State& state, OptimalBasis& basis, const Array<DSVectorBase<double>>& rightSides) {
  forwardSolves(
      state, basis, static_cast<int>(rightSides.size()), [&](int k) -> auto& { return rightSides[k]; });
}

/// Solves with the columns of the problem, whose results stay sparse.
void ForwardSolvesSparseResults(State& state) {
  OptimalBasis& basis = updatedBasis(state);
  const int count = basis.lp.colCount();
  forwardSolves(
      state, basis, count, [&](int k) -> auto& { return basis.lp.colVector(k * 7919 % count); });
}

/// Solves with rows of the inverse, as steepest edge does for its weights: the densest tenth of a sample of rows.
void ForwardSolvesOfInverseRows(State& state) {
  OptimalBasis& basis = updatedBasis(state);
  SSVectorBase<double> row(basis.dimension());
  Array<DSVectorBase<double>> rows;
  for (int i = 0; i < basis.dimension(); i += 37) {
    basis.lu.solveTransposed(row, basis.units[i]);
    if (!row.isSetUp()) row.buildIndex(row.epsilon());
    DSVectorBase<double>& copy = rows.emplace_back(row.size());
    for (const int j : row.indices()) copy.appendEntry(j, row[j]);
  }
  std::ranges::sort(rows, std::greater{}, [](const DSVectorBase<double>& v) { return v.size(); });
  rows.resize(rows.size() / 10);
  forwardSolves(state, basis, rows);
}

/// Solves with right sides that have a nonzero in every third row, whose results fill most of the space, as those of
/// the steepest-edge weights do on large problems.
void ForwardSolvesDenseResults(State& state) {
  OptimalBasis& basis = updatedBasis(state);
  Array<DSVectorBase<double>> rows;
  for (int k = 0; k < 3; ++k) {
    DSVectorBase<double>& rightSide = rows.emplace_back(basis.dimension() / 3 + 1);
    for (int i = k; i < basis.dimension(); i += 3) rightSide.appendEntry(i, 1.0 + i % 5);
  }
  forwardSolves(state, basis, rows);
}

/// Brings 100 columns into the basis and factorizes afresh, untimed.
void HundredUpdates(State& state) {
  OptimalBasis basis(state);
  for ([[maybe_unused]] auto round : state) {
    basis.update(100);
    state.PauseTiming();
    basis.factorize();
    state.ResumeTiming();
  }
}

/// The rows of A with the entries of the basic columns inactive, as the dual simplex method multiplies them.
ActiveEntrySet nonbasicRowsOf(const OptimalBasis& basis) {
  Array<char> isBasic(basis.lp.colCount(), 0);
  for (const int index : basis.basic) {
    if (index >= 0) isBasic[index] = 1;
  }
  ActiveEntrySet nonbasic;
  nonbasic.build(basis.lp.rowSet(), basis.lp.colCount(), [&](int j) { return isBasic[j] == 0; });
  return nonbasic;
}

/// Rows of the inverse basis times the rows of A, as the dual simplex method takes them: with all columns, or with the
/// nonbasic ones alone (second argument 1); rows of the inverse from unit vectors, or (third argument 1) vectors with
/// an entry in every row, whose products take the form that keeps no list while it adds.
void PivotRows(State& state) {
  OptimalBasis basis(state);
  const SVSetBase<double>& rows = basis.lp.rowSet();
  const ActiveEntrySet nonbasic = nonbasicRowsOf(basis);
  Array<SSVectorBase<double>> rhos;
  for (int k = 0; k < 64; ++k) {
    rhos.emplace_back(basis.dimension());
    if (state.range(2) == 0) {
      basis.lu.solveTransposed(rhos.back(), basis.units[k * 7919 % basis.dimension()]);
      rhos.back().buildIndex();
    } else {
      DSVectorBase<double> full;
      for (int i = 0; i < basis.dimension(); ++i) full.appendEntry(i, 1.0 + (i + k) % 7);
      rhos.back().loadFromSparse(full);
    }
  }
  SSVectorBase<double> product(basis.lp.colCount());
  std::size_t next = 0;
  for ([[maybe_unused]] auto round : state) {
    const SSVectorBase<double>& rho = rhos[next++ % rhos.size()];
    state.range(1) == 0 ? product.setToProduct(rows, rho) : product.setToProduct(nonbasic, rho);
    product.buildIndex();
  }
}

/// Other data of `kilobytes` KB that a round passes through the caches, untimed, before the work it measures, as the
/// factors pass through them between two steps of a solve.
class OtherWork {
public:
  explicit OtherWork(std::int64_t kilobytes)
      : words(static_cast<std::size_t>(kilobytes) * 1024 / sizeof(std::int64_t), 0) {}

  void passThroughCaches(State& state) {
    if (words.empty()) return;
    state.PauseTiming();
    for (std::int64_t& word : words) word += 1;
    benchmark::DoNotOptimize(words.data());
    state.ResumeTiming();
  }

private:
  Array<std::int64_t> words;
};

/// The same products of rows of the inverse from unit vectors with the nonbasic rows of A, but each met with caches
/// that other work has filled since the last, as in a solve, where the factors pass through them between two products.
/// The second argument is the size in KB of what passes through.
void ColdPivotRows(State& state) {
  OptimalBasis basis(state);
  const ActiveEntrySet nonbasic = nonbasicRowsOf(basis);
  // The longest of a sample of rows of the inverse, whose products take the form that keeps a list.
  Array<SSVectorBase<double>> rhos;
  for (int k = 0; k < 1024; ++k) {
    rhos.emplace_back(basis.dimension());
    basis.lu.solveTransposed(rhos.back(), basis.units[k * 7919 % basis.dimension()]);
    rhos.back().buildIndex();
  }
  std::ranges::sort(rhos, std::greater{}, [](const SSVectorBase<double>& v) { return v.size(); });
  rhos.resize(64);
  Array<std::int64_t> entriesOf;
  for (const SSVectorBase<double>& rho : rhos) {
    entriesOf.push_back(std::transform_reduce(rho.indices().begin(), rho.indices().end(), std::int64_t{0}, std::plus{},
                                              [&](int i) { return std::ssize(nonbasic.memberAt(i)); }));
  }
  OtherWork other(state.range(1));
  SSVectorBase<double> product(basis.lp.colCount());
  std::size_t next = 0;
  std::int64_t entries = 0;
  for ([[maybe_unused]] auto round : state) {
    other.passThroughCaches(state);
    const std::size_t k = next++ % rhos.size();
    entries += entriesOf[k];
    product.setToProduct(nonbasic, rhos[k]);
    product.buildIndex();
  }
  state.counters["entries"] = benchmark::Counter(static_cast<double>(entries), benchmark::Counter::kAvgIterations);
}

/// Test values of which the given share is violated, and edge weights for them, at random.
struct RandomTests {
  RandomTests(int size, double violatedShare) : tests(size), weights(size) {
    KissRandom random;
    for (int i = 0; i < size; ++i) {
      tests[i] = random.uniform(0, 1) < violatedShare ? random.uniform(-10, 0) : 0;
      weights[i] = random.uniform(1, 100);
    }
  }

  DVectorBase<double> tests, weights;
};

/// A choice among all basis positions by edge weights, once per position (range 0) or by blocks (range 1), on values
/// of which few are violated.
void DenseLeavingScan(State& state) {
  constexpr int size = 100000;
  const auto [tests, weights] = RandomTests(size, 0.1);
  int chosen = -1;
  for ([[maybe_unused]] auto round : state) {
    HighestPrice best(weights, 1e-6);
    if (state.range(0) == 0) {
      for (int i = size - 1; i >= 0; --i) best.offer(i, tests[i]);
    } else {
      best.offerAllDescending(tests);
    }
    chosen = best.index();
    benchmark::DoNotOptimize(chosen);
  }
}

/// A choice from the shortlist of the best violations, as hypersparse pricing makes it at each pivot: up to 300
/// members, the size that it reaches on the large network problems between two factorizations, and 8 changed positions,
/// noted in the log of changes as a step notes them. The argument is the size in KB of other data that pass through the
/// caches before each choice, as the factors do.
void ShortlistScan(State& state) {
  constexpr int size = 100000;
  auto [tests, weights] = RandomTests(size, 0.6);
  KissRandom random;
  double violationSum = 0;
  bool sumValid = false, sparse = true;
  int denseRounds = 0;
  DIdxSet infeasible(size), updated(size);
  PodArray<ViolationMark> marks(size);
  for (int i = 0; i < size; ++i) {
    marks[i] = tests[i] < 0 ? LISTED : NOT_LISTED;
    if (tests[i] < 0) infeasible.appendIndex(i);
  }
  TestChanges changes;
  changes.noteAll(size);
  const TestSide side{tests, violationSum, sumValid, infeasible, updated, marks, sparse, denseRounds, true, &changes};
  Shortlist shortlist;
  shortlist.rebuild(side, false, {weights, 1e-6});
  // Members that others outprice join the list, as they do while a shortlist ages.
  for (int k = 0; k < 200; ++k) {
    updated.clear();
    updated.appendIndex(static_cast<int>(random.uniform(0, size - 1)));
    shortlist.scan(side, {weights, 1e-6});
  }
  // The changed positions are violated too little to join, so that every round does the same.
  updated.clear();
  for (int k = 0; k < 8; ++k) {
    const int i = static_cast<int>(random.uniform(0, size - 1));
    if (marks[i] == SHORTLISTED) continue;
    tests[i] = -1e-3;
    changes.note(i);
    if (marks[i] == NOT_LISTED) infeasible.appendIndex(i);
    marks[i] = LISTED;
    updated.appendIndex(i);
  }
  OtherWork other(state.range(0));
  int chosen = -1;
  for ([[maybe_unused]] auto round : state) {
    other.passThroughCaches(state);
    chosen = shortlist.scan(side, {weights, 1e-6}).index();
    benchmark::DoNotOptimize(chosen);
  }
}

/// The dense choice of a leaving position as a step leaves it: 60 % of 100,000 positions violated, as on the large
/// network problems, and 8 of them changed before each choice. The first argument chooses a whole scan (0) or one that
/// keeps the highest price of each block (1); the second is the size in KB of other data that pass through the caches
/// before each choice.
void DenseLeavingChoice(State& state) {
  constexpr int size = 100000;
  auto [tests, weights] = RandomTests(size, 0.6);
  double violationSum = 0;
  bool sumValid = false, sparse = false;
  int denseRounds = 0;
  DIdxSet infeasible(size), updated(size);
  PodArray<ViolationMark> marks(size);
  TestChanges changes;
  changes.noteAll(size);
  const TestSide side{tests, violationSum, sumValid, infeasible, updated, marks, sparse, denseRounds, false, &changes};
  BlockPrices blockPrices;
  KissRandom random;
  OtherWork other(state.range(1));
  int chosen = -1;
  for ([[maybe_unused]] auto round : state) {
    other.passThroughCaches(state);
    for (int k = 0; k < 8; ++k) {
      const int i = static_cast<int>(random.uniform(0, size - 1));
      tests[i] = random.uniform(-10, 0);
      changes.note(i);
    }
    HighestPrice best(weights, 1e-6);
    if (state.range(0) == 0)
      best.offerAllDescending(tests);
    else
      best = blockPrices.scan(side, weights, false, best);
    chosen = best.index();
    benchmark::DoNotOptimize(chosen);
  }
}

void Presolve(State& state) {
  const DvnLPBase<double> lp = problemOf(state);
  for ([[maybe_unused]] auto round : state) {
    DvnLPBase<double> reduced = lp;
    DvnMainSM().simplify(reduced, 1e-16, 1e-6, 1e-6, true);
  }
}

void solve(State& state, double tolerance) {
  const DvnLPBase<double> lp = problemOf(state);
  for ([[maybe_unused]] auto round : state) {
    Dorvan solver;
    load(solver, lp);
    solver.setRealSetting(RealSetting::FEASTOL, tolerance);
    solver.setRealSetting(RealSetting::OPTTOL, tolerance);
    if (solver.solveProblem() != SolverStatus::OPTIMAL) state.SkipWithError("not solved");
    state.counters["pivots"] = solver.iterationTotal();
  }
}

void Solve(State& state) { solve(state, 1e-6); }
void SolveExactly(State& state) { solve(state, 0.0); }

BENCHMARK(ReadMps)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLp)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(Factorize)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(SparseSolves)->Arg(10)->Arg(30);
BENCHMARK(ForwardSolvesSparseResults)->Arg(60);
BENCHMARK(ForwardSolvesOfInverseRows)->Arg(60)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(ForwardSolvesDenseResults)->Arg(60)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(PivotRows)
    ->Args({30, 0, 0})
    ->Args({30, 1, 0})
    ->Args({60, 0, 0})
    ->Args({60, 1, 0})
    ->Args({60, 0, 1})
    ->Args({60, 1, 1});
// A round that passes other data through the caches spends far longer paused than timed, and the time paused does not
// count towards the benchmark's own limit, so these run a fixed number of rounds.
BENCHMARK(ColdPivotRows)->Args({60, 4096})->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(DenseLeavingScan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(DenseLeavingChoice)->Args({0, 0})->Args({1, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(DenseLeavingChoice)->Args({0, 4096})->Args({1, 4096})->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ShortlistScan)->Arg(0);
BENCHMARK(ShortlistScan)->Arg(4096)->Iterations(2000);
BENCHMARK(HundredUpdates)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(Presolve)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(Solve)->Arg(10)->Arg(25)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(SolveExactly)->Arg(20)->Unit(benchmark::kMillisecond);

/// Transposed solves whose results fill up, as those of primal steepest edge do: each right side has an entry in every
/// 64th row. "fill" is the share of the dimension that the results hold.
void FillingTransposedSolves(State& state) {
  OptimalBasis basis(state);
  const int n = basis.dimension();
  Array<DSVectorBase<double>> sides(16);
  for (int k = 0; k < std::ssize(sides); ++k) {
    for (int i = k; i < n; i += 64) sides[k].appendEntry(i, 1.0 + i % 7);
  }
  SSVectorBase<double> row(n);
  double filled = 0;
  for (const auto& side : sides) {
    basis.lu.solveTransposed(row, side);
    filled += static_cast<double>(std::ranges::count_if(row, [](double x) { return x != 0; })) / n;
  }
  state.counters["fill"] = filled / std::ssize(sides);
  int next = 0;
  for ([[maybe_unused]] auto round : state) basis.lu.solveTransposed(row, sides[next++ % sides.size()]);
}

BENCHMARK(FillingTransposedSolves)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

/// Rows of the inverse of an updated basis, e_i^T B^-1, which the dual simplex method takes at every pivot. Most stay
/// sparse; some fill a good part of the space.
void TransposedSolvesOfUnitRows(State& state) {
  OptimalBasis& basis = updatedBasis(state);
  SSVectorBase<double> row(basis.dimension());
  int next = 0;
  std::int64_t nonzeros = 0;
  for ([[maybe_unused]] auto round : state) {
    basis.lu.solveTransposed(row, basis.units[next]);
    nonzeros += row.isSetUp() ? row.size() : basis.dimension();
    next = (next + 7919) % basis.dimension();
  }
  state.counters["nonzeros"] = benchmark::Counter(static_cast<double>(nonzeros), benchmark::Counter::kAvgIterations);
}

BENCHMARK(TransposedSolvesOfUnitRows)->Arg(60);

/// The pair of transposed solves of a primal steepest-edge step: a row of the inverse, and B^-T d with d an entering
/// column's B^-1 a, whose result the pricer reads only at a few rows (here the row's nonzeros). The second argument is
/// 0 to solve for the whole of the second result, 1 to solve for the rows that are read. "read" counts those rows.
void PrimalPricerSolves(State& state) {
  OptimalBasis& basis = updatedBasis(state);
  const int n = basis.dimension();
  Array<DSVectorBase<double>> directions;
  SSVectorBase<double> row(n), second(n), rightSide(n);
  for (int k = 0; directions.size() < 32; ++k) {
    basis.lu.solveForUpdate(row, basis.lp.colVector(k * 7919 % basis.lp.colCount()));
    if (row.size() < 10) continue;
    DSVectorBase<double>& direction = directions.emplace_back();
    for (const int i : row.indices()) direction.appendEntry(i, row[i]);
  }
  const bool atReads = state.range(1) != 0;
  int next = 0;
  std::int64_t read = 0;
  for ([[maybe_unused]] auto round : state) {
    const auto& unit = basis.units[next * 7919 % n];
    rightSide.loadFromSparse(directions[next % directions.size()]);
    if (!atReads) {
      basis.lu.solveTransposed2(row, second, unit, rightSide);
    } else if (basis.lu.solveTransposed2Deferring(row, second, unit, rightSide)) {
      basis.lu.solveTransposedAt(second, rightSide, row.indices());
    }
    rightSide.markSetUp(0);
    read += row.size();
    ++next;
  }
  state.counters["read"] = benchmark::Counter(static_cast<double>(read), benchmark::Counter::kAvgIterations);
}

BENCHMARK(PrimalPricerSolves)->Args({60, 0})->Args({60, 1});

/// A basis of unit columns and a few dense ones that share their rows, as where a few columns link a large problem:
/// every unit's row leaves each dense column before the small nucleus of the dense ones is factorized.
void FactorizeUnitsAndDenseColumns(State& state) {
  const int n = static_cast<int>(state.range());
  constexpr int dense = 20;
  KissRandom random;
  Array<DSVectorBase<double>> columns(n);
  for (int j = 0; j < dense; ++j) {
    for (int i = 0; i < n; ++i) {
      if (i < dense || random.uniform(0, 1) < 0.5) columns[j].appendEntry(i, i == j ? 10 : random.uniform(-1, 1));
    }
  }
  // The units come in an order that has nothing to do with their rows.
  Array<int> rows(n);
  std::iota(rows.begin(), rows.end(), 0);
  for (int j = n - 1; j > dense; --j) std::swap(rows[j], rows[dense + static_cast<int>(random.uniform(0, j - dense))]);
  for (int j = dense; j < n; ++j) columns[j].appendEntry(rows[j], 1);
  Array<const SVectorBase<double>*> basis;
  for (const auto& column : columns) basis.push_back(&column);
  SLUFactor lu;
  for ([[maybe_unused]] auto round : state) {
    if (lu.loadMatrix(basis.data(), n) != FACTOR_OK) state.SkipWithError("singular");
  }
}

BENCHMARK(FactorizeUnitsAndDenseColumns)->Arg(3000)->Unit(benchmark::kMicrosecond);

/// Solves with the columns of the problem after as many updates as the large network problems make between two
/// factorizations, whose row transformations then weigh in every forward solve.
void ForwardSolvesAfterManyUpdates(State& state) {
  OptimalBasis& basis = updatedBasis(state, 200);
  const int count = basis.lp.colCount();
  forwardSolves(
      state, basis, count, [&](int k) -> auto& { return basis.lp.colVector(k * 7919 % count); });
}

BENCHMARK(ForwardSolvesAfterManyUpdates)->Arg(60);

/// An optimal basis of about 25,000 rows, as large as those of the network problems that refactorize hundreds of times:
/// mostly singletons, and a small nucleus.
BENCHMARK(Factorize)->Arg(60)->Unit(benchmark::kMicrosecond);

/// The dual simplex method by columns, run to the optimum of the network.
class SolvedByDualColumns : public DvnSolver {
public:
  explicit SolvedByDualColumns(const State& state) : DvnSolver(LEAVE, COLUMN) {
    attachLinearSolver(&lu, false);
    attachPricer(&pricer, false);
    attachRatioTester(&tester, false);
    loadProblem(problemOf(state));
    solve();
  }

private:
  SLUFactor lu;
  DvnSteepPR pricer;
  DvnBoundFlippingRT tester;
};

/// The right side of the basic values, rebuilt from the sides and the nonbasic columns as at each factorization.
void RecomputeRightSide(State& state) {
  SolvedByDualColumns solver(state);
  for ([[maybe_unused]] auto round : state) solver.recomputeFrhs();
}
BENCHMARK(RecomputeRightSide)->Arg(60)->Unit(benchmark::kMicrosecond);

/// The test values of the basic values after a step that moved all of them, without violation lists, half of them
/// violated at random, as where most basic values are infeasible.
void RefreshBasicTests(State& state) {
  SolvedByDualColumns solver(state);
  KissRandom random;
  solver.leaveSparsePricing = false;
  solver.Fvec.delta().zeroAll();
  for (int k = 0; k < solver.dimension(); ++k) {
    solver.Fvec[k] = solver.LBbound[k] + random.uniform(-1, 1);
    solver.Fvec.delta().setEntry(k, 1.0);
  }
  for ([[maybe_unused]] auto round : state) solver.refreshChangedFtests();
}
BENCHMARK(RefreshBasicTests)->Arg(60)->Unit(benchmark::kMicrosecond);

/// The test values of all basic values afresh, as at each factorization, with their list of violations: half of them
/// violated at random, too few for the list to overflow.
void RecomputeBasicTests(State& state) {
  SolvedByDualColumns solver(state);
  KissRandom random;
  for (int k = 0; k < solver.dimension(); ++k) solver.Fvec[k] = solver.LBbound[k] + random.uniform(-1, 1);
  for ([[maybe_unused]] auto round : state) solver.recomputeFtest();
  state.counters["violations"] = solver.positionTests().infeasible.size();
}
BENCHMARK(RecomputeBasicTests)->Arg(60)->Unit(benchmark::kMicrosecond);

/// The ratio test of the leaving algorithm, both ways along a long row: random prices on the given share of the rows
/// and their products with the columns, made before the clock runs.
void ratioTestsOfRows(State& state, double pricedShare) {
  SolvedByDualColumns solver(state);
  DvnFastRT tester;
  tester.attachSolver(&solver);
  KissRandom random;
  for ([[maybe_unused]] auto round : state) {
    state.PauseTiming();
    solver.clearUpdateVectors();
    for (int i = 0; i < solver.dimension(); ++i) {
      if (random.uniform(0, 1) < pricedShare) solver.CoPvec.delta().appendEntry(i, random.uniform(-1, 1));
    }
    solver.preparePvecUpdate();
    state.counters["entries"] = solver.CoPvec.delta().size() + solver.Pvec.delta().size();
    state.ResumeTiming();
    for (const double direction : {1.0, -1.0}) {
      double step = direction * infinity;
      benchmark::DoNotOptimize(tester.findEntering(step, 0, false));
    }
  }
}

/// Prices on a sixteenth of the rows: some ten thousand entries in all.
void RatioTestOfLongRows(State& state) { ratioTestsOfRows(state, 1.0 / 16); }
/// Prices on half of the rows, whose products cover most of the columns, as on a problem with few rows and many
/// columns.
void RatioTestOfDenseRows(State& state) { ratioTestsOfRows(state, 1.0 / 2); }
BENCHMARK(RatioTestOfLongRows)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(RatioTestOfDenseRows)->Arg(60)->Unit(benchmark::kMicrosecond);

/// Lists a vector of 100,000 entries whose values were written without a list, as a dense solve leaves a row of the
/// inverse: nonzeros in runs of 1 to 16 at random places, the given number per thousand in all.
void ListUnlistedVector(State& state) {
  constexpr int size = 100000;
  SSVectorBase<double> v(size);
  KissRandom random;
  const double runsPerPosition = static_cast<double>(state.range()) / 1000 / 8.5;
  for (int i = 0; i < size; ++i) {
    if (random.uniform(0, 1) >= runsPerPosition) continue;
    for (int end = std::min(size, i + 1 + static_cast<int>(random.uniform(0, 16))); i < end; ++i) {
      v.data()[i] = random.uniform(-1, 1);
    }
  }
  v.markNotSetUp();
  v.buildIndex();
  state.counters["nonzeros"] = v.size();
  for ([[maybe_unused]] auto round : state) {
    v.markNotSetUp();
    v.buildIndex();
    benchmark::DoNotOptimize(v.indexData());
  }
}
BENCHMARK(ListUnlistedVector)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

/// The pivot row of a problem with few rows and many columns: 500 rows of 700 entries at random columns among 50,000,
/// times a row of the inverse that comes unlisted with nonzeros in every second row, as a dense solve leaves it.
void ProductsOfLongRows(State& state) {
  constexpr int rows = 500;
  constexpr int columns = 50000;
  constexpr int rowLength = 700;
  KissRandom random;
  SVSetBase<double> A(rows, rows * rowLength);
  for (int i = 0; i < rows; ++i) {
    SVectorBase<double>& row = A.newVector(rowLength);
    Array<char> taken(columns, 0);
    while (row.size() < rowLength) {
      const int j = std::min(columns - 1, static_cast<int>(random.uniform(0, columns)));
      if (std::exchange(taken[j], 1) == 0) row.appendEntry(j, random.uniform(-1, 1));
    }
  }
  SSVectorBase<double> x(rows);
  SSVectorBase<double> product(columns);
  for ([[maybe_unused]] auto round : state) {
    state.PauseTiming();
    product.zeroAll();
    x.zeroAll();
    for (int i = 0; i < rows; i += 2) x.data()[i] = random.uniform(-1, 1);
    x.markNotSetUp();
    state.ResumeTiming();
    product.setToProductSettingUp(A, x);
  }
  state.counters["nonzeros"] = product.size();
}
BENCHMARK(ProductsOfLongRows)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dorvan::bench
