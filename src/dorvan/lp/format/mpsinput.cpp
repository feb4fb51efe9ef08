#include "dorvan/lp/format/mpsinput.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <istream>

#include "dorvan/support/messages.h"

namespace dorvan {
namespace {

// The classic layout has names in columns 4-11, 14-21 and 39-46, and numbers in columns 24-35 and 49-60.
constexpr int CARD_WIDTH = 80;
constexpr int NAME_WIDTH = 8;
constexpr int NAME_COLUMNS[] = {4, 14, 39};
constexpr int COMMENT_COLUMNS[] = {14, 39};
constexpr int SEPARATOR_COLUMNS[] = {12, 13, 22, 23, 36, 37, 38, 47, 48, 61, 62, 63};
constexpr int NUMBER_BEGIN = 24;
constexpr int NUMBER_END = 36;

constexpr int MAX_IGNORED_WARNINGS = 1000;

bool separatorsAreBlank(const char* line) {
  return std::ranges::all_of(SEPARATOR_COLUMNS, [line](int column) { return line[column] == ' '; });
}

bool hasFixedNumber(const char* line) {
  return std::any_of(line + NUMBER_BEGIN, line + NUMBER_END, [](char c) { return c >= '0' && c <= '9'; });
}

// Lines in fixed columns are mostly blanks, so they are scanned eight characters at a time: the characters as one
// word, the first in the lowest byte, xor eight blanks, have a zero byte for each blank and a nonzero one for any
// other.
constexpr int WORD = 8;
constexpr std::uint64_t EIGHT_BLANKS = 0x2020202020202020;

std::uint64_t nonBlankBytes(const char* p) {
  std::uint64_t word = 0;
  for (int k = 0; k < WORD; ++k) word |= std::uint64_t{static_cast<unsigned char>(p[k])} << (CHAR_BIT * k);
  return word ^ EIGHT_BLANKS;
}

/// Of the eight characters, the offset of the first, or of the last, that is not a blank; `bytes` must not be zero.
int firstNonBlank(std::uint64_t bytes) { return std::countr_zero(bytes) / CHAR_BIT; }
int lastNonBlank(std::uint64_t bytes) { return WORD - 1 - std::countl_zero(bytes) / CHAR_BIT; }

/// The high bit of each zero byte, and no other bit: no byte carries into the next.
std::uint64_t zeroBytes(std::uint64_t bytes) {
  constexpr std::uint64_t LOW_BITS = 0x7F7F7F7F7F7F7F7F;
  return ~(((bytes & LOW_BITS) + LOW_BITS) | bytes | LOW_BITS);
}

/// Whether a name of fixed columns, the eight characters from `field`, has a blank between two other characters.
bool hasInnerBlank(const char* field) {
  const std::uint64_t bytes = nonBlankBytes(field);
  if (bytes == 0) return false;
  const int first = firstNonBlank(bytes);
  const int last = lastNonBlank(bytes);
  if (first == last) return false;
  const std::uint64_t inside =
      (~std::uint64_t{0} << (CHAR_BIT * (first + 1))) & (~std::uint64_t{0} >> (CHAR_BIT * (WORD - last)));
  return (zeroBytes(bytes) & inside) != 0;
}

/// The first character from `next` on that is not a blank, or `end`.
const char* skipBlanks(const char* next, const char* end) {
  for (; end - next >= WORD; next += WORD) {
    if (const std::uint64_t bytes = nonBlankBytes(next)) return next + firstNonBlank(bytes);
  }
  while (next < end && *next == ' ') ++next;
  return next;
}

}  // namespace

bool isMPSName(std::string_view name) {
  return !name.empty() && name[0] != '$' && name != "'MARKER'" && name.find_first_of(" \t\r\n") == name.npos;
}

void blankFillTo80(char* line, int pos) {
  if (pos < CARD_WIDTH) std::fill(line + pos, line + CARD_WIDTH, ' ');
  line[CARD_WIDTH] = '\0';
}

void replaceInnerBlanks(char* line, int first, int last) {
  while (first <= last && line[last] == ' ') --last;
  while (first < last && line[first] == ' ') ++first;
  for (int k = first + 1; k < last; ++k) {
    if (line[k] == ' ') line[k] = '_';
  }
}

bool MPSInput::advanceLine() {
  do {
    fields = {};
    if (!readLine()) return false;
    if (lineBuffer[0] == ' ' && !freeFormat) applyFixedColumns();
    splitFields();
  } while (consumeMarker());
  return true;
}

/// Fetches the next line that is neither blank nor a comment, with blanks in place of tabs and carriage returns.
bool MPSInput::readLine() {
  char* const line = lineBuffer.data();
  while (stream.getline(line, std::ssize(lineBuffer))) {
    ++lineNumber;
    if (line[0] == '*') continue;

    int length = static_cast<int>(stream.gcount()) - (stream.eof() ? 0 : 1);
    if (std::memchr(line, '\0', length)) return false;
    std::transform(line, line + length, line, [](char c) { return c == '\t' || c == '\r' ? ' ' : c; });
    while (length > 0 && line[length - 1] == ' ') --length;
    lineLength = length;
    if (length > 0) return true;
  }
  if (stream.gcount() == MAX_LINE_LENGTH && !stream.eof()) ++lineNumber;  // the one that does not fit
  return false;
}

/// Repairs the names of a data line in fixed columns, or finds that the stream is in free format.
void MPSInput::applyFixedColumns() {
  char* const line = lineBuffer.data();
  const bool isShort = lineLength <= NAME_COLUMNS[0] + NAME_WIDTH;
  if (lineLength < CARD_WIDTH) blankFillTo80(line, lineLength);

  for (const int column : COMMENT_COLUMNS) {
    if (line[column] == '$' && line[column - 1] == ' ') {
      blankFillTo80(line, column);
      lineLength = column;
    }
  }

  // Records of these sections have at least two names. A short one is therefore several words, not one name with
  // blanks, and a longer one without a number in its place is not in fixed columns.
  const bool inRecordSection = section >= SECTION_COLUMNS && section <= SECTION_BOUNDS;
  if (!separatorsAreBlank(line)) {
    freeFormat = true;
  } else if (isShort ? !inRecordSection : hasFixedNumber(line)) {
    // The column after each name is a blank separator, so the name's eight columns tell whether it needs repair.
    for (const int column : NAME_COLUMNS) {
      if (hasInnerBlank(line + column)) replaceInnerBlanks(line, column, column + NAME_WIDTH);
    }
  } else if (!isShort && inRecordSection) {
    freeFormat = true;
  }
}

void MPSInput::splitFields() {
  const char* next = lineBuffer.data();
  const char* const end = next + lineLength;
  const bool isDataLine = *next == ' ';
  lineBuffer[lineLength] = ' ';  // stops the scan of the last word

  const int lastField = isDataLine ? 5 : 1;
  for (int k = isDataLine ? 1 : 0; k <= lastField; ++k) {
    next = skipBlanks(next, end);
    if (next == end || (k > 1 && *next == '$')) return;
    const char* const word = next;
    while (*next != ' ') ++next;
    fields[k] = std::string_view(word, next);
  }
}

/// Acts on the current line if it is an integer marker. The word MARKER may be its second or its third.
bool MPSInput::consumeMarker() {
  constexpr std::string_view MARKER = "'MARKER'";
  if (fields[2] != MARKER && fields[3] != MARKER) return false;

  for (int k = fields[2] == MARKER ? 3 : 4; k <= 4; ++k) {
    if (fields[k] != "'INTORG'" && fields[k] != "'INTEND'") break;
    inIntegerBlock = fields[k] == "'INTORG'";
  }
  return true;
}

void MPSInput::pushNameField(std::string_view name, bool second) {
  const auto place = fields.begin() + (second ? 2 : 1);
  std::move_backward(place, fields.end() - 1, fields.end());
  *place = name;
}

void MPSInput::syntaxError() {
  logError("Syntax error in line ", lineNumber, '\n');
  section = SECTION_ENDATA;
  hasError = true;
}

void MPSInput::warnIgnoredEntry(std::string_view what, std::string_view whatName, std::string_view entity,
                                std::string_view entityName) {
  if (ignoredCount >= MAX_IGNORED_WARNINGS) return;
  logError("Warning: line ", lineNumber, ": ", what, " \"", whatName, "\" for ", entity, " \"", entityName,
           "\" ignored\n");
  if (++ignoredCount == MAX_IGNORED_WARNINGS) {
    logError("Warning: This was the ", MAX_IGNORED_WARNINGS,
             " ignored entry. No further warnings on ignored entries will be given.\n");
  }
}

}  // namespace dorvan
