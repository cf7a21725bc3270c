#pragma once

#include "tools/media_item.h"

#include <QString>
#include <vector>

// How long each kind of movie runs. The test fixture uses tiny lengths so
// the game's tests never wait for a movie.
struct MovieLengths {
    double countdown;
    double clip;
    double finish;
    double sadMusic;

    static MovieLengths Game();
    static MovieLengths Fixture();
};

// The countdown, the right and wrong answer clips, the victory movie and
// the sad tune, made with the given ffmpeg program.
std::vector<MediaItem> MovieItems(const QString& ffmpeg, const MovieLengths& lengths);
