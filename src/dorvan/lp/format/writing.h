#pragma once

// What the writers of both formats share.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "dorvan/support/memory.h"

namespace dorvan {

class DIdxSet;
class NameTable;
struct SlotKey;

/// Fractions can be of any length. The writers warn of a line of them that is longer than this.
inline constexpr int MAX_LINE_WRITE_LEN = 65536;

/// Gathers small pieces of text and hands them to a stream in large ones. The caller ends with flush().
class TextOutput {
public:
  explicit TextOutput(std::ostream& stream) : stream(stream) {}

  template <class... Pieces>
  void write(const Pieces&... pieces) {
    ((pending += pieces), ...);
    if (pending.size() >= BATCH_SIZE) flush();
  }

  /// The number of characters written so far.
  std::int64_t position() const { return flushed + std::ssize(pending); }

  void flush();

private:
  static constexpr std::size_t BATCH_SIZE = 1 << 16;

  std::ostream& stream;
  std::string pending;
  std::int64_t flushed = 0;
};

/// The names under which the rows, or the columns, appear in a file: those of the table, and for the nameless a letter
/// and a number. A table with even one name that the format would read back as something else is not used at all.
class WrittenNames {
public:
  WrittenNames(const NameTable* table, char defaultLetter, bool (*isWritable)(std::string_view name));

  /// The name in the key's slot, or else the default name with this number.
  std::string nameOf(const SlotKey& key, int number) const;

  /// The name with as many '_' appended as make it differ from every name in the table.
  std::string madeUnique(std::string name) const;

private:
  const NameTable* table = nullptr;
  char defaultLetter = 'x';
};

/// For each column, whether it is among `intVars`, which may be null.
Array<bool> integerMarks(const DIdxSet* intVars, int colCount);

}  // namespace dorvan
