#include "dorvan/pricing/steeppr.h"

#include <span>
#include <utility>

#include "dorvan/pricing/weights.h"
#include "dorvan/simplex/solver.h"
#include "dorvan/support/memberprefetch.h"

namespace dorvan {
namespace {

/// Cancellation in the recurrences can leave a weight far too small, or even negative, which would make its variable
/// win every choice.
struct WeightLimits {
  double operator()(double weight) const {
    const double raised = weight >= floor ? weight : floor;  // also for a NaN
    return raised < infinity ? raised : replacementForInfinite;
  }

  double floor;
  double replacementForInfinite;
};

}  // namespace

void DvnSteepPR::attachSolver(DvnSolver* newSolver) {
  solver = newSolver;
  noteAllCoVectorWeights();
  if (solver != nullptr) resetScratch();
}

void DvnSteepPR::detachSolver() {
  solver = nullptr;
  weightsValid = false;
}

void DvnSteepPR::resetScratch() {
  for (SSVectorBase<double>* scratch : {&scratchVector, &scratchRhs}) {
    scratch->zeroAll();
    scratch->setDimension(solver->dimension());
  }
}

void DvnSteepPR::prepareForType(AlgorithmType type) {
  announceRestart();
  restart(type);
}

void DvnSteepPR::announceRestart() const {
  if (weightStart == COMPUTED) log(solver->messageOut, DvnOut::NORMAL, " --- initializing steepest edge multipliers\n");
}

void DvnSteepPR::restart(AlgorithmType type) {
  if (weightStart == QUICK)
    fillMissingWeights(type);
  else if (type == AlgorithmType::ENTER)
    computeEnteringWeights();
  else
    computeLeavingWeights();
  weightsValid = true;
  noteAllCoVectorWeights();

  scratchRhs.setEpsilon(solver->epsilon());
  resetScratch();
  restartSearch();
}

void DvnSteepPR::prepareForRepresentation(Representation) {
  if (solver == nullptr || scratchVector.dimension() == solver->dimension()) return;
  std::swap(vectorWeights, coVectorWeights);
  noteAllCoVectorWeights();
  resetScratch();
}

void DvnSteepPR::fillMissingWeights(AlgorithmType type) {
  const auto setUp = weightsValid ? resizeWeights : fillWeights;
  setUp(coVectorWeights, solver->dimension(), type == AlgorithmType::ENTER ? 2 : 1);
  if (type == AlgorithmType::ENTER) setUp(vectorWeights, solver->coDimension(), 1);
}

void DvnSteepPR::computeEnteringWeights() {
  fillWeights(coVectorWeights, solver->dimension(), 1);
  vectorWeights.setDimension(solver->coDimension());
  for (int j = 0; j < solver->coDimension(); ++j) vectorWeights[j] = 1 + solver->vectorSet().memberAt(j).squaredNorm();
}

void DvnSteepPR::computeLeavingWeights() {
  coVectorWeights.setDimension(solver->dimension());
  SSVectorBase<double> inverseRow(solver->dimension(), solver->epsilon());
  for (int i = solver->dimension() - 1; i >= 0; --i) {
    solver->solveTransposed(inverseRow, solver->unitVectors[i]);
    inverseRow.buildIndex();
    coVectorWeights[i] = inverseRow.squaredNorm();
  }
}

int DvnSteepPR::chooseLeaving() {
  const int position = searchLeaving(ScanOrder::DESCENDING, "WSTEEP03");
  if (position < 0) return position;

  // The step finds this row of the inverse ready and does not solve for it again.
  solver->solveTransposed(solver->CoPvec.delta(), solver->unitVectors[position]);
  scratchRhs.assignSettingUpSource(solver->CoPvec.delta());
  solver->solve2Result = &scratchVector;
  solver->solve2Rhs = &scratchRhs;
  return position;
}

// Row i of the inverse has become r_i - (a_i / a_p) r_p, with a the pivot column. The cross term of its squared norm
// needs r_i . r_p, and that is entry i of B^-1 r_p.
void DvnSteepPR::afterLeave(int position, const DvnId& leftId) {
  if (!leftId.isValid()) return;
  const SSVectorBase<double>& pivotColumn = solver->Fvec.delta();
  const double inversePivot = 1 / pivotColumn[position];
  const double newWeight = solver->CoPvec.delta().squaredNorm() * inversePivot * inversePivot;
  const WeightLimits limited{1.0 / solver->iterations() + 0.1, 1 / pricingTolerance};
  TestChanges& log = coVectorWeightLog();
  const bool notesEach = log.notesEach(pivotColumn.size());
  if (!notesEach) log.noteAll();

  for (const int i : pivotColumn.indices()) {
    const double a = pivotColumn[i];
    coVectorWeights[i] = limited(coVectorWeights[i] + (a * newWeight - 2 * inversePivot * scratchVector[i]) * a);
    if (notesEach) log.note(i);
  }
  coVectorWeights[position] = newWeight;
  log.note(position);
}

DvnId DvnSteepPR::chooseEntering() {
  const DvnId id = searchEntering("WSTEEP05").id;
  if (!id.isValid()) return id;

  // The step finds the pivot column ready and does not solve for it again.
  SSVectorBase<double>& pivotColumn = solver->Fvec.delta();
  if (const SVectorBase<double>& entering = solver->vectorOf(id); entering.empty())
    pivotColumn.zeroAll();
  else
    solver->solveForUpdate(pivotColumn, entering);
  scratchRhs.assignSettingUpSource(pivotColumn);
  updateScale = 1 + pivotColumn.squaredNorm();
  solver->coSolve2Result = &scratchVector;
  solver->coSolve2Rhs = &scratchRhs;
  solver->coSolve2ReadAtPivotRowOnly = true;  // afterEnter reads nothing else
  return id;
}

// The edge of variable j has lost `share` times the edge of the entering one. The cross term of its squared norm needs
// (B^-1 a_j) . d, with d the pivot column, and that is a_j . B^-T d.
void DvnSteepPR::afterEnter(const DvnId& /*enteredId*/, int position) {
  if (position < 0 || position >= solver->dimension()) return;
  const double inversePivot = 1 / solver->Fvec.delta()[position];
  const WeightLimits limited{1.0 / solver->iterations() + 2, 1 / solver->epsilon()};

  const auto update = [&, scale = updateScale](VectorBase<double>& weights, const SSVectorBase<double>& pivotRow,
                                               auto crossTerm) {
    const std::span<const int> listed = pivotRow.indices();
    for (std::size_t k = 0; k < listed.size(); ++k) {
      const int j = listed[k];
      const double share = inversePivot * pivotRow[j];
      weights[j] = limited(weights[j] + share * (share * scale - 2 * crossTerm(listed, k)));
    }
  };
  // The vectors of the pivot row lie anywhere in the set, so those of later positions are requested early.
  const SVSetBase<double>& vectors = solver->vectorSet();
  noteAllCoVectorWeights();
  update(coVectorWeights, solver->CoPvec.delta(),
         [&](std::span<const int> listed, std::size_t k) { return scratchVector[listed[k]]; });
  update(vectorWeights, solver->Pvec.delta(), [&](std::span<const int> listed, std::size_t k) {
    return memberWithPrefetch(vectors, listed, k) * scratchVector;
  });
}

void DvnSteepPR::vectorsAdded(int /*count*/) {
  resizeWeights(vectorWeights, solver->coDimension(), solver->algorithmType == AlgorithmType::ENTER ? 2 : 0);
}

void DvnSteepPR::coVectorsAdded(int /*count*/) {
  scratchVector.setDimension(solver->dimension());
  resizeWeights(coVectorWeights, solver->dimension(), 1);
  noteAllCoVectorWeights();
}

void DvnSteepPR::vectorRemoved(int index) { removeWeight(vectorWeights, index, solver->coDimension()); }

void DvnSteepPR::vectorsRemoved(const int perm[]) {
  if (solver->algorithmType == AlgorithmType::ENTER)
    removeWeights(vectorWeights, perm, solver->coDimension());
  else
    vectorWeights.setDimension(solver->coDimension());
}

void DvnSteepPR::coVectorRemoved(int index) {
  removeWeight(coVectorWeights, index, solver->dimension());
  noteAllCoVectorWeights();
}

void DvnSteepPR::coVectorsRemoved(const int perm[]) {
  removeWeights(coVectorWeights, perm, solver->dimension());
  noteAllCoVectorWeights();
}

}  // namespace dorvan
