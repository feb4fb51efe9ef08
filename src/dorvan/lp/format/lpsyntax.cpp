/*
 * Recognizes and cuts out the tokens of LP text. The functions keep no state of their own, so
 * progress lives in the caller's cursor. Labels and names come back as views into the caller's
 * line, which must outlive them. Lines go through compactLPLine before readLPName and readLPSense,
 * because these skip a single blank after a token.
 */
#include "dorvan/lp/format/lpsyntax.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace dorvan {
namespace {

constexpr std::array<bool, 256> NAME_STARTS = [] {
  std::array<bool, 256> starts{};
  for (int c = 'a'; c <= 'z'; ++c) starts[c] = starts[c - 'a' + 'A'] = true;
  for (const char c : std::string_view("!\"#$%&()/,;?@_'`{}|~")) starts[c] = true;
  return starts;
}();

// Stops at the first mismatch, so the closing '\0' is never passed. What follows the word is not
// checked: "infinity" matches "inf".
bool isAtWord(const char* cursor, std::string_view word) {
  return std::ranges::all_of(word, [&cursor](char c) { return toLowerCase(*cursor++) == c; });
}

}  // namespace

// A plain char may be negative, so it is cast before it indexes the table.
bool isLPNameStart(char c) { return NAME_STARTS[static_cast<unsigned char>(c)]; }

bool isLPInfinity(const char* cursor) { return isSign(*cursor) && isAtWord(cursor + 1, "inf"); }

bool isLPFree(const char* cursor) { return isAtWord(cursor, "free"); }

bool isLPName(std::string_view name) {
  constexpr std::size_t MAX_NAME_LENGTH = 255;
  return !name.empty() && name.size() <= MAX_NAME_LENGTH && isLPNameStart(name[0]) &&
         std::ranges::all_of(name, [](char c) { return isLPNameStart(c) || isDigit(c) || c == '.'; });
}

bool matchLPKeyword(const char*& cursor, std::string_view pattern) {
  const char* next = cursor;
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    if (pattern[k] == '[') {
      // For "max[imize]" and "Maxim", the group takes "im" and stops at '\0'; matching resumes
      // after the ']'.
      const std::size_t close = pattern.find(']', k);
      while (++k < close && toLowerCase(*next) == pattern[k]) ++next;
      k = close;
    } else if (toLowerCase(*next++) != pattern[k]) {
      return false;
    }
  }
  // Rejects a longer word such as "maxx".
  if (*next != '\0' && !isLPSpace(*next) && !isLPSenseChar(*next)) return false;
  cursor = next;
  return true;
}

std::optional<std::string_view> readLPLabel(const char*& cursor) {
  const char* const colon = std::strchr(cursor, ':');
  if (!colon) return std::nullopt;
  const char* begin = cursor;
  while (begin < colon && isLPSpace(*begin)) ++begin;
  const char* end = colon;
  while (end > begin && isLPSpace(end[-1])) --end;
  cursor = colon + 1;
  return std::string_view(begin, end);
}

bool compactLPLine(const char* source, char* target) {
  const char* const begin = target;
  for (; *source != '\0'; ++source) {
    const char c = *source;
    if (isLPSpace(c)) {
      const bool joinsDigits = isDigit(source[1]) || (source[1] == '.' && isDigit(source[2]));
      if (joinsDigits && target > begin && !isSign(target[-1]) && !isLPSenseChar(target[-1])) {
        *target = '\0';
        return false;
      }
      // In a run of blanks only the last can precede a name, so "3   x" becomes "3 x".
      if (target > begin && isLPNameStart(source[1])) *target++ = c;
    } else if (isSign(c) && target > begin && isSign(target[-1])) {
      // Equal signs give '+', different ones '-': "- + -" folds to '-', then to '+'.
      target[-1] = target[-1] == c ? '+' : '-';
    } else {
      *target++ = c;
    }
  }
  *target = '\0';
  return true;
}

std::string_view readLPName(const char*& cursor) {
  const char* const begin = cursor;
  while (!endsLPName(*cursor)) ++cursor;
  const std::string_view name(begin, cursor);
  skipLPSpace(cursor);
  return name;
}

char readLPSense(const char*& cursor) {
  char sense = *cursor++;
  // Takes "<=" and "=<" alike as '<'.
  if (isLPSenseChar(*cursor)) {
    if (*cursor != '=') sense = *cursor;
    ++cursor;
  }
  skipLPSpace(cursor);
  return sense;
}

}  // namespace dorvan
