#pragma once

#include "talvo_app/desktop/tray_state.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

namespace talvo {

// A small always-on-top strip near the bottom of the screen while a take records or is transcribed: its
// state, the input level and the elapsed time. It never takes the focus and lets clicks through, so the
// program being dictated into keeps the keyboard and receives the text.
class RecordingIndicator : public QWidget {
public:
    RecordingIndicator();

    // Shows the strip for recording and transcribing, hides it otherwise. The clock starts with a new
    // recording and stops when the transcription starts.
    void setState(TrayState state);
    // The latest input level, 0 to 1.
    void setLevel(double level);

    TrayState state() const { return state_; }
    QString stateText() const;
    QString elapsedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeOnScreen();

    TrayState state_ = TrayState::idle;
    double level_ = 0;
    QElapsedTimer clock_;
    qint64 frozenMs_ = -1;
    QTimer tick_;
};

} // namespace talvo
