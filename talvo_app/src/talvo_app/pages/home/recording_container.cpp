/*
 * Lays out the home page's record bar as a row: an optional history button, a status area and the
 * record button, all driven by a DictationBloc found through the parent. The constructor builds
 * the buttons that stay. Each time the observed recording activity flips, rebuild creates a fresh
 * AudioRecordStatusContainer, inserts it just before the record button and retires the old one.
 * The first paint schedules a one-time watch of input devices.
 */
#include "talvo_app/pages/home/recording_container.h"

#include "orvel_components/base/tappable.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "talvo_app/blocs/dictation/dictation_bloc.h"
#include "talvo_app/blocs/navigation_bloc.h"
#include "talvo_app/pages/home/record_button.h"
#include "talvo_app/pages/home/record_status.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

namespace talvo {

namespace {

// The round history button of the compact bar.
class HistoryButton : public orvel::Tappable {
public:
    HistoryButton(std::function<void()> action) {
        setFixedSize(36, 36);
        setRadius(18);
        // The tooltip and the accessible name carry the same translated label.
        setTooltipText(QCoreApplication::translate("RecordingContainer", "Historie"));
        setAccessibleName(QCoreApplication::translate("RecordingContainer", "Historie"));
        setObjectName(QStringLiteral("historyButton"));
        setOnTap(std::move(action));
    }

protected:
    void paintSurface(QPainter& painter) override {
        const bool dark = orvel::AppTheme::of(this).isDark();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dark ? QColor(0, 0, 0, 128) : QColor(255, 255, 255, 128));
        painter.drawEllipse(QRectF(rect()));
        orvel::paintIcon(painter, QRectF(rect()), QStringLiteral("history"), dark ? Qt::white : Qt::black, 20);
    }
};

} // namespace

RecordingContainer::RecordingContainer(bool showHistoryButton, QWidget* parent)
    : QWidget(parent), bloc_(DictationBloc::of(parent)) {
    auto row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    if (showHistoryButton) {
        // Held weakly, so the button's action neither keeps the navigation bloc alive nor acts
        // after it is gone.
        std::weak_ptr<NavigationBloc> navigation = NavigationBloc::of(this);
        row->addWidget(new HistoryButton([navigation] {
            if (auto bloc = navigation.lock()) {
                bloc->changeState(HistoryNavigationState{});
            }
        }));
    }
    std::weak_ptr<DictationBloc> weak = bloc_;
    // The flag is the button's current state. A tap while recording calls stopRecording(false),
    // otherwise startRecording; both run detached. Nothing happens once the bloc is gone.
    button_ = new AudioRecordButton(nullptr, false, [weak](bool recording) {
        auto bloc = weak.lock();
        if (!bloc) {
            return;
        }
        if (recording) {
            orvel::fireAndForget(bloc->stopRecording(false));
        } else {
            orvel::fireAndForget(bloc->startRecording());
        }
    });
    button_->setObjectName(QStringLiteral("recordButton"));
    row->addWidget(button_);
    auto& active = bloc_->controller()->dictationController()->recordingActive();
    rebuild(active.value());
    // Only a real change rebuilds, so a repeated value keeps the current status widget.
    active_ = active.listen([this](bool recording) {
        if (recording != recording_) {
            rebuild(recording);
        }
    });
}

void RecordingContainer::rebuild(bool recording) {
    recording_ = recording;
    auto controller = bloc_->controller();
    // The status between the buttons is built anew; the record button stays, with its focus.
    auto status = new AudioRecordStatusContainer(recording, controller, this);
    auto row = static_cast<QHBoxLayout*>(layout());
    // Inserting at the record button's index puts the status between the history button and the
    // record button. Its stretch of 1 lets it take the spare width.
    row->insertWidget(row->indexOf(button_), status, 1);
    // The old status is removed only after the new one is in place: it is hidden at once and
    // deleted later by the event loop.
    if (status_) {
        status_->hide();
        status_->deleteLater();
    }
    status_ = status;
    // While recording, the button gets a VU meter fed by the amplitude history; otherwise it gets
    // none.
    button_->setRecording(recording,
                          recording ? new TalvoAudioVuMeter(controller->amplitudeHistory()) : nullptr);
}

// The microphones are looked at once the bar is on screen: reading them starts the sound server's client,
// which would otherwise hold up the first screen.
void RecordingContainer::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // drawn_ makes the device watch start on the first paint only.
    if (drawn_) {
        return;
    }
    drawn_ = true;
    std::weak_ptr<DictationBloc> weak = bloc_;
    // A zero-delay timer runs after the current paint returns. With this widget as context, the
    // call is dropped if the widget is destroyed first.
    QTimer::singleShot(0, this, [weak] {
        if (auto bloc = weak.lock()) {
            bloc->watchInputDevices();
        }
    });
}

} // namespace talvo
