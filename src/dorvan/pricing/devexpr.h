#pragma once

#include "dorvan/pricing/edgepricer.h"

namespace dorvan {

/// Prices by approximate steepest edge. The weights estimate the squared edge lengths from the vectors that each step
/// computes anyway, so they cost no further solve. They are never recomputed: ENTER starts over when one passes 1e6.
class DvnDevexPR final : public DvnEdgePricer {
public:
  DvnDevexPR() : DvnEdgePricer("Devex") {}

  void attachSolver(DvnSolver* newSolver) override;
  void prepareForType(AlgorithmType type) override;
  void prepareForRepresentation(Representation) override;

  int chooseLeaving() override;
  void afterLeave(int position, const DvnId& leftId) override;
  DvnId chooseEntering() override;
  void afterEnter(const DvnId& enteredId, int position) override;

  void vectorsAdded(int count) override;
  void coVectorsAdded(int count) override;

  DvnDevexPR* duplicate() const override { return new DvnDevexPR(*this); }

private:
  void resetWeights(AlgorithmType type);

  double lastWeight = 0;  ///< stands for the weight of the entering variable in the next update
};

}  // namespace dorvan
