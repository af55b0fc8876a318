/*
 * Builds the home page's recording status area from observed controller state.
 * AudioRecordStatusContainer listens to the recording status and swaps between a hotkey
 * instruction and a stack made of a level chart, a status line and an elapsed-time row. Each piece
 * subscribes to its own data subject (settings, amplitude history or recording activity) and
 * relabels or repaints itself when that subject emits. Each piece reads the subject's current
 * value once at construction, so it is filled before the first emission. The spinner and stopwatch
 * timers are started from showEvent and stopped in hideEvent.
 */
#include "talvo_app/pages/home/record_status.h"

#include "orvel_components/base/modals/info_modal.h"
#include "orvel_components/base/tappable.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/enum_names.h"
#include "talvo_app/utils/hotkey_parser.h"
#include "talvo_db/app_settings/app_settings_bloc.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace talvo {

namespace {

// Icon and bar colour follows the theme: white on dark, black on light.
QColor foreground(const QWidget* widget) { return orvel::AppTheme::of(widget).isDark() ? Qt::white : Qt::black; }

// Only the pixel size changes; the label keeps the rest of its default font.
QLabel* sizedLabel(const QString& text, int pixelSize) {
    auto label = new QLabel(text);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

// An 8 by 8 circle that is red while recording is active and grey otherwise; setRed repaints at
// once.
class Dot : public QWidget {
public:
    Dot() { setFixedSize(8, 8); }
    void setRed(bool red) {
        red_ = red;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(red_ ? orvel::standardRed() : QColor(0x9E, 0x9E, 0x9E));
        // The ellipse fills the whole fixed rect, so the dot's size is set only by setFixedSize.
        painter.drawEllipse(QRectF(rect()));
    }

private:
    bool red_ = false;
};

} // namespace

RotationWidgetContainer::RotationWidgetContainer(QString icon, int size, QWidget* parent)
    : QWidget(parent), icon_(std::move(icon)), size_(size) {
    setFixedSize(size, size);
    // One loop sweeps 0 to 360 degrees over periodMs, and a loop count of -1 repeats it without
    // end. Each step stores the angle and schedules a repaint.
    animation_.setStartValue(0.0);
    animation_.setEndValue(360.0);
    animation_.setDuration(periodMs);
    animation_.setLoopCount(-1);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        angle_ = value.toReal();
        update();
    });
}

void RotationWidgetContainer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rotating about the centre needs three steps: shift to the middle, turn, then shift back.
    // Without the first shift the icon would swing around the top-left corner.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(angle_);
    painter.translate(-width() / 2.0, -height() / 2.0);
    orvel::paintIcon(painter, QRectF(rect()), icon_, foreground(this), size_);
}

void RotationWidgetContainer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The animation runs only while the widget is shown, so a hidden spinner causes no repaints.
    animation_.start();
}

void RotationWidgetContainer::hideEvent(QHideEvent* event) {
    animation_.stop();
    QWidget::hideEvent(event);
}

QString RecordingInstruction::textFor(const QString& hotkey) {
    return QCoreApplication::translate("RecordStatus",
                                       "Klicken Sie auf die Aufnahme-Schaltfläche oder halten Sie %1 "
                                       "gedrückt, um die Transkription zu starten")
        .arg(hotkey);
}

RecordingInstruction::RecordingInstruction(QWidget* parent) : QWidget(parent), label_(sizedLabel(QString(), 9)) {
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    label_->setWordWrap(true);
    layout->addWidget(label_);
    // The parent must be able to reach an AppSettingsBloc, since the bloc is looked up through it.
    auto& settings = AppSettingsBloc::of(parent)->appSettings();
    const auto show = [this](const std::optional<AppSettings>& record) {
        // Before the settings load, the optional is empty, so the default hotkeys are shown rather
        // than no text.
        label_->setText(textFor(parseHotkey(record.value_or(AppSettings::defaults()).hotkeys)));
    };
    // The current value is shown first; the listener covers only later changes.
    show(settings.value());
    settings_ = settings.listen(show);
}

QString RecordingInstruction::text() const { return label_->text(); }

AmplitudeHistoryChart::AmplitudeHistoryChart(orvel::DataSubject<std::optional<QList<double>>>& amplitudeHistory,
                                             QWidget* parent)
    : QWidget(parent) {
    setFixedHeight(height);
    setMinimumWidth(kAmplitudeBars);
    // Seeded from the current history so the chart is filled before the first update arrives.
    bars_ = generateAmplitudeList(amplitudeHistory.value());
    subscription_ = amplitudeHistory.listen([this](const std::optional<QList<double>>& levels) {
        bars_ = generateAmplitudeList(levels);
        update();
    });
}

// Worked example: 0.5 gives 10; 0.05 gives 1, raised to 2; 2.0 gives 40, cut to 24. An absent
// value counts as 0 and is drawn 2 high.
qreal AmplitudeHistoryChart::barHeight(std::optional<double> value) { return qBound(2.0, value.value_or(0.0) * 20.0, 24.0); }

void AmplitudeHistoryChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Each bar gets an equal slot of the width with a 20% margin on each side, so the bar covers
    // the middle 60%. A 3-pixel slot gives a 1.8-pixel bar that starts 0.6 in. Bars are centred
    // vertically in the fixed height.
    const qreal slot = width() / static_cast<qreal>(kAmplitudeBars);
    const qreal margin = slot * 0.2;
    const QColor lit = foreground(this);
    const QColor absent(0x9E, 0x9E, 0x9E);
    for (int i = 0; i < kAmplitudeBars; ++i) {
        const qreal h = barHeight(bars_[i]);
        const QRectF bar(i * slot + margin, (height - h) / 2.0, slot - 2 * margin, h);
        // Slots without a value are drawn grey at the minimum height.
        painter.fillRect(bar, bars_[i] ? lit : absent);
    }
}

QString RecordingStatusText::textFor(DictationRecordingStatus status) {
    switch (status) {
    case DictationRecordingStatus::initial:
        return QString();
    case DictationRecordingStatus::recording:
        return QCoreApplication::translate("RecordStatus", "Aufnahme läuft...");
    case DictationRecordingStatus::loadingData:
        // loadingData shows the enum's name rather than a translated text.
        return orvel::enumName(status);
    case DictationRecordingStatus::converting:
        return QCoreApplication::translate("RecordStatus", "Konvertieren...");
    case DictationRecordingStatus::finished:
        return QCoreApplication::translate("RecordStatus", "Aufnahme beendet");
    case DictationRecordingStatus::error:
        return QCoreApplication::translate("RecordStatus", "Fehler bei der Aufnahme");
    }
    // Reached only if status holds a value outside the listed cases.
    return QString();
}

QString RecordingStatusText::explanationFor(const TranscribeError* error) {
    if (!error) {
        return QCoreApplication::translate(
            "RecordStatus", "Ein unbekannter Fehler ist aufgetreten. Bitte versuchen Sie es erneut.");
    }
    if (dynamic_cast<const RecordingTooShortTranscribeError*>(error)) {
        return QCoreApplication::translate(
            "RecordStatus",
            "Die Aufnahme war zu kurz. Bitte versuchen Sie es erneut und sprechen Sie etwas länger.");
    }
    // Errors of any other type get an empty explanation.
    return QString();
}

RecordingStatusText::RecordingStatusText(DictationRecordingStatus status,
                                         orvel::DataSubject<std::shared_ptr<const TranscribeError>>& transcribeError,
                                         QWidget* parent)
    : QWidget(parent), label_(sizedLabel(textFor(status), 12)), transcribeError_(transcribeError) {
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // While converting, a spinning refresh icon comes before the text.
    if (status == DictationRecordingStatus::converting) {
        row->addWidget(new RotationWidgetContainer(QStringLiteral("refresh")));
    }
    if (status == DictationRecordingStatus::error) {
        // In the error state the text turns red and is wrapped in a tappable whose tap opens the
        // explanation. The tappable's accessible name repeats the label's text.
        label_->setStyleSheet(QStringLiteral("color: %1;").arg(orvel::standardRed().name()));
        orvel::SimpleTappable::Options options;
        options.padding = QMargins(4, 2, 4, 2);
        options.radius = 8;
        options.scaleOnPress = false;
        auto tappable = new orvel::SimpleTappable(label_, [this] { explainFailure(); }, options);
        tappable->setAccessibleName(label_->text());
        row->addWidget(tappable);
    } else {
        row->addWidget(label_);
    }
    // The stretch keeps the icon and text packed to the left.
    row->addStretch(1);
}

QString RecordingStatusText::text() const { return label_->text(); }

void RecordingStatusText::explainFailure() {
    // The error is read from the subject at tap time, so the explanation matches the latest error,
    // not the one present when this widget was built.
    const QString body = explanationFor(transcribeError_.value().get());
    orvel::InfoModal modal;
    modal.title = QCoreApplication::translate("RecordStatus", "Fehler bei der Aufnahme");
    modal.type = orvel::ModalType::mobileBottomSheetAndDesktopDialog;
    modal.content = [body](const orvel::ModalCloser&) -> QWidget* { return new orvel::InfoModalBody(body); };
    orvel::fireAndForget(modal.open(window()));
}

QString ElapsedTime::textFor(std::chrono::microseconds elapsed) {
    const qint64 micros = elapsed.count();
    // Worked example: 125,400,000 microseconds gives 2 minutes and 125 % 60 = 5 seconds, shown as
    // "02:05". The width of 2 is a minimum, so 100 minutes or more print in full.
    const qint64 minutes = micros / 60'000'000;
    const qint64 seconds = (micros / 1'000'000) % 60;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
}

ElapsedTime::ElapsedTime(std::shared_ptr<DictationController> dictation, QWidget* parent)
    : QWidget(parent), dictation_(std::move(dictation)), label_(sizedLabel(QStringLiteral("00:00"), 12)) {
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto dot = new Dot;
    dot_ = dot;
    row->addWidget(dot, 0, Qt::AlignVCenter);
    row->addWidget(label_);
    // About one tick per displayed frame.
    ticker_.setInterval(16);
    connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
    // The dot starts from the current activity. The listener then keeps the dot, the text and the
    // timer in step with each change.
    active_ = dictation_->recordingActive().value();
    dot->setRed(active_);
    active_sub_ = dictation_->recordingActive().listen([this, dot](bool active) {
        active_ = active;
        dot->setRed(active);
        tick();
        // follow decides whether the timer should now run, after tick has shown the time at the
        // moment of the change.
        follow();
    });
    tick();
}

QString ElapsedTime::text() const { return label_->text(); }

void ElapsedTime::tick() {
    const QString next = textFor(dictation_->stopwatch().elapsed());
    // The label is set only when the text differs, so ticks that fall within the same second leave
    // the label alone.
    if (next != label_->text()) {
        label_->setText(next);
    }
}

void ElapsedTime::follow() {
    // The timer runs only while the widget is visible and while recording is active or the
    // stopwatch still runs. Otherwise it stops, so a standing stopwatch costs no ticks.
    if (isVisible() && (active_ || dictation_->stopwatch().isRunning())) {
        ticker_.start();
    } else {
        ticker_.stop();
    }
}

void ElapsedTime::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The time is brought up to date before the timer decision, since ticks were stopped while
    // hidden.
    tick();
    follow();
}

void ElapsedTime::hideEvent(QHideEvent* event) {
    ticker_.stop();
    QWidget::hideEvent(event);
}

AudioRecordStatusContainer::AudioRecordStatusContainer(bool recording,
                                                       std::shared_ptr<DictationRecordingController> controller,
                                                       QWidget* parent)
    : QWidget(parent), recording_(recording), controller_(std::move(controller)) {
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Built once from the current status, then rebuilt on every status change.
    rebuild(controller_->recordingStatus().value());
    status_ = controller_->recordingStatus().listen([this](DictationRecordingStatus status) { rebuild(status); });
}

void AudioRecordStatusContainer::rebuild(DictationRecordingStatus status) {
    // The old content is hidden at once, so it leaves the layout immediately, while the event loop
    // deletes it later.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    // The instruction shows only in the initial status and only if this container was built while
    // not recording. Any other combination shows the chart, status and time. recording_ is fixed
    // for this container's life.
    if (status == DictationRecordingStatus::initial && !recording_) {
        content_ = new RecordingInstruction(this);
    } else {
        content_ = new QWidget(this);
        auto column = new QVBoxLayout(content_);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        column->addWidget(new AmplitudeHistoryChart(controller_->amplitudeHistory()));
        auto row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new RecordingStatusText(status, controller_->transcribeError()), 1);
        row->addWidget(new ElapsedTime(controller_->dictationController()));
        column->addLayout(row);
    }
    layout()->addWidget(content_);
    content_->show();
}

} // namespace talvo
