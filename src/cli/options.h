#pragma once

#include <optional>
#include <span>

namespace dorvan {

class Dorvan;

/// What a command line asks for beyond settings. A file name is null when its option is absent.
struct Options {
  const char* problemFile = nullptr;
  const char* readBasis = nullptr;
  const char* writeBasis = nullptr;
  const char* writeProblem = nullptr;
  const char* writeDual = nullptr;
  const char* loadSettings = nullptr;
  const char* saveSettings = nullptr;
  const char* saveChangedSettings = nullptr;

  bool listPrimal = false;
  bool listRationalPrimal = false;
  bool listDual = false;
  bool listRationalDual = false;
  bool showStatistics = false;
  bool checkSolution = false;
};

/// The arguments of `main`, the program's name first.
using Arguments = std::span<const char* const>;

/// Scans the options up to the problem file and applies each setting to `solver` as it comes. Options overrule a
/// settings file wherever they stand. A bad option gets the usage text and no result.
std::optional<Options> parseOptions(Arguments arguments, Dorvan& solver);

/// Writes the usage text to standard error, after naming the offending argument; 0 stands for a missing input file.
void showUsage(Arguments arguments, std::size_t offender);

/// A problem that is read exactly and may be solved exactly needs its real and rational form kept in step.
void keepRationalProblemIfNeeded(Dorvan& solver);

}  // namespace dorvan
