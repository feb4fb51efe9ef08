// Settings as text: "type:key = value", one to a line of a settings file or to a command-line option.

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "dorvan/facade/dorvan.h"
#include "dorvan/lp/format/gzstream.h"
#include "dorvan/support/numbertext.h"
#include "dorvan/support/outputfile.h"
#include "dorvan/support/version.h"

namespace dorvan {
namespace {

/// A longer line of a file is an error; a longer option is cut.
constexpr int MAX_LINE_LENGTH = 499;

// The parameter only selects the overload. These words precede the colon when settings are
// written, and apply() tests for them when a text is read back.
constexpr std::string_view typeName(BoolSetting) { return "bool"; }
constexpr std::string_view typeName(IntSetting) { return "int"; }
constexpr std::string_view typeName(RealSetting) { return "real"; }

// Reading

class Scanner {
public:
  // Keeps only a view, so the characters must outlive the scanner.
  explicit Scanner(std::string_view text) : rest(text) {}

  /// Skips blanks; true when only a comment, or nothing, is left.
  bool atEnd() {
    skipBlanks();
    return rest.empty() || rest.front() == '\n' || rest.front() == '#';
  }

  /// Takes a word and the character that ends it. `separator` ends a word too.
  std::string word(char separator = ' ') {
    // The closing '\0' ends the list for find_first_of, which reads it as a C string. The default
    // separator merely repeats the blank.
    const char stops[] = {' ', '\t', '\r', '\n', '#', separator, '\0'};
    const std::string text(rest.substr(0, rest.find_first_of(stops)));
    rest.remove_prefix(text.size());
    // The stop character is consumed here, so separatedBy() has to look at wordEnd first:
    // "int:iterlimit" yields "int" and leaves "iterlimit", with the colon held in wordEnd.
    wordEnd = take();
    return text;
  }

  /// Whether the separator ended the last word or is the next thing after it.
  bool separatedBy(char separator) {
    if (wordEnd == separator) return true;
    // In "iterlimit = 100" the key ended at the blank, so the '=' is still ahead. The next
    // character is consumed even if it is a different one; apply() then gives up on the text.
    skipBlanks();
    return take() == separator;
  }

  char take() {
    if (rest.empty()) return '\0';
    const char next = rest.front();
    rest.remove_prefix(1);
    return next;
  }

private:
  // With only blanks left, find_first_not_of gives npos, which min turns into the remaining
  // length; removing more than that is undefined. A newline is not skipped, so atEnd() can stop at
  // it.
  void skipBlanks() { rest.remove_prefix(std::min(rest.find_first_not_of(" \t\r"), rest.size())); }

  std::string_view rest;
  char wordEnd = '\0';
};

/// "true" or "false" in any case, their first letters, or the numbers 1 and 0. Any other word is refused: "yes" read
/// as false would be the opposite of what it says.
std::optional<bool> parseBool(const std::string& text) {
  if (strcasecmp(text.c_str(), "true") == 0 || strcasecmp(text.c_str(), "t") == 0) return true;
  if (strcasecmp(text.c_str(), "false") == 0 || strcasecmp(text.c_str(), "f") == 0) return false;
  const std::optional<int> number = wholeNumberOf<int>(text);
  // An empty optional differs from both 0 and 1, so a text that is no number is refused here just
  // as 2 is.
  if (number != 0 && number != 1) return std::nullopt;
  return number == 1;
}

// A text that does not parse never reaches the setter. That case and a refusal by the setter both
// return false, and the caller reports them alike.
bool assign(Dorvan& facade, BoolSetting setting, const std::string& text) {
  const auto value = parseBool(text);
  return value && facade.setBoolSetting(setting, *value, false);
}

bool assign(Dorvan& facade, IntSetting setting, const std::string& text) {
  const auto value = wholeNumberOf<int>(text);
  return value && facade.setIntSetting(setting, *value, false);
}

bool assign(Dorvan& facade, RealSetting setting, const std::string& text) {
  const auto value = realNumberOf(text);
  return value && facade.setRealSetting(setting, *value, true);
}

/// Applies one text to a facade, or says why not. Only the messages tell a line of a file from an option.
class SettingParser {
public:
  SettingParser(Dorvan& facade, std::optional<int> lineNumber)
      : facade(facade),
        opening(lineNumber ? "Error parsing settings file" : "Error parsing setting string"),
        place(lineNumber ? " in line " + std::to_string(*lineNumber) : "") {}

  // Checks the form of the whole text before looking up type or key, so a malformed text changes
  // no setting. "int:iterlimit = 100" becomes type "int", key "iterlimit" and value "100", kept as
  // members for the lookup and the messages.
  bool apply(std::string_view text) {
    Scanner scanner(text);
    if (scanner.atEnd()) return true;
    type = scanner.word(':');
    if (!scanner.separatedBy(':')) return reject("no ':' separating parameter type and name");
    if (scanner.atEnd()) return reject("no parameter name");
    key = scanner.word('=');
    if (!scanner.separatedBy('=')) return reject("no '=' after parameter name");
    if (scanner.atEnd()) return reject("no parameter value");
    value = scanner.word();
    if (!scanner.atEnd()) return reject("additional character '", scanner.take(), "' after parameter value");

    // Only the start of the type is compared, so "integer" works like "int". "uint" does not start
    // with "int", so the order of these tests does not matter.
    if (type.starts_with("bool")) return applyFromTable<BoolSetting>(BOOL_SETTING_COUNT);
    if (type.starts_with("int")) return applyFromTable<IntSetting>(INT_SETTING_COUNT);
    if (type.starts_with("real")) return applyFromTable<RealSetting>(REAL_SETTING_COUNT);
    if (type.starts_with("uint")) return applySeed();
    return reject("invalid parameter type <", type, "> for parameter <", key, '>');
  }

private:
  // `count` must be the table size for Setting, because infoOn() indexes without a range check.
  // The enumerators run from 0 without gaps, so each index casts to a setting.
  template <class Setting>
  bool applyFromTable(int count) {
    for (int i = 0; i < count; ++i) {
      const auto setting = static_cast<Setting>(i);
      if (infoOn(setting).key != key) continue;
      // reject() returns false, so the message appears only when assign() fails, and the result is
      // then false too.
      return assign(facade, setting, value) ||
             reject("invalid value <", value, "> for ", typeName(setting), " parameter <", key, '>');
    }
    return reject("unknown parameter name <", key, '>');
  }

  // The seed has no table row, hence its own branch. A wrong key and an unreadable number share
  // one message.
  bool applySeed() {
    const auto seed = wholeNumberOf<unsigned>(value);
    if (!key.starts_with("random_seed") || !seed) {
      log(facade.messages, DvnOut::NORMAL, opening, " for uint parameter <random_seed>.\n");
      return false;
    }
    facade.setRandomSeed(*seed);
    return true;
  }

  template <class... Pieces>
  bool reject(const Pieces&... reason) const {
    log(facade.messages, DvnOut::NORMAL, opening, ": ", reason..., place, ".\n");
    return false;
  }

  Dorvan& facade;
  const char* opening;
  std::string place;
  std::string type;
  std::string key;
  std::string value;
};

// Writing

std::string textOf(bool value) { return value ? "true" : "false"; }
std::string textOf(int value) { return std::to_string(value); }

/// Six significant digits, or as many more as it takes to read the same number back.
std::string textOf(double value) {
  char text[32];
  // 17 significant digits identify any IEEE double. 0.1 stops at the first try; 0.1234567 becomes
  // 0.123457 with six digits and stops at seven.
  for (int digits = 6; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  return text;
}

std::string rangeOf(const SettingInfo<bool>&) { return "{true, false}"; }

template <class Number>
std::string rangeOf(const SettingInfo<Number>& info) {
  return '[' + textOf(info.lowerBound) + ',' + textOf(info.upperBound) + ']';
}

}  // namespace

bool Dorvan::readSettingLine(const char* line, int lineNumber) { return SettingParser(*this, lineNumber).apply(line); }

// A null text is refused without a message. The test comes first because a string_view cannot be
// built from a null pointer.
bool Dorvan::parseSettingAssignment(const char* text) {
  return text != nullptr && SettingParser(*this, std::nullopt).apply(std::string_view(text).substr(0, MAX_LINE_LENGTH));
}

// Settings take effect line by line: a failing line ends the reading, and what earlier lines set
// stays in force.
bool Dorvan::readSettingsFile(const char* fileName) {
  const ScopedTimer timing(*runStats.readTimer);
  log(messages, DvnOut::NORMAL, "Loading settings file <", fileName, "> . . .\n");
  igzstream file(fileName);
  if (!file) {
    log(messages, DvnOut::NORMAL, "Error opening settings file.\n");
    return false;
  }

  char line[MAX_LINE_LENGTH + 1] = {};
  int lineNumber = 1;
  // The counter rises only after a line has been applied, so after the loop it names the line that
  // getline() failed on.
  for (; file.getline(line, sizeof line); ++lineNumber)
    if (!readSettingLine(line, lineNumber)) return false;
  // Reading to the end sets eofbit. A line too long for the buffer sets failbit without it and
  // falls through to the error.
  if (file.eof() && !file.bad()) return true;

  log(messages, DvnOut::NORMAL, "Error reading settings file: line ", lineNumber);
  if (file.gcount() == MAX_LINE_LENGTH)
    log(messages, DvnOut::NORMAL, " in settings file exceeds ", MAX_LINE_LENGTH - 1, " characters");
  log(messages, DvnOut::NORMAL, ".\n");
  return false;
}

bool Dorvan::writeSettingsFile(const char* fileName, bool onlyChanged) const {
  return writeOutputFile(fileName, [&](std::ostream& file) {
    file << "# Dorvan version " << VERSION_MAJOR << '.' << VERSION_MINOR << '.' << VERSION_PATCH << '\n';
    forEachSetting([&](auto setting) {
      const auto& info = infoOn(setting);
      // Leaves only the lambda, so the walk goes on with the next setting.
      if (onlyChanged && settings[setting] == info.initialValue) return;
      file << "\n# " << info.helpText << "\n# range " << rangeOf(info) << ", default " << textOf(info.initialValue)
           << '\n'
           << typeName(setting) << ':' << info.key << " = " << textOf(settings[setting]) << '\n';
    });
    // The seed is outside the tables that forEachSetting walks, so its default of 0 is tested
    // here.
    if (!onlyChanged || randomSeed() != 0) {
      file << "\n# initial random seed used for perturbation\n# range [0, 4294967295], default 0\n"
           << "uint:random_seed = " << randomSeed() << '\n';
    }
  });
}

void Dorvan::printChangedSettings() const {
  std::ostream& out = messages.getStream();
  bool listed = false;
  forEachSetting([&](auto setting) {
    const auto value = settings[setting];
    if (value == infoOn(setting).initialValue) return;
    out << typeName(setting) << ':' << infoOn(setting).key << " = ";
    // A stream would show a bool as 1 or 0 by default. Numbers use the stream's own format, so a
    // real may show fewer digits than in a settings file.
    if constexpr (std::is_same_v<decltype(setting), BoolSetting>)
      out << textOf(value) << '\n';
    else
      out << value << '\n';
    listed = true;
  });
  if (randomSeed() != 0) out << "uint:random_seed = " << randomSeed() << '\n';
  if (listed || randomSeed() != 0) out << std::endl;
}

}  // namespace dorvan
