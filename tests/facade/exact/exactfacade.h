/*
 * Loads an exact LP into the test facade through its rational interface, with settings that leave
 * no tolerance, and offers short ways to write exact fractions and vectors.
 */
#pragma once

#include "dorvan/facade/exact/workspace.h"
#include "tests/support/testfacade.h"

namespace dorvan::test {

using RationalLp = DvnLPBase<Rational>;

/// A facade that holds a rational LP and solves it with no tolerance.
class ExactFacade : public TestFacade {
public:
  explicit ExactFacade(const RationalLp& lp, std::string_view settings = "")
      : TestFacade("int:syncmode=1 int:solvemode=2 real:feastol=0 real:opttol=0") {
    // The caller's settings come after the defaults and can override them, but sense and offset
    // follow the LP.
    configure(settings);
    setIntSetting(IntSetting::OBJSENSE, lp.sense());
    setRealSetting(RealSetting::OBJ_OFFSET, lp.objOffset().toDouble());
    LPColSetBase<Rational> cols;
    // The columns go in without coefficients, which arrive with the rows; giving both would enter
    // them twice.
    for (int j = 0; j < lp.colCount(); ++j)
      cols.append(lp.lowerAt(j), SVectorBase<Rational>(), lp.upperAt(j), lp.objectiveAt(j));
    appendRationalCols(cols);
    appendRationalRows(lp.rowSet());
    dropBasis();
  }
};

inline Rational fraction(int numerator, int denominator) { return Rational(numerator) / denominator; }

inline DVectorBase<Rational> rationalVector(std::initializer_list<Rational> values) {
  DVectorBase<Rational> vector(static_cast<int>(values.size()));
  std::copy(values.begin(), values.end(), vector.begin());
  return vector;
}

}  // namespace dorvan::test
