// A small seeded generator (splitmix64) whose sequence is the same on every compiler and
// standard library, so that both builds of the scene program draw the same scenes.
#pragma once

#include <cstdint>

namespace differential {

class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}

    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. count-1.
    uint32_t Below(uint32_t count) { return static_cast<uint32_t>(Next() % count); }
    // Inclusive range.
    int Range(int low, int high) { return low + static_cast<int>(Below(high - low + 1)); }
    bool Chance(uint32_t percent) { return Below(100) < percent; }
    // Uniform in [low, high).
    float Uniform(float low, float high) {
        const double unit = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
        return static_cast<float>(low + (high - low) * unit);
    }
    uint32_t Color() { return static_cast<uint32_t>(Next()); }
    template <typename T, int N> T Pick(const T (&values)[N]) { return values[Below(N)]; }

  private:
    uint64_t state_;
};

} // namespace differential
