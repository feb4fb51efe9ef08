#pragma once

#include <cstdint>

namespace dorvan {

/// The generator behind bound perturbation: the sum of a linear congruential, an xorshift and a multiply-with-carry
/// sequence. Its draws depend on the seed alone, on every platform, and so do the pivots that follow from them.
class KissRandom {
public:
  explicit KissRandom(std::uint32_t initialSeed = 0) { reseed(initialSeed); }

  void reseed(std::uint32_t newSeed) {
    seed = newSeed;
    x = nonzero(seed + 123456789U);
    y = nonzero(seed + 362436000U);
    z = nonzero(seed + 521288629U);
    c = seed + 7654321U;
    step();
  }

  std::uint32_t getSeed() const { return seed; }

  /// A number between the two, both included, whichever is the larger.
  double uniform(double lower, double upper) {
    step();
    const double f = (x + y + z) / 4294967295.0;
    return (1.0 - f) * lower + f * upper;
  }

private:
  static std::uint32_t nonzero(std::uint32_t word) { return word == 0 ? 1 : word; }

  void step() {
    x = 1103515245U * x + 12345U;
    y ^= y << 13;
    y ^= y >> 17;
    y ^= y << 5;
    const std::uint64_t product = std::uint64_t{698769069} * z + c;
    z = static_cast<std::uint32_t>(product);
    c = static_cast<std::uint32_t>(product >> 32);
  }

  std::uint32_t seed = 0;
  std::uint32_t x = 0;  ///< linear congruential state
  std::uint32_t y = 0;  ///< xorshift state
  std::uint32_t z = 0;  ///< multiply-with-carry value
  std::uint32_t c = 0;  ///< and its carry
};

}  // namespace dorvan
