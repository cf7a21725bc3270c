#pragma once

#include "platform/list.h"
#include "platform/media_engine/movie.h"
#include "platform/object.h"

#include <cstdint>

// The quiz state the ten level screens share, and the two clip pickers.
// It lives for the whole run and is never reset or saved.
namespace Module1 {

// The right answer area of the question each level shows (0 until the
// level first opens).
extern std::int64_t Level1Answer, Level2Answer, Level3Answer, Level4Answer, Level5Answer, Level6Answer, Level7Answer,
    Level8Answer, Level9Answer, Level10Answer;

// Whether the last answer click was right.
extern bool TheAnswer1;

// The clips: entry i holds clip i+1 once the first answer click has filled
// the lists, or nothing for a clip that failed to load (the draw may still
// pick it: the player ends nothing at once). Made at start-up with every
// entry empty.
extern Ref<RefList<Movie>> CorrectVideo; // 16 entries, 0..15
extern Ref<RefList<Movie>> WrongVideo;   // 37 entries, 0..36

// The drawn clip indexes.
extern std::int64_t num1, num1a;

// Refill CorrectVideo with c1..c16 and draw num1 from 0..15.
void Random_Correct_Video();
// Refill WrongVideo with w1..w37 and draw num1a from 0..36.
void Random_Incorrect_Video();

} // namespace Module1
