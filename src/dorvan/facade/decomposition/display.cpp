/*
 * Writes the progress table of the decomposition loop and tests the time limit. The table goes
 * straight to the stream of the normal level, guarded by the verbosity remembered at construction,
 * so lowering the level during the loop does not silence it.
 */
#include "dorvan/facade/decomposition/display.h"

#include <iomanip>

namespace dorvan {

void DecompDisplay::printDecompDisplayLine(int reducedRowCount, bool forceLine, bool forceHeader) {
  constexpr int LINES_PER_HEADER = 30;
  if (verbosity < DvnOut::NORMAL) return;
  std::ostream& out = context.messages.getStream(DvnOut::NORMAL);
  // Held in 64 bits because a large frequency times 30 would overflow an int. It is used as a
  // divisor, so it must not be zero.
  const std::int64_t frequency = context.settings[IntSetting::DECOMP_DISPLAYFREQ];

  // Skipped lines count too. With a frequency of 5 the header comes at calls 0, 150 and 300, thus
  // after thirty lines.
  if (forceHeader || decompDisplayCount % (LINES_PER_HEADER * frequency) == 0)
    out << "type |   time |   iters | red iter | alg iter |     rows |     cols |  shift   |    value\n";
  if (forceLine || decompDisplayCount % frequency == 0) {
    DvnSolver& solver = context.mainSolver;
    const RunStatistics& stats = context.stats;
    out << (solver.algorithmType == AlgorithmType::LEAVE ? "  L  |" : "  E  |");
    out << std::fixed << std::setw(7) << std::setprecision(1) << stats.solveTimer->elapsed() << " |";
    for (const int count : {stats.iterationCount, stats.decompReducedIterations, stats.decompAlgorithmIterations,
                            reducedRowCount, solver.colCount()})
      out << std::setw(8) << count << " | ";
    out << std::scientific << std::setprecision(2) << solver.shift() << " | ";
    out << std::setprecision(8) << solver.value() << std::endl;
  }
  ++decompDisplayCount;
}

bool decompTimeLimitReached(const DecompContext& context, double limit) {
  if (limit < 0.0 || limit >= infinity || context.stats.solveTimer->elapsed() < limit) return false;
  log(context.messages, DvnOut::HIGH, " --- timelimit (", context.mainSolver.timeLimit(), ") reached\n");
  context.mainSolver.solverStatus = SolverStatus::ABORT_TIME;
  return true;
}

}  // namespace dorvan
