#include "dorvan/support/memory.h"

#include <gmock/gmock.h>

#include <array>

#include "dorvan/support/exceptions.h"

// Lets an impossible request fail as it does without the sanitizer, by returning null.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }  // NOLINT

namespace dorvan {
namespace {

using Terabyte = std::array<char, std::size_t{1} << 40>;

/// What the request writes to standard error, followed by the text of the memory exception that it must throw.
template <class Request>
std::string failureOf(Request request) {
  std::string thrown = "no exception";
  testing::internal::CaptureStderr();
  try {
    request();
  } catch (const DvnMemoryException& failure) {
    thrown = failure.message();
  }
  return testing::internal::GetCapturedStderr() + thrown;
}

TEST(Memory, AFailedAllocationIsReportedAndThrown) {
  const auto expected = testing::EndsWith("EMALLC01 malloc: Out of memory - cannot allocate 1152921504606846976 bytes\n"
                                          "XMALLC01 malloc: Could not allocate enough memory");
  Terabyte* block = nullptr;
  EXPECT_THAT(failureOf([&] { allocElements(block, 1 << 20); }), expected);
  Array<char> bytes;
  EXPECT_THAT(failureOf([&] { bytes.reserve(std::size_t{1} << 60); }), expected);
}

TEST(Memory, AFailedResizeLeavesTheBlockToItsOwner) {
  int* numbers = nullptr;
  allocElements(numbers, 0);
  numbers[0] = 7;
  reallocElements(numbers, 100);
  auto* block = reinterpret_cast<Terabyte*>(numbers);
  EXPECT_THAT(failureOf([&] { reallocElements(block, 1 << 20); }),
              testing::EndsWith("EMALLC02 realloc: Out of memory - cannot allocate 1152921504606846976 bytes\n"
                                "XMALLC02 realloc: Could not allocate enough memory"));
  EXPECT_EQ(static_cast<void*>(block), numbers);
  EXPECT_EQ(numbers[0], 7);
  std::free(numbers);
}

TEST(Memory, AnArrayResizedExactlyTakesNoRoomBeyondItsSize) {
  Array<double> values(1000, 1.0);
  resizeExactly(values, 1500);
  EXPECT_EQ(values.capacity(), 1500u);
  EXPECT_EQ(values[999], 1.0);
  EXPECT_EQ(values[1499], 0.0);
  resizeExactly(values, 10);
  EXPECT_EQ(values.size(), 10u);
}

}  // namespace
}  // namespace dorvan
