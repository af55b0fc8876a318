#pragma once

#include "talvo_app/blocs/dictation/dictation_recording_status.h"

#include <QIcon>
#include <QString>

namespace talvo {

// What the tray shows of dictation.
enum class TrayState { idle, recording, transcribing, error };

TrayState trayStateFor(DictationRecordingStatus status);

// The logo with a badge whose symbol (not only its colour) tells the state apart.
QIcon trayIcon(TrayState state);
// The badge's Material icon name; empty for idle (the plain logo).
QString trayBadgeSymbol(TrayState state);
QString trayToolTip(TrayState state);

} // namespace talvo
