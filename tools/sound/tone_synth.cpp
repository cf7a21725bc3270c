/*
 * Renders notes into 16-bit mono samples. Render adds every note into one floating-point mix via
 * AddNote, which for each sample multiplies an oscillator value by the envelope and the note's
 * volume. The mix then passes through tanh, so overlapping notes bend softly toward the limit
 * instead of wrapping.
 */
#include "tone_synth.h"

#include <algorithm>
#include <cmath>

namespace ToneSynth {
namespace {

constexpr double kAttack = 0.006;
constexpr double kRelease = 0.012;

double Oscillator(Wave wave, double phase, quint32* noiseState)
{
    // Only the fractional part of the phase picks the point in the cycle, so the phase may grow
    // without bound.
    const double cycle = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return std::sin(2 * M_PI * cycle);
    case Wave::Triangle:
        return 1 - 4 * std::abs(cycle - 0.5);
    case Wave::Square:
        return cycle < 0.5 ? 0.6 : -0.6; // quieter: its harmonics carry far
    case Wave::Saw:
        return 0.7 * (2 * cycle - 1);
    case Wave::Noise:
        *noiseState = *noiseState * 1664525u + 1013904223u;
        // The shift keeps 24 bits, 0..2^24-1; dividing by 2^23 gives 0..2, and subtracting 1 gives
        // -1..1.
        return (*noiseState >> 8) / double(1 << 23) - 1;
    }
    return 0;
}

// Quick attack, a decay that keeps the note alive over its length, and a
// short fade at the end so no note clicks.
double Envelope(double t, double length)
{
    // The attack ramps over 6 ms (0.5 at 3 ms). The decay falls to exp(-2.2), about 0.11, at the
    // note's end, and the release ramps to 0 over its last 12 ms.
    const double attack = std::min(1.0, t / kAttack);
    const double decay = std::exp(-2.2 * t / length);
    const double release = std::clamp((length - t) / kRelease, 0.0, 1.0);
    return attack * decay * release;
}

void AddNote(const Note& note, std::vector<double>* mix)
{
    // The sample range is clipped to the mix. A note at 0.5 s starts at sample 22050, and any part
    // past the buffer's end is dropped.
    const auto first = std::max<long>(0, std::lround(note.start * kSampleRate));
    const auto last = std::min<long>(long(mix->size()), std::lround((note.start + note.length) * kSampleRate));
    const double endFrequency = note.endFrequency > 0 ? note.endFrequency : note.frequency;
    // The seed restarts for each note, so every noise note repeats the same sequence.
    quint32 noiseState = 0x2545F491u;
    double phase = 0;
    for (long i = first; i < last; ++i) {
        const double t = double(i - first) / kSampleRate;
        const double frequency = note.frequency + (endFrequency - note.frequency) * (t / note.length);
        // The frequency glides linearly, and accumulating phase keeps the wave continuous while it
        // does.
        phase += frequency / kSampleRate;
        (*mix)[i] += note.volume * Envelope(t, note.length) * Oscillator(note.wave, phase, &noiseState);
    }
}

} // namespace

// 69 gives 440 Hz, 81 gives 880 Hz, and each semitone multiplies by 2^(1/12).
double MidiFrequency(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

std::vector<qint16> Render(const std::vector<Note>& notes, double seconds)
{
    std::vector<double> mix(std::size_t(std::lround(seconds * kSampleRate)), 0.0);
    for (const Note& note : notes)
        AddNote(note, &mix);

    // A soft limiter keeps chords from clipping harshly.
    std::vector<qint16> samples(mix.size());
    std::transform(mix.begin(), mix.end(), samples.begin(),
                   [](double v) { return qint16(std::lround(std::tanh(v) * 30000)); });
    return samples;
}

} // namespace ToneSynth
