#pragma once

// A fuzz target defines `check`, which hands arbitrary bytes to one reader and says whether the reader kept its
// promises. The sanitizers and the library's assertions watch for the rest.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace dorvan::test {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

AssertionResult check(const std::string& input);

}  // namespace dorvan::test

// NOLINTNEXTLINE(misc-definitions-in-headers, readability-identifier-naming): every target is a program of its own
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (const auto result = dorvan::test::check(std::string(data, data + size)); !result) {
    std::fprintf(stderr, "finding: %s\n", result.message());
    std::abort();
  }
  return 0;
}
