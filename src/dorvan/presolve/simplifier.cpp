/*
 * Base state and bookkeeping for a simplifier: its name, a timer, running totals of the
 * reductions, an accumulated offset and the message stream. Copying and assigning carry the
 * totals, offset and stream over but leave each object its own timer.
 */
#include "dorvan/presolve/simplifier.h"

#include <ostream>

namespace dorvan {

DvnSimplifier::DvnSimplifier(const char* name, Timer::Kind kind)
    : name_(name), timer(makeTimer(kind)), timerKind(kind) {}

// Delegating makes a separate timer of the same kind, so the source's measurements don't run on in
// the copy.
DvnSimplifier::DvnSimplifier(const DvnSimplifier& other) : DvnSimplifier(other.name_, other.timerKind) {
  totals = other.totals;
  accumulatedOffset = other.accumulatedOffset;
  messageOut = other.messageOut;
}

DvnSimplifier& DvnSimplifier::operator=(const DvnSimplifier& other) {
  if (this == &other) return *this;
  // The time spent stays this object's own.
  name_ = other.name_;
  timerKind = other.timerKind;
  totals = other.totals;
  accumulatedOffset = other.accumulatedOffset;
  minimalReduction = other.minimalReduction;
  messageOut = other.messageOut;
  return *this;
}

DvnSimplifier::~DvnSimplifier() = default;

double DvnSimplifier::timeSpent() const { return timer->elapsed(); }

void DvnSimplifier::takePostsolvedValues(DVectorBase<double>& x, DVectorBase<double>& y, DVectorBase<double>& s,
                                         DVectorBase<double>& r) {
  x = postsolvedPrimal();
  y = postsolvedDual();
  s = postsolvedSlacks();
  r = postsolvedRedCosts();
}

// A new field must be added here too, or its counts are lost on merging. A row pass that only kept
// bounds or sides is not merged at all.
DvnSimplifier::Counts& DvnSimplifier::Counts::operator+=(const Counts& other) {
  removedRows += other.removedRows;
  removedCols += other.removedCols;
  removedNonzeros += other.removedNonzeros;
  changedBounds += other.changedBounds;
  changedSides += other.changedSides;
  keptBounds += other.keptBounds;
  keptSides += other.keptSides;
  return *this;
}

std::ostream& operator<<(std::ostream& os, DvnSimplifier::Outcome outcome) {
  switch (outcome) {
    case DvnSimplifier::SUCCESS: return os << "SUCCESS";
    case DvnSimplifier::INFEASIBLE: return os << "INFEASIBLE";
    case DvnSimplifier::DUAL_INFEASIBLE: return os << "DUAL_INFEASIBLE";
    case DvnSimplifier::UNBOUNDED: return os << "UNBOUNDED";
    case DvnSimplifier::VANISHED: return os << "VANISHED";
  }
  // Reached only by a value outside the enumerators; without a default label, compilers can warn
  // about an unhandled one.
  return os << "UNKNOWN";
}

}  // namespace dorvan
