/*
 * Turns the solver's enums into text for output streams. Each stream operator hands its value to
 * one lookup, which searches a constant table for that enum and returns the name found there. Four
 * of the operators print a placeholder for a value without an entry, while the one for
 * `VectorStatus` reports it and throws. An enumerator added to one of these enums therefore needs
 * an entry in its table as well.
 */
#include "dorvan/simplex/status.h"

#include <algorithm>
#include <cstddef>
#include <ostream>

#include "dorvan/support/exceptions.h"

namespace dorvan {
namespace {

// One table row. The tables are searched by value, so their order is free and need not follow the
// enum's.
template <class Enum>
struct Named {
  Enum value;
  const char* name;
};

constexpr Named<AlgorithmType> ALGORITHM_NAMES[] = {{AlgorithmType::ENTER, "ENTER"}, {AlgorithmType::LEAVE, "LEAVE"}};

constexpr Named<Representation> REPRESENTATION_NAMES[] = {{Representation::ROW, "ROW"},
                                                          {Representation::COLUMN, "COLUMN"}};

constexpr Named<SolverStatus> SOLVER_STATUS_NAMES[] = {
    {SolverStatus::ERROR, "ERROR"},
    {SolverStatus::NO_RATIOTESTER, "NO_RATIOTESTER"},
    {SolverStatus::NO_PRICER, "NO_PRICER"},
    {SolverStatus::NO_SOLVER, "NO_SOLVER"},
    {SolverStatus::NOT_INIT, "NOT_INIT"},
    {SolverStatus::ABORT_CYCLING, "ABORT_CYCLING"},
    {SolverStatus::ABORT_TIME, "ABORT_TIME"},
    {SolverStatus::ABORT_ITER, "ABORT_ITER"},
    {SolverStatus::ABORT_VALUE, "ABORT_VALUE"},
    {SolverStatus::SINGULAR, "SINGULAR"},
    {SolverStatus::NO_PROBLEM, "NO_PROBLEM"},
    {SolverStatus::REGULAR, "REGULAR"},
    {SolverStatus::RUNNING, "RUNNING"},
    {SolverStatus::UNKNOWN, "UNKNOWN"},
    {SolverStatus::OPTIMAL, "OPTIMAL"},
    {SolverStatus::UNBOUNDED, "UNBOUNDED"},
    {SolverStatus::INFEASIBLE, "INFEASIBLE"},
};

// Some names, such as OPTIMAL and SINGULAR, also occur among the solver statuses, so the printed
// text alone does not tell which of the two was meant.
constexpr Named<BasisStatus> BASIS_STATUS_NAMES[] = {
    {BasisStatus::NO_PROBLEM, "NO_PROBLEM"}, {BasisStatus::SINGULAR, "SINGULAR"},
    {BasisStatus::REGULAR, "REGULAR"},       {BasisStatus::DUAL, "DUAL"},
    {BasisStatus::PRIMAL, "PRIMAL"},         {BasisStatus::OPTIMAL, "OPTIMAL"},
    {BasisStatus::UNBOUNDED, "UNBOUNDED"},   {BasisStatus::INFEASIBLE, "INFEASIBLE"},
};

// Case carries meaning: capitals stand for the primal statuses and small letters for the dual
// ones, so "U" and "u" differ.
constexpr Named<VectorStatus> VECTOR_STATUS_LETTERS[] = {
    {VectorStatus::PRIMAL_FIXED, "X"},    {VectorStatus::PRIMAL_AT_LOWER, "L"},
    {VectorStatus::PRIMAL_AT_UPPER, "U"}, {VectorStatus::PRIMAL_FREE_AT_ZERO, "F"},
    {VectorStatus::DUAL_FREE, "f"},       {VectorStatus::DUAL_AT_UPPER, "u"},
    {VectorStatus::DUAL_AT_LOWER, "l"},   {VectorStatus::DUAL_AT_BOTH, "x"},
    {VectorStatus::DUAL_UNDEFINED, "."},
};

// Taking the table by reference lets the compiler deduce `N`, so a table can grow without a count
// to update. `unlisted` is returned as it is and may be null.
template <class Enum, std::size_t N>
const char* nameOf(Enum value, const Named<Enum> (&table)[N], const char* unlisted = "?other?") {
  const auto* entry = std::ranges::find(table, value, &Named<Enum>::value);
  // `table + N` is the end that the search returns when nothing matches, and it must not be
  // dereferenced.
  return entry == table + N ? unlisted : entry->name;
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, AlgorithmType type) { return stream << nameOf(type, ALGORITHM_NAMES); }

std::ostream& operator<<(std::ostream& stream, Representation representation) {
  return stream << nameOf(representation, REPRESENTATION_NAMES);
}

std::ostream& operator<<(std::ostream& stream, SolverStatus status) {
  return stream << nameOf(status, SOLVER_STATUS_NAMES);
}

std::ostream& operator<<(std::ostream& stream, BasisStatus status) {
  return stream << nameOf(status, BASIS_STATUS_NAMES);
}

std::ostream& operator<<(std::ostream& stream, VectorStatus status) {
  // Null as the fallback tells a missing entry from a letter, and it must not reach the stream as
  // a string.
  if (const char* letter = nameOf(status, VECTOR_STATUS_LETTERS, nullptr)) return stream << letter;
  // The number goes out before the throw, as the exception is given only a code.
  stream << "\nInvalid status <" << static_cast<int>(status) << ">\n";
  throwShouldNeverHappen("XDVNDE01");
}

}  // namespace dorvan
