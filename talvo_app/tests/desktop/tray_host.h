#pragma once

#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

namespace talvo::testing {

// An XEmbed tray host (a tint2 panel showing only its tray) on the test display, as a desktop panel would
// offer one. Started by the test and stopped by its own process when the object goes.
class TrayHost {
public:
    ~TrayHost();
    // Starts the host and waits until it owns the tray selection of the default screen.
    bool start();
    void stop();
    QString error() const { return error_; }

    // Whether any program owns the tray selection right now.
    static bool trayOwned();
    static bool windowManagerRuns();
    // Where the panel is on the screen.
    static QRect panelArea() { return {0, 0, 160, 40}; }

private:
    QTemporaryDir dir_;
    QProcess windowManager_;
    QProcess process_;
    QString error_;
};

} // namespace talvo::testing
