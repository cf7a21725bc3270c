#include "movie_player.h"

#include "media_engine/playback.h"
#include "media_faults.h"
#include "runtime.h"

#include <QPainter>
#include <QTimer>

#include <memory>

// The player's screen. It paints the frames itself rather than hosting a
// native video surface, so a movie composes with the pictures drawn around
// it and shows in grabs of the window.
class MoviePlayerView : public QWidget {
public:
    explicit MoviePlayerView(MoviePlayer* control) : control_(control) {}

    void Load(const Ref<Movie>& movie);
    void Play();
    bool IsPlaying() const { return playing_; }
    int FramesShown() const { return framesShown_; }
    void SetLooping(bool looping) { looping_ = looping; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Playback* EnsurePlayback();
    void OnEnded();
    void OnFailed(const QString& problem);
    void OnFrame(const QImage& frame);
    void EndSoon();
    void RaiseStop();

    MoviePlayer* control_;
    // Made with the first movie: a screen that never plays one never starts
    // the media stack.
    std::unique_ptr<Playback> playback_;
    QString path_;
    QImage frame_;
    int framesShown_ = 0;
    // Counts replaced movies: an end queued for an earlier movie is dropped.
    quint64 generation_ = 0;
    // The generation whose end is queued and not yet raised: a movie that
    // cannot play ends once, however often it is started before that end
    // comes (AutoPlay on assignment, then Play).
    quint64 endQueuedFor_ = ~quint64{0};
    bool hasMovie_ = false;
    bool broken_ = false;
    // Play was asked for and its end has not been reported yet.
    bool playing_ = false;
    bool looping_ = false;
};

Playback* MoviePlayerView::EnsurePlayback()
{
    if (!playback_) {
        playback_ = std::make_unique<Playback>(Playback::Kind::Movie,
                                               Playback::Handlers{[this] { OnEnded(); },
                                                                  [this](const QString& problem) { OnFailed(problem); },
                                                                  [this](const QImage& frame) { OnFrame(frame); }});
    }
    return playback_.get();
}

void MoviePlayerView::Load(const Ref<Movie>& movie)
{
    ++generation_;
    playing_ = false;
    broken_ = false;
    hasMovie_ = movie != nullptr;
    path_ = movie ? movie->Path() : QString();
    frame_ = QImage();
    framesShown_ = 0;
    update();
    if (!movie) {
        if (playback_)
            playback_->Reset();
        return;
    }
    Playback* playback = EnsurePlayback();
    if (!playback->IsValid()) {
        // The media stack has said once already that it cannot be had.
        broken_ = true;
        return;
    }
    playback->Load(path_);
}

void MoviePlayerView::Play()
{
    if (!hasMovie_ || broken_) {
        EndSoon();
        return;
    }
    playing_ = true;
    playback_->Play();
}

void MoviePlayerView::OnEnded()
{
    // A movie cut off after its header ends at once without a single
    // picture: a fault, not a short movie.
    if (framesShown_ == 0) {
        OnFailed(QStringLiteral("cannot be played (no pictures in it)"));
        return;
    }
    if (!playing_)
        return;
    if (looping_) {
        playback_->Rewind();
        return;
    }
    playing_ = false;
    EndSoon();
}

void MoviePlayerView::OnFailed(const QString& problem)
{
    broken_ = true;
    if (!problem.isEmpty())
        MediaFaults::Report(path_, problem);
    if (!playing_)
        return;
    playing_ = false;
    EndSoon();
}

void MoviePlayerView::OnFrame(const QImage& frame)
{
    frame_ = frame;
    ++framesShown_;
    update();
}

void MoviePlayerView::EndSoon()
{
    // Stop never reaches the game inside the call that asked for the play;
    // it comes from the event loop, and only for the movie still held.
    if (endQueuedFor_ == generation_)
        return;
    endQueuedFor_ = generation_;
    QTimer::singleShot(0, this, [this, generation = generation_] {
        if (generation != generation_)
            return;
        endQueuedFor_ = ~quint64{0};
        RaiseStop();
    });
}

void MoviePlayerView::RaiseStop()
{
    // A copy, because the handler may well assign a new one.
    const auto stop = control_->Stop;
    if (stop)
        Runtime::Guard([&] { stop(control_); });
}

void MoviePlayerView::paintEvent(QPaintEvent*)
{
    // With no frame nothing is painted, and what lies below shows through.
    if (frame_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), frame_);
}

MoviePlayer::MoviePlayer(Window* owner) : Control(owner), view_(new MoviePlayerView(this)) { Attach(view_); }

// The view goes with the control (see Control), taking its pipeline and any
// Stop still queued with it.
MoviePlayer::~MoviePlayer() = default;

void MoviePlayer::SetMovie(Ref<::Movie> movie)
{
    movie_ = std::move(movie);
    view_->Load(movie_);
    if (autoPlay_)
        view_->Play();
}

void MoviePlayer::Play() { view_->Play(); }

bool MoviePlayer::IsPlaying() const { return view_->IsPlaying(); }

int MoviePlayer::FramesShown() const { return view_->FramesShown(); }

void MoviePlayer::ApplySetting(const Setting& s)
{
    using P = MoviePlayer;
    static const SettingTable<MoviePlayer> table = {
        {"AutoPlay", [](P& p, const Setting& s) { p.autoPlay_ = BoolValue(s); }},
        {"Looping", [](P& p, const Setting& s) { p.view_->SetLooping(BoolValue(s)); }},
    };
    if (!table.Apply(*this, s))
        Control::ApplySetting(s);
}
