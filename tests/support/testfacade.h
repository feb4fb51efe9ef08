#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "dorvan/facade/dorvan.h"

namespace dorvan::test {

/// A facade that keeps its messages to itself.
class TestFacade : public Dorvan {
public:
  /// `settings` is a list of setting texts, such as "int:simplifier=0 real:feastol=0"; they are applied first.
  explicit TestFacade(std::string_view settings = "");
  explicit TestFacade(const DvnLPBase<double>& lp, std::string_view settings = "") : TestFacade(settings) { load(lp); }

  void configure(std::string_view settings);
  /// Replaces the real LP, and takes over the sense and the offset.
  void load(const DvnLPBase<double>& lp);

  /// All messages since the last call.
  std::string takeOutput();

  /// Chooses the floating-point path and cuts a solve short with an exception while the real LP is held apart. No basis
  /// is left.
  void interruptSolve();

private:
  std::ostringstream output;
};

struct Basis {
  std::vector<VarStatus> rows;
  std::vector<VarStatus> cols;

  bool operator==(const Basis&) const = default;
};

Basis basisOf(const Dorvan& facade);

/// The facade's queries for the real LP give exactly the data of `lp`.
testing::AssertionResult holdsProblem(const Dorvan& facade, const DvnLPBase<double>& lp);

/// The facade has solved `lp`, and its floating-point vectors and objective value prove the status that it reports.
testing::AssertionResult provesItsAnswer(Dorvan& facade, const DvnLPBase<double>& lp);

}  // namespace dorvan::test
