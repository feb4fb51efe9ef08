#include <iostream>
#include <sstream>

#include "tests/fuzz/fuzzer.h"
#include "tests/support/lpbuilder.h"
#include "tests/support/testsolver.h"

namespace dorvan::test {

/// Whatever the file said, and whether or not it was accepted, the solver goes on to prove the optimum.
AssertionResult check(const std::string& input) {
  // Every kind of column and of row. The parallel columns x0 and x5 allow a singular basis.
  static const DvnLPBase<double> lp =
      makeLp(SENSE_MAX, {{3, 0, 4}, {1}, {-1, -infinity, infinity}, {1, -infinity, 2}, {1, 1, 1}, {2}},
             {{-infinity, {1, 2, 0, 0, 1, 1}, 6},
              {-3, {0, -1, 1}},
              {1, {1, 0, 1, 1, 0, 1}, 8},
              {2, {0, 1, 0, 1}, 2},
              {-infinity, {0, 1, 1}}});
  std::cerr.rdbuf(nullptr);
  for (const Loop loop : allLoops) {
    TestSolver solver(lp, loop);
    std::istringstream in(input);
    solver.readBasisStream(in, nullptr, nullptr);
    solver.solve();
    if (AssertionResult result = isCertified(solver); !result) return result << " in " << loop;
  }
  return AssertionSuccess();
}

}  // namespace dorvan::test
