// Writes an LP in the LP format; docs/formats.md describes the layout.

#include <algorithm>
#include <charconv>
#include <limits>

#include "dorvan/lp/format/lpsyntax.h"
#include "dorvan/lp/format/writing.h"
#include "dorvan/lp/lp.h"
#include "dorvan/support/idxset.h"
#include "dorvan/support/messages.h"

namespace dorvan {
namespace {

constexpr int SIGNIFICANT_DIGITS = 15;
constexpr int TERMS_PER_LINE = 5;

/// Room kept on a line for the name or the sense that goes with a number.
constexpr int LINE_RESERVE = 100;

std::string formatValue(double value) {
  // Rounded, the largest doubles would be too large to read back.
  const int digits = std::abs(value) > 1e308 ? std::numeric_limits<double>::max_digits10 : SIGNIFICANT_DIGITS;
  char text[32];
  return {text, std::to_chars(text, std::end(text), value, std::chars_format::general, digits).ptr};
}

std::string formatValue(const Rational& value) { return formatRational(value); }

template <class R>
class LPWriter {
public:
  LPWriter(const DvnLPBase<R>& lp, std::ostream& stream, const NameTable* rowTable, const NameTable* colTable)
      : lp(lp), out(stream), rowNames(rowTable, 'C', isLPName), colNames(colTable, 'x', isLPName) {}

  void write(const DIdxSet* intVars) {
    writeLPObjective();
    writeLPRows();
    writeLPBounds();
    writeLPGenerals(intVars);
    out.write("End\n");
    out.flush();
  }

private:
  struct Term {
    int column = 0;
    const R* value = nullptr;
  };

  void writeLPObjective() {
    out.write(lp.sense() == SENSE_MIN ? "Minimize\n" : "Maximize\n", "  obj: ");
    Array<R> coefficients(lp.colCount());
    terms.clear();
    for (int j = 0; j < lp.colCount(); ++j) {
      const bool isZero = lp.maxObjectiveAt(j) == 0;
      if (!isZero) coefficients[j] = lp.objectiveAt(j);
      // Only the objective and the rows create columns, so one that is in no row needs a term even if it is zero.
      if (!isZero || !isInSomeRow(j)) terms.push_back({j, &coefficients[j]});
    }
    if (terms.empty() && lp.colCount() > 0) terms.push_back({0, &coefficients[0]});
    placeholder = terms.empty() ? Term{} : Term{terms[0].column, &zero};
    writeLPTerms();
    out.write('\n');
  }

  bool isInSomeRow(int j) const {
    return std::ranges::any_of(lp.colVector(j), [](const Nonzero<R>& entry) { return entry.value != 0; });
  }

  void writeLPRows() {
    out.write("Subject To\n");
    int constraintCount = 0;
    for (int i = 0; i < lp.rowCount(); ++i) {
      const auto writeConstraint = [&](std::string_view suffix, std::string_view sense, const R& side) {
        out.write(' ', lpRowName(i, ++constraintCount), suffix, " : ");
        writeLPRowLine(sense, side);
      };
      gatherTerms(lp.rowVector(i));
      const R& lhs = lp.lhsAt(i);
      const R& rhs = lp.rhsAt(i);
      if (lhs == rhs) {
        writeConstraint("", " = ", rhs);
      } else if (lhs <= -infinity) {
        writeConstraint("", " <= ", rhs);
      } else if (rhs >= infinity) {
        writeConstraint("", " >= ", lhs);
      } else {
        writeConstraint("_1", " >= ", lhs);
        writeConstraint("_2", " <= ", rhs);
      }
    }
  }

  void gatherTerms(const SVectorBase<R>& row) {
    terms.clear();
    for (const Nonzero<R>& entry : row) {
      if (entry.value != 0) terms.push_back({entry.index, &entry.value});
    }
    std::ranges::sort(terms, {}, &Term::column);
  }

  /// Other readers take a row without terms for one without a name; a zero term of a column known by then is read as
  /// no term at all.
  void writeLPRowLine(std::string_view sense, const R& side) {
    if (terms.empty() && placeholder.value) terms.push_back(placeholder);
    std::int64_t start = out.position();
    writeLPTerms();
    const std::string text = formatValue(side);
    if (wouldOverflow(start, text)) start = breakLine(start, "XLPSWR02");
    out.write(sense, text, '\n');
    warnIfOverlong(start, "XLPSWR03");
  }

  void writeLPTerms() {
    std::int64_t lineStart = out.position();
    int termsOnLine = 0;
    for (const Term& term : terms) {
      const std::string text = formatValue(*term.value);
      if (&term == terms.data()) {
        out.write(text);
      } else {
        if (termsOnLine == TERMS_PER_LINE || wouldOverflow(lineStart, text)) {
          lineStart = breakLine(lineStart, "XLPSWR01");
          termsOnLine = 0;
        }
        const bool negative = text[0] == '-';
        out.write(negative ? " - " : " + ", std::string_view(text).substr(negative ? 1 : 0));
      }
      out.write(' ', lpColumnName(term.column));
      ++termsOnLine;
    }
  }

  void writeLPBounds() {
    std::int64_t start = out.position();
    out.write("Bounds\n");
    for (int j = 0; j < lp.colCount(); ++j) {
      writeBound(lpColumnName(j), lp.lowerAt(j), lp.upperAt(j));
      warnIfOverlong(start, "XLPSWR04", "exceeded");
      start = out.position();
    }
  }

  void writeBound(std::string_view name, const R& lower, const R& upper) {
    const bool hasUpper = upper < infinity;
    if (lower == upper) {
      out.write("  ", name, " = ", formatValue(upper), '\n');
    } else if (lower <= -infinity && !hasUpper) {
      out.write("  ", name, " free\n");
    } else if (lower != 0 || hasUpper) {
      out.write("  ");
      if (lower != 0) out.write(lower <= -infinity ? " -Inf" : formatValue(lower), " <= ");
      out.write(name);
      if (hasUpper) out.write(" <= ", formatValue(upper));
      out.write('\n');
    }
  }

  void writeLPGenerals(const DIdxSet* intVars) {
    if (!intVars || intVars->empty()) return;
    out.write("Generals\n");
    const Array<bool> isInteger = integerMarks(intVars, lp.colCount());
    for (int j = 0; j < lp.colCount(); ++j) {
      if (isInteger[j]) out.write("  ", lpColumnName(j), '\n');
    }
  }

  std::string lpRowName(int i, int number) const { return rowNames.nameOf(lp.rowSet().keyAt(i), number); }
  std::string lpColumnName(int j) const { return colNames.nameOf(lp.colSet().keyAt(j), j); }

  // Only fractions can make a line long. `start` is the position from which its length is measured.

  bool wouldOverflow(std::int64_t start, std::string_view number) const {
    return isExact<R> && out.position() - start + std::ssize(number) + LINE_RESERVE > MAX_LINE_WRITE_LEN;
  }

  /// Returns the start of the continuation line.
  std::int64_t breakLine(std::int64_t start, const char* code) {
    out.write("\n\t");
    warnIfOverlong(start, code);
    return out.position();
  }

  void warnIfOverlong(std::int64_t start, const char* code, const char* verdict = "possibly exceeded") const {
    if (isExact<R> && out.position() - start > MAX_LINE_WRITE_LEN) {
      log(lp.messageOut, DvnOut::WARNING, code, " Warning: MAX_LINE_WRITE_LEN ", verdict, " when writing LP file\n");
    }
  }

  const DvnLPBase<R>& lp;
  TextOutput out;
  const WrittenNames rowNames;
  const WrittenNames colNames;
  Array<Term> terms;  ///< of the objective or the current row, by increasing column
  Term placeholder;   ///< a zero for the first column of the objective; none without columns
  const R zero{};
};

}  // namespace

template <class R>
void DvnLPBase<R>::writeLPFormat(std::ostream& out, const NameTable* rowNames, const NameTable* colNames,
                                 const DIdxSet* intVars) const {
  if (!isExact<R>) out.precision(SIGNIFICANT_DIGITS);
  LPWriter<R>(*this, out, rowNames, colNames).write(intVars);
}

template void DvnLPBase<double>::writeLPFormat(std::ostream&, const NameTable*, const NameTable*, const DIdxSet*) const;
template void DvnLPBase<Rational>::writeLPFormat(std::ostream&, const NameTable*, const NameTable*,
                                                 const DIdxSet*) const;

}  // namespace dorvan
