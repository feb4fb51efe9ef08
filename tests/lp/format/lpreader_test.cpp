/*
 * Checks the reader of LP text in two ways. Tables pair a text with the summary of the problem it
 * should give, or with the error and line at which it is refused. A random test builds rows from
 * tokens, damages them, and compares the reader's answer with that of rowsOf, a small separate
 * parser working on the tokens. Both sides must agree on whether the text is valid and, if it is,
 * on each row's terms, sense and side.
 */
#include <map>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "tests/lp/format/problemtext.h"

namespace dorvan::test {
namespace {

template <class R>
class LpReader : public ::testing::Test {};
TYPED_TEST_SUITE(LpReader, NumberTypes);

/// The text starts in line 3.
std::string rows(const std::string& text) { return "min\nst\n" + text; }

std::string errorIn(int line) { return "ELPFRD15 Syntax error in line " + std::to_string(line); }

// The summary of a refused text is its syntax error, so one table can hold good and bad texts
// alike.
template <class R, std::size_t N>
void expectSummaries(const TextCase (&cases)[N]) {
  for (const auto& [text, summary] : cases) EXPECT_EQ(NamedLp<R>(text).summary(), summary) << text;
}

// In the third text x + 2 x gives 3, the minus at the end of the line applies to the 3 y on the
// next, the run - -+ gives a plus, and the closing constant 7 is dropped. A constant followed by
// more terms is an error. Whatever comes after the end marker is not read.
TYPED_TEST(LpReader, ReadsHeadingsAndTheObjective) {
  expectSummaries<TypeParam>({
      {FULL_LP,
       "max X*:1.5[0,4] Y*:0[0,1] Z:-4[-inf,7] | LOW[1,inf] X:2 Z:1 | HIGH[-inf,9] Y:300 | C3[0,0] X:-1 Y:0.25"},
      {"MAXIM cost: x\r\nsuch  that x<1\r\nlazy constraints\r\ns.t.\r\nEND\r\njunk", "max x:1 | C1[-inf,1] x:1"},
      {"min x + 2 x -\n 3 y - -+ z + 7\nlazy con\nend", "min x:3 y:-3 z:1"},
      {"Subject To\n", errorIn(1)},
      {"maximize]\nst\nend", errorIn(1)},
      {"min x y\nst\nend", errorIn(1)},
      {"min x - 1\n + y\nst\nend", errorIn(2)},
      {rows("x >= 1\nbounds\nst\nend"), errorIn(5)},
  });
}

// In x + y + z - x + 2 z + x + 0 w the x cancels and comes back, so it ends up last in the row,
// and w becomes a column without an entry. A row without a usable label is called C and its
// position, moving on to the next free number: with C2 taken by the first row, the second becomes
// C3, and the third, whose label repeats C2, becomes C4.
TYPED_TEST(LpReader, ReadsRows) {
  expectSummaries<TypeParam>({
      {rows("x =< 1\nx => 2\nx == 3\n>= 4\nend"), "min x:0 | C1[-inf,1] x:1 | C2[2,inf] x:1 | C3[3,3] x:1 | C4[4,inf]"},
      {rows("c:\n 2\n x -\n y\n >=\n -1e1\nend"), "min x:0 y:0 | c[-10,inf] x:2 y:-1"},
      {rows("x + y + z - x + 2 z + x + 0 w = 1\nend"), "min x:0 y:0 z:0 w:0 | C1[1,1] z:3 y:1 x:1"},
      {rows("x+e1>=-inf\nx <= +INFINITY\nend"), "min x:0 e1:0 | C1[-inf,inf] x:1 e1:1 | C2[-inf,inf] x:1"},
      {rows("\tC2: = 1\n= 2\nC2: = 3\na:\n = 4\n: z = 5\nend"),
       "min z:0 | C2[1,1] | C3[2,2] | C4[3,3] | a[4,4] | C5[5,5] z:1"},
      {rows("B...FR..: BCAAGI.C + 2 x.1 >= 1\nbounds\nx.1 <= 2\ngen\nBCAAGI.C\nend"),
       "min BCAAGI.C*:0 x.1:0[0,2] | B...FR..[1,inf] BCAAGI.C:1 x.1:2"},
      {rows("x >= -y\nend"), errorIn(3)},
      {rows("x >= inf\nend"), errorIn(3)},
      {rows("x >= -inflow\nend"), errorIn(3)},
      {rows("x + 1 >= 3\nend"), errorIn(3)},
      {rows("x + 1\n + y >= 3\nend"), errorIn(4)},
      {rows("-5 <= x <= 5\nend"), errorIn(3)},
      {rows("x >= 1/0\nend"), errorIn(3)},
      {rows("x >= 3 / 4\nend"), errorIn(3)},
      {rows("1e999999999 x >= 1\nend"), errorIn(3)},
  });
}

// An upper bound of -1 leaves the lower one at 0, so x gets the empty range [0,-1]. Numbers from
// 1e100 on count as infinite. The binary section cuts bounds down to [0,1] but does not widen
// them: [-2,5] becomes [0,1], and [0.5,0.75] stays. A bound on the unknown z adds no column.
TYPED_TEST(LpReader, ReadsBoundsAndIntegers) {
  const std::string start = "min x + y\nst\nbounds\n";
  expectSummaries<TypeParam>({
      {start + "x <= -1 y >= 2\nend", "min x:1[0,-1] y:1[2,inf]"},
      {start + "5 >= x >= -Inf\n3 = y\nend", "min x:1[-inf,5] y:1[3,3]"},
      {start + "x\tFREE\nz <= 1 y <= 1\ny <= 1e200\nend", "min x:1[-inf,inf] y:1"},
      {"min x\nst\nx <= 1e100\nbounds\n-1e+100 <= x <= 1e100\nend", "min x:1[-inf,inf] | C1[-inf,inf] x:1"},
      {start + "-2 <= x <= 5\n0.5 <= y <= 0.75\nbin\n x z\ty\nend", "min x*:1[0,1] y*:1[0.5,0.75]"},
      {start + "x\nend", errorIn(4)},
      {start + "x <= -\nend", errorIn(4)},
  });
}

// The indented End is a name, because headings have to begin their line. The last two texts lie on
// either side of the length limit: 6 characters and 8185 blanks make 8191, which still fits, and
// one blank more is refused.
TYPED_TEST(LpReader, AcceptsAMissingEndOnlyAfterWholeRows) {
  expectSummaries<TypeParam>({
      {rows("x >= 1"), "min x:0 | C1[1,inf] x:1"},
      {rows("x >= 1\n End\n"), "min x:0 End:0 | C1[1,inf] x:1"},
      {"", errorIn(0)},
      {"min x\n", errorIn(1)},
      {rows("x >= 1\nc2: x + y"), errorIn(4)},
      {rows("x >= 1\nc2:\n"), errorIn(4)},
      {rows("x + y >=\nbounds\nend"), errorIn(4)},
      {rows("x >= 1" + std::string(8185, ' ') + "\nend"), "min x:0 | C1[1,inf] x:1"},
      {rows("x >= 1" + std::string(8186, ' ') + "\nend"), errorIn(3)},
  });
}

// Constraints built from tokens, damaged at random, and judged by a grammar of their own: a row is [label] terms sense
// side, a term [sign] [number] name with a sign between two terms, a label opens a line and a side ends one.

enum class Kind { NEWLINE, HEADING, LABEL, SIGN, NUMBER, NAME, SENSE, SIDE };

// NUMBER and SIDE tell only how a token was made. Damage can move either into the other's place,
// so rowsOf judges both by position.
struct Token {
  Kind kind;
  std::string text;
};

// A row while it is being collected and when done. The label lacks its colon and is empty if none
// was written; a sense of 0 means that none has come yet.
struct ExpectedRow {
  std::string label;
  std::map<std::string, int> terms;
  char sense = 0;
  bool isDoubled = false;  ///< written ==
  int side = 0;
};

/// The rows that the tokens stand for, or nothing when they break the grammar. Signs in a run multiply.
std::optional<std::vector<ExpectedRow>> rowsOf(const std::vector<Token>& tokens) {
  std::vector<ExpectedRow> rows;
  ExpectedRow row;
  // A row is open from its first token until its side, and no heading, label or end of text may
  // come in between.
  bool atLineStart = true, isOpen = false, mustEndLine = false, hasTerm = false;
  int sign = 0;  // 0 where there is none
  std::optional<int> number;
  Kind previous = Kind::NEWLINE;
  for (const auto& [kind, text] : tokens) {
    const bool isJoined = std::exchange(previous, kind) == Kind::SENSE;
    if (mustEndLine && kind != Kind::NEWLINE) return std::nullopt;
    // A heading leaves the next token at the start of a line, so a label may follow it directly,
    // as in "st c1: x >= 1".
    const bool wasAtLineStart = std::exchange(atLineStart, kind == Kind::NEWLINE || kind == Kind::HEADING);
    switch (kind) {
      case Kind::NEWLINE:
        // Before the sense a sign may wait for the next line, as in "x -" followed by "3 y". After
        // it, "x >= -" followed by "3" is refused.
        if (row.sense && sign) return std::nullopt;  // a side's sign stays on its line
        mustEndLine = false;
        continue;
      case Kind::HEADING:
        if (!wasAtLineStart || isOpen) return std::nullopt;
        continue;
      case Kind::LABEL:
        if (!wasAtLineStart || isOpen) return std::nullopt;
        row.label = text.substr(0, text.size() - 1);
        break;
      case Kind::SIGN:
        // A sign may not follow a number that still waits for its name, as in "2 - x".
        if (number) return std::nullopt;
        sign = (sign ? sign : 1) * (text == "-" ? -1 : 1);
        break;
      case Kind::SENSE:
        // Two equals signs side by side on one line count as one. The exchange stands last, so the
        // flag is set only if all else fits, and a third sign falls through to the refusal below.
        if (row.sense == '=' && text == "=" && !wasAtLineStart && isJoined && !std::exchange(row.isDoubled, true)) {
          continue;  // the line holds ==
        }
        if (row.sense || sign || number) return std::nullopt;
        row.sense = text[0];
        break;
      case Kind::NUMBER:
      case Kind::SIDE:
        // After a sense any number is the side and closes the row. A sign before it multiplies in,
        // so a minus and then -3 give 3. No number can be pending here, because the sense would
        // have been refused.
        if (row.sense) {
          row.side = (sign ? sign : 1) * std::stoi(text);
          rows.push_back(std::exchange(row, {}));
          mustEndLine = true;
          isOpen = hasTerm = false;
          sign = 0;
          continue;
        }
        // A second term needs a sign, but the number may bring its own: "x -3 y" is fine, "x 3 y"
        // is not.
        if (number || (hasTerm && !sign && text[0] != '-')) return std::nullopt;
        number = std::stoi(text);
        break;
      case Kind::NAME:
        if (row.sense || (hasTerm && !sign)) return std::nullopt;
        // Terms of the same name add up, and 2 x - 2 x leaves no entry at all, as in the LP. A
        // name without a number counts once.
        if ((row.terms[text] += (sign ? sign : 1) * number.value_or(1)) == 0) row.terms.erase(text);
        sign = 0;
        number.reset();
        hasTerm = true;
        break;
    }
    // Only tokens that break out of the switch get here. Line breaks, headings and a finished side
    // use continue and so do not open a row.
    isOpen = true;
  }
  // A row still waiting for its sense or side makes the whole text invalid. No tokens at all give
  // an empty list of rows, which is valid.
  if (isOpen) return std::nullopt;
  return rows;
}

/// Rows of a few terms, with labels, line breaks and headings between them.
std::vector<Token> randomRows(std::mt19937& random) {
  const auto pick = [&random](std::initializer_list<const char*> texts) {
    return std::string(texts.begin()[random() % texts.size()]);
  };
  std::vector<Token> tokens;
  const auto maybeBreak = [&] {
    if (random() % 6 == 0) tokens.push_back({Kind::NEWLINE, ""});
  };
  const int rowCount = 1 + static_cast<int>(random() % 4);
  for (int i = 0; i < rowCount; ++i) {
    if (random() % 8 == 0)
      tokens.insert(tokens.end(), {{Kind::HEADING, pick({"st", "lazy con"})}, {Kind::NEWLINE, ""}});
    if (random() % 4 != 0) tokens.push_back({Kind::LABEL, "c" + std::to_string(i) + ":"});
    const int termCount = static_cast<int>(random() % 4);
    for (int k = 0; k < termCount; ++k) {
      if (k > 0 || random() % 2 == 0) tokens.push_back({Kind::SIGN, pick({"+", "-"})});
      maybeBreak();
      if (random() % 2 == 0) tokens.push_back({Kind::NUMBER, pick({"2", "3", "5", "7"})});
      maybeBreak();
      tokens.push_back({Kind::NAME, pick({"x", "y", "z"})});
      maybeBreak();
    }
    tokens.push_back({Kind::SENSE, pick({"<=", ">=", "="})});
    maybeBreak();
    tokens.insert(tokens.end(), {{Kind::SIDE, pick({"-3", "0", "4"})}, {Kind::NEWLINE, ""}});
  }
  return tokens;
}

/// Deletes, repeats, swaps or inserts a token.
void damage(std::vector<Token>& tokens, std::mt19937& random) {
  // Needs at least one token, as the size is the divisor; the caller checks this before each call.
  const std::size_t k = random() % tokens.size();
  switch (random() % 4) {
    case 0: tokens.erase(tokens.begin() + k); break;
    // The standard lets insert copy an element of the vector itself, even if the storage moves.
    case 1: tokens.insert(tokens.begin() + k, tokens[k]); break;
    case 2:
      if (k + 1 < tokens.size()) std::swap(tokens[k], tokens[k + 1]);
      break;
    default: tokens.insert(tokens.begin() + k, tokens[random() % tokens.size()]); break;
  }
  // Without the line break, textOf would write the heading behind a blank and the reader would
  // take it for names, while rowsOf would still see a heading. After an insertion the heading
  // moves to k + 1, where it now follows a line break and is not split again.
  for (std::size_t k = 1; k < tokens.size(); ++k) {  // a heading is one only at the start of a line
    if (tokens[k].kind == Kind::HEADING && tokens[k - 1].kind != Kind::NEWLINE)
      tokens.insert(tokens.begin() + k, {Kind::NEWLINE, ""});
  }
}

std::string textOf(const std::vector<Token>& tokens) {
  std::string text = "min\nst\n";
  bool atLineStart = true;
  for (const auto& [kind, word] : tokens) {
    if (kind == Kind::NEWLINE) {
      text += '\n';
    } else {
      // The blank keeps neighbouring tokens apart. A heading at the start of a line goes without
      // it, since an indented one would read as a name.
      text += (atLineStart && kind == Kind::HEADING ? "" : " ") + word;
    }
    atLineStart = kind == Kind::NEWLINE;
  }
  return text + "\nend\n";
}

TYPED_TEST(LpReader, ReadsTheRowsThatTheFileHoldsOrRefusesIt) {
  std::mt19937 random(23);
  for (int round = 0; round < 3000; ++round) {
    std::vector<Token> tokens = randomRows(random);
    // Zero, one or two pieces of damage, so about a third of the texts stay valid by construction.
    // Enough erasures could use up the tokens, hence the test for empty.
    for (int k = static_cast<int>(random() % 3); k > 0 && !tokens.empty(); --k) damage(tokens, random);
    const std::string text = textOf(tokens);
    const NamedLp<TypeParam> read(text);
    const auto expected = rowsOf(tokens);
    // Checked both ways: the reader may neither accept what the grammar refuses nor refuse what it
    // allows.
    ASSERT_EQ(read.ok, expected.has_value()) << text << read.messages.str();
    if (!read.ok) continue;

    const DvnLPBase<TypeParam>& lp = read.lp;
    ASSERT_EQ(lp.rowCount(), std::ssize(*expected)) << text;
    std::set<std::string> labels;
    for (int i = 0; i < lp.rowCount(); ++i) {
      const ExpectedRow& row = (*expected)[i];
      // Repeated labels can arise from damage. Only the first row with a label has to carry it,
      // because the reader names the later ones itself.
      if (!row.label.empty() && labels.insert(row.label).second) {
        EXPECT_EQ(read.rowNames.nameAt(i), row.label) << text;
      }
      std::map<std::string, int> terms;
      for (const auto& entry : lp.rowVector(i)) terms[read.colNames.nameAt(entry.index)] = int(double(entry.value));
      EXPECT_EQ(terms, row.terms) << text;
      const TypeParam side(row.side);
      EXPECT_EQ(lp.lhsAt(i), row.sense == '<' ? TypeParam(-infinity) : side) << text;
      EXPECT_EQ(lp.rhsAt(i), row.sense == '>' ? TypeParam(infinity) : side) << text;
    }
  }
}

/// Each of these would otherwise lose or merge a row, a term, a side or a bound, or take a term from elsewhere.
TYPED_TEST(LpReader, RefusesWhatWouldReadAsAnotherProblem) {
  expectSummaries<TypeParam>({
      {rows("c1: x + 2y <=\n c2: 3 x + y <= 6\nend"), errorIn(4)},  // a missing side
      {rows("x + 2 y <=\n 3 x + y <= 6\nend"), errorIn(4)},
      {rows("c1: x + y\nc2: x - y >= 1\nend"), errorIn(4)},  // a missing sense and side
      {rows("x + y\n 3 x <= 4\nend"), errorIn(4)},
      {rows("c1: x + y 3\nend"), errorIn(3)},
      {rows("c1: x <= 3 c2: y <= 4\nend"), errorIn(3)},  // a side that runs into the next row
      {rows("c1: x <= 3 y\nend"), errorIn(3)},
      {rows("c1: x <= 3 4\nend"), errorIn(3)},
      {rows("x >= 1 .5\nend"), errorIn(3)},
      {rows("x >= <= 1\nend"), errorIn(3)},
      {rows("a:\nb: x >= 1\nend"), errorIn(4)},  // a label with no terms
      {rows("x + y: >= 1\nend"), errorIn(3)},
      {rows("c1: x + y: >= 1\nend"), errorIn(3)},
      {rows("c1: x +\nst\n y >= 1\nend"), errorIn(4)},  // a heading inside a row
      {rows("c1: x\nlazy con\n>= 1\nend"), errorIn(4)},
      {rows("c1: x + y + >= 1\nend"), errorIn(3)},  // a lone sign
      {rows("x + 2 3 y >= 1\nend"), errorIn(3)},
      {"min x +\nst\nend", errorIn(2)},
      {"min obj: x\n obj2: y\nst\nend", errorIn(2)},
      {"min x\n 3 y\nst\nend", errorIn(2)},
      {"min x 2\nst\nend", errorIn(1)},
      {"min x\nst\nbounds\nx <= 4 5\nend", errorIn(4)},
  });
}

// Rationals must hold 1/3 exactly, not as a rounded decimal. With doubles every fraction is
// refused, even 3/4, which a double could represent, and so is 1e999, which it could not.
TEST(LpNumbers, FractionsAreExactOrRefused) {
  const NamedLp<Rational> exact(rows("1/3 x >= -2/7\nend"));
  EXPECT_EQ(exact.lp.rowVector(0)[0], Rational(1) / 3);
  EXPECT_EQ(exact.lp.lhsAt(0), Rational(-2) / 7);
  EXPECT_EQ(NamedLp<Rational>(rows("x >= 1e/2\nend")).messages.str(),
            "WLPFRD03 Warning: In line 3: malformed rational value in LP file\n"
            "WLPFRD01 Warning: In line 3: found empty exponent in LP file - check for forbidden variable names with "
            "initial 'e' or 'E'\n"
            "WLPFRD04 Warning: In line 3: malformed rational value in LP file\n"
            "ELPFRD15 Syntax error in line 3\n");

  expectSummaries<double>({
      {rows("x >= 3/4\nend"), errorIn(3)},
      {rows("3/4x >= 1\nend"), errorIn(3)},
      {rows("1e999 x >= 1\nend"), errorIn(3)},
  });
}

TEST(LpMessages, ReportWhatIsMergedOrIgnored) {
  NamedLp<double> read;
  // The level must be raised before reading for the notes on merged and ignored input to be
  // recorded.
  read.out.setLevel(DvnOut::HIGH);
  read.read(rows("3ex + x >= 1\nbounds\ny <= 1\ngen\nz\n"));
  // The 3e has an empty exponent and counts as 3, so 3 x + x gives 4. The unknown y and z add no
  // columns, and the missing end is reported without refusing the text.
  EXPECT_EQ(read.summary(), "min x:0 | C1[1,inf] x:4");
  EXPECT_EQ(read.messages.str(),
            "WLPFRD01 Warning: found empty exponent in LP file - check for forbidden variable names with initial 'e' "
            "or 'E'\n"
            "WLPFRD10 Duplicate index x in line 3\n"
            "WLPFRD02 Unknown variable \"y\" WLPFRD11 in Bounds section line 5 ignored\n"
            "WLPFRD02 Unknown variable \"z\" WLPFRD12 in Binary/General section line 7 ignored\n"
            "ELPFRD07 No 'End' marker found\n"
            "Finished reading 7 lines\n");
  EXPECT_EQ(NamedLp<double>(rows("x >= 1\nx >= 2" + std::string(8186, ' '))).messages.str(),
            "ELPFRD06 Line exceeds 8191 characters\nELPFRD15 Syntax error in line 4\n");
}

}  // namespace
}  // namespace dorvan::test
