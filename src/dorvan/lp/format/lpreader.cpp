// Reads an LP in the LP format; docs/formats.md describes what is accepted.

#include <algorithm>
#include <array>
#include <cstring>
#include <istream>
#include <optional>
#include <string>

#include "dorvan/lp/format/lpsyntax.h"
#include "dorvan/lp/format/reading.h"
#include "dorvan/lp/lp.h"
#include "dorvan/support/idxset.h"
#include "dorvan/support/messages.h"

namespace dorvan {
namespace {

enum class LPSection { START, OBJECTIVE, CONSTRAINTS, BOUNDS, INTEGERS, BINARIES, END };

struct Heading {
  std::string_view pattern;
  LPSection section;
};

/// The headings that may follow the constraints, in any order.
constexpr Heading CLOSING_HEADINGS[] = {
    {"bound[s]", LPSection::BOUNDS},     {"bin[ary]", LPSection::BINARIES},   {"bin[aries]", LPSection::BINARIES},
    {"gen[erals]", LPSection::INTEGERS}, {"int[egers]", LPSection::INTEGERS}, {"end", LPSection::END},
};

constexpr std::string_view LAZY_CONSTRAINTS = "lazy con[straints]";
constexpr int MAX_LINE_LENGTH = 8191;

bool matchSubjectTo(const char*& cursor) {
  return matchLPKeyword(cursor, "s[ubject][   ]t[o]") || matchLPKeyword(cursor, "s[uch][    ]t[hat]") ||
         matchLPKeyword(cursor, "s[.][    ]t[.]");
}

/// Whether there was a digit to skip.
bool skipDigits(const char*& cursor) {
  const char* const start = cursor;
  while (isDigit(*cursor)) ++cursor;
  return cursor != start;
}

/// Collects the rows and columns line by line, and appends them to the LP in two steps at the end.
/// A function that returns bool, unless it asks a question, returns false for a syntax error in the current line.
template <class R>
class LPReader {
public:
  LPReader(DvnLPBase<R>& lp, NameTable& rowNames, NameTable& colNames, DIdxSet* intVars)
      : lp(lp), rowNames(rowNames), colNames(colNames), intVars(intVars), out(lp.messageOut) {}

  bool read(std::istream& in) {
    if (!readLines(in)) {
      logError("ELPFRD15 Syntax error in line ", lineNumber, '\n');
      return false;
    }
    storeProblem();
    log(out, DvnOut::HIGH, "Finished reading ", lineNumber, " lines\n");
    return true;
  }

private:
  /// What the current row, or the objective, has read of its next term.
  enum class Pending {
    NOTHING,  ///< a term has just ended: the next one needs a sign
    FIRST,    ///< the +1 that the first term may leave out
    SIGN,     ///< a lone sign
    NUMBER,
  };

  bool readLines(std::istream& in) {
    while (section != LPSection::END) {
      if (!in.getline(line.data(), std::ssize(line))) return acceptEndOfInput(in);
      ++lineNumber;
      const std::size_t length = in.gcount() - (in.eof() ? 0 : 1);
      const std::string_view text = std::string_view(line.data(), length);
      const std::size_t commentStart = std::min(text.find('\\'), length);
      if (text.find('\0') < commentStart) return false;
      line[commentStart] = '\0';
      if (!readLine()) return false;
    }
    return true;
  }

  /// A file may lack its End, but it must not stop in its objective or in the middle of a row.
  bool acceptEndOfInput(const std::istream& in) {
    if (in.bad()) return false;
    if (in.gcount() == MAX_LINE_LENGTH) {
      ++lineNumber;  // the one that does not fit
      logError("ELPFRD06 Line exceeds ", MAX_LINE_LENGTH, " characters\n");
      storeProblem();
      return false;
    }
    logError("ELPFRD07 No 'End' marker found\n");
    return section >= LPSection::CONSTRAINTS && !rowIsOpen;
  }

  void storeProblem() {
    lp.appendCols(cols, false);
    lp.appendRows(rows, false);
  }

  bool readLine() {
    cursor = line.data();
    if (!readHeading()) return false;
    if (section == LPSection::END) return true;
    if (!readLabel() || !compactLPLine(cursor, compacted.data())) return false;
    cursor = compacted.data();
    if (section == LPSection::OBJECTIVE || section == LPSection::CONSTRAINTS) {
      // An indented End is no keyword and reads as a term, but it does not make the file a damaged one.
      const bool isBareEnd = startsWithWord(cursor, "end") && cursor[3] == '\0';
      rowIsOpen = rowIsOpen || !label.empty() || (*cursor != '\0' && !isBareEnd);
    }

    while (*cursor != '\0') {
      const char* const start = cursor;
      if (!readTokens() || cursor == start) return false;
    }
    return true;
  }

  /// A label opens the objective or a row, as the first word of its line. A row's label names it.
  bool readLabel() {
    if (section != LPSection::OBJECTIVE && section != LPSection::CONSTRAINTS) return true;
    const std::optional<std::string_view> found = readLPLabel(cursor);
    if (!found) return true;
    if (rowIsOpen || std::ranges::any_of(*found, isLPSpace)) return false;
    if (section == LPSection::CONSTRAINTS) label = *found;
    return true;
  }

  bool readHeading() {
    if (section == LPSection::START) {
      const bool maximize = matchLPKeyword(cursor, "max[imize]");
      if (maximize || matchLPKeyword(cursor, "min[imize]")) {
        lp.setSense(maximize ? SENSE_MAX : SENSE_MIN);
        section = LPSection::OBJECTIVE;
      }
      return true;
    }
    if (isLPSpace(*cursor)) return true;

    // A heading inside a row, or after a sign that the objective leaves without its term, cuts it short.
    if (matchSubjectTo(cursor) || (section == LPSection::OBJECTIVE && matchLPKeyword(cursor, LAZY_CONSTRAINTS))) {
      if (section > LPSection::CONSTRAINTS || pending == Pending::SIGN) return false;
      if (section == LPSection::CONSTRAINTS && rowIsOpen) return false;
      section = LPSection::CONSTRAINTS;
      rowIsOpen = false;
      expectFirstTerm();
      return true;
    }
    if (section == LPSection::OBJECTIVE) return true;
    if (matchLPKeyword(cursor, LAZY_CONSTRAINTS)) return !rowIsOpen;

    for (const Heading& heading : CLOSING_HEADINGS) {
      if (!matchLPKeyword(cursor, heading.pattern)) continue;
      section = heading.section;
      return !rowIsOpen;
    }
    return true;
  }

  /// Reads one term, bound or name.
  bool readTokens() {
    switch (section) {
      case LPSection::START: logError("ELPFRD13 This seems to be no LP format file\n"); return false;
      case LPSection::OBJECTIVE: return readObjectiveTerm();
      case LPSection::CONSTRAINTS: return readRowTokens();
      case LPSection::BOUNDS: return readBound();
      case LPSection::INTEGERS:
      case LPSection::BINARIES: readIntegerColumn(); return true;
      case LPSection::END: break;
    }
    return false;
  }

  // The objective and the rows. Both may continue over any number of lines.

  void expectFirstTerm() {
    coef = 1;
    pending = Pending::FIRST;
  }

  bool readObjectiveTerm() {
    if (isLPValueStart(*cursor) && !readCoefficient()) return false;
    if (*cursor == '\0') return true;
    if (pending == Pending::NOTHING || !isLPNameStart(*cursor)) return false;

    pending = Pending::NOTHING;
    const int j = readLPColumnName(Unknown::CREATE);
    return addFinite(cols.maxObjValues()[j], coef);
  }

  bool readRowTokens() {
    if (isLPValueStart(*cursor)) {
      if (rowSense != 0) return finishRow();
      if (!readCoefficient()) return false;
    }
    if (*cursor == '\0') return true;

    if (pending != Pending::NOTHING) {
      if (isLPNameStart(*cursor)) {
        if (!addTerm(readLPColumnName(Unknown::CREATE))) return false;
      } else if (pending != Pending::FIRST || !isLPSenseChar(*cursor)) {
        return false;  // a row may have no terms, but no constant or lone sign among them
      }
      pending = Pending::NOTHING;
    }
    if (!isLPSenseChar(*cursor)) return true;
    if (rowSense != 0) return false;
    rowSense = readLPSense(cursor);
    return true;
  }

  /// A sign at the end of one line carries over to the number that opens the next. Between two terms stands a sign.
  bool readCoefficient() {
    const bool isSigned = isSign(*cursor);
    if (pending == Pending::NUMBER || (pending == Pending::NOTHING && !isSigned)) return false;
    const bool negate = pending == Pending::SIGN && coef < 0;

    const char* const afterSign = cursor + (isSigned ? 1 : 0);
    if (isDigit(*afterSign) || *afterSign == '.') {
      if (!readLPValue(coef, parseCoefficient<R>)) return false;
      pending = Pending::NUMBER;
    } else {
      coef = *cursor == '-' ? -1 : 1;
      pending = Pending::SIGN;
      cursor = afterSign;
      skipLPSpace(cursor);
    }
    if (negate) coef = -coef;
    return true;
  }

  /// Coefficients given twice for one column add up.
  bool addTerm(int j) {
    if (coef == 0) return true;
    const int position = termPosition[j];
    if (position >= terms.size() || terms.indexAt(position) != j) {
      termPosition[j] = terms.size();
      terms.appendEntry(j, coef);
      return true;
    }

    log(out, DvnOut::WARNING, "WLPFRD10 Duplicate index ", colNames.nameAt(j), " in line ", lineNumber, '\n');
    if (!addFinite(terms.valueAt(position), coef)) return false;
    if (terms.valueAt(position) == 0) {
      termPosition[terms.indexAt(terms.size() - 1)] = position;
      terms.removeEntry(position);
    }
    return true;
  }

  /// Reads the side, which ends the line.
  bool finishRow() {
    R side{};
    if (!readLimit(side) || *cursor != '\0') return false;

    rows.append(rowSense == '<' ? R(-infinity) : side, terms, rowSense == '>' ? R(infinity) : side, R());
    nameRow();
    terms.clear();
    label.clear();
    rowSense = 0;
    rowIsOpen = false;
    expectFirstTerm();
    return true;
  }

  /// Every row adds exactly one name, or all later names would belong to the wrong rows.
  void nameRow() {
    if (!label.empty() && rowNames.addName(label)) return;
    const auto addNumbered = [this](int number) { return rowNames.addName('C' + std::to_string(number)); };
    if (addNumbered(rows.memberCount())) return;
    spareNumber = std::max(spareNumber, rows.memberCount());
    while (!addNumbered(++spareNumber)) continue;
  }

  // Bounds and integer columns

  bool readBound() {
    R value{};
    char senseBefore = 0;
    if (isLPValueStart(*cursor)) {
      if (!readLimit(value) || !isLPSenseChar(*cursor)) return false;
      senseBefore = readLPSense(cursor);
    }
    if (!isLPNameStart(*cursor)) return false;

    const int j = readLPColumnName(Unknown::WARN);
    if (j < 0) {
      log(out, DvnOut::WARNING, "WLPFRD11 in Bounds section line ", lineNumber, " ignored\n");
      skipLine();
      return true;
    }
    if (senseBefore != 0) setBound(j, senseBefore != '>', senseBefore != '<', value);

    if (isLPFree(cursor)) {
      cursor += std::strlen("free");
      cols.lowerValues()[j] = -infinity;
      cols.upperValues()[j] = infinity;
      return true;
    }
    if (!isLPSenseChar(*cursor)) return senseBefore != 0;

    const char senseAfter = readLPSense(cursor);
    if (!readLimit(value)) return false;
    setBound(j, senseAfter != '<', senseAfter != '>', value);
    return true;
  }

  void setBound(int j, bool lower, bool upper, const R& value) {
    if (lower) cols.lowerValues()[j] = value;
    if (upper) cols.upperValues()[j] = value;
  }

  void readIntegerColumn() {
    const int j = readLPColumnName(Unknown::WARN);
    if (j < 0) {
      log(out, DvnOut::WARNING, "WLPFRD12 in Binary/General section line ", lineNumber, " ignored\n");
      return;
    }
    if (section == LPSection::BINARIES) {
      if (cols.lowerValues()[j] < 0) cols.lowerValues()[j] = 0;
      if (cols.upperValues()[j] > 1) cols.upperValues()[j] = 1;
    }
    if (intVars) intVars->appendIndex(j);
  }

  // Tokens

  enum class Unknown { CREATE, WARN };

  /// The index of the column named at the cursor; -1 for an unknown one that is not created.
  int readLPColumnName(Unknown unknown) {
    const std::string_view name = readLPName(cursor);
    if (const int j = colNames.positionOf(name); j >= 0) return j;
    if (unknown == Unknown::WARN) {
      log(out, DvnOut::WARNING, "WLPFRD02 Unknown variable \"", name, "\" ");
      return -1;
    }
    colNames.addName(name);
    cols.extendTo(colNames.size());
    termPosition.push_back(0);
    return colNames.size() - 1;
  }

  /// A side or a bound: a number with digits, or a signed infinity.
  bool readLimit(R& value) { return isLPInfinity(cursor) ? readLPInfinity(value) : readLPValue(value, parseLimit<R>); }

  bool readLPInfinity(R& value) {
    value = *cursor++ == '-' ? -infinity : infinity;
    return matchLPKeyword(cursor, "inf[inity]");
  }

  /// Finds the end of the number at the cursor and has `parse` convert it.
  bool readLPValue(R& value, bool (*parse)(std::string_view, R&)) {
    const char* const start = cursor;
    if (isSign(*cursor)) ++cursor;
    bool hasDigits = skipDigits(cursor);
    if (*cursor == '.') hasDigits = skipDigits(++cursor) || hasDigits;
    if (!hasDigits) return false;

    bool exponentIsEmpty = false;
    if (toLowerCase(*cursor) == 'e') {
      cursor += isSign(cursor[1]) ? 2 : 1;
      exponentIsEmpty = !skipDigits(cursor);
    }
    // A double has no denominator, but taking it along makes the conversion fail instead of reading 3/4 as 3.
    if (*cursor == '/' && (isExact<R> || isDigit(cursor[1]))) skipDenominator(start);
    if (exponentIsEmpty) warnOfEmptyExponent();

    const bool converted = parse({start, cursor}, value);
    if (!converted) warnMalformed("WLPFRD04");
    skipLPSpace(cursor);
    return converted;
  }

  void skipDenominator(const char* numerator) {
    const bool afterInteger = std::string_view(numerator, cursor).find_first_of(".eE") == std::string_view::npos;
    const bool hasDigits = skipDigits(++cursor);
    const bool goesOn = isSign(*cursor) || *cursor == '.' || toLowerCase(*cursor) == 'e';
    if (!afterInteger || !hasDigits || goesOn) warnMalformed("WLPFRD03");
  }

  void skipLine() { cursor += std::strlen(cursor); }

  void warnMalformed(const char* code) const {
    if (!isExact<R>) return;
    log(out, DvnOut::WARNING, code, " Warning: In line ", lineNumber, ": malformed rational value in LP file\n");
  }

  void warnOfEmptyExponent() const {
    log(out, DvnOut::WARNING, "WLPFRD01 Warning: ");
    if (isExact<R>) log(out, DvnOut::WARNING, "In line ", lineNumber, ": ");
    log(out, DvnOut::WARNING,
        "found empty exponent in LP file - check for forbidden variable names with initial 'e' or 'E'\n");
  }

  DvnLPBase<R>& lp;
  NameTable& rowNames;
  NameTable& colNames;
  DIdxSet* intVars;
  const DvnOut* out;

  LPRowSetBase<R> rows;
  LPColSetBase<R> cols;  ///< with the objective in the user's sense

  std::array<char, MAX_LINE_LENGTH + 1> line{};
  std::array<char, MAX_LINE_LENGTH + 1> compacted{};
  const char* cursor = nullptr;  ///< in `line` for the heading and the label, then in `compacted`
  int lineNumber = 0;
  LPSection section = LPSection::START;

  R coef = R(1);
  Pending pending = Pending::FIRST;
  DSVectorBase<R> terms;
  Array<int> termPosition;  ///< by column, its place in `terms`; stale unless that term names the column
  std::string label;        ///< of the current row
  char rowSense = 0;
  bool rowIsOpen = false;  ///< the objective, or a row, has begun: in the constraints, one that its side has not closed
  int spareNumber = 0;     ///< the last one tried for a row whose own name was taken
};

}  // namespace

template <class R>
bool DvnLPBase<R>::readLPFormat(std::istream& in, NameTable* rowNames, NameTable* colNames, DIdxSet* intVars) {
  ReadNames rowTable(rowNames);
  ReadNames colTable(colNames);
  DvnLPBase::makeEmpty();
  if (!LPReader<R>(*this, rowTable.get(), colTable.get(), intVars).read(in)) return false;
  rowTable.finish();
  colTable.finish();
  return true;
}

template bool DvnLPBase<double>::readLPFormat(std::istream&, NameTable*, NameTable*, DIdxSet*);
template bool DvnLPBase<Rational>::readLPFormat(std::istream&, NameTable*, NameTable*, DIdxSet*);

}  // namespace dorvan
