/*
 * Prints the statistics of a problem as an aligned text table: columns by kind of bound, rows by
 * kind of side, then the nonzeros with their averages and extremes.
 */
#include "dorvan/lp/shape.h"

#include <ostream>

namespace dorvan {

std::ostream& operator<<(std::ostream& stream, const ProblemShape& shape) {
  // Held as a double so that the quotients below keep their fractions. With 6 nonzeros, 4 columns
  // and 3 rows they are 1.5, 2 and 0.5. The last, labelled sparsity, is the share of positions
  // that are filled, so a full matrix shows 1.
  const double nonzeros = shape.nonzeros;
  return stream << "  Columns           : " << shape.cols << '\n'
                << "              boxed : " << shape.bounds.both << '\n'
                << "        lower bound : " << shape.bounds.lower << '\n'
                << "        upper bound : " << shape.bounds.upper << '\n'
                << "               free : " << shape.bounds.none << '\n'
                << "  Rows              : " << shape.rows << '\n'
                << "             ranged : " << shape.sides.both << '\n'
                << "                lhs : " << shape.sides.lower << '\n'
                << "                rhs : " << shape.sides.upper << '\n'
                << "               free : " << shape.sides.none << '\n'
                << "  Nonzeros          : " << shape.nonzeros << '\n'
                << "         per column : " << nonzeros / shape.cols << '\n'
                << "            per row : " << nonzeros / shape.rows << '\n'
                << "           sparsity : " << nonzeros / shape.cols / shape.rows << '\n'
                << "    min. abs. value : " << shape.minAbsValue << '\n'
                << "    max. abs. value : " << shape.maxAbsValue << '\n';
}

}  // namespace dorvan
