/*
 * Bundles an LP with its name tables, integer columns and captured messages, and supplies the
 * texts that tests feed to it. Each read goes through capture, which gathers the messages and sets
 * ok; summary then condenses the model or the last error into one line to compare. The write
 * methods hand the same tables back to the LP, so a written text can be read into a second object
 * and the two summaries compared.
 */
#pragma once

#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "dorvan/lp/format/numbers.h"
#include "dorvan/lp/lp.h"
#include "dorvan/support/idxset.h"
#include "dorvan/support/messages.h"
#include "dorvan/support/nametable.h"
#include "dorvan/support/scopeguard.h"

namespace dorvan::test {

using NumberTypes = ::testing::Types<double, Rational>;

/// An LP with all that reading it gives.
template <class R>
struct NamedLp {
  // lp keeps the address of out, and out writes to messages, so the object must stay where it was
  // built. HIGH and FULL get their stream here too, so a test need only raise the level.
  NamedLp() {
    out.setLevel(DvnOut::WARNING);
    for (const auto level : {DvnOut::WARNING, DvnOut::HIGH, DvnOut::FULL}) out.setLevelStream(level, messages);
    lp.messageOut = &out;
  }
  explicit NamedLp(const std::string& text) : NamedLp() { read(text); }

  using Reader = decltype(&DvnLPBase<R>::readAnyFormat);
  void read(const std::string& text, Reader reader = &DvnLPBase<R>::readAnyFormat) {
    std::istringstream in(text);
    capture([&] { return (lp.*reader)(in, &rowNames, &colNames, &intVars); });
  }
  void readFile(const std::string& path) {
    capture([&] { return lp.readFromFile(path.c_str(), &rowNames, &colNames, &intVars); });
  }

  std::string asMps() const {
    std::ostringstream text;
    lp.writeMPSFormat(text, &rowNames, &colNames, &intVars);
    return text.str();
  }
  std::string asLp() const {
    std::ostringstream text;
    lp.writeLPFormat(text, &rowNames, &colNames, &intVars);
    return text.str();
  }

  /// For instance "min x:1 y*:0[-inf,4] | c[1,inf] x:2 y:3": the columns with their objective, '*' if integer and
  /// bounds other than the default, then each row with its sides and entries. After a failure, the last message.
  std::string summary() const {
    if (!ok) {
      // Without the final newline, rfind finds the break before the last message. For a single
      // message it gives npos, and npos + 1 wraps to 0, so the whole text is returned. With no
      // messages the length wraps to npos and the result is empty.
      const std::string text = messages.str().substr(0, messages.str().size() - 1);
      return text.substr(text.rfind('\n') + 1);
    }
    std::ostringstream text;
    text << (lp.sense() == SENSE_MIN ? "min" : "max");
    for (int j = 0; j < lp.colCount(); ++j) {
      text << ' ' << colNames.nameAt(j) << (intVars.positionOf(j) >= 0 ? "*:" : ":") << shown(lp.objectiveAt(j));
      if (lp.lowerAt(j) != 0 || lp.upperAt(j) != infinity) text << interval(lp.lowerAt(j), lp.upperAt(j));
    }
    for (int i = 0; i < lp.rowCount(); ++i) {
      text << " | " << rowNames.nameAt(i) << interval(lp.lhsAt(i), lp.rhsAt(i));
      for (const auto& entry : lp.rowVector(i))
        text << ' ' << colNames.nameAt(entry.index) << ':' << shown(entry.value);
    }
    return text.str();
  }

  DvnLPBase<R> lp;
  NameTable rowNames;
  NameTable colNames;
  DIdxSet intVars;
  bool ok = false;
  std::ostringstream messages;  ///< those of `out`, and what the reader wrote to standard error
  DvnOut out;

private:
  template <class Read>
  void capture(Read readProblem) {
    // The guard is set between the swap and the read, so std::cerr has its own buffer again when
    // this function is left; otherwise it would go on writing into messages after the object is
    // gone. Messages of several reads add up.
    std::streambuf* const original = std::cerr.rdbuf(messages.rdbuf());
    const ScopeExit restore([original] { std::cerr.rdbuf(original); });
    ok = readProblem();
  }

  static std::string shown(const R& value) {
    if (dvnAbs(value) == infinity) return value > 0 ? "inf" : "-inf";
    std::ostringstream text;
    // Adding 0.0 turns -0 into 0. The stream prints six digits, so equal summaries do not prove
    // equal values.
    text << static_cast<double>(value) + 0.0;
    return text.str();
  }
  static std::string interval(const R& lower, const R& upper) { return '[' + shown(lower) + ',' + shown(upper) + ']'; }
};

/// What a reader owes for any input whatever: a message, or a consistent problem with a name for everything.
template <class R>
::testing::AssertionResult isRefusedOrSound(const NamedLp<R>& read) {
  const DvnLPBase<R>& lp = read.lp;
  if (!read.ok) return ::testing::AssertionResult(!read.messages.str().empty()) << "refused without a message";

  bool sound = read.rowNames.size() == lp.rowCount() && read.colNames.size() == lp.colCount() &&
               read.intVars.maxIndex() < lp.colCount();
  const auto areLimits = [](const R& a, const R& b) { return dvnAbs(a) <= infinity && dvnAbs(b) <= infinity; };
  std::set<std::pair<int, int>> places;
  for (int i = 0; i < lp.rowCount(); ++i) {
    sound = sound && areLimits(lp.lhsAt(i), lp.rhsAt(i));
    for (const auto& entry : lp.rowVector(i)) {
      // Each place may occur once and must hold the same value by row and by column. The places
      // are counted against nonzeroCount at the end, so a count that the rows do not account for
      // fails too.
      sound = sound && places.emplace(i, entry.index).second && entry.value != 0 && fitsDouble(entry.value) &&
              lp.colVector(entry.index)[i] == entry.value;
    }
  }
  for (int j = 0; j < lp.colCount(); ++j) {
    sound = sound && areLimits(lp.lowerAt(j), lp.upperAt(j)) && fitsDouble(lp.objectiveAt(j));
  }
  return ::testing::AssertionResult(sound && std::ssize(places) == lp.nonzeroCount()) << "inconsistent";
}

// Tests unpack this by position: the input first, then the expected summary. Either may be just a
// part, such as the records below BOUNDS.
struct TextCase {
  std::string text;
  std::string summary;
};

/// Uses every section of its format, with two pairs to a record and a marked column.
inline const std::string FULL_MPS = R"(* a comment
NAME          DEMO
OBJSENSE
    MAX
ROWS
 N  COST
 G  LOW
 L  HIGH
 E  SAME
COLUMNS
    X         COST               1.5   LOW                  2
    X         SAME                -1
    MARKER                 'MARKER'                 'INTORG'
    Y         HIGH               3e2   SAME               .25
    MARKER                 'MARKER'                 'INTEND'
    Z         COST                -4   LOW                  1
RHS
    RHS       LOW                  1   HIGH                 9
RANGES
    RNG       SAME                -2
BOUNDS
 UP BND       X                    4
 MI BND       Z
ENDATA
)";

inline const std::string FULL_LP = R"(\ a comment
Maximize
 obj: 1.5 X + 0 Y
   - 4 Z
Subject To
 LOW: 2 X + Z >= 1
 HIGH: 3e2 Y <= 9 \ another
 -X + .25 Y = 0
Bounds
 X <= 4
 -inf <= Z <= 7
Binaries
 Y
Generals
 X
End
)";

}  // namespace dorvan::test
