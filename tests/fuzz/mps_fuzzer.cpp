/*
 * Runs the fuzzer's bytes through the shared problem checks as MPS text.
 */
#include "tests/fuzz/problems.h"

namespace dorvan::test {

AssertionResult check(const std::string& input) { return checkProblem(input, Format::MPS); }

}  // namespace dorvan::test
