/*
 * Holds each level's answer key as a fixed table and hands it out as a read-only span, from which
 * the question count is also derived.
 */
#include "answer_keys.h"

#include <array>

namespace AnswerKeys {
namespace {

// Ten answers a row, as the question bank numbers them.
// clang-format off
constexpr std::array<int, 50> kLevel1 = {
    4, 3, 3, 2, 4, 1, 2, 4, 2, 3,
    2, 3, 3, 4, 3, 1, 2, 2, 4, 2,
    4, 2, 4, 4, 3, 1, 2, 4, 3, 1,
    1, 2, 3, 1, 1, 2, 3, 4, 1, 2,
    3, 4, 1, 2, 3, 4, 1, 2, 3, 4};

constexpr std::array<int, 50> kLevel2 = {
    1, 2, 3, 4, 1, 3, 4, 2, 4, 1,
    3, 2, 4, 2, 2, 3, 1, 2, 4, 2,
    3, 2, 2, 3, 4, 2, 3, 1, 1, 4,
    1, 2, 3, 4, 1, 3, 3, 4, 1, 2,
    3, 4, 1, 2, 3, 4, 1, 2, 3, 4};

constexpr std::array<int, 30> kLevel3 = {
    3, 2, 4, 2, 3, 4, 4, 4, 2, 2,
    2, 3, 4, 3, 3, 2, 3, 1, 1, 4,
    2, 2, 3, 1, 1, 3, 2, 3, 4, 2};

constexpr std::array<int, 30> kLevel4 = {
    1, 2, 4, 4, 2, 4, 3, 4, 3, 3,
    4, 4, 2, 3, 1, 2, 3, 4, 1, 2,
    2, 3, 3, 2, 4, 1, 4, 3, 2, 1};

constexpr std::array<int, 30> kLevel5 = {
    1, 2, 3, 4, 1, 2, 3, 4, 1, 3,
    3, 2, 1, 2, 3, 4, 2, 2, 3, 4,
    1, 2, 3, 4, 1, 2, 3, 4, 3, 2};

constexpr std::array<int, 30> kLevel6 = {
    1, 2, 3, 4, 2, 2, 3, 4, 3, 2,
    3, 4, 1, 2, 3, 4, 1, 4, 3, 4,
    1, 2, 3, 4, 1, 2, 3, 4, 1, 2};

constexpr std::array<int, 30> kLevel7 = {
    1, 2, 3, 4, 1, 2, 3, 1, 1, 2,
    3, 4, 1, 2, 4, 4, 1, 2, 3, 4,
    1, 2, 3, 4, 1, 2, 3, 4, 3, 4};

constexpr std::array<int, 30> kLevel8 = {
    1, 2, 3, 4, 1, 2, 3, 3, 1, 2,
    3, 4, 1, 2, 3, 4, 1, 2, 2, 2,
    4, 2, 3, 4, 1, 2, 3, 4, 1, 2};

constexpr std::array<int, 30> kLevel9 = {
    4, 2, 3, 4, 1, 2, 3, 4, 1, 2,
    3, 4, 1, 2, 3, 1, 1, 1, 2, 2,
    2, 3, 3, 3, 4, 4, 2, 1, 4, 1};

constexpr std::array<int, 30> kLevel10 = {
    2, 2, 1, 2, 1, 2, 1, 2, 1, 1,
    2, 1, 2, 2, 1, 1, 2, 2, 1, 1,
    1, 2, 2, 1, 2, 1, 1, 1, 2, 1};

// The spans view constexpr arrays of static storage, so they stay valid for the whole program;
// entry level - 1 belongs to that level.
constexpr std::array<std::span<const int>, kLevelCount> kKeys = {
    kLevel1, kLevel2, kLevel3, kLevel4, kLevel5,
    kLevel6, kLevel7, kLevel8, kLevel9, kLevel10};
// clang-format on

} // namespace

// Uses the key's size, so a level outside 1..10 has 0 questions.
int QuestionCount(int level) { return static_cast<int>(ForLevel(level).size()); }

// Does not check the range: any level other than kLevelCount, including 0 or 11, gives 4.
int AreaCount(int level) { return level == kLevelCount ? 2 : 4; }

std::span<const int> ForLevel(int level)
{
    // Any other level number gets an empty span rather than an index past kKeys.
    if (level < 1 || level > kLevelCount)
        return {};
    return kKeys[level - 1];
}

} // namespace AnswerKeys
