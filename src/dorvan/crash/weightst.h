#pragma once

#include "dorvan/lp/id.h"
#include "dorvan/simplex/starter.h"
#include "dorvan/support/memory.h"

namespace dorvan {

class BasisDescriptor;

/// A crash procedure. It scores every row and column, a low score meaning that the variable is likely to end strictly
/// between its bounds, and then takes them into the basis matrix in order of preference for as long as the matrix stays
/// nearly triangular. This class scores by bounds, objective and sparsity.
class DvnWeightST : public DvnStarter {
public:
  DvnWeightST() : DvnStarter("Weight") {}

  DvnWeightST* duplicate() const override { return new DvnWeightST(*this); }
  void buildStartBasis(DvnSolver& solver) override;

  struct Rating {
    double score = 0;
    bool prefersUpper = false;  ///< the bound or side at which the variable is held, if it has two
  };

protected:
  explicit DvnWeightST(const char* name) : DvnStarter(name) {}

  /// Fills both arrays of ratings, which already have the right size.
  virtual void computeWeights(const DvnSolver& solver);

  Array<Rating> rowRatings;
  Array<Rating> colRatings;

private:
  /// All rows and columns by increasing score, a column before a row of the same score.
  Array<DvnId> buildPreferenceList(const DvnSolver& solver) const;
  /// Holds the row or column at a bound, or lets it move.
  void setPrimalStatus(BasisDescriptor& descriptor, const DvnSolver& solver, const DvnId& id) const;
  static void setDualStatus(BasisDescriptor& descriptor, const DvnSolver& solver, const DvnId& id);
};

}  // namespace dorvan
