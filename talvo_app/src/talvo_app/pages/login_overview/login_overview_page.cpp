/*
 * Chooses and builds the login overview screens. A progress indicator shows while the app settings
 * are unknown, a terms page until they are accepted, then the overview with the server card and
 * sign-in buttons. LoginOverviewPage maps each settings value to one of these through its builder
 * function. Both full pages share buildPage, which stacks the login header, a scrolling column and
 * a fixed bottom area. Blocs are looked up through the context widget and captured by the button
 * actions.
 */
#include "talvo_app/pages/login_overview/login_overview_page.h"

#include "talvo_app/blocs/login/login_navigation_bloc.h"
#include "talvo_app/widgets/login/change_server_config_modal.h"
#include "talvo_app/widgets/login/login_desktop_container.h"
#include "talvo_app/widgets/login/unencrypted_connection_warning.h"
#include "talvo_app/widgets/login/welcome_talvo.h"

#include "orvel_auth/orvel_auth_bloc.h"
#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_components/themes/app_theme.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "talvo_db/app_settings/app_settings_bloc.h"
#include "talvo_server/sign_in_with_sso.h"
#include "talvo_server/talvo_backend_bloc.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvo {

// The keys "env" and "custom" mark a server that is not a named preset; such a card shows the key
// in brackets. Any other config shows its name.
QString serverCardTitle(const ServerConfig& config) {
    if (config.key == QStringLiteral("env") || config.key == QStringLiteral("custom")) {
        return QCoreApplication::translate("LoginOverviewPage", "Instanz: Benutzerdefiniert (%1)")
            .arg(config.key);
    }
    return QCoreApplication::translate("LoginOverviewPage", "Instanz: %1").arg(config.name);
}

std::optional<QString> serverCardUrl(const ServerConfig& config) {
    if (config.key == QStringLiteral("env") || config.key == QStringLiteral("custom")) {
        // Only those two keys show the API address, as "URL: " followed by apiUrl. Other configs
        // give no URL, which the card turns into an empty subtitle.
        return QCoreApplication::translate("LoginOverviewPage", "URL: ") + config.apiUrl;
    }
    return std::nullopt;
}

namespace {

QLabel* paragraph(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
    auto label = new QLabel(text);
    // Plain text format stops the label from reading markup in the passed text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    return label;
}

// A page body: the header, a scrolling column at most 800 wide, and a fixed bottom area.
void buildPage(QWidget* page, QWidget* context, QWidget* scrolling, QWidget* bottom) {
    auto column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The header is built with the context widget, so it can look up the same blocs as the page.
    column->addWidget(loginHeader(context));
    auto scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus); // no Tab stop of its own
    // The scrolled widget is resized to the viewport, so wrapped paragraphs follow the window's
    // width.
    scroll->setWidgetResizable(true);
    // With auto fill off, the viewport does not paint a background over the page's own.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(new orvel::LimitedContainerPadded(scrolling));
    // The scroll area takes all spare height; the bottom area keeps its natural height below it.
    column->addWidget(scroll, 1);
    column->addWidget(new orvel::LimitedContainerPadded(bottom));
}

// A bare column with zero margins; callers add widgets through layout().
QWidget* vertical(int spacing) {
    auto widget = new QWidget;
    auto layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return widget;
}

QFrame* divider() {
    auto line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

} // namespace

AcceptTermsPage::AcceptTermsPage(QWidget* context) : QWidget(context) {
    auto settings = AppSettingsBloc::of(context);
    auto bottom = vertical(12);
    bottom->layout()->addWidget(paragraph(prompt(), Qt::AlignHCenter));
    bottom->layout()->addWidget(new orvel::Button(
        QCoreApplication::translate("LoginOverviewPage", "Akzeptieren"),
        [settings] {
            // The change is built from the current settings, so only acceptedAppTerms changes and
            // all other settings carry over. LoginOverviewPage's builder chooses its page from
            // this flag.
            orvel::fireAndForget(settings->updateAppSettingsBuilder([](const AppSettings& current) {
                AppSettingsChanges changes;
                changes.acceptedAppTerms = true;
                return current.copyWith(changes);
            }));
        },
        orvel::ButtonType::primary, QStringLiteral("check")));
    buildPage(this, context, new WelcomeTalvoText, bottom);
}

LoginOverviewContent::LoginOverviewContent(QWidget* context) : QWidget(context) {
    auto navigation = LoginNavigationBloc::of(context);
    auto backend = TalvoBackendBloc::of(context);
    auto serverConfigBloc = ServerConfigBloc::of(context);
    // The server config is read once; the card and buttons show this snapshot.
    const ServerConfig config = backend->serverConfig();

    auto top = vertical(16);
    top->layout()->addWidget(new WelcomeTalvoHeader);
    top->layout()->addWidget(paragraph(chooseServerText()));
    orvel::TileOptions card;
    card.title = serverCardTitle(config);
    card.subtitle = serverCardUrl(config).value_or(QString());
    card.showArrow = true;
    // The modal opens over this widget only if the widget still exists when the card is tapped.
    QPointer<QWidget> position(this);
    card.onTap = [serverConfigBloc, position] {
        if (position) {
            ChangeServerConfigModal modal(serverConfigBloc);
            orvel::fireAndForget(modal.open(position));
        }
    };
    serverCard_ = new orvel::TileCard(card);
    top->layout()->addWidget(serverCard_);
    // A warning is added only when the helper returns a widget for this address.
    if (QWidget* warning = unencryptedConnectionWarningFor(config.apiUrl)) {
        top->layout()->addWidget(warning);
    }
    // The stretch keeps the welcome, the text and the card at the top of the scrolling column.
    static_cast<QVBoxLayout*>(top->layout())->addStretch(1);

    auto bottom = vertical(8);
    // The SSO button appears only when a non-empty provider is configured. A divider then
    // separates it from the e-mail buttons.
    if (config.ssoProvider && !config.ssoProvider->isEmpty()) {
        auto auth = backend->authBloc();
        // A missing provider name leaves the name in the label empty. The config is captured by
        // value for the sign-in call.
        bottom->layout()->addWidget(new orvel::Button(
            QCoreApplication::translate("LoginOverviewPage", "Mit %1 anmelden")
                .arg(config.ssoProviderName.value_or(QString())),
            [auth, config] { orvel::fireAndForget(signInWithSSO(auth, config)); },
            orvel::ButtonType::secondary, QStringLiteral("person")));
        bottom->layout()->addWidget(divider());
    }
    // Both e-mail routes only switch the login navigation state to the matching page.
    bottom->layout()->addWidget(new orvel::Button(
        QCoreApplication::translate("LoginOverviewPage", "Mit E-Mail anmelden"),
        [navigation] { navigation->changeState(LoginState::signInEmail); }, orvel::ButtonType::secondary,
        QStringLiteral("email")));
    bottom->layout()->addWidget(new orvel::Button(
        QCoreApplication::translate("LoginOverviewPage", "Neues Konto erstellen"),
        [navigation] { navigation->changeState(LoginState::signUpEmail); }, orvel::ButtonType::primary,
        QStringLiteral("add")));
    buildPage(this, context, top, bottom);
}

LoginOverviewPage::LoginOverviewPage(QWidget* context)
    : orvel::DataSubjectBuilder<std::optional<AppSettings>>(
          AppSettingsBloc::of(context)->appSettings(),
          [](QWidget* self, const std::optional<AppSettings>& settings) -> QWidget* {
              // An empty optional means the settings are not loaded yet; a centred progress
              // indicator shows meanwhile.
              if (!settings) {
                  auto holder = new QWidget(self);
                  auto layout = new QVBoxLayout(holder);
                  layout->addWidget(new orvel::ProgressIndicator, 0, Qt::AlignCenter);
                  return holder;
              }
              // Until the terms are accepted, the terms page is the only page this builder
              // returns.
              if (!settings->acceptedAppTerms) {
                  return new AcceptTermsPage(self);
              }
              return new LoginOverviewContent(self);
          },
          context) {}

} // namespace talvo
