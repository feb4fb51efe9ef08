/*
 * Writes a basis as MPS records and reads such records back. For writing, the descriptor is turned
 * into user statuses, and each nonbasic row is spent on at most one basic column. For reading, the
 * records are applied to a separate descriptor, which replaces the current one only once ENDATA
 * has been reached. Names are the only link between a file and the LP, so both directions must
 * build default names by the same rules. The solver's versions add the file handling and withdraw
 * results that belonged to the former basis.
 */
#include "dorvan/simplex/basisfile.h"

#include <algorithm>

#include "dorvan/lp/format/gzstream.h"
#include "dorvan/lp/format/mpsinput.h"
#include "dorvan/simplex/variable.h"
#include "dorvan/support/nametable.h"
#include "dorvan/support/outputfile.h"

namespace dorvan {
namespace {

using enum VectorStatus;

std::string nameOf(const DvnLPBase<double>& lp, DvnId::Kind kind, int index, const NameTable* names) {
  // The table is searched by the key of the id, not by the current index; a row or column without
  // an entry falls back to its default name.
  if (const char* name = names ? names->nameAtSlot(idOf(lp, kind, index).key()) : nullptr) return name;
  return basisDefaultName(kind == DvnId::ROW ? 'C' : 'x', index, names);
}

std::string padded(std::string name) {
  constexpr std::size_t FIELD_WIDTH = 8;
  // Pads but never cuts: "x3" gets six blanks, while a name of ten characters stays whole.
  name.resize(std::max(name.size(), FIELD_WIDTH), ' ');
  return name;
}

/// Finds rows or columns by name. A table with one name for each of them is taken to list them in order. Without such
/// a table they go by the names that the writer gives them. For a table that the writer passed over, its default names
/// come first, and the table's own names serve where they do not clash.
class NameIndex {
public:
  NameIndex(const DvnLPBase<double>& lp, DvnId::Kind kind, const NameTable* given) {
    const int count = countOf(lp, kind);
    // A null result from basisNames for a table that exists means that the writer used default
    // names throughout.
    if (given && !basisNames(given)) {
      for (int i = 0; i < count; ++i) add(nameOf(lp, kind, i, nullptr), i);
    }
    const bool complete = given && given->size() == count;
    for (int i = 0; i < count; ++i) add(complete ? given->nameAt(i) : nameOf(lp, kind, i, given), i);
  }

  /// -1 for an unknown name.
  int find(std::string_view name) const {
    // The position in `names` is not the index itself, because names that were refused leave gaps.
    // If the name of row 2 was refused, row 3 sits at position 2, and indices[2] is 3.
    const int position = names.positionOf(name);
    return position < 0 ? -1 : indices[position];
  }

private:
  void add(std::string_view name, int index) {
    // The first holder of a name keeps it. Both containers must grow together, or `find` would
    // return the wrong index.
    if (names.addName(name)) indices.push_back(index);
  }

  NameTable names;
  Array<int> indices;
};

/// Turns the records of a basis file into a descriptor. Statuses that do not fit the limits are left to the loading.
class BasisReader {
public:
  BasisReader(const DvnSolver& solver, const NameTable* rowNames, const NameTable* colNames)
      : solver(solver), rows(solver, DvnId::ROW, rowNames), cols(solver, DvnId::COLUMN, colNames), basis(solver) {
    for (int j = 0; j < solver.colCount(); ++j) {
      // The file lists only deviations, so a column that no record mentions has to be nonbasic
      // from the start.
      basis.colStatus[j] = limitsOf(solver, DvnId::COLUMN, j).defaultPrimalStatus();
    }
  }

  bool read(MPSInput& input) {
    if (!input.advanceLine() || input.field(0) != "NAME") return false;
    while (input.advanceLine()) {
      // The first section line after NAME decides: ENDATA accepts the file, anything else rejects
      // it. Running out of lines before that is a failure too, so a truncated file is not taken
      // for a short one.
      if (input.atSectionLine()) return input.field(0) == "ENDATA";
      if (!applyRecord(input)) return false;
    }
    return false;
  }

  const BasisDescriptor& descriptor() const { return basis; }

private:
  bool applyRecord(const MPSInput& input) {
    const std::string_view type = input.field(1);
    const int j = cols.find(input.field(2));
    if (j < 0) return false;
    // These two types concern a column alone, so the row field is not looked at.
    if (type == "UL" || type == "LL") {
      basis.colStatus[j] = type == "UL" ? PRIMAL_AT_UPPER : PRIMAL_AT_LOWER;
      return true;
    }
    const int i = rows.find(input.field(3));
    // Row and type are checked before either status is written, so an exchange is applied whole or
    // not at all.
    if (i < 0 || (type != "XU" && type != "XL")) return false;
    // One variable enters the basis as another leaves it, which keeps the number of basics. " XU
    // x3 C1" makes x3 basic and puts C1 at its upper limit.
    basis.colStatus[j] = solver.dualStatusOfColumn(j);
    basis.rowStatus[i] = type == "XU" ? PRIMAL_AT_UPPER : PRIMAL_AT_LOWER;
    return true;
  }

  const DvnSolver& solver;
  NameIndex rows;
  NameIndex cols;
  BasisDescriptor basis;
};

}  // namespace

std::string basisDefaultName(char letter, int index, const NameTable* names) {
  // If the table holds both "x3" and "x3_", index 3 becomes "x3__".
  std::string name = letter + std::to_string(index);
  while (names && names->contains(name)) name += '_';
  return name;
}

const NameTable* basisNames(const NameTable* names) {
  for (int k = 0; names && k < names->size(); ++k) {
    // One unsuitable name rejects the whole table, so that default and given names are not mixed
    // on its account. A null table stays null.
    if (!isMPSName(names->nameAt(k))) return nullptr;
  }
  return names;
}

std::string basisRowName(const DvnLPBase<double>& lp, int i, const NameTable* rowNames) {
  return nameOf(lp, DvnId::ROW, i, rowNames);
}

std::string basisColName(const DvnLPBase<double>& lp, int j, const NameTable* colNames) {
  return nameOf(lp, DvnId::COLUMN, j, colNames);
}

void writeBasisRecords(std::ostream& out, const BasisRecords& basis) {
  out << "NAME  " << basis.title << '\n';
  const int rowCount = static_cast<int>(basis.rows.size());
  // Never reset, so no row is paired twice. Rows {BASIC, ON_LOWER, ON_UPPER} with columns {BASIC,
  // ON_LOWER, BASIC} give XL for x0 and C1, then XU for x2 and C2.
  int i = 0;
  for (int j = 0; j < static_cast<int>(basis.cols.size()); ++j) {
    if (basis.cols[j] == VarStatus::ON_UPPER) {
      out << " UL " << (basis.padUpperRecords ? padded(basis.colName(j)) : basis.colName(j)) << '\n';
    } else if (basis.cols[j] == VarStatus::BASIC) {
      while (i < rowCount && basis.rows[i] == VarStatus::BASIC) ++i;
      // Goes on instead of stopping, because later columns at their upper bounds still need UL
      // records.
      if (i == rowCount) continue;
      out << (basis.rows[i] == VarStatus::ON_UPPER ? " XU " : " XL ") << padded(basis.colName(j)) << "       "
          << basis.rowName(i) << '\n';
      ++i;
    }
  }
  out << "ENDATA\n";
}

bool DvnBasis::readBasisStream(std::istream& in, const NameTable* rowNames, const NameTable* colNames) {
  if (status == NO_PROBLEM) attachSolver(solver, false);
  BasisReader reader(*solver, rowNames, colNames);
  MPSInput input(in);
  // Until the whole file has been read, only the reader's own descriptor changes.
  if (!reader.read(input)) {
    input.syntaxError();
    return false;
  }
  status = REGULAR;
  assignDescriptor(reader.descriptor());
  return true;
}

bool DvnSolver::readBasisStream(std::istream& in, const NameTable* rowNames, const NameTable* colNames) {
  if (!DvnBasis::readBasisStream(in, rowNames, colNames)) return false;
  // Only reached after a successful read, so a rejected file does not cost the solver its
  // initialized state.
  uninitialize();
  setBasisStatus(DvnBasis::REGULAR);
  return true;
}

std::ostream& DvnBasis::writeBasisStream(std::ostream& out, const NameTable* rowNames, const NameTable* colNames,
                                         bool rangedUpperOnly) const {
  Array<VarStatus> rows;
  Array<VarStatus> cols;
  if (status != NO_PROBLEM) {
    for (const VectorStatus colStatus : descriptor.colStatus) cols.push_back(DvnSolver::varStatusOf(colStatus));
    for (int i = 0; i < descriptor.rowStatus.size(); ++i) {
      const VarStatus rowStatus = DvnSolver::varStatusOf(descriptor.rowStatus[i]);
      // With `rangedUpperOnly`, a row at its upper limit is written as XU only if its dual status
      // is DUAL_AT_BOTH; any other such row is written as XL.
      const bool hideSide = rangedUpperOnly && rowStatus == VarStatus::ON_UPPER && dualStatusOfRow(i) != DUAL_AT_BOTH;
      rows.push_back(hideSide ? VarStatus::ON_LOWER : rowStatus);
    }
  }
  writeBasisRecords(
      out, {.rows = rows,
            .cols = cols,
            .rowName = [&, rowNames = basisNames(rowNames)](int i) { return basisRowName(*solver, i, rowNames); },
            .colName = [&, colNames = basisNames(colNames)](int j) { return basisColName(*solver, j, colNames); }});
  return out;
}

bool DvnSolver::loadBasisFromFile(const char* fileName, const NameTable* rowNames, const NameTable* colNames) {
  igzstream file(fileName);
  // The ending can be judged only after reading, so a false result does not imply that the former
  // basis is still loaded.
  return file && readBasisStream(file, rowNames, colNames) && file.endsIntact();
}

bool DvnSolver::saveBasisToFile(const char* fileName, const NameTable* rowNames, const NameTable* colNames,
                                bool /*lpFormat*/) const {
  return writeOutputFile(fileName, [&](std::ostream& out) { writeBasisStream(out, rowNames, colNames); });
}

}  // namespace dorvan
