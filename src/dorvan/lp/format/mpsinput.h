#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <string_view>

#include "dorvan/lp/lp.h"

namespace dorvan {

/// The sections of an MPS file, in the order in which they appear.
enum MPSSection {
  SECTION_NAME,
  SECTION_OBJSENSE,
  SECTION_OBJNAME,
  SECTION_ROWS,
  SECTION_COLUMNS,
  SECTION_RHS,
  SECTION_RANGES,
  SECTION_BOUNDS,
  SECTION_ENDATA
};

/// Cuts MPS text, of a problem or of a basis, into lines and fields, and holds what the section readers share.
///
/// A line that starts in column 0 is a section line, with its keyword in field 0 and the next word in field 1. Any
/// other is a data line with up to five words in fields 1 to 5. Comments, blank lines and integer markers never reach
/// the caller.
///
/// Fields are always separated by blanks. But for as long as the lines fit the classic fixed columns, a name may have
/// blanks inside, which become '_'; the first line that does not fit switches the rest of the stream to free format.
class MPSInput {
public:
  static constexpr int MAX_LINE_LENGTH = 255;

  explicit MPSInput(std::istream& in) : stream(in) {}
  MPSInput(const MPSInput&) = delete;
  MPSInput& operator=(const MPSInput&) = delete;

  /// Moves to the next meaningful line. False at the end of the input, on a read error, and for a line that is too long
  /// or holds a NUL byte.
  bool advanceLine();

  /// Field 0 to 5 of the current line, empty when absent. The text lasts until the next advanceLine().
  std::string_view field(int k) const { return fields[k]; }
  bool hasField(int k) const { return !fields[k].empty(); }
  bool atSectionLine() const { return hasField(0); }

  /// Supplies a set name that the record left out, as field 1 or, if `second`, as field 2; later fields move up by one.
  void pushNameField(std::string_view name, bool second = false);

  /// Reports the current line on standard error, sets hasError and jumps to SECTION_ENDATA.
  void syntaxError();

  /// Warns on standard error of a record that names something unknown; silent after the first thousand.
  void warnIgnoredEntry(std::string_view what, std::string_view whatName, std::string_view entity,
                        std::string_view entityName);

  MPSSection section = SECTION_NAME;  ///< moved on by the caller
  int lineNumber = 0;                 ///< counts comments and blank lines too
  ObjSense objSense = SENSE_MIN;
  bool hasError = false;
  bool inIntegerBlock = false;  ///< between an INTORG and an INTEND marker
  std::string problemName;
  std::string objectiveName;

private:
  bool readLine();
  void applyFixedColumns();
  void splitFields();
  bool consumeMarker();

  std::istream& stream;
  std::array<char, MAX_LINE_LENGTH + 1> lineBuffer{};
  int lineLength = 0;  ///< without trailing blanks
  std::array<std::string_view, 6> fields;
  bool freeFormat = false;
  int ignoredCount = 0;
};

/// Whether a data line gives the name back as one field: it must not be empty, hold a blank, open a comment or be the
/// word of an integer marker.
bool isMPSName(std::string_view name);

/// Fills columns pos to 79 with blanks and ends the string there.
void blankFillTo80(char* line, int pos);

/// Turns into '_' each blank that has other characters on both sides within columns first to last.
void replaceInnerBlanks(char* line, int first, int last);

}  // namespace dorvan
