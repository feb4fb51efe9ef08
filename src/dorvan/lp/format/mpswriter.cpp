// Writes an LP in MPS format; docs/formats.md describes the layout.

#include <charconv>
#include <limits>

#include "dorvan/lp/format/mpsinput.h"
#include "dorvan/lp/format/numbers.h"
#include "dorvan/lp/format/writing.h"
#include "dorvan/lp/lp.h"
#include "dorvan/support/exceptions.h"
#include "dorvan/support/idxset.h"
#include "dorvan/support/messages.h"

namespace dorvan {
namespace {

constexpr std::size_t NAME_WIDTH = 8;
constexpr std::size_t MAX_LINE_LENGTH = MPSInput::MAX_LINE_LENGTH;

// Longer text is kept whole, so a long name shifts the rest of its line instead of being cut.
void appendPadded(std::string& line, std::string_view text, std::size_t width) {
  line += text;
  if (text.size() < width) line.append(width - text.size(), ' ');
}

/// Fifteen decimals, unless they lose the value or take more than `room` characters.
std::string formatValue(double value, std::ptrdiff_t room) {
  char text[400];  // the largest double has 309 digits before the point
  // 0.1 gives 0.100000000000000 and reads back equal; 1e-20 gives only zeros, reads back as 0 and
  // so goes to the general form.
  char* end = std::to_chars(text, std::end(text), value, std::chars_format::fixed, 15).ptr;
  // Fifteen decimals hold fewer than the 17 significant digits that some doubles need below 100.
  double readBack = value;
  std::from_chars(text, end, readBack);
  if (readBack != value || end - text > room) {
    // Seventeen significant digits identify any finite double, and this form needs at most 24
    // characters, even if `room` is smaller.
    end = std::to_chars(text, std::end(text), value, std::chars_format::general, 17).ptr;
  }
  return {text, end};
}

// Writes the file section by section from an LP that it only reads. Lines with names and values
// grow in `record` and leave through `endRecord`; section headings and markers go straight to
// `out`.
template <class R>
class MPSWriter {
public:
  MPSWriter(const DvnLPBase<R>& lp, std::ostream& stream, const NameTable* rowTable, const NameTable* colTable)
      : lp(lp), out(stream), rowNames(rowTable, 'C', isMPSName), colNames(colTable, 'x', isMPSName) {}

  void write(const DIdxSet* intVars) {
    // Runs before the first write, so a refused LP leaves the stream untouched.
    requireOrderedSides();
    isInteger = integerMarks(intVars, lp.colCount());

    out.write("NAME          MPSDATA\n");
    writeRows();
    writeColumns(intVars && !intVars->empty());
    writeRightHandSides();
    writeRanges();
    writeBounds();
    out.write("ENDATA\n");
    out.flush();
  }

private:
  /// No sign of a range can express lhs > rhs, and an infeasible problem must not come back feasible.
  void requireOrderedSides() const {
    // Sides 5 and 3 would give right-hand side 5 and range -2, which reads as the interval from 3
    // to 5.
    for (int i = 0; i < lp.rowCount(); ++i) {
      if (lp.lhsAt(i) <= lp.rhsAt(i)) continue;
      throw DvnStatusException("XMPSWR02 Row " + mpsRowName(i) +
                               " cannot be written in MPS format: its left-hand side exceeds its right-hand side.");
    }
  }

  void writeRows() {
    out.write("ROWS\n");
    for (int i = 0; i < lp.rowCount(); ++i) {
      // A row with two finite sides is an E row even when they differ; its RANGES entry then
      // widens it.
      const bool isEquation = lp.lhsAt(i) == lp.rhsAt(i) || hasBothSides(i);
      writeMPSRecord(isEquation ? "E" : lp.lhsAt(i) > -infinity ? "G" : "L", mpsRowName(i));
    }
    writeMPSRecord("N", objectiveName);
  }

  void writeColumns(bool withMarkers) {
    out.write("COLUMNS\n");
    // Unmarked columns come first, so that a single pair of markers can enclose the others; the
    // file may thus order columns differently from the LP.
    for (int j = 0; j < lp.colCount(); ++j) {
      if (!isInteger[j]) writeColumn(j);
    }
    if (!withMarkers) return;
    out.write("    MARK0001  'MARKER'                 'INTORG'\n");
    for (int j = 0; j < lp.colCount(); ++j) {
      if (isInteger[j]) writeColumn(j);
    }
    out.write("    MARK0001  'MARKER'                 'INTEND'\n");
  }

  void writeColumn(int j) {
    const std::string name = colName(j);
    for (const Nonzero<R>& entry : lp.colVector(j)) addPair(name, mpsRowName(entry.index), entry.value);
    // An odd number of entries leaves a record open, which the objective's record would overwrite.
    endRecord();

    const R& objective = lp.maxObjectiveAt(j);
    // The value is held for maximization, so its negative is what the file minimizes: 3 is written
    // as -3. Doubles within the tolerance count as zero, rationals only when they are zero.
    if (dvnAbs(objective) > (isExact<R> ? 0.0 : ThreadTolerances::zeroEps())) {
      writeMPSRecord("", name, objectiveName, -objective);
    } else if (lp.colVector(j).size() == 0) {
      writeMPSRecord("", name, objectiveName, R(0));  // or the column and its bounds would be lost
    }
  }

  void writeRightHandSides() {
    out.write("RHS\n");
    for (int i = 0; i < lp.rowCount(); ++i) {
      if (const R& value = mpsRhsValue(i); value != 0) addPair("RHS", mpsRowName(i), value);
    }
    endRecord();
  }

  void writeRanges() {
    bool anyRanged = false;
    // An equation has both sides too; without the second test, equations alone would open a
    // section of zero ranges.
    for (int i = 0; i < lp.rowCount() && !anyRanged; ++i) anyRanged = hasBothSides(i) && lp.lhsAt(i) != lp.rhsAt(i);
    if (!anyRanged) return;

    out.write("RANGES\n");
    for (int i = 0; i < lp.rowCount(); ++i) {
      if (!hasBothSides(i)) continue;
      const R range = lp.rhsAt(i) - lp.lhsAt(i);
      // Sides 2 and 5 give right-hand side 2 and range 3. On an E row a positive range extends
      // upwards from the right-hand side, a negative one downwards.
      writeMPSRecord("", "RANGE", mpsRowName(i), rangesDownwards(i) ? -range : range);
    }
  }

  void writeBounds() {
    out.write("BOUNDS\n");
    for (int j = 0; j < lp.colCount(); ++j) {
      const auto bound = [&](std::string_view type, const R& value) {
        writeMPSRecord(type, "BOUND", colName(j), value);
      };
      const R& lower = lp.lowerAt(j);
      const R& upper = lp.upperAt(j);
      if (lower == upper) {
        bound("FX", lower);
      } else if (lower <= -infinity && upper >= infinity) {
        // FR and MI need no value; the 0 only fills the field.
        bound("FR", R(0));
      } else {
        if (lower <= -infinity) {
          bound("MI", R(0));
        } else if (lower != 0) {
          bound("LO", lower);
        }
        if (upper < infinity || isInteger[j]) bound("UP", upper);  // a marked column would default to 1
      }
    }
  }

  bool hasBothSides(int i) const { return lp.lhsAt(i) > -infinity && lp.rhsAt(i) < infinity; }

  /// Whether a range must start from the right-hand side, because rounding would lose that side next to the left one.
  bool rangesDownwards(int i) const {
    // In doubles, sides -1e20 and 1 differ by 1e20, so going up from the left side would end at 0.
    // Going down from 1 by 1e20 restores both. Rational sums are exact and never take this road.
    const R& lhs = lp.lhsAt(i);
    const R& rhs = lp.rhsAt(i);
    return hasBothSides(i) && dvnAbs(rhs) < dvnAbs(lhs) && lhs + (rhs - lhs) != rhs;
  }

  /// A free row is an L row with an infinite right-hand side.
  const R& mpsRhsValue(int i) const {
    // `writeRanges` measures from this value, so both must follow `rangesDownwards`.
    return lp.lhsAt(i) > -infinity && !rangesDownwards(i) ? lp.lhsAt(i) : lp.rhsAt(i);
  }

  std::string mpsRowName(int i) const { return rowNames.nameOf(lp.rowSet().keyAt(i), i); }
  std::string colName(int j) const { return colNames.nameOf(lp.colSet().keyAt(j), j); }

  void writeMPSRecord(std::string_view indicator, std::string_view name) {
    beginRecord(indicator, name);
    endRecord();
  }

  void writeMPSRecord(std::string_view indicator, std::string_view name, std::string_view name1, const R& value1) {
    beginRecord(indicator, name);
    appendFirstPair(name1, value1);
    endRecord();
  }

  /// Writes pairs two to a record, as long as the reader accepts a line of that length. The caller ends the last one.
  void addPair(std::string_view name, std::string_view pairName, const R& value) {
    // An open record holds one pair here and keeps the name it was begun with, so callers must end
    // it before they change names. The second pair closes the line if it fits; otherwise it opens
    // the next one.
    if (!record.empty()) {
      const bool fits = appendSecondPair(pairName, value);
      endRecord();
      if (fits) return;
    }
    beginRecord("", name);
    appendFirstPair(pairName, value);
  }

  void beginRecord(std::string_view indicator, std::string_view name) {
    // Overwrites any open record, so that must have been ended. With names of up to eight
    // characters, 1 + 3 + 8 + 2 + 8 + 2 = 24 characters precede a double.
    record = ' ';
    appendPadded(record, indicator, 3);
    appendPadded(record, name, NAME_WIDTH);
  }

  void appendFirstPair(std::string_view name, const R& value) { appendPair("  ", name, value, MAX_LINE_LENGTH); }

  bool appendSecondPair(std::string_view name, const R& value) {
    const std::size_t oldLength = record.size();
    // With no real limit the value keeps its usual form; a pair that is then too long is taken
    // back and gets its own line.
    appendPair("   ", name, value, std::numeric_limits<int>::max());
    if (record.size() <= MAX_LINE_LENGTH) return true;
    record.resize(oldLength);
    return false;
  }

  /// A double takes its compact form where the usual one would run beyond `lastColumn`.
  void appendPair(std::string_view gap, std::string_view name, const R& value, std::ptrdiff_t lastColumn) {
    record += isExact<R> ? " " : gap;
    appendPadded(record, name, NAME_WIDTH);
    record += isExact<R> ? " " : "  ";
    if constexpr (isExact<R>) {
      // Fractions have no compact form, so `lastColumn` does not bind them; `endRecord` warns of
      // excessive lines instead.
      record += formatRational(value);
    } else {
      record += formatValue(value, lastColumn - std::ssize(record));
    }
  }

  void endRecord() {
    // Lets callers end a record without knowing whether one is open, as after a column without
    // entries.
    if (record.empty()) return;
    out.write(record, '\n');
    if (isExact<R> && std::ssize(record) + 1 > MAX_LINE_WRITE_LEN) {
      log(lp.messageOut, DvnOut::WARNING, "XMPSWR04 Warning: MAX_LINE_WRITE_LEN exceeded when writing MPS file\n");
    }
    record.clear();
  }

  const DvnLPBase<R>& lp;
  TextOutput out;
  const WrittenNames rowNames;
  const WrittenNames colNames;
  // Must stay declared after `rowNames`, since members are initialized in that order. If the table
  // has a MINIMIZE, this becomes MINIMIZE_.
  const std::string objectiveName = rowNames.madeUnique("MINIMIZE");
  Array<bool> isInteger;
  std::string record;  ///< the line being built; empty between records
};

}  // namespace

template <class R>
void DvnLPBase<R>::writeMPSFormat(std::ostream& out, const NameTable* rowNames, const NameTable* colNames,
                                  const DIdxSet* intVars) const {
  MPSWriter<R>(*this, out, rowNames, colNames).write(intVars);
  if (sense() == SENSE_MAX) {
    log(messageOut, DvnOut::WARNING,
        "XMPSWR03 Warning: objective function inverted when writing maximization problem in MPS file format\n");
  }
}

// The template's body is in this source file, so the number types that other sources use are
// instantiated here.
template void DvnLPBase<double>::writeMPSFormat(std::ostream&, const NameTable*, const NameTable*,
                                                const DIdxSet*) const;
template void DvnLPBase<Rational>::writeMPSFormat(std::ostream&, const NameTable*, const NameTable*,
                                                  const DIdxSet*) const;

}  // namespace dorvan
