/*
 * Batches text for a stream and settles which names and integer marks a writer uses, lengthening
 * default names until the table holds no equal.
 */
#include "dorvan/lp/format/writing.h"

#include <ostream>

#include "dorvan/support/idxset.h"
#include "dorvan/support/nametable.h"

namespace dorvan {

void TextOutput::flush() {
  stream.write(pending.data(), std::ssize(pending)).flush();
  flushed += std::ssize(pending);
  pending.clear();
}

WrittenNames::WrittenNames(const NameTable* names, char defaultLetter, bool (*isWritable)(std::string_view))
    : table(names), defaultLetter(defaultLetter) {
  for (int k = 0; table && k < table->size(); ++k) {
    // This also ends the loop, whose condition tests the table; from then on `nameOf` gives only
    // default names.
    if (!isWritable(table->nameAt(k))) table = nullptr;
  }
}

std::string WrittenNames::nameOf(const SlotKey& key, int number) const {
  if (const char* name = table ? table->nameAtSlot(key) : nullptr) return name;
  // With C3 and C3_ in the table, a nameless row 3 becomes C3__.
  return madeUnique(defaultLetter + std::to_string(number));
}

std::string WrittenNames::madeUnique(std::string name) const {
  while (table && table->contains(name)) name += '_';
  return name;
}

Array<bool> integerMarks(const DIdxSet* intVars, int colCount) {
  Array<bool> marks(colCount, false);
  if (!intVars) return marks;
  for (const int j : *intVars) {
    if (j >= 0 && j < colCount) marks[j] = true;
  }
  return marks;
}

}  // namespace dorvan
