/*
 * Turns a message code into the text of an internal-error exception.
 */
#include "dorvan/support/exceptions.h"

namespace dorvan {

void throwShouldNeverHappen(const char* code) {
  throw DvnInternalCodeException(std::string(code) + " This should never happen.");
}

}  // namespace dorvan
