#pragma once

#include <QCoreApplication>

#include "orvel_auth/orvel_auth_api_controller.h"
#include "talvo_server/user_bloc.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>

namespace talvo {

// Who is signed in, with which session, and the way out. Made with its parent (the bloc providers of
// the signed-in core are found from there).
class AccountPage : public QWidget {
public:
    static QString refreshedText() {
        return QCoreApplication::translate("AccountPage", "Account-Daten aktualisiert");
    }

    explicit AccountPage(QWidget* parent);
};

// The platform's standard date-time text: "2026-12-14 07:54:09.123", with a trailing "Z" in UTC.
QString standardDateTimeText(const QDateTime& dateTime);

// Reloads the user data and confirms it with a one-second toast; a failed reload shows nothing.
QCoro::Task<> refreshAccountData(std::shared_ptr<UserBloc> userBloc);

} // namespace talvo
