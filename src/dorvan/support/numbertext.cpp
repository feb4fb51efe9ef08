#include "dorvan/support/numbertext.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace dorvan {

std::optional<double> realNumberOf(std::string_view text) {
  // A blank before the number is no part of it, though the library would skip it.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  const std::string terminated(text);
  char* end = nullptr;
  errno = 0;
  const double number = std::strtod(terminated.c_str(), &end);
  if (end != terminated.c_str() + terminated.size()) return std::nullopt;
  // The library says out of range for a number that overflows, and for one that loses digits as it underflows;
  // only the first, and the second where nothing is left of it, would be another value.
  if (errno == ERANGE && (number == 0 || std::isinf(number))) return std::nullopt;
  return number;
}

}  // namespace dorvan
