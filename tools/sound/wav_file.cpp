/*
 * Writes the 44-byte RIFF/WAVE header for uncompressed 16-bit mono PCM, then the samples in
 * little-endian order.
 */
#include "wav_file.h"

#include <QDataStream>
#include <QIODevice>

QByteArray EncodeWav(const std::vector<qint16>& samples, int sampleRate)
{
    constexpr quint16 kChannels = 1;
    constexpr quint16 kBitsPerSample = 16;
    constexpr quint16 kBlockAlign = kChannels * kBitsPerSample / 8;
    const auto dataBytes = quint32(samples.size() * kBlockAlign);

    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
    // sample data.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // The byte rate is sampleRate · 2, so 88200 at 44100 Hz.
    out << quint32(16) << quint16(1) << kChannels << quint32(sampleRate) << quint32(sampleRate * kBlockAlign)
        << kBlockAlign << kBitsPerSample;
    out.writeRawData("data", 4);
    out << dataBytes;
    for (qint16 sample : samples)
        out << sample;
    return wav;
}
