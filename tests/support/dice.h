#pragma once

#include <random>

namespace dorvan::test {

/// The standard's engines are the same everywhere, its distributions are not.
class Dice {
public:
  explicit Dice(unsigned seed) : engine(seed) {}

  int between(int low, int high) { return low + static_cast<int>(engine() % static_cast<unsigned>(high - low + 1)); }
  bool chance(double probability) { return between(0, 999) < 1000 * probability; }
  int sign() { return chance(0.5) ? 1 : -1; }
  int nonzero(int largest) {
    const int size = between(1, largest);
    return sign() * size;
  }

private:
  std::mt19937 engine;
};

}  // namespace dorvan::test
