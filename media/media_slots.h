#pragma once

#include "platform/object.h"

#include <QString>

class Movie;
class Picture;
class Sound;

// The cache behind one picture accessor: keeps the picture once found;
// asks the lookup again while it has found nothing. A picture that is not
// there, or not one we can decode, is reported once per run (see
// media_faults.h) and leaves the slot empty.
class PictureSlot {
public:
    // What the found picture keeps: its encoded bytes only (decoded afresh
    // each time a control shows it), or also its decoded image once it has
    // one, for a picture that screen after screen shows.
    enum class Keeps { Encoded, Decoded };

    explicit PictureSlot(Keeps keeps) : keeps_(keeps) {}

    Ref<Picture> Fetch(const char* itemName);

private:
    Keeps keeps_;
    Ref<Picture> picture_;
};

// The cache behind one movie or sound accessor: one attempt per run, marked
// before it is made. A file that is missing, unreadable or not a movie
// (sound) is reported once and the item is nothing for the rest of the run;
// nothing here raises, so a broken file never ends the handler that asked.
template <class T>
class MediaFileSlot {
public:
    Ref<T> Fetch(const char* itemName, const char* extension);

private:
    bool loaded_ = false;
    Ref<T> perma_;
};

extern template class MediaFileSlot<Movie>;
extern template class MediaFileSlot<Sound>;
