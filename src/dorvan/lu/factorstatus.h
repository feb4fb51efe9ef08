#pragma once

namespace dorvan {

enum FactorStatus {
  FACTOR_OK = 0,           ///< a matrix is loaded and its factors are usable
  FACTOR_SINGULAR = 2,     ///< the matrix, or an update of it, is singular; only a new load helps
  FACTOR_UNLOADED = 4,     ///< nothing is loaded
  FACTOR_TIME_LIMIT = 16,  ///< exact arithmetic only: a factorization or a dense solve ran out of time
};

/// How the factors follow the replacement of a column.
enum UpdateKind {
  ETA_UPDATE = 0,             ///< L and U stay; the solution is corrected by one more column transformation
  FORREST_TOMLIN_UPDATE = 1,  ///< U takes the column in and is made triangular again by one row transformation
};

}  // namespace dorvan
