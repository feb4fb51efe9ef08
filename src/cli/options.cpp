/*
 * Turns the command line into an Options value and into settings on the solver. parseOptions walks
 * through the arguments and hands each to applyOption, which tries the tables of switches, file
 * names and one-character choices, and leaves the rest to applyValue. Settings reach the solver at
 * once, while switches and file names are collected for the caller to act on. The exception is the
 * settings file, which is read during the scan and makes it start over.
 */
#include "cli/options.h"

#include <string_view>

#include "dorvan/facade/dorvan.h"
#include "dorvan/support/numbertext.h"

namespace dorvan {
namespace {

// This text is not derived from the tables below, so an option that is added or changed there must
// be edited here too.
constexpr std::string_view OPTION_HELP = R"(general options:
  --readbas=<basfile>    read starting basis from file
  --writebas=<basfile>   write terminal basis to file
  --writefile=<lpfile>   write LP to file in LP or MPS format depending on extension
  --writedual=<lpfile>   write the dual LP to a file in LP or MPS format depending on extension
  --<type>:<name>=<val>  change parameter value using syntax of settings file entries
  --loadset=<setfile>    load parameters from settings file (overruled by command line parameters)
  --saveset=<setfile>    save parameters to settings file
  --diffset=<setfile>    save modified parameters to settings file

limits and tolerances:
  -t<s>                  set time limit to <s> seconds
  -i<n>                  set iteration limit to <n>
  -f<eps>                set primal feasibility tolerance to <eps>
  -o<eps>                set dual feasibility (optimality) tolerance to <eps>

algorithmic settings (* indicates default):
  --readmode=<value>     choose reading mode for <lpfile> (0* - floating-point, 1 - rational)
  --solvemode=<value>    choose solving mode (0 - floating-point solve, 1* - auto, 2 - force iterative refinement)
  -s<value>              choose simplifier/presolver (0 - off, 1* - auto)
  -g<value>              choose scaling (0 - off, 1 - uni-equilibrium, 2* - bi-equilibrium, 3 - geometric, 4 - iterated geometric, 5 - least squares)
  -p<value>              choose pricing (0* - auto, 1 - dantzig, 2 - parmult, 3 - devex, 4 - quicksteep, 5 - steep)
  -r<value>              choose ratio tester (0 - textbook, 1 - harris, 2 - fast, 3* - boundflipping)

display options:
  -v<level>              set verbosity to <level> (0 - error, 1 - warning, 2 - debug, 3 - normal, 4 - high, 5 - full)
  -x                     print primal solution
  -y                     print dual multipliers
  -X                     print primal solution in rational numbers
  -Y                     print dual multipliers in rational numbers
  -q                     display detailed statistics
  -c                     perform final check of optimal solution in original problem

)";

template <class Target>
struct Option {
  std::string_view text;
  Target target;
};

// These match as prefixes, and what follows the equals sign is the file name. No entry is a prefix
// of another, so their order does not matter.
constexpr Option<const char * Options::*> FILE_OPTIONS[] = {
    {"--readbas=", &Options::readBasis},           {"--writebas=", &Options::writeBasis},
    {"--writefile=", &Options::writeProblem},      {"--writedual=", &Options::writeDual},
    {"--loadset=", &Options::loadSettings},        {"--saveset=", &Options::saveSettings},
    {"--diffset=", &Options::saveChangedSettings},
};

// These must match the whole argument. Something like -x1 passes through the tables unmatched and
// is refused by applyValue.
constexpr Option<bool Options::*> SWITCHES[] = {
    {"-x", &Options::listPrimal},       {"-X", &Options::listRationalPrimal}, {"-y", &Options::listDual},
    {"-Y", &Options::listRationalDual}, {"-q", &Options::showStatistics},     {"-c", &Options::checkSolution},
};

/// Only the first character of these values counts.
constexpr Option<IntSetting> CHOICES[] = {
    {"--readmode=", IntSetting::READMODE},
    {"--solvemode=", IntSetting::SOLVEMODE},
    {"-s", IntSetting::SIMPLIFIER},
    {"-g", IntSetting::SCALER},
    {"-p", IntSetting::PRICER},
    {"-r", IntSetting::RATIOTESTER},
    {"-v", IntSetting::VERBOSITY},
};

/// The options of one letter that take more than a digit, and the setting texts. A value is wholly a number of its
/// kind or refused: the time limit is given in whole seconds, the tolerances as reals.
bool applyValue(char letter, const char* value, Dorvan& solver) {
  // Both readings are tried up front and each case picks the one it needs. The text 2.5 is no
  // whole number, so it is refused as a time limit but can serve as a tolerance.
  const std::optional<int> whole = wholeNumberOf<int>(value);
  const std::optional<double> real = realNumberOf(value);
  switch (letter) {
    // Here the letter is the second dash of a long option: --int:syncmode=1 arrives as the value
    // int:syncmode=1.
    case '-': return solver.parseSettingAssignment(value);
    case 't': return whole && solver.setRealSetting(RealSetting::TIMELIMIT, *whole);
    case 'i': return whole && solver.setIntSetting(IntSetting::ITERLIMIT, *whole);
    case 'f': return real && solver.setRealSetting(RealSetting::FEASTOL, *real);
    case 'o': return real && solver.setRealSetting(RealSetting::OPTTOL, *real);
    default: return false;
  }
}

/// False for an unknown option and for a value that the solver refuses.
bool applyOption(const char* argument, Options& options, Dorvan& solver) {
  const std::string_view given = argument;
  // The tables must come before applyValue. Otherwise a long option such as --readmode=1 would be
  // taken for a setting assignment, because it starts with two dashes as well.
  for (const auto& [text, flag] : SWITCHES) {
    if (given != text) continue;
    options.*flag = true;
    return true;
  }
  for (const auto& [text, fileName] : FILE_OPTIONS) {
    if (!given.starts_with(text)) continue;
    // The first file name wins: after --writebas=a, a later --writebas=b is accepted but changes
    // nothing. The same rule lets parseOptions scan the arguments twice. The pointer refers to the
    // tail of the argument itself, which must therefore outlive the options.
    if (options.*fileName == nullptr) options.*fileName = argument + text.size();
    return true;
  }
  for (const auto& [text, setting] : CHOICES) {
    if (!given.starts_with(text)) continue;
    // Subtracting the character 0 turns a digit into its number, so -g3 sets 3. If the value is
    // missing, the character read is the terminating null, and the result is negative.
    if (!solver.setIntSetting(setting, argument[text.size()] - '0')) return false;
    // This has an effect only if rational reading is already set. With the two options in the
    // opposite order, the call made before the problem is read does the work.
    if (setting == IntSetting::SOLVEMODE) keepRationalProblemIfNeeded(solver);
    return true;
  }
  // At least three characters are needed, so that a letter and a value that is not empty exist. A
  // lone dash or a bare -t is refused here.
  return given.size() > 2 && applyValue(argument[1], argument + 2, solver);
}

/// What follows the problem file is not read, but a user who put an option there should learn that it did nothing.
void reportIgnored(Arguments ignored) {
  logError("Ignored after the problem file:");
  for (const char* argument : ignored) logError(' ', argument);
  logError('\n');
}

}  // namespace

std::optional<Options> parseOptions(Arguments arguments, Dorvan& solver) {
  Options options;
  // Index 0 holds the program's name.
  std::size_t next = 1;
  // An empty argument starts with the terminating null, not with a dash, so it also ends the scan.
  while (next < arguments.size() && arguments[next][0] == '-') {
    const bool settingsLoaded = options.loadSettings != nullptr;
    const bool accepted = applyOption(arguments[next], options, solver);
    // True just for the argument that first names a settings file. In "-f1e-9 --loadset=s -i50"
    // the second argument loads the file and sends the scan back to index 1. The tolerance is
    // applied again, --loadset no longer counts as new, and the scan goes on to -i50, so it cannot
    // loop forever.
    const bool loadsSettings = !settingsLoaded && options.loadSettings != nullptr;
    // The file is read only if the option was accepted. When reading fails, the usage text names
    // the loadset argument as the offender.
    if (!accepted || (loadsSettings && !solver.readSettingsFile(options.loadSettings))) {
      showUsage(arguments, next);
      return std::nullopt;
    }
    // The file may have overwritten what the earlier options set, so they get another turn.
    next = loadsSettings ? 1 : next + 1;
  }
  // Without a problem file the pointer stays null, and the caller decides whether that is an
  // error.
  if (next < arguments.size()) options.problemFile = arguments[next];
  if (next + 1 < arguments.size()) reportIgnored(arguments.subspan(next + 1));
  return options;
}

void showUsage(Arguments arguments, std::size_t offender) {
  if (offender > 0) {
    logError("invalid option \"", arguments[offender], "\"\n\n");
  } else {
    logError("missing input file\n\n");
  }
  // A process can be started with no arguments at all, not even its own name, so there is a
  // fallback.
  logError("usage: ", arguments.empty() ? "dorvan" : arguments[0], " [options] <lpfile>\n",
           "  <lpfile>               linear program as .mps[.gz] or .lp[.gz] file\n\n", OPTION_HELP);
}

void keepRationalProblemIfNeeded(Dorvan& solver) {
  // In other combinations the synchronization mode keeps its value. Repeated calls with the same
  // settings have the same result, so this can be called wherever one of them may have changed.
  if (solver.intSetting(IntSetting::READMODE) == READ_RATIONAL &&
      solver.intSetting(IntSetting::SOLVEMODE) != SOLVE_FLOATING) {
    solver.setIntSetting(IntSetting::SYNCMODE, SYNC_AUTO);
  }
}

}  // namespace dorvan
