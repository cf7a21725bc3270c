#pragma once

#include "platform/object.h"

#include <QString>

class Movie;
class Picture;
class Sound;

// The cache behind one picture accessor: keeps the picture once found;
// asks the lookup again while it has found nothing. A lookup error passes
// through and leaves the slot empty.
class PictureSlot {
public:
    Ref<Picture> Fetch(const char* itemName);

private:
    Ref<Picture> picture_;
};

// The cache behind one movie or sound accessor: one attempt per run, marked
// before it is made.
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
