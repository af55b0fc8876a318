/*
 * Gives every shell a page stack on top of orvel::App. The newest TalvoApp installs its navigator
 * as Routing's root. Each pushed page is parented to that app, filled to its size and kept filled
 * on resize until a watcher reports it closed. SettingsTalvoApp applies the settings subject's
 * value on construction and on each later change: the kit brightness, the interface language, the
 * app locale, optionally the default QLocale, and the native window's brightness. When the
 * installed interface language changes, the home content is rebuilt through the stored builder one
 * event-loop turn later.
 */
#include "talvo_app/apps/talvo_app.h"

#include "talvo_app/i18n/ui_language.h"
#include "talvo_frame/translucent_container.h"

#include "orvel_components/container/page_container.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"

#include <QCoroSignal>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace talvo {
namespace {

// Reports when a pushed page is closed: by its own back button (which closes its page container), by
// closing the page itself, or by its deletion.
class PageCloseWatcher : public QObject {
    Q_OBJECT

public:
    // Parented to the page, so it goes with it. Only the PageContainers found among the page's
    // children at this moment are watched; containers added later are not.
    explicit PageCloseWatcher(QWidget* page) : QObject(page) {
        page->installEventFilter(this);
        for (auto container : page->findChildren<orvel::PageContainer*>()) {
            container->installEventFilter(this);
        }
    }

Q_SIGNALS:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            Q_EMIT closed();
            // The close event is consumed here; push hides and deletes the page itself once closed
            // is emitted.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

class TalvoPageNavigator : public orvel::PageNavigator {
public:
    explicit TalvoPageNavigator(TalvoApp* host) : host_(host) {}

    QCoro::Task<QVariant> push(QWidget* page) override {
        QPointer<TalvoApp> host = host_;
        // With the host already gone the page has nowhere to be shown, so it is deleted and the
        // push ends with an empty result.
        if (!host) {
            delete page;
            co_return QVariant();
        }
        page->setParent(host);
        page->setAutoFillBackground(true);
        // The page covers the whole host; TalvoApp::resizeEvent keeps it that size while it is
        // open.
        page->setGeometry(host->rect());
        page->show();
        page->raise();
        // Guarded pointer, since the page can be deleted while the coroutine is suspended.
        QPointer<QWidget> shown(page);
        auto watcher = new PageCloseWatcher(page);
        QPointer<PageCloseWatcher> alive(watcher);
        // The page may go with its shell before it is closed; then `destroyed` ends the wait.
        QObject::connect(page, &QObject::destroyed, watcher, &PageCloseWatcher::closed);
        co_await qCoro(watcher, &PageCloseWatcher::closed);
        // If the page was deleted, its destroyed signal ended the wait and there is nothing left
        // to hide.
        if (shown) {
            shown->hide();
            // Deleted later rather than at once, because the close may come from an event that is
            // still being handled inside the page.
            shown->deleteLater();
        }
        co_return QVariant();
    }

private:
    QPointer<TalvoApp> host_;
};

// Function-local static holding the most recently constructed TalvoApp: each constructor
// overwrites it, and only that same app clears it again.
TalvoApp*& newestApp() {
    static TalvoApp* app = nullptr;
    return app;
}

} // namespace

TalvoApp::TalvoApp(orvel::Brightness brightness, const QLocale& locale, QWidget* home, QWidget* parent)
    : orvel::App(brightness, locale, home, parent), navigator_(std::make_shared<TalvoPageNavigator>(this)) {
    // Each new TalvoApp takes over the root navigator, so pages open over the newest shell.
    newestApp() = this;
    orvel::Routing::setRootNavigator(navigator_);
}

TalvoApp::~TalvoApp() {
    // When an older app is destroyed after a newer one was built, the newer one's navigator stays
    // in place.
    if (newestApp() == this) {
        newestApp() = nullptr;
        orvel::Routing::setRootNavigator(nullptr);
    }
}

QList<QWidget*> TalvoApp::openPages() const {
    QList<QWidget*> pages;
    for (QObject* child : children()) {
        auto widget = qobject_cast<QWidget*>(child);
        // Open pages are the direct children, other than home, that carry a PageCloseWatcher as a
        // direct child, which only push attaches.
        if (widget && widget != home() && widget->findChild<PageCloseWatcher*>(QString(), Qt::FindDirectChildrenOnly)) {
            pages.append(widget);
        }
    }
    return pages;
}

void TalvoApp::resizeEvent(QResizeEvent* event) {
    orvel::App::resizeEvent(event);
    for (QWidget* page : openPages()) {
        page->setGeometry(rect());
    }
}

void TalvoApp::paintEvent(QPaintEvent*) {}

orvel::Brightness brightnessFor(const std::optional<AppSettings>& settings) {
    const AppThemeMode mode = settings ? settings->themeMode : AppThemeMode::system;
    switch (mode) {
    case AppThemeMode::dark: return orvel::Brightness::dark;
    case AppThemeMode::light: return orvel::Brightness::light;
    case AppThemeMode::system: break;
    }
    // Reached for system mode; the platform decides between light and dark.
    return platformBrightnessIsLight() ? orvel::Brightness::light : orvel::Brightness::dark;
}

QLocale localeFor(const std::optional<AppSettings>& settings) {
    return uiLocale(settings ? settings->locale : AppLocale::system, QLocale::system());
}

SettingsTalvoApp::SettingsTalvoApp(std::shared_ptr<AppSettingsBloc> settings, QWidget* home, bool setsDefaultLocale,
                                   QWidget* parent)
    : TalvoApp(brightnessFor(settings->appSettings().value()), localeFor(settings->appSettings().value()), home, parent),
      setsDefaultLocale_(setsDefaultLocale) {
    apply(settings->appSettings().value());
    // Recorded after apply, so the first language check compares against the language just
    // installed.
    builtLanguage_ = installedUiLanguage();
    subscription_ = settings->appSettings().listen([this](const std::optional<AppSettings>& value) { apply(value); });
}

void SettingsTalvoApp::apply(const std::optional<AppSettings>& settings) {
    const orvel::Brightness brightness = brightnessFor(settings);
    if (brightness != this->brightness()) {
        setBrightness(brightness);
    }
    const QLocale locale = localeFor(settings);
    installUiLanguage(locale);
    // Without a home builder there is nothing to rebuild, and the home given at construction stays
    // as it was built.
    if (homeBuilder_ && builtLanguage_ != installedUiLanguage()) {
        // Later: the change may come from a control inside the home content that is still at work.
        QTimer::singleShot(0, this, [this] { rebuildForLanguage(); });
    }
    // Compared after resolving, so an equal locale is not set again.
    if (orvel::App::resolveLocale(locale) != appLocale()) {
        setAppLocale(locale);
    }
    if (setsDefaultLocale_) {
        QLocale::setDefault(locale);
    }
    // The native tool has its own Brightness enum; any kit value other than light maps to dark.
    // The task runs without being awaited.
    orvel::fireAndForget(DesktopWindowUtils::instance()->setBrightness(
        brightness == orvel::Brightness::light ? Brightness::light : Brightness::dark));
}

void SettingsTalvoApp::setHomeBuilder(std::function<QWidget*()> build) {
    homeBuilder_ = std::move(build);
    // Recorded before building, so queued rebuilds do nothing until the language changes again.
    builtLanguage_ = installedUiLanguage();
    setHome(homeBuilder_());
}

void SettingsTalvoApp::rebuildForLanguage() {
    // Checked again because several queued calls can follow one change; only the first of them
    // rebuilds.
    if (homeBuilder_ && builtLanguage_ != installedUiLanguage()) {
        builtLanguage_ = installedUiLanguage();
        setHome(homeBuilder_());
    }
}

} // namespace talvo

#include "talvo_app.moc"
