// Times the main stages on generated problems, to compare two builds. Each argument is the side of the network.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <sstream>

#include "bench/problems.h"
#include "dorvan/facade/dorvan.h"
#include "dorvan/presolve/mainsm.h"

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
    Array<int> basic(dimension());
    solver.basisIndices(basic.data());
    for (int i = 0; i < dimension(); ++i) units.emplace_back(i);
    for (const int index : basic) columns.push_back(index >= 0 ? &lp.colVector(index) : &units[-1 - index]);
    factorize();
  }

  int dimension() const { return lp.rowCount(); }
  void factorize() { lu.loadMatrix(columns.data(), dimension()); }

  DvnLPBase<double> lp;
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

/// Brings 100 columns into the basis, each in the place of its largest pivot.
void HundredUpdates(State& state) {
  OptimalBasis basis(state);
  SSVectorBase<double> column(basis.dimension());
  const auto smaller = [&](int a, int b) { return std::abs(column[a]) < std::abs(column[b]); };
  for ([[maybe_unused]] auto round : state) {
    for (int k = 0; k < 100; ++k) {
      const SVectorBase<double>& entering = basis.lp.colVector(k * 7919 % basis.lp.colCount());
      basis.lu.solveForUpdate(column, entering);
      basis.lu.replaceColumn(*std::ranges::max_element(column.indices(), smaller), entering);
    }
    state.PauseTiming();
    basis.factorize();
    state.ResumeTiming();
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

}  // namespace
}  // namespace dorvan::bench
