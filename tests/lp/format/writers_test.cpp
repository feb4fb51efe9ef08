/*
 * Writes problems as MPS and LP text and checks them against an exact layout, or reads them back
 * and compares the copy with the original. Problems start as short texts, and setters on the LP
 * then add what the text does not give, such as a second row side. Summaries show six digits, so
 * tests of exactness compare stored values. isPortableLp judges LP text by its own patterns,
 * without help from the reader.
 */
#include <iterator>
#include <random>
#include <regex>
#include <set>
#include <vector>

#include "dorvan/support/exceptions.h"
#include "tests/lp/format/problemtext.h"

namespace dorvan::test {
namespace {

template <class R>
class Writers : public ::testing::Test {};
TYPED_TEST_SUITE(Writers, NumberTypes);

TEST(MpsWriter, WritesItsLayout) {
  // The MPS writer turns a maximisation into a minimisation, so the 1.5 of X is written as -1.5
  // and the -4 of Z as 4. Integer columns come last, between markers, which puts Y after Z.
  // SAME[-2,0] becomes an E row with right-hand side -2 and range 2, as -2 + 2 = 0.
  const NamedLp<double> problem(FULL_MPS);
  EXPECT_EQ(problem.asMps(), "NAME          MPSDATA\n"
                             "ROWS\n"
                             " G  LOW     \n"
                             " L  HIGH    \n"
                             " E  SAME    \n"
                             " N  MINIMIZE\n"
                             "COLUMNS\n"
                             "    X         LOW       2.000000000000000   SAME      -1.000000000000000\n"
                             "    X         MINIMIZE  -1.500000000000000\n"
                             "    Z         LOW       1.000000000000000\n"
                             "    Z         MINIMIZE  4.000000000000000\n"
                             "    MARK0001  'MARKER'                 'INTORG'\n"
                             "    Y         HIGH      300.000000000000000   SAME      0.250000000000000\n"
                             "    MARK0001  'MARKER'                 'INTEND'\n"
                             "RHS\n"
                             "    RHS       LOW       1.000000000000000   HIGH      9.000000000000000\n"
                             "    RHS       SAME      -2.000000000000000\n"
                             "RANGES\n"
                             "    RANGE     SAME      2.000000000000000\n"
                             "BOUNDS\n"
                             " UP BOUND     X         4.000000000000000\n"
                             " UP BOUND     Y         1.000000000000000\n"
                             " FR BOUND     Z         0.000000000000000\n"
                             "ENDATA\n");
  EXPECT_TRUE(problem.messages.str().starts_with("XMPSWR03"));
  EXPECT_NE(NamedLp<Rational>(FULL_MPS).asMps().find("\n    Y        HIGH     300 SAME     1/4\n"), std::string::npos);
}

TEST(LpWriter, WritesItsLayout) {
  NamedLp<double> problem("min a - b + c - d + e - 0.3333333333333333 f\nst\nf + a >= 1\nb = 2\n"
                          "bounds\na <= 4\n1 <= b <= 2\nc >= -1\n-inf <= d <= 5\ne free\nf = 2\ngen\nb\nend");
  // This gives the first row the sides [1,3], and the LP writer splits such a row into two, C1_1
  // and C2_2. The nullptr below for the row names makes it use default names.
  problem.lp.setRhsAt(0, 3);
  std::ostringstream text;
  problem.lp.writeLPFormat(text, nullptr, &problem.colNames, &problem.intVars);
  EXPECT_EQ(text.str(), "Minimize\n  obj: 1 a - 1 b + 1 c - 1 d + 1 e\n\t - 0.333333333333333 f\n"
                        "Subject To\n C1_1 : 1 a + 1 f >= 1\n C2_2 : 1 a + 1 f <= 3\n C3 : 1 b = 2\n"
                        "Bounds\n  a <= 4\n  1 <= b <= 2\n  -1 <= c\n   -Inf <= d <= 5\n  e free\n  f = 2\n"
                        "Generals\n  b\nEnd\n");
}

/// A minimisation with long names, extreme values, free rows and empty columns, but without ranged rows.
template <class R>
void makeAwkward(NamedLp<R>& problem, unsigned seed) {
  // The MPS writer would negate a maximisation and the LP writer would split a ranged row, so with
  // either of them a copy could not have the same summary.
  std::mt19937 random(seed);
  const char* const values[] = {"1", "-2.5", "0.001", "1e-15", "-1.25e-11", "123456789", "-1e30", "1e90"};
  const auto value = [&] { return values[random() % std::size(values)]; };
  // Seeds 0 to 3 give 1, 26, 51 and 76 letters before the number, and then the lengths repeat.
  const auto name = [&](char kind, int k) { return std::string(1 + seed % 4 * 25, kind) + std::to_string(k); };

  std::ostringstream text;
  text << "min\n";
  for (int j = 0; j < 7; ++j) text << " + " << value() << ' ' << name('x', j) << '\n';
  text << " + 0 empty\nst\n";
  for (int i = 0; i < 5; ++i) {
    // The first row takes the name that the MPS writer gives its objective, so the writer has to
    // keep the two apart.
    text << (i == 0 ? "MINIMIZE" : name('r', i)) << ':';
    for (int j = 0; j < 7; ++j) {
      if (random() % 4 != 0) text << " + " << value() << ' ' << name('x', j) << '\n';
    }
    text << "<>="[random() % 3];
    text << (random() % 4 == 0 ? "+inf" : value()) << '\n';
  }
  text << "bounds\n-1 >= empty\n";
  for (int j = 0; j < 7; ++j) {
    text << (random() % 3 == 0 ? "-inf" : value()) << " <= " << name('x', j)
         << " <= " << (random() % 3 == 0 ? "+inf" : value()) << '\n';
  }
  problem.read(text.str() + "gen\nempty\nend");
}

TYPED_TEST(Writers, WriteWhatReadsBackTheSame) {
  for (unsigned seed = 0; seed < 60; ++seed) {
    NamedLp<TypeParam> problem;
    makeAwkward(problem, seed);
    ASSERT_TRUE(problem.ok) << problem.messages.str();
    for (const std::string& text : {problem.asMps(), problem.asLp()}) {
      const NamedLp<TypeParam> copy(text);
      ASSERT_EQ(copy.summary(), problem.summary()) << text;
      ASSERT_EQ(copy.messages.str(), "");
    }
  }
}

TYPED_TEST(Writers, FallBackOnDefaultNamesThatWouldNotReadBack) {
  // Neither 1.r nor a-b is a name in LP. One bad column name is enough to replace them all, so c
  // becomes x1 although it would do.
  const NamedLp<TypeParam> fromMps("NAME\nROWS\n G 1.r\nCOLUMNS\n a-b 1.r 1\n c 1.r 2\nRHS\nENDATA\n");
  EXPECT_EQ(NamedLp<TypeParam>(fromMps.asLp()).summary(), "min x0:0 x1:0 | C1[0,inf] x0:1 x1:2");

  // In MPS a field that starts with $ begins a comment, so $a cannot be written there.
  const NamedLp<TypeParam> fromLp("min $a\nst\nbounds\n$a <= 2\nend");
  EXPECT_EQ(NamedLp<TypeParam>(fromLp.asMps()).summary(), "min x0:1[0,2]");

  NamedLp<TypeParam> grown("min x1\nst\nend");
  // The new column has no name, and its default x1 is taken by the first column, so it becomes
  // x1_.
  grown.lp.appendCol({.objective = TypeParam(2)});
  for (const std::string& text : {grown.asMps(), grown.asLp()}) {
    EXPECT_EQ(NamedLp<TypeParam>(text).summary(), "min x1:1 x1_:2");
  }
}

/// Whether each row label and column name in a file that the LP writer wrote is a name to every reader of the format,
/// and each row and the objective have a term. This parser knows the writer's layout only.
::testing::AssertionResult isPortableLp(const std::string& text) {
  // A name has at most 255 characters and does not begin with a digit or a period. A fraction such
  // as 1/4 matches neither pattern, so problems given to this check need values that print as
  // plain decimals.
  const std::regex name(R"([A-Za-z!"#$%&()/,;?@_'`{}|~][A-Za-z0-9!"#$%&()/,;?@_'`{}|~.]{0,254})");
  const std::regex number(R"([-+]?[0-9.]+(e[-+]?[0-9]+)?|-Inf)");
  const std::set<std::string> words = {"+", "-", "<=", ">=", "=", "free"};
  std::istringstream lines(text);
  std::string section;
  for (std::string line; std::getline(lines, line);) {
    // Headings start in the first column, rows with a blank and continued lines with a tab. An
    // empty line among the rows would make tokens.at(0) throw.
    if (std::isalpha(static_cast<unsigned char>(line[0]))) {
      section = line;
      continue;
    }
    std::istringstream lineWords(line);
    std::vector<std::string> tokens{std::istream_iterator<std::string>(lineWords), {}};
    const bool opensRow =
        (section == "Subject To" || section == "Minimize" || section == "Maximize") && line[0] != '\t';
    if (opensRow) {
      // The label is one word, as in "obj:", or two, as in "C3 :", so one or two tokens go. From
      // "C3 : 1 b = 2" that leaves "1 b = 2", whereas a row left with ">= 0" has no term.
      const std::string label = tokens.at(0).back() == ':' ? tokens[0].substr(0, tokens[0].size() - 1) : tokens.at(0);
      if (section == "Subject To" && !std::regex_match(label, name)) return ::testing::AssertionFailure() << line;
      tokens.erase(tokens.begin(), tokens.begin() + (tokens[0].back() == ':' ? 1 : 2));
      if (tokens.empty() || words.contains(tokens[0])) return ::testing::AssertionFailure() << "no term: " << line;
    }
    for (const std::string& token : tokens) {
      if (!words.contains(token) && !std::regex_match(token, number) && !std::regex_match(token, name)) {
        return ::testing::AssertionFailure() << token << " in " << line;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TYPED_TEST(Writers, WriteLpFilesThatEveryReaderTakes) {
  // Names that are not names in the format, an objective and a row without terms, and names with periods.
  const std::string awkward = "NAME\nROWS\n N obj\n G 50022\n L 2SF145\n E 1\n G ....01\n L FLAV*1\n E A$_4-8_1\n"
                              " G EMPTY\nCOLUMNS\n x-1 50022 1 2SF145 2\n 2col 1 3 ....01 4\n y FLAV*1 5 A$_4-8_1 6\n"
                              "RHS\n rhs 50022 1 EMPTY 0\nENDATA\n";
  const std::string periods = "NAME\nROWS\n N obj\n G B...FR..\n E BCAAGI.C\n L EMPTY\nCOLUMNS\n X.1 obj 1 B...FR.. 2\n"
                              " Y..2 BCAAGI.C 3\nRHS\n rhs B...FR.. 1\nBOUNDS\n UP bnd Y..2 4\nENDATA\n";
  for (const std::string& mps : {awkward, periods}) {
    const NamedLp<TypeParam> problem(mps);
    ASSERT_TRUE(problem.ok) << problem.messages.str();
    const std::string text = problem.asLp();
    EXPECT_TRUE(isPortableLp(text)) << text;
    const NamedLp<TypeParam> copy(text);
    // Writing the copy again must give the same text, so names have to settle in the first pass.
    // The term that an empty row needs may not be stored as a nonzero, or the counts below would
    // differ.
    EXPECT_EQ(copy.asLp(), text);
    EXPECT_EQ(copy.lp.rowCount(), problem.lp.rowCount());
    EXPECT_EQ(copy.lp.nonzeroCount(), problem.lp.nonzeroCount());
  }
  const NamedLp<TypeParam> kept(periods);
  // These names are valid in LP, since a period may follow the first character, so the whole
  // summary must survive; for awkward the names change and only the counts are compared.
  EXPECT_EQ(NamedLp<TypeParam>(kept.asLp()).summary(), kept.summary());
}

TEST(MpsWriter, KeepsBothSidesOfARangeAndValuesOfAnySize) {
  NamedLp<double> problem("min\nst\n1e308 x + 1e-300 y + 0.012345678901234567 z >= -1e20\nend");
  // With the sides -1e20 and 1 the range rounds to 1e20. Added to the left side it gives 0 and
  // loses the 1, but subtracted from the right side it gives back -1e20, so it matters which side
  // is written.
  problem.lp.setRhsAt(0, 1);
  const NamedLp<double> copy(problem.asMps());
  EXPECT_EQ(copy.summary(), problem.summary());
  EXPECT_EQ(copy.lp.rowVector(0)[2], 0.012345678901234567);

  problem.lp.setLhsAt(0, 2);
  EXPECT_THROW(problem.asMps(), DvnException);
}

TEST(MpsWriter, WritesEveryValueSoThatItReadsBackExactly) {
  // Fifteen decimals are too few for some of these: 0.1 + 0.2 needs seventeen digits.
  const double values[] = {0.1 + 0.2, 1.0 / 3,  -2.0 / 3,      1 + 1e-15, 10.0 / 3,
                           100.0 / 3, 1e-5 / 3, 123456.789e-3, 7e-16 / 3};
  for (const double value : values) {
    NamedLp<double> problem("min\nst\nx + y >= 1\nend");
    problem.lp.setElementAt(0, 0, value);
    problem.lp.setObjectiveAt(0, value);
    // The file must bring back both sides bit for bit, though a difference of two doubles may be
    // rounded.
    problem.lp.setSidesAt(0, value, value + 1);
    problem.lp.setBoundsAt(1, value, value + 2);
    const NamedLp<double> copy(problem.asMps());
    ASSERT_TRUE(copy.ok) << copy.messages.str();
    EXPECT_EQ(copy.lp.rowVector(0)[0], value);
    EXPECT_EQ(copy.lp.objectiveAt(0), value);
    EXPECT_EQ(copy.lp.lhsAt(0), value);
    EXPECT_EQ(copy.lp.rhsAt(0), value + 1);
    EXPECT_EQ(copy.lp.lowerAt(1), value);
    EXPECT_EQ(copy.lp.upperAt(1), value + 2);
  }
}

TEST(LpWriter, DoesNotRoundTheLargestDoubleOutOfRange) {
  // Rounded to 15 digits the value would be 1.79769313486232e308, which is beyond the largest
  // double.
  const NamedLp<double> problem("min 1.7976931348623157e308 x\nst\nend");
  EXPECT_EQ(NamedLp<double>(problem.asLp()).summary(), "min x:1.79769e+308");
}

TEST(RationalWriters, WarnOfOverlongLines) {
  // 1e-70000 would be 0 as a double. As a fraction its denominator has 70001 digits, so a single
  // value makes a line overlong.
  const NamedLp<Rational> problem("min\nst\n1e-70000 x + y >= 1e-70000\nbounds\nx <= 1e-70000\nend");
  EXPECT_NE(problem.asLp().find(" x\n\t + 1 y\n\t >= 1/1000"), std::string::npos);
  problem.asMps();
  for (const char* code : {"XLPSWR01", "XLPSWR02", "XLPSWR03", "XLPSWR04", "XMPSWR04"}) {
    EXPECT_NE(problem.messages.str().find(code), std::string::npos) << code;
  }
}

}  // namespace
}  // namespace dorvan::test
