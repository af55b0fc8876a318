/*
 * Builds the account screen. A Details section is rebuilt from the user subject and a session
 * section from the auth controller's session subject; each shows a spinner until its value
 * arrives. A sign-out button follows, all inside a padded scroll area. That area sits in the
 * signed-in frame, whose refresh header action reloads the user data in the background. Both blocs
 * are looked up from the parent passed in.
 */
#include "talvo_app/pages/account/account_page.h"

#include "talvo_app/blocs/navigation_bloc.h"

#include "orvel_auth/orvel_auth_bloc.h"
#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/other/section_header.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/base/toasts/toast_builder.h"
#include "orvel_components/base/utils/layout.h"
#include "orvel_components/container/page_container.h"
#include "orvel_components/localizations/components_localizations.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/data_subject/data_subject_builder.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"
#include "talvo_app/i18n/locale_format.h"
#include "talvo_app/widgets/frame/authenticated_desktop_container.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvo {
namespace {

// Placeholder shown in a section while its value is still missing.
QWidget* centredProgress() {
    auto holder = new QWidget;
    auto row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 12, 0, 12);
    row->addWidget(new orvel::ProgressIndicator, 0, Qt::AlignCenter);
    return holder;
}

// A card with a label at the start and the value in bold at the end.
QWidget* valueCard(const QString& label, const QString& value) {
    auto valueLabel = new QLabel(value);
    QFont font = valueLabel->font();
    font.setBold(true);
    valueLabel->setFont(font);
    // Plain text so a name or address is never read as rich-text markup; it stays selectable for
    // copying.
    valueLabel->setTextFormat(Qt::PlainText);
    valueLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Screen readers announce the value itself rather than the tile's label.
    valueLabel->setAccessibleName(value);
    orvel::TileOptions options;
    options.title = label;
    options.trailing = valueLabel;
    return new orvel::TileCard(std::move(options));
}

QWidget* cards(const QList<QWidget*>& items) {
    auto holder = new QWidget;
    auto column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    // Same 8-pixel spacing as the page column, so cards and headers line up evenly.
    column->setSpacing(8);
    for (QWidget* item : items) {
        column->addWidget(item);
    }
    return holder;
}

} // namespace

QString standardDateTimeText(const QDateTime& dateTime) {
    // Uses the default QLocale in effect at call time, so it follows the installed UI language.
    return dateTimeText(dateTime, QLocale());
}

QCoro::Task<> refreshAccountData(std::shared_ptr<UserBloc> userBloc) {
    // Any exception from the reload is caught here and only logged; the coroutine ends before the
    // success toast.
    try {
        co_await userBloc->refreshData();
    } catch (...) {
        orvel::logLine(QStringLiteral("Reloading the account failed: ") + orvel::errorText(std::current_exception()));
        co_return;
    }
    // Reached only after refreshData completes without throwing.
    orvel::ToastBuilder::showAutoCloseToast(AccountPage::refreshedText(),
                                            {.autoCloseDuration = std::chrono::milliseconds(1000)});
}

AccountPage::AccountPage(QWidget* parent) : QWidget(parent) {
    // Both blocs must already be provided above parent; this widget is not yet in that tree while
    // it is built.
    auto userBloc = UserBloc::of(parent);
    auto authBloc = orvel::OrvelAuthBloc::of(parent);

    auto body = new QWidget(this);
    auto column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    column->addWidget(new orvel::SectionHeader(QCoreApplication::translate("AccountPage", "Details")));
    column->addWidget(new orvel::DataSubjectBuilder<std::optional<AuthUser>>(
        userBloc->user(), [](QWidget*, const std::optional<AuthUser>& user) -> QWidget* {
            // An empty user (not loaded yet) shows the spinner instead of empty cards.
            if (!user) {
                return centredProgress();
            }
            return cards({valueCard(QCoreApplication::translate("AccountPage", "Name"), user->name),
                          valueCard(QCoreApplication::translate("AccountPage", "E-Mail"), user->email)});
        }));

    column->addSpacing(12);
    column->addWidget(
        new orvel::SectionHeader(QCoreApplication::translate("AccountPage", "Aktuelle Session")));
    column->addWidget(new orvel::DataSubjectBuilder<orvel::OrvelAuthApiController::SessionValue>(
        authBloc->apiController()->sessionSubject(),
        [](QWidget*, const orvel::OrvelAuthApiController::SessionValue& value) -> QWidget* {
            // Both the outer session value and its inner value must be present before the cards
            // can be built.
            if (!value || !value->value) {
                return centredProgress();
            }
            const orvel::AuthSession& session = *value->value;
            // The ID label is left untranslated; the expiry goes through standardDateTimeText.
            return cards({valueCard(QStringLiteral("ID"), session.id),
                          valueCard(QCoreApplication::translate("AccountPage", "Gültig bis"),
                                    standardDateTimeText(session.expiresAt))});
        }));

    column->addSpacing(20);
    // Sign-out runs in the background; the lambda keeps its own copy of authBloc.
    auto signOut = new orvel::Button(
        QCoreApplication::translate("AccountPage", "Abmelden"),
        [authBloc] { orvel::fireAndForget(authBloc->loginController()->signOut()); },
        orvel::ButtonType::outline, QStringLiteral("logout"));
    column->addWidget(signOut, 0, Qt::AlignLeft);
    column->addStretch(1);

    auto scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The scroll area takes no focus, so Tab goes straight into the page's own controls.
    scroll->setFocusPolicy(Qt::NoFocus); // no Tab stop of its own
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(new orvel::LimitedContainerPadded(body));

    // The label text comes from the components' localizations found from parent.
    auto refresh = orvel::PageHeaderSymbolAction(QStringLiteral("refresh"), orvel::ComponentsLocalizations::of(parent).refresh,
                                                 [userBloc] { orvel::fireAndForget(refreshAccountData(userBloc)); });
    AuthenticatedDesktopContainerOptions frame;
    frame.headerActions = {refresh};
    // Marks the account page as the current one for the signed-in header.
    frame.currentPageState = AccountNavigationState{};
    auto outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // parent is passed for provider lookup, and this page owns the container.
    outer->addWidget(new AuthenticatedDesktopContainer(
        parent, QCoreApplication::translate("AccountPage", "Account"), scroll, frame, this));
}

} // namespace talvo
