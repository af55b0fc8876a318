#pragma once

#include "orvel_components/base/tappable.h"
#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/data_subject/subscription.h"

#include <QList>
#include <QWidget>

#include <optional>

namespace talvo {

// The meter's drawing: a green-to-red gradient lit up to the level (0 to 1), dark grey above it.
class VuMeter : public QWidget {
    Q_OBJECT

public:
    explicit VuMeter(QWidget* parent = nullptr);
    void setLevel(double level);
    double level() const { return level_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double level_ = 0;
};

// The level meter behind the record button: follows the newest level of the take while shown.
class TalvoAudioVuMeter : public VuMeter {
    Q_OBJECT

public:
    explicit TalvoAudioVuMeter(orvel::DataSubject<std::optional<QList<double>>>& amplitudeHistory, QWidget* parent = nullptr);

private:
    orvel::Subscription subscription_;
};

// The round 48-pixel record button: red with a crossed-out microphone while idle, green with a
// microphone (and the level meter behind it) while recording. One control for the whole session, so that
// it keeps the keyboard focus when the take starts or stops and a screen reader hears its new name.
class AudioRecordButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int size = 48;

    // `action` gets the state the button showed when it was pressed.
    AudioRecordButton(QWidget* meter, bool recording, std::function<void(bool recording)> action,
                      QWidget* parent = nullptr);
    // Shows the other state; `meter` (owned from now on) replaces the previous one, null for none.
    void setRecording(bool recording, QWidget* meter);
    bool isRecording() const { return recording_; }
    QString iconName() const;
    orvel::Tappable* button() const { return button_; }
    QWidget* meter() const { return meter_; }
    QSize sizeHint() const override { return QSize(size, size); }

private:
    QWidget* meter_;
    orvel::Tappable* button_;
    bool recording_;
};

} // namespace talvo
