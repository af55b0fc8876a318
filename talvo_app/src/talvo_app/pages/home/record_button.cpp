/*
 * Draws the level meter and the round record button that sits over it. AudioRecordButton is a
 * fixed 48-pixel widget that stacks an optional meter underneath and a RecordCircle on top.
 * setRecording swaps in the new meter, clips it to a circle and raises the circle again so it
 * stays above the meter and keeps taking the clicks. TalvoAudioVuMeter passes the newest level
 * from an amplitude history subject to VuMeter.
 */
#include "talvo_app/pages/home/record_button.h"

#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace talvo {

VuMeter::VuMeter(QWidget* parent) : QWidget(parent) {
    setFixedSize(AudioRecordButton::size, AudioRecordButton::size);
    // The meter ignores the mouse, so clicks fall through to the circle above it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VuMeter::setLevel(double level) {
    // The level is clamped to 0–1 (1.3 becomes 1), and the widget repaints only when the clamped
    // value actually changes.
    level = qBound(0.0, level, 1.0);
    if (level != level_) {
        level_ = level;
        update();
    }
}

void VuMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area(rect());
    QLinearGradient gradient(area.bottomLeft(), area.topLeft());
    gradient.setColorAt(0, QColor(0x4C, 0xAF, 0x50));
    gradient.setColorAt(1, QColor(0xF4, 0x43, 0x36));
    painter.fillRect(area, gradient);
    // Louder takes light more of the gradient, from the bottom up.
    const qreal covered = (1.0 - level_) * area.height();
    painter.fillRect(QRectF(area.left(), area.top(), area.width(), covered), QColor(0x42, 0x42, 0x42));
}

TalvoAudioVuMeter::TalvoAudioVuMeter(orvel::DataSubject<std::optional<QList<double>>>& amplitudeHistory, QWidget* parent)
    : VuMeter(parent) {
    subscription_ = amplitudeHistory.listen([this](const std::optional<QList<double>>& levels) {
        // An absent or empty history leaves the last shown level in place.
        if (levels && !levels->isEmpty()) {
            setLevel(levels->last());
        }
    });
}

namespace {

// The circle on top of the meter: translucent green or red, with the white microphone.
class RecordCircle : public orvel::Tappable {
public:
    RecordCircle() {
        setFixedSize(AudioRecordButton::size, AudioRecordButton::size);
        setRadius(AudioRecordButton::size / 2.0);
    }

    void setRecording(bool recording) {
        recording_ = recording;
        const QString name = recording ? QCoreApplication::translate("RecordButton", "Aufnahme stoppen")
                                       : QCoreApplication::translate("RecordButton", "Aufnahme starten");
        setTooltipText(name);
        // Also tells an assistive technology that the name changed.
        setAccessibleName(name);
        setAccessibleDescription(recording ? QCoreApplication::translate("RecordButton", "Aufnahme läuft")
                                           : QString());
        update();
    }

protected:
    void paintSurface(QPainter& painter) override {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor fill = recording_ ? orvel::standardGreen() : orvel::standardRed();
        // Recording shows a strong green at 70% opacity, while idle shows a faint red at 30%.
        fill.setAlphaF(recording_ ? 0.7 : 0.3);
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(rect()));
        orvel::paintIcon(painter, QRectF(rect()), recording_ ? QStringLiteral("mic") : QStringLiteral("mic_off"), Qt::white,
                         24);
    }

private:
    bool recording_ = false;
};

} // namespace

AudioRecordButton::AudioRecordButton(QWidget* meter, bool recording,
                                     std::function<void(bool recording)> action, QWidget* parent)
    : QWidget(parent), meter_(nullptr), recording_(recording) {
    setFixedSize(size, size);
    auto circle = new RecordCircle;
    button_ = circle;
    button_->setParent(this);
    button_->move(0, 0);
    // The lambda reads recording_ at tap time, so the action gets the state shown at that moment
    // rather than the state at construction.
    button_->setOnTap([this, action = std::move(action)] { action(recording_); });
    setRecording(recording, meter);
}

void AudioRecordButton::setRecording(bool recording, QWidget* meter) {
    recording_ = recording;
    delete meter_;
    meter_ = meter;
    if (meter_) {
        meter_->setParent(this);
        meter_->move(0, 0);
        // Clipped to the button's circle.
        meter_->setMask(QRegion(0, 0, size, size, QRegion::Ellipse));
        meter_->show();
    }
    // Raising the circle again keeps it above a newly added meter, which would otherwise be
    // stacked on top as the latest child.
    button_->raise();
    // The cast relies on button_ having been created as a RecordCircle in the constructor.
    static_cast<RecordCircle*>(button_)->setRecording(recording);
}

QString AudioRecordButton::iconName() const { return recording_ ? QStringLiteral("mic") : QStringLiteral("mic_off"); }

} // namespace talvo
