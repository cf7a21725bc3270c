#pragma once

#include <QString>

#include <functional>

// One file the generator makes.
struct MediaItem {
    // Path below the output folder, e.g. "Pictures/L1001.png".
    QString fileName;
    // Everything the file depends on besides the generator itself; the
    // file is remade only when this text changes.
    QString inputs;
    // Rough amount of work, so the longest jobs start first.
    int cost = 1;
    // Writes the file at the given path; throws a GenerationError when it
    // cannot.
    std::function<void(const QString& path)> make;
};
