/*
 * Prints a sparse vector as a linear form in storage order, turning the sign of each later term
 * into the operator before it.
 */
#include "dorvan/support/svector.h"

#include <ostream>

namespace dorvan {

std::ostream& operator<<(std::ostream& stream, const SVectorBase<double>& v) {
  constexpr int TERMS_PER_LINE = 4;
  int written = 0;
  for (const auto& [value, index] : v) {
    if (written == 0) {
      stream << value;
    } else if (value < 0) {
      stream << " - " << -value;
    } else {
      stream << " + " << value;
    }
    stream << " x" << index;
    if (++written % TERMS_PER_LINE == 0) stream << "\n\t";
  }
  return stream;
}

}  // namespace dorvan
