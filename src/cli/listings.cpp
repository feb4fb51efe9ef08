/*
 * Prints solution vectors as pairs of name and value, and reports whether a solution holds within
 * its tolerance. Each listing function asks the solver to copy a vector, turns to another vector
 * or a plain message when the copy fails, and ends the output with a line break of its own. The
 * two overloads of listNonzeros, one for double and one for Rational, print the entries and leave
 * their last line open so that a caller can add to it. The checks share one template, report,
 * which is told through member function pointers what to measure.
 */
#include "cli/listings.h"

#include <iomanip>

#include "dorvan/facade/dorvan.h"
#include "dorvan/support/nametable.h"

namespace dorvan {
namespace {

template <class... Pieces>
void print(const Dorvan& solver, const Pieces&... pieces) {
  log(solver.messages, DvnOut::NORMAL, pieces...);
}

/// Enough decimals to show everything that does not count as zero.
int listedDecimals() {
  // With an epsilon of 3e-10 the quotient is about 3.3e9 and its logarithm 9.52, which the cast
  // cuts to 9 decimals. An epsilon of 0 makes the quotient infinite, and an infinite value must
  // not reach the cast, so 16 is used instead.
  const double resolution = 1.0 / ThreadTolerances::zeroEps();
  return std::isfinite(resolution) ? static_cast<int>(std::log10(resolution)) : 16;
}

/// Lists the values and opens the closing sentence about `others`. Returns the number of nonzeros.
int listNonzeros(const Dorvan& solver, const char* heading, const VectorBase<double>& values, const NameTable& names,
                 const char* others) {
  const double epsilon = ThreadTolerances::zeroEps();
  const int decimals = listedDecimals();
  int nonzeros = 0;
  print(solver, '\n', heading, " (name, value):\n");
  for (int i = 0; i < values.dimension(); ++i) {
    // An entry of exactly epsilon counts as zero, in keeping with the word "within" in the closing
    // sentence.
    if (std::abs(values[i]) <= epsilon) continue;
    print(solver, names.nameAt(i), '\t', std::setw(decimals + 10), std::setprecision(decimals), values[i], '\n');
    ++nonzeros;
  }
  // The number format stays with the stream after this call. Epsilon needs scientific notation, so
  // the message ends by switching to fixed notation with 8 decimals for whatever is printed next.
  print(solver, "All other ", others, " are zero (within ", std::setprecision(1), std::scientific, epsilon,
        std::setprecision(8), std::fixed, ").");
  return nonzeros;
}

int listNonzeros(const Dorvan& solver, const char* heading, const VectorBase<Rational>& values, const NameTable& names,
                 const char* others) {
  int nonzeros = 0;
  print(solver, '\n', heading, " (name, value):\n");
  for (int i = 0; i < values.dimension(); ++i) {
    // Rationals are exact, so no tolerance applies here and even a tiny entry is listed.
    if (values[i] == 0) continue;
    print(solver, names.nameAt(i), '\t', values[i], '\n');
    ++nonzeros;
  }
  print(solver, "All other ", others, " are zero.");
  return nonzeros;
}

template <class R>
void listPrimalSolution(const Dorvan& solver, const VectorBase<R>& values, const NameTable& colNames) {
  const int nonzeros = listNonzeros(solver, "Primal solution", values, colNames, "variables");
  print(solver, " Solution has ", nonzeros, " nonzero entries.");
}

/// The primal or the dual half of a check.
template <class R>
struct Check {
  using Measure = bool (Dorvan::*)(R& max, R& sum);

  const char* title;
  const char* name;
  bool available;
  // Both measures deliver a largest violation and a sum, and return false when they cannot be
  // computed.
  Measure ofColumns;
  Measure ofRows;
  RealSetting tolerance;
};

template <class R>
void report(Dorvan& solver, const Check<R>& check) {
  R ofColumns{};
  R ofRows{};
  R sum{};
  if (!check.available) {
    // The row measure is not called when the column measure fails. Both write to the same sum,
    // which is not used afterwards.
    print(solver, "No ", check.name, " solution available.\n");
  } else if (!(solver.*check.ofColumns)(ofColumns, sum) || !(solver.*check.ofRows)(ofRows, sum)) {
    print(solver, "Could not check ", check.name, " solution.\n");
  } else {
    // A reference is enough, because std::max returns one of two locals that live until the
    // function ends.
    const R& worst = std::max(ofColumns, ofRows);
    // A violation equal to the tolerance still passes. With column and row violations of 1e-7 and
    // 3e-6 and a tolerance of 1e-6, the worst is 3e-6 and the verdict is infeasible.
    print(solver, check.title, " solution ", worst <= solver.realSetting(check.tolerance) ? "feasible" : "infeasible",
          " in original problem (max. violation = ", std::scientific, worst, std::setprecision(8), std::fixed, ").\n");
  }
}

void verifyRealSolution(Dorvan& solver) {
  report<double>(solver, {"Primal", "primal", solver.primalAvailable(), &Dorvan::realBoundViolation,
                          &Dorvan::realRowViolation, RealSetting::FEASTOL});
  report<double>(solver, {"Dual", "dual", solver.dualAvailable(), &Dorvan::realReducedCostViolation,
                          &Dorvan::realDualViolation, RealSetting::OPTTOL});
}

void verifyRationalSolution(Dorvan& solver) {
  report<Rational>(solver, {"Primal", "primal", solver.primalAvailable(), &Dorvan::rationalBoundViolation,
                            &Dorvan::rationalRowViolation, RealSetting::FEASTOL});
  report<Rational>(solver, {"Dual", "dual", solver.dualAvailable(), &Dorvan::rationalReducedCostViolation,
                            &Dorvan::rationalDualViolation, RealSetting::OPTTOL});
}

}  // namespace

void listPrimal(Dorvan& solver, const NameTable& colNames) {
  DVectorBase<double> values(solver.realColCount());
  if (solver.copyRealPrimalRay(values)) {
    listNonzeros(solver, "Primal ray", values, colNames, "entries");
  } else if (solver.copyRealPrimal(values)) {
    listPrimalSolution(solver, values, colNames);
  } else {
    print(solver, "No primal information available.");
  }
  print(solver, '\n');
}

void listDual(Dorvan& solver, const NameTable& rowNames) {
  DVectorBase<double> values(solver.realRowCount());
  if (solver.copyRealDualFarkas(values)) {
    listNonzeros(solver, "Dual ray", values, rowNames, "entries");
  } else if (solver.copyRealDual(values)) {
    listNonzeros(solver, "Dual solution", values, rowNames, "dual values");
  } else {
    print(solver, "No dual information available.");
  }
  print(solver, '\n');
}

void listRationalPrimal(Dorvan& solver, const NameTable& colNames) {
  DVectorBase<Rational> values(solver.realColCount());
  if (solver.copyRationalPrimal(values)) {
    listPrimalSolution(solver, values, colNames);
  } else {
    print(solver, "No primal (rational) solution available.");
  }
  print(solver, '\n');
}

void listRationalDual(Dorvan& solver, const NameTable& rowNames) {
  DVectorBase<Rational> values(solver.realRowCount());
  // Unlike its real counterpart, this listing makes no attempt to find a ray first.
  if (solver.copyRationalDual(values)) {
    listNonzeros(solver, "Dual multipliers", values, rowNames, "dual values");
  } else {
    print(solver, "No dual (rational) solution available.");
  }
  print(solver, '\n');
}

void verifySolution(Dorvan& solver) {
  const int mode = solver.intSetting(IntSetting::CHECKMODE);
  // The automatic mode follows the way the problem was read: rational reading leads to the
  // rational check. Whatever is left, automatic mode with real reading included, gets the check in
  // doubles.
  if (mode == CHECK_RATIONAL || (mode == CHECK_AUTO && solver.intSetting(IntSetting::READMODE) == READ_RATIONAL)) {
    verifyRationalSolution(solver);
  } else {
    verifyRealSolution(solver);
  }
  print(solver, '\n');
}

}  // namespace dorvan
