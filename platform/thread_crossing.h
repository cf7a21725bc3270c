#pragma once

// Hand-offs between threads that the thread sanitizer cannot see for itself.
// Qt's event queue and GStreamer's own threads order their work with locks
// built outside the sanitizer's view, so what one thread wrote before it
// posted a call and what the posted call reads looks like a race to it. The
// two marks below tell it that the post happens before the run. Without the
// sanitizer they are nothing.

#if defined(__SANITIZE_THREAD__)
#define KEZ_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KEZ_THREAD_SANITIZER 1
#endif
#endif

#ifdef KEZ_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace ThreadCrossing {

// Where the hand-off is made: everything this thread did so far...
inline void Release([[maybe_unused]] const void* token)
{
#ifdef KEZ_THREAD_SANITIZER
    __tsan_release(const_cast<void*>(token));
#endif
}

// ...is seen by the thread that takes the hand-off up here.
inline void Acquire([[maybe_unused]] const void* token)
{
#ifdef KEZ_THREAD_SANITIZER
    __tsan_acquire(const_cast<void*>(token));
#endif
}

} // namespace ThreadCrossing
