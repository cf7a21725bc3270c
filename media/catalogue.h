#pragma once

#include "media/media_items.h"
#include "platform/media_engine/movie.h"
#include "platform/media_engine/sound.h"
#include "platform/object.h"
#include "platform/picture.h"

#include <span>

// The media catalogue: one accessor per item, named as the item.
//
// Pictures: the first call that finds the picture keeps it, and every later
// call returns that same object; a picture not found is asked for again on
// the next call.
//
// Movies and the sound: tried once per run. The first call marks the item
// tried before anything else, then opens the file from the resource folder.
// Every later call returns the same object, or nothing when the attempt
// failed.
//
// No accessor raises: an item whose file is missing, unreadable or not
// media is nothing, and the player is told once per run which file it was
// and where it was looked for (media_faults.h).

#define KEZ_DECLARE_PICTURE(name) Ref<Picture> name();
#define KEZ_DECLARE_QUESTIONS(level, QUESTIONS, prefix) QUESTIONS(KEZ_DECLARE_PICTURE, prefix)
KEZ_LEVEL_QUESTIONS(KEZ_DECLARE_QUESTIONS)
KEZ_SCREEN_PICTURES(KEZ_DECLARE_PICTURE)
#undef KEZ_DECLARE_QUESTIONS
#undef KEZ_DECLARE_PICTURE

#define KEZ_DECLARE_MOVIE(name) Ref<Movie> name();
KEZ_MOVIES(KEZ_DECLARE_MOVIE)
#undef KEZ_DECLARE_MOVIE

#define KEZ_DECLARE_SOUND(name) Ref<Sound> name();
KEZ_SOUNDS(KEZ_DECLARE_SOUND)
#undef KEZ_DECLARE_SOUND

using PictureAccessor = Ref<Picture> (*)();
using MovieAccessor = Ref<Movie> (*)();

namespace Catalogue {

// The question-picture accessors of a level (1..10), in question order:
// entry i is question i+1. Empty for any other level.
std::span<const PictureAccessor> QuestionPictures(int level);

// The clip accessors in clip-number order: entry i is clip i+1.
std::span<const MovieAccessor> CorrectClips();
std::span<const MovieAccessor> WrongClips();

} // namespace Catalogue
