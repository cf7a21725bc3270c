#pragma once

#include <QtGlobal>

#include <vector>

// A tiny synthesiser for the game's jingles: a list of notes, each a plain
// waveform with a short attack and a decaying tail, mixed to mono PCM.
namespace ToneSynth {

constexpr int kSampleRate = 44100;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Note {
    double start = 0;    // seconds
    double length = 0.2; // seconds
    double frequency = 440;
    double endFrequency = 0; // glides to this; 0 keeps the pitch
    double volume = 0.5;     // 0..1 before mixing
    Wave wave = Wave::Sine;
};

// Frequency of a MIDI note number (69 is A4, 440 Hz).
double MidiFrequency(double midiNote);

// Mixes the notes into exactly seconds * kSampleRate samples.
std::vector<qint16> Render(const std::vector<Note>& notes, double seconds);

} // namespace ToneSynth
