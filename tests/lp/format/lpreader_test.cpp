#include "tests/lp/format/problemtext.h"

namespace dorvan::test {
namespace {

template <class R>
class LpReader : public ::testing::Test {};
TYPED_TEST_SUITE(LpReader, NumberTypes);

/// The text starts in line 3.
std::string rows(const std::string& text) { return "min\nst\n" + text; }

std::string errorIn(int line) { return "ELPFRD15 Syntax error in line " + std::to_string(line); }

template <class R, std::size_t N>
void expectSummaries(const TextCase (&cases)[N]) {
  for (const auto& [text, summary] : cases) EXPECT_EQ(NamedLp<R>(text).summary(), summary) << text;
}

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

TYPED_TEST(LpReader, ReadsRows) {
  expectSummaries<TypeParam>({
      {rows("x =< 1\nx => 2 y\nx == 3\n>= 4\nend"),
       "min x:0 | C1[-inf,1] x:1 | C2[2,inf] x:1 | C3[3,3] x:1 | C4[4,inf]"},
      {rows("c:\n 2\n x -\n y\n >=\n -1e1\nend"), "min x:0 y:0 | c[-10,inf] x:2 y:-1"},
      {rows("x + y + z - x + 2 z + x + 0 w = 1\nend"), "min x:0 y:0 z:0 w:0 | C1[1,1] z:3 y:1 x:1"},
      {rows("x+e1>=-inf\nx <= +INFINITY\nend"), "min x:0 e1:0 | C1[-inf,inf] x:1 e1:1 | C2[-inf,inf] x:1"},
      {rows("\tC2: = 1\n= 2\nC2: = 3\na:\nb: = 4\nz: = 5\nend"), "min | C2[1,1] | C3[2,2] | C4[3,3] | a[4,4] | z[5,5]"},
      {rows("x >= -y\nend"), errorIn(3)},
      {rows("x >= inf\nend"), errorIn(3)},
      {rows("x >= -inflow\nend"), errorIn(3)},
      {rows("x + 1 >= 3\nend"), errorIn(3)},
      {rows("x + 1\n + y >= 3\nend"), errorIn(4)},
      {rows("x.y >= 3\nend"), errorIn(3)},
      {rows("-5 <= x <= 5\nend"), errorIn(3)},
      {rows("x >= 1/0\nend"), errorIn(3)},
      {rows("x >= 3 / 4\nend"), errorIn(3)},
      {rows("1e999999999 x >= 1\nend"), errorIn(3)},
  });
}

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
      {rows("x >= 1" + std::string(8186, ' ') + "\nend"), errorIn(2)},
  });
}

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
  read.out.setLevel(DvnOut::HIGH);
  read.read(rows("3ex + x >= 1\nbounds\ny <= 1\ngen\nz\n"));
  EXPECT_EQ(read.summary(), "min x:0 | C1[1,inf] x:4");
  EXPECT_EQ(read.messages.str(),
            "WLPFRD01 Warning: found empty exponent in LP file - check for forbidden variable names with initial 'e' "
            "or 'E'\n"
            "WLPFRD10 Duplicate index x in line 3\n"
            "WLPFRD02 Unknown variable \"y\" WLPFRD11 in Bounds section line 5 ignored\n"
            "WLPFRD02 Unknown variable \"z\" WLPFRD12 in Binary/General section line 7 ignored\n"
            "ELPFRD07 No 'End' marker found\n"
            "Finished reading 7 lines\n");
}

}  // namespace
}  // namespace dorvan::test
