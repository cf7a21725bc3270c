/*
 * Draws integers uniformly from each generator's own engine, except while a process-wide queue of
 * scripted values is non-empty. Until then, every InRange call on any generator takes the queue's
 * front value instead.
 */
#include "random.h"

#include <algorithm>
#include <deque>

namespace {

std::deque<std::int64_t>& Scripted()
{
    static std::deque<std::int64_t> values;
    return values;
}

std::mt19937_64 SeededEngine()
{
    // A whole seed sequence: two generators made in the same instant still
    // start far apart.
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy()};
    return std::mt19937_64(seed);
}

} // namespace

Random::Random() : engine_(SeededEngine()) {}

std::int64_t Random::InRange(std::int64_t lo, std::int64_t hi)
{
    // Reversed bounds are accepted: InRange(10, 3) draws from 3 to 10.
    if (hi < lo)
        std::swap(lo, hi);
    auto& scripted = Scripted();
    if (!scripted.empty()) {
        const std::int64_t v = scripted.front();
        scripted.pop_front();
        // A scripted value outside the range is pinned to its nearer end: 15 asked for in 1 to 6
        // gives 6.
        return std::clamp(v, lo, hi);
    }
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(engine_);
}

// Replaces any scripted values still queued rather than appending.
void Random::ScriptNextDraws(std::vector<std::int64_t> values) { Scripted().assign(values.begin(), values.end()); }
