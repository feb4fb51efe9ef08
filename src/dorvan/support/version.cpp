/*
 * Returns the string macro DORVAN_REVISION, which the build has to define.
 */
#include "dorvan/support/version.h"

namespace dorvan {

const char* buildRevision() { return DORVAN_REVISION; }

}  // namespace dorvan
