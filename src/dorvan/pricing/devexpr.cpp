/*
 * Maintains the weights by which the inherited searches divide. A reset fills them with a start
 * value, and after each step `afterLeave` or `afterEnter` updates them from the solver's step
 * vectors. `chooseEntering` stores a weight that the next `afterEnter` reads, so the update must
 * follow its own choice. Changes to the co-vector weights are logged too, because the leaving
 * search reuses prices it has stored.
 */
#include "dorvan/pricing/devexpr.h"

#include "dorvan/pricing/weights.h"
#include "dorvan/simplex/solver.h"

namespace dorvan {
namespace {

constexpr const char* retryCode = "WDEVEX02";
constexpr double largestEnteringWeight = 1e6;

double startWeight(AlgorithmType type) { return type == AlgorithmType::ENTER ? 2 : 1; }

/// False, with the update left unfinished, when a weight has become useless as an estimate.
bool growEnteringWeights(VectorBase<double>& weights, const SSVectorBase<double>& pivotRow, double scale) {
  for (const int j : pivotRow.indices()) {
    const double weight = weights[j] += pivotRow[j] * pivotRow[j] * scale;
    // Written as a negation so that NaN, which fails both comparisons, is rejected too. A weight
    // of 2 with entry 3 and scale 4 becomes 2 + 9 * 4 = 38 and passes.
    if (!(weight > 1 && weight <= largestEnteringWeight)) return false;
  }
  return true;
}

}  // namespace

void DvnDevexPR::attachSolver(DvnSolver* newSolver) {
  solver = newSolver;
  if (solver != nullptr) prepareForRepresentation(solver->representation);
}

void DvnDevexPR::prepareForType(AlgorithmType type) {
  resetWeights(type);
  restartSearch();
}

void DvnDevexPR::prepareForRepresentation(Representation) {
  if (solver == nullptr) return;
  vectorsAdded(solver->coDimension());
  coVectorsAdded(solver->dimension());
}

void DvnDevexPR::resetWeights(AlgorithmType type) {
  // The leaving search reads only the co-vector weights, so LEAVE does not touch those of the
  // vectors.
  if (type == AlgorithmType::ENTER) fillWeights(vectorWeights, solver->coDimension(), startWeight(type));
  fillWeights(coVectorWeights, solver->dimension(), startWeight(type));
  noteAllCoVectorWeights();
  weightsValid = true;
}

int DvnDevexPR::chooseLeaving() { return searchLeaving(ScanOrder::ASCENDING, retryCode); }

void DvnDevexPR::afterLeave(int position, const DvnId& leftId) {
  if (!leftId.isValid()) return;
  const SSVectorBase<double>& pivotColumn = solver->Fvec.delta();
  const double inversePivot = 1 / pivotColumn[position];
  // With a squared row norm of 8 and a pivot of 2 this is 8 / 4 = 2; a position whose column entry
  // is 3 then grows by 9 * 2 = 18.
  const double newWeight = solver->CoPvec.delta().squaredNorm() * inversePivot * inversePivot;
  TestChanges& log = coVectorWeightLog();
  const bool notesEach = log.notesEach(pivotColumn.size());
  if (!notesEach) log.noteAll();
  for (const int i : pivotColumn.indices()) {
    coVectorWeights[i] += pivotColumn[i] * pivotColumn[i] * newWeight;
    if (notesEach) log.note(i);
  }
  // The loop has also grown the weight at the pivot position, so this must come after it and
  // overwrite the result.
  coVectorWeights[position] = newWeight;
  log.note(position);
}

DvnId DvnDevexPR::chooseEntering() {
  const EnteringChoice choice = searchEntering(retryCode);
  lastWeight = choice.lastWeight;
  return choice.id;
}

void DvnDevexPR::afterEnter(const DvnId& /*enteredId*/, int position) {
  // Outside the basis positions there is no pivot entry to divide by.
  if (position < 0 || position >= solver->dimension()) return;
  const double inversePivot = 1 / solver->Fvec.delta()[position];
  const double scale = inversePivot * inversePivot * lastWeight;
  noteAllCoVectorWeights();
  // If the first call fails, the second is skipped. Half-updated weights do no harm because the
  // reset refills both arrays, and the shortlists go with them, having been picked by the old
  // weights.
  if (!growEnteringWeights(coVectorWeights, solver->CoPvec.delta(), scale) ||
      !growEnteringWeights(vectorWeights, solver->Pvec.delta(), scale)) {
    resetWeights(AlgorithmType::ENTER);
    clearShortlists();
  }
}

void DvnDevexPR::vectorsAdded(int /*count*/) {
  resizeWeights(vectorWeights, solver->coDimension(), startWeight(solver->algorithmType));
}

void DvnDevexPR::coVectorsAdded(int /*count*/) {
  resizeWeights(coVectorWeights, solver->dimension(), startWeight(solver->algorithmType));
  noteAllCoVectorWeights();
}

}  // namespace dorvan
