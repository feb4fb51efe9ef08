#pragma once

#include <memory>
#include <vector>

#include "dorvan/simplex/pricer.h"
#include "dorvan/simplex/ratiotester.h"

namespace dorvan::test {

/// One of each class, for tests that must hold whichever is attached.
std::vector<std::unique_ptr<DvnPricer>> allPricers();
/// The bound-flipping tester comes with its row flips switched on.
std::vector<std::unique_ptr<DvnRatioTester>> allRatioTesters();

}  // namespace dorvan::test
