#pragma once

#include "dorvan/lp/id.h"
#include "dorvan/simplex/status.h"
#include "dorvan/support/podarray.h"

namespace dorvan {

class DvnSolver;

/// One status per row and per column: the form in which a basis is stored, copied and loaded. The statuses mean the
/// same in both representations; only which of them make up the basis matrix differs.
class BasisDescriptor {
public:
  using VectorStatus = dorvan::VectorStatus;
  using enum dorvan::VectorStatus;

  PodArray<VectorStatus> rowStatus;
  PodArray<VectorStatus> colStatus;

  BasisDescriptor() = default;
  /// Sized for the solver's LP and oriented to its representation; every entry is `DUAL_UNDEFINED`.
  explicit BasisDescriptor(const DvnSolver& solver);

  /// The statuses of the rows for `DvnId::ROW`, else those of the columns.
  PodArray<VectorStatus>& statuses(DvnId::Kind kind) { return kind == DvnId::ROW ? rowStatus : colStatus; }
  const PodArray<VectorStatus>& statuses(DvnId::Kind kind) const { return kind == DvnId::ROW ? rowStatus : colStatus; }

  PodArray<VectorStatus>& vectorStatus() { return rowsAreVectors ? rowStatus : colStatus; }
  const PodArray<VectorStatus>& vectorStatus() const { return rowsAreVectors ? rowStatus : colStatus; }
  PodArray<VectorStatus>& coVectorStatus() { return rowsAreVectors ? colStatus : rowStatus; }
  const PodArray<VectorStatus>& coVectorStatus() const { return rowsAreVectors ? colStatus : rowStatus; }

  /// Decides which array is `vectorStatus` and which `coVectorStatus`.
  void orientTo(Representation representation) { rowsAreVectors = representation != Representation::COLUMN; }

  /// New entries are `DUAL_UNDEFINED`.
  void resizeArrays(int rows, int cols);

  /// A debugging aid, on standard output.
  void printStatuses() const;
  bool checkConsistency() const { return true; }

private:
  bool rowsAreVectors = false;
};

}  // namespace dorvan
