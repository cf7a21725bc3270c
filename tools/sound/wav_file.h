#pragma once

#include <QByteArray>

#include <vector>

// A mono 16-bit PCM WAV file holding the samples.
QByteArray EncodeWav(const std::vector<qint16>& samples, int sampleRate);
