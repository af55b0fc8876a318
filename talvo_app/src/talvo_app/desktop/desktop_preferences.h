#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <optional>

namespace talvo {

// The two forms of the main window; each keeps its own size and place.
enum class WindowView { expanded, compact };

// Where a window was: its frame rectangle in global logical coordinates and the name of its screen.
struct WindowPlacement {
    QRect geometry;
    QString screenName;
    bool operator==(const WindowPlacement&) const = default;
};

// How Talvo lives on the desktop: kept in the platform's preferences (QSettings), apart from the
// synchronised settings record, because these choices belong to this machine only.
class DesktopPreferences : public QObject {
    Q_OBJECT
public:
    static DesktopPreferences& instance();

    // Closing the window keeps Talvo in the tray (when there is one).
    bool runInBackground() const;
    void setRunInBackground(bool on);
    // The small overlay while a take records or is transcribed.
    bool showRecordingIndicator() const;
    void setShowRecordingIndicator(bool on);
    // The notice "Talvo läuft im Hintergrund weiter" is shown once.
    bool backgroundNoticeShown() const;
    void setBackgroundNoticeShown();

    std::optional<WindowPlacement> placement(WindowView view) const;
    void setPlacement(WindowView view, const WindowPlacement& placement);

signals:
    void changed();

private:
    DesktopPreferences() = default;
};

} // namespace talvo
