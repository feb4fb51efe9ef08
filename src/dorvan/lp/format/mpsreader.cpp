// Reads an LP in MPS format; docs/formats.md describes what is accepted.

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "dorvan/lp/format/mpsinput.h"
#include "dorvan/lp/format/numbers.h"
#include "dorvan/lp/format/reading.h"
#include "dorvan/lp/lp.h"
#include "dorvan/support/idxset.h"
#include "dorvan/support/messages.h"

namespace dorvan {
namespace {

struct Heading {
  std::string_view keyword;
  MPSSection section;
  bool isOptional;
};

/// Indexed by section.
constexpr Heading HEADINGS[] = {
    {"NAME", SECTION_NAME, false},    {"OBJSEN", SECTION_OBJSENSE, true},  {"OBJNAME", SECTION_OBJNAME, true},
    {"ROWS", SECTION_ROWS, false},    {"COLUMNS", SECTION_COLUMNS, false}, {"RHS", SECTION_RHS, false},
    {"RANGES", SECTION_RANGES, true}, {"BOUNDS", SECTION_BOUNDS, true},    {"ENDATA", SECTION_ENDATA, false},
};

/// Takes the current line as the heading of the next section. Only optional sections may be passed over.
bool enterNextSection(MPSInput& in) {
  for (const Heading* next = HEADINGS + in.section + 1;; ++next) {
    const std::string_view word = in.field(0);
    if (next->section == SECTION_OBJSENSE ? word.starts_with(next->keyword) : word == next->keyword) {
      in.section = next->section;
      return true;
    }
    if (!next->isOptional) return false;
  }
}

/// Finds names for records that mostly come in the order of the rows or columns, each once or twice, as right-hand
/// sides and bounds do: the last position found and the one after it are tried before the hash table, whose search in
/// a large table costs a few cache misses.
class OrderedLookup {
public:
  explicit OrderedLookup(const NameTable& names) : names(names) {}

  /// The position of the name, or -1.
  int positionOf(std::string_view name) {
    for (const int k : {last, last + 1}) {
      if (k >= 0 && k < names.size() && name == std::string_view(names.nameAt(k))) return last = k;
    }
    return last = names.positionOf(name);
  }

private:
  const NameTable& names;
  int last = -1;
};

/// Parses the file into plain arrays, from which the LP is built at its exact size once the whole file has proved
/// sound. A function that returns bool returns false for a syntax error in the current line.
template <class R>
class MPSReader {
public:
  MPSReader(std::istream& stream, NameTable& rowNames, NameTable& colNames, DIdxSet* intVars, const DvnOut* out)
      : in(stream), rowNames(rowNames), colNames(colNames), intVars(intVars), out(out) {}

  bool read() {
    while (in.section != SECTION_ENDATA) {
      if (!readSection() || !enterNextSection(in)) in.syntaxError();
    }
    return !in.hasError;
  }

  ObjSense sense() const { return in.objSense; }

  /// The rows come without entries.
  void moveRowsTo(LPRowSetBase<R>& set) {
    set.reserve(static_cast<int>(rows.size()));
    for (Row& row : rows) set.append(std::move(row.lhs), SVectorBase<R>(), std::move(row.rhs), R());
  }

  void moveColumnsTo(LPColSetBase<R>& set) {
    set.reserveColumns(static_cast<int>(columns.size()));
    set.reserveNonzeros(static_cast<int>(entries.size()));
    Nonzero<R>* next = entries.data();
    for (Column& column : columns) {
      SVectorBase<R> vector(column.entryCount, next);
      vector.setSize(column.entryCount);
      next += column.entryCount;
      set.append(std::move(column.lower), vector, std::move(column).upperBound(), std::move(column.objective));
    }
  }

private:
  struct Row {
    R lhs{};
    R rhs{};
    int lastEntry = -1;  ///< where in `entries` the row last received one
  };

  /// The upper bound is only written when a record gives it: most columns of a large file get theirs from the BOUNDS
  /// section, and an infinite Rational in each of them until then would cost a multiprecision number apiece.
  struct Column {
    R lower{};
    R upper{};  ///< when hasUpperRecord
    R objective{};
    int entryCount = 0;
    bool hasUpperRecord = false;
    bool isBinaryByDefault = false;  ///< marked integer, so 1 is its upper bound unless a record says otherwise

    R upperBound() && {
      if (hasUpperRecord) return std::move(upper);
      return R(isBinaryByDefault ? 1.0 : infinity);
    }
  };

  /// Reads on to the line that should open the next section.
  bool readSection() {
    switch (in.section) {
      case SECTION_NAME: return readMPSName();
      case SECTION_OBJSENSE: return readMPSObjsense();
      case SECTION_OBJNAME: return readMPSObjname();
      case SECTION_ROWS: return readMPSRows();
      case SECTION_COLUMNS: return readMPSColumns();
      case SECTION_RHS: return readMPSRhs();
      case SECTION_RANGES: return readMPSRanges();
      case SECTION_BOUNDS: return readMPSBounds();
      case SECTION_ENDATA: break;
    }
    return false;
  }

  template <class ReadRecord>
  bool readRecords(ReadRecord readRecord) {
    setName.clear();
    while (in.advanceLine()) {
      if (in.atSectionLine()) return true;
      if (!readRecord()) return false;
    }
    return false;
  }

  /// Calls readPair(k) for the one or two pairs of a row name in field k and a value in field k + 1.
  template <class ReadPair>
  bool readPairs(ReadPair readPair) {
    return readPair(2) && (!in.hasField(5) || readPair(4));
  }

  bool readMPSName() {
    if (!in.advanceLine() || in.field(0) != "NAME") return false;
    in.problemName = in.hasField(1) ? in.field(1) : "_MPS_";
    log(out, DvnOut::HIGH, "IMPSRD01 Problem name   : ", in.problemName, '\n');
    return in.advanceLine();
  }

  bool readMPSObjsense() {
    if (!in.advanceLine() || (in.field(1) != "MIN" && in.field(1) != "MAX")) return false;
    in.objSense = in.field(1) == "MIN" ? SENSE_MIN : SENSE_MAX;
    return in.advanceLine();
  }

  bool readMPSObjname() {
    if (!in.advanceLine() || !in.hasField(1)) return false;
    in.objectiveName = in.field(1);
    return in.advanceLine();
  }

  bool readMPSRows() {
    if (!readRecords([this] { return readRowRecord(); })) return false;
    log(out, DvnOut::HIGH, "IMPSRD02 Objective name : ", in.objectiveName, '\n');
    return true;
  }

  bool readRowRecord() {
    if (!in.hasField(2)) return false;
    const char type = in.field(1)[0];
    const std::string_view name = in.field(2);
    // Every row name, that of a free row too, is given once.
    if (type == 'N') {
      if (in.objectiveName.empty()) in.objectiveName = name;
      return !rowNames.contains(name) && freeRowNames.emplace(name).second;
    }
    if (freeRowNames.contains(name) || !rowNames.addName(name)) return false;
    rows.push_back({.lhs = R(type == 'L' ? -infinity : 0.0), .rhs = R(type == 'G' ? infinity : 0.0)});
    return type == 'E' || type == 'G' || type == 'L';
  }

  bool readMPSColumns() {
    const bool sound = readRecords([this] {
      if (!in.hasField(3) || (in.field(1) != setName && !startColumn(in.field(1)))) return false;
      return readPairs([this](int k) { return readEntry(k); });
    });
    finishColumn();
    return sound;
  }

  /// The records of a column must follow one another, so a name that comes back is an error.
  bool startColumn(std::string_view name) {
    finishColumn();
    if (!colNames.addName(name)) return false;
    setName = name;
    if (in.inIntegerBlock) markInteger(static_cast<int>(columns.size()));
    columns.push_back({.isBinaryByDefault = in.inIntegerBlock});
    return true;
  }

  /// Drops the entries that are zero, as written or as a sum.
  void finishColumn() {
    if (columns.empty()) return;
    const auto first = entries.begin() + columnStart;
    entries.erase(std::remove_if(first, entries.end(), [](const Nonzero<R>& e) { return e.value == 0; }),
                  entries.end());
    columns.back().entryCount = static_cast<int>(entries.size()) - columnStart;
    columnStart = static_cast<int>(entries.size());
  }

  bool readEntry(int k) {
    R value{};
    const bool isNumber = parseCoefficient(in.field(k + 1), value);
    if (!isNumber) warnMalformed(k == 2 ? "WMPSRD01" : "WMPSRD02");

    if (in.field(k) == in.objectiveName) {
      columns.back().objective = std::move(value);
      return isNumber;
    }
    const int i = findRow(k, "Column");
    return i < 0 || (isNumber && addEntry(i, std::move(value)));
  }

  /// Values given twice for one row add up.
  bool addEntry(int i, R value) {
    int& last = rows[i].lastEntry;
    if (last >= columnStart && last < std::ssize(entries) && entries[last].index == i) {
      return addFinite(entries[last].value, value);
    }
    last = static_cast<int>(entries.size());
    entries.push_back({std::move(value), i});
    return true;
  }

  bool readMPSRhs() {
    std::string lastIgnoredSet;
    const bool sound = readRecords([&] {
      if (!completeRowRecord("_RHS_")) return false;
      if (isFirstSet(in.field(1))) return readPairs([this](int k) { return readRhs(k); });
      if (in.field(1) != lastIgnoredSet) {
        lastIgnoredSet = in.field(1);
        log(out, DvnOut::FULL, "IMPSRD07 RHS ignored    : ", lastIgnoredSet, '\n');
      }
      return true;
    });
    if (sound) log(out, DvnOut::HIGH, "IMPSRD03 RHS name       : ", setName, '\n');
    return sound;
  }

  bool readRhs(int k) {
    const int i = findRow(k, "RHS");
    if (i < 0) return true;
    R value{};
    if (!readLimit(k + 1, value, k == 2 ? "WMPSRD03" : "WMPSRD04")) return false;

    Row& row = rows[i];
    if (row.rhs < infinity) row.rhs = value;
    if (row.lhs > -infinity) row.lhs = value;
    return true;
  }

  bool readMPSRanges() {
    const bool sound = readRecords([this] {
      if (!completeRowRecord("_RNG_")) return false;
      return !isFirstSet(in.field(1)) || readPairs([this](int k) { return readRange(k); });
    });
    if (sound) log(out, DvnOut::HIGH, "IMPSRD04 Range name     : ", setName, '\n');
    return sound;
  }

  /// A range supplies the missing side of an inequality. For an equation its sign says which side moves.
  bool readRange(int k) {
    const int i = findRow(k, "Range");
    if (i < 0) return true;
    R range{};
    if (!readLimit(k + 1, range, k == 2 ? "WMPSRD05" : "WMPSRD06")) return false;

    Row& row = rows[i];
    const bool hasLhs = row.lhs > -infinity;
    const bool hasRhs = row.rhs < infinity;
    const R width = dvnAbs(range);
    if (hasLhs && (!hasRhs || range >= 0)) {
      row.rhs = width >= infinity ? width : clampedToInfinity<R>((hasRhs ? row.rhs : row.lhs) + width);
    } else if (hasRhs) {
      row.lhs = width >= infinity ? -width : clampedToInfinity<R>((hasLhs ? row.lhs : row.rhs) - width);
    }
    return true;
  }

  bool readMPSBounds() {
    if (!readRecords([this] { return readBoundRecord(); })) return false;
    log(out, DvnOut::HIGH, "IMPSRD05 Bound name     : ", setName, '\n');
    return true;
  }

  bool readBoundRecord() {
    const std::string_view type = in.field(1);
    const bool takesValue = type == "UP" || type == "LO" || type == "FX" || type == "UI" || type == "LI";
    const int lastField = takesValue ? 4 : 3;
    if (in.hasField(lastField - 1) && !in.hasField(lastField)) in.pushNameField("_BND_", true);
    if (!in.hasField(3)) return false;
    if (!isFirstSet(in.field(2))) return true;

    const int j = boundColumns.positionOf(in.field(3));
    if (j < 0) {
      in.warnIgnoredEntry("column", in.field(3), "bound", setName);
      return true;
    }

    R value{};
    if (in.hasField(4) && !parseLimit(in.field(4), value)) {
      if constexpr (isExact<R>) {
        log(out, DvnOut::WARNING, "WMPSRD07 Warning: malformed rational value in MPS file line ", in.lineNumber, ": ",
            in.field(4), '\n');
      }
      const bool usesValue = type[0] == 'L' || type[0] == 'U' || type.starts_with("FX");
      if (isExact<R> || usesValue) return false;
    }
    return applyBound(type, j, value);
  }

  bool applyBound(std::string_view type, int j, const R& value) {
    Column& column = columns[j];
    const auto setUpper = [&column](const R& upper) {
      column.upper = upper;
      column.hasUpperRecord = true;
    };

    const bool isIntegerBound = type.starts_with("LI") || type.starts_with("UI");
    if (isIntegerBound || type[0] == 'B') markInteger(j);
    if (isIntegerBound) column.isBinaryByDefault = false;

    const bool isFixed = type.starts_with("FX");
    switch (type[0]) {
      case 'L': column.lower = value; return true;
      case 'U': setUpper(value); return true;
      case 'M': column.lower = -infinity; return true;
      case 'P': setUpper(R(infinity)); return true;
      case 'B':
        column.lower = 0;
        setUpper(R(1));
        return true;
      case 'F':
        column.lower = isFixed ? value : R(-infinity);
        setUpper(isFixed ? value : R(infinity));
        return true;
      default: return false;
    }
  }

  /// A record of RHS or RANGES with an even number of fields has left out the name of its set.
  bool completeRowRecord(std::string_view defaultSet) {
    if (in.hasField(2) != in.hasField(3) || in.hasField(4) != in.hasField(5)) in.pushNameField(defaultSet);
    return in.hasField(3);
  }

  /// Of several right-hand sides, ranges or bounds, only the set that the section starts with counts.
  bool isFirstSet(std::string_view name) {
    if (setName.empty()) setName = name;
    return name == setName;
  }

  /// The row named in field k, or -1 after a warning. Only the entries of the columns name the rows out of order.
  int findRow(int k, std::string_view recordKind) {
    const int i =
        in.section == SECTION_COLUMNS ? rowNames.positionOf(in.field(k)) : orderedRows.positionOf(in.field(k));
    if (i < 0) in.warnIgnoredEntry(recordKind, in.field(1), "row", in.field(k));
    return i;
  }

  bool readLimit(int k, R& value, const char* warningCode) const {
    if (parseLimit(in.field(k), value)) return true;
    warnMalformed(warningCode);
    return false;
  }

  void warnMalformed(const char* code) const {
    if (isExact<R>) log(out, DvnOut::WARNING, code, " Warning: malformed rational value in MPS file\n");
  }

  void markInteger(int j) {
    if (intVars) intVars->appendIndex(j);
  }

  MPSInput in;
  NameTable& rowNames;
  NameTable& colNames;
  OrderedLookup orderedRows{rowNames};
  OrderedLookup boundColumns{colNames};
  DIdxSet* intVars;
  const DvnOut* out;

  Array<Row> rows;
  std::set<std::string, std::less<>> freeRowNames;  ///< of the N rows, which are not among the rows
  Array<Column> columns;
  Array<Nonzero<R>> entries;  ///< of all columns, one after another
  int columnStart = 0;        ///< where those of the open column begin
  std::string setName;        ///< the open column, or the set of right-hand sides, ranges or bounds that counts
};

}  // namespace

template <class R>
bool DvnLPBase<R>::readMPSFormat(std::istream& in, NameTable* rowNames, NameTable* colNames, DIdxSet* intVars) {
  ReadNames rowTable(rowNames);
  ReadNames colTable(colNames);
  DvnLPBase::makeEmpty();

  {  // the reader's copy of the matrix goes before the rows get theirs
    MPSReader<R> reader(in, rowTable.get(), colTable.get(), intVars, messageOut);
    if (!reader.read()) {
      makeEmpty();
      return false;
    }
    reader.moveRowsTo(rows_);
    rowsAppended(rowCount());
    setSense(reader.sense());
    reader.moveColumnsTo(cols_);
  }
  rowTable.finish();
  colTable.finish();
  log(messageOut, DvnOut::HIGH, "IMPSRD06 Objective sense: ", sense() == SENSE_MIN ? "Minimize\n" : "Maximize\n");
  insertCols(0, false);
  return true;
}

template bool DvnLPBase<double>::readMPSFormat(std::istream&, NameTable*, NameTable*, DIdxSet*);
template bool DvnLPBase<Rational>::readMPSFormat(std::istream&, NameTable*, NameTable*, DIdxSet*);

}  // namespace dorvan
