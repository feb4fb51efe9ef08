#include "dorvan/support/memory.h"

#include <gmock/gmock.h>
#include <gmp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <fstream>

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

/// The address space that the process takes now, in bytes (unused where the sanitizer skips the test below).
[[maybe_unused]] std::size_t addressSpace() {
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(Memory, GmpOutOfMemoryEndsTheProcessWithAMessageAndStatusOne) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer needs more address space than any limit would leave";
#else
  // Each square needs twice the room of the last, so one of them exhausts the little room that is left.
  const auto exhaust = [] {
    installMultiprecisionMemoryFunctions();
    const rlim_t room = addressSpace() + (rlim_t{16} << 20);
    const rlimit limit{room, room};
    setrlimit(RLIMIT_AS, &limit);
    mpz_t number;
    mpz_init_set_ui(number, 3);
    for (int square = 0; square < 40; ++square) mpz_mul(number, number, number);
    mpz_clear(number);
  };
  EXPECT_EXIT(exhaust(), testing::ExitedWithCode(1),
              "EMALLC0[12] (malloc|realloc): Out of memory - cannot allocate [0-9]+ bytes");
#endif
}

}  // namespace
}  // namespace dorvan
