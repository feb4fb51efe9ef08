// What the facade prints about a solve.

#include <iomanip>
#include <sstream>

#include "dorvan/facade/dorvan.h"
#include "dorvan/support/version.h"

namespace dorvan {
namespace {

struct StatusText {
  SolverStatus status;
  const char* text;
};

constexpr StatusText STATUS_TEXTS[] = {
    {SolverStatus::OPTIMAL, "problem is solved [optimal]"},
    {SolverStatus::UNBOUNDED, "problem is solved [unbounded]"},
    {SolverStatus::INFEASIBLE, "problem is solved [infeasible]"},
    {SolverStatus::INFEASIBLE_OR_UNBOUNDED, "problem is solved [infeasible or unbounded]"},
    {SolverStatus::ERROR, "error [unspecified]"},
    {SolverStatus::NO_RATIOTESTER, "error [no ratiotester loaded]"},
    {SolverStatus::NO_PRICER, "error [no pricer loaded]"},
    {SolverStatus::NO_SOLVER, "error [no linear solver loaded]"},
    {SolverStatus::NOT_INIT, "error [not initialized]"},
    {SolverStatus::ABORT_CYCLING, "solving aborted [cycling]"},
    {SolverStatus::ABORT_TIME, "solving aborted [time limit reached]"},
    {SolverStatus::ABORT_ITER, "solving aborted [iteration limit reached]"},
    {SolverStatus::ABORT_VALUE, "solving aborted [objective limit reached]"},
    {SolverStatus::SINGULAR, "basis is singular"},
    {SolverStatus::NO_PROBLEM, "no problem loaded"},
    {SolverStatus::REGULAR, "basis is regular"},
};

// Falls back to "unknown" for a status that the table lacks, such as the UNKNOWN that
// invalidateSolutions sets. A new status therefore needs its own entry above to be reported by
// name.
const char* textOf(SolverStatus status) {
  for (const StatusText& entry : STATUS_TEXTS)
    if (entry.status == status) return entry.text;
  return "unknown";
}

// The facade is not const because the size methods may first convert the real solution into the
// rational one.
void reportSizes(std::ostream& out, Dorvan& facade) {
  // Calls the same size method twice, with base 2 and with base 10, so that both figures on a line
  // describe the same quantity.
  const auto line = [&](const char* label, int (Dorvan::*size)(int)) {
    out << label << (facade.*size)(2) << " / " << (facade.*size)(10) << '\n';
  };
  out << "Size (base 2/10)    : \n";
  line("  Total primal      : ", &Dorvan::totalSizePrimal);
  line("  Total dual        : ", &Dorvan::totalSizeDual);
  line("  DLCM primal       : ", &Dorvan::dlcmSizePrimal);
  line("  DLCM dual         : ", &Dorvan::dlcmSizeDual);
  line("  DMAX primal       : ", &Dorvan::dmaxSizePrimal);
  line("  DMAX dual         : ", &Dorvan::dmaxSizeDual);
}

template <class R>
using Violation = bool (Dorvan::*)(R& max, R& sum);

template <class R>
void reportViolations(std::ostream& out, Dorvan& facade, Violation<R> bound, Violation<R> row, Violation<R> reducedCost,
                      Violation<R> dual) {
  const auto line = [&](const char* label, Violation<R> violation) {
    // Fresh zeros for each line keep the figures of one violation out of the next. When the method
    // returns false the values are not printed at all, so dashes mean "not available" while "0 /
    // 0" is a real result.
    R max(0), sum(0);
    if ((facade.*violation)(max, sum))
      out << label << max << " / " << sum << '\n';
    else
      out << label << "- / -\n";
  };
  line("  Max/sum bound     : ", bound);
  line("  Max/sum row       : ", row);
  line("  Max/sum redcost   : ", reducedCost);
  line("  Max/sum dual      : ", dual);
}

}  // namespace

void Dorvan::reportVersion() const {
  // gmp_version is the string inside the GMP library that the program is linked with, so it names
  // the library in use rather than the header compiled against.
  log(messages, DvnOut::NORMAL, "Dorvan version ", VERSION_MAJOR, '.', VERSION_MINOR, '.', VERSION_PATCH,
      " [mode: optimized] [precision: ", sizeof(double), " byte] [rational: GMP ", gmp_version,
      "] [githash: ", buildRevision(), "]\n");
}

void Dorvan::reportStatus(std::ostream& out, SolverStatus status) const {
  out << "Dorvan status       : " << textOf(status) << '\n';
}

// The time is printed in fixed notation with two digits and the objective in scientific notation
// with eight. The closing std::fixed ends the scientific notation for whatever is written to the
// stream next.
void Dorvan::reportSummary(std::ostream& out) {
  reportStatus(out, currentStatus);
  out << "Solving time (sec)  : " << std::fixed << std::setprecision(2) << solveDuration() << '\n'
      << "Iterations          : " << iterationTotal() << '\n'
      << "Objective value     : " << std::scientific << std::setprecision(8) << realObjectiveValue() << '\n'
      << std::fixed;
}

void Dorvan::reportSolutionQuality(std::ostream& out) {
  // The floating-point branch raises the precision to 8. Putting the old value back at the end
  // lets reportStatistics go on with the 2 digits it has chosen.
  const auto precision = out.precision();
  // The mode that the solve really used decides here, not the solve mode setting. With neither
  // mode recorded there is no objective to show, only a dash.
  if (solveModeUsed == SOLVE_FLOATING) {
    out << std::scientific << std::setprecision(8) << "Solution (real)     : \n"
        << "  Objective value   : " << realObjectiveValue() << '\n';
  } else if (solveModeUsed == SOLVE_RATIONAL) {
    out << "Solution (rational) : \n  Objective value   : " << rationalObjectiveValue() << '\n';
    reportSizes(out, *this);
  } else {
    out << "Solution            : \n  Objective value   : -\n";
  }

  const int checkMode = settings[IntSetting::CHECKMODE];
  // The kind of check is independent of how the LP was solved. CHECK_AUTO follows the read mode:
  // an LP read as rational is checked exactly, one read as floating-point with doubles, even after
  // a rational solve.
  if (checkMode == CHECK_RATIONAL || (checkMode == CHECK_AUTO && settings[IntSetting::READMODE] == READ_RATIONAL)) {
    out << "Violation (rational): \n";
    reportViolations<Rational>(out, *this, &Dorvan::rationalBoundViolation, &Dorvan::rationalRowViolation,
                               &Dorvan::rationalReducedCostViolation, &Dorvan::rationalDualViolation);
  } else {
    out << "Violations (real)   : \n";
    reportViolations<double>(out, *this, &Dorvan::realBoundViolation, &Dorvan::realRowViolation,
                             &Dorvan::realReducedCostViolation, &Dorvan::realDualViolation);
  }
  out.precision(precision);
}

// Prefers the shape kept in decompOrigShape; without one, the shape of the present real LP is
// used.
std::ostream& Dorvan::reportOriginalProblemShape(std::ostream& out) const {
  return out << (decompOrigShape ? *decompOrigShape : realProblem().shape());
}

void Dorvan::reportStatistics(std::ostream& out) {
  // precision(2) sets the new value and returns the old one, which the last line restores.
  const auto precision = out.precision(2);
  reportStatus(out, currentStatus);
  out << "Original problem    : \n";
  // The decomposition simplex comes first, so with it only the shape is printed, whatever the read
  // mode. The rational LP is described only if it exists and the read mode is rational; otherwise
  // the real LP is.
  if (settings[BoolSetting::DECOMPOSITIONDUALSIMPLEX])
    reportOriginalProblemShape(out);
  else if (rationalProblem && settings[IntSetting::READMODE] == READ_RATIONAL)
    rationalProblem->describeProblem(out);
  else
    realProblem().describeProblem(out);
  out << "Objective sense     : " << (objectiveSense() == SENSE_MIN ? "minimize\n" : "maximize\n");
  reportSolutionQuality(out);
  runStats.writeReport(out);
  out.precision(precision);
}

std::string Dorvan::statisticsText() const {
  std::ostringstream text;
  text << std::fixed << std::setprecision(2);
  // A width set by setw holds for one output only and so is repeated in each line, whereas fixed
  // and the precision stay in force. A time of 3.14159 becomes 3.14, padded to ten characters;
  // integer counts are padded but get no decimals.
  const auto line = [&](const char* label, auto value) { text << label << std::setw(10) << value << '\n'; };
  line("Factorizations     : ", runStats.realFactorCount);
  line("  Time spent       : ", runStats.realFactorTime);
  line("Solves             : ", runStats.realSolveCount);
  line("  Time spent       : ", runStats.realSolveTime);
  line("Solution time      : ", solveDuration());
  line("Iterations         : ", iterationTotal());
  return text.str();
}

}  // namespace dorvan
