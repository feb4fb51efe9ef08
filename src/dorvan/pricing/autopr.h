#pragma once

#include "dorvan/pricing/devexpr.h"
#include "dorvan/pricing/steeppr.h"

namespace dorvan {

/// Prices with Devex, whose iterations are cheap, and hands over to exact steepest edge once a solve has shown itself
/// to be long. It offers no weights for exchange.
class DvnAutoPR final : public DvnPricer {
public:
  DvnAutoPR() : DvnPricer("Auto") {}

  void attachSolver(DvnSolver* newSolver) override;
  void detachSolver() override;
  void setTolerance(double value) override;
  void prepareForType(AlgorithmType type) override;
  void prepareForRepresentation(Representation representation) override;

  int chooseLeaving() override;
  void afterLeave(int position, const DvnId& leftId) override { active().afterLeave(position, leftId); }
  DvnId chooseEntering() override;
  void afterEnter(const DvnId& enteredId, int position) override { active().afterEnter(enteredId, position); }

  DvnAutoPR* duplicate() const override { return new DvnAutoPR(*this); }

private:
  static constexpr int switchThreshold = 10000;  ///< iterations

  DvnPricer& active() { return steepActive ? static_cast<DvnPricer&>(steepExPricer) : devexPricer; }
  void prepareChoice(AlgorithmType type);

  DvnDevexPR devexPricer;
  DvnSteepExPR steepExPricer;
  bool steepActive = false;
  bool steepRestartDue = false;  ///< announced, but put off until a choice needs the weights
};

}  // namespace dorvan
