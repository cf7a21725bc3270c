#include "sound.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>

namespace {

// A player that deletes itself once its sound is over, played or not.
QMediaPlayer* MakeOneShotPlayer()
{
    auto* player = new QMediaPlayer(QCoreApplication::instance());
    player->setAudioOutput(new QAudioOutput(player));
    QObject::connect(player, &QMediaPlayer::mediaStatusChanged, player, [player](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia)
            player->deleteLater();
    });
    QObject::connect(player, &QMediaPlayer::errorOccurred, player, &QObject::deleteLater);
    return player;
}

} // namespace

void Sound::Play()
{
    ++playCount_;
    // Without the application there is no event loop to play in.
    if (!QCoreApplication::instance())
        return;
    // A player per play, so that plays overlap instead of restarting.
    QMediaPlayer* player = MakeOneShotPlayer();
    player->setSource(Url());
    player->play();
}
