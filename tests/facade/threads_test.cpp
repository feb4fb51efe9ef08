#include <gtest/gtest.h>

#include <ostream>
#include <thread>
#include <vector>

#include "tests/facade/problems.h"
#include "tests/support/testfacade.h"

namespace dorvan::test {
namespace {

/// What a solve leaves behind that another facade could disturb.
struct Outcome {
  SolverStatus status;
  int iterations;
  std::vector<double> primal;
  bool operator==(const Outcome&) const = default;
  friend void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << outcome.status << " after " << outcome.iterations << " iterations";
  }
};

/// The floating-point, the exact and the decomposition path, in turn.
Outcome solve(unsigned seed) {
  static const char* const paths[] = {"", "int:solvemode=2", "bool:decompositiondualsimplex=true"};
  TestFacade facade(mediumLp(seed), paths[seed % 3]);
  Outcome outcome{facade.solveProblem(), facade.iterationTotal(), {}};
  DVectorBase<double> x(facade.realColCount());
  if (facade.copyRealPrimal(x)) outcome.primal.assign(x.begin(), x.end());
  return outcome;
}

// Run it also in a build with -DDORVAN_SANITIZE=thread, where a data race between the facades fails it.
TEST(Threads, FacadesOnSeparateThreadsSolveAsEachDoesAlone) {
  constexpr unsigned threads = 4, problems = 24;
  std::vector<Outcome> alone;
  for (unsigned seed = 0; seed < problems; ++seed) alone.push_back(solve(seed));
  EXPECT_EQ(alone[0].status, SolverStatus::OPTIMAL);

  std::vector<std::thread> workers;
  for (unsigned first = 0; first < threads; ++first)
    workers.emplace_back([&, first] {
      for (unsigned k = 0; k < problems; ++k) {
        const unsigned seed = (k + first * problems / threads) % problems;
        EXPECT_EQ(solve(seed), alone[seed]) << seed;
      }
    });
  for (std::thread& worker : workers) worker.join();
}

}  // namespace
}  // namespace dorvan::test
