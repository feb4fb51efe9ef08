#pragma once
// Numbers that a user gives as text: the value of a setting, the argument of an option. The whole text must be the
// number. A text that only begins with one is refused, since reading its beginning would quietly give another value:
// "1e6" is no int, and "4abc" is not 4.

#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>
#include <system_error>

namespace dorvan {

/// The number that the text spells in decimal digits with an optional sign, as "-1" or "+7". Nothing for any other
/// text, and for a number that `Integer` cannot hold.
template <std::integral Integer>
std::optional<Integer> wholeNumberOf(std::string_view text) {
  const bool plus = text.starts_with('+');
  if (plus) text.remove_prefix(1);
  if (plus && text.starts_with('-')) return std::nullopt;
  Integer number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

/// The double nearest to the number that the text spells in any form that the C library reads: decimal or
/// hexadecimal, with or without a fraction and an exponent, and inf and nan, which no setting takes. Nothing for any
/// other text, and for a number beyond the range of double or so small that it would be read as 0.
std::optional<double> realNumberOf(std::string_view text);

}  // namespace dorvan
