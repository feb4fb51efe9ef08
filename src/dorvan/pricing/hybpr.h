#pragma once

#include <array>

#include "dorvan/pricing/devexpr.h"
#include "dorvan/pricing/parmultpr.h"
#include "dorvan/pricing/steeppr.h"

namespace dorvan {

/// Picks a rule by the shape of the problem: steepest edge in LEAVE, and in ENTER when there are more than `factor`
/// co-vectors per vector; partial multiple pricing otherwise.
class DvnHybPR final : public DvnPricer {
public:
  explicit DvnHybPR(double factor = 2) : DvnPricer("Hybrid"), switchFactor(factor) {}

  void attachSolver(DvnSolver* newSolver) override;
  void detachSolver() override;
  void setTolerance(double value) override;
  void prepareForType(AlgorithmType type) override;
  void prepareForRepresentation(Representation representation) override;

  int chooseLeaving() override { return active().chooseLeaving(); }
  void afterLeave(int position, const DvnId& leftId) override { active().afterLeave(position, leftId); }
  DvnId chooseEntering() override { return active().chooseEntering(); }
  void afterEnter(const DvnId& enteredId, int position) override { active().afterEnter(enteredId, position); }

  void vectorsAdded(int count) override;
  void coVectorsAdded(int count) override;

  DvnHybPR* duplicate() const override { return new DvnHybPR(*this); }

private:
  DvnPricer& active() { return steepActive ? static_cast<DvnPricer&>(steepPricer) : parMultPricer; }
  std::array<DvnPricer*, 3> members() { return {&steepPricer, &devexPricer, &parMultPricer}; }

  DvnSteepPR steepPricer;
  DvnParMultPR parMultPricer;
  DvnDevexPR devexPricer;  ///< kept ready, though no shape selects it
  bool steepActive = true;
  double switchFactor;
};

}  // namespace dorvan
