#pragma once

// What the readers of both formats share.

#include <optional>

#include "dorvan/lp/format/numbers.h"
#include "dorvan/support/nametable.h"

namespace dorvan {

/// The empty table that a reader fills: the caller's, or a temporary one when the caller has no use for the names.
class ReadNames {
public:
  explicit ReadNames(NameTable* given) : table(given ? *given : own.emplace()) { table.clearAll(); }

  NameTable& get() { return table; }
  /// Once the file is read, the table takes no more room than its names.
  void finish() { table.shrinkToFit(); }

private:
  std::optional<NameTable> own;
  NameTable& table;
};

/// Adds to a coefficient that the file has given before. False when the sum overflows.
template <class R>
bool addFinite(R& sum, const R& term) {
  sum += term;
  return fitsDouble(sum);
}

}  // namespace dorvan
