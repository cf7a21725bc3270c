#include "movie_player.h"

#include "runtime.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPainter>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// A broken file is now and then never reported as one (seen with MP4s cut
// short): a play still loading after this long counts as failed.
constexpr int kLoadTimeoutMs = 4000;

} // namespace

// The player's screen. It paints the frames itself rather than hosting a
// native video surface, so a movie composes with the pictures drawn around
// it and shows in grabs of the window.
class MoviePlayerView : public QWidget {
public:
    explicit MoviePlayerView(MoviePlayer* control);
    ~MoviePlayerView() override;

    void Load(const Ref<Movie>& movie);
    void Play();
    bool IsPlaying() const { return playing_; }
    void SetLooping(bool looping) { looping_ = looping; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void OnStatusChanged(QMediaPlayer::MediaStatus status);
    void OnFailure();
    void OnFrame(const QVideoFrame& frame);
    void WatchLoading();
    void EndSoon();
    void RaiseStop();

    MoviePlayer* control_;
    QMediaPlayer* player_;
    QVideoSink* sink_;
    QVideoFrame frame_;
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

MoviePlayerView::MoviePlayerView(MoviePlayer* control)
    : control_(control), player_(new QMediaPlayer(this)), sink_(new QVideoSink(this))
{
    player_->setAudioOutput(new QAudioOutput(player_));
    player_->setVideoOutput(sink_);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, &MoviePlayerView::OnStatusChanged);
    connect(player_, &QMediaPlayer::errorOccurred, this, &MoviePlayerView::OnFailure);
    connect(sink_, &QVideoSink::videoFrameChanged, this, &MoviePlayerView::OnFrame);
}

MoviePlayerView::~MoviePlayerView()
{
    // The player goes first and quietly: its last signals must not reach a
    // half-destroyed view, and the frame held is let go before its decoder.
    // An end still queued dies with the view.
    player_->disconnect(this);
    sink_->disconnect(this);
    frame_ = QVideoFrame();
    delete player_;
}

void MoviePlayerView::Load(const Ref<Movie>& movie)
{
    ++generation_;
    playing_ = false;
    broken_ = false;
    hasMovie_ = movie != nullptr;
    frame_ = QVideoFrame();
    update();
    // Clearing first makes a movie of the same file start afresh instead
    // of being taken for the source already set.
    player_->setSource(QUrl());
    if (movie)
        player_->setSource(movie->Url());
}

void MoviePlayerView::Play()
{
    if (!hasMovie_ || broken_) {
        EndSoon();
        return;
    }
    playing_ = true;
    player_->play();
    WatchLoading();
}

void MoviePlayerView::OnStatusChanged(QMediaPlayer::MediaStatus status)
{
    if (status == QMediaPlayer::InvalidMedia) {
        OnFailure();
    } else if ((status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) && !player_->hasVideo()
               && !player_->hasAudio()) {
        // An MP4 cut short loads with no stream the back end can decode and
        // then neither plays nor fails: nothing to play counts as failed.
        OnFailure();
    } else if (status == QMediaPlayer::EndOfMedia && playing_) {
        if (looping_) {
            player_->setPosition(0);
            player_->play();
            return;
        }
        playing_ = false;
        EndSoon();
    }
}

void MoviePlayerView::OnFailure()
{
    // One failure is often reported several times (errors and a status);
    // only the first ends the play.
    broken_ = true;
    if (!playing_)
        return;
    playing_ = false;
    EndSoon();
}

void MoviePlayerView::OnFrame(const QVideoFrame& frame)
{
    frame_ = frame;
    update();
}

void MoviePlayerView::WatchLoading()
{
    QTimer::singleShot(kLoadTimeoutMs, this, [this, generation = generation_] {
        if (generation == generation_ && player_->mediaStatus() == QMediaPlayer::LoadingMedia)
            OnFailure();
    });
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
    if (!frame_.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), frame_.toImage());
}

MoviePlayer::MoviePlayer(Window* owner) : Control(owner), view_(new MoviePlayerView(this))
{
    Attach(view_);
}

// The view goes with the control (see Control), taking any Stop still
// queued with it.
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

void MoviePlayer::ApplySetting(const Setting& s)
{
    if (s.name == QLatin1String("AutoPlay"))
        autoPlay_ = BoolValue(s);
    else if (s.name == QLatin1String("Looping"))
        view_->SetLooping(BoolValue(s));
    else
        Control::ApplySetting(s);
}
