/*
 * Ties the main window to the tray icon and the recording indicator. The constructor registers the
 * instance as the current one, filters the window's events and polls every three seconds until a
 * tray is available. attachDictation wraps a signed-in DictationBloc and NavigationBloc into a
 * DictationSource: its status and level subjects drive followStatus and the indicator, and its
 * functions back the tray menu. Closing the window goes through hideToBackground, which hides it
 * when a tray exists and the preference allows, unless quit() has set quitting_. The subscription
 * that attach returns undoes the attachment and resets everything to idle.
 */
#include "talvo_app/desktop/desktop_presence.h"

#include "talvo_app/blocs/dictation/dictation_bloc.h"
#include "talvo_app/blocs/navigation_bloc.h"
#include "talvo_app/desktop/desktop_preferences.h"
#include "talvo_app/utils/bring_to_front.h"

#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/log.h"

#include <QApplication>
#include <QEvent>

namespace talvo {
namespace {
// Each constructor sets this, and only the instance it points to clears it, so the most recently
// constructed live presence is current.
DesktopPresence* g_current = nullptr;
// A panel started after Talvo (at login, say) gets its icon a moment later.
constexpr std::chrono::seconds kTrayProbeInterval{3};
// When started hidden with no tray yet, the program waits this long for one before showing the
// window instead.
constexpr std::chrono::seconds kTrayWaitAtStart{15};
} // namespace

DesktopPresence::DesktopPresence(QWidget* window) : window_(window) {
    g_current = this;
    // The probe keeps calling ensureTray until ensureTray stops it, once the tray exists.
    connect(&trayProbe_, &QTimer::timeout, this, &DesktopPresence::ensureTray);
    trayProbe_.start(kTrayProbeInterval);
    // Also tried at once, so a tray that is already there appears without waiting for the first
    // timeout.
    ensureTray();
    window_->installEventFilter(this);
    // A preference change, such as switching the indicator off, recomputes the indicator right
    // away.
    connect(&DesktopPreferences::instance(), &DesktopPreferences::changed, this,
            &DesktopPresence::updateIndicator);
}

DesktopPresence::~DesktopPresence() {
    if (g_current == this) {
        g_current = nullptr;
    }
}

DesktopPresence* DesktopPresence::current() {
    return g_current;
}

void DesktopPresence::ensureTray() {
    // The icon is built once and later calls do nothing; without a tray, the timer keeps probing.
    if (tray_ || !QSystemTrayIcon::isSystemTrayAvailable()) {
        return;
    }
    trayProbe_.stop();
    TrayCommands commands;
    // The commands read source_ when clicked, so they act on whatever source is attached then;
    // without one, dictation does nothing and history or settings only show the window.
    commands.toggleDictation = [this] {
        if (!source_)
            return;
        source_->recordingActive() ? source_->stop() : source_->start();
    };
    commands.toggleWindow = [this] { toggleWindow(); };
    commands.showWindow = [this] { showWindow(); };
    commands.showHistory = [this] {
        showWindow();
        if (source_)
            source_->showHistory();
    };
    commands.showSettings = [this] {
        showWindow();
        if (source_)
            source_->showSettings();
    };
    commands.quit = [this] { quit(); };
    tray_ = std::make_unique<DesktopTray>(std::move(commands));
    // A tray that appears after attach must start from the current signed-in flag and state, since
    // earlier updates had no tray to reach.
    tray_->setSignedIn(source_.has_value());
    tray_->setState(state_);
    orvel::logLine(QStringLiteral("Tray icon shown"));
}

orvel::Subscription DesktopPresence::attachDictation(std::shared_ptr<DictationBloc> dictation,
                                                     std::shared_ptr<NavigationBloc> navigation) {
    // Without a presence or a bloc, an empty subscription is returned and nothing is followed.
    if (!g_current || !dictation) {
        return {};
    }
    const auto controller = dictation->controller();
    DictationSource source;
    source.status = &controller->recordingStatus();
    source.levels = &controller->amplitudeHistory();
    source.start = [dictation] { orvel::fireAndForget(dictation->startRecording()); };
    source.stop = [dictation] { orvel::fireAndForget(dictation->stopRecording()); };
    source.recordingActive = [dictation] { return dictation->recordingActive(); };
    source.showHistory = [navigation] { navigation->changeState(HistoryNavigationState{}); };
    source.showSettings = [navigation] { navigation->changeState(SettingsNavigationState{}); };
    // Both blocs are shared into the owner, so they live at least as long as the source that calls
    // into them.
    source.owner =
        std::make_shared<std::pair<std::shared_ptr<DictationBloc>, std::shared_ptr<NavigationBloc>>>(
            dictation, navigation);
    return g_current->attach(std::move(source));
}

orvel::Subscription DesktopPresence::attach(DictationSource source) {
    source_ = std::move(source);
    statusSubscription_ = source_->status->listen(
        [this](const DictationRecordingStatus& status) { followStatus(trayStateFor(status)); });
    levelSubscription_ = source_->levels->listen([this](const std::optional<QList<double>>& levels) {
        // Only the last entry of the level history is shown; an empty or absent history leaves the
        // bar as it was.
        if (levels && !levels->isEmpty()) {
            indicator_.setLevel(levels->last());
        }
    });
    if (tray_) {
        tray_->setSignedIn(true);
    }
    // The returned subscription may outlive the presence; the QPointer makes ending it do nothing
    // in that case.
    QPointer<DesktopPresence> guard(this);
    return orvel::Subscription([guard] {
        if (!guard)
            return;
        guard->statusSubscription_.cancel();
        guard->levelSubscription_.cancel();
        guard->source_.reset();
        // After detaching, the tray and indicator return to idle and the signed-in commands are
        // disabled.
        guard->followStatus(TrayState::idle);
        if (guard->tray_)
            guard->tray_->setSignedIn(false);
    });
}

bool DesktopPresence::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Close:
        // Only the watched window's close is intercepted; ignoring the event and returning true
        // keeps the window alive while it is hidden.
        if (watched == window_ && hideToBackground()) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::ActivationChange:
    case QEvent::Hide:
    case QEvent::Show:
    case QEvent::WindowStateChange:
        // Queued: the window's own state is updated after its filters ran.
        QMetaObject::invokeMethod(this, &DesktopPresence::updateIndicator, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    // Other events pass on unchanged, and a close that was not hidden goes ahead normally.
    return QObject::eventFilter(watched, event);
}

void DesktopPresence::followStatus(TrayState state) {
    state_ = state;
    if (tray_) {
        tray_->setState(state);
    }
    updateIndicator();
}

bool DesktopPresence::windowOutOfSight() const {
    // A window that is shown but not active is usually behind the program being dictated into; X11 does not
    // tell reliably whether it is covered, so the strip appears whenever Talvo is not in front.
    return !window_ || !window_->isVisible() || window_->isMinimized() || !window_->isActiveWindow();
}

void DesktopPresence::updateIndicator() {
    // Example: while recording with Talvo active in front, nothing is shown; clicking into another
    // program sends ActivationChange, and the queued update then shows the strip in the recording
    // state.
    const bool wanted = DesktopPreferences::instance().showRecordingIndicator() && windowOutOfSight();
    indicator_.setState(wanted ? state_ : TrayState::idle);
}

bool DesktopPresence::hideToBackground() {
    if (quitting_) {
        return false;
    }
    // A close can arrive before the probe has found a tray, so it is tried once more here.
    ensureTray();
    if (!tray_ || !QSystemTrayIcon::isSystemTrayAvailable() ||
        !DesktopPreferences::instance().runInBackground()) {
        return false;
    }
    window_->hide();
    // The flag is set before the notice is shown, so it appears at most once on this machine.
    if (!DesktopPreferences::instance().backgroundNoticeShown()) {
        DesktopPreferences::instance().setBackgroundNoticeShown();
        tray_->showNotice(kBackgroundNoticeTitle(), kBackgroundNoticeText());
    }
    orvel::logLine(QStringLiteral("Window hidden; running in the background"));
    return true;
}

void DesktopPresence::startHidden() {
    orvel::logLine(QStringLiteral("Started in the background"));
    // With a tray already present, the check runs on the next event-loop pass; otherwise it waits
    // 15 s while the probe keeps looking.
    QTimer::singleShot(tray_ ? std::chrono::seconds(0) : kTrayWaitAtStart, this, [this] {
        ensureTray();
        if (!tray_ && window_) {
            orvel::logLine(QStringLiteral("No tray to start into; showing the window"));
            showWindow();
        }
    });
}

void DesktopPresence::quit() {
    orvel::logLine(QStringLiteral("Quit from the tray"));
    // This close must end the program, not hide it to the tray.
    quitting_ = true;
    if (window_) {
        window_->close();
    }
    // The event loop is ended directly as well, rather than left to the window's close.
    QApplication::quit();
}

void DesktopPresence::toggleWindow() {
    // A window that is visible but minimized counts as out of view, so it is brought back instead
    // of hidden.
    if (window_ && window_->isVisible() && !window_->isMinimized()) {
        window_->hide();
    } else {
        showWindow();
    }
}

void DesktopPresence::showWindow() {
    if (window_) {
        bringToFront(window_);
    }
    // The indicator is recomputed at once, in addition to the queued update from the Show event.
    updateIndicator();
}

} // namespace talvo
