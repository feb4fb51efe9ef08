// Rationals to and from text.

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <ostream>

#include "dorvan/support/rational.h"

namespace dorvan {
namespace {

/// A larger exponent in a file would only exhaust the memory.
constexpr long LARGEST_EXPONENT = 1'000'000;

/// Removes the first character if it is one of `choices`, and returns it; else 0.
char takeOneOf(std::string_view& text, std::string_view choices) {
  if (text.empty() || std::find(choices.begin(), choices.end(), text.front()) == choices.end()) return 0;
  const char taken = text.front();
  text.remove_prefix(1);
  return taken;
}

std::string_view takeDigits(std::string_view& text) {
  const std::string_view digits(text.begin(),
                                std::find_if(text.begin(), text.end(), [](char c) { return c < '0' || c > '9'; }));
  text.remove_prefix(digits.size());
  return digits;
}

/// The exponent that the text opens with, 0 if there is none; nothing if it is malformed or too large.
std::optional<long> takeExponent(std::string_view& text) {
  if (takeOneOf(text, "eE") == 0) return 0;
  const bool negative = takeOneOf(text, "+-") == '-';
  const std::string_view digits = takeDigits(text);
  long exponent = 0;
  const std::errc error = std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec;
  if (error != std::errc() || exponent > LARGEST_EXPONENT) return std::nullopt;
  return negative ? -exponent : exponent;
}

bool parseFraction(std::string_view text, mpq_ptr value) {
  takeOneOf(text, "+");
  if (mpq_set_str(value, std::string(text).c_str(), 10) != 0 || mpz_sgn(mpq_denref(value)) == 0) {
    mpq_set_ui(value, 0, 1);
    return false;
  }
  mpq_canonicalize(value);
  return true;
}

/// The common case, "-12", "72." or "0.25": a sign, up to 18 digits with at most one point among them, and nothing
/// else. Such a number is a fraction of two 64-bit integers, so one pass over the text reads it without GMP, and it
/// comes out small unless numerator or denominator stay at 2^31 or above in lowest terms.
bool parseShortDecimal(std::string_view text, Rational& value) {
  const char* next = text.data();
  const char* const end = next + text.size();
  const bool negative = next != end && *next == '-';
  if (next != end && (*next == '-' || *next == '+')) ++next;

  constexpr int MOST_DIGITS = std::numeric_limits<std::int64_t>::digits10;
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;
  int digitCount = 0;
  bool afterPoint = false;
  for (; next != end; ++next) {
    const char c = *next;
    if (c >= '0' && c <= '9') {
      if (++digitCount > MOST_DIGITS) return false;
      numerator = 10 * numerator + (c - '0');
      if (afterPoint) denominator *= 10;
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
    } else {
      return false;
    }
  }
  if (digitCount == 0) return false;
  value.setToFraction(negative ? -numerator : numerator, denominator);
  return true;
}

bool parseDecimal(std::string_view text, mpq_ptr value) {
  const bool negative = takeOneOf(text, "+-") == '-';
  std::string digits(takeDigits(text));
  // A sign inside the number, as in "1-2.5", makes it malformed, not the number before it.
  if (takeOneOf(text, "+-") != 0) return false;
  const std::string_view decimals = takeOneOf(text, ".") != 0 ? takeDigits(text) : std::string_view();
  digits += decimals;
  const std::optional<long> exponent = takeExponent(text);
  if (digits.empty() || !exponent) return false;

  mpz_ptr numerator = mpq_numref(value);
  mpz_ptr denominator = mpq_denref(value);
  const long shift = *exponent - static_cast<long>(decimals.size());
  mpz_set_str(numerator, digits.c_str(), 10);
  mpz_ui_pow_ui(denominator, 10, static_cast<unsigned long>(std::abs(shift)));
  if (shift >= 0) {
    mpz_mul(numerator, numerator, denominator);
    mpz_set_ui(denominator, 1);
  } else {
    mpq_canonicalize(value);
  }
  if (negative) mpq_neg(value, value);
  return true;
}

}  // namespace

bool parseRationalText(std::string_view text, Rational& value) {
  if (parseShortDecimal(text, value)) return true;
  const bool decimal = text.find('/') == std::string_view::npos && text.find_first_of(".eE") != std::string_view::npos;
  const bool parsed = (decimal ? parseDecimal : parseFraction)(text, value.asMutableMpq());
  value.compact();
  return parsed;
}

bool Rational::setFromText(const char* text) {
  Rational parsed;
  if (!parseRationalText(text, parsed)) return false;
  *this = std::move(parsed);
  return true;
}

std::string formatRational(const Rational& value, int /*precision*/) {
  constexpr int SIGN_SLASH_AND_TERMINATOR = 3;
  std::string text(value.sizeInDigits(10) + SIGN_SLASH_AND_TERMINATOR, '\0');
  text.resize(std::strlen(mpq_get_str(text.data(), 10, value.asMpq())));
  return text;
}

std::ostream& operator<<(std::ostream& stream, const Rational& value) { return stream << formatRational(value); }

}  // namespace dorvan
