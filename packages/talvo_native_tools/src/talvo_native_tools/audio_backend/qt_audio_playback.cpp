/*
 * Adapts a QMediaPlayer to the AudioPlayback interface. The constructor routes the player's
 * duration, position and media-status signals to the callbacks that setEvents installed, and skips
 * any callback left empty. status() folds Qt's media statuses into the five backend statuses, and
 * error() gives the player's error text only while an error is set. A local path becomes a file
 * URL, and an empty path clears the source.
 */
#include "talvo_native_tools/audio_backend/qt_audio_playback.h"

#include <QUrl>

namespace talvo {

QtAudioPlayback::QtAudioPlayback() {
    player_.setAudioOutput(&output_);
    // The player itself is the context object, so these connections end when the player is
    // destroyed.
    QObject::connect(&player_, &QMediaPlayer::durationChanged, &player_, [this](qint64 duration) {
        if (events_.durationChanged) {
            events_.durationChanged(duration);
        }
    });
    QObject::connect(&player_, &QMediaPlayer::positionChanged, &player_, [this](qint64 position) {
        if (events_.positionChanged) {
            events_.positionChanged(position);
        }
    });
    // An error comes with its own status change (invalid media); reporting both would wake a waiting
    // load twice in one turn.
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_, [this] {
        if (events_.statusChanged) {
            events_.statusChanged();
        }
    });
}

QtAudioPlayback::~QtAudioPlayback() {
    // events_ is destroyed before player_, and the lambdas read events_ through this, so they are
    // cut off before the members go.
    player_.disconnect(&player_);
}

void QtAudioPlayback::setEvents(Events events) {
    events_ = std::move(events);
}

void QtAudioPlayback::setSource(const QString& path) {
    player_.setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
}

AudioPlayback::Status QtAudioPlayback::status() const {
    switch (player_.mediaStatus()) {
    case QMediaPlayer::NoMedia:
        return Status::none;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        return Status::loaded;
    case QMediaPlayer::EndOfMedia:
        return Status::ended;
    case QMediaPlayer::InvalidMedia:
        return Status::invalid;
    default:
        // Loading, stalled, buffering and any status not listed above count as still loading.
        return Status::loading;
    }
}

std::optional<QString> QtAudioPlayback::error() const {
    if (player_.error() == QMediaPlayer::NoError) {
        return std::nullopt;
    }
    return player_.errorString();
}

} // namespace talvo
