#pragma once

#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

// Movies are painted frame by frame with QPainter and encoded by ffmpeg
// as H.264 (yuv420p) with AAC sound in MP4.
namespace MovieWriter {

constexpr QSize kFrameSize(418, 338);
constexpr int kFramesPerSecond = 15;

// Paints the frame at time t (seconds from the start) over the whole frame.
using FramePainter = std::function<void(QPainter& painter, double t)>;

// Each throws a GenerationError when the file cannot be made. The file
// appears only when complete, so a failed run leaves no half movie.
void WriteMovie(const QString& ffmpeg, const QString& path, double seconds, const FramePainter& paintFrame,
                const std::vector<qint16>& sound);

void WriteMp3(const QString& ffmpeg, const QString& path, const std::vector<qint16>& sound);

} // namespace MovieWriter
