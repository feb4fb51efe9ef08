/*
 * Hands tests an owned object of each pricer and ratio tester class.
 */
#include "tests/support/components.h"

#include "dorvan/pricing/autopr.h"
#include "dorvan/pricing/dantzigpr.h"
#include "dorvan/pricing/hybpr.h"
#include "dorvan/pricing/wgtpr.h"
#include "dorvan/ratiotest/boundflippingrt.h"
#include "dorvan/ratiotest/defaultrt.h"
#include "dorvan/ratiotest/harrisrt.h"

namespace dorvan::test {
namespace {

// The arguments are only prototypes, so temporaries will do: the vector owns what duplicate()
// returns. The fold appends in argument order, because an initializer list could not give up its
// unique_ptrs.
template <class Interface, class... Classes>
std::vector<std::unique_ptr<Interface>> collect(const Classes&... components) {
  std::vector<std::unique_ptr<Interface>> all;
  (all.emplace_back(components.duplicate()), ...);
  return all;
}

}  // namespace

std::vector<std::unique_ptr<DvnPricer>> allPricers() {
  return collect<DvnPricer>(DvnDantzigPR(), DvnParMultPR(), DvnDevexPR(), DvnSteepPR(), DvnSteepExPR(), DvnAutoPR(),
                            DvnHybPR(), DvnWgtPR());
}

std::vector<std::unique_ptr<DvnRatioTester>> allRatioTesters() {
  // The switch must be set before collect duplicates the tester, since this local object is not
  // the one returned.
  DvnBoundFlippingRT flipping;
  flipping.flipRowBounds = true;
  return collect<DvnRatioTester>(DvnDefaultRT(), DvnHarrisRT(), DvnFastRT(), flipping);
}

}  // namespace dorvan::test
