#pragma once

// The lexical level of the LP format, on which its reader and its writer must agree. A cursor points into a line that
// ends with '\0'; a function that takes one by reference moves it past what it has read.

#include <optional>
#include <string_view>

#include "dorvan/lp/format/numbers.h"

namespace dorvan {

constexpr bool isLPSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool isLPSenseChar(char c) { return c == '<' || c == '=' || c == '>'; }
constexpr bool isLPValueStart(char c) { return isSign(c) || c == '.' || isDigit(c); }
/// A name is read up to one of these; a period after its first character is part of it. A ':' only ends a label.
constexpr bool endsLPName(char c) { return c == '\0' || c == ':' || isSign(c) || isLPSenseChar(c) || isLPSpace(c); }
bool isLPNameStart(char c);

/// Whether the cursor is at a sign followed by "inf", or at "free"; both in any letter case.
bool isLPInfinity(const char* cursor);
bool isLPFree(const char* cursor);

/// Whether a name may be written as that of a row or a column: one that every reader of the format takes as it is.
/// It starts as isLPNameStart says and holds only such characters, digits and periods, at most 255 of them.
bool isLPName(std::string_view name);

/// Matches a whole word in any letter case. The pattern is in lower case, and of each of its [groups] any beginning
/// will do: "max[imize]" matches "MAX" and "Maxim". The cursor stays when there is no match.
bool matchLPKeyword(const char*& cursor, std::string_view pattern);

/// Moves past the first ':' of the line, if there is one, and returns the text before it without the blanks around
/// it; nothing when there is no ':'. A label is that text when it is a single word.
std::optional<std::string_view> readLPLabel(const char*& cursor);

/// Copies a line without the blanks that do not precede a name, and with each run of signs folded into one. So in the
/// copy at most one blank separates two tokens. The target needs the room of the source. False, with the copy cut
/// short, where a dropped blank would join a number or a name to the digits after it, as `2 3` or `x 2`.
bool compactLPLine(const char* source, char* target);

// These read a token of a compacted line, and the blank after it.
std::string_view readLPName(const char*& cursor);
/// '<', '=' or '>'.
char readLPSense(const char*& cursor);

inline void skipLPSpace(const char*& cursor) {
  if (isLPSpace(*cursor)) ++cursor;
}

}  // namespace dorvan
