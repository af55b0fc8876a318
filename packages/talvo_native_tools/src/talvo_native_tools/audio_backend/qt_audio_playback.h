/*
 * Declares the Qt-backed playback. Transport calls and the duration and position (in milliseconds)
 * pass straight to the owned QMediaPlayer, and the audio output and the installed callbacks sit
 * beside it.
 */
#pragma once

#include "talvo_native_tools/audio_backend/audio_backend.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace talvo {

// Playback through Qt's media player on the system's default output.
class QtAudioPlayback : public AudioPlayback {
public:
    QtAudioPlayback();
    ~QtAudioPlayback() override;

    void setEvents(Events events) override;
    void setSource(const QString& path) override;
    Status status() const override;
    std::optional<QString> error() const override;
    void play() override { player_.play(); }
    void pause() override { player_.pause(); }
    void stop() override { player_.stop(); }
    void setPosition(std::int64_t position) override { player_.setPosition(position); }
    std::int64_t duration() const override { return player_.duration(); }
    std::int64_t position() const override { return player_.position(); }

private:
    QMediaPlayer player_;
    QAudioOutput output_;
    // Read by the signal lambdas and replaced as a whole by setEvents.
    Events events_;
};

} // namespace talvo
