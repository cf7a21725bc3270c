/*
 * Builds each game sound as a list of ToneSynth notes sized to a clip length. Most sounds come
 * from phrases written in beats, which PlayPhrase stretches so the whole phrase spans the given
 * seconds, often less than the clip to leave a tail. A variant number chooses the phrase, wave and
 * base note through modulo, so neighbouring variants differ.
 */
#include "tunes.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Tunes {
namespace {

using ToneSynth::MidiFrequency;
using ToneSynth::Note;
using ToneSynth::Wave;

// A phrase written in beats: each step is a pitch (semitones above the base
// note) played for a number of beats. The phrase is stretched to its clip.
struct Step {
    int semitones;
    double beats;
};
using Phrase = std::vector<Step>;

double PhraseBeats(const Phrase& phrase)
{
    double beats = 0;
    for (const Step& step : phrase)
        beats += step.beats;
    return beats;
}

Notes PlayPhrase(const Phrase& phrase, int baseNote, Wave wave, double seconds, double volume, double legato = 1.0)
{
    // For example, a 6-beat phrase over 0.85 s gives beats of about 0.142 s.
    const double beat = seconds / PhraseBeats(phrase);
    Notes notes;
    double at = 0;
    for (const Step& step : phrase) {
        // Legato shortens each sounding note but not the spacing, leaving a small gap before the
        // next step.
        notes.push_back({at, step.beats * beat * legato, MidiFrequency(baseNote + step.semitones), 0, volume, wave});
        at += step.beats * beat;
    }
    return notes;
}

void Append(Notes* notes, const Notes& more) { notes->insert(notes->end(), more.begin(), more.end()); }

const std::array<Phrase, 4> kRisingPhrases = {{
    {{0, 1}, {4, 1}, {7, 1}, {12, 3}},
    {{0, 0.5}, {2, 0.5}, {4, 0.5}, {7, 0.5}, {9, 0.5}, {12, 3}},
    {{0, 1}, {7, 1}, {12, 1}, {16, 3}},
    {{7, 0.5}, {4, 0.5}, {7, 0.5}, {12, 0.5}, {16, 0.5}, {19, 3}},
}};
const std::array<Wave, 3> kJingleWaves = {Wave::Triangle, Wave::Square, Wave::Sine};

const std::array<Phrase, 3> kFallingPhrases = {{
    {{0, 1}, {-1, 1}, {-2, 1}, {-3, 3}},
    {{0, 1}, {-5, 1}, {-12, 3}},
    {{0, 0.5}, {-2, 0.5}, {-4, 0.5}, {-7, 0.5}, {-12, 3}},
}};

} // namespace

Notes CountdownTicks(double seconds, int steps)
{
    const double step = seconds / steps;
    // For 10 ticks over 10 s, each tick starts 1 s apart and lasts 0.06 s; the cap only bites when
    // steps are long.
    const double length = std::min(0.06, step * 0.6);
    Notes notes;
    for (int i = 0; i < steps; ++i) {
        // With 10 steps, ticks 5 to 9 are the brighter 1500 Hz ones.
        const bool lastFew = i >= steps - 5;
        notes.push_back({i * step, length, lastFew ? 1500.0 : 1000.0, 0, 0.45, Wave::Sine});
        // The Noise oscillator ignores frequency, so the 0 here is harmless; this adds a short
        // click under each tone.
        notes.push_back({i * step, length * 0.5, 0, 0, 0.12, Wave::Noise});
    }
    return notes;
}

Notes RisingJingle(int variant, double seconds)
{
    const Phrase& phrase = kRisingPhrases[variant % kRisingPhrases.size()];
    const Wave wave = kJingleWaves[variant % kJingleWaves.size()];
    // For example, variant 5 takes phrase 1, wave index 2 (Sine) and base note 67 + 25 % 12 = 68.
    const int baseNote = 67 + (variant * 5) % 12;
    Notes notes = PlayPhrase(phrase, baseNote, wave, seconds * 0.85, 0.45, 0.9);
    // A quiet octave below doubles the melody and gives it body.
    Append(&notes, PlayPhrase(phrase, baseNote - 12, Wave::Sine, seconds * 0.85, 0.25, 0.9));
    return notes;
}

Notes FallingSound(int variant, double seconds)
{
    // The base note runs from 64 to 71. Cases 2 and 3 choose their phrase by variant % 3: variant
    // 2 takes phrase 2 on Triangle from note 65, and variant 3 takes phrase 0 on Saw from note 60.
    const int baseNote = 64 + (variant * 3) % 8;
    switch (variant % 4) {
    case 0: // slide whistle going down
        return {{0, seconds * 0.8, MidiFrequency(baseNote + 12), MidiFrequency(baseNote - 12), 0.5, Wave::Sine}};
    case 1: // low buzzer
        // The two tones sit half a semitone apart, so they beat against each other.
        return {{0, seconds * 0.5, MidiFrequency(baseNote - 24), 0, 0.4, Wave::Square},
                {0, seconds * 0.5, MidiFrequency(baseNote - 23.5), 0, 0.3, Wave::Saw}};
    default: {
        const Phrase& phrase = kFallingPhrases[variant % kFallingPhrases.size()];
        return PlayPhrase(phrase, baseNote - 5, variant % 2 ? Wave::Saw : Wave::Triangle, seconds * 0.85, 0.45);
    }
    }
}

Notes Fanfare(double seconds)
{
    // The melody spans 16 beats, and its last note begins after 10 of them.
    const Phrase melody = {{0, 1}, {0, 1}, {0, 1}, {5, 3}, {2, 1}, {5, 1}, {9, 2}, {12, 6}};
    Notes notes = PlayPhrase(melody, 60, Wave::Saw, seconds * 0.9, 0.35, 0.92);
    Append(&notes, PlayPhrase(melody, 48, Wave::Triangle, seconds * 0.9, 0.3, 0.92));
    // The closing chord under the last note.
    const double chordStart = seconds * 0.9 * (PhraseBeats(melody) - 6) / PhraseBeats(melody);
    for (int semitones : {0, 4, 7})
        notes.push_back({chordStart, seconds - chordStart, MidiFrequency(60 + semitones), 0, 0.2, Wave::Triangle});
    return notes;
}

Notes SadTune(double seconds)
{
    const Phrase phrase = {{0, 1}, {-1, 1}, {-2, 1}, {-3, 4}};
    // The phrase spans 7 beats over 95% of the clip, doubled an octave lower on a triangle wave.
    Notes notes = PlayPhrase(phrase, 58, Wave::Saw, seconds * 0.95, 0.35, 0.95);
    Append(&notes, PlayPhrase(phrase, 46, Wave::Triangle, seconds * 0.95, 0.3, 0.95));
    return notes;
}

} // namespace Tunes
