#pragma once

#include <gtest/gtest.h>

#include <iosfwd>

#include "dorvan/pricing/dantzigpr.h"
#include "dorvan/ratiotest/fastrt.h"
#include "dorvan/simplex/solver.h"

namespace dorvan::test {

struct Loop {
  Representation representation;
  AlgorithmType type;
};
std::ostream& operator<<(std::ostream& stream, const Loop& loop);

inline constexpr Loop primalByColumns{Representation::COLUMN, AlgorithmType::ENTER};
inline constexpr Loop dualByColumns{Representation::COLUMN, AlgorithmType::LEAVE};
inline constexpr Loop dualByRows{Representation::ROW, AlgorithmType::ENTER};
inline constexpr Loop primalByRows{Representation::ROW, AlgorithmType::LEAVE};
inline constexpr Loop allLoops[] = {primalByColumns, dualByColumns, dualByRows, primalByRows};

/// A solver that is ready to solve `lp` from the slack basis. It owns an LU and duplicates of the two components.
class TestSolver : public DvnSolver {
public:
  TestSolver(const DvnLPBase<double>& lp, Loop loop, const DvnPricer& rule = DvnDantzigPR(),
             const DvnRatioTester& tester = DvnFastRT());
  TestSolver(const DvnLPBase<double>& lp, Representation rep, AlgorithmType type,
             const DvnPricer& rule = DvnDantzigPR(), const DvnRatioTester& tester = DvnFastRT())
      : TestSolver(lp, {rep, type}, rule, tester) {}
};

/// The solver claims an optimum, unboundedness or infeasibility of the LP it holds, and what it hands out proves it.
/// At an optimum each row and column that is not basic also sits at the value that its status names.
testing::AssertionResult isCertified(DvnSolver& solver, double tolerance = 1e-6);

}  // namespace dorvan::test
