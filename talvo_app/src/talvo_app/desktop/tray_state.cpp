/*
 * Maps the dictation recording status onto four tray states and turns each state into a tooltip, a
 * badge symbol and a tray icon. trayIcon renders the logo at several sizes. For every state except
 * idle, it paints a coloured circle carrying the state's Material symbol over the lower right
 * corner. Idle gets the plain logo because its symbol is empty.
 */
#include "talvo_app/desktop/tray_state.h"

#include "talvo_app/desktop/window_icon.h"

#include "orvel_components/icons/material_icons.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>

namespace talvo {

TrayState trayStateFor(DictationRecordingStatus status) {
    switch (status) {
    case DictationRecordingStatus::recording:
        return TrayState::recording;
    case DictationRecordingStatus::loadingData:
    case DictationRecordingStatus::converting:
        return TrayState::transcribing;
    case DictationRecordingStatus::error:
        return TrayState::error;
    case DictationRecordingStatus::initial:
    case DictationRecordingStatus::finished:
        return TrayState::idle;
    }
    // Reached only for a value outside the enumerators. Like the fallback returns after the other
    // switches here, it yields the idle result.
    return TrayState::idle;
}

QString trayBadgeSymbol(TrayState state) {
    switch (state) {
    case TrayState::idle:
        return {};
    case TrayState::recording:
        return QStringLiteral("mic");
    case TrayState::transcribing:
        return QStringLiteral("hourglass_top");
    case TrayState::error:
        return QStringLiteral("priority_high");
    }
    return {};
}

QString trayToolTip(TrayState state) {
    switch (state) {
    case TrayState::idle:
        return QCoreApplication::translate("TrayState", "Talvo – bereit");
    case TrayState::recording:
        return QCoreApplication::translate("TrayState", "Talvo – Aufnahme läuft");
    case TrayState::transcribing:
        return QCoreApplication::translate("TrayState", "Talvo – wird transkribiert");
    case TrayState::error:
        return QCoreApplication::translate("TrayState", "Talvo – letzte Aufnahme fehlgeschlagen");
    }
    return {};
}

namespace {
// Idle returns an invalid default colour, which is never painted because badgedLogo returns before
// drawing when the symbol is empty.
QColor badgeColor(TrayState state) {
    switch (state) {
    case TrayState::recording:
        return QColor(0xD3, 0x2F, 0x2F);
    case TrayState::transcribing:
        return QColor(0x6A, 0x1B, 0x9A);
    case TrayState::error:
        return QColor(0xE6, 0x51, 0x00);
    case TrayState::idle:
        break;
    }
    return {};
}

QPixmap badgedLogo(int size, TrayState state) {
    QPixmap pixmap = renderLogo(size);
    const QString symbol = trayBadgeSymbol(state);
    if (symbol.isEmpty()) {
        return pixmap;
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The badge covers the lower right 60 %: large enough to read at 16 px.
    const qreal badge = size * 0.6;
    // Example: at size 16 the badge is 9.6 px, so the circle spans 6.4 to 16 on both axes.
    const QRectF circle(size - badge, size - badge, badge, badge);
    // The white outline grows with the icon at one pixel per 24 but never drops below 1: 1.0 at
    // 16, about 2.67 at 64.
    painter.setPen(QPen(Qt::white, qMax(1.0, size / 24.0)));
    painter.setBrush(badgeColor(state));
    // The half-pixel inset keeps part of the stroke, which is centred on the edge, from being cut
    // off at the pixmap border.
    painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    orvel::paintIcon(painter, circle, symbol, Qt::white, badge * 0.8);
    return pixmap;
}
} // namespace

QIcon trayIcon(TrayState state) {
    QIcon icon;
    // One pixmap per size lets QIcon hand the tray the closest size instead of scaling one image.
    for (int size : {16, 22, 24, 32, 48, 64}) {
        icon.addPixmap(badgedLogo(size, state));
    }
    return icon;
}

} // namespace talvo
