#pragma once

#include "control.h"
#include "media_engine/movie.h"
#include "object.h"

#include <functional>

class MoviePlayerView;

// Plays a movie inside its own rectangle, with no controller. Stop is raised
// from the event loop when the movie it holds plays to its end. Giving it a
// new movie replaces the one playing without a Stop for the replaced movie;
// assigning and Play never raise Stop inside the caller. A movie that cannot
// play (nothing, or a file that fails to decode) ends at once: Stop comes
// from the event loop right after the caller returns, so no screen waits
// forever.
class MoviePlayer : public Control {
public:
    explicit MoviePlayer(Window* owner);
    ~MoviePlayer() override;

    // The very object last assigned.
    Ref<::Movie> Movie() const { return movie_; }
    void SetMovie(Ref<::Movie> movie);
    void Play();
    bool IsPlaying() const;
    // Frames shown of the movie held since it was assigned: a movie that
    // really started has shown at least one.
    int FramesShown() const;

    std::function<void(MoviePlayer*)> Stop;

protected:
    void ApplySetting(const Setting& setting) override;

private:
    friend class MoviePlayerView;
    Ref<::Movie> movie_;
    MoviePlayerView* view_;
    bool autoPlay_ = false;
};
