#pragma once

#include <memory>

// Shared, reference-counted objects: pictures, movies, sounds, menus and
// file entries are handed around as Ref<T>. An empty Ref is "nothing".
// Two Refs name the same object when their pointers are equal; the game
// relies on that identity (the countdown movie is told from a clip by it).
template <class T>
using Ref = std::shared_ptr<T>;

template <class T, class... Args>
Ref<T> New(Args&&... args)
{
    return std::make_shared<T>(std::forward<Args>(args)...);
}
