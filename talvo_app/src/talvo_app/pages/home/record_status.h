#pragma once

#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/data_subject/subscription.h"
#include "talvo_app/blocs/dictation/dictation_recording_controller.h"
#include "talvo_app/pages/home/amplitude_list.h"

#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;

namespace talvo {

// Turns its icon once every 2 seconds for as long as it is shown.
class RotationWidgetContainer : public QWidget {
    Q_OBJECT

public:
    static constexpr int periodMs = 2000;
    explicit RotationWidgetContainer(QString icon, int size = 14, QWidget* parent = nullptr);
    bool isTurning() const { return animation_.state() == QAbstractAnimation::Running; }
    QSize sizeHint() const override { return QSize(size_, size_); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString icon_;
    int size_;
    qreal angle_ = 0;
    QVariantAnimation animation_;
};

// "Klicken Sie auf die Aufnahme-Schaltfläche oder halten Sie <hotkey> gedrückt, ..." with the configured
// hotkey.
class RecordingInstruction : public QWidget {
    Q_OBJECT

public:
    explicit RecordingInstruction(QWidget* parent);
    QString text() const;
    static QString textFor(const QString& hotkey);

private:
    QLabel* label_;
    orvel::Subscription settings_;
};

// The last 100 levels as bars 24 high, the newest on the right.
class AmplitudeHistoryChart : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 24;
    explicit AmplitudeHistoryChart(orvel::DataSubject<std::optional<QList<double>>>& amplitudeHistory,
                                   QWidget* parent = nullptr);
    const std::array<std::optional<double>, kAmplitudeBars>& bars() const { return bars_; }
    // Height of a bar for its value: value x 20 within 2 to 24; an absent bar is 2 high.
    static qreal barHeight(std::optional<double> value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<std::optional<double>, kAmplitudeBars> bars_{};
    orvel::Subscription subscription_;
};

// The status of the take in words; a failure can be tapped for its explanation.
class RecordingStatusText : public QWidget {
    Q_OBJECT

public:
    RecordingStatusText(DictationRecordingStatus status,
                        orvel::DataSubject<std::shared_ptr<const TranscribeError>>& transcribeError,
                        QWidget* parent = nullptr);
    QString text() const;
    static QString textFor(DictationRecordingStatus status);
    // The body of the failure's explanation; empty for a cause without one.
    static QString explanationFor(const TranscribeError* error);
    // Opens the explanation as tapping the failure text does.
    void explainFailure();

private:
    QLabel* label_;
    orvel::DataSubject<std::shared_ptr<const TranscribeError>>& transcribeError_;
};

// The recording dot and the elapsed time of the take, "mm:ss". Refreshed on every frame while the
// stopwatch runs; nothing ticks while it stands still.
class ElapsedTime : public QWidget {
    Q_OBJECT

public:
    explicit ElapsedTime(std::shared_ptr<DictationController> dictation, QWidget* parent = nullptr);
    QString text() const;
    bool isTicking() const { return ticker_.isActive(); }
    bool dotIsRed() const { return active_; }
    static QString textFor(std::chrono::microseconds elapsed);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    void follow();

    std::shared_ptr<DictationController> dictation_;
    QWidget* dot_;
    QLabel* label_;
    QTimer ticker_;
    bool active_ = false;
    orvel::Subscription active_sub_;
};

// The instruction while nothing happens, otherwise the level chart above the status and the time.
class AudioRecordStatusContainer : public QWidget {
    Q_OBJECT

public:
    AudioRecordStatusContainer(bool recording, std::shared_ptr<DictationRecordingController> controller,
                               QWidget* parent = nullptr);

private:
    void rebuild(DictationRecordingStatus status);

    bool recording_;
    std::shared_ptr<DictationRecordingController> controller_;
    QWidget* content_ = nullptr;
    orvel::Subscription status_;
};

} // namespace talvo
