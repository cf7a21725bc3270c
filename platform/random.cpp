#include "random.h"

#include <algorithm>
#include <deque>
#include <random>

namespace {
std::deque<std::int64_t>& Scripted()
{
    static std::deque<std::int64_t> values;
    return values;
}
} // namespace

Random::Random()
{
    std::random_device entropy;
    seed_ = (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
}

std::int64_t Random::InRange(std::int64_t lo, std::int64_t hi)
{
    if (hi < lo)
        std::swap(lo, hi);
    auto& scripted = Scripted();
    if (!scripted.empty()) {
        const std::int64_t v = scripted.front();
        scripted.pop_front();
        return std::clamp(v, lo, hi);
    }
    std::mt19937_64 engine(seed_);
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(engine);
}

void Random::ScriptNextDraws(std::vector<std::int64_t> values)
{
    Scripted().assign(values.begin(), values.end());
}
