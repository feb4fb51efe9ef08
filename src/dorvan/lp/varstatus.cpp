/*
 * Prints a VarStatus by using its value as an index into a table of names; 6, being outside, gives
 * "?invalid?".
 */
#include "dorvan/lp/varstatus.h"

#include <array>
#include <ostream>

namespace dorvan {

std::ostream& operator<<(std::ostream& stream, VarStatus status) {
  constexpr std::array NAMES{"ON_UPPER", "ON_LOWER", "FIXED", "ZERO", "BASIC", "UNDEFINED"};
  const auto position = static_cast<std::size_t>(status);
  return stream << (position < NAMES.size() ? NAMES[position] : "?invalid?");
}

}  // namespace dorvan
