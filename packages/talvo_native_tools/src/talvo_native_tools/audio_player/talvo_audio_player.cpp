#include "talvo_native_tools/audio_player/talvo_audio_player.h"

#include "orvel_utils/utils/error_text.h"

#include <QCoroSignal>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace talvo {

namespace {
constexpr auto kLoadTimeout = std::chrono::seconds(10);
}

TalvoAudioPlayer::TalvoAudioPlayer(QObject* parent) : QObject(parent) {
    player_.setAudioOutput(&output_);
    connect(&player_, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        if (duration > 0) {
            emit durationChanged(std::chrono::milliseconds(duration));
        }
    });
    connect(&player_, &QMediaPlayer::positionChanged, this,
            [this](qint64 position) { emit positionChanged(std::chrono::milliseconds(position)); });
    connect(&player_, &QMediaPlayer::mediaStatusChanged, this, &TalvoAudioPlayer::onMediaStatus);
}

TalvoAudioPlayer::~TalvoAudioPlayer() { player_.disconnect(this); }

QCoro::Task<> TalvoAudioPlayer::setSourceFile(QString path, QString mediaType) {
    QPointer<TalvoAudioPlayer> guard(this);
    if (!QFileInfo(path).isFile()) {
        throw orvel::Exception(QStringLiteral("Audio file does not exist at ") + path);
    }
    // The player recognises the format from the content; the media type only names what the caller
    // expects, for the error text.
    loaded_ = false;
    player_.setSource(QUrl::fromLocalFile(path));
    const auto deadline = std::chrono::steady_clock::now() + kLoadTimeout;
    while (true) {
        const auto status = player_.mediaStatus();
        if (player_.error() != QMediaPlayer::NoError || status == QMediaPlayer::InvalidMedia) {
            const QString reason = player_.errorString();
            player_.setSource(QUrl());
            throw orvel::Exception(QStringLiteral("Could not load %1 audio: %2").arg(mediaType, reason));
        }
        if ((status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) && player_.duration() > 0) {
            loaded_ = true;
            co_return;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            player_.setSource(QUrl());
            throw orvel::Exception(QStringLiteral("Could not load %1 audio: no duration").arg(mediaType));
        }
        // Either signal may carry the news; a short wait bounds the polling of the other.
        co_await qCoro(&player_, &QMediaPlayer::mediaStatusChanged, std::min(left, std::chrono::milliseconds(100)));
        if (!guard) {
            co_return;
        }
    }
}

void TalvoAudioPlayer::play() {
    player_.play();
    setState(PlayerState::playing);
}

void TalvoAudioPlayer::pause() {
    player_.pause();
    setState(PlayerState::paused);
}

void TalvoAudioPlayer::stop() {
    player_.stop();
    setState(PlayerState::stopped);
}

void TalvoAudioPlayer::seek(std::chrono::milliseconds position) { player_.setPosition(position.count()); }

std::optional<std::chrono::milliseconds> TalvoAudioPlayer::duration() const {
    const auto duration = player_.duration();
    if (!loaded_ || duration <= 0) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(duration);
}

std::optional<std::chrono::milliseconds> TalvoAudioPlayer::position() const {
    if (!loaded_) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(player_.position());
}

void TalvoAudioPlayer::setState(PlayerState state) {
    if (state_ != state) {
        state_ = state;
        emit stateChanged(state);
    }
}

void TalvoAudioPlayer::onMediaStatus(QMediaPlayer::MediaStatus status) {
    if (status != QMediaPlayer::EndOfMedia) {
        return;
    }
    // Keep the source: back to the start, stopped, ready to play again.
    player_.stop();
    player_.setPosition(0);
    setState(PlayerState::stopped);
    emit positionChanged(std::chrono::milliseconds(0));
    emit completed();
}

} // namespace talvo
