#pragma once

namespace dorvan {

inline constexpr int VERSION_MAJOR = 3;
inline constexpr int VERSION_MINOR = 0;
inline constexpr int VERSION_PATCH = 0;

/// The abbreviated git revision of the sources; "unknown" outside a checkout.
const char* buildRevision();

}  // namespace dorvan
