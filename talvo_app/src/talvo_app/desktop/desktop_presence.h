#pragma once

#include <QCoreApplication>

#include "talvo_app/desktop/desktop_tray.h"
#include "talvo_app/desktop/recording_indicator.h"

#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/data_subject/subscription.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace talvo {

class DictationBloc;
class NavigationBloc;

// What the presence follows and drives of the signed-in application's dictation.
struct DictationSource {
    orvel::DataSubject<DictationRecordingStatus>* status = nullptr;
    orvel::DataSubject<std::optional<QList<double>>>* levels = nullptr;
    std::function<void()> start;
    std::function<void()> stop;
    std::function<bool()> recordingActive;
    std::function<void()> showHistory;
    std::function<void()> showSettings;
    // Keeps the objects behind the subjects and functions alive while attached.
    std::shared_ptr<void> owner;
};

// Talvo on the desktop beyond its window: the tray icon and its menu, running on in the background when
// the window is closed, and the recording indicator. One per program, created by main for its window.
class DesktopPresence : public QObject {
public:
    static QString kBackgroundNoticeTitle() {
        return QCoreApplication::translate("DesktopPresence", "Talvo läuft im Hintergrund weiter");
    }
    static QString kBackgroundNoticeText() {
        return QCoreApplication::translate(
            "DesktopPresence",
            "Diktieren per Tastenkürzel und SpeechMike funktioniert weiter. "
            "Ein Klick auf das Talvo-Symbol im Infobereich öffnet das Fenster wieder, "
            "„Beenden“ in seinem Menü schließt Talvo.");
    }

    explicit DesktopPresence(QWidget* window);
    ~DesktopPresence() override;

    // The program's presence, if main created one (tests of single screens have none).
    static DesktopPresence* current();

    // Follows the signed-in application's dictation until the returned subscription ends.
    static orvel::Subscription attachDictation(std::shared_ptr<DictationBloc> dictation,
                                               std::shared_ptr<NavigationBloc> navigation);
    orvel::Subscription attach(DictationSource source);

    // A close request of the window: true when it was hidden to the tray instead (the program runs on);
    // false when closing should end the program.
    bool hideToBackground();
    // Leaves the window hidden while a tray icon takes its place; shows it when no tray appears in time.
    void startHidden();
    // Ends the program for good (the tray's "Beenden").
    void quit();

    DesktopTray* tray() const { return tray_.get(); }
    RecordingIndicator* indicator() { return &indicator_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureTray();
    void toggleWindow();
    void showWindow();
    void followStatus(TrayState state);
    bool windowOutOfSight() const;
    void updateIndicator();

    QPointer<QWidget> window_;
    std::unique_ptr<DesktopTray> tray_;
    RecordingIndicator indicator_;
    QTimer trayProbe_;
    TrayState state_ = TrayState::idle;
    std::optional<DictationSource> source_;
    bool quitting_ = false;
    orvel::Subscription statusSubscription_;
    orvel::Subscription levelSubscription_;
};

} // namespace talvo
