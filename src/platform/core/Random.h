#pragma once
#include <cstdint>
#include <random>

namespace bramble {

// Seeded uniform random numbers; the same seed gives the same draws.
class Random {
  public:
    explicit Random(uint64_t seed = 1) : gen_(seed) {}
    void seed(uint64_t s) { gen_.seed(s); }
    int range(int a, int b);          // whole number in [a, b], both ends included
    int rangeExclusive(int a, int b); // whole number in [a, b); a when the range is empty
    float range(float a, float b);    // float in the closed range [a, b]
    float value() { return range(0.0f, 1.0f); }

  private:
    std::mt19937_64 gen_;
};

} // namespace bramble
