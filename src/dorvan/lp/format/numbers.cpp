#include "dorvan/lp/format/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace dorvan {
namespace {

std::string_view withoutSign(std::string_view text) { return text.substr(!text.empty() && isSign(text[0]) ? 1 : 0); }

std::string_view afterDigits(std::string_view text) { return {std::ranges::find_if_not(text, isDigit), text.end()}; }

/// Whether the text is an exponent in the style "D+02" that does more than multiply by one.
bool isForeignExponent(std::string_view text) {
  if (text.empty() || toLowerCase(text[0]) != 'd') return false;
  const std::string_view digits = withoutSign(text.substr(1));
  const std::size_t firstNonzero = digits.find_first_not_of('0');
  return firstNonzero != std::string_view::npos && isDigit(digits[firstNonzero]);
}

/// Tells overflow from underflow for an unsigned decimal number that no double can hold.
bool isHuge(std::string_view number) {
  const std::string_view mantissa = number.substr(0, number.find_first_of("eE"));
  const auto point = static_cast<long>(std::min(mantissa.find('.'), mantissa.size()));
  const long magnitude = point - static_cast<long>(mantissa.find_first_not_of("0."));
  if (mantissa.size() == number.size()) return magnitude > 0;

  const std::string_view exponentText = number.substr(mantissa.size() + 1);
  const std::string_view digits = withoutSign(exponentText);
  int exponent = std::numeric_limits<int>::max();  // stays when it is out of range itself
  std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
  return magnitude + (exponentText[0] == '-' ? -exponent : exponent) > 0;
}

/// Reads a number that is all digits with at most one point, as most coefficients are, if it has no more than 15
/// digits. Then it is an integer below 2^53 over a power of ten up to 10^15, both exact in a double, so the one
/// division rounds it to the nearest double, as the general conversion does, at a fraction of the cost. A longer
/// text, such as a double written out in full, is turned away by its length before any digit is read, so that the
/// general conversion that follows costs no more than it would alone.
bool readShortDecimal(std::string_view number, double& value) {
  constexpr std::ptrdiff_t MAX_DIGITS = 15;
  if (std::ssize(number) > MAX_DIGITS + 1) return false;
  static constexpr double POWERS_OF_TEN[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char* next = number.data();
  const char* const end = next + number.size();
  std::uint64_t digits = 0;  // wraps harmlessly in a number too long for this road
  const auto readDigits = [&] {
    for (; next != end && isDigit(*next); ++next) digits = 10 * digits + (*next - '0');
  };
  readDigits();
  const char* const point = next;
  if (next != end && *next == '.') {
    ++next;
    readDigits();
  }
  const std::ptrdiff_t fractionDigits = point == end ? 0 : end - point - 1;
  const std::ptrdiff_t digitCount = (point - number.data()) + fractionDigits;
  if (next != end || digitCount == 0 || digitCount > MAX_DIGITS) return false;
  value = static_cast<double>(digits) / POWERS_OF_TEN[fractionDigits];
  return true;
}

/// As parseCoefficient, but an overflow is no failure: it gives the machine's infinity.
bool parseNumber(std::string_view text, double& value) {
  const std::string_view number = withoutSign(text);
  if (number.empty() || !(isDigit(number[0]) || number[0] == '.')) return false;
  if (readShortDecimal(number, value)) {
    if (text[0] == '-') value = -value;
    return true;
  }

  const char* const end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, value);
  if (error == std::errc::invalid_argument) return false;
  if (error == std::errc::result_out_of_range) value = isHuge({number.data(), stop}) ? HUGE_VAL : 0.0;
  if (text[0] == '-') value = -value;
  return stop == end || (*stop != '/' && !isForeignExponent({stop, end}));
}

bool parseNumber(std::string_view text, Rational& value) {
  std::string_view rest = afterDigits(withoutSign(text));
  if (rest.starts_with('.')) rest = afterDigits(rest.substr(1));
  return !isForeignExponent(rest) && parseRationalText(text, value);
}

/// Whether a value read lies far inside the range of doubles, as a small Rational always does; then it needs neither
/// the test for overflow nor the clamp to infinity, which would cost more than reading it.
template <class R>
bool isWellInsideDoubles(const R& value) {
  if constexpr (isExact<R>) {
    return value.isSmall();
  } else {
    return false;
  }
}

bool isInfinityWord(std::string_view word) {
  constexpr std::string_view FULL = "infinity";
  return (word.size() == 3 || word.size() == FULL.size()) && startsWithWord(word, FULL.substr(0, word.size()));
}

}  // namespace

bool startsWithWord(std::string_view text, std::string_view word) {
  return std::ranges::equal(text.substr(0, word.size()), word, {}, toLowerCase);
}

template <class R>
bool parseCoefficient(std::string_view text, R& value) {
  return parseNumber(text, value) && (isWellInsideDoubles(value) || fitsDouble(value));
}

template <class R>
bool parseLimit(std::string_view text, R& value) {
  if (isInfinityWord(withoutSign(text))) {
    value = text[0] == '-' ? -infinity : infinity;
    return true;
  }
  if (!parseNumber(text, value)) return false;
  if (isWellInsideDoubles(value)) return true;
  value = clampedToInfinity(std::move(value));
  // Written as "1e100", infinity is exactly 10^100, a little less than the double `infinity`. A limit that reads as
  // infinite in doubles must be infinite in rationals too, or the two readings are different problems.
  double nearest = 0.0;
  if (isExact<R> && parseNumber(text, nearest) && std::abs(nearest) >= infinity)
    value = nearest < 0.0 ? -infinity : infinity;
  return true;
}

template bool parseCoefficient(std::string_view, double&);
template bool parseCoefficient(std::string_view, Rational&);
template bool parseLimit(std::string_view, double&);
template bool parseLimit(std::string_view, Rational&);

}  // namespace dorvan
