/*
 * Builds the MediaItem for every movie and sound of the game. Answer clips come from the two clip
 * lists, and screen movies and sounds come from tables that are checked against the game's lists
 * at compile time. Each item's make lambda holds the ffmpeg program, the length and the painter or
 * notes, and calls MovieWriter only when the generator runs it. An item's cost is its frame count,
 * and its inputs text holds its name and length, so changing a length remakes that file.
 */
#include "movie_catalogue.h"

#include "tools/media_inventory.h"
#include "tools/movie_writer.h"
#include "tools/movies/clip_styles.h"
#include "tools/movies/scenes.h"
#include "tools/sound/tone_synth.h"
#include "tools/sound/tunes.h"

#include <cmath>
#include <span>
#include <string_view>

namespace {

// The same step count goes to the countdown painter and to its ticks, so the picture and the sound
// stay in step.
constexpr int kCountdownSteps = 20;

// For example, 2.8 s at 15 frames per second gives 42 frames; lround rounds halves away from zero.
int FrameCount(double seconds) { return int(std::lround(seconds * MovieWriter::kFramesPerSecond)); }

MediaItem MovieItem(const QString& ffmpeg, const QString& name, double seconds, MovieWriter::FramePainter paintFrame,
                    Tunes::Notes notes)
{
    // The inputs text reads like "movie finish 6 s". Only the name and length are in it, so the
    // drawing and the notes count only through kVersion.
    return {name + QStringLiteral(".mp4"), QStringLiteral("movie %1 %2 s").arg(name).arg(seconds), FrameCount(seconds),
            [=](const QString& path) {
                MovieWriter::WriteMovie(ffmpeg, path, seconds, paintFrame, ToneSynth::Render(notes, seconds));
            }};
}

MediaItem ClipItem(const QString& ffmpeg, const QString& name, const ClipStyles::ClipStyle& style, double seconds,
                   Tunes::Notes notes)
{
    return MovieItem(
        ffmpeg, name, seconds,
        [style, seconds](QPainter& painter, double t) { Scenes::PaintClip(painter, style, t, seconds); },
        std::move(notes));
}

MediaItem CountdownItem(const QString& ffmpeg, const QString& name, const MovieLengths& lengths)
{
    const double seconds = lengths.countdown;
    return MovieItem(
        ffmpeg, name, seconds,
        [seconds](QPainter& painter, double t) { Scenes::PaintCountdown(painter, t, seconds, kCountdownSteps); },
        Tunes::CountdownTicks(seconds, kCountdownSteps));
}

MediaItem FinishItem(const QString& ffmpeg, const QString& name, const MovieLengths& lengths)
{
    const double seconds = lengths.finish;
    return MovieItem(
        ffmpeg, name, seconds, [seconds](QPainter& painter, double t) { Scenes::PaintFinish(painter, t, seconds); },
        Tunes::Fanfare(seconds));
}

MediaItem SadMusicItem(const QString& ffmpeg, const QString& name, const MovieLengths& lengths)
{
    const double seconds = lengths.sadMusic;
    // An MP3 has no frames; its cost is counted as if it were a movie of the same length.
    return {name + QStringLiteral(".mp3"), QStringLiteral("sad tune %1 s").arg(seconds), FrameCount(seconds),
            [=](const QString& path) {
                MovieWriter::WriteMp3(ffmpeg, path, ToneSynth::Render(Tunes::SadTune(seconds), seconds));
            }};
}

// A maker for one named screen movie or sound. The name must match the game's list entry at the
// same position.
struct NamedItem {
    const char* name;
    MediaItem (*make)(const QString& ffmpeg, const QString& name, const MovieLengths& lengths);
};

// One maker per screen movie and per sound of the game's lists, in list order.
constexpr NamedItem kScreenMovies[] = {{"finish", FinishItem}, {"TwentySecondTimer", CountdownItem}};
// A maker added, dropped or moved without the matching list change fails the build here.
static_assert(MediaInventory::NamesEachItem(kScreenMovies, MediaInventory::kScreenMovies),
              "kScreenMovies needs one maker per movie of KEZ_SCREEN_MOVIES, in its order");
constexpr NamedItem kSounds[] = {{"sadmusic", SadMusicItem}};
static_assert(MediaInventory::NamesEachItem(kSounds, MediaInventory::kSounds),
              "kSounds needs one maker per sound of KEZ_SOUNDS, in its order");

// The clips of one kind, numbered from 1 as their list orders them.
struct ClipKind {
    // The clip names for this kind, in list order; their count sets how many clips are made.
    std::span<const std::string_view> names;
    ClipStyles::ClipStyle (*style)(int number);
    Tunes::Notes (*tune)(int variant, double seconds);
};

// Pairs each clip list with its picture style and its tune.
const ClipKind kClipKinds[] = {
    {MediaInventory::kCorrectClips, ClipStyles::Celebration, Tunes::RisingJingle},
    {MediaInventory::kWrongClips, ClipStyles::Wrong, Tunes::FallingSound},
};

void AddClipItems(const ClipKind& kind, const QString& ffmpeg, double seconds, std::vector<MediaItem>* items)
{
    // n counts from 1. The style receives n, and the tune receives n - 1 as its variant: the first
    // correct clip uses Celebration(1) and RisingJingle(0, seconds).
    for (int n = 1; n <= int(kind.names.size()); ++n) {
        items->push_back(ClipItem(ffmpeg, MediaInventory::Name(kind.names[n - 1]), kind.style(n), seconds,
                                  kind.tune(n - 1, seconds)));
    }
}

void AddNamedItems(std::span<const NamedItem> table, const QString& ffmpeg, const MovieLengths& lengths,
                   std::vector<MediaItem>* items)
{
    for (const NamedItem& item : table)
        items->push_back(item.make(ffmpeg, QString::fromLatin1(item.name), lengths));
}

} // namespace

// The values follow the field order: countdown 20.0, clip 2.8, finish 6.0, sadMusic 4.0 seconds.
MovieLengths MovieLengths::Game() { return {20.0, 2.8, 6.0, 4.0}; }

MovieLengths MovieLengths::Fixture() { return {1.0, 0.3, 0.5, 0.3}; }

std::vector<MediaItem> MovieItems(const QString& ffmpeg, const MovieLengths& lengths)
{
    std::vector<MediaItem> items;
    // The list holds correct clips, then wrong clips, screen movies and sounds;
    // MediaGenerator::Make sorts it again by cost.
    for (const ClipKind& kind : kClipKinds)
        AddClipItems(kind, ffmpeg, lengths.clip, &items);
    AddNamedItems(kScreenMovies, ffmpeg, lengths, &items);
    AddNamedItems(kSounds, ffmpeg, lengths, &items);
    return items;
}
