/*
 * Picks each output's stream by level from a table of unowned pointers, while inconsistency
 * reports bypass it for standard error.
 */
#include "dorvan/support/messages.h"

#include <iostream>

namespace dorvan {

// Indexed by Level, so the order must follow the enum's values.
DvnOut::DvnOut() : streams{&std::cerr, &std::cerr, &std::cout, &std::cout, &std::cout, &std::cout} {}

DvnOut::DvnOut(const DvnOut& other) : currentLevel(other.currentLevel), streams(other.streams) {
  streams[WARNING] = streams[ERROR];
}

DvnOut& DvnOut::operator=(const DvnOut& other) {
  if (this == &other) return *this;
  currentLevel = other.currentLevel;
  // Starting at 2 skips entries 0 and 1, ERROR and WARNING.
  for (int level = DEBUG; level <= FULL; ++level) streams[level] = other.streams[level];
  return *this;
}

DvnOut& operator<<(DvnOut& out, const std::string& text) {
  out.getStream() << text;
  return out;
}

std::ostream& errorStream() { return std::cerr; }

bool reportInconsistency(const char* what, const char* file, int line) {
  // For example: lp.cpp(12) Inconsistency detected in basis
  logError(file, '(', line, ") Inconsistency detected in ", what, '\n');
  return false;
}

}  // namespace dorvan
