#pragma once

#include "dorvan/simplex/pricer.h"
#include "dorvan/support/memory.h"

namespace dorvan {

struct ParMultCandidate {
  DvnId id;
  double test;  ///< when last priced
};

/// Partial multiple pricing: Dantzig's rule on a sample.
///
/// In ENTER the solver is told to leave `Pvec` and the vectors' test values to the pricer. Each choice reprices a
/// buffer of earlier candidates and adds the violations of the next few parts, a part being every partCount-th
/// variable. This pays when there are far more vectors than co-vectors. LEAVE prices all basis positions.
class DvnParMultPR final : public DvnPricer {
public:
  DvnParMultPR() : DvnPricer("ParMult") {}

  void attachSolver(DvnSolver* newSolver) override;
  void prepareForType(AlgorithmType type) override;
  int chooseLeaving() override;
  DvnId chooseEntering() override;
  DvnParMultPR* duplicate() const override { return new DvnParMultPR(*this); }

private:
  static constexpr int partLength = 17;
  static constexpr int bufferRoom = 10 * partLength;

  DvnId chooseAmongAll() const;
  void repriceCandidates();
  void makeRoomForPart();
  void sweepPart(int part);
  double priceVector(int index);
  void drop(ParMultCandidate& candidate);
  int inUse() const { return static_cast<int>(candidates.size()); }

  Array<ParMultCandidate> candidates;
  int partCount = 0;
  int minKept = 0;  ///< a choice sweeps further parts until it has this many candidates
  int lastPart = 0;
};

}  // namespace dorvan
