#pragma once

#include <QObject>
#include <QTimer>

namespace talvo {

// Whether a compositing manager runs, so that translucent windows show the desktop behind them (without
// one, X11 draws their transparent parts black). On X11 that is an owner of _NET_WM_CM_S<screen>, looked
// at every few seconds because compositors come and go; other platforms always compose.
class CompositorWatch : public QObject {
    Q_OBJECT
public:
    static CompositorWatch& instance();

    bool active() const { return active_; }
    // Looks again now (the timer does so every two seconds).
    void refresh();

signals:
    void changed(bool active);

private:
    CompositorWatch();
    bool active_ = true;
    QTimer poll_;
};

} // namespace talvo
