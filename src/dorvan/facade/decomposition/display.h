#pragma once

#include <cstdint>

#include "dorvan/facade/decomposition/context.h"

namespace dorvan {

/// The progress table of the loop, which shows at the user's verbosity while all else is held at decomp_verbosity.
class DecompDisplay {
public:
  /// Takes the present message level for the user's.
  explicit DecompDisplay(const DecompContext& context) : context(context), verbosity(context.messages.getLevel()) {}

  /// Call it once per pass: it writes a line for every decomp_displayfreq calls and a header for every thirty lines.
  void printDecompDisplayLine(int reducedRowCount, bool forceLine, bool forceHeader);

private:
  const DecompContext& context;
  DvnOut::Level verbosity;
  std::int64_t decompDisplayCount = 0;
};

/// Whether the solve has taken `limit` seconds; if so the main solver's status becomes ABORT_TIME. A negative limit
/// is none.
bool decompTimeLimitReached(const DecompContext& context, double limit);

}  // namespace dorvan
