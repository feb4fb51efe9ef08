#pragma once

#include "dorvan/simplex/pricer.h"

namespace dorvan {

/// Dantzig's rule: the most negative test value wins. Cheap per iteration, but blind to the scale of the edges.
class DvnDantzigPR final : public DvnPricer {
public:
  DvnDantzigPR() : DvnPricer("Dantzig") {}

  int chooseLeaving() override;
  DvnId chooseEntering() override;
  DvnDantzigPR* duplicate() const override { return new DvnDantzigPR(*this); }
};

}  // namespace dorvan
