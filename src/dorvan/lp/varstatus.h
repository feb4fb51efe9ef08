#pragma once

#include <iosfwd>

namespace dorvan {

/// Where a column, or the activity of a row, stands in a basis. The solver, the presolver and the user all exchange
/// bases in these terms. For a row, upper means its right-hand side and lower its left-hand side.
enum class VarStatus {
  ON_UPPER = 0,
  ON_LOWER = 1,
  FIXED = 2,  ///< nonbasic between equal bounds
  ZERO = 3,   ///< nonbasic and free, at 0
  BASIC = 4,
  UNDEFINED = 5
};

std::ostream& operator<<(std::ostream& stream, VarStatus status);

}  // namespace dorvan
