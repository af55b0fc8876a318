/*
 * Shows a play/pause button, a seek slider and a time label for a TalvoAudioPlayer. The widget
 * copies the player's state, duration and position into its own fields, updates them from the
 * player's signals, and redraws every control in refresh. User input flows the other way: the
 * button calls play or pause, and the slider seeks. A guard keeps refresh's own slider moves from
 * seeking.
 */
#include "talvo_app/pages/recording_details/audio_player_widget.h"

#include "orvel_components/base/tappable.h"
#include "orvel_components/icons/material_icons.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include <cmath>

namespace talvo {

namespace {
// The slider's integer range, giving the position fraction a resolution of 1/10000.
constexpr int kSliderSteps = 10000;
}

// Worked example: 3,725,000 ms is 3725 s, shown as "1:02:05". Hours are not padded; minutes and
// seconds are.
QString playerTimeText(std::chrono::milliseconds time) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time).count();
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

double playerSliderValue(std::optional<std::chrono::milliseconds> position,
                         std::optional<std::chrono::milliseconds> duration) {
    // A missing value, a position under 1 ms, or a position at or past the end all give 0. This
    // also keeps a zero duration out of the division. Example: 30,000 of 120,000 ms gives 0.25.
    if (!position || !duration || position->count() < 1 || *position >= *duration) {
        return 0;
    }
    return static_cast<double>(position->count()) / static_cast<double>(duration->count());
}

AudioPlayerWidget::AudioPlayerWidget(std::shared_ptr<TalvoAudioPlayer> player, QWidget* parent)
    : QWidget(parent), player_(std::move(player)), state_(player_->state()) {
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 12, 8);
    row->setSpacing(8);

    icon_ = new orvel::IconView(QStringLiteral("play_arrow"), 24);
    orvel::SimpleTappable::Options options;
    options.padding = QMargins(4, 4, 4, 4);
    button_ = new orvel::SimpleTappable(icon_, [this] { togglePlay(); }, options);
    row->addWidget(button_);

    slider_ = new QSlider(Qt::Horizontal);
    slider_->setRange(0, kSliderSteps);
    slider_->setFocusPolicy(Qt::StrongFocus);
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        // updatingSlider_ is set while refresh moves the slider, so only the user's changes seek.
        if (!updatingSlider_) {
            seekTo(static_cast<double>(value) / kSliderSteps);
        }
    });
    row->addWidget(slider_, 1);

    time_ = new QLabel;
    QFont font = time_->font();
    font.setPixelSize(16);
    time_->setFont(font);
    row->addWidget(time_);

    duration_ = player_->duration();
    position_ = player_->position();
    // The connections end with this widget: the player outlives the screen that shows it.
    connect(player_.get(), &TalvoAudioPlayer::durationChanged, this, [this](std::chrono::milliseconds d) {
        duration_ = d;
        refresh();
    });
    connect(player_.get(), &TalvoAudioPlayer::positionChanged, this, [this](std::chrono::milliseconds p) {
        position_ = p;
        refresh();
    });
    connect(player_.get(), &TalvoAudioPlayer::completed, this, [this] {
        // On completion the widget rewinds its own position to 0 and shows the stopped state.
        state_ = PlayerState::stopped;
        position_ = std::chrono::milliseconds(0);
        refresh();
    });
    connect(player_.get(), &TalvoAudioPlayer::stateChanged, this, [this](PlayerState state) {
        state_ = state;
        refresh();
    });
    refresh();
}

QString AudioPlayerWidget::timeText() const { return time_->text(); }

double AudioPlayerWidget::sliderValue() const { return playerSliderValue(position_, duration_); }

void AudioPlayerWidget::seekTo(double value) {
    if (!duration_) {
        return;
    }
    // Worked example: 0.25 of a 120,000 ms duration seeks to 30,000 ms. Without a known duration
    // the request is dropped.
    player_->seek(std::chrono::milliseconds(std::llround(value * static_cast<double>(duration_->count()))));
}

void AudioPlayerWidget::togglePlay() {
    if (state_ == PlayerState::playing) {
        player_->pause();
        // The state is set right away, so the icon flips before any stateChanged signal arrives.
        state_ = PlayerState::paused;
    } else {
        player_->play();
        state_ = PlayerState::playing;
    }
    refresh();
}

void AudioPlayerWidget::refresh() {
    const bool playing = state_ == PlayerState::playing;
    icon_->setName(playing ? QStringLiteral("pause") : QStringLiteral("play_arrow"));
    button_->setAccessibleName(playing ? QCoreApplication::translate("AudioPlayerWidget", "Pause")
                                       : QCoreApplication::translate("AudioPlayerWidget", "Abspielen"));

    updatingSlider_ = true;
    // While the user holds the handle, it stays where they put it.
    if (!slider_->isSliderDown()) {
        slider_->setValue(static_cast<int>(std::lround(sliderValue() * kSliderSteps)));
    }
    updatingSlider_ = false;

    // Without a position, only the duration is shown, or nothing when that is unknown too;
    // otherwise the label reads "position / duration".
    if (!position_) {
        time_->setText(duration_ ? playerTimeText(*duration_) : QString());
    } else {
        time_->setText(playerTimeText(*position_) + QStringLiteral(" / ") +
                       (duration_ ? playerTimeText(*duration_) : QString()));
    }
}

} // namespace talvo
