#pragma once

#include "talvo_native_tools/audio_player/talvo_audio_player.h"

#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QLabel;
class QSlider;

namespace orvel {
class IconView;
class SimpleTappable;
} // namespace orvel

namespace talvo {

// "H:MM:SS" of a time span, seconds cut: 65.4 s read "0:01:05".
QString playerTimeText(std::chrono::milliseconds time);
// Where the slider stands (0 to 1) for a position in a take of that duration.
double playerSliderValue(std::optional<std::chrono::milliseconds> position,
                         std::optional<std::chrono::milliseconds> duration);

// Play/pause button, seek slider and "position / duration" of the details screen's player.
class AudioPlayerWidget : public QWidget {
public:
    explicit AudioPlayerWidget(std::shared_ptr<TalvoAudioPlayer> player, QWidget* parent = nullptr);

    PlayerState playerState() const { return state_; }
    QString timeText() const;
    double sliderValue() const;
    orvel::SimpleTappable* playPauseButton() const { return button_; }
    QSlider* slider() const { return slider_; }
    // Seeks as a user moving the slider to `value` (0 to 1) would.
    void seekTo(double value);

private:
    void refresh();
    void togglePlay();

    std::shared_ptr<TalvoAudioPlayer> player_;
    PlayerState state_;
    std::optional<std::chrono::milliseconds> duration_;
    std::optional<std::chrono::milliseconds> position_;
    orvel::SimpleTappable* button_;
    orvel::IconView* icon_;
    QSlider* slider_;
    QLabel* time_;
    bool updatingSlider_ = false;
};

} // namespace talvo
