#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace talvo {

// For the end-to-end tests only: when TALVO_E2E_PROBE_FILE is set, the window's visible controls (kind,
// label or tooltip, screen rectangle, when it was first painted), the visible rows of lists with the text
// they show, and the time of the first painted frame are written to that file as JSON shortly after anything
// on screen changed, so a test driving the real program with X input knows where to click. Field contents are
// never written.
class E2eProbe : public QObject {
public:
    static void installIfRequested(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    E2eProbe(QWidget* window, QString path);
    void write();

    QPointer<QWidget> window_;
    QString path_;
    QByteArray last_;
    QTimer timer_;
    // When the first frame had been painted (milliseconds since the epoch), and when each widget was first
    // painted (the start-up benchmark waits for the first screen's own controls).
    qint64 firstPaint_ = 0;
    QHash<const QObject*, qint64> paintedAt_;
};

} // namespace talvo
