// Writes what it takes to repeat a solve from the command line.

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "dorvan/simplex/solver.h"
#include "dorvan/support/outputfile.h"
#include "dorvan/support/version.h"

namespace dorvan {
namespace {

// Ties the name a pricer or ratio tester reports to the value its setting takes in the settings
// file.
struct ComponentCode {
  std::string_view name;
  // Kept as text because it goes into the file unchanged.
  const char* code;
};

constexpr ComponentCode PRICER_CODES[] = {{"Auto", " 0"}, {"Dantzig", "1"}, {"ParMult", "2"},
                                          {"Devex", "3"}, {"Steep", "4"},   {"SteepEx", "5"}};
constexpr ComponentCode TESTER_CODES[] = {{"Default", "0"}, {"Harris", "1"}, {"Fast", "2"}, {"Bound Flipping", "3"}};

/// A component that no setting can choose gets no line.
void writeChoice(std::ostream& out, const char* key, std::span<const ComponentCode> codes, std::string_view name) {
  // The comparison is by content, case and spaces included, so an entry must match what the
  // component's `name()` returns. With the tester table, "Fast" gives the line `int:ratiotester =
  // 2`.
  const auto entry = std::ranges::find(codes, name, &ComponentCode::name);
  if (entry != codes.end()) out << "int:" << key << " = " << entry->code << '\n';
}

// Needs a pricer and a ratio tester in place, since it asks both for their names.
void writeSettings(std::ostream& out, const DvnSolver& solver) {
  out << "# Dorvan version " << VERSION_MAJOR << '.' << VERSION_MINOR << '.' << VERSION_PATCH << ".0\n\n"
      << "# run Dorvan as follows:\n"
      << "# bin/dorvan --loadset=dvncheck.set --readbas=dvncheck.bas dvncheck.mps\n\n"
      << "int:representation = " << (solver.representation == Representation::COLUMN ? 1 : 2) << '\n'
      << "int:factor_update_max = " << solver.maxUpdates << '\n';
  writeChoice(out, "pricer", PRICER_CODES, solver.pricer->name());
  writeChoice(out, "ratiotester", TESTER_CODES, solver.ratioTester->name());
  // The tolerances and the seed are read back from the solver, so the file holds the values in
  // force when it is written.
  out << "real:feastol = " << solver.feastol() << '\n'
      << "real:opttol = " << solver.opttol() << '\n'
      << "real:epsilon_zero = " << solver.epsilon() << '\n'
      << "real:infty = " << infinity << '\n'
      << "uint:random_seed = " << solver.random.getSeed() << '\n';
}

}  // namespace

// Writes settings, LP and basis to three files that share `baseName` and differ in their suffix.
// `lpFormat` affects the basis file alone; the LP is written as MPS either way.
bool DvnSolver::dumpState(const char* baseName, const NameTable* rowNames, const NameTable* colNames,
                          bool lpFormat) const {
  const std::string base = baseName;
  // The chain stops at the first failure: if the `.mps` file can't be written, no `.bas` is
  // attempted, but the `.set` file is not removed. True means that all three succeeded.
  return writeOutputFile((base + ".set").c_str(), [&](std::ostream& out) { writeSettings(out, *this); }) &&
         writeOutputFile((base + ".mps").c_str(),
                         [&](std::ostream& out) { writeMPSFormat(out, rowNames, colNames); }) &&
         saveBasisToFile((base + ".bas").c_str(), rowNames, colNames, lpFormat);
}

}  // namespace dorvan
