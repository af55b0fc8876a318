/*
 * Builds the four shells the loader switches between, each a QWidget holding a SettingsTalvoApp in
 * a flush column. The loading and sign-in-failed shells hand a finished home widget to the app
 * when they construct it. The login and signed-in shells first wrap a holder in a
 * MultiBlocProvider built from their core's bloc definers. Only after that do they give the app a
 * home builder, because the pages look their blocs up from the widget tree. The surface helper
 * wraps each page builder's result in a transparent surface.
 */
#include "talvo_app/apps/shells.h"

#include "talvo_app/apps/talvo_app.h"
#include "talvo_app/blocs/hotkey/hotkey_focus_handled.h"
#include "talvo_app/desktop/desktop_presence.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/other/alert.h"
#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_components/base/utils/transparent_surface.h"
#include "orvel_utils/bloc/bloc_provider.h"

#include <QVBoxLayout>

namespace talvo {
namespace {

// A transparent surface for the page builder: the window background shows through, and page changes
// cross-fade.
QWidget* surface(QWidget* context, const PageBuilder& pages) {
    auto holder = new orvel::TransparentSurface(context);
    // The surface is passed as the page builder's context, so the pages it builds are placed under
    // it.
    holder->setContent(pages(holder));
    return holder;
}

} // namespace

LoadingApp::LoadingApp(QWidget* context) : QWidget(context) {
    auto home = new QWidget;
    auto layout = orvel::flushColumn(home);
    layout->addWidget(new orvel::ProgressIndicator, 0, Qt::AlignCenter);
    // The settings bloc is looked up from the given context, since this shell adds no providers of
    // its own.
    app_ = new SettingsTalvoApp(AppSettingsBloc::of(context), home);
    orvel::flushColumn(this)->addWidget(app_);
}

SignInFailedApp::SignInFailedApp(QWidget* context, const QString& reason, std::function<void()> backToLogin)
    : QWidget(context) {
    auto home = new QWidget;
    auto column = new QVBoxLayout(home);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addStretch(1);
    column->addWidget(new orvel::Alert(title(), reason, orvel::AlertStyle::destructive));
    auto back = new orvel::Button(backLabel(), std::move(backToLogin), orvel::ButtonType::primary,
                                  QStringLiteral("logout"));
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch(1);
    app_ = new SettingsTalvoApp(AppSettingsBloc::of(context), home);
    orvel::flushColumn(this)->addWidget(app_);
    // Keyboard focus goes to the only action of this screen.
    back->setFocus(Qt::OtherFocusReason);
}

LoginApp::LoginApp(QWidget* context, std::shared_ptr<LoginCore> core, const PageBuilder& pages)
    : QWidget(context), core_(std::move(core)) {
    auto holder = new QWidget;
    auto layout = orvel::flushColumn(holder);
    // The core's blocs are provided around holder, and the app added to holder's layout below sits
    // inside them.
    auto providers = orvel::MultiBlocProvider::build(core_->blocDefiners(), holder, this);
    orvel::flushColumn(this)->addWidget(providers);
    // The page builder looks its blocs up, so it is built once the providers are in place.
    app_ = new SettingsTalvoApp(AppSettingsBloc::of(this), nullptr);
    layout->addWidget(app_);
    // The builder reads app_ each time it runs, so every language rebuild places the new surface
    // under the same app; setHomeBuilder also runs it once right away.
    static_cast<SettingsTalvoApp*>(app_)->setHomeBuilder([this, pages] { return surface(app_, pages); });
}

AuthenticatedApp::AuthenticatedApp(QWidget* context, std::shared_ptr<AuthenticatedCore> core, const PageBuilder& pages)
    : QWidget(context), core_(std::move(core)) {
    auto holder = new QWidget;
    auto layout = orvel::flushColumn(holder);
    auto providers = orvel::MultiBlocProvider::build(core_->blocDefiners(), holder, this);
    orvel::flushColumn(this)->addWidget(providers);
    // The third argument makes only this shell also set QLocale's default locale on every settings
    // change.
    app_ = new SettingsTalvoApp(AppSettingsBloc::of(this), nullptr, true);
    // The hotkey keeps working while this window has the focus.
    auto focusHandled = new HotkeyFocusHandled(core_->hotkeyBloc->hotkeyStatusController(), nullptr, holder);
    layout->addWidget(focusHandled);
    // The app goes into the focus widget's own layout, so it lies inside the area whose focus is
    // tracked.
    focusHandled->layout()->addWidget(app_);
    static_cast<SettingsTalvoApp*>(app_)->setHomeBuilder([this, pages] { return surface(app_, pages); });
    // Kept in a member so that the tray and indicator link is released together with this shell.
    desktopPresence_ = DesktopPresence::attachDictation(core_->dictationBloc, core_->navigationBloc);
}

} // namespace talvo
