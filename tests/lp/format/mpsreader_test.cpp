/*
 * Feeds small MPS texts to the reader and compares what comes back, often as the one-line summary
 * of NamedLp. Many inputs come from mps(), which puts records into a fixed frame, so that the line
 * of an expected error can be counted from it. For a refused text the same summary holds the last
 * message instead of the model. Where six printed digits are too coarse, the stored numbers are
 * compared directly.
 */
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <regex>
#include <vector>

#include "tests/lp/format/problemtext.h"

namespace dorvan::test {
namespace {

template <class R>
class MpsReader : public ::testing::Test {};
TYPED_TEST_SUITE(MpsReader, NumberTypes);

/// The records follow a G row g, an L row l and an E row e, so the first of them is line 8.
std::string mps(const std::string& columns, const std::string& rest = "") {
  return "NAME\nROWS\n N obj\n G g\n L l\n E e\nCOLUMNS\n" + columns + "RHS\n" + rest + "ENDATA\n";
}

std::string errorIn(int line) { return "Syntax error in line " + std::to_string(line); }

const std::string EMPTY_ROWS = " | g[0,inf] | l[-inf,0] | e[0,0]";

TYPED_TEST(MpsReader, ReadsOneModelAlikeInEveryLayout) {
  const auto replaced = [](const char* pattern, const char* with) {
    return std::regex_replace(FULL_MPS, std::regex(pattern), with);
  };
  // Single blanks and tabs destroy the fixed columns, so those two texts can only be read by
  // splitting at white space. The others change just the line ends, and the last one stops without
  // a newline.
  for (const std::string& text : {FULL_MPS, replaced(" +", " "), replaced(" +", "\t"), replaced("\n", "\r\n"),
                                  replaced("\n", "                    \n\n"), replaced("ENDATA\n", "ENDATA")}) {
    const NamedLp<TypeParam> read(text);
    // SAME is an E row with right-hand side 0 and range -2, which gives [-2,0]. Y gets [0,1]
    // merely by standing between the integer markers, as no bound names it.
    EXPECT_EQ(
        read.summary(),
        "max X:1.5[0,4] Y*:0[0,1] Z:-4[-inf,inf] | LOW[1,inf] X:2 Z:1 | HIGH[-inf,9] Y:300 | SAME[-2,0] X:-1 Y:0.25")
        << text;
    EXPECT_EQ(read.messages.str(), "");
  }
}

TYPED_TEST(MpsReader, ReadsSectionsAndRecords) {
  // Repeated entries of a constraint row add up: g gets 1 + 2 = 3, and l gets 1 - 1 = 0, which is
  // dropped. A second objective value replaces the first instead. With right-hand side 4, a range
  // of -2 gives [4,6] for G and [2,4] for L. Records of a second RHS or range set are skipped.
  const TextCase cases[] = {
      {"NAME\nROWS\nCOLUMNS\nRHS\nENDATA\nanything", "min"},
      {"NAME\nOBJSEN\n MIN\nOBJNAME\n b\nROWS\n N a\n N b\nCOLUMNS\n x a 1 b 2\nRHS\nENDATA\n", "min x:2"},
      {"NAME\nROWS\n G  MY ROW      \r\nCOLUMNS\n    MY COL    MY ROW               2   $ MY ROW 5\nRHS\nENDATA\n",
       "min MY_COL:0 | MY_ROW[0,inf] MY_COL:2"},
      {mps(" x obj 1\n x obj 2 $ g 1\n x g 0 nowhere junk\n x l 1 e\n"), "min x:2 | g[0,inf] | l[-inf,0] x:1 | e[0,0]"},
      {mps(" x g 1 l 1\n x g 2 l -1\n y l 5\n"), "min x:0 y:0 | g[0,inf] x:3 | l[-inf,0] y:5 | e[0,0]"},
      {mps(" x obj +1.5D+00\n y obj 2.5abc\n"), "min x:1.5 y:2.5" + EMPTY_ROWS},
      {mps("", " g 4 l 4\n e 4\n other g 7\nRANGES\n g -2 l -2\n e 2\n other e 9\n"), "min | g[4,6] | l[2,4] | e[4,6]"},
      {mps("", " r g -1e999 l INF\n r obj 5\nRANGES\n r e -Infinity l 1\n"),
       "min | g[-inf,inf] | l[-inf,inf] | e[-inf,0]"},

      {"NAME\nROWS\nCOLUMNS\nENDATA\n", errorIn(4)},
      {"NAME\nOBJSENSE\nMAX\nROWS\n", errorIn(3)},
      {"*\n\nNAME\nROWS\n G a\n L a\n", errorIn(6)},
      {"NAME\nROWS\n X a\n", errorIn(3)},
      {"NAME\nROWS\nCOLUMNS\nRHS\n", errorIn(4)},
      {mps("", "BOUNDS\nRANGES\n"), errorIn(10)},
      {mps(" x g 1\n y g 1\n x l 1\n"), errorIn(10)},
      {mps(" x g\n"), errorIn(8)},
      {mps(" x g one\n"), errorIn(8)},
      {mps(" x g nan\n"), errorIn(8)},
      {mps(" x obj inf\n"), errorIn(8)},
      {mps(" x g 1.5D2\n"), errorIn(8)},
      {mps(" x g 1/0\n"), errorIn(8)},
      {mps(" x g 0.001e999\n"), errorIn(8)},
      {mps(" x g 1e308 g 1e308\n"), errorIn(8)},
      {mps(" x g 1e999999999\n"), errorIn(8)},
      {mps("", " r g 1 l nan\n"), errorIn(9)},
      {mps(std::string(" x g 1") + '\0' + " l 2\n"), errorIn(8)},
      {mps(" x obj 1" + std::string(247, ' ') + '\n'), "min x:1" + EMPTY_ROWS},
      {mps(" x obj 1" + std::string(248, ' ') + '\n'), errorIn(8)},
      {"NAME\nROWS\n N a\n L a\nCOLUMNS\n x a 1\nRHS\nENDATA\n", errorIn(4)},
      {"NAME\nROWS\n L a\n N a\nCOLUMNS\nRHS\nENDATA\n", errorIn(4)},
      {"NAME\nROWS\n N a\n G b\n N a\nCOLUMNS\nRHS\nENDATA\n", errorIn(5)},
  };
  // Infinite values pass as row sides but are refused as coefficients, and so is the sum 1e308 +
  // 1e308, even for Rational. The text " x obj 1" has 8 characters, so 247 blanks make the longest
  // accepted line, 255, and one more is refused.
  for (const auto& [text, summary] : cases) {
    const NamedLp<TypeParam> read(text);
    EXPECT_EQ(read.summary(), summary) << text;
    EXPECT_TRUE(read.ok || read.lp.rowCount() + read.lp.colCount() == 0) << text;
  }
}

TEST(MpsReader, KeepsTheBlanksInsideNamesOfFixedColumnsAsUnderscores) {
  // Every pattern of blanks in a name's eight columns, in letters and again with '!', the character next to the blank.
  // A name that an earlier one reads as is left out.
  std::vector<std::pair<std::string, std::string>> names;
  std::set<std::string> seen;
  // Bit k of the pattern fills position k, so pattern 5 gives "A C" and reads as A_C. Pattern 0 is
  // left out because find_first_not_of would return npos for a blank name and substr would throw.
  for (int pattern = 1; pattern < 256; ++pattern) {
    for (const bool withMarks : {false, true}) {
      std::string written(8, ' ');
      for (int k = 0; k < 8; ++k) {
        if ((pattern >> k & 1) != 0) written[k] = static_cast<char>(withMarks && k % 2 == 0 ? '!' : 'A' + k);
      }
      std::string read = written.substr(written.find_first_not_of(' '));
      read.erase(read.find_last_not_of(' ') + 1);
      std::ranges::replace(read, ' ', '_');
      // With marks, patterns 5 and 20 both read as !_!, and a repeated row name would make the
      // reader refuse the whole file.
      if (seen.insert(read).second) names.emplace_back(written, read);
    }
  }
  const auto at = [](std::string line, int column, const std::string& text) {
    line.resize(std::max(line.size(), column + text.size()), ' ');
    return line.replace(column, text.size(), text);
  };
  std::string rows = " N  COST\n";
  std::string columns;
  for (const auto& [name, read] : names) {
    rows += at(" E", 4, name) + '\n';
    columns += at(at(at(at(at(" ", 4, name), 14, name), 24, "1"), 39, "COST"), 49, "2.5") + '\n';
  }
  NamedLp<double> lp("NAME\nROWS\n" + rows + "COLUMNS\n" + columns + "RHS\nENDATA\n");
  ASSERT_TRUE(lp.ok) << lp.messages.str();
  ASSERT_EQ(lp.colNames.size(), std::ssize(names));
  for (int k = 0; k < lp.colNames.size(); ++k) {
    EXPECT_EQ(lp.colNames.nameAt(k), names[k].second) << names[k].first;
    EXPECT_EQ(lp.rowNames.nameAt(k), names[k].second) << names[k].first;
    EXPECT_EQ(lp.lp.objectiveAt(k), 2.5) << names[k].first;
  }
}

TYPED_TEST(MpsReader, AppliesBoundsInOrder) {
  // x starts at [0,inf] and the integer column n at [0,1]. UP -5 leaves the lower bound of x at 0.
  // LI 2 alone turns n into [2,inf], but after UP 10 it gives [2,10]. The value 1e30 stays finite,
  // whereas 1e100 and 1e200 become infinite.
  const TextCase cases[] = {
      {" UP b x -5\n MI b n\n", "x:0[0,-5] n*:0[-inf,1]"},
      {" FR x\n UP n 10\n", "x:0[-inf,inf] n*:0[0,10]"},
      {" BV b x\n LI b n 2\n", "x*:0[0,1] n*:0[2,inf]"},
      {" UI b x 5\n LI b x 2\n UP b n 10\n LI b n 2\n", "x*:0[2,5] n*:0[2,10]"},
      {" FX b x 1e30\n PL b n\n LO other n 3\n LO b unknown 1\n", "x:0[1e+30,1e+30] n*:0"},
      {" LO b x -Inf\n UP b n 1e200\n", "x:0[-inf,inf] n*:0"},
      {" UP b x 1e100\n LO b n -1e+100\n", "x:0 n*:0[-inf,1]"},
  };
  const std::string columns = " x obj 0\n m 'MARKER' 'INTORG'\n m 'MARKER' 'OTHER'\n n obj 0\n";
  for (const auto& [bounds, summary] : cases) {
    EXPECT_EQ(NamedLp<TypeParam>(mps(columns, "BOUNDS\n" + bounds)).summary(), "min " + summary + EMPTY_ROWS) << bounds;
  }
  for (const std::string bounds : {" XX b x 1\n", " UP b x big\n", " UP\n"}) {
    EXPECT_EQ(NamedLp<TypeParam>(mps(columns, "BOUNDS\n" + bounds)).summary(), errorIn(14)) << bounds;
  }
}

TEST(MpsNumbers, FractionsAndExtremesAreExactOrRefused) {
  const auto objective = [](const std::string& number) { return mps(" x obj " + number + '\n'); };
  EXPECT_EQ(NamedLp<Rational>(objective("1/3")).lp.objectiveAt(0), Rational(1) / 3);
  EXPECT_EQ(NamedLp<Rational>(objective("0.1")).lp.objectiveAt(0), Rational(1) / 10);
  EXPECT_EQ(NamedLp<Rational>(objective("3abc")).messages.str(),
            "WMPSRD01 Warning: malformed rational value in MPS file\n" + errorIn(8) + '\n');

  EXPECT_EQ(NamedLp<double>(objective("0.1")).lp.objectiveAt(0), 0.1);
  EXPECT_EQ(NamedLp<double>(objective("1000e-999")).lp.objectiveAt(0), 0.0);
  EXPECT_FALSE(NamedLp<double>(objective("1/3")).ok);
}

// Plain decimals of up to 15 digits take a shorter road than longer ones; both must give the nearest double.
TEST(MpsNumbers, DecimalsOfAnyLengthReadAsTheNearestDouble) {
  std::mt19937 random(7);
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and 1.2.3 must stop at its second
  // point as strtod does.
  std::vector<std::string> numbers{
      "0", "-0.", ".5", "-.25", "007", "999999999999999", "9007199254740993", "1.2.3", "12345678901234567890123.45"};
  for (int k = 0; k < 3000; ++k) {
    std::string number = random() % 3 == 0 ? "-" : "";
    const int digits = 1 + static_cast<int>(random() % 18);
    // The loop below never reaches a point equal to digits or digits + 1, so some numbers have
    // none.
    const int point = static_cast<int>(random() % (digits + 2));
    for (int d = 0; d < digits; ++d) {
      if (d == point) number += '.';
      number += static_cast<char>('0' + random() % 10);
    }
    numbers.push_back(number);
  }
  std::string columns;
  for (std::size_t j = 0; j < numbers.size(); ++j) columns += " x" + std::to_string(j) + " obj " + numbers[j] + '\n';

  const NamedLp<double> read(mps(columns));
  ASSERT_TRUE(read.ok);
  for (std::size_t j = 0; j < numbers.size(); ++j) {
    const double expected = std::strtod(numbers[j].c_str(), nullptr);
    // Comparing bits tells -0 from 0, which == takes as equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(read.lp.objectiveAt(static_cast<int>(j))),
              std::bit_cast<std::uint64_t>(expected))
        << numbers[j];
  }
}

TEST(MpsMessages, NameTheSetsAndWhatIsIgnored) {
  NamedLp<double> read;
  read.out.setLevel(DvnOut::FULL);
  // Set r comes first and is kept; s has two records but is reported once. RANGES has no record,
  // so its name stays blank, and the bound without a set name gets _BND_.
  read.read(mps(" x no 1\n", " r obj 1\n s g 1\n s l 1\nRANGES\nBOUNDS\n UP y 1\n"));
  EXPECT_EQ(read.messages.str(), R"(IMPSRD01 Problem name   : _MPS_
IMPSRD02 Objective name : obj
Warning: line 8: Column "x" for row "no" ignored
Warning: line 10: RHS "r" for row "obj" ignored
IMPSRD07 RHS ignored    : s
IMPSRD03 RHS name       : r
IMPSRD04 Range name     : )"
                                 "\n"
                                 R"(Warning: line 15: column "y" for bound "_BND_" ignored
IMPSRD05 Bound name     : _BND_
IMPSRD06 Objective sense: Minimize
)");

  std::string records;
  // The level stays at WARNING here, so the 1001 lines are warnings alone, and the last one ends
  // the reporting.
  for (int k = 0; k < 1200; ++k) records += " x no 1\n";
  const std::string warnings = NamedLp<double>(mps(records)).messages.str();
  EXPECT_EQ(std::ranges::count(warnings, '\n'), 1001);
  EXPECT_TRUE(warnings.ends_with("the 1000 ignored entry. No further warnings on ignored entries will be given.\n"));
}

}  // namespace
}  // namespace dorvan::test
