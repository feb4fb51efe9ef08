#pragma once

#include <vector>

#include "dorvan/lp/lp.h"
#include "dorvan/support/tolerances.h"

namespace dorvan::test {

struct Column {
  double objective = 0;
  double lower = 0;
  double upper = infinity;
};

struct Row {
  double lhs = -infinity;
  std::vector<double> coefficients{};  ///< one per column; those missing at the end are 0
  double rhs = infinity;
};

/// An LP written down as on paper. For max 3x + y with x in [0, 4], y >= 0 and x + 2y <= 6:
///
///     makeLp(SENSE_MAX, {{3, 0, 4}, {1}}, {{-infinity, {1, 2}, 6}})
///
/// DvnLPBase<Rational>(lp) gives its exact copy.
DvnLPBase<double> makeLp(ObjSense sense, const std::vector<Column>& columns, const std::vector<Row>& rows);

}  // namespace dorvan::test
