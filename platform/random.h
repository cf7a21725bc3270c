#pragma once

#include <cstdint>
#include <random>
#include <vector>

// A random-number generator. Each new generator is seeded by the platform
// from the system's entropy source, and its draws form one random sequence.
class Random {
public:
    Random();

    // A uniformly drawn integer from lo to hi, both included.
    std::int64_t InRange(std::int64_t lo, std::int64_t hi);

    // Test seam: the next draws of any generator return these values, in
    // order (each clamped into the range asked for), before real draws
    // resume.
    static void ScriptNextDraws(std::vector<std::int64_t> values);

private:
    std::mt19937_64 engine_;
};
