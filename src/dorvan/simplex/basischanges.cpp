// How the basis follows rows and columns that come and go.

#include "dorvan/simplex/variable.h"
#include "dorvan/support/exceptions.h"

namespace dorvan {

void DvnBasis::onRowsAppended(int count) {
  if (count < 1) return;
  onAppended(DvnId::ROW, count);
  switch (status) {
    case PRIMAL:
    case UNBOUNDED: status = REGULAR; break;
    case OPTIMAL:
    case INFEASIBLE: status = DUAL; break;
    case NO_PROBLEM:
    case SINGULAR:
    case REGULAR:
    case DUAL: break;
    default: logError("ECHBAS04 Unknown basis status!\n"); throwShouldNeverHappen("XCHBAS01");
  }
}

void DvnBasis::onColsAppended(int count) {
  if (count < 1) return;
  onAppended(DvnId::COLUMN, count);
  switch (status) {
    case DUAL:
    case INFEASIBLE: status = REGULAR; break;
    case OPTIMAL:
    case UNBOUNDED: status = PRIMAL; break;
    case NO_PROBLEM:
    case SINGULAR:
    case REGULAR:
    case PRIMAL: break;
    default: logError("ECHBAS08 Unknown basis status!\n"); throwShouldNeverHappen("XCHBAS02");
  }
}

/// The newcomers get their statuses of the slack basis, so a new co-vector joins B and a new vector does not.
void DvnBasis::onAppended(DvnId::Kind kind, int count) {
  adjustDimensions();
  PodArray<VectorStatus>& statuses = descriptor.statuses(kind);
  for (int i = statuses.size() - count; i < statuses.size(); ++i) {
    statuses[i] = kind == DvnId::ROW ? dualStatusOfRow(i) : slackBasisColumnStatus(i, *solver);
    if (kind == solver->coVectorKind()) basisIds[i] = idOf(*solver, kind, i);
  }
  ++basisLoads;
  // The append may have moved every vector.
  if (status != NO_PROBLEM && vectorsLoaded) loadMatrixVecs();
}

/// A basic co-vector takes its position with it and a nonbasic vector never had one; otherwise B would not stay square.
bool DvnBasis::survivesRemovalOf(DvnId::Kind kind, int index) const {
  return solver->isBasic(descriptor.statuses(kind)[index]) == (kind == solver->coVectorKind());
}

void DvnBasis::onDropped(DvnId::Kind kind, int index) {
  const bool isCoVector = kind == solver->coVectorKind();
  if (isCoVector) isFactorized = false;
  if (!survivesRemovalOf(kind, index)) {
    dropBasis();
  } else if (isCoVector && vectorsLoaded) {
    refillVacatedPosition(kind);
  }

  PodArray<VectorStatus>& statuses = descriptor.statuses(kind);
  statuses[index] = statuses[countOf(*solver, kind)];
  adjustDimensions();
}

/// Keeps `basisIds` a list of the basic ids while it shrinks by one.
void DvnBasis::refillVacatedPosition(DvnId::Kind kind) {
  const int last = basisIds.size() - 1;
  for (int k = 0; k < last; ++k) {
    if (basisIds[k].kind() != kind || solver->indexOf(basisIds[k]) >= 0) continue;
    ++basisLoads;
    basisIds[k] = basisIds[last];
    basisVectors[k] = &solver->vectorOf(basisIds[k]);
    return;
  }
}

void DvnBasis::onManyDropped(DvnId::Kind kind, const int perm[]) {
  if (kind == solver->coVectorKind()) vectorsLoaded = isFactorized = false;
  PodArray<VectorStatus>& statuses = descriptor.statuses(kind);
  for (int i = 0; i < statuses.size(); ++i) {
    if (perm[i] >= 0) {
      statuses[perm[i]] = statuses[i];
    } else if (!survivesRemovalOf(kind, i)) {
      dropBasis();
    }
  }
  adjustDimensions();
}

void DvnBasis::restartFromSlackBasis() {
  invalidateFactorization();
  setupSlackBasis();
}

}  // namespace dorvan
