#pragma once

#include "talvo_native_tools/audio_backend/audio_backend.h"

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace talvo {

enum class PlayerState { stopped, playing, paused };

// The player of the recording details screen. A loaded file stays loaded after playback ends: the
// player then stops, returns to the start and can play again. The audio module is loaded with the
// first file; without it, loading fails like a file that is not audio.
class TalvoAudioPlayer : public QObject {
    Q_OBJECT
public:
    explicit TalvoAudioPlayer(QObject* parent = nullptr);
    ~TalvoAudioPlayer() override;

    // Completes when the file is loaded and its duration known; fails with orvel::Exception when the
    // file is missing, not audio, or does not load within the time limit.
    QCoro::Task<> setSourceFile(QString path, QString mediaType);

    void play();
    void pause();
    void stop();
    void seek(std::chrono::milliseconds position);

    PlayerState state() const { return state_; }
    std::optional<std::chrono::milliseconds> duration() const;
    std::optional<std::chrono::milliseconds> position() const;

signals:
    void durationChanged(std::chrono::milliseconds duration);
    void positionChanged(std::chrono::milliseconds position);
    void stateChanged(talvo::PlayerState state);
    void completed();
    // The player's load status or error changed (what `setSourceFile` waits for).
    void loadStatusChanged();

private:
    void setState(PlayerState state);
    void onStatusChanged();

    std::unique_ptr<AudioPlayback> player_;
    PlayerState state_ = PlayerState::stopped;
    bool loaded_ = false;
};

} // namespace talvo
