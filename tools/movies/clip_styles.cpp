/*
 * Maps a clip's 1-based number to its look by indexing several small fixed tables with the same
 * zero-based index, each table wrapping by its own size. Celebration and Wrong differ only in
 * which tables they read, and Pick does the wrapping. Because the table sizes differ, neighbouring
 * numbers change every field at once. The static_asserts tie the tables to MediaInventory's clip
 * counts at compile time.
 */
#include "clip_styles.h"

#include <array>
#include <numeric>

namespace ClipStyles {
namespace {

// Every celebration has a caption of its own. The wrong-answer tables have
// coprime sizes (12 captions, 5 effects), so no two of those clips share
// both caption and effect.
constexpr std::array kCelebrationCaptions = {
    "CORRECT!", "WELL DONE!", "BRILLIANT!", "SPOT ON!", "GREAT!",    "BRAVO!",     "PERFECT!",   "EXCELLENT!",
    "RIGHT!",   "SUPERB!",    "NAILED IT!", "GENIUS!",  "YES, YES!", "FANTASTIC!", "TOP MARKS!", "SPLENDID!"};
// With one caption per clip, Pick never wraps this table for a valid number, so no two
// celebrations share a caption.
static_assert(kCelebrationCaptions.size() == kCelebrationCount,
              "one caption per correct-answer clip of KEZ_CORRECT_CLIPS");
const std::array<Effect, 5> kCelebrationEffects = {Effect::Confetti, Effect::Stars, Effect::Rays, Effect::Fireworks,
                                                   Effect::Balloons};
const std::array<Palette, 6> kCelebrationPalettes = {{
    {QColor(20, 60, 160), QColor(6, 16, 60), QColor(255, 210, 70), QColor(255, 225, 90)},
    {QColor(20, 130, 80), QColor(4, 40, 30), QColor(255, 240, 120), QColor(255, 255, 255)},
    {QColor(120, 40, 170), QColor(30, 8, 60), QColor(90, 220, 255), QColor(255, 230, 110)},
    {QColor(220, 110, 20), QColor(80, 20, 10), QColor(255, 250, 200), QColor(255, 255, 255)},
    {QColor(10, 140, 170), QColor(4, 30, 60), QColor(255, 120, 200), QColor(255, 240, 120)},
    {QColor(190, 30, 90), QColor(50, 6, 40), QColor(255, 220, 80), QColor(255, 255, 255)},
}};
const std::array<Entrance, 3> kCelebrationEntrances = {Entrance::Pop, Entrance::Zoom, Entrance::Drop};

constexpr std::array<const char*, 12> kWrongCaptions = {"WRONG!",  "OH NO!",      "NOPE!",    "NOT QUITE!",
                                                        "OOPS!",   "UH-OH!",      "SORRY!",   "INCORRECT!",
                                                        "MISSED!", "NO, NO, NO!", "TOO BAD!", "WHOOPS!"};
constexpr std::array<Effect, 5> kWrongEffects = {Effect::Cross, Effect::SadFace, Effect::Cracks, Effect::Rain,
                                                 Effect::Stripes};
const std::array<Palette, 4> kWrongPalettes = {{
    {QColor(150, 20, 20), QColor(40, 4, 8), QColor(255, 60, 60), QColor(255, 255, 255)},
    {QColor(60, 60, 80), QColor(14, 14, 24), QColor(240, 70, 70), QColor(255, 210, 80)},
    {QColor(110, 30, 90), QColor(24, 6, 30), QColor(255, 110, 80), QColor(255, 255, 255)},
    {QColor(40, 50, 110), QColor(8, 10, 40), QColor(255, 80, 60), QColor(255, 170, 60)},
}};
const std::array<Entrance, 3> kWrongEntrances = {Entrance::Shake, Entrance::Drop, Entrance::Zoom};
// Index i picks caption i % 12 and effect i % 5. Since 12 and 5 share no factor, these pairs are
// all distinct for i below 60, so this bound keeps any two wrong-answer clips from sharing both.
static_assert(kWrongCount <= std::lcm(kWrongCaptions.size(), kWrongEffects.size()),
              "more wrong-answer clips in KEZ_WRONG_CLIPS than caption and effect pairs");

template <typename Table>
const auto& Pick(const Table& table, int index)
{
    // The modulo wraps an index past the end back to the start: index 13 of a 12-entry table reads
    // entry 1.
    return table[std::size_t(index) % table.size()];
}

} // namespace

ClipStyle Celebration(int number)
{
    const int i = number - 1;
    return {i, QString::fromLatin1(Pick(kCelebrationCaptions, i)), Pick(kCelebrationPalettes, i),
            Pick(kCelebrationEffects, i), Pick(kCelebrationEntrances, i)};
}

ClipStyle Wrong(int number)
{
    // Example: Wrong(14) gives i = 13. That picks caption 13 % 12 = 1 ("OH NO!"), palette 13 % 4 =
    // 1, effect 13 % 5 = 3 (Rain) and entrance 13 % 3 = 1 (Drop), and i also becomes the variant.
    const int i = number - 1;
    return {i, QString::fromLatin1(Pick(kWrongCaptions, i)), Pick(kWrongPalettes, i), Pick(kWrongEffects, i),
            Pick(kWrongEntrances, i)};
}

} // namespace ClipStyles
