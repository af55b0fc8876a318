#include "talvo_app/core/app_core.h"
#include "talvo_app/desktop/autostart.h"
#include "talvo_app/desktop/desktop_presence.h"
#include "talvo_app/desktop/edge_resizer.h"
#include "talvo_app/desktop/window_icon.h"
#include "talvo_app/desktop/window_memory.h"
#include "talvo_app/program_pages.h"
#include "talvo_app/root_tree.h"
#include "talvo_app/utils/bring_to_front.h"
#include "talvo_app/utils/build_version.h"
#include "talvo_app/utils/interface_font.h"
#include "talvo_app/utils/single_instance.h"

#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_components/base/toasts/toast_host.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/log.h"
#include "talvo_error_reporting/error_reporter.h"
#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"
#include "talvo_native_tools/plugin_host/native_plugin_host.h"
#include "talvo_updater/auto_updater.h"

#include <QApplication>
#include <QVBoxLayout>

namespace talvo {
namespace {

// Failures that reach the event loop are reported instead of unwinding through Qt.
class TalvoApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        return guardEventDelivery([&] { return QApplication::notify(receiver, event); });
    }
};

// The one window: frameless (the application draws its own header), its background painted by the
// screens so that it can be translucent.
class RootWindow : public QWidget {
public:
    RootWindow() {
        setWindowTitle(QStringLiteral("Talvo"));
        setWindowFlag(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
        auto layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        content_ = new QWidget;
        layout->addWidget(new orvel::ToastHost(content_));
    }
    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

QString pluginMissingTitle() {
    return QCoreApplication::translate("Main", "Diktiergeräte und globales Tastenkürzel nicht verfügbar");
}
QString pluginMissingText() {
    return QCoreApplication::translate("Main", "Die Erweiterung für Diktiergeräte und das globale "
                                               "Tastenkürzel konnte nicht geladen werden. Diktieren Sie mit "
                                               "der Aufnahme-Schaltfläche im Fenster.");
}

void runApp(std::shared_ptr<AppCore> appCore, RootWindow* window) {
    RootTreeOptions options;
    options.pages = programPages();
    auto layout = new QVBoxLayout(window->content());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildRootTree(std::move(appCore), std::move(options), window->content()));
}

QCoro::Task<> startUp(RootWindow* window, bool pluginLoaded) {
    co_await DesktopWindowUtils::instance()->initialize();
    std::shared_ptr<AppCore> appCore = co_await buildAppCore();
    runWithErrorReporting(defaultErrorReporterOptions(), [&] { runApp(appCore, window); });
    // The screens are up; the update server is asked in the background and never holds them back.
    initAutoUpdater();
    if (!pluginLoaded) {
        // A notice, not a blocker: it must not sit on the first screen's own buttons until closed.
        orvel::ToastBuilder::showAutoCloseToast(
            pluginMissingTitle(), {std::chrono::seconds(10), pluginMissingText(), orvel::ToastType::warning});
    }
}

} // namespace
} // namespace talvo

int main(int argc, char* argv[]) {
    talvo::TalvoApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Talvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Talvo"));
    talvo::applyBuildVersion();
    talvo::useInstalledSansFont();
    QApplication::setQuitOnLastWindowClosed(true);

    // One application per user: a second start brings the running one to the front and ends.
    talvo::SingleInstance instance;
    if (instance.claim() == talvo::SingleInstance::Role::secondary) {
        return 0;
    }

    const bool pluginLoaded = talvo::NativePluginHost::instance().load();
    if (!pluginLoaded) {
        orvel::logLine(QStringLiteral("Dictation devices and the global hotkey are unavailable"));
    }
    talvo::serveAutoUpdaterMenu(talvo::NativePluginHost::instance().messenger());

    talvo::RootWindow window;
    QApplication::setWindowIcon(talvo::windowIcon());
    talvo::DesktopPresence presence(&window);
    new talvo::EdgeResizer(&window);
    // Each view's designed size becomes the size and place the user last gave it.
    talvo::DesktopWindowUtils::install(
        std::make_shared<talvo::WindowMemory>(talvo::DesktopWindowUtils::instance(), &window));
    window.resize(450, 600);
    // Started at login: straight to the tray. A panel that comes up after Talvo gets a moment; without any
    // tray the window shows, or the user could not reach Talvo at all.
    if (QCoreApplication::arguments().contains(talvo::Autostart::kBackgroundOption)) {
        presence.startHidden();
    } else {
        window.show();
        window.activateWindow();
    }
    instance.setActivationHandler([&window] { talvo::bringToFront(&window); });
    orvel::fireAndForget(talvo::startUp(&window, pluginLoaded));
    const int exitCode = application.exec();
    // The window memory writes its last place while the window and the application still exist.
    talvo::DesktopWindowUtils::install(nullptr);
    return exitCode;
}
