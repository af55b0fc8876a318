/*
 * Loads one local audio file into a backend playback that is created on first use, and offers
 * play, pause, stop and seek with its own state enum. setSourceFile wires the playback's callbacks
 * to this object's signals. It then waits in a coroutine until the file is loaded with a positive
 * duration, the load fails, or a ten-second deadline passes. Every backend status change emits
 * loadStatusChanged, which wakes that wait, and an ended status rewinds, stops and emits
 * completed. duration and position stay empty until a load has succeeded.
 */
#include "talvo_native_tools/audio_player/talvo_audio_player.h"

#include "talvo_native_tools/audio_backend/audio_backend_loader.h"

#include "orvel_utils/utils/error_text.h"

#include <QCoroSignal>
#include <QFileInfo>
#include <QPointer>

namespace talvo {

namespace {
// The upper bound on the whole load wait, checked against the steady clock on each round.
constexpr auto kLoadTimeout = std::chrono::seconds(10);
}

TalvoAudioPlayer::TalvoAudioPlayer(QObject* parent) : QObject(parent) {}

// The callbacks capture this and player_ outlives this destructor body, so they are cleared before
// the playback is destroyed.
TalvoAudioPlayer::~TalvoAudioPlayer() {
    if (player_) {
        player_->setEvents({});
    }
}

QCoro::Task<> TalvoAudioPlayer::setSourceFile(QString path, QString mediaType) {
    // The coroutine resumes after each wait, and the guard tells whether this object still exists
    // by then.
    QPointer<TalvoAudioPlayer> guard(this);
    if (!QFileInfo(path).isFile()) {
        throw orvel::Exception(QStringLiteral("Audio file does not exist at ") + path);
    }
    if (!player_) {
        AudioBackend* backend = audioBackend();
        if (!backend) {
            throw orvel::Exception(
                QStringLiteral("Could not load %1 audio: %2").arg(mediaType, audioBackendUnavailableText()));
        }
        player_ = backend->createPlayback();
        AudioPlayback::Events events;
        events.durationChanged = [this](std::int64_t duration) {
            // A duration of zero or less means it is not known yet, so nothing is emitted.
            if (duration > 0) {
                emit durationChanged(std::chrono::milliseconds(duration));
            }
        };
        events.positionChanged = [this](std::int64_t position) {
            emit positionChanged(std::chrono::milliseconds(position));
        };
        events.statusChanged = [this] { onStatusChanged(); };
        player_->setEvents(std::move(events));
    }
    // The player recognises the format from the content; the media type only names what the caller
    // expects, for the error text.
    loaded_ = false;
    player_->setSource(path);
    const auto deadline = std::chrono::steady_clock::now() + kLoadTimeout;
    while (true) {
        const auto status = player_->status();
        // Either an error text or an invalid status ends the wait; an invalid status without any
        // text gives an empty reason.
        if (const auto error = player_->error(); error || status == AudioPlayback::Status::invalid) {
            const QString reason = error.value_or(QString());
            // Clearing the source leaves no half-loaded media behind the thrown error.
            player_->setSource(QString());
            throw orvel::Exception(QStringLiteral("Could not load %1 audio: %2").arg(mediaType, reason));
        }
        if (status == AudioPlayback::Status::loaded && player_->duration() > 0) {
            loaded_ = true;
            co_return;
        }
        // Example: with 350 ms left the wait below is capped at 100 ms, while with 40 ms left it
        // waits only 40 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            player_->setSource(QString());
            throw orvel::Exception(QStringLiteral("Could not load %1 audio: no duration").arg(mediaType));
        }
        // A status change carries the news (an error comes with one); a short wait bounds the polling in
        // case a duration arrives without one.
        co_await qCoro(this, &TalvoAudioPlayer::loadStatusChanged,
                       std::min(left, std::chrono::milliseconds(100)));
        // Returns without touching members if this object was destroyed during the wait.
        if (!guard) {
            co_return;
        }
    }
}

void TalvoAudioPlayer::play() {
    if (player_) {
        player_->play();
    }
    // The state changes even without a playback, so state() follows what the caller asked for.
    setState(PlayerState::playing);
}

void TalvoAudioPlayer::pause() {
    if (player_) {
        player_->pause();
    }
    setState(PlayerState::paused);
}

void TalvoAudioPlayer::stop() {
    if (player_) {
        player_->stop();
    }
    setState(PlayerState::stopped);
}

void TalvoAudioPlayer::seek(std::chrono::milliseconds position) {
    if (player_) {
        player_->setPosition(position.count());
    }
}

std::optional<std::chrono::milliseconds> TalvoAudioPlayer::duration() const {
    if (!loaded_ || !player_ || player_->duration() <= 0) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(player_->duration());
}

std::optional<std::chrono::milliseconds> TalvoAudioPlayer::position() const {
    if (!loaded_ || !player_) {
        return std::nullopt;
    }
    return std::chrono::milliseconds(player_->position());
}

void TalvoAudioPlayer::setState(PlayerState state) {
    if (state_ != state) {
        state_ = state;
        emit stateChanged(state);
    }
}

void TalvoAudioPlayer::onStatusChanged() {
    emit loadStatusChanged();
    // Every status change wakes setSourceFile first; only the ended status goes further.
    if (player_->status() != AudioPlayback::Status::ended) {
        return;
    }
    // Keep the source: back to the start, stopped, ready to play again.
    player_->stop();
    player_->setPosition(0);
    setState(PlayerState::stopped);
    emit positionChanged(std::chrono::milliseconds(0));
    emit completed();
}

} // namespace talvo
