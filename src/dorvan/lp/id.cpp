/*
 * Prints an id as kind, slot and numeric kind; a default one gives "Invalid -1 (0)".
 */
#include "dorvan/lp/id.h"

#include <ostream>

namespace dorvan {

std::ostream& operator<<(std::ostream& stream, const DvnId& id) {
  const char* kindName = id.isRow() ? "row " : id.isCol() ? "col " : "Invalid ";
  return stream << kindName << id.slot() << " (" << static_cast<int>(id.kind()) << ')';
}

}  // namespace dorvan
