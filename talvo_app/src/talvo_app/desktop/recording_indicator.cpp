/*
 * Draws the small always-on-top strip that shows recording or transcribing while the main window
 * is out of view. setState shows it near the bottom of the screen under the pointer when a take
 * becomes active, and hides it when idle. A 250 ms timer repaints it so the elapsed time advances,
 * and setLevel feeds the level bar. The clock starts when recording begins and freezes when
 * transcription follows, so the time shown during transcription is the take's length.
 */
#include "talvo_app/desktop/recording_indicator.h"

#include "orvel_components/icons/material_icons.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace talvo {
namespace {
constexpr int kWidth = 260;
constexpr int kHeight = 44;
constexpr int kBottomGap = 64; // above a bottom panel or taskbar
const QColor kBackground(0x21, 0x21, 0x21);
const QColor kText(0xFA, 0xFA, 0xFA);
const QColor kRecording(0xEF, 0x53, 0x50);
const QColor kLevelTrack(0x61, 0x61, 0x61);

QScreen* screenUnderCursor() {
    // screenAt returns null when the pointer is on no screen; the primary screen is used then.
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
        return screen;
    }
    return QGuiApplication::primaryScreen();
}
} // namespace

RecordingIndicator::RecordingIndicator()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput) {
    setWindowTitle(QCoreApplication::translate("RecordingIndicator", "Talvo – Aufnahme"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    // This keeps the strip from counting when Qt decides whether the last window has been closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWidth, kHeight);
    tick_.setInterval(250);
    connect(&tick_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void RecordingIndicator::setState(TrayState state) {
    // Entering recording from any other state restarts the clock and clears the frozen time and
    // the level.
    if (state == TrayState::recording && state_ != TrayState::recording) {
        clock_.start();
        frozenMs_ = -1;
        level_ = 0;
    } else if (state == TrayState::transcribing && state_ == TrayState::recording) {
        frozenMs_ = clock_.elapsed();
    }
    state_ = state;
    const bool active = state == TrayState::recording || state == TrayState::transcribing;
    // The strip is placed only when it becomes visible, so it stays put between recording and
    // transcribing even if the pointer moves to another screen.
    if (active && !isVisible()) {
        placeOnScreen();
        show();
    } else if (!active) {
        hide();
    }
    active ? tick_.start() : tick_.stop();
    update();
}

void RecordingIndicator::setLevel(double level) {
    // Levels are clamped to 0..1, so 1.7 fills the bar and -0.2 empties it.
    level_ = std::clamp(level, 0.0, 1.0);
    update();
}

QString RecordingIndicator::stateText() const {
    return state_ == TrayState::transcribing
               ? QCoreApplication::translate("RecordingIndicator", "Wird transkribiert …")
               : QCoreApplication::translate("RecordingIndicator", "Aufnahme läuft");
}

QString RecordingIndicator::elapsedText() const {
    // Example: 125300 ms gives 125 s, shown as "2:05"; before any recording the clock is invalid
    // and "0:00" is shown.
    const qint64 ms = frozenMs_ >= 0 ? frozenMs_ : (clock_.isValid() ? clock_.elapsed() : 0);
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void RecordingIndicator::placeOnScreen() {
    const QRect area = screenUnderCursor()->availableGeometry();
    // Example: on an available area of 1920×1040 at the origin, the centre x is 959 and the bottom
    // is 1039, so the strip sits at (829, 931).
    move(area.center().x() - kWidth / 2, area.bottom() - kBottomGap - kHeight);
}

void RecordingIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kBackground);
    const QRectF symbol(10, (kHeight - 24) / 2.0, 24, 24);
    orvel::paintIcon(painter, symbol, trayBadgeSymbol(state_),
                     state_ == TrayState::recording ? kRecording : kText, 22);

    painter.setPen(kText);
    QFont font = painter.font();
    font.setPixelSize(13);
    painter.setFont(font);
    // The text gets the 162 px between the symbol, which ends at x 42, and the 56 px kept for the
    // time on the right; long translations are cut with an ellipsis.
    const QRectF textArea(42, 0, kWidth - 42 - 56, kHeight);
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(stateText(), Qt::ElideRight, int(textArea.width())));
    painter.drawText(QRectF(kWidth - 52, 0, 42, kHeight), Qt::AlignVCenter | Qt::AlignRight, elapsedText());

    if (state_ == TrayState::recording) {
        // The level as a bar under the text: shape and length, not colour, carry it.
        const QRectF track(42, kHeight - 10, kWidth - 52 - 42 - 8, 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kLevelTrack);
        painter.drawRoundedRect(track, 2, 2);
        painter.setBrush(kText);
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * level_, track.height())), 2,
                                2);
    }
}

} // namespace talvo
