#pragma once

#include <iosfwd>

// The modes and statuses of the simplex solver. `DvnSolver` and `DvnBasis` adopt these enumerations, so that
// `DvnSolver::OPTIMAL` names `SolverStatus::OPTIMAL` and `DvnBasis::OPTIMAL` names `BasisStatus::OPTIMAL`.

namespace dorvan {

/// Which half of an exchange the pricer chooses; the ratio test chooses the other.
enum class AlgorithmType { ENTER = -1, LEAVE = 1 };

/// What the basis matrix is made of. With columns, entering is the primal simplex and leaving the dual one; with rows
/// it is the other way round.
enum class Representation { ROW = -1, COLUMN = 1 };

/// Whether the solver keeps every pricing value current, or the pricer computes those it looks at.
enum class PricingMode { PRICE_ALL = 0, PRICE_SUBSET = 1 };

/// Which of several optimal bases to move towards after a solve.
enum class PolishingMode { POLISH_OFF = 0, POLISH_MAX_BASIC_SLACK = 1, POLISH_MIN_BASIC_SLACK = 2 };
using enum PolishingMode;

enum class SolverStatus {
  ERROR = -15,
  NO_RATIOTESTER = -14,
  NO_PRICER = -13,
  NO_SOLVER = -12,  ///< no LU is attached
  NOT_INIT = -11,
  ABORT_DECOMP_ITER = -10,  ///< the decomposition's search for a starting basis ran out of iterations
  ABORT_DEGENERACY = -9,    ///< that search found a basis degenerate enough
  ABORT_CYCLING = -8,
  ABORT_TIME = -7,
  ABORT_ITER = -6,
  ABORT_VALUE = -5,
  SINGULAR = -4,
  NO_PROBLEM = -3,
  REGULAR = -2,
  RUNNING = -1,
  UNKNOWN = 0,
  OPTIMAL = 1,
  UNBOUNDED = 2,
  INFEASIBLE = 3,
  INFEASIBLE_OR_UNBOUNDED = 4  ///< reported by the layers above, never by the simplex solver itself
};

/// What is known about a basis as a whole. The order matters: above `NO_PROBLEM` there is a basis, and from `REGULAR`
/// on it is not known to be singular.
enum class BasisStatus {
  NO_PROBLEM = -2,
  SINGULAR = -1,
  REGULAR = 0,
  DUAL = 1,    ///< dual feasible
  PRIMAL = 2,  ///< primal feasible
  OPTIMAL = 3,
  UNBOUNDED = 4,
  INFEASIBLE = 5
};

/// The status of one row or column. A primal status (negative) holds the variable at a bound. A dual status (positive)
/// lets it move and is named after the bound that holds its *dual* variable: `DUAL_AT_UPPER` belongs to a variable with
/// only a finite lower bound. The basis matrix consists of the dual statuses in the column representation and of the
/// primal ones in the row representation.
enum class VectorStatus {
  PRIMAL_FIXED = -6,
  PRIMAL_AT_LOWER = -4,
  PRIMAL_AT_UPPER = -2,
  PRIMAL_FREE_AT_ZERO = -1,
  DUAL_FREE = 1,      ///< equal bounds
  DUAL_AT_UPPER = 2,  ///< a lower bound only
  DUAL_AT_LOWER = 4,  ///< an upper bound only
  DUAL_AT_BOTH = 6,   ///< two different bounds
  DUAL_UNDEFINED = 8  ///< no bound
};

constexpr bool isPrimalStatus(VectorStatus status) { return static_cast<int>(status) < 0; }
constexpr bool isDualStatus(VectorStatus status) { return static_cast<int>(status) > 0; }

/// Whether a row or column of this status is part of the basis matrix.
constexpr bool isBasicIn(Representation representation, VectorStatus status) {
  return static_cast<int>(status) * static_cast<int>(representation) > 0;
}

std::ostream& operator<<(std::ostream& stream, AlgorithmType type);
std::ostream& operator<<(std::ostream& stream, Representation representation);
std::ostream& operator<<(std::ostream& stream, SolverStatus status);
std::ostream& operator<<(std::ostream& stream, BasisStatus status);
/// Writes one letter: X, L, U, F for the primal statuses and f, u, l, x, '.' for the dual ones.
std::ostream& operator<<(std::ostream& stream, VectorStatus status);

}  // namespace dorvan
