#pragma once

#include "dorvan/facade/settings.h"
#include "dorvan/facade/statistics.h"
#include "dorvan/simplex/solver.h"

namespace dorvan {

/// What all pieces of one decomposition solve share.
struct DecompContext {
  /// The user's problem, unscaled. Only its maximisation form is read.
  const DvnLPBase<double>& original;
  /// In the row representation. It finds the start basis, and from then on holds the reduced problem.
  DvnSolver& mainSolver;
  const SettingValues& settings;
  RunStatistics& stats;
  DvnOut& messages;

  /// The decomposition's one tolerance, absolute, for multipliers and matrix entries as well as for violations.
  double feastol() const { return settings[RealSetting::FEASTOL]; }
};

/// One of the two limits of a row or a column, or neither.
enum class Side { LOWER = -1, NONE = 0, UPPER = 1 };

/// The value of that limit of member k of an LP's rows or columns.
inline double limitAt(const LPVectorSet<double>& set, int k, Side side) {
  assert(side != Side::NONE);
  return side == Side::UPPER ? set.upperLimits[k] : set.lowerLimits[k];
}

}  // namespace dorvan
