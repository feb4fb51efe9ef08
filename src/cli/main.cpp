// The console program. It exits with 0 after a completed run, whatever the solver found, and with 1 when the command
// line is wrong, a file cannot be read or written (the report on standard output too), or an exception ends the run.

#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <new>

#include "cli/heap.h"
#include "cli/listings.h"
#include "cli/options.h"
#include "dorvan/facade/dorvan.h"
#include "dorvan/support/exceptions.h"
#include "dorvan/support/memory.h"
#include "dorvan/support/nametable.h"

namespace dorvan {
namespace {

/// One run of the program. A step that returns false has said why on standard error.
class Session {
public:
  // The steps build on each other: settings must be final before the problem is read, and the
  // problem must be loaded before it is solved. The solver's outcome does not enter the return
  // value, which depends on the command line and the files.
  bool run(Arguments arguments) {
    solver.reportVersion();
    print("A linear-programming solver by the Dorvan project\n\n");
    if (!configure(arguments)) return false;

    // A settings file that cannot be written fails the run, but the solve still takes place.
    const bool saved = saveSettings(options.saveSettings, "parameters", false) &
                       saveSettings(options.saveChangedSettings, "modified parameters", true);
    // Both settings files have been attempted by now, since & evaluates its two operands where &&
    // would skip the second after a failure. A run without a problem file gets this far only if it
    // asked for at least one of them, as configure checks.
    if (options.problemFile == nullptr) {
      print('\n');
      return saved;
    }

    if (!loadInput()) return false;
    solver.solveProblem();
    reportResults();
    // saveBasis stands first so that the basis is still written when saving the settings has
    // failed.
    return saveBasis() && saved;
  }

private:
  template <class... Pieces>
  void print(const Pieces&... pieces) const {
    log(solver.messages, DvnOut::NORMAL, pieces...);
  }

  bool configure(Arguments arguments) {
    // Parsing has two results: the returned options, and the settings it has already applied to
    // the solver.
    const std::optional<Options> parsed = parseOptions(arguments, solver);
    if (!parsed) return false;
    options = *parsed;

    if (shows(solver.messages, DvnOut::NORMAL)) {
      // This object lasts until the end of the block, so it covers just the printing of the
      // changed settings.
      const ScopedLevel normal(solver.messages, DvnOut::NORMAL);
      solver.printChangedSettings();
    }
    // Without a problem file, saving settings is the only useful request. A command line that
    // merely loads a settings file, for example, ends here with the usage text and a failed run.
    if (options.problemFile == nullptr && options.saveSettings == nullptr && options.saveChangedSettings == nullptr) {
      showUsage(arguments, 0);
      return false;
    }
    // The test waits until parsing is over because the mode may come from an option or from the
    // settings file, and the final value is the one that counts.
    if (solver.intSetting(IntSetting::SYNCMODE) == SYNC_MANUAL) {
      logError("Error: manual synchronization is invalid on command line.  Change parameter int:syncmode.\n");
      return false;
    }
    return true;
  }

  bool saveSettings(const char* file, const char* what, bool onlyChanged) const {
    // An option that was not given counts as success, so the caller can combine the results
    // without asking which files were wanted.
    if (file == nullptr) return true;
    print("Saving ", what, " to settings file <", file, "> . . .\n");
    if (solver.writeSettingsFile(file, onlyChanged)) return true;
    logError("Error writing ", what, " to file <", file, ">\n");
    return false;
  }

  bool loadInput() {
    UserTimer readingTimer;
    readingTimer.startClock();
    // The problem comes first, because the other three steps need it and the names read with it.
    // The chain stops at the first failure, and the problem and its dual are written before the
    // solve.
    if (!readProblem() || !writeProblem() || !writeDual() || !readBasis()) return false;

    // The time is printed with two decimals, which would otherwise stick to the stream. The former
    // precision is fetched first so that the same message can put it back.
    const auto precision = static_cast<int>(solver.messages.getStream(DvnOut::NORMAL).precision());
    print("Reading took ", std::fixed, std::setprecision(2), readingTimer.stopClock(), std::scientific,
          std::setprecision(precision), " seconds.\n\n");
    print("LP has ", solver.realRowCount(), " rows ", solver.realColCount(), " columns and ", solver.realNonzeroCount(),
          " nonzeros.\n\n");
    return true;
  }

  bool readProblem() {
    const char* const file = options.problemFile;
    // Parsing makes this call only when it meets the solvemode option. A command line with just
    // --readmode=1, or a settings file that selects rational reading, is caught here, before the
    // problem is read.
    keepRationalProblemIfNeeded(solver);
    const bool rational = solver.intSetting(IntSetting::READMODE) == READ_RATIONAL;
    print("Reading ", rational ? "(rational)" : "(real)", " LP file <", file, "> . . .\n");
    return reportRead(solver.readProblemFile(file, &rowNames, &colNames), file);
  }

  bool readBasis() {
    const char* const file = options.readBasis;
    if (file == nullptr) return true;
    print("Reading basis file <", file, "> . . . ");
    return reportRead(solver.loadBasisFromFile(file, &rowNames, &colNames), file);
  }

  bool writeProblem() const {
    const char* const file = options.writeProblem;
    return file == nullptr ||
           reportWritten(solver.writeRealProblemFile(file, &rowNames, &colNames, nullptr, false), "LP", "file", file);
  }

  bool writeDual() const {
    const char* const file = options.writeDual;
    return file == nullptr || reportWritten(solver.writeDualOfRealProblem(file), "dual LP", "dual file", file);
  }

  bool saveBasis() const {
    const char* const file = options.writeBasis;
    if (file == nullptr) return true;
    // Having no basis to write leads to a warning, not to a failed run.
    if (solver.basisAvailable()) {
      return reportWritten(solver.saveBasisToFile(file, &rowNames, &colNames), "basis information", "file", file);
    }
    log(solver.messages, DvnOut::WARNING, "No basis information available.  Could not write file <", file, ">\n\n");
    return true;
  }

  static bool reportRead(bool success, const char* file) {
    if (!success) logError("Error while reading file <", file, ">.\n");
    return success;
  }

  bool reportWritten(bool success, const char* contents, const char* fileKind, const char* file) const {
    if (success) {
      print("Written ", contents, " to file <", file, ">.\n\n");
    } else {
      logError("Error while writing ", fileKind, " <", file, ">.\n\n");
    }
    return success;
  }

  void reportResults() {
    // Primal values belong to columns and dual values to rows, hence the different name tables.
    if (options.listPrimal) listPrimal(solver, colNames);
    if (options.listRationalPrimal) listRationalPrimal(solver, colNames);
    if (options.listDual) listDual(solver, rowNames);
    if (options.listRationalDual) listRationalDual(solver, rowNames);
    if (options.checkSolution) verifySolution(solver);
    if (options.showStatistics) {
      print("Statistics\n==========\n\n");
      solver.reportStatistics(solver.messages.getStream(DvnOut::NORMAL));
    }
  }

  // Members are destroyed in reverse order, so the two name tables outlive the solver declared
  // after them.
  NameTable rowNames;
  NameTable colNames;
  Dorvan solver;
  // The file names in here point into the arguments of main and are not copies.
  Options options;
};

bool runReportingExceptions(Arguments arguments) {
  try {
    // The session is a temporary, so the solver is destroyed before this function returns, also
    // when an exception ends the run. The end of main relies on that.
    return Session().run(arguments);
  } catch (const DvnException& failure) {
    logError("Exception caught: ", failure.message(), '\n');
  } catch (const std::bad_alloc&) {
    logError("Exception caught: Error allocating memory\n");
  }
  return false;
}

/// The report is part of the run: when standard output cannot take all of it (a full disk, a closed output), the run
/// fails.
bool reportReachedItsReader() {
  // The C++ stream is flushed first because it may pass its text on to the C stream, which is
  // flushed next. The ferror test also finds an earlier failed write that a later successful flush
  // would not reveal.
  std::cout.flush();
  if (std::cout.good() && std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
  logError("Error writing the report to standard output\n");
  return false;
}

}  // namespace
}  // namespace dorvan

int main(int argc, char* argv[]) {
  // This must stay ahead of the other calls, since it prepares the heap from which later
  // allocations are served.
  dorvan::prepareHeap();
  dorvan::installMultiprecisionMemoryFunctions();
  const bool completed = dorvan::runReportingExceptions({argv, static_cast<std::size_t>(argc)});
  // The session and its solver no longer exist at this point.
  dorvan::Rational::disablePooling();
  const bool reported = dorvan::reportReachedItsReader();
  // The output was checked in a statement of its own, so a failed run still flushes it and reports
  // trouble with it.
  return completed && reported ? EXIT_SUCCESS : EXIT_FAILURE;
}
