#pragma once

#include <span>

// The right answer area of every question of the game, level by level.
// Entry i of a level's key belongs to question i+1 (picture L<level><i+1:03>).
// Areas are numbered 1 top left, 2 top right, 3 bottom left, 4 bottom right;
// the final level has only areas 1 (left) and 2 (right).
//
// This is the one source of truth for the keys: the level screens judge
// clicks with it and the picture generator places the right answer with it.
namespace AnswerKeys {

constexpr int kLevelCount = 10;

// Number of questions on a level (1..10): 50 on levels 1 and 2, 30 elsewhere.
int QuestionCount(int level);

// Number of answer areas on a level (1..10): 4, or 2 on the final level.
int AreaCount(int level);

// The key of a level (1..10); empty for any other number.
std::span<const int> ForLevel(int level);

} // namespace AnswerKeys
